/*
 * Stands in for the live-ops features with answers that keep the lobby's chain moving. A step
 * reports "nothing opened" by returning false and dropping its callback, and the caller goes on
 * from that answer. TryOpenActivity returns nothing, so it signals by running its callback
 * instead. No call leaves state behind.
 */
#include "game/model/services/live_ops_services.h"

#include "framework/core/logger.h"

namespace game {

RestaurantModes::~RestaurantModes() = default;
bool RestaurantModes::IsSpecialMode() { return false; }
bool RestaurantModes::IsFestivalMode() { return false; }
bool RestaurantModes::IsChristmasMode() { return false; }
void RestaurantModes::SwitchOffModes() {}

LobbyActivities::~LobbyActivities() = default;
void LobbyActivities::CheckActivityOpen() {}
bool LobbyActivities::TryPopupMainWindow(const std::string&, bool, std::function<void(bool)>) { return false; }
bool LobbyActivities::TryPopupNotificationWindow(const std::string&, std::function<void(bool)>) { return false; }
bool LobbyActivities::OpenMainWindow(const std::string&, std::function<void(bool)>) { return false; }
bool LobbyActivities::TryPopupEndedWindow(const std::string&, std::function<void(bool)>) { return false; }
// Both columns stay as they are: no button is added and none is removed.
void LobbyActivities::RefreshActivityColumns(vexa::UIManager&, engine::Object&, engine::Object&) {}

WeeklyRankLobby::~WeeklyRankLobby() = default;
// `next` runs inside this call, so the rest of the chain may already have run when it returns.
void WeeklyRankLobby::TryOpenActivity(std::function<void()> next) {
    if (next) next();
}
// `next` must not run here: the false answer already sends the caller on, and doing both would
// advance the chain twice.
bool WeeklyRankLobby::CheckActivityFinishState(std::function<void()>) { return false; }
bool WeeklyRankLobby::TryReopenAfterLevel(std::function<void(bool)>) { return false; }

BattlePassExperience::~BattlePassExperience() = default;
// The amount is not stored, so a pass that opens later does not receive it.
bool BattlePassExperience::AddBattlePassExperience(int) { return false; }

EventPassCloseWindows::~EventPassCloseWindows() = default;
vexa::WindowUI* EventPassCloseWindows::OpenCloseWindow(bool christmas) {
    // `christmas` only picks the word in the warning; both cases return null.
    vexa::Logger::Warning("EventPassCloseWindows: no close window of the {0} restaurant to open",
                          christmas ? "Christmas" : "festival");
    return nullptr;
}

}  // namespace game
