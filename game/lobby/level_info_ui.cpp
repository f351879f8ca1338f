/*
 * Fills the two info panels of the level list and starts play from the first one. The list creates
 * both panels, calls Init on them, then shows one and calls Refresh on it when an open level is
 * selected. Refresh keeps the level pointer that Tick and OnPlayClicked later read the current
 * sublevel from, so a tap plays whatever is current at that moment. Play passes through the
 * analytics table and the energy check before the level and its boosts go to ZarnManager.
 */
#include "game/lobby/level_info_ui.h"

#include <string>

#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/level_start/boost_group_ui.h"
#include "game/level_start/level_target_ui.h"
#include "game/lobby/level_list_ui.h"
#include "game/lobby/level_start_param.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/rewards/buy_energy_window.h"

namespace game {

namespace {
// Does nothing for a null node or one already in the wanted state, so callers can pass optional
// parts without checking.
void set_active(engine::Object* node, bool active) {
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}

// The first-time funnel steps of pressing play on the early levels.
struct PlayStep {
    int sublevel_id;
    vexa::FTEEvent event;
};
// Matched against the current sublevel's id, where 1112 gives the event ending in 11_2; an id
// without a row records nothing.
constexpr PlayStep kPlaySteps[] = {
    {1021, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_2_1},   {1031, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_3_1},
    {1041, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_4_1},   {1051, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_5_1},
    {1061, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_6_1},   {1071, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_7_1},
    {1081, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_8_1},   {1091, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_9_1},
    {1101, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_10_1},  {1112, vexa::FTEEvent::FTE_EVENT_TIER2_TAP_PLAY_11_2},
    {1131, vexa::FTEEvent::FTE_EVENT_LEVEL_TAP_PLAY_13_1},
};
}  // namespace

void LevelInfoState1UI::on_create() {
    _title = find_component<engine::RichTextLabel>("Title", nullptr, false);
    _normal = GetObject().Find("BgImage/Normal");
    _hard = GetObject().Find("BgImage/Hard");
    _very_hard = GetObject().Find("BgImage/VeryHard");
    _hard_title = find_component<engine::RichTextLabel>("BgImage/Hard/Title", nullptr, false);
    _very_hard_title = find_component<engine::RichTextLabel>("BgImage/VeryHard/Title", nullptr, false);
    // The object names count from 1, so index 0 is bound to Star1BG.
    for (size_t i = 0; i < _stars.size(); ++i)
        _stars[i] = create_ui<LevelStarUI>("InformationGroup/LevelStarStates/StarBackgroundGroup/Star" +
                                           std::to_string(i + 1) + "BG");
    _pass_target = create_ui<LevelTargetUI>("GameModeGroup/Targets/Target1");
    _fail_target = create_ui<LevelTargetUI>("GameModeGroup/Targets/Target2");
    _limit_target = create_ui<LevelTargetUI>("GameModeGroup/Mode");
    _boost_group = create_ui<BoostGroupUI>("PropGroup");
    _play_button = register_button("PlayButton", [this] { OnPlayClicked(); });
}

void LevelInfoState1UI::Init(LevelListUI& level_list_ui) { _list = &level_list_ui; }

// Shows or hides the whole button object. This is separate from the enabled flag that
// OnPlayClicked clears to block a second start.
void LevelInfoState1UI::SetPlayButtonActive(bool active) {
    if (engine::Button* button = _play_button.Get()) set_active(&button->GetObject(), active);
}

// Stores the level and shows the play button before looking for a sublevel, so with no current
// sublevel the texts and targets stay as they were. With level order 2 and sublevel order 1 the
// number text is "2 - 1".
void LevelInfoState1UI::Refresh(ZarnLevel& level) {
    _level = &level;
    SetPlayButtonActive(true);
    ZarnSublevel* current = level.CurrentSublevel();
    if (!current) return;
    const std::string numbers =
        std::to_string(level.LevelOrder()) + " - " + std::to_string(current->SublevelOrder());
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    if (engine::RichTextLabel* title = _title.Get()) title->SetText(numbers);
    if (engine::RichTextLabel* title = _hard_title.Get())
        title->SetText(translator.Translate("UI_Level_state_hard", {}) + " " + numbers);
    if (engine::RichTextLabel* title = _very_hard_title.Get())
        title->SetText(translator.Translate("UI_Level_state_very_hard", {}) + " " + numbers);

    const auto& sublevels = level.SublevelList();
    // The index test matters for a level with fewer than three sublevels, where reading the list
    // by marker index would run past its end.
    for (size_t i = 0; i < _stars.size(); ++i)
        if (LevelStarUI* star = _stars[i].Get(); star && i < sublevels.size())
            star->Refresh(*sublevels[i], current->IsReunlockLevel());

    const vexa::LevelConfig& config = current->Config();
    if (LevelTargetUI* target = _pass_target.Get())
        target->RefreshLevelPass(static_cast<LevelPassType>(config.LevelPassType), config.LevelPassValue);
    if (LevelTargetUI* target = _fail_target.Get())
        target->RefreshLevelFailed(static_cast<LevelFailType>(config.LevelFailType));
    if (LevelTargetUI* target = _limit_target.Get()) target->RefreshLimit(config.Timeout > 0);

    const int difficulty = config.Diffculty;
    // The plain title belongs to difficulty 0, since the hard and very hard banners carry titles
    // of their own. A value outside 0 to 2 turns off the plain title and the three backgrounds
    // alike.
    if (engine::RichTextLabel* title = _title.Get()) set_active(&title->GetObject(), difficulty == 0);
    set_active(_normal.Get(), difficulty == 0);
    set_active(_hard.Get(), difficulty == 1);
    set_active(_very_hard.Get(), difficulty == 2);

    if (BoostGroupUI* boosts = _boost_group.Get()) boosts->RefreshBySublevel(current);
}

void LevelInfoState1UI::Tick(float) {
    if (!_level) return;
    if (BoostGroupUI* boosts = _boost_group.Get()) boosts->RefreshBySublevel(_level->CurrentSublevel());
}

// Reached from the button and from the play guide of the level list, so both go through the same
// checks.
void LevelInfoState1UI::OnPlayClicked() {
    ZarnSublevel* current = _level ? _level->CurrentSublevel() : nullptr;
    engine::Button* button = _play_button.Get();
    // A start already handed to the scene manager: the scene is loading, no second load.
    if (!current || (button && !button->Enabled())) return;
    // Recorded before the energy check, so a tap that ends in the energy window counts as well.
    for (const PlayStep& step : kPlaySteps)
        if (step.sublevel_id == current->ID()) vexa::AnalyticsEvents::AddFTEEvent(step.event);
    const ZarnCurrencyManager* wallet = Services().Find<ZarnCurrencyManager>();
    // A missing wallet is treated like an empty one. Unlimited energy lets the player through even
    // at 0.
    if (!wallet || (wallet->Energy() <= 0 && !wallet->IsEnergyUnlimited())) {
        if (_ui_manager) _ui_manager->OpenWindow<BuyEnergyWindow>(vexa::UILayer::Common);
        return;
    }
    // Disabled after the energy check has passed, so a player sent to buy energy can tap play
    // again.
    if (button) button->SetEnabled(false);
    BoostGroupUI* boosts = _boost_group.Get();
    const RestaurantSceneParam param =
        MakeLevelStartParam(Services(), *current, boosts ? boosts->GetActivatedBoostList() : std::vector<BoostType>{});
    if (ZarnManager* zarn = Services().Find<ZarnManager>()) zarn->EnterLevel(param);
}

void LevelInfoState2UI::on_create() {
    // The list pointer is read when the button is tapped, which lets Init run after on_create.
    register_button("ShowRewardGroup/FindButton", [this] {
        if (_list) _list->FocusExtraLevel();
    });
}

void LevelInfoState2UI::Init(LevelListUI& level_list_ui) { _list = &level_list_ui; }

}  // namespace game
