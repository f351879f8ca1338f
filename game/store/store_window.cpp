/*
 * Runs the store window: a short page of picks, a whole page of all gift bundles and diamond
 * packs, and a page of boosts. Init records the wanted page, on_open forces SwitchPage to it, and
 * SwitchPage hides everything, builds the page on its first visit and plays its cells in. Each
 * page's cell lists serve as its "already built" mark and are also what a purchase is passed on
 * to. The order of the picks comes from the last price StoreManager recorded, and the bundle
 * marked on the short page is remembered for the whole page. on_create connects to currency,
 * screen and purchase signals, which on_destroy disconnects.
 */
#include "game/store/store_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/core/logger.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/game_random.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/world_guide_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_utils.h"
#include "game/store/membership_windows.h"
#include "game/store/store_item_cells.h"
#include "game/store/store_manager.h"

namespace game {

namespace {

using vexa::Logger;

// Seconds between the starts of neighbouring cells, and so the unit of the appear delays computed
// below.
constexpr float kAppearStep = 0.1f;
// The wait before the diamond counter starts to climb after a gain; kCountSeconds is how long the
// climb itself takes.
constexpr float kCountDelaySeconds = 2.4f;
constexpr float kCountSeconds = 1.f;
// Shrinks the breviary group on the screens for which ZarnUtils::IsLE_16_10 answers true; the
// other pages keep their size.
constexpr float kPadScale = 0.86f;
// The breviary page's first bundle place: the membership below this draw, else the battle pass
// below the second.
constexpr int kMembershipDraw = 30;
// Both limits are tested against the same draw. A draw of 10 gives the membership, or the battle
// pass if the membership is still locked; 45 gives the battle pass if it is open; 75 gives
// neither.
constexpr int kBattlePassDraw = 60;

// The builders call this once their cells are in place, so the group is laid out right away. A
// missing group is skipped, which lets them pass a lookup's result unchecked.
void rebuild(engine::Object* group) {
    if (auto* rect = group ? group->GetComponent<engine::RectTransform>() : nullptr) rect->RebuildLayoutNow();
}

// Nodes are found by path and may be missing, so an empty reference is skipped instead of being an
// error.
void set_active(const engine::Ref<engine::Object>& node, bool active) {
    if (engine::Object* n = node.Get()) n->SetActive(active);
}

// The comparison is strict, as sorting requires; with stable_sort, rows of equal price keep the
// order they came in.
bool by_price_cheapest_first(const vexa::ShopConfig* a, const vexa::ShopConfig* b) {
    return a->Price < b->Price;
}
bool by_price_dearest_first(const vexa::ShopConfig* a, const vexa::ShopConfig* b) {
    return a->Price > b->Price;
}

// A page's cells appear in turn: bundle i after i steps, diamond j after the bundles' steps and
// (j mod `columns`) more. Answers the number of bundle cells.
size_t play_page_appear(const std::vector<engine::Ref<StoreGiftbagItemUI>>& bundles,
                        const std::vector<engine::Ref<StorePurchaseItemUI>>& diamonds, size_t columns) {
    // This counts list entries, including those whose cell is gone, so the later delays do not
    // shift when a cell has been destroyed.
    const size_t n = bundles.size();
    for (size_t i = 0; i < n; ++i)
        if (StoreGiftbagItemUI* cell = bundles[i].Get())
            cell->PlayAppearAnimation(static_cast<float>(i) * kAppearStep);
    // With 2 bundles and 2 columns, four diamonds start after 0.2, 0.3, 0.2 and 0.3 seconds: each
    // row of the grid repeats the same stagger, so a long page does not take longer to come in.
    for (size_t j = 0; j < diamonds.size(); ++j)
        if (StorePurchaseItemUI* cell = diamonds[j].Get())
            cell->PlayAppearAnimation(static_cast<float>(n) * kAppearStep +
                                      static_cast<float>(j % columns) * kAppearStep);
    return n;
}

}  // namespace

// ---- the tab buttons ----

void StoreWindow::MenuButton::on_create() {
    _unselected_rt = GetObject().Find("UnselectedSign");
    // The callback is looked up at the click and not now, because the window sets it after the
    // button has been created; a click before that does nothing.
    _button = register_button([this] {
        if (_click_callback) _click_callback();
    });
}

void StoreWindow::MenuButton::SetSelected(bool value) {
    _selected = value;
    // This node is active exactly while the tab is selected, and SwitchPage always sets the two
    // tabs to opposite values.
    set_active(_unselected_rt, value);
}

// ---- the recommended order ----

std::vector<const vexa::ShopConfig*> StoreWindow::RecommendedOrder(std::vector<const vexa::ShopConfig*> rows,
                                                                   float last_price) {
    // Picks the row nearest the last price, preferring one at or below it, then lists the dearer
    // rows upwards and the remaining ones downwards. With prices 1, 5, 10, 20 and a last price of
    // 7, the pick is 5 and the result is 5, 10, 20, 1. With a last price of 0 the cheapest row is
    // picked and the rest follow by rising price.
    float best = 9999999.f;
    int start = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // Positive means dearer than the last price. Once `best` is zero or below, a dearer row
        // can no longer replace it, however close it is: at last price 7, the 5 (-2) is kept over
        // an 8 (+1).
        const float d = rows[static_cast<size_t>(i)]->Price - last_price;
        // Closest from above while nothing at or below the last price is found; then only closer
        // ones at or below it.
        const bool take = best > 0.f ? (d <= 0.f || std::fabs(d) < std::fabs(best))
                                     : (d <= 0.f && std::fabs(d) < std::fabs(best));
        if (!take) continue;
        best = d;
        start = i;
    }
    // This happens for an empty list, or when every price is at least 9999999 above the last one;
    // the rows go back in the order they came.
    if (start < 0) {
        Logger::Error("错误，没有找到默认推荐商品");
        return rows;
    }
    const vexa::ShopConfig* first = rows[static_cast<size_t>(start)];
    // `first` points to the shop row and not to a place in this vector, so it stays valid through
    // the erase and can be put back at the front after the sort.
    rows.erase(rows.begin() + start);
    const float price = first->Price;
    // Sorts by side first and then by distance from the picked price. Rows of exactly the picked
    // price count as not above, so they follow the dearer ones and lead the cheaper ones.
    std::stable_sort(rows.begin(), rows.end(), [price](const vexa::ShopConfig* a, const vexa::ShopConfig* b) {
        const bool a_above = a->Price > price;
        const bool b_above = b->Price > price;
        if (a_above != b_above) return a_above;
        return a_above ? a->Price < b->Price : a->Price > b->Price;
    });
    rows.insert(rows.begin(), first);
    return rows;
}

