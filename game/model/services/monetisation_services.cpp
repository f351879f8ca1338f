#include "game/model/services/monetisation_services.h"

#include "framework/core/logger.h"

namespace game {

MembershipService::~MembershipService() = default;
bool MembershipService::IsSubscribed() { return false; }
bool MembershipService::IsMembershipUnlocked() { return false; }

AdsService::~AdsService() = default;
bool AdsService::IsRewardedVideoReady() { return false; }
void AdsService::ShowRewardedVideo(std::function<void()>) {}
void AdsService::UpdateAdsConfig(const std::string& config) {
    if (config.empty()) return;
    vexa::Logger::Log("AdsService: no ads rules take the server's ads configuration ({0} characters) yet",
                      config.size());
}
void AdsService::SetUserId(const std::string&) {}

StoreService::~StoreService() = default;
void StoreService::OpenStoreForDiamonds() {
    vexa::Logger::Warning("StoreService: no store to buy diamonds in");
}
void StoreService::RestorePurchase() { vexa::Logger::Warning("StoreService: no store to restore purchases from"); }

}  // namespace game
