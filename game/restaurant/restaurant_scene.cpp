/*
 * Runs one level from its scene parameter to its result. on_init looks up the tables, fills the
 * shared level data, opens the playfield and HUD, and leaves the level paused behind the target
 * window; closing that window starts play. Each tick then advances the clock, the playfield and
 * the HUD, and settles the level once it is due and no food is in flight. Settling picks the
 * completed or failed path by the shared data's state, which leaves Playing first so that it
 * happens once per attempt. Restart reuses the tables and goes back to the target window.
 */
#include "game/restaurant/restaurant_scene.h"

#include "game/model/services/game_random.h"

#include <any>
#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/ref.h"
#include "engine/tweens.h"
#include "framework/analytics/analytics_events.h"
#include "framework/audio/audio_manager.h"
#include "framework/framework.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/share_data_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/game_random.h"
#include "game/model/services/scene_router.h"
#include "game/model/services/win_streak_services.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/combo_manager.h"
#include "game/restaurant/level_services.h"
#include "platform/format.h"

namespace game {

// ---- food in flight ----

struct FoodFlight::Counter {
    // The scene holds this counter and flights reach it through a weak pointer, so a flight that
    // outlives the level finds nothing to count down.
    int count = 0;
};

// The landed flag makes a flight count down once: Land() followed by the destructor takes off 1,
// not 2. A flight dropped without Land() is landed by the destructor, so an animation that is cut
// short cannot hold back the level's result for good.
struct FoodFlight::State {
    std::weak_ptr<Counter> counter;
    bool landed = false;
    void land() {
        if (landed) return;
        landed = true;
        if (auto c = counter.lock()) --c->count;
    }
    ~State() { land(); }
};

void FoodFlight::Land() {
    if (_state) _state->land();
}

// An empty handle counts as not flying.
bool FoodFlight::InFlight() const { return _state && !_state->landed; }

// Raises the count at once, so the level cannot settle between the start of a flight and its
// landing. The caller must keep the returned handle for as long as the food is in the air, since
// dropping it lands the flight.
FoodFlight RestaurantScene::BeginFoodFlight() {
    auto state = std::make_shared<FoodFlight::State>();
    state->counter = _flights;
    ++_flights->count;
    return FoodFlight(std::move(state));
}

bool RestaurantScene::HasFoodFlying() const { return _flights->count > 0; }

// ---- construction and look-ups ----

RestaurantScene::RestaurantScene() : _flights(std::make_shared<FoodFlight::Counter>()) {}
RestaurantScene::~RestaurantScene() = default;

// May be null. on_init refuses to start a level without it, so the code that runs after the start
// uses the result unchecked.
ZarnManager* RestaurantScene::Zarn() const { return Services().Find<ZarnManager>(); }

GameEventManager* RestaurantScene::GameEvent() const { return Services().Find<GameEventManager>(); }

// Null until on_init has registered the combo submodule, which is why Pause, Resume and Restart
// test it.
ComboManager* RestaurantScene::Combo() const { return submodule<ComboManager>(); }

// Used in log lines, including those written before a valid parameter was taken, hence the "none".
std::string RestaurantScene::level_name() const {
    return _param.Sublevel ? std::to_string(_param.Sublevel->ID()) : std::string("none");
}

// The scale is kept for on_tick, which multiplies the frame time by it, and is passed to the
// tweens as well so that both run at one speed. The tween scale outlives the scene, so on_cleanup
// sets it back to 1.
void RestaurantScene::SetTimescale(float scale) {
    _timescale = scale;
    // The kitchen's flights and pulses follow the kitchen's speed.
    if (engine::Engine::CurrentOrNull()) engine::Tweens::SetTimeScale(scale);
}

void RestaurantScene::report_table_problem(const std::string& problem) const {
    // The same gap in the tables would be met at every order; once per level is enough to mend it.
    if (_reported_table_problems.insert(problem).second)
        error("map {0}: {1}", _world_map_config.MapId, problem);
}

// ---- start-up ----

engine::Task RestaurantScene::on_init(vexa::ParamList param_list) {
    // Both flags are cleared first, so that a start which breaks off below leaves the level
    // unstarted and ticks, quits and restarts do nothing.
    _has_param = false;
    _started = false;
    if (param_list.size() != 1)
        warning("expects exactly one scene parameter, got {0}", static_cast<int>(param_list.size()));
    // The pointer form of any_cast gives null for a parameter of another type instead of throwing,
    // so a wrong type ends in the same branch as a missing one.
    const Param* param = param_list.empty() ? nullptr : std::any_cast<Param>(&param_list.front());
    if (!param || !param->Sublevel) {
        error("started without a level to play; back to the lobby");
        // Started as a task of its own, not awaited: return_to_lobby waits for the running scene
        // change to end, and on_init should be able to return meanwhile.
        engine::Engine::Current().StartTask(*this, return_to_lobby());
        co_return;
    }
    _param = *param;
    _has_param = true;

    // Step 1: the level's identity, boosts, tables, playfield, targets and guests. Every table is
    // looked up before anything is charged or written, so a level that cannot start costs nothing.
    std::string why;
    vexa::ShareDataManager* shared = Framework() ? Framework()->ShareDataManager() : nullptr;
    if (!Zarn())
        why = "no ZarnManager";
    else if (!shared)
        why = "no shared-data manager";
    // Runs only when both managers exist, because read_tables uses the ZarnManager without a
    // check.
    if (why.empty()) read_tables(why);
    if (!why.empty()) {
        error("level {0} cannot start: {1}; back to the lobby", level_name(), why);
        engine::Engine::Current().StartTask(*this, return_to_lobby());
        co_return;
    }
    _data = shared->Data<RestaurantShareData>();
    // The identity comes before fill_targets, which reads the mode and re-unlock flags to decide
    // on the rewards.
    fill_identity();
    init_use_boost();
    const bool mode_level =
        _param.IsChallengeMode || _param.IsWeeklyRankMode || _param.IsSpecialMode || _param.IsFestivalMode;
    if (mode_level) {
        if (_param.Acceleration > 0.f) {
            SetTimescale(_param.Acceleration);
        } else {
            // A mode row without a speed would freeze the kitchen for good.
            error("level {0}: mode level with acceleration {1}; played at speed 1", level_name(),
                  _param.Acceleration);
            SetTimescale(1.f);
        }
    }
    // Decides what _remain counts for the whole level: seconds if a timeout is set, otherwise the
    // customers left.
    _is_time_type = _level_config.Timeout != 0;
    Services().Get<LevelWindows>().OpenPlayfield(*this);
    fill_targets();
    _in_pause = false;
    _escape_time = 0.f;
    _order_price_total = 0;
    _tip_total = 0;
    read_auto_small_food();
    co_await Services().Get<RestaurantLevelParts>().RegisterCustomerManager(*this);

    // Step 2: the magic boost's extra guests and the combo timer.
    if (_data->MagicAddCustomerCount > 0) {
        vexa::Logger::Log("_data.magicAddCustomerCount:{0}", _data->MagicAddCustomerCount);
        add_customers(_data->MagicAddCustomerCount);
    }
    co_await register_submodule<ComboManager>();

    // Step 3: the level's own handlers, the HUD, the tutorial, the energy and the auto-player.
    subscribe_level_events();
    const engine::Ref<RestaurantScene> self(this);
    // The handler holds a checked reference, so a pause signal arriving after the scene is gone
    // does nothing. The id is kept for on_cleanup to disconnect.
    _application_pause_id = GetEngine().OnApplicationPause().Connect([self](bool paused) {
        if (RestaurantScene* scene = self.Get()) scene->OnApplicationPause(paused);
    });
    // A first value for the HUD opened below; result_tick computes it anew in every running frame.
    _remain =
        _is_time_type ? _level_config.Timeout : Services().Get<RestaurantCustomers>().GetLeftCustomerCount();
    Services().Get<LevelWindows>().OpenHud(*this);
    Services().Get<LevelTutorial>().OnEnterRestaurantScene(*this);
    // Reached after the table checks have passed, so a level sent back to the lobby has cost no
    // energy. False applies the exceptions of the mode levels.
    charge_energy(/*every_mode=*/false);
    co_await Services().Get<RestaurantLevelParts>().RegisterRobot(*this);
    // The robot is optional. It stays null when the control is not installed, and Pause and Resume
    // then skip it.
    _robot = Services().IsInstalled<RestaurantRobotControl>() ? &Services().Get<RestaurantRobotControl>()
                                                              : nullptr;

    // Step 4: paused behind the target window until it closes.
    Pause();
    Services().Get<RestaurantHud>().ShowBoostBuffs(false);
    const int map_id = _data->MapID();
    // The map id fills both places: map 3 gives "map3/m_map3".
    SceneMusicName = platform::Format("map{0}/m_map{1}", map_id, map_id);
    raise_fte_event();
    // From here on ticks, application pauses, quits and restarts are honoured. The level is
    // already paused, so no time passes behind the target window.
    _started = true;
    log("entered the restaurant, level {0}", _data->LevelID());
    open_target_window();
}

// Fills the config members, or returns false with the reason in why at the first table or row that
// is missing. It writes nothing to the shared data or the save, so the caller can still give up
// freely.
bool RestaurantScene::read_tables(std::string& why) {
    ZarnManager* zarn = Zarn();
    _game_config = zarn->GameConfigGroup();
    if (!_game_config) {
        why = "the game-wide tables are not loaded";
        return false;
    }
    ZarnRestaurant& restaurant = _param.Sublevel->Restaurant();
    _world_config = restaurant.World().Config();
    _world_map_config = restaurant.Config();
    _map_config = restaurant.MapConfig();
    if (!_map_config) {
        why = platform::Format("map {0} has no tables loaded", restaurant.ID());
        return false;
    }
    // Must come before the timeline choice below: it checks that a mode flag has its row, and
    // those rows are then used without a further check.
    if (!read_level_config(why)) return false;
    // A mode level borrows the timeline of the level named in its own row; an ordinary level uses
    // the row under its sublevel id.
    int timeline_id = _param.Sublevel->ID();
    if (_param.IsChallengeMode)
        timeline_id = _param.ChallengeLevel->GetConfig().TimelineLevelId;
    else if (_param.IsWeeklyRankMode)
        timeline_id = _param.WeeklyRankLevel->GetConfig().TimelineLevelId;
    else if (_param.IsSpecialMode)
        timeline_id = _param.SpecialLevel->GetConfig().TimelineLevelId;
    else if (_param.IsFestivalMode)
        timeline_id = _param.FestivalLevel->GetConfig().TimelineLevelId;
    const vexa::TimelineConfig* timeline = nullptr;
    if (_map_config->TimelineConfigList)
        for (const vexa::TimelineConfig& row : *_map_config->TimelineConfigList)
            if (row.LevelId == timeline_id) {
                timeline = &row;
                break;
            }
    if (!timeline) {
        why = platform::Format("map {0} has no Timeline row {1}", restaurant.ID(), timeline_id);
        return false;
    }
    // Kept as the scene's own timeline, since generate_dynamic_level may replace it later.
    _timeline_config = *timeline;
    bool found_customer = false;
    if (_game_config->CustomerConfigList)
        for (const vexa::CustomerConfig& row : *_game_config->CustomerConfigList)
            if (row.CutomerId == 1) {
                _customer_type_config = row;
                found_customer = true;
                break;
            }
    if (!found_customer) {
        why = "the Customer table has no row with CutomerId 1";
        return false;
    }
    return true;
}

namespace {
// The level row a mode level plays by: its own target, failure and time on the sublevel's id.
template <class ModeRow>
vexa::LevelConfig mode_level_config(const ModeRow& row, int level_id) {
    vexa::LevelConfig config;
    config.LevelId = level_id;
    config.LevelFailType = row.LevelFailType;
    config.LevelPassType = row.LevelPassType;
    config.LevelPassValue = row.LevelPassValue;
    config.Timeout = row.Timeout;
    // The level row holds its map id as text, and fill_targets uses that text as the key into the
    // saved upgrades. Map 7 becomes "7".
    config.MapId = std::to_string(row.MapId);
    // These two values are the same for every mode level; the mode row does not supply them.
    config.OverlappedDefaultPatience = 25;
    config.ShuffleTimeline = 1;
    return config;
}
}  // namespace

// Sets _level_config from the mode row if one flag is set, or from the map's Level table if none
// is. Contradictory parameters are refused before any row is touched.
bool RestaurantScene::read_level_config(std::string& why) {
    const int level_id = _param.Sublevel->ID();
    // Adding the flags as 0 or 1 finds a conflict without comparing pairs: challenge and festival
    // together give 2 and are refused.
    const int modes = int(_param.IsChallengeMode) + int(_param.IsWeeklyRankMode) + int(_param.IsSpecialMode) +
                      int(_param.IsFestivalMode);
    if (modes > 1) {
        why = "more than one mode flag is set";
        return false;
    }
    if ((_param.IsChallengeMode && !_param.ChallengeLevel) ||
        (_param.IsWeeklyRankMode && !_param.WeeklyRankLevel) ||
        (_param.IsSpecialMode && !_param.SpecialLevel) || (_param.IsFestivalMode && !_param.FestivalLevel)) {
        why = "a mode level without its mode row";
        return false;
    }
    if (_param.IsChallengeMode) {
        _level_config = mode_level_config(_param.ChallengeLevel->GetConfig(), level_id);
    } else if (_param.IsWeeklyRankMode) {
        _level_config = mode_level_config(_param.WeeklyRankLevel->GetConfig(), level_id);
    } else if (_param.IsSpecialMode) {
        _level_config = mode_level_config(_param.SpecialLevel->GetConfig(), level_id);
    } else if (_param.IsFestivalMode) {
        _level_config = mode_level_config(_param.FestivalLevel->GetConfig(), level_id);
    } else {
        const vexa::LevelConfig* row = nullptr;
        if (_map_config->LevelConfigList)
            for (const vexa::LevelConfig& level : *_map_config->LevelConfigList)
                if (level.LevelId == level_id) {
                    row = &level;
                    break;
                }
        if (!row) {
            why = platform::Format("map {0} has no Level row {1}", _world_map_config.MapId, level_id);
            return false;
        }
        _level_config = *row;
    }
    return true;
}

void RestaurantScene::fill_identity() {
    RestaurantShareData& data = *_data;
    // The sublevel goes in first because the re-unlock test below asks the data for its level id.
    data.SetSublevel(_param.Sublevel);
    data.IsReunlockLevel = Zarn()->IsReunlockLevel(data.LevelID());
    data.IsChallengeMode = _param.IsChallengeMode;
    // A mode row is passed on only with its flag, so a row left in the parameter without the flag
    // reaches no reader of the shared data.
    data.SetChallengeLevel(_param.IsChallengeMode ? _param.ChallengeLevel : nullptr);
    data.IsWeeklyRankMode = _param.IsWeeklyRankMode;
    data.SetWeeklyRankLevel(_param.IsWeeklyRankMode ? _param.WeeklyRankLevel : nullptr);
    data.IsSpecialMode = _param.IsSpecialMode;
    data.SetSpecialLevel(_param.IsSpecialMode ? _param.SpecialLevel : nullptr);
    data.IsFestivalMode = _param.IsFestivalMode;
    data.SetFestivalLevel(_param.IsFestivalMode ? _param.FestivalLevel : nullptr);
}

// Prepares the shared data for a first attempt and builds the upgrade levels. It relies on
// fill_identity for the mode flags and on read_tables for the configs. Restart does not come
// through here, so targets and rewards stay as they were set on entry.
void RestaurantScene::fill_targets() {
    RestaurantShareData& data = *_data;
    data.PassType = static_cast<LevelPassType>(_level_config.LevelPassType);
    data.PassValue = _level_config.LevelPassValue;
    data.SecondPassType = LevelPassType::None;
    data.FailType = static_cast<LevelFailType>(_level_config.LevelFailType);
    // Diamonds and fragments are paid only by an ordinary level that is not a re-unlock; in the
    // other cases both rewards are 0.
    const bool pays = !data.IsReunlockLevel && !data.IsChallengeMode && !data.IsWeeklyRankMode &&
                      !data.IsSpecialMode && !data.IsFestivalMode;
    data.RewardDiamond = pays ? _param.Sublevel->Config().BonusDiamond : 0;
    data.RewardFragment = pays ? _param.Sublevel->Config().UnlockFragment : 0;
    data.ShowSecondChanceTimes = 0;
    data.LevelFailTimes = 0;
    data.SetState(RestaurantSceneState::Playing);
    data.IsOpenUpgradeWindow = false;
    data.StartType = LevelStartType::Entry;
    data.ResetAttempt();

    // The levels of the foods and cookers in this level, from the save or the event row.
    std::map<int, int> event_levels;
    const std::vector<int>* ids = nullptr;
    const std::vector<int>* levels = nullptr;
    if (_param.IsSpecialMode) {
        ids = &_param.SpecialLevel->GetConfig().CookIdList;
        levels = &_param.SpecialLevel->GetConfig().CookLevelList;
    } else if (_param.IsFestivalMode) {
        ids = &_param.FestivalLevel->GetConfig().CookIdList;
        levels = &_param.FestivalLevel->GetConfig().CookLevelList;
    }
    // Only special and festival rows bring their own cooker levels; for other levels ids stays
    // null and no event levels are handed over.
    if (ids) {
        for (size_t i = 0; i < ids->size(); ++i) {
            if (i >= levels->size()) {
                error("level {0}: CookLevelList is shorter than CookIdList; cooker {1} stays at level 0",
                      level_name(), (*ids)[i]);
                continue;
            }
            // The row counts levels from 1 and the upgrade levels from 0, so an entry of 3 is
            // stored as 2.
            event_levels[(*ids)[i]] = (*levels)[i] - 1;
        }
    }
    // Stays null if there is no save or if the save has no entry for this map.
    const vexa::CookUpgradeStorage* upgrades = nullptr;
    if (vexa::CookStorage* storage = Zarn()->Storage())
        if (const auto* found = storage->UpgradeDict().Find(_level_config.MapId)) upgrades = found->get();
    _upgrade_levels.Build(*_map_config, upgrades, ids ? &event_levels : nullptr);
    // After the upgrade levels: the generated target prices the foods at them.
    if (data.UseDynamicTimeline) generate_dynamic_level();
}

// Replaces the table's timeline and target with generated ones. If the generator yields nothing,
// both keep their table values, so the level can still be played.
void RestaurantScene::generate_dynamic_level() {
    RestaurantShareData& data = *_data;
    DynamicLevelInput input;
    input.Level = &_level_config;
    input.LevelID = data.LevelID();
    input.PassType = data.PassType;
    input.PassValue = data.PassValue;
    input.Foods = _map_config->FoodConfigList ? &*_map_config->FoodConfigList : nullptr;
    input.FoodGroups = _map_config->FoodgroupConfigList ? &*_map_config->FoodgroupConfigList : nullptr;
    // Prices depend on the upgrade levels, so this callback must not run before they are built.
    input.FoodPrice = [this](int food_id) { return CalculateFoodPrice(food_id); };
    DynamicLevelGenerator generator(
        Services().Get<GameRandom>(), [this](const std::string& line) { log(line); },
        [this](const std::string& line) { error(line); });
    std::optional<DynamicLevel> level = generator.Generate(input);
    if (!level) return;
    // Timeline and target are taken over together, because the target was worked out for this
    // timeline.
    _timeline_config = std::move(level->Timeline);
    data.PassValue = level->PassValue;
}

void RestaurantScene::read_auto_small_food() {
    // Stays 0 if no row fits. The first fitting row wins, so the order of the table matters.
    _auto_small_food_patient = 0;
    if (_game_config->AutocandyconfigConfigList)
        for (const vexa::AutocandyconfigConfig& row : *_game_config->AutocandyconfigConfigList) {
            // IsTimeout is compared with whether the level has a time limit: a timeout of 90 fits
            // rows with 1, a timeout of 0 those with 0.
            const bool time_matches = (row.IsTimeout == 0 && _level_config.Timeout == 0) ||
                                      (row.IsTimeout == 1 && _level_config.Timeout > 0);
            if (row.LevelPassType == _level_config.LevelPassType && time_matches) {
                _auto_small_food_patient = row.AutoCandyPercent;
                break;
            }
        }
    // The tenth level's guests are impatient by design: the automatic small food comes early there.
    if (_level_config.LevelId == 1101) _auto_small_food_patient = 65;
}

engine::Task RestaurantScene::return_to_lobby() {
    vexa::SceneManager* scenes = Framework() ? Framework()->SceneManager() : nullptr;
    // The change that brought this scene up must end first: a second one would be refused.
    if (scenes) co_await engine::WaitUntil{[scenes] { return !scenes->IsChangingScene(); }};
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
}

// Takes one energy for an attempt. On entry a weekly-rank level is free and a challenge level is
// booked under its own reason and row id. On a retry every_mode is true, so each mode pays under
// the ordinary reason. A failed charge is logged and does not stop play.
void RestaurantScene::charge_energy(bool every_mode) {
    ZarnCurrencyManager* wallet = Zarn()->Currency();
    if (!wallet) return;
    const RestaurantShareData& data = *_data;
    vexa::ItemChangeParam change(vexa::ItemReason::REASON_PLAY_LEVEL);
    change.SetLevelID(data.LevelID());
    if (!every_mode) {
        if (data.IsWeeklyRankMode) return;
        if (data.IsChallengeMode) {
            change = vexa::ItemChangeParam(vexa::ItemReason::REASON_PLAY_CHALLENGE_LEVEL);
            change.SetLevelID(data.ChallengeLevel()->GetConfig().id);
        }
    }
    if (!wallet->CostEnergy(1, change, /*notify=*/true))
        log("level {0}: no energy to charge; the level is played all the same", level_name());
}

void RestaurantScene::raise_fte_event() const {
    using vexa::FTEEvent;
    const std::pair<int, FTEEvent> steps[] = {
        {1011, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_1_1},  {1021, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_2_1},
        {1031, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_3_1},  {1041, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_4_1},
        {1051, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_5_1},  {1061, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_6_1},
        {1071, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_7_1},  {1081, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_8_1},
        {1091, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_9_1},  {1101, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_10_1},
        {1131, FTEEvent::FTE_EVENT_LEVEL_FTE_POP_13_1},
    };
    // Levels outside the list report no step.
    for (const auto& [level_id, step] : steps)
        if (level_id == _data->LevelID()) vexa::AnalyticsEvents::AddFTEEvent(step);
}

void RestaurantScene::open_target_window() {
    const engine::Ref<RestaurantScene> self(this);
    // The callback goes through a checked reference because the window may close after the level
    // has gone.
    const bool opened = Services().Get<LevelWindows>().OpenTargetWindow(*this, [self] {
        if (RestaurantScene* scene = self.Get()) scene->OnGameTargetWindowClosed();
    });
    if (!opened) {
        log("level {0}: no target window; play starts at once", level_name());
        OnGameTargetWindowClosed();
    }
}

void RestaurantScene::OnGameTargetWindowClosed() {
    // Play starts once per attempt: a second closing signal is dropped here. Restart clears the
    // flag before it opens the window again.
    if (_play_started) return;
    if (_param.MagicBoostList.empty()) {
        start_play();
        return;
    }
    const engine::Ref<RestaurantScene> self(this);
    // The card may end long after it was opened, so the scene and the flag are checked again. The
    // target flies before play starts, while the level is still paused.
    auto fly_and_play = [self] {
        RestaurantScene* scene = self.Get();
        if (!scene || scene->_play_started) return;
        scene->Services().Get<LevelWindows>().FlyTarget();
        scene->start_play();
    };
    // Only the first magic boost is shown on the card. If the card does not open, the callback
    // would not come, so it is called directly.
    if (!Services().Get<WinStreakService>().OpenMagicHatCard(_param.ActivedBoostList,
                                                             _param.MagicBoostList.front(), fly_and_play))
        fly_and_play();
}

// The flag is set before Resume so that nothing set off by resuming can start play a second time.
void RestaurantScene::start_play() {
    _play_started = true;
    Resume();
    Services().Get<RestaurantHud>().ShowBoostBuffs(true);
    LevelTutorial& tutorial = Services().Get<LevelTutorial>();
    tutorial.ResetSpecialGuide(_level_config.LevelId);
    tutorial.OnGameEvent(GameGuideEvent(GameGuideEventType::LevelStart, _level_config.LevelId));
}

// ---- pause ----

void RestaurantScene::Pause() {
    _in_pause = true;
    Services().Get<RestaurantCustomers>().PauseAll();
    if (ComboManager* combo = Combo()) combo->Pause();
    Services().Get<RestaurantPlayfield>().Pause();
    if (_robot) _robot->Pause();
}

void RestaurantScene::Resume() {
    _in_pause = false;
    Services().Get<RestaurantCustomers>().ResumeAll();
    if (ComboManager* combo = Combo()) combo->Resume();
    Services().Get<RestaurantPlayfield>().Resume();
    if (_robot) _robot->Resume();
}

void RestaurantScene::OnApplicationPause(bool paused) {
    // Only going to the background matters. Coming back does nothing, and the player goes on from
    // the pause window. A level that is already paused is left alone, so no second window opens on
    // top.
    if (!paused || !_started || _in_pause) return;
    if (_data->State() != RestaurantSceneState::Playing) return;
    if (Services().Get<LevelTutorial>().IsRunning()) return;
    Pause();
    // Without a pause window the player could never go on: the level is not left paused.
    if (!Services().Get<LevelWindows>().OpenPauseWindow(*this)) Resume();
}

// ---- per frame ----

void RestaurantScene::on_tick(float dt) {
    if (!_started || _in_pause) return;
    // The level clock counts real seconds whatever the kitchen's speed.
    _escape_time += dt;
    const float scaled = dt * _timescale;
    // Found once for the frame's three asks: finding the registry walks up the tree, and no tick
    // moves the level to another one.
    vexa::ServiceRegistry& services = Services();
    _playfield.From(services).RealTimeTick(scaled);
    _hud.From(services).RealTimeTick(scaled);
    // The two ticks above may have paused the level, in which case the result waits for a later
    // frame.
    if (!_in_pause) result_tick(services);
}

void RestaurantScene::result_tick(vexa::ServiceRegistry& services) {
    // The time left is rounded down: with a timeout of 60 and 59.2 s played, 0.8 becomes 0 and the
    // level is due.
    _remain =
        _is_time_type
            ? static_cast<std::int32_t>(std::floor(static_cast<float>(_level_config.Timeout) - _escape_time))
            : _customers.From(services).GetLeftCustomerCount();
    const bool due = _remain <= 0 || _data->TriggeredFailedType != LevelFailType::None;
    // Food in the air holds the result back until it has landed. The state test keeps this from
    // settling twice, as both paths leave Playing at once. A failure already triggered makes the
    // level due with time or customers left.
    if (due && _data->State() == RestaurantSceneState::Playing && !HasFoodFlying()) Settle();
}

// Meant for levels with a time limit. Without one the timeout is 0 and the result is negative:
// after 12.3 s it is -13.
int RestaurantScene::GetLeftTimeSeconds() const {
    return static_cast<int>(std::floor(static_cast<float>(_level_config.Timeout) - _escape_time));
}

// ---- settling ----

bool RestaurantScene::Settle() {
    if (check_result()) {
        completed_path();
        return true;
    }
    failed_path();
    return false;
}

void RestaurantScene::completed_path() {
    // The state changes before the calls below, so whatever they set off already sees a finished
    // level.
    _data->SetState(RestaurantSceneState::Completed);
    Pause();
    Services().Get<LevelTutorial>().OnGameEvent(
        GameGuideEvent(GameGuideEventType::LevelSuccess, _level_config.LevelId));
    // Winning gives back one energy, the amount an attempt costs. With unlimited energy nothing is
    // added.
    if (ZarnCurrencyManager* wallet = Zarn()->Currency(); wallet && !wallet->IsEnergyUnlimited())
        wallet->AddEnergy(1, vexa::ItemChangeParam(vexa::ItemReason::REASON_PASS_LEVEL), GetWay::Free,
                          /*notify=*/true);
    StopMusic();
    if (vexa::AudioManager* audio = Framework() ? Framework()->AudioManager() : nullptr)
        audio->PlaySound("sfx_win");
    if (!Services().Get<LevelWindows>().OpenCompletedWindow(*this)) {
        // Without the window nothing is paid yet; the result is still reported, with the coins paid.
        warning("level {0}: no completed window; the result is not paid", level_name());
        SendLevelInfo(RestaurantSceneState::Completed);
    }
}

void RestaurantScene::failed_path() {
    _data->SetState(RestaurantSceneState::Failed);
    Pause();
    BoostType offer = BoostType::None;
    // The offer is filled by the check and says which boost the window proposes. If the window
    // opens, the music plays on and no failure is reported yet; if not, the level fails in the
    // usual way below.
    if (check_enable_second_chance(offer) &&
        Services().Get<LevelWindows>().OpenSecondChanceWindow(*this, offer))
        return;
    StopMusic();
    if (!Services().Get<LevelWindows>().OpenFailedWindow(*this)) {
        warning("level {0}: no failed window", level_name());
        SendLevelInfo(RestaurantSceneState::Failed);
    }
}

// Ends a started level on the player's wish. The state is set before the record is sent, and
// OnLevelFailed is raised as well, so its listeners hear of a quit.
void RestaurantScene::OnQuit() {
    if (!_started) return;
    Zarn()->CleanUpOneTimeUpgrade(_param.Sublevel->Level());
    _data->SetState(RestaurantSceneState::Breaked);
    SendLevelInfo(RestaurantSceneState::Breaked);
    if (GameEventManager* hub = GameEvent()) hub->OnLevelFailed.Emit(_param.Sublevel);
}

// True means a warning took over and will run one of the callbacks; false leaves the next step to
// the caller. The magic hat comes first and hides the puppy house: at hat progress 3 only the hat
// is asked, at 2 the puppy house gets its turn.
bool RestaurantScene::TryWarningBeforeFail(std::function<void()> back_callback,
                                           std::function<void()> ignore_warning_callback) {
    WinStreakService& streaks = Services().Get<WinStreakService>();
    if (streaks.IsMagicHatOpen() && streaks.MagicHatProgress() > 2)
        return streaks.OpenMagicHatWarning(std::move(ignore_warning_callback), std::move(back_callback));
    if (streaks.IsPuppyHouseOpen() && streaks.PuppyHouseProgress() > 0)
        return streaks.OpenPuppyHouseWarning(std::move(ignore_warning_callback), std::move(back_callback));
    return false;
}

// Plays the same level again with new boost lists. Tables, targets and timeline are kept, and only
// what belongs to an attempt is reset.
void RestaurantScene::Restart(std::vector<BoostType> activated, std::vector<BoostType> free,
                              std::vector<int> magic) {
    if (!_started) return;
    _param.ActivedBoostList = std::move(activated);
    _param.FreeBoostList = std::move(free);
    _param.MagicBoostList = std::move(magic);
    _data->ResetAttempt();
    _data->StartType = LevelStartType::Retry;
    // The new lists must be in _param before this call, and the extra customers are read from the
    // shared data after it.
    init_use_boost();
    Services().Get<RestaurantCustomers>().Restart();
    if (ComboManager* combo = Combo()) combo->Restart();
    Services().Get<RestaurantPlayfield>().Restart();
    Services().Get<RestaurantHud>().Restart();
    _escape_time = 0.f;
    _order_price_total = 0;
    _tip_total = 0;
    // Added after the customers' restart, so that the restart does not work on the extra guests of
    // the new attempt.
    if (_data->MagicAddCustomerCount > 0) add_customers(_data->MagicAddCustomerCount);
    charge_energy(/*every_mode=*/true);
    if (vexa::CookStorage* storage = Zarn()->Storage())
        storage->SetLevelFailTimes(storage->LevelFailTimes() + 1);
    _data->SetState(RestaurantSceneState::Playing);
    StopMusic();
    PlayMusic();
    // As on entry, the level waits paused behind the target window, and start_play resumes it.
    Pause();
    Services().Get<RestaurantHud>().ShowBoostBuffs(false);
    // Must be cleared before the window opens, or OnGameTargetWindowClosed would return early and
    // the level would stay paused.
    _play_started = false;
    open_target_window();
}

void RestaurantScene::add_customers(int count) { Services().Get<RestaurantCustomers>().AddCustomer(count); }

void RestaurantScene::AddGameGuideEvent(GameGuideEvent event) {
    // Thrown and burnt food is counted here, where every station reports it, for the level's record.
    if (_data && event.GuideEventType == GameGuideEventType::DropFood) ++_data->DropCount;
    if (_data && event.GuideEventType == GameGuideEventType::FoodBurn) ++_data->BurntCount;
    // The event is moved away here, so the counting above has to read it first.
    Services().Get<LevelTutorial>().OnGameEvent(std::move(event));
}

// Also has to cope with a level that never started: the handler is disconnected only if it was
// connected, and the tutorial is told only if the level ran.
engine::Task RestaurantScene::on_cleanup() {
    unsubscribe_level_events();
    if (_application_pause_id != 0) GetEngine().OnApplicationPause().Disconnect(_application_pause_id);
    _application_pause_id = 0;
    if (_started) Services().Get<LevelTutorial>().OnExitRestaurantScene(*this);
    // The tween speed is shared by the whole engine; without this the next scene would keep the
    // level's speed.
    SetTimescale(1.f);
    log("left the restaurant");
    co_return;
}

#if QB_DEBUG_TOOLS
// Forces a win whatever the check says: check_result is still run as in Settle, but its answer is
// ignored.
bool RestaurantScene::DebugCompleted() {
    if (!_started) return false;
    check_result();
    completed_path();
    return true;
}

// The counterpart for a loss. It takes the normal failed path, so a second chance may still be
// offered.
bool RestaurantScene::DebugFailed() {
    if (!_started) return false;
    check_result();
    failed_path();
    return true;
}
#endif

}  // namespace game
