#include "app/play_command.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/data_folder_lock.h"
#include "app/kept_casts.h"
#include "app/program_host.h"
#include "debug/restaurant_robot.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_input.h"
#include "framework/core/module.h"
#include "framework/scenes/scene_manager.h"
#include "framework/subsystem_container.h"
#include "framework/ui/kept_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/api_manager.h"
#include "game/events/event_restaurants/event_mode_ui.h"
#include "game/events/event_restaurants/event_restaurant_windows.h"
#include "game/events/mini/magic_hat_windows.h"
#include "game/events/mini/puppy_house_windows.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/features/achievements/achievement_window.h"
#include "game/features/daily_bonus/daily_bonus_window.h"
#include "game/guide/guide_manager.h"
#include "game/guide/world_guide_manager.h"
#include "game/lobby/find_key_window.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/level_info_ui.h"
#include "game/lobby/level_list_ui.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/new_restaurant_window.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_restaurant_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_utils.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/more_guest_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/start_game_target_ui.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/offers/piggy_bank_small_windows.h"
#include "platform/clock.h"
#include "platform/exchange_cpu.h"

namespace game {

namespace {

// Every play starts on this date, so a replay sees the same days and the same energy timers.
constexpr std::uint64_t kStartUtcMs = 1767225600000;  // 2026-01-01 00:00 UTC
constexpr float kStartUpSeconds = 120.f;
constexpr float kSceneChangeSeconds = 60.f;
constexpr float kWindowSeconds = 30.f;
// A level on the clock may run this long past its time while food is still flying; a level that
// ends when its guests are gone gets this long in all.
constexpr float kOvertimeSeconds = 60.f;
constexpr float kGuestLevelSeconds = 15.f * 60.f;
// A window that holds the touches for a moment is tapped again this often.
constexpr float kRetapSeconds = 0.5f;
// The lobby's chain may wait out a world guide the player does not follow, and its listeners' delay.
constexpr float kGuideQuietSeconds = 3.f;
constexpr float kLobbyChainSeconds = kSceneChangeSeconds + 60.f;

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const char* target_name(LevelPassType type) {
    switch (type) {
        case LevelPassType::Coin:
            return "coins";
        case LevelPassType::Dish:
            return "dishes";
        case LevelPassType::Happy:
            return "likes";
        case LevelPassType::ComboCoin:
            return "combo coins";
        case LevelPassType::None:
            break;
    }
    return "none";
}

// The player at the screen: runs the frames, reads the windows and taps them where they are drawn.
class AutoPlayer {
public:
    AutoPlayer(ProgramHost& host, platform::ManualClock& clock, const PlayOptions& options)
        : _host(host), _clock(clock), _options(options), _game(host.GetGame()) {}

    bool StartUp() {
        return run_until([&] { return _game.IsGameStarted(); }, kStartUpSeconds);
    }
    // The signal that interrupted the play; 0 while none has.
    int Interrupted() {
        if (_interrupt == 0 && _options.interrupted) _interrupt = _options.interrupted();
        return _interrupt;
    }
    ZarnManager* Zarn() const {
        vexa::SubsystemContainer* container = _game.Framework().SubsystemContainer();
        return container ? container->Subsystem<ZarnManager>() : nullptr;
    }
    // The sublevels to play, in order: the one the start-up enters first, then the one asked for or
    // every sublevel of world 1.
    std::vector<ZarnSublevel*> Plan() const {
        std::vector<ZarnSublevel*> plan;
        RestaurantScene* first = level_scene();
        if (first && first->HasParam() && first->LevelParam().Sublevel)
            plan.push_back(first->LevelParam().Sublevel);
        ZarnManager* zarn = Zarn();
        ZarnWorld* world = zarn ? zarn->GetWorld(1) : nullptr;
        auto add = [&](ZarnSublevel* sublevel) {
            if (sublevel && std::find(plan.begin(), plan.end(), sublevel) == plan.end())
                plan.push_back(sublevel);
        };
        if (_options.world) {
            for (ZarnSublevel* sublevel : event_sublevels(*_options.world)) add(sublevel);
        } else if (_options.all && world) {
            for (ZarnRestaurant* restaurant : world->RestaurantList())
                if (!_options.restaurant || restaurant->ID() == *_options.restaurant)
                    for (ZarnLevel* level : restaurant->LevelList())
                        for (ZarnSublevel* sublevel : level->SublevelList()) add(sublevel);
        } else if (_options.level && world) {
            ZarnSublevel* asked = nullptr;
            if (world->TryGetSublevel(*_options.level, asked)) add(asked);
        }
        return plan;
    }

    // The sublevels the event levels of an event world play, in the order of its level table; none
    // when the world is no event world.
    std::vector<ZarnSublevel*> event_sublevels(int world_id) const {
        std::vector<ZarnSublevel*> sublevels;
        ZarnManager* zarn = Zarn();
        ZarnWorld* world = zarn && world_id > 100 ? zarn->GetWorld(world_id) : nullptr;
        ZarnRestaurant* restaurant = world ? world->FirstRestaurant() : nullptr;
        if (!restaurant) return sublevels;
        auto add = [&](int sublevel_id) {
            ZarnSublevel* sublevel = nullptr;
            if (world->TryGetSublevel(sublevel_id, sublevel) && sublevel) sublevels.push_back(sublevel);
        };
        for (const auto& level : restaurant->SpecialLevelList()) add(level->GetUnlockLevelId());
        for (const auto& level : restaurant->FestivalLevelList()) add(level->GetUnlockLevelId());
        return sublevels;
    }

    // The next sublevel of `left` to play: the one the game is in, or the one the lobby's world guides
    // lead into when a new player follows them; otherwise the first of `left`.
    ZarnSublevel* NextToPlay(const std::vector<ZarnSublevel*>& left) {
        _left = left;
        auto planned = [&](const ZarnSublevel* s) {
            return std::find(left.begin(), left.end(), s) != left.end();
        };
        auto entered = [&]() -> ZarnSublevel* {
            RestaurantScene* scene = level_scene();
            return scene && scene->HasParam() && planned(scene->LevelParam().Sublevel)
                       ? scene->LevelParam().Sublevel
                       : nullptr;
        };
        if (ZarnSublevel* in = entered()) return in;
        if (run_until([&] { return in_lobby(); }, kSceneChangeSeconds)) {
            std::string ignored;  // the level's own entry reports a chain that does not end
            if (finish_lobby_chain(ignored) && leaving_lobby()) {
                run_until([&] { return level_scene() && level_scene()->IsStarted(); }, kSceneChangeSeconds);
                if (ZarnSublevel* in = entered()) return in;
            }
        }
        return left.front();
    }

