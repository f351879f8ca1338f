#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/task.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/window_ui.h"
#include "game/restaurant/level_window_common.h"
#include "game/model/currency_types.h"

namespace engine {
class Button;
class Image;
class RichTextLabel;
}  // namespace engine

namespace game {

class BoostGroupUI;
class LevelStarUI;
class LevelTargetUI;
class RestaurantScene;
class ZarnLevel;
class ZarnSublevel;

// The window that offers a failed level again inside the scene: the level's stars or rewards, its
// targets and the boost picker; the level restarts with the picked boosts, or, after a rewarded
// video, with one boost drawn at random and given free.
class LevelRetryUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/LevelRetry";
    static constexpr std::string_view RewardItemPrefabPath = "Common/MainUI/ChallengeLevelReward";
    // The boosts the video may give, in the order of the roll's images.
    static constexpr std::array<BoostType, 4> DrawTable = {BoostType::SupperCook, BoostType::DoubleProfit,
                                                           BoostType::InstantCook, BoostType::AddComboTime};
    static constexpr float AnimInterval = 0.618f;

    // One reward of an event or challenge level.
    class RewardItemUI : public LevelRewardCellUI {
    public:
        void Refresh(const vexa::RewardsConfig& config, int count);
        static void VisitFields(engine::FieldVisitor<RewardItemUI> auto&) {}
    };

    // Fills the window by the level's mode; called once after opening.
    void Init(RestaurantScene& scene);
    BoostGroupUI* BoostGroup() const { return _boost_group.Get(); }
    bool IsRolling() const { return _roll_on; }
    std::int32_t RollCounter() const { return _counter; }
    const std::vector<engine::Ref<engine::Image>>& RollImages() const { return _roll_images; }
    static void VisitFields(engine::FieldVisitor<LevelRetryUI> auto&) {}

protected:
    void on_create() override;
    void on_open() override;
    void on_tick(float elapsed) override;

private:
    void fill_targets(int pass_type, int pass_value, int fail_type, int timeout);
    void fill_rewards(const std::vector<int>& ids, const std::vector<int>& counts);
    void show_roll_image();
    bool has_energy();
    void restart(std::vector<BoostType> activated, std::vector<BoostType> free);
    void on_play();
    void on_video_play();
    void on_drawn(int index);
    void on_upgrade();
    void on_close_clicked();
    // The activity strip, for the retry walkthrough to run after its own steps.
    static engine::Task activity_strip(engine::Ref<LevelRetryUI> self);
    ZarnSublevel* played_sublevel() const;

    engine::Ref<RestaurantScene> _scene;
    engine::Ref<engine::RichTextLabel> _title_text;
    engine::Ref<engine::Object> _stars_group, _rewards_group;
    std::array<engine::Ref<LevelStarUI>, 3> _stars;
    engine::Ref<LevelTargetUI> _pass_target, _fail_target, _limit_target;
    engine::Ref<BoostGroupUI> _boost_group;
    engine::Ref<engine::Button> _upgrade_button, _play_button, _video_play_button, _video_button,
        _close_button;
    engine::Ref<engine::Object> _red_point, _upgrade_notice, _activity_rt, _bottom_group, _video_group;
    std::vector<engine::Ref<engine::Image>> _roll_images;
    bool _roll_on = false;
    float _tick = 0.f;
    std::int32_t _counter = 0;
    ZarnLevel* _level = nullptr;  // owned by the progression tree; normal levels only
    bool _leaving = false;
    bool _drawing = false;  // a video was earned and its boost is being drawn
};

}  // namespace game
