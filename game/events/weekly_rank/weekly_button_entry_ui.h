#pragma once
#include "game/liveops/activity_entry_ui.h"

namespace game {

// The tournament's lobby button: after the tournament's end its tap hands out the result instead
// of opening the tournament window.
class WeeklyButtonEntryUI : public ActivityEntryUI {
protected:
    void on_clicked() override;
};

}  // namespace game