    // The level as the auto-player left it; none when the play was interrupted before its result.
    std::optional<PlayedLevel> PlayLevel(ZarnSublevel& sublevel) {
        PlayedLevel result;
        result.level_id = sublevel.ID();
        RestaurantScene* scene = enter(sublevel, result.problem);
        if (Interrupted()) return std::nullopt;
        if (!scene) return result;
        if (!close_target_window(result.problem)) return Interrupted() ? std::nullopt : std::optional(result);
        if (!scene->LevelParam().MagicBoostList.empty()) {
            result.magic_boost = scene->LevelParam().MagicBoostList.front();
            if (!close_magic_hat_card(result.problem))
                return Interrupted() ? std::nullopt : std::optional(result);
        }
        auto* robot = dynamic_cast<RestaurantRobot*>(scene->Robot());
        if (!robot) {
            result.problem = "the level has no auto-player";
            return result;
        }
        const bool plays = !_options.stand_back || !_options.stand_back(sublevel.ID());
        robot->SetEnable(plays);

        const double cpu_start = cpu();
        const RestaurantShareData& data = scene->GetRestaurantShareData();
        const float limit = scene->IsTimeType()
                                ? static_cast<float>(scene->LevelConfig().Timeout) + kOvertimeSeconds
                                : kGuestLevelSeconds;
        const int max_frames = frames_for(limit);
        int frames = 0;
        float since_tap = kRetapSeconds;
        bool ended = false;
        for (; frames < max_frames && !ended && !Interrupted(); ++frames) {
            frame();
            since_tap += _options.frame_time;
            // Nothing between the frame and these checks can replace the window manager: a tap
            // ends them.
            const vexa::UIManager* ui = ui_manager();
            // Most of a level's frames bring none of the windows below: they then look for none.
            if (_level_windows.AllAbsent(ui, kept<LevelCompletedUI>(), kept<LevelFailedUI>(),
                                         kept<MoreGuestUI>(), kept<MagicHatWindow>(),
                                         kept<PuppyHouseWarning>()))
                continue;
            if (window<LevelCompletedUI>(ui) || window<LevelFailedUI>(ui)) {
                ended = true;
            } else if (MoreGuestUI* offer = window<MoreGuestUI>(ui); offer && since_tap >= kRetapSeconds) {
                // The robot plays without second chances: the offer is closed as a player would.
                tap(*offer, "Moreguest/Title/close");
                since_tap = 0.f;
            } else if (since_tap >= kRetapSeconds && give_up_past_warning(ui)) {
                since_tap = 0.f;
            }
        }
        result.cpu_seconds = cpu() - cpu_start;
        result.frames = frames;
        robot->SetEnable(false);
        if (!ended && Interrupted()) return std::nullopt;
        if (!ended) {
            result.problem = fmt::format("no result window within {:.0f} s of play", limit);
            return result;
        }
        read_result(*scene, data, result);
        take_main_button(result.passed, result.problem);
        read_events(result);
        // The result stands though the way back to the lobby was cut short.
        if (Interrupted()) result.problem.clear();
        return result;
    }

    // Waits for the lobby the last button leads to, so the run ends on a saved result.
    void FinishInLobby() {
        run_until([&] { return in_lobby(); }, kSceneChangeSeconds);
    }

private:
    double cpu() const { return _options.cpu_seconds ? _options.cpu_seconds() : process_cpu_seconds(); }
    int frames_for(float seconds) const { return static_cast<int>(std::ceil(seconds / _options.frame_time)); }

    void frame() {
        // The device clock moves with the frames, to the millisecond.
        _clock_carry_ms += static_cast<double>(_options.frame_time) * 1000.0;
        const auto whole = static_cast<std::uint64_t>(_clock_carry_ms);
        _clock_carry_ms -= static_cast<double>(whole);
        _clock.Advance(whole);
        _host.Engine().RunFrame(_options.frame_time);
        const APIManager* api = _api.Get([this] { return api_manager(); });
        _frames_answer_awaited = api && api->ExchangesInFlight() > 0 ? _frames_answer_awaited + 1 : 0;
    }
    // Waits until `done`, at most `seconds` of game time; false as soon as the play is interrupted. A
    // frame in which a server answer has been awaited for longer than the two frames an answer the
    // network gives at once takes (a refused connection) is not counted: the server's answers take
    // real time, which at many times real speed would otherwise run out a wait counted in game time.
    bool run_until(const std::function<bool()>& done, float seconds) {
        const int max_frames = frames_for(seconds);
        for (int i = 0; i < max_frames; ++i) {
            if (Interrupted()) return false;
            if (done()) return true;
            frame();
            if (_frames_answer_awaited > 2) --i;
        }
        return !Interrupted() && done();
    }
    // Lets `seconds` of game time pass, as a player waits before touching again.
    void wait_for(float seconds) {
        const int frames = frames_for(seconds);
        for (int i = 0; i < frames && !Interrupted(); ++i) frame();
    }
    const APIManager* api_manager() const {
        vexa::SubsystemContainer* container = _game.Framework().SubsystemContainer();
        return container ? container->Subsystem<APIManager>() : nullptr;
    }

    // The window manager, asked of the framework again only after its modules changed.
    vexa::UIManager* ui_manager() const {
        return _ui.Get([this] { return _game.Framework().UIManager(); });
    }

    vexa::SceneManager* scene_manager() const {
        return _scenes.Get([this] { return _game.Framework().SceneManager(); });
    }
    vexa::BaseScene* current_scene() const {
        vexa::SceneManager* scenes = scene_manager();
        return scenes ? scenes->CurrentScene() : nullptr;
    }
    RestaurantScene* level_scene() const { return _scene_kinds.As<RestaurantScene>(current_scene()); }
    // The lobby is the current scene and its change has ended.
    bool in_lobby() const {
        vexa::SceneManager* scenes = scene_manager();
        return scenes && !scenes->IsChangingScene() && _scene_kinds.As<LobbyScene>(scenes->CurrentScene());
    }
    // The open window of that class; null when it is not open.
    template <class T>
    T* window() const {
        return window<T>(ui_manager());
    }
    // The same, through the window manager the caller holds: the level's frame asks for several.
    template <class T>
    T* window(const vexa::UIManager* ui) const {
        T* found = kept<T>().Find(ui);
        return found && found->GetObject().ActiveInHierarchy() ? found : nullptr;
    }
    template <class T>
    vexa::KeptWindow<T>& kept() const {
        return std::get<vexa::KeptWindow<T>>(_windows);
    }
    // A tap where the node is drawn; false when it is not shown.
    bool tap(const vexa::WindowUI& on, const std::string& path) {
        engine::Object* node = on.GetObject().Find(path);
        auto* rect =
            node && node->ActiveInHierarchy() ? node->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect || !_game.UIInput) return false;
        _game.UIInput->Tap(rect->WorldRect().Center());
        return true;
    }
    // Taps the node every little while until `done` holds.
    template <class T>
    bool tap_until(const std::string& path, const std::function<bool()>& done) {
        return retap_until(
            [&] {
                if (T* open = window<T>()) tap(*open, path);
            },
            done);
    }
    bool tap_node_until(engine::Object& node, const std::function<bool()>& done) {
        return retap_until([&] { tap_node(node); }, done);
    }
    // Repeats `tap_once` every little while until `done` holds, touching a running world guide first
    // where one waits, as a player would.
    bool retap_until(const std::function<void()>& tap_once, const std::function<bool()>& done) {
        float since_tap = kRetapSeconds;
        float since_guide_tap = kRetapSeconds;
        // A world guide that leads out of the lobby ends the taps there.
        const bool from_lobby = lobby() != nullptr;
        return run_until(
            [&] {
                if (done() || (from_lobby && leaving_lobby())) return true;
                since_guide_tap += _options.frame_time;
                if (follow_world_guide(since_guide_tap)) return false;
                if (since_tap >= kRetapSeconds) {
                    // A guide's flow may have opened the new restaurant's window over what is tapped.
                    if (!dismiss_new_restaurant()) tap_once();
                    since_tap = 0.f;
                }
                since_tap += _options.frame_time;
                return false;
            },
            kLobbyChainSeconds);
    }