std::vector<const vexa::ShopConfig*> StoreWindow::sort_shop_config(
    std::vector<const vexa::ShopConfig*> list) const {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::CookStorage* storage = zarn ? zarn->Storage() : nullptr;
    // Stays 0 until a price has been recorded, which makes RecommendedOrder start from the
    // cheapest row.
    float last = 0.f;
    // The count is tested before the last entry is read, since an empty list has no index Count -
    // 1.
    if (storage && storage->RechargedValues().Count() > 0)
        last = storage->RechargedValues()[storage->RechargedValues().Count() - 1];
    return RecommendedOrder(std::move(list), last);
}

// The answers point into the shop table and are not copies, so they, and curMostCell which keeps
// one of them, hold good just as long as the table stays in place. Rows come in table order; a
// missing table gives an empty list.
std::vector<const vexa::ShopConfig*> StoreWindow::rows_of(int product_type) const {
    std::vector<const vexa::ShopConfig*> rows;
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    if (!tables || !tables->ShopConfigList) return rows;
    for (const vexa::ShopConfig& row : *tables->ShopConfigList)
        if (row.ProductType == product_type) rows.push_back(&row);
    return rows;
}

// ---- creation ----

void StoreWindow::on_create() {
    Property().UseCommonAnimation = false;
    _diamond_text = find_component<engine::RichTextLabel>("Store/Mymoney/__MoneyCountText");
    DiamondIconImage = find_component<engine::Image>("Store/Mymoney/CurrencyImage");
    _menu_1 = create_ui<MenuButton>("Store/__menuButton1");
    _menu_2 = create_ui<MenuButton>("Store/__menuButton2");
    // The flag is read at each click, so this tab leads to the short page until open_whole_page
    // has run once, and to the whole page from then on.
    if (MenuButton* tab = _menu_1.Get())
        tab->SetCallback(
            [this] { SwitchPage(_open_whole_tag ? PageType::Whole : PageType::Breviary, false); });
    if (MenuButton* tab = _menu_2.Get()) tab->SetCallback([this] { SwitchPage(PageType::Boost, false); });
    _menu_1_breviary_rt = GetObject().Find("Store/__Menu1BreviaryGroup");
    _menu_1_breviary_bundle_rt = GetObject().Find("Store/__Menu1BreviaryGroup/__BundleGroup");
    _menu_1_breviary_commondity_rt = GetObject().Find("Store/__Menu1BreviaryGroup/__CommodityGroup");
    _menu_1_whole_rt = GetObject().Find("Store/__Menu1CompleteGroup");
    const std::string whole = "Store/__Menu1CompleteGroup/__BankCompleteScrollView";
    _menu_1_whole_sc_ui = GetObject().Find(whole);
    _menu_1_whole_bundle_rt = GetObject().Find(whole + "/Viewport/__GridLayoutGroupContent/__BundleGroup");
    _menu_1_whole_commondity_rt =
        GetObject().Find(whole + "/Viewport/__GridLayoutGroupContent/__CommodityGroup");
    _menu_2_rt = GetObject().Find("Store/__Menu2ScrollView");
    _menu_2_content_rt = GetObject().Find("Store/__Menu2ScrollView/Viewport/__GridLayoutGroupContent");
    _next_button = GetObject().Find("Store/NextButton");
    _next_button_pad = GetObject().Find("Store/NextButton_Pad");
    // Both next buttons do the same thing; which one is visible depends on the shape of the
    // screen.
    register_button("Store/NextButton", [this] { open_whole_page(); });
    register_button("Store/NextButton_Pad", [this] { open_whole_page(); });
    register_button("close", [this] { Close(); });
    _open_whole_tag = false;
    // While the page is None, the apply_screen_layout call at the end of this method keeps both
    // next buttons hidden; the real page arrives with Init.
    _page_type = PageType::None;

    if (GameEventManager* hub = Services().Find<GameEventManager>()) {
        // The hub is kept beside the connection's id, since on_destroy needs both to disconnect
        // and must first see whether the hub still exists.
        _hub = hub;
        _currency_id = hub->OnCurrencyChanged.Connect([this](CurrencyType type, int balance, int change) {
            on_currency_changed(type, balance, change);
        });
    }
    if (vexa::Framework* framework = vexa::Framework::Instance())
        if (vexa::NativeManager* native = framework->NativeManager()) {
            _native = native;
            // The orientation and safe area handed over are not used: the layout asks ZarnUtils
            // for the shape again. The next button that fits the new shape then replays its appear
            // animation.
            _screen_id = native->OnScreenChanged.Connect([this](vexa::DeviceOrientation,
                                                                const engine::SafeArea&) {
                apply_screen_layout();
                if (engine::Object* next = (ZarnUtils::IsLE_16_10() ? _next_button_pad : _next_button).Get())
                    if (auto* animator = next->GetComponent<engine::Animator>())
                        animator->Play("Common_appear");
            });
        }
    _store = &Services().Get<StoreService>();
    // The purchase handler holds a Ref and not `this`, so a purchase reported once the window is
    // gone finds nothing and returns.
    const engine::Ref<StoreWindow> self(this);
    _purchase_id = _store->OnPurchaseSuccess().Connect([self](const VerifiedPurchase& purchase) {
        if (StoreWindow* window = self.Get()) window->on_purchase_success(purchase.shop_config);
    });
    apply_screen_layout();
    play_sound("sfx_ui_shop_open");
}

