/*
 * Fills the level panel of an event restaurant and starts the level it shows. on_create looks up
 * the widgets once and keeps references to them; Init then remembers the restaurant and fills
 * those widgets from its current event level. A press on play goes through MakeParam, which finds
 * the level again and builds the start record that ZarnManager receives. Rows of both event tables
 * pass through LevelRow, so the display code needs no branch per table. on_create has to run
 * before Init, because Init skips a widget whose reference is empty.
 */
#include "game/events/event_restaurants/event_mode_ui.h"

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/localize/translator.h"
#include "game/level_start/boost_group_ui.h"
#include "game/level_start/level_target_ui.h"
#include "game/lobby/level_start_param.h"
#include "game/model/level_types.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {

// Ends in a slash so that child names can be appended directly.
constexpr const char* kMain = "ROOT/InformationGroup/MainGroup/";

// The columns the panel reads, from whichever event table the level came from.
struct LevelRow {
    std::string DisplayName;
    // Points into the table row instead of copying the list, so a LevelRow must not outlive the
    // row it was read from.
    const std::vector<int>* RewardCountList = nullptr;
    int LevelPassType = 0, LevelPassValue = 0, LevelFailType = 0, Timeout = 0, UnlockLevel = 0,
        Accerlation = 0;
};

// Values reach LevelRow by position, not by name. The last six all land in plain ints, so a
// swapped pair would still compile and show only as wrong data.
template <class Row>
LevelRow row_of(const Row& row) {
    return {row.DisplayName,   &row.RewardCountList, row.LevelPassType, row.LevelPassValue,
            row.LevelFailType, row.Timeout,          row.UnlockLevel,   row.Accerlation};
}

// Needs a level that tests true: with both pointers null, the festival branch would dereference
// null. Both callers check first.
LevelRow row_of(const CurrentEventLevel& level) {
    return level.Special ? row_of(level.Special->GetConfig()) : row_of(level.Festival->GetConfig());
}

}  // namespace

void EventModeUI::on_create() {
    if (engine::Object* root = GetObject().Find("ROOT")) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
    register_button("ROOT/close", [this] { Close(); });
    const std::string main = kMain;
    _boostUI = create_ui<BoostGroupUI>(main + "PropGroup");
    if (BoostGroupUI* boosts = _boostUI.Get()) boosts->RefreshBySublevel(nullptr);
    register_button(main + "PlayButton", [this] { onPlayClicked(); });
    _target1 = create_ui<LevelTargetUI>(main + "GameModeGroup/Targets/Target1");
    _target2 = create_ui<LevelTargetUI>(main + "GameModeGroup/Targets/Target2");
    _mode = create_ui<LevelTargetUI>(main + "GameModeGroup/Mode");
    _title_text = find_component<engine::RichTextLabel>("ROOT/db/TitleText");
    _level_text = find_component<engine::RichTextLabel>("ROOT/Level");
    _count_text = find_component<engine::RichTextLabel>("ROOT/RewardCount");
    _contentPanel = GetObject().Find("ROOT/InformationGroup/MainGroup");
}

void EventModeUI::Init(ZarnRestaurant& restaurant) {
    _restaurant = &restaurant;
    _started = false;
    log(_kind == EventRestaurant::Special ? "special level is unlocked, just go."
                                          : "Festival level is unlocked, just go.");
    if (engine::Object* content = _contentPanel.Get()) content->SetActive(true);
    const CurrentEventLevel level = FindCurrentEventLevel(restaurant, _kind);
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    if (engine::RichTextLabel* title = _title_text.Get())
        title->SetText(translator.Translate(restaurant.Config().MapName, {}));
    // The restaurant's title is already set here; without a level, the remaining texts and targets
    // keep their earlier content.
    if (!level) {
        error("Init: map {0} has no event level left to show", restaurant.ID());
        return;
    }
    const LevelRow row = row_of(level);
    if (engine::RichTextLabel* text = _level_text.Get())
        text->SetText(translator.Translate(FactsOf(_kind).LevelTitleKey, {}) + " : " + row.DisplayName);
    if (engine::RichTextLabel* text = _count_text.Get()) {
        // A row without reward counts shows no count rather than one it does not have.
        if (row.RewardCountList->empty()) {
            error("Init: the event level {0} has no reward count to show", row.DisplayName);
            text->SetText("");
        } else {
            text->SetText("x" + std::to_string(row.RewardCountList->front()));
        }
    }
    if (LevelTargetUI* target = _target1.Get())
        target->RefreshLevelPass(static_cast<LevelPassType>(row.LevelPassType), row.LevelPassValue);
    if (LevelTargetUI* target = _target2.Get())
        target->RefreshLevelFailed(static_cast<LevelFailType>(row.LevelFailType));
    // Passes on only whether there is a time limit: a Timeout of 90 gives true, 0 gives false.
    if (LevelTargetUI* target = _mode.Get()) target->RefreshLimit(row.Timeout > 0);
}

bool EventModeUI::MakeParam(RestaurantSceneParam& param) {
    // Looked up at the moment of the call, not remembered from Init. Before Init there is no
    // restaurant, and the empty level ends in the error below.
    const CurrentEventLevel level =
        _restaurant ? FindCurrentEventLevel(*_restaurant, _kind) : CurrentEventLevel{};
    ZarnManager* zarn = Services().Find<ZarnManager>();
    ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr;
    if (!level || !world) {
        error("onPlayClicked: no event level to play");
        return false;
    }
    const LevelRow row = row_of(level);
    ZarnSublevel* sublevel = nullptr;
    if (!world->TryGetSublevel(row.UnlockLevel, sublevel) || !sublevel) {
        error("onPlayClicked: world {0} has no sublevel {1} for event level {2}", world->WorldId(),
              row.UnlockLevel, row.DisplayName);
        return false;
    }
    BoostGroupUI* boosts = _boostUI.Get();
    // Assigns the whole record, so the mode flag, level and acceleration have to be set after it.
    // No earlier line writes param, which leaves it untouched on both failing returns.
    param = MakeLevelStartParam(Services(), *sublevel,
                                boosts ? boosts->GetActivatedBoostList() : std::vector<BoostType>{});
    if (level.Special) {
        param.IsSpecialMode = true;
        param.SpecialLevel = level.Special;
    } else {
        // The Christmas levels play as festival levels; the level tells the two apart by its map.
        param.IsFestivalMode = true;
        param.FestivalLevel = level.Festival;
    }
    // The column holds hundredths: 150 becomes 1.5.
    param.Acceleration = static_cast<float>(row.Accerlation) / 100.f;
    return true;
}

void EventModeUI::onPlayClicked() {
    if (_started) return;
    RestaurantSceneParam param;
    if (!MakeParam(param)) return;
    // Set only once a record exists, so a failed press can be repeated; after a start, further
    // presses do nothing until Init clears the flag.
    _started = true;
    if (ZarnManager* zarn = Services().Find<ZarnManager>()) zarn->EnterLevel(param);
}

}  // namespace game