    RestaurantScene* enter(ZarnSublevel& sublevel, std::string& problem) {
        auto is_this_level = [&] {
            RestaurantScene* scene = level_scene();
            return scene && scene->IsStarted() && scene->HasParam() &&
                   scene->LevelParam().Sublevel == &sublevel;
        };
        if (!is_this_level()) {
            if (!run_until([&] { return in_lobby(); }, kSceneChangeSeconds)) {
                problem = "the game did not come back to the lobby";
                return nullptr;
            }
            refill_energy();
            ZarnManager* zarn = Zarn();
            if (!zarn) {
                problem = "the game has no progression";
                return nullptr;
            }
            const int world_id = sublevel.Level().Restaurant().World().WorldId();
            if (world_id > 100) {
                // An event level is played only as the player reaches it: by its level panel, in its
                // mode, never entered directly.
                if (!play_event_level(sublevel, world_id, problem)) {
                    if (problem.empty()) problem = "the event's level panel did not start the level";
                    return nullptr;
                }
            } else if (!play_from_lobby(sublevel, problem)) {
                if (!problem.empty()) return nullptr;
                // A sublevel the player cannot reach yet (an earlier one lost, keys short): entered
                // the way the debug window enters any level, so the plan still plays every one.
                vexa::Logger::Log("quillbrook play: level {0} is not open in the lobby; entered directly",
                                  sublevel.ID());
                RestaurantSceneParam param;
                param.Sublevel = &sublevel;
                zarn->EnterLevel(param);
            }
            if (!run_until(is_this_level, kSceneChangeSeconds)) {
                problem = "the level did not start";
                return nullptr;
            }
        }
        return level_scene();
    }

    LobbyScene* lobby() const { return _scene_kinds.As<LobbyScene>(current_scene()); }
    bool leaving_lobby() const {
        vexa::SceneManager* scenes = scene_manager();
        return !lobby() || (scenes && scenes->IsChangingScene());
    }

    WorldGuideManager* world_guide() const {
        return _world_guide.Get([this]() -> WorldGuideManager* {
            vexa::SubsystemContainer* container = _game.Framework().SubsystemContainer();
            GuideManager* guides = container ? container->Subsystem<GuideManager>() : nullptr;
            return guides ? guides->WorldGuide() : nullptr;
        });
    }
    // The sublevel that a touch at `point` would start: the level window's play button under it.
    const ZarnSublevel* play_button_sublevel(engine::Vector2 point) const {
        LevelChooseUI* choose = window<LevelChooseUI>();
        LevelListUI* list = choose ? choose->LevelList() : nullptr;
        LevelInfoState1UI* info = list ? list->InfoState1() : nullptr;
        engine::Button* play = info && info->Level() ? info->PlayButton() : nullptr;
        auto* rect = play && play->GetObject().ActiveInHierarchy()
                         ? play->GetObject().GetComponent<engine::RectTransform>()
                         : nullptr;
        if (!rect || !rect->WorldRect().Contains(point)) return nullptr;
        return info->Level()->CurrentSublevel();
    }
    // A world guide that waits for a touch is followed as a new player follows it, except one that
    // would start a level the run does not mean to play now: that one is left to time out. True
    // while a guide is up.
    bool follow_world_guide(float& since_tap) {
        WorldGuideManager* guide = world_guide();
        if (!guide || !guide->Running()) return false;
        const std::optional<engine::Vector2> point = guide->PendingTouchPoint();
        if (!point || !_game.UIInput || since_tap < kRetapSeconds) return true;
        since_tap = 0.f;
        const ZarnSublevel* starts = play_button_sublevel(*point);
        const std::string step = ToString(guide->CurrentStep());
        const bool may_start =
            starts && (_aim ? starts == _aim : std::find(_left.begin(), _left.end(), starts) != _left.end());
        if (starts && !may_start) {
            if (_waited_step != step)
                vexa::Logger::Log(
                    "quillbrook play: world guide {0} points at level {1}, not played now; left to time out",
                    step, starts->ID());
            _waited_step = step;
            return true;
        }
        _waited_step.clear();
        vexa::Logger::Log("quillbrook play: world guide {0}, sub-step {1}: touched where it points", step,
                          guide->SubStep());
        _game.UIInput->Tap(*point);
        return true;
    }

    // The lobby's pop-ups as a player meets them: a world guide is followed, each other pop-up is
    // closed, until the chain of this visit is over or a guide has led into a level. The level
    // window that the chain itself opens after a win stays, to play from.
    bool finish_lobby_chain(std::string& problem) {
        float since_tap = kRetapSeconds;
        const bool over = run_until(
            [&] {
                LobbyScene* scene = lobby();
                if (!scene || leaving_lobby()) return true;
                since_tap += _options.frame_time;
                // An ad covers the screen: nothing under it can be touched until it is closed.
                if (close_played_ad()) return false;
                if (follow_world_guide(since_tap)) return false;
                if (scene->ChainOver()) return true;
                if (since_tap >= kRetapSeconds) {
                    close_top_popup();
                    since_tap = 0.f;
                }
                return false;
            },
            kLobbyChainSeconds);
        if (!over) problem = "the lobby's pop-ups did not end";
        return over;
    }
    // Follows the world guides that come up over the lobby's windows until none is up; true when one
    // of them led out of the lobby (into the level aimed at).
    bool settle_world_guides() {
        float since_tap = kRetapSeconds;
        // A flow's next step can wait for its window's animations: a quiet spell ends the wait.
        float quiet = 0.f;
        run_until(
            [&] {
                if (leaving_lobby()) return true;
                since_tap += _options.frame_time;
                quiet = follow_world_guide(since_tap) ? 0.f : quiet + _options.frame_time;
                return quiet >= kGuideQuietSeconds;
            },
            kLobbyChainSeconds);
        return leaving_lobby();
    }

