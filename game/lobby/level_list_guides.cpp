// The level list's tutorials: the cell guides, the play-button guide of the selected cell and the
// boost guide of the info panel, all shown through the world-map tutorial's service.
#include <utility>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/analytics_events.h"
#include "framework/gamedata/game_config_group.h"
#include "game/lobby/level_info_ui.h"
#include "game/lobby/level_list_ui.h"
#include "game/model/services/guide_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"

namespace game {

using Fte = vexa::FTEEvent;
using Step = WorldGuideStepType;

namespace {
// Gives 0 when the restaurant, its config group or the global table is missing or empty. Callers
// look for the sublevel after this one, so a table value of 1111 would select 1112.
int select_star2_level(const ZarnRestaurant* restaurant) {
    const vexa::GameConfigGroup* config = restaurant ? restaurant->World().Zarn().GameConfigGroup() : nullptr;
    if (!config || !config->GlobalConfigList || config->GlobalConfigList->empty()) return 0;
    return config->GlobalConfigList->front().SelectStar2LevelPassLevel;
}
// 0 stands for a cell with no level or no current sublevel, so comparisons with a computed id
// first rule it out.
int current_id(const LevelCellUI& cell) {
    const ZarnSublevel* sublevel = cell.Level() ? cell.Level()->CurrentSublevel() : nullptr;
    return sublevel ? sublevel->ID() : 0;
}
}  // namespace

// Offers at most one cell guide, going through the cells in list order, then checks the
// play-button guide for the selected cell whether or not a cell guide was shown.
engine::Task LevelListUI::StartCheckGuide() {
    const engine::Ref<LevelListUI> self(this);
    const ZarnSublevel* first_replay = _restaurant ? _restaurant->World().FindFisrtReunlockSublevel() : nullptr;
    // Iterates over a copy, so the loop stays valid even if a call inside it changes the list's
    // cells.
    std::vector<engine::Ref<LevelCellUI>> cells = _cells;
    for (const auto& ref : cells) {
        LevelCellUI* cell = ref.Get();
        if (cell && check_cell_guide(*cell, first_replay)) break;
    }
    LevelListUI* me = self.Get();
    if (!me) co_return;
    engine::Task focus = me->CheckFocusGuide();
    co_await std::move(focus);
}

// Tries the guides in a fixed order. The first whose conditions hold decides the result: if the
// tutorial service declines it, the later ones are not tried for this cell. Returns true when a
// guide was shown.
bool LevelListUI::check_cell_guide(LevelCellUI& cell, const ZarnSublevel* first_replay) {
    WorldGuideSteps& guides = Services().Get<WorldGuideSteps>();
    const int id = current_id(cell);
    const ZarnSublevel* current = cell.Level() ? cell.Level()->CurrentSublevel() : nullptr;
    auto offer = [&](Step step, int tutorial_id, bool is_save, Fte shown, std::function<void()> extra = {}) {
        const bool ok = guide_touch_cell(cell, step, tutorial_id, is_save, std::move(extra));
        // The highlight event is recorded after the guide was accepted, so a declined offer leaves
        // no trace in the funnel.
        if (ok) vexa::AnalyticsEvents::AddFTEEvent(shown);
        return ok;
    };
    // An already selected cell is skipped here because it needs no tap; CheckFocusGuide takes over
    // with sub-step 2 on the play button.
    if (&cell != _selected.Get() && id == 1021 && current && current->State() == SublevelState::Current &&
        !guides.IsStepFinished(static_cast<int>(Step::E_Select_1021)))
        return offer(Step::E_Select_1021, -1, false, Fte::FTE_EVENT_LEVEL_HIGHLIGHT_ENTRY_2_1);
    if (id == 1031 && !guides.IsStepFinished(static_cast<int>(Step::E_Select_1031)) && cell.EnbaleOpenKeyBox())
        return offer(Step::E_Select_1031, -1, false, Fte::FTE_EVENT_HIGHLIGHT_MORE_LEVEL_KEYBOX);
    if (id != 0 && id == select_star2_level(_restaurant) + 1 && !guides.IsStepFinished(static_cast<int>(Step::E_CollectFrag)))
        return offer(Step::E_CollectFrag, 501, false, Fte::FTE_EVENT_TIER2_FTE_POP);
    // Testing current for null first keeps a cell without a sublevel from matching when there is
    // no replay sublevel either.
    if (!guides.IsStepFinished(static_cast<int>(Step::E_ReUnlockLv)) && current && current == first_replay)
        return offer(Step::E_ReUnlockLv, 401, true, Fte::FTE_EVENT_EXTRA_JOB_FTE_POP);
    if (!guides.IsStepFinished(static_cast<int>(Step::E_UnlockNewRestaurant)) && cell.EnbaleOpenKeyBox() && cell.NextLockedRestaurant())
        return offer(Step::E_UnlockNewRestaurant, -1, false, Fte::FTE_EVENT_HIGHLIGHT_NEW_MAP_KEYBOX,
                     [] { vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_TAP_NEW_MAP_KEYBOX); });
    return false;
}

