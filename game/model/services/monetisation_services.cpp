#include "game/model/services/monetisation_services.h"

#include "framework/core/logger.h"

namespace game {

MembershipService::~MembershipService() = default;
bool MembershipService::IsSubscribed() { return false; }
bool MembershipService::IsMembershipUnlocked() { return false; }
int MembershipService::GetFreeReviveCountToday() { return 0; }
bool MembershipService::FreeRevive() { return false; }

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
void StoreService::OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus) {
    vexa::Logger::Warning("StoreService: no store to open (placement {0}, page {1}, focus {2})",
                          static_cast<int>(placement), static_cast<int>(page), static_cast<int>(focus));
}
engine::Signal<const vexa::ShopConfig&>& StoreService::OnPurchaseSuccess() { return _never_bought; }

}  // namespace game