    // An ad on the screen is watched to its end and then closed; true while one is on the screen.
    bool close_played_ad() {
        platform::DesktopAdsSdk& ads = _host.Ads().Sdk();
        if (!ads.AdOnScreen()) return false;
        if (ads.AdOnScreenHasPlayed()) ads.CloseAdOnScreen();
        return true;
    }
    // Taps the close button of the top-most pop-up over the lobby; false when there is none.
    bool close_top_popup() {
        vexa::UIManager* ui = ui_manager();
        if (!ui) return false;
        vexa::WindowUI* top = nullptr;
        for (vexa::WindowUI* open : ui->AllWindow()) {
            if (dynamic_cast<WorldUI*>(open) || dynamic_cast<WorldMainUI*>(open) ||
                dynamic_cast<LevelChooseUI*>(open))
                continue;
            if (open->State() != vexa::WindowUI::WindowState::Opened ||
                !open->GetObject().ActiveInHierarchy())
                continue;
            if (!top || open->SortingOrder >= top->SortingOrder) top = open;
        }
        if (!top) return false;
        if ((dynamic_cast<NewRestaurantWindow*>(top) || dynamic_cast<ClaimRewardWindow*>(top)) &&
            dismiss_new_restaurant())
            return true;
        if (auto* bonus = dynamic_cast<DailyBonusWindow*>(top)) return take_daily_bonus(*bonus);
        if (auto* reached = dynamic_cast<AchievementCompleteWindow*>(top))
            return tap(*reached, "Root/ButtonConfirm");
        // Leaving a full piggy bank asks first: the player gives it up, which closes the bank too.
        if (dynamic_cast<PiggyBankChanceWindow*>(top)) return tap(*top, "Root/GiveupButton");
        if (engine::Object* close = find_close_button(top->GetObject())) {
            tap_node(*close);
            return true;
        }
        top->Close();  // a pop-up without a close button of its own: the back key
        return true;
    }
    // The new restaurant's window is dismissed by its button, which marks the opening seen (closed any
    // other way, the marker plays the opening again and the window comes back), and the window of the
    // bonus it pays by its claim button. False when neither is open.
    bool dismiss_new_restaurant() {
        auto open = [](const vexa::WindowUI* w) {
            return w && w->State() == vexa::WindowUI::WindowState::Opened;
        };
        if (ClaimRewardWindow* bonus = window<ClaimRewardWindow>(); open(bonus))
            return tap(*bonus, "ContentGroup/Button");
        NewRestaurantWindow* opened = window<NewRestaurantWindow>();
        return open(opened) && tap(*opened, "NewRestaurant/BonusLayout/Button/Button");
    }
    // The login bonus is claimed as a player does, without the video, and its window then left by its
    // OK button (the same button, once the reward has flown).
    bool take_daily_bonus(DailyBonusWindow& bonus) {
        return tap(bonus, "Root/Button/Normal/NextButton") ||
               tap(bonus, "Root/Button/RewardedVideoGroup/NextButton");
    }
    static engine::Object* find_close_button(engine::Object& node) {
        std::string name = node.Name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (node.ActiveInHierarchy() && node.GetComponent<engine::Button>() &&
            (name.find("close") != std::string::npos || name.find("cancel") != std::string::npos))
            return &node;
        for (int i = 0; i < node.ChildCount(); ++i)
            if (engine::Object* found = find_close_button(*node.Child(i))) return found;
        return nullptr;
    }
    bool tap_node(engine::Object& node) {
        auto* rect = node.ActiveInHierarchy() ? node.GetComponent<engine::RectTransform>() : nullptr;
        if (!rect || !_game.UIInput) return false;
        _game.UIInput->Tap(rect->WorldRect().Center());
        return true;
    }
    bool level_window_open() const {
        LevelChooseUI* window = this->window<LevelChooseUI>();
        return window && window->State() == vexa::WindowUI::WindowState::Opened;
    }
    // Open or opening.
    bool level_window_shown() const {
        LevelChooseUI* window = this->window<LevelChooseUI>();
        return window && (window->State() == vexa::WindowUI::WindowState::OpenAnimation ||
                          window->State() == vexa::WindowUI::WindowState::Opened);
    }

    // From the lobby into `sublevel` as a player goes: the pop-ups closed, the play button (or the
    // restaurant's marker on the map), the level's cell in the level window and its play button.
    // False with no problem when the level window does not offer that sublevel now.
    bool play_from_lobby(ZarnSublevel& sublevel, std::string& problem) {
        _aim = &sublevel;
        const bool pressed = play_from_lobby_to(sublevel, problem);
        _aim = nullptr;
        return pressed;
    }
    bool play_from_lobby_to(ZarnSublevel& sublevel, std::string& problem) {
        if (!finish_lobby_chain(problem)) return false;
        if (leaving_lobby()) return true;  // a world guide led into a level
        ZarnLevel& level = sublevel.Level();
        ZarnRestaurant& restaurant = level.Restaurant();
        if (!level_window_open()) {
            // Tapped again while an opening on the map holds the touches, but only until the level
            // window is on its way: a tap during its opening lands on the window itself, on the play
            // button of whichever level it shows first, and starts a level the plan did not choose.
            if (!tap_until<WorldMainUI>("PlayButton", [&] { return level_window_shown(); })) return false;
            if (!run_until([&] { return level_window_open() || leaving_lobby(); }, kWindowSeconds))
                return false;
        }
        if (leaving_lobby()) return true;
        if (window<LevelChooseUI>()->Restaurant() != &restaurant) {
            // Another restaurant: back to the map and its marker.
            if (!tap_until<LevelChooseUI>("ROOT/close", [&] { return !window<LevelChooseUI>(); }))
                return false;
            if (settle_world_guides()) return true;
            if (!open_restaurant(restaurant)) return false;
            if (leaving_lobby()) return true;
        }
        // The window that opens may point the player somewhere first, and an opening may have left
        // its window over it.
        if (settle_world_guides()) return true;
        finish_lobby_chain_windows();
        if (leaving_lobby()) return true;
        LevelChooseUI* choose = window<LevelChooseUI>();
        LevelListUI* list = choose ? choose->LevelList() : nullptr;
        if (!list) return false;
        if (level.State() == LevelState::KeyBox) {
            if (!open_round(*choose, level)) return false;
            if (settle_world_guides()) return true;
        }
        if (level.CurrentSublevel() != &sublevel ||
            (level.State() != LevelState::Unlocked && level.State() != LevelState::Reunlocked))
            return false;
        // Scrolled to, as the player's swipe would.
        choose->FocusLevel(&level, false);
        wait_for(kRetapSeconds);
        LevelCellUI* cell = nullptr;
        for (const auto& each : list->Cells())
            if (each.Get() && each.Get()->Level() == &level) cell = each.Get();
        if (!cell || !tap_node(cell->GetObject())) return false;
        wait_for(kRetapSeconds);
        LevelInfoState1UI* info = list->InfoState1();
        if (!info || info->Level() != &level || !info->PlayButton()) return false;
        return tap_node(info->PlayButton()->GetObject());
    }

