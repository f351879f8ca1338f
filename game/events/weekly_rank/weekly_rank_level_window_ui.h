#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine
namespace vexa {
struct RewardsConfig;
}

namespace game {

class BoostGroupUI;
class LevelTargetUI;
class WeeklyRankActivity;
class ZarnWeeklyRankLevel;

// The start window of one tournament level: its targets, first-clear rewards, speed and best score,
// the boost picker, and the play button that downloads the map first when it is missing.
class WeeklyRankLevelWindowUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/WeeklyRank/WeeklyRankLevelWindow";

    // Shows level `index` (1 to 5).
    void Init(int index);
    int Index() const { return _index; }
    // Plays the level, as the play button does.
    void Play();

protected:
    void on_create() override;

private:
    WeeklyRankActivity* activity() const;
    void clear_rewards();

    engine::Ref<BoostGroupUI> _boost_group;
    engine::Ref<LevelTargetUI> _target1, _target2, _mode;
    engine::Ref<engine::Object> _rewards, _reward_taken;
    engine::Ref<engine::RichTextLabel> _title, _acceleration, _score;
    std::vector<engine::Ref<vexa::BaseUI>> _reward_items;
    std::shared_ptr<ZarnWeeklyRankLevel> _level;
    int _index = 0;
    bool _started = false;
};

}  // namespace game
