/*
 * Fills the store's cells from table rows and turns their taps into purchases, callbacks or boost
 * actions. on_create wires the buttons before a cell has its row, so the handlers check that the
 * row or callback has arrived, and Init then brings it in and draws the cell. Cells keep pointers
 * to the table rows instead of copies, so the rows must outlive them. Products go through
 * StoreService with the window's placement, while boosts are paid for through the currency
 * manager, after which the boost cell redraws itself from the new state.
 */
#include "game/store/store_item_cells.h"

#include <cstdlib>
#include <utility>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/config/config_value_types.h"
#include "framework/core/logger.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/localize_text_label.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/model/currency_types.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/world_guide_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_utils.h"
#include "game/store/store_manager.h"
#include "game/store/store_window.h"
#include "platform/format.h"

namespace game {

namespace {

using vexa::Logger;

constexpr const char* kStoreAtlas = "StoreAtlas";
constexpr const char* kCommonAtlas = "CommonAtlas";

// Null when there is no ZarnManager or it has no wallet yet; callers treat that as nothing owned
// and nothing to spend.
ZarnCurrencyManager* wallet_of(const vexa::BaseUI& piece) {
    const ZarnManager* zarn = piece.Services().Find<ZarnManager>();
    return zarn ? zarn->Currency() : nullptr;
}

// The no-ads mark: shown on a row that removes interstitials until such a product has been bought.
bool shows_no_ads(const vexa::BaseUI& piece, const vexa::ShopConfig* row) {
    if (!row || row->NoAds != 1) return false;
    const StoreManager* store = piece.Services().Find<StoreManager>();
    // With no store manager to ask, the purchase counts as not made and the mark shows.
    return !store || !store->IsRemoveAds();
}

}  // namespace

// ---- shared ----

void StoreCellUI::bind_animator() { _animator = GetObject().GetComponent<engine::Animator>(); }

// Puts the animator in its resting state at once and starts the appearance after the delay, so
// cells given growing delays come in one after another.
void PlayAppear(vexa::UIManager& ui, engine::Animator* animator, float delay) {
    if (!animator) return;
    animator->Play("Normal");
    // The delayed call holds a Ref and tests it, since the cell may be gone by the time the delay
    // is over.
    const engine::Ref<engine::Animator> later(animator);
    ui.DelayCall(
        [later] {
            if (engine::Animator* a = later.Get()) a->Play("Common_appear");
        },
        delay);
}

void StoreCellUI::PlayAppearAnimation(float delay_time) {
    if (vexa::UIManager* ui = GetUIManager()) PlayAppear(*ui, _animator.Get(), delay_time);
}

// A path with no label under it is passed over quietly, which lets one routine serve prefabs that
// lack some of the nodes.
void StoreCellUI::set_text(std::string_view path, const std::string& text) {
    if (auto* label = find_component<engine::RichTextLabel>(path, nullptr, false)) label->SetText(text);
}

// An empty path means the cell's own object. A localized label receives the key itself; if there
// is none, or no localize manager, the plain label gets the text translated once.
void StoreCellUI::set_term(std::string_view path, const std::string& key) {
    engine::Object* node = path.empty() ? &GetObject() : GetObject().Find(path);
    if (!node) return;
    vexa::LocalizeManager* localize = _localize_manager();
    if (auto* term = node->GetComponent<vexa::LocalizeTextLabel>(); term && localize) {
        term->SetLocalizeText(key, *localize);
        return;
    }
    if (auto* label = node->GetComponent<engine::RichTextLabel>())
        label->SetText(Services().Get<vexa::Translator>().Translate(key, {}));
}

void StoreCellUI::set_sprite(std::string_view path, const std::string& atlas, const std::string& sprite) {
    if (auto* image = find_component<engine::Image>(path, nullptr, false))
        image->SetSprite(find_sprite(atlas, sprite, true));
}

void StoreCellUI::set_shown(std::string_view path, bool shown) {
    if (engine::Object* node = GetObject().Find(path)) node->SetActive(shown);
}

// ---- bundle cells ----

std::string StoreGiftbagItemUI::ThousandsText(int value) {
    // Widened before abs, because the lowest int has no positive counterpart in int and would
    // overflow.
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    // Works from the right so that earlier insertions do not shift later positions. For 1234567
    // the commas go in at 4 and then at 1, giving 1,234,567; for 999 the start is 0 and nothing is
    // inserted.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

void StoreGiftbagItemUI::RewardItemUI::on_create() {
    _icon_image = find_component<engine::Image>("__Image");
    _count_text = find_component<engine::RichTextLabel>("__Text");
}

void StoreGiftbagItemUI::RewardItemUI::Refresh(const vexa::RewardsConfig& config, int count) {
    if (engine::Image* icon = _icon_image.Get())
        icon->SetSprite(find_sprite(kCommonAtlas, config.Image, true));
    if (engine::RichTextLabel* text = _count_text.Get())
        text->SetText(vexa::ConfigExtension::ToRewardNumberText(&config, count, "x"));
}

void StoreGiftbagItemUI::on_create() {
    bind_animator();
    register_button("__Button", [this] { on_purchase_clicked(); });
}

// Draws the whole bundle: title, price, marks, diamonds and rewards. Reward cells are only added
// here and not cleared, so it is meant to run once for a cell.
void StoreGiftbagItemUI::Init(StoreWindow& window, const vexa::ShopConfig& config,
                              const vexa::BundleConfig& bundle_config) {
    _window = &window;
    _config = &config;
    _bundle_config = &bundle_config;
    set_shown("__TimeGroup", false);
    set_term("TitleGroup/__TitleText", bundle_config.Name);
    set_sprite("Icon/__icon", kStoreAtlas, bundle_config.Icon);
    const StoreManager* store = Services().Find<StoreManager>();
    // Null both when there is no store manager and when the store knows no such product; the price
    // then falls back to the table.
    const platform::Product* product = store ? store->GetProduct(config) : nullptr;
    if (product) {
        const platform::ProductMetadata& meta = product->metadata;
        const std::string head = "IAP: product is ok, " + product->id;
        Logger::Log("{0}: localizedPriceString: {1}", head, meta.localized_price_string);
        Logger::Log("{0}: localizedTitle: {1}", head, meta.localized_title);
        Logger::Log("{0}: localizedDescription: {1}", head, meta.localized_description);
        Logger::Log("{0}: isoCurrencyCode: {1}", head, meta.iso_currency_code);
        Logger::Log("IAP: product is ok, {0}: localizedPrice: {1}", product->id, meta.localized_price);
    } else {
        Logger::Log("IAP: product is null, ${0}", config.Price);
    }
    // A buy button never goes without a price: the table's when the store names none.
    const bool priced = product && !product->metadata.localized_price_string.empty();
    set_text("__Button/__price",
             priced ? product->metadata.localized_price_string : platform::Format("${0}", config.Price));
    set_shown("BestGroup", config.Best_deal == vexa::ConfigConst::ShopConfig_Best);
    refresh_no_ads();
    const std::vector<int>& counts = bundle_config.BundleItemCountList;
    // The first count is taken as the diamonds, and an empty list shows 0.
    set_text("goods/reward1/diamond/__Text", ThousandsText(counts.empty() ? 0 : counts.front()));
    // The first item is the diamonds above; every further one is a reward cell of its own.
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    engine::Object* content = GetObject().Find("goods/__Content");
    // Starts at 1 because item 0 is already shown above. Without a content node the loop does not
    // run at all.
    for (size_t i = 1; i < bundle_config.BundleItemList.size() && content; ++i) {
        // The search does not stop at a match, so if an Id is listed twice the later row is used.
        const vexa::RewardsConfig* row = nullptr;
        if (tables && tables->RewardsConfigList)
            for (const vexa::RewardsConfig& r : *tables->RewardsConfigList)
                if (r.Id == bundle_config.BundleItemList[i]) row = &r;
        // A reward without a row costs only its own cell; the items after it are still added.
        if (!row) {
            warning("Init: bundle {0} names reward {1}, which has no row", config.Id,
                    bundle_config.BundleItemList[i]);
            continue;
        }
        auto* item = create_ui<RewardItemUI>(std::string(RewardItemUI::DefaultPrefabPath), content);
        if (!item) continue;
        // The counts run parallel to the items, index for index, and an item beyond their end
        // counts as 1.
        item->Refresh(*row, i < counts.size() ? counts[i] : 1);
        _reward_item_ui_list.emplace_back(item);
    }
}

void StoreGiftbagItemUI::SetMost(bool value) { set_shown("MostGroup", value); }

// The node's own active flag is the only place this state is kept, so it reads back what SetMost
// last did. A prefab without the node answers false.
bool StoreGiftbagItemUI::IsMost() const {
    const engine::Object* most = GetObject().Find("MostGroup");
    return most && most->ActiveSelf();
}

// The product bought does not matter: the mark is worked out again from the store, since a
// purchase made through another cell may have removed the ads.
void StoreGiftbagItemUI::OnPurchaseSuccess(const vexa::ShopConfig&) { refresh_no_ads(); }

void StoreGiftbagItemUI::refresh_no_ads() { set_shown("__noads", shows_no_ads(*this, _config)); }

void StoreGiftbagItemUI::on_purchase_clicked() {
    StoreWindow* window = _window.Get();
    // The window is needed for its placement, which goes into the revenue data, so a tap after it
    // has gone buys nothing.
    if (!_config || !window) return;
    Services().Get<StoreService>().Purchase(_config->Id, MakeRevenueParam(window->Placement(), _config->Id));
}

// ---- the activity cell ----

void StoreActivityItemUI::on_create() {
    bind_animator();
    // The callback is read at the tap and not at registration, so the one Init sets later is the
    // one that runs.
    register_button("__Button", [this] {
        if (clickCallack) clickCallack();
    });
}

// The type only selects the background, and one that is neither of the two leaves both hidden.
void StoreActivityItemUI::Init(int type, std::function<void()> callback) {
    _type = type;
    set_shown("BG/Subscribe", type == Membership);
    set_shown("BG/BattlePass", type == BattlePass);
    clickCallack = std::move(callback);
}

// ---- diamond cells ----

void StorePurchaseItemUI::on_create() {
    bind_animator();
    register_button("__button", [this] {
        StoreWindow* window = _window.Get();
        if (!_config || !window) return;
        Services().Get<StoreService>().Purchase(_config->Id,
                                                MakeRevenueParam(window->Placement(), _config->Id));
    });
}

// Draws a single product whose amount comes from the shop row itself. The derived cell calls this
// too and then corrects the amount.
void StorePurchaseItemUI::Init(StoreWindow& window, const vexa::ShopConfig& config) {
    _window = &window;
    _config = &config;
    set_shown("__TimeGroup", false);
    set_shown("__PriceGroup", true);
    set_sprite("__purchaseIcon", kStoreAtlas, config.Image);
    // Plain digits without separators: 1500 reads "1500" here, while a bundle cell would show
    // "1,500".
    set_text("__PriceGroup/__nowGemNumber", std::to_string(config.Amount));
    set_shown("__PriceGroup/__originalGemNumber", false);
    set_shown("BestGroup", config.Best_deal == vexa::ConfigConst::ShopConfig_Best);
    set_shown("MostGroup", config.Best_deal == vexa::ConfigConst::ShopConfig_Most);
    // The service supplies the price text, so this cell needs no product lookup or fallback of its
    // own.
    set_text("__button/__nowPriceText", Services().Get<StoreService>().GetProductPrice(config));
    set_shown("__button/__originalPriceNumber", false);
    refresh_no_ads();
}

void StorePurchaseItemUI::OnPurchaseSuccess(const vexa::ShopConfig&) { refresh_no_ads(); }

void StorePurchaseItemUI::refresh_no_ads() { set_shown("__noads", shows_no_ads(*this, _config)); }

void StorePurchaseBPItemUI::Init(StoreWindow& window, const vexa::ShopConfig& config) {
    // The row's picture names which of the icon's three children shows.
    if (engine::Object* icon = GetObject().Find("__purchaseIcon"))
        for (int i = 0; i < 3 && i < icon->ChildCount(); ++i)
            icon->Child(i)->SetActive(config.Image == std::to_string(i + 1));
    // Must come before the number is written below, because the base version fills the same label
    // with the row's Amount.
    StorePurchaseItemUI::Init(window, config);
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    // Stays 0, and is shown as 0, when the tables are missing or no bundle belongs to this
    // product.
    int points = 0;
    if (tables && tables->BundleConfigList)
        for (const vexa::BundleConfig& bundle : *tables->BundleConfigList)
            if (bundle.ShopItemId == config.Id && !bundle.BundleItemCountList.empty()) {
                // The first bundle of the product that has any counts decides; one with an empty
                // list is skipped and the search goes on.
                points = bundle.BundleItemCountList.front();
                break;
            }
    set_text("__PriceGroup/__nowGemNumber", std::to_string(points));
}

void StorePurchaseGoToItemUI::on_create() {
    bind_animator();
    // Does nothing until a callback has been set.
    register_button("GoTo/NextButton", [this] {
        if (_callback) _callback();
    });
}

// ---- boost cells ----

void StoreBoostItemUI::on_create() {
    bind_animator();
    // The buttons are kept because the tip and the guide later need the free and info buttons as
    // objects to point at.
    _purchase_button = register_button("Button", [this] { on_buy(); });
    _free_button = register_button("ButtonFree", [this] { on_free(); });
    _unlock_button = register_button("ButtonUnlock", [this] { on_unlock(); });
    _info_button = register_button("Button2", [this] { on_info(); });
}

void StoreBoostItemUI::Init(StoreWindow& window, const vexa::BoostsConfig& config) {
    _store_window = &window;
    _config = &config;
    // Drawn before the guide is started, so the free button is already visible when the guide
    // looks for it.
    Refresh();
    const ZarnCurrencyManager* wallet = wallet_of(*this);
    // The guide is for one boost alone, and only while it is unlocked and still free to take.
    if (config.Id == FreeBoostId && wallet && wallet->IsBoostUnlocked(config.Id) &&
        wallet->IsBoostFreeBuy(config.Id))
        GetEngine().StartTask(*this, free_boost_guide());
}

// Leaves exactly one of the three action buttons showing: unlock for a locked boost, free while a
// free one is due, and buy otherwise. It is called again after each successful action so that the
// buttons follow the wallet.
void StoreBoostItemUI::Refresh() {
    if (!_config) return;
    set_sprite("icon/__icon", kStoreAtlas, _config->Image);
    set_term("__Name", _config->Name);
    const ZarnCurrencyManager* wallet = wallet_of(*this);
    // Without a wallet the boost counts as locked, and the && on the next line then keeps the null
    // pointer from being used.
    const bool unlocked = wallet && wallet->IsBoostUnlocked(_config->Id);
    const bool free = unlocked && wallet->IsBoostFreeBuy(_config->Id);
    set_shown("ButtonUnlock", !unlocked);
    set_shown("ButtonFree", free);
    set_shown("Button", unlocked && !free);
    if (unlocked && !free) set_text("Button/Text", std::to_string(_config->CostDiamond));
}

void StoreBoostItemUI::on_buy() {
    ZarnCurrencyManager* wallet = wallet_of(*this);
    if (!_config || !wallet) return;
    vexa::ItemChangeParam change(vexa::ItemReason::REASON_BUY_BOOST);
    // The wallet both decides and carries out the purchase, so the sound, the animation and the
    // redraw below happen only after it has succeeded.
    if (!wallet->PurchaseBoost(_config->Id, change)) {
        // Too few diamonds: the packs that sell them.
        if (StoreWindow* window = _store_window.Get())
            window->SwitchPage(StoreWindow::PageType::Breviary, false);
        return;
    }
    play_sound("sfx_gain_diamond");
    if (engine::Object* icon = GetObject().Find("icon/__icon")) ZarnUtils::TweenBuyBoost(*icon);
    Refresh();
}

void StoreBoostItemUI::on_free() {
    ZarnCurrencyManager* wallet = wallet_of(*this);
    // Checked again at the tap, since both the free button and the guide's highlighted area lead
    // here.
    if (!_config || !wallet || !wallet->IsBoostFreeBuy(_config->Id)) return;
    // The free take is counted as a purchase too, which is recorded separately from the boost
    // being added.
    wallet->AddBoostBuyCount(_config->Id, 1);
    wallet->AddBoostCount(_config->Id, vexa::ItemChangeParam(vexa::ItemReason::REASON_FTE), 1, GetWay::Free);
    Refresh();
}

void StoreBoostItemUI::on_unlock() {
    if (_config) Services().Get<LevelNoticeWindow>().Open(_config->UnlockLevel);
}

void StoreBoostItemUI::on_info() {
    engine::Button* info = _info_button.Get();
    // The tip is anchored to the info button's object, so without that button it does not open.
    if (_config && info) Services().Get<TipWindowService>().Open(_config->Desc, info->GetObject(), 0, 0);
}

engine::Task StoreBoostItemUI::free_boost_guide() {
    // The cells are laid out by then, so the guide points where the button is.
    co_await engine::EndOfFrame{};
    co_await engine::WaitSeconds{0.1f};
    engine::Button* free = _free_button.Get();
    // During the wait the cell may have been hidden or the boost taken, and the guide must not
    // point at a button nobody can see. The test covers the parents as well as the button itself.
    if (!free || !free->GetObject().ActiveInHierarchy()) co_return;
    WorldGuideRequest request;
    request.step = static_cast<int>(WorldGuideStepType::E_BoostStore);
    request.sub_step = 3;
    request.tutorial_id = 201;
    request.has_circle = true;
    // The free boost ends the walkthrough that led into the store.
    request.is_save = true;
    request.target = &free->GetObject();
    // The request may outlast the cell, so the handler holds a Ref in place of this. The tap is
    // still reported to analytics when the cell is gone, but no boost is given.
    const engine::Ref<StoreBoostItemUI> self(this);
    request.inside = [self] {
        vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_FREE_BOOST_TAP_FREE_BUY);
        if (StoreBoostItemUI* cell = self.Get()) cell->on_free();
    };
    // The highlight is reported only when the guide really came up, so a refused request leaves no
    // event.
    if (Services().Get<WorldGuideSteps>().TryShowGuide(request))
        vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_FREE_BOOST_HIGHLIGHT_FREE_BUY);
}

}  // namespace game