    // The event world's mode manager, null for a world without one.
    EventRestaurantManager* mode_manager(int world_id) const {
        vexa::SubsystemContainer* container = _game.Framework().SubsystemContainer();
        if (!container) return nullptr;
        switch (world_id) {
            case SpecialRestaurantManager::WorldId:
                return container->Subsystem<SpecialRestaurantManager>();
            case FestivalRestaurantManager::WorldId:
                return container->Subsystem<FestivalRestaurantManager>();
            case ChristmasRestaurantManager::WorldId:
                return container->Subsystem<ChristmasRestaurantManager>();
            default:
                return nullptr;
        }
    }
    bool in_world(int world_id) const {
        ZarnManager* zarn = Zarn();
        return in_lobby() && zarn && zarn->CurrentWorldID() == world_id;
    }
    // The event world's level panel, open or opening; null when none is.
    EventModeUI* event_panel(int world_id) const {
        EventModeUI* panel = nullptr;
        if (world_id == SpecialRestaurantManager::WorldId) panel = window<SpecialModeUI>();
        if (world_id == FestivalRestaurantManager::WorldId) panel = window<FestivalModeUI>();
        if (world_id == ChristmasRestaurantManager::WorldId) panel = window<ChristmasModeUI>();
        return panel;
    }
    bool event_result_open(int world_id) const {
        if (world_id == SpecialRestaurantManager::WorldId) return window<SpecialResultWindow>() != nullptr;
        if (world_id == FestivalRestaurantManager::WorldId) return window<FestivalResultWindow>() != nullptr;
        return window<ChristmasResultWindow>() != nullptr;
    }

    // From the lobby into an event level as a player goes: into the event's world the way its
    // invitation's play button leads (once: the mode then lasts), the pop-ups closed, the HUD's play
    // button and the level panel's play button, once the panel offers that very level.
    bool play_event_level(ZarnSublevel& sublevel, int world_id, std::string& problem) {
        EventRestaurantManager* mode = mode_manager(world_id);
        if (!mode) {
            problem = fmt::format("world {} is no event world", world_id);
            return false;
        }
        if (!in_world(world_id) || !event_mode_on(world_id)) {
            mode->EnterGame();
            if (!run_until([&] { return in_world(world_id); }, kSceneChangeSeconds)) {
                problem = fmt::format("the event world {} did not open", world_id);
                return false;
            }
        }
        if (!finish_lobby_chain(problem)) return false;
        if (leaving_lobby()) return true;
        if (!tap_until<WorldMainUI>("PlayButton",
                                    [&] { return event_panel(world_id) || event_result_open(world_id); })) {
            problem = "the play button opened no level panel";
            return false;
        }
        EventModeUI* panel = event_panel(world_id);
        if (!panel) {
            problem = "the event's levels are all passed already";
            return false;
        }
        if (!run_until([&] { return panel->State() == vexa::WindowUI::WindowState::Opened; },
                       kWindowSeconds)) {
            problem = "the level panel did not open";
            return false;
        }
        RestaurantSceneParam offered;
        if (!panel->MakeParam(offered) || offered.Sublevel != &sublevel) {
            problem = fmt::format("the level panel offers another level than {}", sublevel.ID());
            return false;
        }
        return tap(*panel, "ROOT/InformationGroup/MainGroup/PlayButton");
    }
    bool event_mode_on(int world_id) {
        RestaurantModes& modes = services().Get<RestaurantModes>();
        if (world_id == SpecialRestaurantManager::WorldId) return modes.IsSpecialMode();
        if (world_id == FestivalRestaurantManager::WorldId) return modes.IsFestivalMode();
        return modes.IsChristmasMode();
    }
    vexa::ServiceRegistry& services() { return _game.Services(); }

    // Taps the restaurant's marker on the map, through its key window when it is locked, until its
    // level window is open.
    bool open_restaurant(ZarnRestaurant& restaurant) {
        WorldUI* world = window<WorldUI>();
        WorldMapUI* map = world ? world->CurrentWorldMap() : nullptr;
        WorldRestaurantUI* marker = nullptr;
        for (WorldRestaurantUI* each : map ? map->RestaurantUIList() : std::vector<WorldRestaurantUI*>{})
            if (each->Restaurant() == &restaurant) marker = each;
        if (!marker || restaurant.ResourceState() != RestaurantResourceState::Downloaded) return false;
        if (restaurant.State() == RestaurantState::Locked) {
            if (!tap_node_until(marker->GetObject(), [&] { return window<FindKeyWindow>() != nullptr; }))
                return false;
            FindKeyWindow* keys = window<FindKeyWindow>();
            if (keys->FindsKeys()) {
                tap_until<FindKeyWindow>("Fragment1/close", [&] { return !window<FindKeyWindow>(); });
                return false;
            }
            if (!tap_until<FindKeyWindow>("Fragment1/Button", [&] { return !window<FindKeyWindow>(); }))
                return false;
            if (restaurant.State() == RestaurantState::Locked) return false;
            // The opening plays with the touches off.
            wait_for(WorldRestaurantAnimationUI::OpenTouchOffSeconds + 0.5f);
        }
        // Whatever the opening left over the map, here or in a guide's flow before (the new
        // restaurant's window once its keys opened it), would take every tap on the marker.
        finish_lobby_chain_windows();
        if (leaving_lobby()) return true;
        return tap_node_until(marker->GetObject(), [&] { return level_window_open(); });
    }
    // Whatever the opening left open over the map (the new restaurant's window).
    void finish_lobby_chain_windows() {
        for (int i = 0; i < 10 && close_top_popup(); ++i) wait_for(kRetapSeconds);
    }

    // The key box of the level's round, when the keys in hand pay it.
    bool open_round(LevelChooseUI& choose, ZarnLevel& level) {
        LevelListUI* list = choose.LevelList();
        LevelCellUI* box = list ? list->KeyBoxCell() : nullptr;
        ZarnManager* zarn = Zarn();
        const ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
        if (!box || box->Level() != &level || box->NextLockedRestaurant() || !wallet ||
            wallet->KeyCount() < level.Round().GetUnlockKeyCost())
            return false;
        choose.FocusLevel(&level, false);
        wait_for(kRetapSeconds);
        if (!tap_node(box->GetObject())) return false;
        return run_until([&] { return level.State() != LevelState::KeyBox && !choose.MaskActive(); },
                         kWindowSeconds);
    }

    // An empty energy meter fills as the game fills it: with the time its timer needs.
    void refill_energy() {
        ZarnManager* zarn = Zarn();
        ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
        if (!wallet || wallet->Energy() > 0 || wallet->IsEnergyUnlimited()) return;
        _clock.Advance(
            static_cast<std::uint64_t>(std::max<std::int64_t>(wallet->MilisecondsUntilEnergyFull(), 0)));
        run_until([&] { return wallet->Energy() > 0; }, 5.f);
    }

