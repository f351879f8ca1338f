#pragma once
#include <functional>
#include <string>

namespace engine {
class Object;
}

namespace game {

class LevelChooseUI;
class ZarnLevel;
class ZarnRestaurant;
class ZarnRound;
class ZarnWorld;

// The level-choose window of a restaurant. Default: it does not open (logged as an error).
class LevelChooseWindow {
public:
    virtual ~LevelChooseWindow();
    // Opens LevelChooseUI on the Common layer and calls its Init(restaurant); the window or null.
    virtual LevelChooseUI* Open(ZarnRestaurant& restaurant);
    // Focuses `level` in an open window, with its guide check on.
    virtual void FocusLevel(LevelChooseUI& window, ZarnLevel& level);
};

// The event restaurants' mode and result windows (Common layer); a mode window gets
// Init(restaurant). Default: nothing opens.
class EventModeWindows {
public:
    virtual ~EventModeWindows();
    virtual void OpenSpecialModeWindow(ZarnRestaurant& restaurant);
    virtual void OpenSpecialResultWindow();
    virtual void OpenFestivalModeWindow(ZarnRestaurant& restaurant);
    virtual void OpenFestivalResultWindow();
    virtual void OpenChristmasModeWindow(ZarnRestaurant& restaurant);
    virtual void OpenChristmasResultWindow();
};

// The window offering the next world. Default: it does not open (logged), so the chain goes on.
class WorldUnlockWindow {
public:
    virtual ~WorldUnlockWindow();
    // Opens for (world just completed, world to open) on the Common layer and calls on_close when it
    // closes; false when it could not open.
    virtual bool Open(ZarnWorld& world, ZarnWorld& next, std::function<void()> on_close);
};

// The reward window of an hour of unlimited energy; its OK button grants the hour. Default: it does
// not open (logged), and nothing is granted.
class InfinityEnergyRewardWindow {
public:
    virtual ~InfinityEnergyRewardWindow();
    // Opens on the Common layer; false when it could not open.
    virtual bool Open();
};

// The common confirm window. Default: it does not open (logged), so the chain goes on.
class ConfirmWindow {
public:
    virtual ~ConfirmWindow();
    // Opens with translated texts; on_confirm on its confirm button, on_close when it closes; false
    // when it could not open.
    virtual bool Open(const std::string& content, const std::string& confirm_text,
                      std::function<void()> on_confirm, std::function<void()> on_close);
};

// The notice that a feature opens at a later level (a locked boost). Default: it does not open
// (logged).
class LevelNoticeWindow {
public:
    virtual ~LevelNoticeWindow();
    // Opens the notice for the sublevel `level_id` on the Common layer; false when it could not open.
    virtual bool Open(int level_id);
};

// A text bubble beside a node (a boost's description). Default: it does not open (logged).
class TipWindowService {
public:
    virtual ~TipWindowService();
    // Opens the bubble with `message` (a "&key." key is translated) at `at`, moved by the offsets, on
    // the Common layer; false when it could not open.
    virtual bool Open(const std::string& message, const engine::Object& at, int offset_x, int offset_y);
};

// The window that tells where the keys for a locked round are earned. Default: it does not open
// (logged).
class FindKeyWindowService {
public:
    virtual ~FindKeyWindowService();
    // Opens for `round` on the Common layer; false when it could not open.
    virtual bool Open(ZarnRound& round);
};

}  // namespace game
