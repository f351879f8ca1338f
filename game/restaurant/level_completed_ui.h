#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/task.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/window_ui.h"
#include "game/restaurant/level_window_common.h"

namespace engine {
class Animator;
class Button;
class ParticleEffect;
class RichTextLabel;
}  // namespace engine

namespace game {

class RestaurantScene;

// The window of a passed level: it pays the coins, saves the result into the progression, raises the
// level's game-wide events, sends the level's analytics record, shows what was earned, runs the
// level-end offers and the activity strip, offers a video that pays the coins once more, and leads
// back to the lobby.
class LevelCompletedUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/LevelCompletedUI";

    // One result line.
    class TargetUI : public vexa::BaseUI {
    public:
        // Hidden for a count of 0 or less; else prefix + count, and the optional parts.
        void Init(const std::string& prefix, int count, int combo, bool x2, bool double_coin);
        static void VisitFields(engine::FieldVisitor<TargetUI> auto&) {}
    };

    // One event reward of the extra row.
    class RewardItemUI : public LevelRewardCellUI {
    public:
        void Refresh(const vexa::RewardsConfig& config, int count);
        static void VisitFields(engine::FieldVisitor<RewardItemUI> auto&) {}
    };

    // Fills the window and saves the result; called once, right after the window is opened.
    void Init(RestaurantScene& scene);
    bool HasVideo() const { return _has_video; }
    static void VisitFields(engine::FieldVisitor<LevelCompletedUI> auto&) {}

protected:
    void on_create() override;
    void on_open() override;

private:
    void save_result(RestaurantScene& scene);
    void raise_level_events(RestaurantScene& scene);
    void fill_extra_rewards(RestaurantScene& scene);
    void add_extra_rewards(const std::vector<int>& ids, const std::vector<int>& counts,
                           const std::string& cell);
    void set_buttons_interactable(bool value);
    engine::Task level_end_routine();
    void try_open_one_plus_one();
    void on_next();
    void on_double();
    void exit();

    engine::Ref<engine::Button> _close_button, _next_button, _next_button_video, _double_button;
    engine::Ref<engine::RichTextLabel> _title_text, _combo_text;
    engine::Ref<TargetUI> _diamond_target, _key_target, _exp_target, _coin_target, _coin_video_target,
        _battle_pass_exp_target;
    engine::Ref<engine::Object> _level_extra_reward;
    engine::Ref<engine::Object> _activity_rt;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::ParticleEffect> _particle;
    engine::Ref<engine::Object> _lastScore, _newScore;
    engine::Ref<engine::RichTextLabel> _lastScoreMax, _newScoreLastMax, _newScoreNewMax;
    engine::Ref<RestaurantScene> _scene;
    bool _has_video = false;
    bool _initialised = false;
    bool _doubled = false;
    bool _leaving = false;
};

}  // namespace game