    bool close_target_window(std::string& problem) {
        if (!run_until(
                [&] {
                    StartGameTargetUI* target = window<StartGameTargetUI>();
                    return target && target->CloseEnabled();
                },
                kWindowSeconds)) {
            problem = "the target window did not open";
            return false;
        }
        // The whole screen is the window's button.
        const engine::Screen& screen = _host.Engine().GetScreen();
        float since_tap = kRetapSeconds;
        const bool closed = run_until(
            [&] {
                if (!window<StartGameTargetUI>()) return true;
                if (since_tap >= kRetapSeconds && _game.UIInput) {
                    _game.UIInput->Tap({screen.width * 0.5f, screen.height * 0.5f});
                    since_tap = 0.f;
                }
                since_tap += _options.frame_time;
                return false;
            },
            kWindowSeconds);
        if (!closed) problem = "the target window did not close";
        return closed;
    }

    // A win-streak event's warning before a give-up: the player gives up all the same. True when one
    // was tapped.
    bool give_up_past_warning(const vexa::UIManager* ui) {
        if (MagicHatWindow* hat = window<MagicHatWindow>(ui);
            hat && hat->State() == vexa::WindowUI::WindowState::Opened)
            return tap(*hat, "Root/CloseButton");
        if (PuppyHouseWarning* house = window<PuppyHouseWarning>(ui);
            house && house->State() == vexa::WindowUI::WindowState::Opened)
            return tap(*house, "Root/BottomGroup/ExitButton");
        return false;
    }

    // The magic hat's card, which holds play back until the player dismisses it: its button answers
    // once the card lets it.
    bool close_magic_hat_card(std::string& problem) {
        if (!run_until(
                [&] {
                    MagicHatRandomBoostUI* card = window<MagicHatRandomBoostUI>();
                    return card && card->State() == vexa::WindowUI::WindowState::Opened && card->CanClose();
                },
                kWindowSeconds)) {
            problem = "the magic hat's card did not open";
            return false;
        }
        if (!tap_until<MagicHatRandomBoostUI>("Root/CloseButton",
                                              [&] { return window<MagicHatRandomBoostUI>() == nullptr; })) {
            problem = "the magic hat's card did not close";
            return false;
        }
        return true;
    }

    // What the mini events counted up to after the level: their streaks and points.
    void read_events(PlayedLevel& result) {
        LobbyActivityState& state = services().Get<LobbyActivityState>();
        for (const char* name :
             {activity_names::kMagicHat, activity_names::kPuppyHouse, activity_names::kSweetCake,
              activity_names::kFoodRush, activity_names::kMagicGift})
            if (state.IsOpen(name)) result.events.emplace_back(name, state.Progress(name));
    }

    void read_result(const RestaurantScene& scene, const RestaurantShareData& data,
                     PlayedLevel& result) const {
        result.passed = data.State() == RestaurantSceneState::Completed;
        result.target = target_name(data.PassType);
        result.target_value = data.PassValue;
        result.reached = data.CurrentPassValue();
        result.coins_paid = result.passed ? data.FinallyCoin : 0;
        result.tips = data.TipCoin;
        result.combo_coins = data.ComboCoin;
        result.star_tier = ZarnUtils::GetStarLevel(result.level_id);
        result.served = data.ServeCustomerCount;
        result.lost = data.LeaveCount;
        for (const auto& [length, times] : data.ComboCountDict)
            if (times > 0) result.longest_combo = std::max(result.longest_combo, length);
        result.level_time = scene.ElapsedTime();
    }

    // The completed window's next button, or the failed window's retry and then the retry window's
    // close: each way leads back to the lobby.
    void take_main_button(bool passed, std::string& problem) {
        auto left_level = [&] { return level_scene() == nullptr; };
        if (passed) {
            LevelCompletedUI* completed = window<LevelCompletedUI>();
            const bool video =
                completed && completed->GetObject().Find("LevelCompletedUI/Button/NextButtonVideo") &&
                completed->GetObject().Find("LevelCompletedUI/Button/NextButtonVideo")->ActiveInHierarchy();
            const std::string next =
                video ? "LevelCompletedUI/Button/NextButtonVideo" : "LevelCompletedUI/Button/NextButton";
            if (!tap_until<LevelCompletedUI>(next, left_level))
                problem = "the completed window's button did nothing";
            return;
        }
        if (!tap_until<LevelFailedUI>("LevelFailedUI/Button/RetryButton",
                                      [&] { return window<LevelRetryUI>() != nullptr || left_level(); })) {
            problem = "the failed window's button did nothing";
            return;
        }
        if (!tap_until<LevelRetryUI>("ROOT/BgImage/TitleGroup/__CloseButton", left_level))
            problem = "the retry window's close button did nothing";
    }

    ProgramHost& _host;
    platform::ManualClock& _clock;
    const PlayOptions& _options;
    Game& _game;
    double _clock_carry_ms = 0.0;
    int _frames_answer_awaited = 0;      // frames in a row that ended with a server answer on its way
    int _interrupt = 0;                  // the signal that stopped the play
    std::vector<ZarnSublevel*> _left;    // the plan's sublevels not played yet
    std::string _waited_step;            // the world guide being left to time out
    const ZarnSublevel* _aim = nullptr;  // the sublevel being entered from the lobby
    // Every window the play looks for, kept while the window manager's paths stay as they were: a
    // level's frames ask for three each.
    template <class... T>
    using KeptWindows = std::tuple<vexa::KeptWindow<T>...>;
    mutable KeptWindows<ChristmasModeUI, ChristmasResultWindow, ClaimRewardWindow, FestivalModeUI,
                        FestivalResultWindow, FindKeyWindow, LevelChooseUI, LevelCompletedUI, LevelFailedUI,
                        LevelRetryUI, MagicHatRandomBoostUI, MagicHatWindow, MoreGuestUI, NewRestaurantWindow,
                        PuppyHouseWarning, SpecialModeUI, SpecialResultWindow, StartGameTargetUI, WorldMainUI,
                        WorldUI>
        _windows;
    // Whether the windows a level's frame looks for are all absent.
    vexa::KeptAbsence _level_windows;
    // What every frame asks of the module trees.
    vexa::KeptModule<const APIManager> _api;
    mutable vexa::KeptModule<vexa::UIManager> _ui;
    // What the frames between levels ask: which scene is up, and whether a world guide runs.
    mutable vexa::KeptModule<vexa::SceneManager> _scenes;
    mutable vexa::KeptModule<WorldGuideManager> _world_guide;
    mutable KeptCasts<vexa::BaseScene, LobbyScene, RestaurantScene> _scene_kinds;
};

double rounded(double value, double step) { return std::round(value / step) * step; }

// What a level's row and the run's summary both count, written in the same order in both.
struct Counts {
    int coins_paid = 0, tips = 0, served = 0, lost = 0, frames = 0;
    double level_time = 0.0, cpu_seconds = 0.0;

