/*
 * Holds the fallback answers for the lobby's adverts, pop-ups, buttons, guides and activity state.
 * Most say that nothing opened or nothing exists, and checks with a window parameter also set it
 * to null. Two answers differ because false or 0 would hold something back: IsStepFinished and
 * PiggyBankRewardEnd. Setters store nothing, so a getter called after one gives the same value as
 * before.
 */
#include "game/model/services/lobby_services.h"

#include <limits>

#include "framework/core/logger.h"

namespace game {

LobbyAds::~LobbyAds() = default;
// The LobbyNext argument is not used, so a caller that gets false must take the next step itself.
bool LobbyAds::QuickShowInterstitial(InterstitialPlacement, LobbyNext, int) { return false; }
vexa::WindowUI* LobbyAds::OpenAdsBoxWindow() { return nullptr; }

DailyBonusPopup::~DailyBonusPopup() = default;
// Setting `window` on the false path too means the caller never reads an uninitialised or stale
// pointer after the check.
bool DailyBonusPopup::TryOpenDailyBonus(vexa::WindowUI*& window) {
    window = nullptr;
    return false;
}

AchievementPopup::~AchievementPopup() = default;
bool AchievementPopup::CheckAchievementNotify(LobbyNext) { return false; }

LobbyHudFeatures::~LobbyHudFeatures() = default;
// The enum is cast to int for the log, so the warning shows the feature's number, not its name.
vexa::WindowUI* LobbyHudFeatures::OpenWindow(LobbyFeature feature) {
    vexa::Logger::Warning("WorldMainUI: no window of feature {0} to open", static_cast<int>(feature));
    return nullptr;
}
// Locked and without reminder for each feature, which agrees with OpenWindow having nothing to
// open.
bool LobbyHudFeatures::IsUnlocked(LobbyFeature) { return false; }
bool LobbyHudFeatures::HasReminder(LobbyFeature) { return false; }

MembershipPopup::~MembershipPopup() = default;
bool MembershipPopup::TryPopupMembershipWindow(vexa::WindowUI*& window) {
    window = nullptr;
    return false;
}
// False here and in the request below, so a caller that asks first is never led to a claim that
// would then fail.
bool MembershipPopup::CanClaimedToday() { return false; }
bool MembershipPopup::RequestClaimDailyMembershipReward(LobbyNext) { return false; }

WorldCheckGuides::~WorldCheckGuides() = default;
bool WorldCheckGuides::CheckGuideBeforeChooseLevel(vexa::WindowUI&, vexa::WindowUI&, LobbyNext) { return false; }
bool WorldCheckGuides::CheckGuide(const RestaurantShareData&, vexa::WindowUI&, vexa::WindowUI&, LobbyNext) {
    return false;
}
bool WorldCheckGuides::EnableTriggerCookerUpgradeAfterFailed2051(int) { return false; }

WorldGuideSteps::~WorldGuideSteps() = default;
// True for any step number, even one never passed to SaveStep, so code that waits for a step to be
// finished is not held up by a tutorial that cannot run.
bool WorldGuideSteps::IsStepFinished(int) { return true; }
// False leaves the request unanswered: nothing from it is kept or run later, and HideGuide has
// nothing to take down.
bool WorldGuideSteps::TryShowGuide(const WorldGuideRequest&) { return false; }
void WorldGuideSteps::SaveStep(int) {}
void WorldGuideSteps::HideGuide() {}

LobbyActivityState::~LobbyActivityState() = default;
bool LobbyActivityState::Exists(const std::string&) { return false; }
bool LobbyActivityState::IsOpen(const std::string&) { return false; }
int LobbyActivityState::GetAnimationProgress(const std::string&) { return 0; }
void LobbyActivityState::SetProgressAnimationPlayed(const std::string&) {}
int LobbyActivityState::Progress(const std::string&) { return 0; }
int LobbyActivityState::AnimateProgress(const std::string&) { return 0; }
// The value is dropped: after setting 5, AnimateProgress still gives 0. The random check count
// behaves the same way.
void LobbyActivityState::SetAnimateProgress(const std::string&, int) {}
int LobbyActivityState::RandomCheckCount(const std::string&) { return 0; }
void LobbyActivityState::SetRandomCheckCount(const std::string&, int) {}
bool LobbyActivityState::HasRewardWaitClaim(const std::string&) { return false; }
// The largest int acts as an end that is out of reach: a test such as 500 >= end fails, whereas an
// end of 0 would let every non-negative value pass. Adding to the result would overflow.
int LobbyActivityState::PiggyBankRewardEnd() { return std::numeric_limits<int>::max(); }
int LobbyActivityState::PuppyHouseCurrentLevel() { return 0; }
bool LobbyActivityState::IsBattlePassPurchased() { return false; }
bool LobbyActivityState::TryOpenFestivalPassCloseWindow(bool, vexa::WindowUI*& window) {
    window = nullptr;
    return false;
}
bool LobbyActivityState::ArmEventPack(const std::string&, vexa::WindowUI*& window) {
    window = nullptr;
    return false;
}
// Null means no entry button for that name; EntryFlyTarget and PlayEntryAnimation take a
// reference, so the pointer must be tested before it is passed on to them.
engine::Object* LobbyActivityState::FindActivityEntry(engine::Object&, const std::string&) { return nullptr; }
engine::RectTransform* LobbyActivityState::EntryFlyTarget(engine::Object&) { return nullptr; }
void LobbyActivityState::PlayEntryAnimation(engine::Object&, int) {}
// Returns false without using its LobbyNext, so the caller continues on its own.
bool LobbyActivityState::CheckWeeklyRankFinishState(LobbyNext) { return false; }

}  // namespace game
