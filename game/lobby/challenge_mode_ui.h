#pragma once
#include <memory>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Button;
class RichTextLabel;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class BoostGroupUI;
class LevelChooseUI;
class LevelTargetUI;
class ZarnRestaurant;

// The challenge tab of the level window: the restaurant's current challenge level with its targets,
// rewards and kitchen speed-up and its own play button, or a panel saying when it unlocks, or that
// every challenge level is passed.
class ChallengeModeUI : public vexa::BaseUI {
public:
    // One reward of the challenge level.
    class RewardItemUI : public vexa::BaseUI {
    public:
        void Refresh(const vexa::RewardsConfig& config, int count);
        static void VisitFields(engine::FieldVisitor<RewardItemUI> auto&) {}
    };
    static constexpr const char* RewardItemPrefabPath = "Common/MainUI/ChallengeLevelReward";

    void Init(LevelChooseUI& level_choose, ZarnRestaurant& restaurant);
    bool IsLockPanelShown() const;
    bool IsContentShown() const;
    bool HasStarted() const { return _started; }
    BoostGroupUI* BoostGroup() const { return _boost_group.Get(); }

    static void VisitFields(engine::FieldVisitor<ChallengeModeUI> auto&) {}

protected:
    void on_create() override;

private:
    void on_play_clicked();

    ZarnRestaurant* _restaurant = nullptr;  // owned by the progression tree
    engine::Ref<BoostGroupUI> _boost_group;
    engine::Ref<engine::Button> _play_button;
    engine::Ref<LevelTargetUI> _pass_target, _fail_target, _limit_target;
    engine::Ref<engine::Object> _lock_panel, _content_panel, _rewards;
    engine::Ref<engine::RichTextLabel> _lock_text, _acceleration_text;
    engine::Ref<engine::SkeletonAnimation> _character;
    // The level was handed to the scene manager: the play button does not load it a second time.
    bool _started = false;
};

}  // namespace game