    void Add(const PlayedLevel& level) {
        coins_paid += level.coins_paid;
        tips += level.tips;
        served += level.served;
        lost += level.lost;
        frames += level.frames;
        level_time += level.level_time;
        cpu_seconds += level.cpu_seconds;
    }
    void Write(nlohmann::ordered_json& out) const {
        out["coins_paid"] = coins_paid;
        out["tips"] = tips;
        out["served"] = served;
        out["lost"] = lost;
        out["level_time"] = rounded(level_time, 0.01);
        out["frames"] = frames;
        out["cpu_seconds"] = rounded(cpu_seconds, 1e-6);
    }
};

nlohmann::ordered_json level_json(const PlayedLevel& level) {
    nlohmann::ordered_json row;
    row["level"] = level.level_id;
    row["result"] = !level.problem.empty() ? "not played" : level.passed ? "passed" : "failed";
    row["target"] = level.target;
    row["target_value"] = level.target_value;
    row["reached"] = level.reached;
    row["combo_coins"] = level.combo_coins;
    row["star_tier"] = level.star_tier;
    row["longest_combo"] = level.longest_combo;
    Counts counts;
    counts.Add(level);
    counts.Write(row);
    if (level.magic_boost != 0) row["magic_boost"] = level.magic_boost;
    if (!level.events.empty()) {
        nlohmann::ordered_json& events = row["events"];
        for (const auto& [name, value] : level.events) events[name] = value;
    }
    if (!level.problem.empty()) row["problem"] = level.problem;
    return row;
}

struct Totals {
    int passed = 0, failed = 0, not_played = 0;
    Counts counts;
    std::vector<int> failed_ids;
};

Totals totals_of(const std::vector<PlayedLevel>& levels) {
    Totals t;
    for (const PlayedLevel& level : levels) {
        if (!level.problem.empty())
            ++t.not_played;
        else if (level.passed)
            ++t.passed;
        else
            ++t.failed;
        if (!level.problem.empty() || !level.passed) t.failed_ids.push_back(level.level_id);
        t.counts.Add(level);
    }
    return t;
}

// CPU time against the level time it played: how many times faster than real time.
double speed_of(double level_seconds, double cpu_seconds) {
    return cpu_seconds > 0.0 ? level_seconds / cpu_seconds : 0.0;
}

// How a play was cut short: by which signal, with how many of its planned levels played.
struct Interruption {
    int signal = 0;  // 0: the play ran to its end
    std::size_t planned = 0;
};

const char* signal_name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

// What the process's exchanges with servers cost it, as the process measured them.
struct ExchangeFigures {
    double network_seconds = 0.0, caller_seconds = 0.0;
    std::uint64_t requests = 0;
};

void write_table(const std::vector<PlayedLevel>& levels, const Totals& totals, std::uint64_t seed,
                 const ZarnCurrencyManager* wallet, const Interruption& interruption,
                 const std::optional<ExchangeFigures>& exchanges, std::ostream& out) {
    out << fmt::format("quillbrook play: seed {}, {} level{}\n", seed, levels.size(),
                       levels.size() == 1 ? "" : "s");
    out << fmt::format("{:<6} {:<10} {:<17} {:>7} {:>10} {:>5} {:>11} {:>9} {:>6} {:>4} {:>13} {:>8} {:>7}\n",
                       "level", "result", "target", "reached", "coins paid", "tips", "combo coins",
                       "star tier", "served", "lost", "longest combo", "time", "frames");
    for (const PlayedLevel& level : levels) {
        if (!level.problem.empty()) {
            out << fmt::format("{:<6} {:<10} {}\n", level.level_id, "not played", level.problem);
            continue;
        }
        out << fmt::format(
            "{:<6} {:<10} {:<17} {:>7} {:>10} {:>5} {:>11} {:>9} {:>6} {:>4} {:>13} {:>7.2f}s {:>7}\n",
            level.level_id, level.passed ? "passed" : "failed",
            fmt::format("{} {}", level.target, level.target_value), level.reached, level.coins_paid,
            level.tips, level.combo_coins, level.star_tier, level.served, level.lost, level.longest_combo,
            level.level_time, level.frames);
    }
    if (interruption.signal != 0)
        out << fmt::format(
            "interrupted by {} after {} of {} planned levels; the level under way is not counted\n",
            signal_name(interruption.signal), levels.size(), interruption.planned);
    std::string failed = "none";
    if (!totals.failed_ids.empty()) {
        failed.clear();
        for (int id : totals.failed_ids) {
            if (!failed.empty()) failed += ' ';
            failed += std::to_string(id);
        }
    }
    out << fmt::format(
        "summary: {} of {} passed, {} failed, {} not played (levels that did not pass: {}); {} coins paid, "
        "{} "
        "tips, "
        "{} guests served, {} lost; {:.2f} s of level time in {} frames\n",
        totals.passed, levels.size(), totals.failed, totals.not_played, failed, totals.counts.coins_paid,
        totals.counts.tips, totals.counts.served, totals.counts.lost, totals.counts.level_time,
        totals.counts.frames);
    if (wallet)
        out << fmt::format("wallet: {} coins, {} diamonds, {}/{} energy, {} keys\n", wallet->Coin(),
                           wallet->Diamond(), wallet->Energy(), wallet->MaxEnergy(), wallet->KeyCount());
    // The one line that differs between runs of the same seed.
    out << fmt::format("cpu: {:.3f} s for {} frames, {:.0f}x real time\n", totals.counts.cpu_seconds,
                       totals.counts.frames, speed_of(totals.counts.level_time, totals.counts.cpu_seconds));
    // The whole process's, the start-up and the lobby included: what the exchanges themselves cost,
    // without subtracting two plays. It differs between runs as the line above does, and starts as it
    // does, so it stays out of the table the same way.
    if (exchanges)
        out << fmt::format(
            "cpu: {:.4f} s for {} exchanges with servers ({:.4f} s on the network thread, {:.4f} s on the "
            "main thread)\n",
            exchanges->network_seconds + exchanges->caller_seconds, exchanges->requests,
            exchanges->network_seconds, exchanges->caller_seconds);
}

void write_json(const std::vector<PlayedLevel>& levels, const Totals& totals, std::uint64_t seed,
                const ZarnCurrencyManager* wallet, const Interruption& interruption, std::ostream& out) {
    nlohmann::ordered_json doc;
    doc["seed"] = seed;
    doc["levels"] = nlohmann::ordered_json::array();
    for (const PlayedLevel& level : levels) doc["levels"].push_back(level_json(level));
    nlohmann::ordered_json& summary = doc["summary"];
    summary["levels"] = levels.size();
    summary["passed"] = totals.passed;
    summary["failed"] = totals.failed;
    summary["not_played"] = totals.not_played;
    summary["did_not_pass"] = totals.failed_ids;
    totals.counts.Write(summary);
    summary["times_real_time"] = rounded(speed_of(totals.counts.level_time, totals.counts.cpu_seconds), 0.1);
    if (interruption.signal != 0)
        doc["interrupted"] = {{"signal", signal_name(interruption.signal)},
                              {"planned", interruption.planned}};
    if (wallet)
        doc["wallet"] = {{"coins", wallet->Coin()},
                         {"diamonds", wallet->Diamond()},
                         {"energy", wallet->Energy()},
                         {"max_energy", wallet->MaxEnergy()},
                         {"keys", wallet->KeyCount()}};
    out << doc.dump(2) << "\n";
}

// Plays the planned levels on the started game and writes their results; answers the exit code.
int play_and_report(ProgramHost& host, platform::ManualClock& clock, std::uint64_t seed,
                    const PlayOptions& options, std::ostream& out, std::ostream& errors) {
    AutoPlayer player(host, clock, options);
    std::vector<PlayedLevel> levels;
    Interruption interruption;
    auto exchange_figures = [&]() -> std::optional<ExchangeFigures> {
        // Under a stand-in clock every figure is the stand-in's: a real one would make two plays differ.
        if (options.cpu_seconds) return std::nullopt;
        const platform::ExchangeCosts& costs = platform::Exchanges();
        return ExchangeFigures{costs.network.Seconds(), costs.caller.Seconds(), costs.requests.load()};
    };
    auto report = [&]() {
        if (options.frames_run) options.frames_run(host.Engine().Time().frame_count);
        const Totals totals = totals_of(levels);
        ZarnManager* zarn = player.Zarn();
        const ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
        if (options.json)
            write_json(levels, totals, seed, wallet, interruption, out);
        else
            write_table(levels, totals, seed, wallet, interruption, exchange_figures(), out);
        if (interruption.signal != 0) return 128 + interruption.signal;
        if (totals.not_played > 0) return 1;
        return totals.failed > 0 ? 2 : 0;
    };
    if (!player.StartUp()) {
        if ((interruption.signal = player.Interrupted()) != 0) return report();
        errors << "quillbrook play: the game did not start\n";
        return 1;
    }
    const std::vector<ZarnSublevel*> plan = player.Plan();
    if (plan.empty()) {
        errors << "quillbrook play: no level to play (the start-up entered none)\n";
        return 1;
    }
    if (options.level &&
        std::none_of(plan.begin(), plan.end(), [&](ZarnSublevel* s) { return s->ID() == *options.level; })) {
        errors << "quillbrook play: world 1 has no sublevel " << *options.level << "\n";
        return 1;
    }
    if (options.world && plan.size() < 2) {
        errors << "quillbrook play: world " << *options.world << " is no event world with levels to play\n";
        return 1;
    }
    interruption.planned = plan.size();
    std::vector<ZarnSublevel*> left = plan;
    while (!left.empty() && !player.Interrupted()) {
        ZarnSublevel* sublevel = player.NextToPlay(left);
        if (player.Interrupted()) break;
        left.erase(std::find(left.begin(), left.end(), sublevel));
        if (options.progress)
            *options.progress << fmt::format("\rplaying level {} ({} of {} done)", sublevel->ID(),
                                             levels.size(), plan.size())
                              << std::flush;
        std::optional<PlayedLevel> played = player.PlayLevel(*sublevel);
        if (!played) break;  // interrupted under way
        levels.push_back(std::move(*played));
        // A level that gave no result leaves the game somewhere the next one cannot start from.
        if (!levels.back().problem.empty()) break;
        if (options.stop_after && options.stop_after(levels.back())) break;
    }
    if (!player.Interrupted() && !levels.empty() && levels.back().problem.empty()) player.FinishInLobby();
    if (options.progress) *options.progress << fmt::format("\r{:<60}\r", "") << std::flush;
    interruption.signal = player.Interrupted();
    return report();
}

// The data folder of a play given none: made fresh under the system's temporary folder (TMPDIR), with
// a name no other folder has, and removed with everything in it when the play ends.
class PlayFolder {
public:
    static std::unique_ptr<PlayFolder> Make(std::string& error) {
        std::error_code ec;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
        std::string pattern = (temporary / "quillbrook-play-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            error = "cannot make a data folder under the temporary folder " + temporary.string();
            return nullptr;
        }
        return std::unique_ptr<PlayFolder>(new PlayFolder(pattern));
    }
    PlayFolder(const PlayFolder&) = delete;
    PlayFolder& operator=(const PlayFolder&) = delete;
    ~PlayFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }

