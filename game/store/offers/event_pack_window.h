#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "game/liveops/activity_window.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine
namespace vexa {
struct BundleConfig;
struct ShopConfig;
}  // namespace vexa

namespace game {

class EventPackActivity;
class StoreService;
struct VerifiedPurchase;

// Where a pack window puts the rewards after its headline one: in "Root/Reward4" for up to four
// more and "Root/Reward8" for up to eight (the special and festival windows), or always in
// "Root/Reward8" (the Christmas window).
enum class PackRewardSlots { BySize, AlwaysEight };

// The window of a restaurant event's pack: the rung the run shows, its bundle's rewards, the price
// line (discount, undiscounted price, store price), the countdown and the clock's second hand. Its
// buy button buys through its pack; any purchase the store reports closes it.
class EventPackWindow : public ActivityWindow {
public:
    // The pack the window shows, null when it is gone.
    EventPackActivity* Activity() const;
    // Shows the pack's current run; the opener calls it right after opening, so a window opened
    // again while it was closing shows the run anew.
    void Refresh();

protected:
    EventPackWindow(std::string_view activity_name, std::string_view reward_template, PackRewardSlots slots);

    void on_create() override;
    void on_destroy() override;
    void on_tick(float dt) override;

private:
    void fill();
    void fill_rewards(const vexa::BundleConfig& bundle);
    bool add_reward(int reward_id, int count, engine::Object* parent);
    void refresh_countdown();
    void turn_clock_hand();
    void clear_rewards();

    std::string _activity_name;
    std::string _reward_template;
    PackRewardSlots _slots;
    engine::Ref<engine::RichTextLabel> _time_label;
    engine::Ref<engine::Object> _second_hand;
    std::vector<engine::Ref<vexa::BaseUI>> _rewards;
    float _hand_angle = 0.f;
    double _hand_moved_at = 0.0;
    StoreService* _store = nullptr;  // whose purchase signal this listens to; not owned
    engine::Signal<const VerifiedPurchase&>::Id _purchase_id = 0;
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
