#pragma once
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"
#include "game/model/reward_data.h"

namespace game {

class CommonRewardItemUI;

// A bubble listing rewards next to what was tapped; a tap outside it closes it.
class CommonRewardTipsWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/CommonRewardTips";

    // Rewards past the number of cells in the template are not shown.
    CommonRewardTipsWindow* Init(const std::vector<RewardData>& rewards, engine::Vector3 world_position);

    const std::vector<engine::Ref<CommonRewardItemUI>>& Items() const { return _reward_item_list; }

    // The window finds its parts when it is created: nothing to list.
    static void VisitFields(engine::FieldVisitor<CommonRewardTipsWindow> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::Object> _root;
    std::vector<engine::Ref<CommonRewardItemUI>> _reward_item_list;
};

}  // namespace game
