// The tabs that reach levels: the world map's levels with the unlock and closing tools, the weekly
// tournament's levels, and the level being played.
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug/restaurant_robot.h"
#include "debug/window/audio_broadcast_window.h"
#include "debug/window/debug_window.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/lobby/new_restaurant_window.h"
#include "game/lobby/world_main_ui.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/debug_services.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/format.h"

namespace game {

namespace {

// Names for the status line. The switch has no default, so a compiler that checks enum switches
// can point out a newly added state; a value outside the enum falls through to the empty string.
const char* level_state_name(LevelState state) {
    switch (state) {
        case LevelState::Locked:
            return "Locked";
        case LevelState::KeyBox:
            return "KeyBox";
        case LevelState::Unlocked:
            return "Unlocked";
        case LevelState::Reunlocked:
            return "Reunlocked";
        case LevelState::Completed:
            return "Completed";
    }
    return "";
}

// Same pattern as level_state_name, for the sublevel's status line.
const char* sublevel_state_name(SublevelState state) {
    switch (state) {
        case SublevelState::Locked:
            return "Locked";
        case SublevelState::Current:
            return "Current";
        case SublevelState::Completed:
            return "Completed";
    }
    return "";
}

// Turns a dropdown index into an entry, or null when it lies outside the list: with three entries,
// 2 gives the last one, while -1 and 3 give null. The size is cast to int so that a negative index
// is compared as signed.
template <class T>
T* at(const std::vector<T*>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

// The world, restaurant, level and sublevel picked in "大地图关卡", each list refilled from its parent
// whenever the parent changes.
struct LevelTab {
    // Must be set before any member function runs, because world_options uses it without a test.
    // create_level_panel returns early when there is no manager.
    ZarnManager* zarn = nullptr;
    // This pointer and the three below are borrowed from the manager's tree, and null means
    // nothing is picked at that depth. Changing one has to be followed by the refresh of the list
    // beneath it, or the lower picks would still belong to the old parent.
    ZarnWorld* world = nullptr;
    ZarnRestaurant* restaurant = nullptr;
    ZarnLevel* level = nullptr;
    ZarnSublevel* sublevel = nullptr;
    // The three dropdowns and two texts are filled in while the panel is being built. The refresh
    // functions use them without a test, so none may run until all five exist.
    DebugTextDropdown* restaurants = nullptr;
    DebugTextDropdown* levels = nullptr;
    DebugTextDropdown* sublevels = nullptr;
    DebugText* level_state = nullptr;
    DebugText* sublevel_state = nullptr;

    // Options are pushed in WorldList order without skipping any, so the index the dropdown
    // reports can be used directly on that list.
    std::vector<std::string> world_options() const {
        std::vector<std::string> options;
        for (const ZarnWorld* w : zarn->WorldList())
            options.push_back(
                platform::Format("World{0} {1}", w->WorldId(), zarn->Translate(w->Config().WorldName)));
        return options;
    }
    // Starts the full cascade: it picks a restaurant, then refresh_levels picks a level,
    // refresh_sublevels a sublevel, and refresh_texts writes the states. With no world the options
    // are empty and the restaurant becomes null, which empties the lists below as well.
    void refresh_restaurants(int index) {
        std::vector<std::string> options;
        if (world)
            for (const ZarnRestaurant* r : world->RestaurantList())
                options.push_back(
                    platform::Format("Map{0} {1}", r->ID(), zarn->Translate(r->Config().MapName)));
        restaurants->RefreshOptionList(options);
        // The options are replaced first, so that the index refers to the new list and not to the
        // previous parent's.
        restaurants->InitIndex(index);
        restaurant = world ? at(world->RestaurantList(), index) : nullptr;
        refresh_levels(0);
    }
    void refresh_levels(int index) {
        std::vector<std::string> options;
        if (restaurant)
            for (const ZarnLevel* l : restaurant->LevelList())
                options.push_back(std::to_string(l->LevelOrder()));
        levels->RefreshOptionList(options);
        levels->InitIndex(index);
        // The one list that checks its index: past the last level the chosen level stays.
        if (restaurant && index < static_cast<int>(restaurant->LevelList().size()))
            level = restaurant->LevelList()[index];
        else if (!restaurant)
            level = nullptr;
        refresh_sublevels(0);
    }
    // The last list of the cascade. A null level gives an empty list and a null sublevel, which
    // the enter button later tests for.
    void refresh_sublevels(int index) {
        std::vector<std::string> options;
        if (level)
            for (const ZarnSublevel* s : level->SublevelList()) options.push_back(s->DisplayID());
        sublevels->RefreshOptionList(options);
        sublevels->InitIndex(index);
        sublevel = level ? at(level->SublevelList(), index) : nullptr;
        refresh_texts();
    }
    // Reads both states afresh and changes no pick, so it can also be called alone after a tool
    // has altered progress. Without a level or sublevel, the text after the colon is empty.
    void refresh_texts() {
        level_state->SetText(
            platform::Format("关卡状态: {0}", level ? level_state_name(level->State()) : ""));
        sublevel_state->SetText(
            platform::Format("子关卡状态: {0}", sublevel ? sublevel_state_name(sublevel->State()) : ""));
    }
};

// A float as typed: optional blanks, an optional sign, digits with an optional fraction and exponent.
std::optional<float> parse_float(std::string_view text) {
    // Blanks are listed by hand, so the result does not depend on the C locale.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but not a plus, so one leading plus is removed first.
    // For example, " +1.5 " is trimmed to "+1.5", then to "1.5", and gives 1.5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Nothing left after trimming, or a second plus as in "++1", is not a number.
    if (text.empty() || text.front() == '+') return std::nullopt;
    float value = 0.f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: for "1.5x" parsing stops at the x, so the result is empty.
    // from_chars also reads "nan", which is turned away here because NaN compares false with every
    // bound and would slip through a caller's range test. Infinity is let through, so callers need
    // an upper limit of their own.
    if (error != std::errc{} || end != text.data() + text.size() || std::isnan(value)) return std::nullopt;
    return value;
}

}  // namespace

// ---------------------------------------------------------------- 大地图关卡

DebugTabPanel* DebugWindow::create_level_panel() {
    // Builds the four linked dropdowns, then the buttons that act on whatever is picked at the
    // moment of the click. Without a manager the panel is still returned, but empty.
    DebugTabPanel* panel = create_debug_panel("LevelPanel");
    ZarnManager* zarn = subsystem<ZarnManager>();
    if (!panel || !zarn) return panel;

    // Each callback that needs the picks holds a copy of this pointer, so they outlive this
    // function and are shared by all of them. The tab refers to the widgets by raw pointer, so it
    // does not own them in return.
    auto tab = std::make_shared<LevelTab>();
    tab->zarn = zarn;
    // Set before the first refresh, which reads it; an empty world list leaves it null.
    tab->world = at(zarn->WorldList(), 0);
    // The returned dropdown is not kept, because the list of worlds is built once and never
    // refilled by this tab.
    panel->AddDebugTextDropdown(
        "世界", tab->world_options(),
        [tab](int index) {
            tab->world = at(tab->zarn->WorldList(), index);
            tab->refresh_restaurants(0);
            return true;
        },
        false);
    // Starts with no options; the first refresh_restaurants call further down fills this list and
    // the two after it.
    tab->restaurants = panel->AddDebugTextDropdown(
        "餐厅", {},
        [tab](int index) {
            tab->restaurant = tab->world ? at(tab->world->RestaurantList(), index) : nullptr;
            tab->refresh_levels(0);
            return true;
        },
        false);
    tab->levels = panel->AddDebugTextDropdown(
        "关卡", {},
        [tab](int index) {
            // With no restaurant there is nothing to assign, as refresh_levels has already set the
            // level to null. An index outside the list gives null here, unlike in refresh_levels,
            // which then keeps the earlier level.
            if (tab->restaurant) tab->level = at(tab->restaurant->LevelList(), index);
            tab->refresh_sublevels(0);
            return true;
        },
        false);
    tab->sublevels = panel->AddDebugTextDropdown(
        "子关卡", {},
        [tab](int index) {
            tab->sublevel = tab->level ? at(tab->level->SublevelList(), index) : nullptr;
            tab->refresh_texts();
            return true;
        },
        false);
    tab->level_state = panel->AddDebugText("");
    tab->sublevel_state = panel->AddDebugText("");
    // Has to follow the creation of all the widgets above, since the cascade writes to each of
    // them.
    tab->refresh_restaurants(0);

    panel->AddDebugButton(
        "进入关卡", std::function<bool()>([this, tab] {
            ZarnRestaurant* restaurant = tab->restaurant;
            if (!restaurant) return false;
            // The restaurant's resources decide first. Only the Downloaded case leaves the switch
            // and goes on to enter the level; the other two tell the user why not and return
            // false.
            switch (restaurant->ResourceState()) {
                case RestaurantResourceState::Downloading:
                    // The progress is a fraction, scaled to percent and cut off, not rounded:
                    // 0.456 is shown as 45%.
                    toast(platform::Format("餐厅资源正在下载，下载进度：{0}%",
                                           static_cast<int>(restaurant->ResourceDownloadProgress() * 100.f)));
                    return false;
                // Confirming only starts the download. Entering the level takes another press of
                // the button once the resources are there.
                case RestaurantResourceState::NotReady: {
                    vexa::CommonWindow::Data notice;
                    notice.Content = "&key.UI_download_resources_tip";
                    notice.Confirm = "&key.UI_button_confirm";
                    // Found again by its map id on confirming: the tree may have been refreshed meanwhile.
                    notice.OnConfirm = [zarn = tab->zarn, world = restaurant->World().WorldId(),
                                        map = restaurant->ID()] {
                        ZarnRestaurant* found = nullptr;
                        // The callback carries the two ids instead of a pointer. If the world or
                        // the map can no longer be found, confirming does nothing.
                        if (ZarnWorld* w = zarn->GetWorld(world); w && w->TryGetRestaurant(map, found))
                            found->StartDownloadResource();
                    };
                    if (vexa::UIManager* ui = GetUIManager()) ui->OpenCommonWindow(std::move(notice));
                    return false;
                }
                case RestaurantResourceState::Downloaded:
                    break;
            }
            // The sublevel may be null even with a restaurant picked, for example when the chosen
            // level has no sublevels.
            if (!tab->sublevel) return false;
            RestaurantSceneParam param;
            param.Sublevel = tab->sublevel;
            tab->zarn->EnterLevel(param);
            return true;
        }));
    // Makes the click handler for one unlock variant. The mode and star count are copied into it,
    // while the level is read from the tab on each click, so the handler follows the current pick.
    const auto unlock = [tab](bool by_keys, int stars) {
        return std::function<void()>([tab, by_keys, stars] {
            if (!tab->level || tab->level->SublevelList().empty()) return;
            // The target is the first sublevel of the picked level, whatever the sublevel dropdown
            // shows. The test above keeps front() from being called on an empty list.
            tab->zarn->DebugUnlockToLevel(tab->level->SublevelList().front()->ID(), by_keys, stars);
            // Unlocking can change the states on display, and nothing else in this handler
            // rewrites the two texts.
            tab->refresh_texts();
        });
    };
    panel->AddDebugButton("解锁至关卡[全1星]", unlock(false, 1));
    panel->AddDebugButton("解锁至关卡[全2星]", unlock(false, 2));
    panel->AddDebugButton("解锁至关卡[全3星]", unlock(false, 3));
    panel->AddDebugButton("解锁至关卡[全钥匙]", unlock(true, 0));
    // Works on the whole picked restaurant, so the level and sublevel picks play no part. The
    // result is stored first so that the texts can be refreshed before it is returned.
    panel->AddDebugButton("通关餐厅[全钥匙]", std::function<bool()>([tab] {
                              if (!tab->restaurant) return false;
                              const bool reached =
                                  tab->zarn->DebugPassRestaurant(*tab->restaurant, true, 0, nullptr);
                              tab->refresh_texts();
                              return reached;
                          }));
    panel->AddDebugButton("打开新餐厅解锁弹窗", std::function<void()>([this, tab] {
                              vexa::UIManager* ui = GetUIManager();
                              if (!ui || !tab->restaurant) return;
                              if (auto* window = ui->OpenWindow<NewRestaurantWindow>(vexa::UILayer::Common))
                                  window->Init(*tab->restaurant);
                          }));
    panel->AddDebugButton("关闭DEBUG", std::function<void()>([this] { onClickCloseDebug(); }));
    panel->AddDebugButton("关闭付费相关功能", std::function<void()>([this] { OnClickCloseStore(); }));
    panel->AddDebugButton("清除所有挑战关存档",
                          std::function<void()>([this] { OnClickClearChallengeLevel(); }));
    return panel;
}

// Turns off the debug entry through the program hooks, closes this window, then updates the button
// on a window that is already open. The world map is looked for first, and the in-level controls
// only when there is no map, so at most one of them is changed.
void DebugWindow::onClickCloseDebug() {
    Services().Get<DebugProgramHooks>().DisableDebugEntry();
    Close();
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    if (auto* map = ui->FindWindow<WorldMainUI>(std::string()))
        map->DisableDebugButton();
    else if (auto* hud = ui->FindWindow<RestaurantControllerUI>(std::string()))
        hud->DisableDebugButton();
}

// Works in three places: the program hook, every activity in the manager's list, and the world map
// if it is open. The activity and map parts are skipped separately when their manager is absent.
void DebugWindow::OnClickCloseStore() {
    Services().Get<DebugProgramHooks>().DisableStore();
    if (auto* activities = subsystem<InnerActivityManager>())
        for (InnerActivity* activity : activities->ActivityList()) activity->DebugClose();
    if (vexa::UIManager* ui = GetUIManager())
        if (auto* map = ui->FindWindow<WorldMainUI>(std::string())) map->DebugDisableStore();
}

// Clears only the passed challenge levels, leaving other progress alone. The storage is marked
// dirty after the change, and not at all when there is no storage to change.
void DebugWindow::OnClickClearChallengeLevel() {
    ZarnManager* zarn = subsystem<ZarnManager>();
    if (!zarn || !zarn->Storage()) return;
    zarn->Storage()->PassedChallengeLevels().Clear();
    vexa::Framework::SetStorageDirty(true);
}

// ---------------------------------------------------------------- 锦标赛关卡

DebugTabPanel* DebugWindow::create_weekly_rank_level_panel() {
    DebugTabPanel* panel = create_debug_panel("WeeklyRankLevelPanel");
    ZarnManager* zarn = subsystem<ZarnManager>();
    if (!panel || !zarn) return panel;

    // Holds its own copies of the config rows, so the callbacks do not depend on the config groups
    // after the panel is built. Both indexes start at 0, a matching pair, so the enter button
    // works before the dropdown is touched.
    struct RankTab {
        std::vector<vexa::WeeklyranklevelConfig> levels;
        std::vector<vexa::WeeklyRankActivityConfig> activities;
        int level = 0;
        int activity = 0;
    };
    auto tab = std::make_shared<RankTab>();
    // A missing group or table leaves the vector empty instead of failing; the enter button checks
    // both sizes before it reads a row.
    if (const vexa::GameConfigGroup* group = zarn->GameConfigGroup();
        group && group->WeeklyranklevelConfigList)
        tab->levels = *group->WeeklyranklevelConfigList;
    if (auto* activities = subsystem<InnerActivityManager>())
        if (const vexa::InneractivityConfigGroup* group = activities->InneractivityConfigGroup();
            group && group->WeeklyRankActivityConfigList)
            tab->activities = *group->WeeklyRankActivityConfigList;

    // One option per row in table order, so the dropdown index is also the index into tab->levels.
    std::vector<std::string> options;
    for (const vexa::WeeklyranklevelConfig& row : tab->levels) options.push_back(row.DisplayName);
    panel->AddDebugTextDropdown(
        "关卡", options,
        [tab](int index) {
            // A level row and the tournament row it is played under go together, five rows a cycle.
            tab->level = index;
            // Level rows 0 to 4 use tournament rows 0 to 4, and row 5 starts again at 0; row 7,
            // for instance, is played under row 2.
            tab->activity = index % 5;
            return true;
        },
        false);
    panel->AddDebugButton("进入关卡", std::function<void()>([this, tab, zarn] {
                              if (tab->level >= static_cast<int>(tab->levels.size())) return;
                              // The level table can be fine while the tournament table is too
                              // short. With three tournament rows, level row 4 needs row 4, so
                              // this is logged and no level is entered.
                              if (tab->activity >= static_cast<int>(tab->activities.size())) {
                                  error("weekly-rank level {0} has no tournament row {1}", tab->level,
                                        tab->activity);
                                  return;
                              }
                              auto level = std::make_shared<ZarnWeeklyRankLevel>(
                                  *zarn, 0, true, 0, tab->levels[tab->level], tab->activities[tab->activity]);
                              ZarnSublevel* sublevel = nullptr;
                              // The tournament level names a sublevel by its unlock id, and the
                              // manager is asked for it world by world, 1 before 2. The first
                              // world that has it ends the search.
                              for (int world_id : {1, 2}) {
                                  ZarnWorld* world = zarn->GetWorld(world_id);
                                  if (world && world->TryGetSublevel(level->GetUnlockLevelId(), sublevel))
                                      break;
                                  // Resets the result after a miss, so that a non-null pointer
                                  // after the loop always means a successful lookup.
                                  sublevel = nullptr;
                              }
                              if (!sublevel) return;
                              RestaurantSceneParam param;
                              param.IsWeeklyRankMode = true;
                              param.WeeklyRankLevel = level;
                              param.Sublevel = sublevel;
                              // The config holds hundredths, so 150 becomes 1.5. The cast and the
                              // float divisor keep the fraction that an integer division would
                              // drop.
                              param.Acceleration = static_cast<float>(level->GetConfig().Accerlation) / 100.f;
                              zarn->EnterLevel(param);
                          }));
    return panel;
}

// ---------------------------------------------------------------- 局内关卡

DebugTabPanel* DebugWindow::create_game_panel() {
    // Builds the controls for a running level. The panel is also built when there is none: the
    // scene reference is then empty, and the handlers check for that when used.
    DebugTabPanel* panel = create_debug_panel("GamePanel");
    if (!panel) return panel;
    vexa::Framework* framework = this->framework();
    vexa::SceneManager* scenes = framework ? framework->SceneManager() : nullptr;
    // Taken once: the tab acts on the level that was running when it was built.
    const engine::Ref<RestaurantScene> scene(scenes ? dynamic_cast<RestaurantScene*>(scenes->CurrentScene())
                                                    : nullptr);

    // Closes the window even when no level is found, as does the failure button below.
    panel->AddDebugButton("立即成功", std::function<void()>([this, scene] {
                              if (RestaurantScene* level = scene.Get()) level->DebugCompleted();
                              Close();
                          }));
    panel->AddDebugButton("立即失败", std::function<void()>([this, scene] {
                              if (RestaurantScene* level = scene.Get()) level->DebugFailed();
                              Close();
                          }));
    // Looks the robot up at each use instead of storing it. The result is null when there is no
    // level or when its robot is of another type.
    const auto robot = [scene]() -> RestaurantRobot* {
        RestaurantScene* level = scene.Get();
        return level ? dynamic_cast<RestaurantRobot*>(level->Robot()) : nullptr;
    };
    // Switching reports false when there is no robot to switch. The starting position is read
    // once, while the panel is being built.
    panel->AddDebugTextToggle(
        "机器人",
        [robot](bool on) {
            RestaurantRobot* player = robot();
            if (!player) return false;
            player->SetEnable(on);
            return true;
        },
        robot() && robot()->IsEnabled(), true);
    vexa::UIManager* ui = GetUIManager();
    // The open window is itself the setting: on opens it, off closes it, and the starting position
    // comes from whether it is found open.
    panel->AddDebugTextToggle(
        "音效播报",
        [ui](bool on) {
            if (!ui) return false;
            if (on)
                ui->OpenWindow<AudioBroadcastWindow>(vexa::UILayer::Message);
            else
                ui->TryCloseWindow<AudioBroadcastWindow>();
            return true;
        },
        ui && ui->FindWindow<AudioBroadcastWindow>(std::string()), true);
    // The toggle's callback keeps this shared pointer, so the data stays alive as long as the
    // toggle can write to it. It stays null when the framework or its share data manager is
    // absent.
    std::shared_ptr<RestaurantShareData> shared;
    if (framework && framework->ShareDataManager())
        shared = framework->ShareDataManager()->Data<RestaurantShareData>();
    panel->AddDebugTextToggle(
        "动态关卡难度",
        [shared](bool on) {
            if (shared) shared->UseDynamicTimeline = on;
            return true;
        },
        shared && shared->UseDynamicTimeline, true);
    const std::string speed = scene ? platform::ToText(platform::FormatArg(scene->Timescale())) : "1.0f";
    panel->AddDebugInputButton("倍速", speed, [scene](const std::string& text) {
        RestaurantScene* level = scene.Get();
        const std::optional<float> value = parse_float(text);
        // The order matters: the optional is tested before it is read. Both ends are allowed, so 0
        // and 8 are accepted while -1 and 8.5 are refused, and an infinite value from parse_float
        // fails the upper bound. A refused text leaves the level's speed as it was.
        if (!level || !value || *value < 0.f || *value > 8.f) return false;
        level->SetTimescale(*value);
        return true;
    });
    return panel;
}

}  // namespace game
