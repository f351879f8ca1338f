#pragma once
#include <cstdint>
#include <string>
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
struct GameConfigGroup;
struct ShopConfig;
}  // namespace vexa

namespace game {

class StoreService;
struct VerifiedPurchase;

// Where an offer window shows the price line of a bundle (paths below the window).
struct OfferPriceNodes {
    std::string Discount;      // "-{0}%"
    std::string Undiscounted;  // "{0} {1}", the price before the discount
    std::string Price;         // the store's price text
};

// What the paid offers' windows share: the price line of a bundle, the reward cells of its items,
// the run's countdown with the clock's second hand, and closing on a purchase the store reports.
// A window derived from it calls these from its own on_create, on_tick and filling; each piece it
// does not call stays off.
class OfferWindow : public ActivityWindow {
protected:
    // The game tables of the live-ops engine, null without one.
    const vexa::GameConfigGroup* game_tables();

    // Shows the bundle's discount, its undiscounted price and the store's price of `shop` at `nodes`.
    void show_price_line(const vexa::ShopConfig& shop, const vexa::BundleConfig& bundle,
                         const OfferPriceNodes& nodes);
    // A cell from the template `cell_template` under `parent`, its "Icon" the reward row's picture and
    // its "Text" "x" and the count as rewards are written; false (logged) without the reward row or
    // the parent. The cells are the window's until clear_reward_cells.
    bool add_reward_cell(const std::string& cell_template, int reward_id, int count, engine::Object* parent);
    void clear_reward_cells();

    // The countdown label "TimeLabel" and the second hand "Second" below `clock_path`, from on_create.
    void bind_clock(const std::string& clock_path);
    // The same for a window whose countdown label and second hand lie apart.
    void bind_clock(const std::string& label_path, const std::string& hand_path);
    // The countdown shows `remaining_seconds` while they are 0 or more (a run already over leaves it).
    void show_countdown(std::int32_t remaining_seconds);
    // On every tick: the countdown, and the hand turns a quarter (an overshooting half-second turn)
    // once at least a second of game time has passed since it last did.
    void tick_clock(std::int32_t remaining_seconds);

    // From on_create: any purchase the store reports from now on closes the window, whichever
    // product it was. The listening ends with the window.
    void close_on_any_purchase();

    void on_destroy() override;

private:
    std::vector<engine::Ref<vexa::BaseUI>> _reward_cells;
    engine::Ref<engine::RichTextLabel> _time_label;
    engine::Ref<engine::Object> _second_hand;
    double _hand_moved_at = 0.0;
    StoreService* _store = nullptr;  // whose purchase signal this listens to; not owned
    engine::Signal<const VerifiedPurchase&>::Id _purchase_id = 0;
};

}  // namespace game
