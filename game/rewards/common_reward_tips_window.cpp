/*
 * Binds the reward cells already laid out in the window's template and fills them on request.
 * on_create must run before Init, because Init only reuses the cells gathered there and makes
 * none.
 */
#include "game/rewards/common_reward_tips_window.h"

#include <string>

#include "engine/rect_transform.h"
#include "game/rewards/common_reward_item_ui.h"
#include "platform/format.h"

namespace game {

void CommonRewardTipsWindow::on_create() {
    _root = GetObject().Find("Root");
    if (engine::Object* root = _root.Get()) {
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
        Property().CommonAnimationTransform = root;
    } else {
        error("{0}: no \"Root\"", GetObject().Name());
    }
    _reward_item_list.clear();
    for (int number = 1;; ++number) {
        // With Reward_1, Reward_2 and Reward_4 in the template, only the first two are bound.
        engine::Object* node = GetObject().Find(platform::Format("Root/Rewards/Reward_{0}", number));
        if (!node) break;  // the cells end at the first missing number
        auto* cell = create_ui<CommonRewardItemUI>(*node);
        if (!cell) break;
        cell->Init("Image", "Text");
        _reward_item_list.emplace_back(cell);
    }
}

CommonRewardTipsWindow* CommonRewardTipsWindow::Init(const std::vector<RewardData>& rewards,
                                                     engine::Vector3 world_position) {
    if (engine::Object* root = _root.Get()) root->GetTransform().SetPosition(world_position);
    for (size_t i = 0; i < _reward_item_list.size(); ++i) {
        CommonRewardItemUI* cell = _reward_item_list[i].Get();
        if (!cell) continue;
        const bool shown = i < rewards.size();
        // Spare cells are hidden and needed ones shown again, so Init can be repeated with a
        // longer or shorter list. With three cells, two rewards hide the last one and five rewards
        // fill all three.
        cell->GetObject().SetActive(shown);
        if (shown) cell->Refresh(rewards[i], "");
    }
    return this;
}

}  // namespace game
