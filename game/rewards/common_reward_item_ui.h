#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/resource.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/base_ui.h"
#include "game/model/reward_data.h"

namespace engine {
class Image;
class RichTextLabel;
}  // namespace engine

namespace vexa {
class UIManager;
}

namespace game {

// One reward cell: the reward's icon and its amount text.
class CommonRewardItemUI : public vexa::BaseUI {
public:
    std::optional<vexa::RewardsConfig> Config;
    std::int32_t Count = 0;
    engine::Ref<engine::Image> IconImage;
    engine::Ref<engine::RichTextLabel> CountText;

    // Binds the icon and the label to the children at those paths.
    CommonRewardItemUI* Init(std::string_view image_path, std::string_view count_path);
    void Refresh(const vexa::RewardsConfig& row, std::int32_t count, std::string_view prefix = "");
    // A record without a row keeps the icon and shows the plain number.
    void Refresh(const RewardData& reward, std::string_view prefix = "");
    void RefreshImage(std::shared_ptr<const engine::Sprite> sprite);
    void RefreshCount(std::int32_t count, std::string_view prefix = "");
    // Flies the cell's reward from its icon to the reward's counter, playing "sfx_collect" when it
    // lands; the claim windows call it for rewards granted before they opened.
    void FlyToCounter(vexa::UIManager& ui, float duration) const;

    // A copy is filled by its window: nothing to list.
    static void VisitFields(engine::FieldVisitor<CommonRewardItemUI> auto&) {}
};

}  // namespace game
