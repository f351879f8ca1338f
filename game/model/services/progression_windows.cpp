/*
 * Gives each window service a base version that opens nothing. Methods with a result return null
 * or false, which tells the caller to continue without the window, and they log the request; the
 * void ones return silently. Callbacks passed in are neither stored nor called, so a caller has to
 * act on the result.
 */
#include "game/model/services/progression_windows.h"

#include "framework/core/logger.h"
#include "game/model/zarn_restaurant.h"

namespace game {

LevelChooseWindow::~LevelChooseWindow() = default;
LevelChooseUI* LevelChooseWindow::Open(ZarnRestaurant& restaurant) {
    vexa::Logger::Error("ZarnRestaurant: map {0} has no level window to open", restaurant.ID());
    return nullptr;
}
// Needs a window from Open, which returns null here, so the base version has nothing to focus.
void LevelChooseWindow::FocusLevel(LevelChooseUI&, ZarnLevel&) {}

EventModeWindows::~EventModeWindows() = default;
// These openers return nothing and log nothing, so a caller cannot tell from the call that no
// window appeared.
void EventModeWindows::OpenSpecialModeWindow(ZarnRestaurant&) {}
void EventModeWindows::OpenSpecialResultWindow() {}
void EventModeWindows::OpenFestivalModeWindow(ZarnRestaurant&) {}
void EventModeWindows::OpenFestivalResultWindow() {}
void EventModeWindows::OpenChristmasModeWindow(ZarnRestaurant&) {}
void EventModeWindows::OpenChristmasResultWindow() {}

WorldUnlockWindow::~WorldUnlockWindow() = default;
// The close callback is discarded, so on false the caller must take the next step itself.
bool WorldUnlockWindow::Open(ZarnWorld&, ZarnWorld&, std::function<void()>) {
    vexa::Logger::Warning("ZarnManager.CheckUnlockWorld: no world-unlock window to open");
    return false;
}

InfinityEnergyRewardWindow::~InfinityEnergyRewardWindow() = default;
bool InfinityEnergyRewardWindow::Open() {
    vexa::Logger::Warning("InfinityEnergyRewardWindow: no window to grant the hour of unlimited energy");
    return false;
}

ConfirmWindow::~ConfirmWindow() = default;
// Neither callback runs, so false means the question was not asked; it must not be read as the
// player's refusal.
bool ConfirmWindow::Open(const std::string& content, const std::string&, std::function<void()>,
                         std::function<void()>) {
    vexa::Logger::Warning("ConfirmWindow: no confirm window to ask \"{0}\"", content);
    return false;
}

LevelNoticeWindow::~LevelNoticeWindow() = default;
bool LevelNoticeWindow::Open(int level_id) {
    vexa::Logger::Warning("LevelNoticeWindow: no notice to open for level {0}", level_id);
    return false;
}

TipWindowService::~TipWindowService() = default;
bool TipWindowService::Open(const std::string& message, const engine::Object&, int, int) {
    vexa::Logger::Warning("TipWindowService: no bubble to show {0}", message);
    return false;
}

FindKeyWindowService::~FindKeyWindowService() = default;
bool FindKeyWindowService::Open(ZarnRound&) {
    vexa::Logger::Warning("FindKeyWindow: no key window to open");
    return false;
}

}  // namespace game
