#pragma once
#include <string>
#include <vector>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"
#include "game/model/reward_data.h"

namespace engine {
class Object;
}

namespace game {

class CommonRewardItemUI;

// What the mini-games' own reward windows share: a cell per reward made from a template, and on
// claim each reward flown from its cell to its counter. The rewards were granted before the window
// opened; the window only shows them.
class MinigameRewardWindow : public vexa::WindowUI {
public:
    static constexpr float FlyDuration = 0.8f;

    const std::vector<engine::Ref<CommonRewardItemUI>>& Items() const { return _item_ui_list; }

protected:
    // One cell per reward from `item_template` under `parent`, its icon and count at those paths; a
    // reward carrying its own picture shows it at its native size.
    void fill_cells(const std::vector<RewardData>& rewards, const std::string& item_template,
                    engine::Object* parent, const std::string& icon_path, const std::string& count_path);
    void clear_cells();
    // Flies every cell's reward to its counter, "sfx_collect" playing as each arrives.
    void fly_cells();

private:
    std::vector<engine::Ref<CommonRewardItemUI>> _item_ui_list;
};

}  // namespace game
