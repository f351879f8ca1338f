/*
 * Fills one reward cell and launches its flight to the counter. The Refresh calls store the row
 * and the amount as well as drawing them, and FlyToCounter later reads that stored state. So Init
 * must bind the parts first, and a Refresh must come before the flight.
 */
#include "game/rewards/common_reward_item_ui.h"

#include <string>

#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/config_extension.h"
#include "framework/ui/ui_manager.h"
#include "game/rewards/fly_effect_ui_extension.h"

namespace game {

CommonRewardItemUI* CommonRewardItemUI::Init(std::string_view image_path, std::string_view count_path) {
    IconImage = find_component<engine::Image>(image_path);
    CountText = find_component<engine::RichTextLabel>(count_path);
    return this;
}

void CommonRewardItemUI::Refresh(const vexa::RewardsConfig& row, std::int32_t count,
                                 std::string_view prefix) {
    Config = row;
    Count = count;
    // A sprite that is not found leaves the icon as it was rather than blanking it.
    if (engine::Image* icon = IconImage.Get())
        if (auto sprite = find_sprite("CommonAtlas", row.Image)) icon->SetSprite(sprite);
    // The row shapes the amount's text here, whereas RefreshCount prints the bare number.
    if (engine::RichTextLabel* text = CountText.Get())
        text->SetText(std::string(prefix) + vexa::ConfigExtension::ToRewardNumberText(&row, count));
}

void CommonRewardItemUI::Refresh(const RewardData& reward, std::string_view prefix) {
    if (reward.Config) {
        Refresh(*reward.Config, reward.Count, prefix);
        return;
    }
    // Clears the row of an earlier reward; otherwise a reused cell would fly with the old row and
    // the new amount.
    Config.reset();
    RefreshCount(reward.Count, prefix);
}

void CommonRewardItemUI::RefreshImage(std::shared_ptr<const engine::Sprite> sprite) {
    if (engine::Image* icon = IconImage.Get()) icon->SetSprite(std::move(sprite));
}

void CommonRewardItemUI::RefreshCount(std::int32_t count, std::string_view prefix) {
    Count = count;
    if (engine::RichTextLabel* text = CountText.Get())
        text->SetText(std::string(prefix) + std::to_string(count));
}

void CommonRewardItemUI::FlyToCounter(vexa::UIManager& ui, float duration) const {
    const engine::Image* icon = IconImage.Get();
    // Without an icon the flight starts from the cell itself.
    const engine::Vector3 start = icon ? icon->GetTransform().Position() : GetTransform().Position();
    // The window is gone by the time the reward lands, so the sound goes through the manager.
    vexa::UIManager* manager = &ui;
    FlyEffectUIExtension::FlyReward(ui, start, Config ? &*Config : nullptr, Count, {}, duration, [manager] {
        if (vexa::AudioManager* audio = manager->GetAudioManager()) audio->PlaySound("sfx_collect");
    });
}

}  // namespace game