// Can be run at any time, on creation as well as on a screen change, because it derives everything
// from the current shape and page. It sets the scale both ways, so a screen that stops being a pad
// gets its full size back.
void StoreWindow::apply_screen_layout() {
    const bool pad = ZarnUtils::IsLE_16_10();
    if (engine::Object* group = _menu_1_breviary_rt.Get()) {
        const float scale = pad ? kPadScale : 1.f;
        group->GetTransform().SetLocalScale({scale, scale, 1.f});
    }
    // At most one of the two buttons is shown, and none outside the breviary page.
    set_active(_next_button_pad, pad && _page_type == PageType::Breviary);
    set_active(_next_button, !pad && _page_type == PageType::Breviary);
}

// Must run before on_open, which opens whatever page is stored here; without it the page is still
// None and SwitchPage would show nothing. No page is built yet.
void StoreWindow::Init(PageType page_type, FocusType location_type, RevenuePlacement placement) {
    _page_type = page_type;
    _focus_type = location_type;
    _placement = placement;
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    // The first balance is written straight into the label, with no count up, since nothing has
    // changed yet.
    if (zarn && zarn->Currency()) write_diamonds(zarn->Currency()->Diamond());
}

void StoreWindow::on_open() {
    // Forced, because Init has already stored this page as the current one and SwitchPage would
    // otherwise take it for no change and return.
    SwitchPage(_page_type, true);
    // The guide points at the boost tab, so it has no purpose when the window opens on that page.
    if (_page_type != PageType::Boost) show_boost_tab_guide();
    // A focus takes effect on the whole page alone, and after SwitchPage, which builds the groups'
    // cells on the first visit.
    if (_page_type == PageType::Whole) {
        if (_focus_type == FocusType::GiftBag)
            scroll_whole_to(_menu_1_whole_bundle_rt.Get()
                                ? _menu_1_whole_bundle_rt->GetComponent<engine::RectTransform>()
                                : nullptr);
        if (_focus_type == FocusType::Diamond)
            scroll_whole_to(_menu_1_whole_commondity_rt.Get()
                                ? _menu_1_whole_commondity_rt->GetComponent<engine::RectTransform>()
                                : nullptr);
    }
}

