/*
 * Answers for both win-streak events as if they were closed: flags are false, streaks zero, the
 * boost list empty. The callbacks are dropped without being run, so a caller that gets false must
 * carry on by itself.
 */
#include "game/model/services/win_streak_services.h"

namespace game {

WinStreakService::~WinStreakService() = default;
bool WinStreakService::IsMagicHatOpen() { return false; }
int WinStreakService::MagicHatProgress() { return 0; }
bool WinStreakService::OpenMagicHatWarning(std::function<void()>, std::function<void()>) { return false; }
bool WinStreakService::IsPuppyHouseOpen() { return false; }
int WinStreakService::PuppyHouseProgress() { return 0; }
bool WinStreakService::OpenPuppyHouseWarning(std::function<void()>, std::function<void()>) { return false; }
bool WinStreakService::OpenMagicHatCard(const std::vector<BoostType>&, int, std::function<void()>) {
    return false;
}

std::vector<int> WinStreakService::GetActivateBoostList(const std::vector<BoostType>&, const ZarnLevel*) {
    return {};
}

}  // namespace game
