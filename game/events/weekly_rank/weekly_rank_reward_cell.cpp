/*
 * Puts a reward's sprite and a text into a cell object by looking up its named child nodes.
 */
#include "game/events/weekly_rank/weekly_rank_reward_cell.h"

#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/ui_manager.h"

namespace game {

// The two parts are independent: an absent node or component is skipped, and a sprite that isn't
// found leaves the current picture in place.
void FillWeeklyRankRewardCell(engine::Object& cell, vexa::UIManager& ui, const vexa::RewardsConfig& reward,
                              const std::string& text) {
    if (engine::Object* picture = cell.Find("_Image"))
        if (auto* image = picture->GetComponent<engine::Image>())
            if (auto sprite = ui.FindSprite("CommonAtlas", reward.Image)) image->SetSprite(sprite);
    if (engine::Object* number = cell.Find("_Text"))
        if (auto* label = number->GetComponent<engine::RichTextLabel>()) label->SetText(text);
}

}  // namespace game