// Points the player at the boost tab while the SupperCook boost is unlocked and its free buy is
// still open; if either fails, or the wallet or the tab is missing, no guide is asked for.
void StoreWindow::show_boost_tab_guide() {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    MenuButton* tab = _menu_2.Get();
    if (!wallet || !tab || !wallet->IsBoostUnlocked(BoostType::SupperCook) ||
        !wallet->IsBoostFreeBuy(BoostType::SupperCook))
        return;
    WorldGuideRequest request;
    request.step = static_cast<int>(WorldGuideStepType::E_BoostStore);
    request.sub_step = 2;
    request.is_save = false;
    request.target = &tab->GetObject();
    // The guide calls back later, so it gets a Ref: the analytics event is recorded in any case,
    // the page switched just if the window still exists.
    const engine::Ref<StoreWindow> self(this);
    request.inside = [self] {
        vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_FREE_BOOST_TAP_SHOP_TAB_BOOST);
        if (StoreWindow* window = self.Get()) window->SwitchPage(PageType::Boost, false);
    };
    Services().Get<WorldGuideSteps>().TryShowGuide(request);
}

// Moves the whole page's content so that the given group starts at the top of the view. A null
// group or an incomplete scroll view leaves the position alone.
void StoreWindow::scroll_whole_to(engine::RectTransform* cell) {
    engine::Object* view = _menu_1_whole_sc_ui.Get();
    auto* scroll = view ? view->GetComponent<engine::ScrollRect>() : nullptr;
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    engine::RectTransform* frame = scroll ? scroll->Viewport() : nullptr;
    if (!cell || !content || !frame) return;
    // At once: the cell's top edge to the view's top; UI world units are screen pixels.
    engine::ForceUpdateCanvases(GetEngine());
    // Both rectangles must be read after the canvas update above: the page may have been built a
    // moment ago, and older rectangles would lead to the wrong offset.
    const engine::Rect target = cell->WorldRect();
    const engine::Rect shown = frame->WorldRect();
    engine::Vector2 position = content->AnchoredPosition();
    // The tops are y plus height, with y growing upwards. If the view's top is at 1000 and the
    // group's at 700, the content moves up by 300 and the two edges meet.
    position.y += (shown.y + shown.height) - (target.y + target.height);
    content->SetAnchoredPosition(position);
}

void StoreWindow::open_whole_page() {
    // Set before the switch and not cleared again while the window lives, so returning from the
    // boost page by the first tab leads to the whole page and not to the short one.
    _open_whole_tag = true;
    SwitchPage(PageType::Whole, false);
}

// ---- pages ----

