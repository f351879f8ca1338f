#include "game/model/services/monetisation_services.h"

#include <array>

#include "framework/analytics/revenue_param.h"
#include "framework/core/logger.h"
#include "framework/gamedata/game_config_group.h"
#include "platform/format.h"

namespace game {

namespace {
constexpr std::array<std::string_view, 14> kPlacementNames = {
    "None",     "Debug",      "TopUI",       "Lobby",    "Level",        "Upgrade",  "BuyEnergy",
    "BuyBoost", "CandyMaker", "StarterPack", "Activity", "Subscription", "CoinGame", "BattlePass",
};
}  // namespace

std::string_view ToString(RevenuePlacement placement) {
    const auto index = static_cast<std::size_t>(placement);
    return index < kPlacementNames.size() ? kPlacementNames[index] : std::string_view("None");
}

vexa::RevenueParam MakeRevenueParam(RevenuePlacement placement, int shop_config_id,
                                    const vexa::ActivityParam* activity) {
    vexa::RevenueParam param;
    param.Placement = std::string(ToString(placement));
    param.ShopConfigID = shop_config_id;
    if (activity) param.Activity = *activity;
    return param;
}

MembershipService::~MembershipService() = default;
bool MembershipService::IsSubscribed() { return false; }
bool MembershipService::IsMembershipUnlocked() { return false; }
int MembershipService::GetFreeReviveCountToday() { return 0; }
bool MembershipService::FreeRevive() { return false; }
int MembershipService::GetFreeMatchCountToday() { return 0; }
bool MembershipService::FreeMatch() { return false; }

AdsService::~AdsService() = default;
bool AdsService::IsRewardedVideoReady() { return false; }
void AdsService::ShowRewardedVideo(std::function<void()>) {}
void AdsService::UpdateAdsConfig(const std::string& config) {
    if (config.empty()) return;
    vexa::Logger::Log("AdsService: no ads rules take the server's ads configuration ({0} characters) yet",
                      config.size());
}
void AdsService::SetUserId(const std::string&) {}
bool AdsService::IsPlacementReady(LogicRewardedVideoPlacement) { return false; }
void AdsService::QuickShowRewardedVideo(LogicRewardedVideoPlacement placement, std::function<void()>) {
    vexa::Logger::Warning("AdsService: no video to show for placement {0}", static_cast<int>(placement));
}

StoreService::~StoreService() = default;
void StoreService::OpenStoreForDiamonds() {
    vexa::Logger::Warning("StoreService: no store to buy diamonds in");
}
void StoreService::RestorePurchase() {
    vexa::Logger::Warning("StoreService: no store to restore purchases from");
}
void StoreService::OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus) {
    vexa::Logger::Warning("StoreService: no store to open (placement {0}, page {1}, focus {2})",
                          static_cast<int>(placement), static_cast<int>(page), static_cast<int>(focus));
}
bool StoreService::HasStoreWindow() { return false; }
bool StoreService::WatchStoreWindow(std::function<void()>) { return false; }
engine::Signal<const VerifiedPurchase&>& StoreService::OnPurchaseSuccess() { return _never_bought; }
bool StoreService::IsPurchasable(int) { return false; }
bool StoreService::Purchase(int shop_config_id, const vexa::RevenueParam&) {
    vexa::Logger::Warning("StoreService: not purchasable, no store (shop config id {0})", shop_config_id);
    return false;
}
std::string StoreService::GetProductPrice(const vexa::ShopConfig& shop_config) {
    return platform::Format("${0}", shop_config.Price);
}

}  // namespace game
