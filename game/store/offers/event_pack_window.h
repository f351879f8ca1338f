#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "game/store/offers/offer_window.h"

namespace vexa {
struct BundleConfig;
}  // namespace vexa

namespace game {

class EventPackActivity;

// Where a pack window puts the rewards after its headline one: in "Root/Reward4" for up to four
// more and "Root/Reward8" for up to eight (the special and festival windows), or always in
// "Root/Reward8" (the Christmas window).
enum class PackRewardSlots { BySize, AlwaysEight };

// The window of a restaurant event's pack: the rung the run shows, its bundle's rewards, the price
// line (discount, undiscounted price, store price), the countdown and the clock's second hand. Its
// buy button buys through its pack; any purchase the store reports closes it.
class EventPackWindow : public OfferWindow {
public:
    // The pack the window shows, null when it is gone.
    EventPackActivity* Activity() const;
    // Shows the pack's current run; the opener calls it right after opening, so a window opened
    // again while it was closing shows the run anew.
    void Refresh();

protected:
    EventPackWindow(std::string_view activity_name, std::string_view reward_template, PackRewardSlots slots);

    void on_create() override;
    void on_tick(float dt) override;

private:
    void fill();
    void fill_rewards(const vexa::BundleConfig& bundle);
    std::int32_t remaining_seconds() const;

    std::string _activity_name;
    std::string _reward_template;
    PackRewardSlots _slots;
};

class SpecialPackWindow final : public EventPackWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/SpecialPack/SpecialPackWindow";
    static constexpr std::string_view RewardPrefabPath = "Activity/SpecialPack/SpecialPackReward";
    SpecialPackWindow();
};

class FestivalPackWindow final : public EventPackWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/FestivalPack/FestivalPackWindow";
    static constexpr std::string_view RewardPrefabPath = "Activity/FestivalPack/FestivalPackReward";
    FestivalPackWindow();
};

class ChristmasPackWindow final : public EventPackWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/FestivalPack2/FestivalPackWindow";
    static constexpr std::string_view RewardPrefabPath = "Activity/FestivalPack2/FestivalPackReward";
    ChristmasPackWindow();
};

}  // namespace game