void StoreWindow::SwitchPage(PageType page_type, bool force) {
    // A second click on the open tab ends here, so its cells do not replay their animation.
    if (page_type == _page_type && !force) return;
    _page_type = page_type;
    // Everything is hidden first and each case shows its own nodes again, so no case needs to know
    // which page was open before.
    set_active(_menu_1_breviary_rt, false);
    set_active(_menu_1_whole_rt, false);
    set_active(_menu_2_rt, false);
    set_active(_next_button, false);
    set_active(_next_button_pad, false);
    const auto select = [this](bool first) {
        if (MenuButton* tab = _menu_1.Get()) tab->SetSelected(first);
        if (MenuButton* tab = _menu_2.Get()) tab->SetSelected(!first);
    };
    switch (page_type) {
        case PageType::Boost: {
            select(false);
            set_active(_menu_2_rt, true);
            // An empty list means the page was not built yet. Cells are kept between visits, so
            // later visits just replay the animation; a build that produced nothing is tried again
            // next time.
            if (_menu_2_boost_item_cell_list.empty()) build_boosts();
            // The delay repeats every 4 cells: the sixth cell (i = 5) starts after 0.1 seconds,
            // together with the second.
            for (size_t i = 0; i < _menu_2_boost_item_cell_list.size(); ++i)
                if (StoreBoostItemUI* cell = _menu_2_boost_item_cell_list[i].Get())
                    cell->PlayAppearAnimation(static_cast<float>(i % 4) * kAppearStep);
            break;
        }
        case PageType::Whole: {
            select(true);
            set_active(_menu_1_whole_rt, true);
            // Both lists must be empty, since a page with diamonds but no bundles has been built
            // too, and building again would double its cells.
            if (_menu_1_whole_giftbag_item_cell_list.empty() && _menu_1_whole_purchase_item_cell_list.empty())
                build_whole();
            play_page_appear(_menu_1_whole_giftbag_item_cell_list, _menu_1_whole_purchase_item_cell_list, 3);
            break;
        }
        case PageType::Breviary: {
            select(true);
            set_active(_menu_1_breviary_rt, true);
            if (_menu_1_breviary_giftbag_item_cell_list.empty() &&
                _menu_1_breviary_purchase_item_cell_list.empty())
                build_breviary();
            const size_t n = play_page_appear(_menu_1_breviary_giftbag_item_cell_list,
                                              _menu_1_breviary_purchase_item_cell_list, 2);
            const bool pad = ZarnUtils::IsLE_16_10();
            set_active(_next_button_pad, pad);
            set_active(_next_button, !pad);
            // The button waits a fifth of the time the bundles take: with 2 bundles that is 0.04
            // seconds, so it comes in almost with the first cell and not after the last.
            play_next_button_appear(static_cast<float>(n) * kAppearStep * 0.2f);
            break;
        }
        // No page stays shown and the tabs keep their last state.
        case PageType::None:
            break;
    }
}

void StoreWindow::play_next_button_appear(float delay) {
    engine::Object* next = (ZarnUtils::IsLE_16_10() ? _next_button_pad : _next_button).Get();
    // Plays on the button that fits the screen, the same choice SwitchPage made when it showed one
    // of the two just before.
    if (next && GetUIManager()) PlayAppear(*GetUIManager(), next->GetComponent<engine::Animator>(), delay);
}

StoreGiftbagItemUI* StoreWindow::add_bundle_cell(const vexa::ShopConfig& row, engine::Object* group) {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    const vexa::BundleConfig* bundle = nullptr;
    // The loop runs to the end of the table, so if several bundle rows name this shop row, the
    // last one is used.
    if (tables && tables->BundleConfigList)
        for (const vexa::BundleConfig& b : *tables->BundleConfigList)
            if (b.ShopItemId == row.Id) bundle = &b;
    // A shop row without a bundle has nothing to show, so the builders get null, add nothing to
    // their lists and go on with the next row.
    if (!bundle || !group) {
        warning("add_bundle_cell: shop row {0} has no bundle row; it is not shown", row.Id);
        return nullptr;
    }
    auto* cell = create_ui<StoreGiftbagItemUI>(std::string(StoreGiftbagItemUI::DefaultPrefabPath), group);
    if (cell) cell->Init(*this, row, *bundle);
    return cell;
}

StorePurchaseItemUI* StoreWindow::add_diamond_cell(const vexa::ShopConfig& row, engine::Object* group,
                                                   bool pass_points) {
    if (!group) return nullptr;
    // Battle pass points use a cell class and prefab of their own, but both kinds come back as
    // StorePurchaseItemUI, so one list can hold them for the animation and for purchase news.
    StorePurchaseItemUI* cell =
        pass_points
            ? create_ui<StorePurchaseBPItemUI>(std::string(StorePurchaseBPItemUI::DefaultPrefabPath), group)
            : create_ui<StorePurchaseItemUI>(std::string(StorePurchaseItemUI::DefaultPrefabPath), group);
    if (cell) cell->Init(*this, row);
    return cell;
}