    const std::filesystem::path& Path() const { return _path; }

private:
    explicit PlayFolder(std::filesystem::path path) : _path(std::move(path)) {}

    std::filesystem::path _path;
};

}  // namespace

int Play(const PlayOptions& options, std::ostream& out) { return Play(options, out, out); }

int Play(const PlayOptions& options, std::ostream& out, std::ostream& errors) {
    vexa::Logger::SetLevel(options.log_level);
    vexa::Logger::RouteEngineMessages();

    // The data folder is this play's alone before its play folder is emptied: another program on it
    // (a second play among them) would lose its save under it.
    std::string error;
    const std::uint64_t seed = options.seed ? *options.seed : ProgramHost::ChooseSeed();
    ProgramHost::Settings settings;
    settings.package_dir = options.package_dir;
    settings.app_dir = options.app_dir;
    settings.seed = seed;
    settings.api = options.api;
    settings.ads_answer = options.ads_answer;
    settings.player_closes_ads = true;  // the player at the screen closes each ad
    if (!ProgramHost::CheckPackage(settings, error)) {
        errors << "quillbrook play: " << error << "\n";
        return 1;
    }
    std::unique_ptr<PlayFolder> own_folder;
    if (options.data_dir.empty()) {
        own_folder = PlayFolder::Make(error);
        if (!own_folder) {
            errors << "quillbrook play: " << error << "\n";
            return 1;
        }
    }
    const std::string data_dir = own_folder ? own_folder->Path().string() : options.data_dir;
    const std::unique_ptr<DataFolderLock> lock = DataFolderLock::Take(data_dir, error);
    if (!lock) {
        errors << "quillbrook play: " << error << "\n";
        return 1;
    }
    // A new player every time: the play's own folder, emptied first.
    const std::filesystem::path folder = std::filesystem::path(data_dir) / "play";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (ec) {
        errors << "quillbrook play: cannot empty " << folder.string() << ": " << ec.message() << "\n";
        return 1;
    }
    platform::ManualClock clock(kStartUtcMs);
    platform::ScopedClock scoped_clock(clock);
    settings.data_dir = folder.string();
    std::unique_ptr<ProgramHost> host = ProgramHost::Make(settings, error);
    if (!host) {
        errors << "quillbrook play: " << error << "\n";
        return 1;
    }
    const int code = play_and_report(*host, clock, seed, options, out, errors);
    if (options.end_process_after_summary)
        host->EndProcess(out, code, own_folder ? own_folder->Path().string() : std::string());
    return code;
}

}  // namespace game
