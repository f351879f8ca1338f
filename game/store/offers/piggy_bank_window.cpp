/*
 * Runs the piggy bank's main window. Refresh reads the bank's current row and savings, fills the
 * texts, picks which buy button is visible and stores the fill in _slider_value. That value later
 * decides in close_or_ask whether leaving closes at once or opens the warning, so Refresh has to
 * run before the player can leave. The countdown is renewed on each tick, while the rest changes
 * only with Refresh.
 */
#include "game/store/offers/piggy_bank_window.h"

#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/skeleton_animation.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/model/offer_price_texts.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"
#include "game/store/offers/piggy_bank_activity.h"
#include "game/store/offers/piggy_bank_small_windows.h"

namespace game {

namespace {

// A missing node or label is skipped silently, so a prefab may leave out any of these texts.
void set_text(engine::Object& root, const std::string& path, const std::string& value) {
    if (engine::Object* node = root.Find(path))
        if (auto* text = node->GetComponent<engine::RichTextLabel>()) text->SetText(value);
}

void show(engine::Object& root, const std::string& path, bool shown) {
    if (engine::Object* node = root.Find(path)) node->SetActive(shown);
}

}  // namespace

// Looked up anew on each use and not stored; null when the kind is not found or is of another
// type.
PiggyBankActivity* PiggyBankWindow::bank() {
    return dynamic_cast<PiggyBankActivity*>(find_kind(activity_names::kPiggyBank));
}

void PiggyBankWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) Property().CommonAnimationTransform = root;
    register_button("Root/CloseButton", [this] { close_or_ask(); });
    register_button("Root/InfoButton", [this] {
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<PiggyBankHelpWindow>(vexa::UILayer::Common);
    });
    register_button("Root/PurchaseButton", [this] {
        if (PiggyBankActivity* kind = bank()) kind->Purchase();
    });
    register_button("Root/DisablePurchaseButton", [this] { show_missing_diamonds(); });
    bind_countdown("Root/TimeLabel/Text");
}

void PiggyBankWindow::Refresh() {
    PiggyBankActivity* kind = bank();
    const vexa::PiggyBankActivityConfig* row = kind ? kind->CurrentRow() : nullptr;
    if (!row) {
        error("the piggy bank window has no bank to show");
        return;
    }
    engine::Object& root = GetObject();
    const int savings = kind->Savings();
    // Full is decided by RewardEnd; RewardFull is only printed, at the slider's lower mark. A
    // RewardEnd of 0 with no savings counts as full, so the division below is not reached with a
    // zero.
    const bool full = savings >= row->RewardEnd;
    // With a RewardEnd of 200, savings of 150 give 0.75, and 200 or more give exactly 1, which
    // close_or_ask compares against.
    _slider_value = full ? 1.f : static_cast<float>(savings) / static_cast<float>(row->RewardEnd);
    // Set without notifying, so showing the value does not trigger the slider's change listeners.
    if (auto* slider = find_component<engine::Slider>("Root/ProgressSlider"))
        slider->SetValueWithoutNotify(_slider_value);
    if (auto* figure = find_component<engine::SkeletonAnimation>("Root/PiggyFigure"))
        figure->SetAnimation(0, full ? "animation" : "2", /*loop=*/true);
    show(root, "Root/PriceOff", full);
    set_text(root, "Root/ProgressSlider/Down/Text", std::to_string(row->RewardFull));
    set_text(root, "Root/ProgressSlider/Up/Text", std::to_string(row->RewardEnd));
    set_text(root, "Root/Current/Text", std::to_string(savings));
    // The two buttons swap places: exactly one is shown, and the disabled one leads to the hint
    // about the missing diamonds.
    show(root, "Root/PurchaseButton", full);
    show(root, "Root/DisablePurchaseButton", !full);
    const vexa::GameConfigGroup* game = game_tables();
    const vexa::ShopConfig* shop =
        game ? vexa::ConfigExtension::GetShopConfig(*game, row->ShopConfigID) : nullptr;
    if (shop) {
        const OfferPriceTexts prices =
            MakeOfferPriceTexts(Services().Get<StoreService>().GetProductPrice(*shop), row->PriceOff);
        // Both buttons carry the price, so it can be read before the bank is full.
        set_text(root, "Root/PurchaseButton/PriceText", prices.Price);
        set_text(root, "Root/DisablePurchaseButton/PriceText", prices.Price);
        set_text(root, "Root/PriceOff/Count", prices.Discount);
        set_text(root, "Root/PurchaseButton/Flag/Text", prices.Undiscounted);
    } else {
        // The price texts keep what they held; the content, the buttons and the countdown are
        // still refreshed.
        error("no Shop row {0} for piggy bank row {1}: no price is shown", row->ShopConfigID, row->Id);
    }
    show_countdown(remaining_seconds());
}

