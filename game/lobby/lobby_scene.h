#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "framework/core/service_registry.h"
#include "framework/scenes/base_scene.h"
#include "game/model/services/game_random.h"

namespace vexa {
class UIManager;
class WindowUI;
}  // namespace vexa

namespace game {

class RestaurantShareData;
class WorldMainUI;
class WorldUI;
class ZarnManager;

// The lobby: the scene the player returns to between levels. Entering it opens the world map and the
// HUD over it and then, once per visit, runs the ordered chain of pop-up checks through which the
// features of every subsystem show their windows on arrival.
class LobbyScene : public vexa::BaseScene {
public:
    // What every check is handed: the chain's continuation.
    using NextCallback = std::function<void()>;
    // A check answers false when it showed nothing (and will never call next) and true when it
    // started something and calls next exactly once when that is over.
    using CheckFunc = std::function<bool(NextCallback next_callback)>;

    static constexpr int CheckCount = 34;

    // The world entered by this scene's start; 0 before.
    std::int32_t EnteredWorldId() const { return _entered_world_id; }
    WorldUI* WorldView() const { return _world_ui.Get(); }
    WorldMainUI* Hud() const { return _world_main_ui.Get(); }
    // Position of the running check (0 for the first); at or past CheckCount once the chain is over.
    std::int32_t CurrentCheckIndex() const { return _current_check_func_index; }
    bool ChainOver() const { return _chain_started && _current_check_func_index >= CheckCount; }
    bool IsShowUnlockWorld() const { return isShowUnlockWorld; }
    const std::map<std::string, bool>& ActivityOpenState() const { return activityOpenState; }

    // Replaces the check at `index` (tests: participants that open and skip).
    void ReplaceCheck(int index, CheckFunc check);

    void start_checkingflow();
    void on_checkingflow_next();

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    ZarnManager* zarn_manager() const;
    vexa::UIManager* ui_manager() const;
    RestaurantShareData* share_data() const;
    bool after_level() const;
    void build_check_list();
    void run_check(std::int32_t index);
    // The window form: goes on when `window` closes (at once when it is already closed), once.
    bool continue_on_close(vexa::WindowUI* window, NextCallback next);
    // An activity pop-up that calls back with whether the player left it to play.
    static std::function<void(bool)> on_activity_close(NextCallback next);
    void mark_activity_open(const std::string& activity_name);
    void install_random();

    bool check_portrait_unlock(NextCallback next);
    bool check_level_reward(NextCallback next);
    bool check_its_ads(NextCallback next);
    bool check_rv_ads(NextCallback next);
    bool check_activity_open(NextCallback next);
    bool check_festival_level_complete(NextCallback next);
    bool check_super_sale(NextCallback next);
    bool check_subscribe(NextCallback next);
    bool check_holiday_sale(NextCallback next);
    bool check_holiday_activity(NextCallback next);
    bool check_battle_pass_activity(NextCallback next);
    bool check_magic_gift_activity(NextCallback next);
    bool check_magic_hat_activity(NextCallback next);
    bool check_activation_activity(NextCallback next);
    bool check_oneplusone_offer_activity(NextCallback next);
    bool check_rank_activity(NextCallback next);
    bool check_play_activity(NextCallback next);
    bool check_daily_bonus(NextCallback next);
    bool check_festival_restaurant_activity(NextCallback next);
    bool check_weekly_rank_activity(NextCallback next);
    bool check_special_restaurant_activity(NextCallback next);
    bool check_magic_gift_level_up(NextCallback next);
    bool check_puppy_house_level_up(NextCallback next);
    bool check_magic_hat_level_up(NextCallback next);
    bool random_check_activity(NextCallback next);
    bool check_achievement(NextCallback next);
    bool check_rate_us(NextCallback next);
    bool check_world_unlock(NextCallback next);
    bool check_world_guide(NextCallback next);
    bool check_weeklyRank_activity_finish(NextCallback next);
    bool check_open_last_weeklyRank_window(NextCallback next);
    bool check_choose_level(NextCallback next);
    bool check_resource_update(NextCallback next);
    bool check_membership_reward(NextCallback next);

    // Shared flow of the activation and buy-one-get-one checks for one activity kind.
    void activity_flow(const std::string& activity_name, NextCallback next);
    // The random check's counter rule for one candidate: fires (resetting the counter) or counts up.
    bool counter_rule(const std::string& activity_name, int low, int high);
    bool after_level_completed() const;

    engine::Ref<WorldUI> _world_ui;
    engine::Ref<WorldMainUI> _world_main_ui;
    std::vector<CheckFunc> _check_func_list;
    std::int32_t _current_check_func_index = 0;
    bool isShowUnlockWorld = false;
    std::map<std::string, bool> activityOpenState;
    bool _chain_started = false;
    std::int32_t _entered_world_id = 0;
    // Bumped on every visit and on leaving, so a late next of an earlier visit is ignored.
    std::shared_ptr<int> _visit = std::make_shared<int>(0);
    // The lobby's own draws (the chain's counters, the flights of its windows), so that a level
    // plays the same whatever the player did in the lobby before it.
    std::optional<GameRandom> _random;
    vexa::ServiceRegistry::Installation _random_installation;
};

}  // namespace game
