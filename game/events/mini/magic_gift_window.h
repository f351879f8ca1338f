#pragma once
#include <string_view>

#include "engine/component_fields.h"
#include "game/store/offers/offer_window.h"

namespace vexa {
struct BundleConfig;
}

namespace game {

class MagicGiftActivity;

// The magic gift's window: the pack of the tier the run stands in, with its price line, contents and
// diamonds, the tier's progress and the run's countdown. Any purchase the store reports closes it.
class MagicGiftWindow : public OfferWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/MagicGift/MagicGiftWindow";
    static constexpr std::string_view SchedulerPrefabPath = "Activity/MagicGift/MagicGiftScheduler";
    static constexpr std::string_view RewardPrefabPath = "Activity/MagicGift/MagicGiftReward";
    static constexpr std::string_view GiftAnimation = "mofalihe_zhujiemian";
    // The pack's diamonds, shown on their own label rather than as a cell.
    static constexpr int kDiamondReward = 101;
    static void VisitFields(engine::FieldVisitor<MagicGiftWindow> auto&) {}

    MagicGiftActivity* Activity() const;

protected:
    void on_create() override;
    void on_tick(float dt) override;

private:
    void fill_items(const vexa::BundleConfig& bundle);
};

}  // namespace game
