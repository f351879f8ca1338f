#pragma once
#include "engine/component_fields.h"
#include "framework/ui/base_ui.h"
#include "game/model/level_types.h"

namespace game {

class ZarnSublevel;

// One target or limit row of a level-start window: the pass target with its value, the failure
// trigger, or whether the level is timed. Every node is optional; a missing one is skipped.
class LevelTargetUI : public vexa::BaseUI {
public:
    // Hidden for None; else the pass type's icon and the value.
    void RefreshLevelPass(LevelPassType level_pass_type, int pass_value);
    // Hidden for None; else the trigger's icon (none for All).
    void RefreshLevelFailed(LevelFailType level_fail_type);
    // Always shown: the clock for a timed level, the guests otherwise.
    void RefreshLimit(bool is_time_out);

    static void VisitFields(engine::FieldVisitor<LevelTargetUI> auto&) {}
};

// One sublevel's marker: a star when won, a replay star on a replay level, else the key it gives or
// a gem.
class LevelStarUI : public vexa::BaseUI {
public:
    void Refresh(const ZarnSublevel& sublevel, bool is_reunlock);

    static void VisitFields(engine::FieldVisitor<LevelStarUI> auto&) {}
};

}  // namespace game
