#pragma once
#include <cstdint>
#include <string_view>

#include "game/store/offers/offer_window.h"

namespace vexa {
struct BundleConfig;
}

namespace game {

class TimePackActivity;

// The time-limited pack's window: the offered row's bundle (five items in their five places, three
// in their three, any other number in a grid), its price line, the run's countdown with the clock's
// second hand, and the buy button. Any purchase the store reports closes it.
class TimePackWindow final : public OfferWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/TimePack/TimePackWindow";
    static constexpr std::string_view RewardPrefabPath = "Activity/TimePack/TimePackReward";

    // Shows the pack's current run; the opener calls it right after opening.
    void Refresh();

protected:
    void on_create() override;
    void on_tick(float dt) override;

private:
    TimePackActivity* pack();
    void fill_rewards(const vexa::BundleConfig& bundle);
    std::int32_t remaining_seconds();
};

}  // namespace game