// Fills the short page: perhaps one activity, then up to two recommended gift bundles, then up to
// three diamond packs and a cell that leads to the whole page. The activity goes in first because
// the later steps count the cells already in the list.
void StoreWindow::build_breviary() {
    engine::Object* bundles = _menu_1_breviary_bundle_rt.Get();
    engine::Object* diamonds = _menu_1_breviary_commondity_rt.Get();
    const std::vector<const vexa::ShopConfig*> recommended =
        sort_shop_config(rows_of(StoreManager::GiftBundleProduct));
    // One draw serves both tests below, so the two chances share a single range and do not
    // multiply.
    const int r = Services().Get<GameRandom>().Range(0, 100);
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    // Without the global table the unlock level is 0, which leaves the draw as the main test for
    // the membership.
    const int unlock = tables && tables->GlobalConfigList && !tables->GlobalConfigList->empty()
                           ? tables->GlobalConfigList->front().MembershipUnlockLevel
                           : 0;
    // Zero means no activity, so the kinds in StoreActivityItemUI must not use it.
    int kind = 0;
    if (zarn && zarn->MaxLevel() >= unlock && r < kMembershipDraw)
        kind = StoreActivityItemUI::Membership;
    else if (r < kBattlePassDraw && Services().Get<LobbyActivityState>().IsOpen(activity_names::kBattlePass))
        kind = StoreActivityItemUI::BattlePass;
    if (kind != 0 && bundles) {
        if (auto* cell = create_ui<StoreActivityItemUI>(std::string(StoreActivityItemUI::DefaultPrefabPath),
                                                        bundles)) {
            // The click handler copies these two pointers and the kind, and so does not reach
            // through the store window to open the activity.
            vexa::ServiceRegistry* services = &Services();
            vexa::UIManager* windows = GetUIManager();
            cell->Init(kind, [services, windows, kind] {
                if (kind == StoreActivityItemUI::Membership) {
                    // Opened as it comes: the window shows what its template shows until refreshed.
                    if (windows) windows->OpenWindow<MembershipWindow>(vexa::UILayer::Common);
                } else {
                    services->Get<LobbyActivities>().OpenMainWindow(activity_names::kBattlePass, nullptr);
                }
            });
            // An activity is not marked as most bought, but it takes the first place in the list,
            // which moves the mark to the first gift bundle after it.
            cell->SetMost(false);
            _menu_1_breviary_giftbag_item_cell_list.emplace_back(cell);
        }
    }
    // Rows 2 and 3 of the recommendation beside an activity, else rows 1 and 2; cheapest first.
    const size_t from = kind != 0 ? 1 : 0;
    std::vector<const vexa::ShopConfig*> shown;
    // Take recommended prices 5, 10, 20, 1. Beside an activity the page takes 10 and 20, and 10
    // comes second and gets the mark; without one it takes 5 and 10, and again 10 is second and
    // marked. Fewer rows simply give fewer cells.
    for (size_t i = from; i < recommended.size() && shown.size() < 2; ++i) shown.push_back(recommended[i]);
    std::stable_sort(shown.begin(), shown.end(), by_price_cheapest_first);
    for (const vexa::ShopConfig* row : shown)
        if (StoreGiftbagItemUI* cell = add_bundle_cell(*row, bundles)) {
            // The second cell of the row, counting the activity's, is the one most bought.
            const bool most = _menu_1_breviary_giftbag_item_cell_list.size() == 1;
            cell->SetMost(most);
            // Kept for build_whole, which puts the same mark on the same shop row.
            if (most) curMostCell = row;
            _menu_1_breviary_giftbag_item_cell_list.emplace_back(cell);
        }

    std::vector<const vexa::ShopConfig*> packs = sort_shop_config(rows_of(StoreManager::DiamondProduct));
    // The list is cut but not stretched: resizing a shorter one to 3 would add null rows, which
    // the price sort below would read through.
    if (packs.size() > 3) packs.resize(3);
    // The recommendation decides which three packs are shown, the price just how they are
    // arranged.
    std::stable_sort(packs.begin(), packs.end(), by_price_cheapest_first);
    for (const vexa::ShopConfig* row : packs)
        if (StorePurchaseItemUI* cell = add_diamond_cell(*row, diamonds, false))
            _menu_1_breviary_purchase_item_cell_list.emplace_back(cell);
    if (diamonds)
        if (auto* more = create_ui<StorePurchaseGoToItemUI>(
                std::string(StorePurchaseGoToItemUI::DefaultPrefabPath), diamonds)) {
            // This cell joins the diamonds' list, so it takes its turn in their appear animation.
            more->SetCallback([this] { open_whole_page(); });
            _menu_1_breviary_purchase_item_cell_list.emplace_back(more);
        }
    rebuild(bundles);
    rebuild(diamonds);
}

