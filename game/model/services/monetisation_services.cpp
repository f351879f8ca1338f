/*
 * Turns placement enums into the names that revenue records carry, builds those records, and gives
 * the membership, ads and store services a base behaviour that refuses what it is asked. The
 * record builders take their names from the ToString overloads, which index tables by enum value.
 * The service methods are virtual and answer at once, so a caller can run its normal path with no
 * real membership, ads or store behind it.
 */
#include "game/model/services/monetisation_services.h"

#include <array>
#include <utility>

#include "framework/analytics/revenue_param.h"
#include "framework/core/logger.h"
#include "framework/gamedata/game_config_group.h"
#include "platform/format.h"

namespace game {

namespace {
// Indexed by the enum's number, so order matters: Activity is 10 and must stay the eleventh entry.
// A new enum value needs a new entry and a larger size; a list shorter than the size still
// compiles and leaves empty names at its end.
constexpr std::array<std::string_view, 14> kPlacementNames = {
    "None",     "Debug",      "TopUI",       "Lobby",    "Level",        "Upgrade",  "BuyEnergy",
    "BuyBoost", "CandyMaker", "StarterPack", "Activity", "Subscription", "CoinGame", "BattlePass",
};
constexpr std::array<std::string_view, 17> kRewardedVideoNames = {
    "None",       "GameBoost",         "RefreshDailyTask",   "GameWin",         "AskForEnergy", "DailyBonus",
    "CloseStore", "LevelStart",        "RewardBoxFromLevel", "SpinInsteadCoin", "MoreChance",   "MainScene",
    "LevelRetry", "DoubleAchievement", "BeginnerAid",        "CookerTrial",     "DailySpin",
};
// Follows LogicInterstitialPlacement, whose numbers differ from the lobby's InterstitialPlacement:
// LevelQuit is 5 here but 1 there, and 1 in this table reads "Background". Convert between the two
// by case, not by cast.
constexpr std::array<std::string_view, 6> kInterstitialNames = {
    "None", "Background", "BackToLobby", "LevelCompleted", "LevelFailed", "LevelQuit",
};

template <std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, int value) {
    const auto index = static_cast<std::size_t>(value);
    // Out-of-range values fall back to "None" instead of reading past the table: with 6 names, 5
    // gives "LevelQuit" and 6 gives "None". The returned view points at a string literal, so it
    // stays valid after the call.
    return value >= 0 && index < N ? names[index] : std::string_view("None");
}

vexa::RevenueParam ads_revenue_param(std::string_view placement, std::string group_id) {
    vexa::RevenueParam param;
    param.Placement = std::string(placement);
    param.GroupID = std::move(group_id);
    return param;
}

}  // namespace

std::string_view ToString(LogicRewardedVideoPlacement placement) {
    return name_of(kRewardedVideoNames, static_cast<int>(placement));
}
std::string_view ToString(LogicInterstitialPlacement placement) {
    return name_of(kInterstitialNames, static_cast<int>(placement));
}

vexa::RevenueParam MakeAdsRevenueParam(LogicRewardedVideoPlacement placement, std::string group_id) {
    return ads_revenue_param(ToString(placement), std::move(group_id));
}
vexa::RevenueParam MakeAdsRevenueParam(LogicInterstitialPlacement placement, std::string group_id) {
    return ads_revenue_param(ToString(placement), std::move(group_id));
}

std::string_view ToString(RevenuePlacement placement) {
    // A negative value wraps to a huge unsigned index, so the single upper-bound test below
    // rejects it as well.
    const auto index = static_cast<std::size_t>(placement);
    return index < kPlacementNames.size() ? kPlacementNames[index] : std::string_view("None");
}

vexa::RevenueParam MakeRevenueParam(RevenuePlacement placement, int shop_config_id,
                                    const vexa::ActivityParam* activity) {
    vexa::RevenueParam param;
    param.Placement = std::string(ToString(placement));
    param.ShopConfigID = shop_config_id;
    // The activity part is copied, so the caller's object need not outlive the call; with null the
    // field keeps its default.
    if (activity) param.Activity = *activity;
    return param;
}

MembershipService::~MembershipService() = default;
bool MembershipService::IsSubscribed() { return false; }
// True together with IsSubscribed's false makes a final "no", so a caller that waits for the
// answer is not held up.
bool MembershipService::IsSubscriptionKnown() { return true; }
bool MembershipService::IsMembershipUnlocked() { return false; }
int MembershipService::GetFreeReviveCountToday() { return 0; }
bool MembershipService::FreeRevive() { return false; }
int MembershipService::GetFreeMatchCountToday() { return 0; }
bool MembershipService::FreeMatch() { return false; }
vexa::WindowUI* MembershipService::OpenMembershipWindow() {
    vexa::Logger::Warning("MembershipService: no membership window to open");
    return nullptr;
}
vexa::BaseUI* MembershipService::CreateSubscribeButton(vexa::BaseUI&, engine::Object&) { return nullptr; }

AdsService::~AdsService() = default;
void AdsService::UpdateAdsConfig(const std::string& config) {
    // An empty configuration returns before the log; otherwise just its length is logged, not its
    // content.
    if (config.empty()) return;
    vexa::Logger::Log("AdsService: no ads rules take the server's ads configuration ({0} characters) yet",
                      config.size());
}
void AdsService::SetUserId(const std::string&) {}
bool AdsService::IsPlacementReady(LogicRewardedVideoPlacement) { return false; }
// The reward callback is dropped without being called, so nothing is granted and a caller must not
// count on it to continue.
void AdsService::QuickShowRewardedVideo(LogicRewardedVideoPlacement placement, std::function<void()>) {
    vexa::Logger::Warning("AdsService: no video to show for placement {0}", static_cast<int>(placement));
}
vexa::WindowUI* AdsService::OpenAdsDiamondWindow() { return nullptr; }

StoreService::~StoreService() = default;
void StoreService::OpenStoreForDiamonds() {
    vexa::Logger::Warning("StoreService: no store to buy diamonds in");
}
void StoreService::RestorePurchase() {
    vexa::Logger::Warning("StoreService: no store to restore purchases from");
}
void StoreService::OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus) {
    // The enums are logged as numbers: Lobby, Whole and Diamond come out as placement 3, page 2,
    // focus 1.
    vexa::Logger::Warning("StoreService: no store to open (placement {0}, page {1}, focus {2})",
                          static_cast<int>(placement), static_cast<int>(page), static_cast<int>(focus));
}
bool StoreService::HasStoreWindow() { return false; }
bool StoreService::IsUnlocked() { return false; }
// False tells the caller that its callback was not kept and will not run, so it has to go on by
// itself.
bool StoreService::WatchStoreWindow(std::function<void()>) { return false; }
// Listeners can connect as usual, as the signal is a real member of the service; nothing in this
// class raises it.
engine::Signal<const VerifiedPurchase&>& StoreService::OnPurchaseSuccess() { return _never_bought; }
bool StoreService::IsPurchasable(int) { return false; }
bool StoreService::Purchase(int shop_config_id, const vexa::RevenueParam&) {
    vexa::Logger::Warning("StoreService: not purchasable, no store (shop config id {0})", shop_config_id);
    return false;
}
std::string StoreService::GetProductPrice(const vexa::ShopConfig& shop_config) {
    // Built from the row alone, without asking a store, so the currency sign is a fixed "$"
    // whatever the player's region.
    return platform::Format("${0}", shop_config.Price);
}
bool StoreService::IsRemoveAds() { return false; }

}  // namespace game
