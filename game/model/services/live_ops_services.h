#pragma once
#include <functional>
#include <string>

namespace engine {
class Object;
}
namespace vexa {
class UIManager;
class WindowUI;
}  // namespace vexa

namespace game {

// The seasonal restaurant modes, on while the player is in that event's world. The live-ops
// activities are gated by them. Default: no mode is on.
class RestaurantModes {
public:
    virtual ~RestaurantModes();
    virtual bool IsSpecialMode();
    virtual bool IsFestivalMode();
    virtual bool IsChristmasMode();
    // Leaves every mode that is on (the world map's train back to the ordinary worlds).
    virtual void SwitchOffModes();
};

// What the lobby asks of the live-ops activities: the open pass of its pop-up chain, the pop-ups
// of single kinds (named by their activity name, "BattlePassActivity"), and its two activity columns.
// A pop-up that opened a window calls `on_close` once when that window has closed, with whether the
// player left it to play a level (the chain then goes no further). Default: no activity exists, so
// nothing opens and the chain goes on at once.
class LobbyActivities {
public:
    virtual ~LobbyActivities();
    // Lets every kind, in creation order, start a run when one of its rules passes.
    virtual void CheckActivityOpen();
    // The main window by itself, at most once per pop-up interval unless `ignore_interval`.
    virtual bool TryPopupMainWindow(const std::string& activity_name, bool ignore_interval,
                                    std::function<void(bool clicked_play)> on_close);
    // The kind's own notification pop-up.
    virtual bool TryPopupNotificationWindow(const std::string& activity_name,
                                            std::function<void(bool clicked_play)> on_close);
    // The main window, asked for by the chain itself.
    virtual bool OpenMainWindow(const std::string& activity_name, std::function<void(bool clicked_play)> on_close);
    // The kind's ended run shown once more while its grace period wants it shown (the regular battle
    // pass's end view); false when there is nothing to show.
    virtual bool TryPopupEndedWindow(const std::string& activity_name, std::function<void(bool clicked_play)> on_close);
    // Adds an entry button, from its kind's template, for every open kind that has none in its column
    // yet; the buttons go away by themselves once their activity closes.
    virtual void RefreshActivityColumns(vexa::UIManager& ui, engine::Object& left_column,
                                        engine::Object& right_column);
};

// The weekly tournament's steps in the lobby's pop-up chain. Default: no tournament, so every step
// goes on at once.
class WeeklyRankLobby {
public:
    virtual ~WeeklyRankLobby();
    // Asks the server whether a tournament runs (once per application run: later calls go straight
    // on); `next` continues the chain, at once or after a rank reward was taken.
    virtual void TryOpenActivity(std::function<void()> next);
    // Hands out the result once the tournament's end has passed: true when it did, and then `next`
    // runs after the reward was taken; false when nothing ended (`next` is not run).
    virtual bool CheckActivityFinishState(std::function<void()> next);
    // Back from a tournament level while the tournament runs: opens its window again; true when it
    // opened, and `on_close` then runs once the window has closed.
    virtual bool TryReopenAfterLevel(std::function<void(bool clicked_play)> on_close);
};

// The regular battle pass as the store's pass-experience bundles feed it; installed by the pass while
// it runs. Default: no pass, so nothing is added.
class BattlePassExperience {
public:
    virtual ~BattlePassExperience();
    // Adds `experience` to the open pass's current run; false, with nothing added, when the pass is
    // not open.
    virtual bool AddBattlePassExperience(int experience);
};

// The festival and Christmas restaurants' close windows, which list the waiting rewards of an ended
// pass run and give the pass's notice when claimed; the event restaurants provide them. Default: none
// opens (logged).
class EventPassCloseWindows {
public:
    virtual ~EventPassCloseWindows();
    // Opens the festival restaurant's close window (the Christmas restaurant's with `christmas`) on
    // the Common layer; null when it could not open.
    virtual vexa::WindowUI* OpenCloseWindow(bool christmas);
};

}  // namespace game