// Shows every gift bundle that has a bundle row, dearest first, and every diamond pack, cheapest
// first. Neither is cut or put in the recommended order, so the last purchase has no say in this
// page's order.
void StoreWindow::build_whole() {
    engine::Object* bundles = _menu_1_whole_bundle_rt.Get();
    engine::Object* diamonds = _menu_1_whole_commondity_rt.Get();
    std::vector<const vexa::ShopConfig*> gifts = rows_of(StoreManager::GiftBundleProduct);
    std::stable_sort(gifts.begin(), gifts.end(), by_price_dearest_first);
    for (const vexa::ShopConfig* row : gifts)
        if (StoreGiftbagItemUI* cell = add_bundle_cell(*row, bundles)) {
            // Compared by id with the row the short page marked; while curMostCell is null, no
            // cell here gets the mark.
            cell->SetMost(curMostCell && curMostCell->Id == row->Id);
            _menu_1_whole_giftbag_item_cell_list.emplace_back(cell);
        }
    std::vector<const vexa::ShopConfig*> packs = rows_of(StoreManager::DiamondProduct);
    std::stable_sort(packs.begin(), packs.end(), by_price_cheapest_first);
    for (const vexa::ShopConfig* row : packs)
        if (StorePurchaseItemUI* cell = add_diamond_cell(*row, diamonds, false))
            _menu_1_whole_purchase_item_cell_list.emplace_back(cell);
    // Asked once, while the page is being built. Points packs are offered when a battle pass is
    // open at that moment, and follow the diamonds in the same group and list.
    if (Services().Get<LobbyActivityState>().IsOpen(activity_names::kBattlePass)) {
        std::vector<const vexa::ShopConfig*> points = rows_of(StoreManager::BattlePassExperienceProduct);
        std::stable_sort(points.begin(), points.end(), by_price_cheapest_first);
        for (const vexa::ShopConfig* row : points)
            if (StorePurchaseItemUI* cell = add_diamond_cell(*row, diamonds, true))
                _menu_1_whole_purchase_item_cell_list.emplace_back(cell);
    }
    rebuild(bundles);
    rebuild(diamonds);
}

void StoreWindow::build_boosts() {
    engine::Object* content = _menu_2_content_rt.Get();
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    // Leaving early keeps the cell list empty, so the next visit to the page tries again.
    if (!content || !tables || !tables->BoostsConfigList) return;
    std::vector<const vexa::BoostsConfig*> boosts;
    // Boosts that cannot be bought are dropped before the sort, so they leave no gaps in the grid.
    for (const vexa::BoostsConfig& row : *tables->BoostsConfigList)
        if (row.CanBuy == 1) boosts.push_back(&row);
    // Boosts with equal order values keep their place from the table.
    std::stable_sort(boosts.begin(), boosts.end(),
                     [](const vexa::BoostsConfig* a, const vexa::BoostsConfig* b) {
                         return vexa::ConfigExtension::Order(*a) < vexa::ConfigExtension::Order(*b);
                     });
    for (const vexa::BoostsConfig* row : boosts)
        if (auto* cell =
                create_ui<StoreBoostItemUI>(std::string(StoreBoostItemUI::DefaultPrefabPath), content)) {
            cell->Init(*this, *row);
            _menu_2_boost_item_cell_list.emplace_back(cell);
        }
    rebuild(content);
}

// ---- what the window hears ----

void StoreWindow::write_diamonds(int value) {
    if (engine::RichTextLabel* text = _diamond_text.Get()) text->SetText(std::to_string(value));
}