// Scrolls to the cell and asks the tutorial service to highlight it. Returns false when there is
// nothing to tap, or when the service declines.
bool LevelListUI::guide_touch_cell(LevelCellUI& cell, Step step, int tutorial_id, bool is_save,
                                   std::function<void()> extra_action) {
    // A selected level cell is already where the guide leads. A key box stays eligible because
    // tapping it opens the box.
    if (&cell == _selected.Get() && cell.Level() && cell.Level()->State() != LevelState::KeyBox) return false;
    // Moved with 0 frames, so the cell is in its final place before the guide points at it.
    scroll_to_cell(cell.Level(), 0);
    engine::RectTransform* target = cell.GetObject().GetComponent<engine::RectTransform>();
    const engine::Ref<LevelCellUI> cell_ref(&cell);
    const engine::Ref<LevelListUI> self(this);
    WorldGuideRequest data;
    data.step = static_cast<int>(step);
    data.sub_step = 1;
    data.target = target ? &target->GetObject() : nullptr;
    data.tutorial_id = tutorial_id;
    data.is_save = is_save;
    // Runs after this method has returned, hence the Refs instead of raw pointers. The extra
    // action comes before the click, so its event precedes whatever the click starts.
    data.inside = [self, cell_ref, extra = std::move(extra_action)] {
        if (extra) extra();
        if (LevelCellUI* c = cell_ref.Get()) c->OnClicked();
        // A frame later: the tutorial hides its overlays right after this returns.
        if (LevelListUI* me = self.Get()) me->GetEngine().StartTask(*me, me->CheckFocusGuide());
    };
    return Services().Get<WorldGuideSteps>().TryShowGuide(data);
}

// Chooses a step for the selected cell from its current sublevel, then points the guide at the
// play button. The sub-steps carry on from the cell guide, which uses 1.
engine::Task LevelListUI::CheckFocusGuide() {
    LevelCellUI* cell = _selected.Get();
    if (!cell) co_return;
    WorldGuideSteps& guides = Services().Get<WorldGuideSteps>();
    const int id = current_id(*cell);
    Step step = Step::E_None;
    int sub_step = 0;
    int tutorial_id = -1;
    bool is_save = false;
    // Starts out as the event for sublevel 1021, whose branch leaves it alone; the other two
    // branches replace it.
    Fte event = Fte::FTE_EVENT_LEVEL_HIGHLIGHT_PLAY_2_1;
    if (id == 1021 && !guides.IsStepFinished(static_cast<int>(Step::E_Select_1021))) {
        step = Step::E_Select_1021;
        sub_step = 2;
    } else if (id == 1031 && !guides.IsStepFinished(static_cast<int>(Step::E_Select_1031))) {
        step = Step::E_Select_1031;
        sub_step = 3;
        event = Fte::FTE_EVENT_LEVEL_HIGHLIGHT_PLAY_3_1;
    } else if (id != 0 && id == select_star2_level(_restaurant) + 1 && !guides.IsStepFinished(static_cast<int>(Step::E_CollectFrag))) {
        step = Step::E_CollectFrag;
        sub_step = 2;
        tutorial_id = 502;
        is_save = true;
        event = Fte::FTE_EVENT_TIER2_TAP_ENTRY_11_2;
    } else {
        co_return;
    }
    const engine::Ref<LevelListUI> self(this);
    co_await engine::EndOfFrame{};
    // The list or its panel may be gone after the wait, so both are looked up again through the
    // Ref.
    LevelListUI* me = self.Get();
    LevelInfoState1UI* info = me ? me->_info1.Get() : nullptr;
    engine::Button* play = info ? info->PlayButton() : nullptr;
    if (play) {
        const engine::Ref<LevelInfoState1UI> info_ref(info);
        WorldGuideRequest data;
        data.step = static_cast<int>(step);
        data.sub_step = sub_step;
        data.target = &play->GetObject();
        data.tutorial_id = tutorial_id;
        data.is_save = is_save;
        data.inside = [info_ref] {
            // Calls the same method as a real tap, so the energy check and the disabled-button
            // test still apply.
            if (LevelInfoState1UI* i = info_ref.Get()) i->OnPlayClicked();
        };
        Services().Get<WorldGuideSteps>().TryShowGuide(data);
    }
    vexa::AnalyticsEvents::AddFTEEvent(event);
}

engine::Task LevelListUI::CheckBoostGuide() {
    // The task sits in a local for the whole wait, not in a temporary inside the co_await
    // expression.
    engine::Task guide = Services().Get<WorldGuideFlows>().CheckBoostGuide(_info1.Get());
    co_await std::move(guide);
}

}  // namespace game
