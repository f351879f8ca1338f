#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/resource.h"
#include "framework/ui/window_ui.h"
#include "game/model/reward_data.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class CommonRewardItemUI;

// The shared window that shows rewards a feature has already granted, and on claim flies each to
// its counter. It grants nothing itself.
class ClaimRewardWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/ClaimRewardWindow";
    static constexpr std::string_view ItemPrefabPath = "Common/Base/ClaimRewardItem";
    static constexpr float FlyDuration = 0.8f;

    ClaimRewardWindow* Init(const RewardData& reward, std::function<void()> close_callback);
    // The cells are made once the window is open, so this may be called during its open animation.
    ClaimRewardWindow* Init(std::vector<RewardData> rewards, std::shared_ptr<const engine::Sprite> gift_image,
                            std::function<void()> close_callback);

    const std::vector<engine::Ref<CommonRewardItemUI>>& Items() const { return _item_ui_list; }

    // The window finds its parts when it is created: nothing to list.
    static void VisitFields(engine::FieldVisitor<ClaimRewardWindow> auto&) {}

protected:
    void on_create() override;
    void on_open() override;
    void on_close() override;

private:
    void fill();
    void clear_items();
    void on_claim();

    std::vector<engine::Ref<CommonRewardItemUI>> _item_ui_list;
    engine::Ref<engine::RectTransform> _content_rt;
    engine::Ref<engine::RectTransform> _gift_rt;
    engine::Ref<engine::Image> _gift_image;
    engine::Ref<engine::RectTransform> _reward_rt;
    std::function<void()> _close_callback;
    std::vector<RewardData> _rewards;
    std::shared_ptr<const engine::Sprite> _gift_sprite;
    int _fill_generation = 0;  // a newer Init replaces a fill still waiting for the open
    bool _claimed = false;
};

}  // namespace game