// Keeps the diamond label in step with the wallet: a gain is shown as a delayed count up, a loss
// at once. Other currencies are ignored.
void StoreWindow::on_currency_changed(CurrencyType type, int balance, int change) {
    if (type != CurrencyType::Diamond) return;
    engine::RichTextLabel* text = _diamond_text.Get();
    if (!text) return;
    // Each change takes a new number, and the delayed call compares its own with the latest. If
    // two gains arrive within the 2.4 seconds, the first call finds its number outdated and does
    // nothing, so one count runs, to the newer balance.
    const int generation = ++_diamond_generation;
    // A count still running would go on writing its old target over the new value.
    if (_diamond_tween) _diamond_tween->Kill();
    const int shown = ZarnUtils::ShownNumber(text);
    // Covers spending as well as news of a balance already on show, neither of which needs a count
    // up. The number bump above has already cancelled any count still waiting.
    if (shown >= balance) {
        write_diamonds(balance);
        return;
    }
    // The amount before the change at once, the count up once the flying diamonds have landed. A
    // flight's own warning (no change of its own) keeps what is shown.
    write_diamonds(change > 0 ? balance - change : shown);
    // With balance 150 and change 100 the label goes to 50 at once, waits 2.4 seconds, then climbs
    // to 150 within one second.
    delay_call(
        [this, generation, balance] {
            if (generation != _diamond_generation) return;
            engine::RichTextLabel* label = _diamond_text.Get();
            if (!label) return;
            // The climb starts from what the label shows when the delay ends, so there is no jump
            // if the text was written again in the meantime.
            _diamond_tween = engine::Tweens::ValueInt(
                ZarnUtils::ShownNumber(label), balance, kCountSeconds,
                [label](int value) { label->SetText(std::to_string(value)); }, &GetObject());
        },
        kCountDelaySeconds);
}

void StoreWindow::on_purchase_success(const vexa::ShopConfig& row) {
    // Any successful purchase while the window is open turns off the video offer that on_close
    // would otherwise make.
    CheckAdsWindowWhenClosed = false;
    // The cells of both pages are told, the hidden one included, because they are kept between
    // visits and would otherwise show an outdated state when their page comes back. Each cell gets
    // the bought row and compares it for itself.
    for (const auto& cell : _menu_1_breviary_purchase_item_cell_list)
        if (StorePurchaseItemUI* c = cell.Get()) c->OnPurchaseSuccess(row);
    for (const auto& cell : _menu_1_breviary_giftbag_item_cell_list)
        if (StoreGiftbagItemUI* c = cell.Get()) c->OnPurchaseSuccess(row);
    for (const auto& cell : _menu_1_whole_purchase_item_cell_list)
        if (StorePurchaseItemUI* c = cell.Get()) c->OnPurchaseSuccess(row);
    for (const auto& cell : _menu_1_whole_giftbag_item_cell_list)
        if (StoreGiftbagItemUI* c = cell.Get()) c->OnPurchaseSuccess(row);
}

// Null when the icon was not found, so a caller must check before using it as a position.
engine::RectTransform* StoreWindow::DiamondIcon() const {
    engine::Image* icon = DiamondIconImage.Get();
    return icon ? icon->GetObject().GetComponent<engine::RectTransform>() : nullptr;
}

// ---- closing ----

void StoreWindow::on_close() {
    // A store left without buying offers a diamond gift for a video, when one is ready.
    AdsService& ads = Services().Get<AdsService>();
    // Both must hold: the flag, which a purchase clears, and a video ready for this placement;
    // otherwise the window closes without an offer.
    if (CheckAdsWindowWhenClosed && ads.IsPlacementReady(LogicRewardedVideoPlacement::CloseStore))
        ads.OpenAdsDiamondWindow();
}

void StoreWindow::on_destroy() {
    // The hub and the native manager may have gone before the window, so each is looked up through
    // its Ref before disconnecting.
    if (GameEventManager* hub = _hub.Get()) hub->OnCurrencyChanged.Disconnect(_currency_id);
    if (vexa::NativeManager* native = _native.Get()) native->OnScreenChanged.Disconnect(_screen_id);
    if (_store) _store->OnPurchaseSuccess().Disconnect(_purchase_id);
    // Cleared after the disconnect, so that the test above fails if this ever runs a second time.
    _store = nullptr;
    // A count still running writes to the label on every step, so it is stopped together with the
    // window.
    if (_diamond_tween) _diamond_tween->Kill();
}

}  // namespace game
