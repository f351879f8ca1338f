/*
 * Builds a cell per reward, keeps references to the cells, and later flies or destroys them
 * through that list. Each reference is checked for null before use, so a cell that is already gone
 * is skipped. Filling starts by clearing, so a second fill replaces the cells.
 */
#include "game/features/minigames/minigame_reward_window.h"

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "framework/ui/ui_manager.h"
#include "game/rewards/common_reward_item_ui.h"

namespace game {

void MinigameRewardWindow::fill_cells(const std::vector<RewardData>& rewards,
                                      const std::string& item_template, engine::Object* parent,
                                      const std::string& icon_path, const std::string& count_path) {
    clear_cells();
    if (!parent) {
        error("{0}: no place for the reward cells", GetObject().Name());
        return;
    }
    for (const RewardData& reward : rewards) {
        auto* cell = create_ui<CommonRewardItemUI>(item_template, parent);
        // A reward whose cell could not be created is skipped, so the list can be shorter than the
        // rewards.
        if (!cell) continue;
        cell->Init(icon_path, count_path);
        cell->Refresh(reward, "");
        if (reward.CustomSprite && _ui_manager)
            if (auto sprite = _ui_manager->FindSprite("CommonAtlas", *reward.CustomSprite)) {
                // Applied after Refresh, so the reward's own picture is the last one set.
                cell->RefreshImage(sprite);
                if (engine::Image* icon = cell->IconImage.Get()) icon->SetNativeSize();
            }
        _item_ui_list.emplace_back(cell);
        if (auto* rect = cell->GetObject().GetComponent<engine::RectTransform>()) rect->RebuildLayoutNow();
    }
    // The parent is laid out last, once its cells have been rebuilt.
    if (auto* rect = parent->GetComponent<engine::RectTransform>()) rect->RebuildLayoutNow();
}

void MinigameRewardWindow::clear_cells() {
    for (auto& item : _item_ui_list)
        if (CommonRewardItemUI* cell = item.Get()) destroy_ui(cell, true, true);
    _item_ui_list.clear();
}

void MinigameRewardWindow::fly_cells() {
    if (!_ui_manager) return;
    for (auto& item : _item_ui_list)
        if (const CommonRewardItemUI* cell = item.Get()) cell->FlyToCounter(*_ui_manager, FlyDuration);
}

}  // namespace game