void PiggyBankWindow::on_tick(float) { show_countdown(remaining_seconds()); }

// Gives -1 without a bank, which leaves 0 free to mean a run with no time left.
std::int32_t PiggyBankWindow::remaining_seconds() {
    PiggyBankActivity* kind = bank();
    return kind ? kind->CalculateRemainingSeconds() : -1;
}

// Handles a tap outside Root like the close button. Taps are ignored while a waiting window is
// open, and also until the window is fully opened or once it has begun to close.
void PiggyBankWindow::OnPointerClick(const engine::PointerEventData& click) {
    const vexa::UIManager* ui = GetUIManager();
    if (ui && ui->IsOpenWaitingWindow()) return;
    engine::Object* root = GetObject().Find("Root");
    auto* rect = root ? root->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || State() != WindowState::Opened) return;
    const auto local = engine::ScreenToLocalInRect(*rect, click.position);
    // Only a position that converts and lies inside Root keeps the window open; a failed
    // conversion is treated as a tap outside.
    if (local && rect->LocalRect().Contains(*local)) return;
    // A callback that returns false vetoes the close; an unset one allows it.
    if (Property().ClickOutsideWindowRectCallback && !Property().ClickOutsideWindowRectCallback()) return;
    close_or_ask();
}

void PiggyBankWindow::close_or_ask() {
    vexa::UIManager* ui = GetUIManager();
    // The exact comparison works because Refresh stores the literal 1 for a full bank. Before any
    // Refresh the value is 0, so the window closes without asking.
    if (_slider_value != 1.f || !ui) {
        Close();
        return;
    }
    auto* warning = ui->OpenWindow<PiggyBankChanceWindow>(vexa::UILayer::Common);
    // If the warning cannot be opened the window closes anyway, so the player is not held in it.
    if (!warning) {
        Close();
        return;
    }
    const engine::Ref<PiggyBankWindow> self(this);
    // Runs after the warning has closed itself; the Ref covers the case that this window went
    // first.
    warning->OnGiveup = [self] {
        if (PiggyBankWindow* window = self.Get()) window->Close();
    };
}

// Opens the hint beside the disabled button with the amount still missing: with a RewardEnd of 200
// and savings of 150 it names 50. Without a row or a manager nothing opens and no callback is
// attached.
void PiggyBankWindow::show_missing_diamonds() {
    PiggyBankActivity* kind = bank();
    const vexa::PiggyBankActivityConfig* row = kind ? kind->CurrentRow() : nullptr;
    vexa::UIManager* ui = GetUIManager();
    auto* tips = row && ui ? ui->OpenWindow<PiggyBankTips>(vexa::UILayer::Common) : nullptr;
    if (!tips) return;
    engine::Object* anchor = GetObject().Find("Root/TipsRoot");
    tips->Init(anchor ? anchor->GetTransform().Position() : GetTransform().Position(),
               row->RewardEnd - kind->Savings());
    // However the hint closes, the player is sent to the levels to fill the bank.
    const engine::Ref<PiggyBankWindow> self(this);
    ZarnManager* zarn = Services().Find<ZarnManager>();
    const engine::Ref<ZarnManager> progression(zarn);
    // The two targets are checked separately, so the level window opens even if the bank's window
    // is already gone. This window closes last, after the level window has been asked for.
    tips->OnWindowClose.Connect([self, progression](vexa::WindowUI&) {
        if (ZarnManager* model = progression.Get())
            if (ZarnWorld* world = model->CurrentWorld()) world->OpenLevelWindow(true);
        if (PiggyBankWindow* window = self.Get()) window->Close();
    });
}

}  // namespace game
