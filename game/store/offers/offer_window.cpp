/*
 * Supplies the pieces that the offer windows assemble: price texts, reward cells, a clock and a
 * purchase listener. The clock works in two steps, since bind_clock finds the nodes and starts the
 * timing, and tick_clock then uses them on each tick. Cells, label and hand are held as Refs and
 * tested before use, so nodes missing from a prefab or already destroyed are passed over. The
 * purchase listener is connected at most once at a time and taken off in on_destroy.
 */
#include "game/store/offers/offer_window.h"

#include "engine/object.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/core/utils.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/offer_price_texts.h"
#include "game/model/services/monetisation_services.h"

namespace game {

namespace {

// The hand turns for half of each one-second period and rests for the other half; four turns of
// -90 degrees bring it round.
constexpr float kHandTurn = -90.f;
constexpr float kHandTurnSeconds = 0.5f;
constexpr double kHandPeriodSeconds = 1.0;

// A missing node or a node without a label is skipped silently, so a prefab may leave out parts of
// the price line.
void set_text(engine::Object& root, const std::string& path, const std::string& value) {
    if (engine::Object* node = root.Find(path))
        if (auto* text = node->GetComponent<engine::RichTextLabel>()) text->SetText(value);
}

}  // namespace

const vexa::GameConfigGroup* OfferWindow::game_tables() {
    InnerActivityManager* manager = Services().Find<InnerActivityManager>();
    return manager ? manager->GameConfigGroup() : nullptr;
}

void OfferWindow::show_price_line(const vexa::ShopConfig& shop, const vexa::BundleConfig& bundle,
                                  const OfferPriceNodes& nodes) {
    const OfferPriceTexts prices =
        MakeOfferPriceTexts(Services().Get<StoreService>().GetProductPrice(shop), bundle.Discount);
    set_text(GetObject(), nodes.Discount, prices.Discount);
    set_text(GetObject(), nodes.Undiscounted, prices.Undiscounted);
    set_text(GetObject(), nodes.Price, prices.Price);
}

bool OfferWindow::add_reward_cell(const std::string& cell_template, int reward_id, int count,
                                  engine::Object* parent) {
    const vexa::GameConfigGroup* game = game_tables();
    const vexa::RewardsConfig* reward = nullptr;
    // The search runs through the whole table, so if two rows share an Id the later one is used.
    if (game && game->RewardsConfigList)
        for (const vexa::RewardsConfig& row : *game->RewardsConfigList)
            if (row.Id == reward_id) reward = &row;
    if (!reward) {
        error("no Rewards row {0}: its cell is left out", reward_id);
        return false;
    }
    auto* cell = parent ? create_ui<vexa::BaseUI>(cell_template, parent) : nullptr;
    if (!cell) {
        error("no place or no template {0} for the cell of reward {1}", cell_template, reward_id);
        return false;
    }
    // The cell is recorded before it is filled, so clear_reward_cells removes it even when its
    // icon or text node is missing.
    _reward_cells.emplace_back(cell);
    if (auto* icon = cell->GetObject().Find("Icon"))
        if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite("CommonAtlas", reward->Image);
    set_text(cell->GetObject(), "Text", "x" + vexa::ConfigExtension::ToRewardNumberText(reward, count));
    return true;
}

void OfferWindow::clear_reward_cells() {
    // A cell destroyed by other means leaves an empty Ref here and is skipped; the list is emptied
    // afterwards in either case.
    for (engine::Ref<vexa::BaseUI>& reward : _reward_cells)
        if (vexa::BaseUI* cell = reward.Get())
            destroy_ui(cell, /*destroy_object=*/true, /*drop_from_record=*/true);
    _reward_cells.clear();
}

void OfferWindow::bind_clock(const std::string& clock_path) {
    bind_clock(clock_path + "/TimeLabel", clock_path + "/Second");
}

void OfferWindow::bind_clock(const std::string& label_path, const std::string& hand_path) {
    _time_label = find_component<engine::RichTextLabel>(label_path, nullptr, false);
    _second_hand = GetObject().Find(hand_path);
    // Timing starts at binding, so the first turn comes a full second later and not on the first
    // tick.
    _hand_moved_at = engine::Time::TimeSinceStart();
}

void OfferWindow::show_countdown(std::int32_t remaining_seconds) {
    if (remaining_seconds < 0) return;
    if (engine::RichTextLabel* label = _time_label.Get())
        label->SetText(vexa::Utils::FormatSecondToTimeString(remaining_seconds, false));
}

void OfferWindow::tick_clock(std::int32_t remaining_seconds) {
    show_countdown(remaining_seconds);
    const double now = engine::Time::TimeSinceStart();
    if (now - _hand_moved_at < kHandPeriodSeconds) return;
    // The time is set to now and not moved on by one period: after a frame of three seconds the
    // hand turns once and does not catch up with three turns.
    _hand_moved_at = now;
    if (engine::Object* hand = _second_hand.Get())
        engine::Tweens::RotateZBy(*hand, kHandTurn, kHandTurnSeconds)->SetEase(engine::Ease::OutBack);
}

void OfferWindow::close_on_any_purchase() {
    // A second call would connect another handler and overwrite _purchase_id, leaving the first
    // one impossible to disconnect.
    if (_store || !Services().IsInstalled<StoreService>()) return;
    _store = &Services().Get<StoreService>();
    // The handler captures a Ref and not the bare this, and looks at it again when the signal
    // fires.
    const engine::Ref<OfferWindow> self(this);
    _purchase_id = _store->OnPurchaseSuccess().Connect([self](const VerifiedPurchase&) {
        if (OfferWindow* window = self.Get()) window->Close();
    });
}

void OfferWindow::on_destroy() {
    // Only while the store listened to is still the installed one: a store gone takes its signal along.
    if (_store && Services().IsInstalled<StoreService>() && &Services().Get<StoreService>() == _store)
        _store->OnPurchaseSuccess().Disconnect(_purchase_id);
    // With the pointer cleared, a repeated call finds nothing to disconnect.
    _store = nullptr;
}

}  // namespace game
