#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/tweens.h"
#include "framework/ui/window_ui.h"
#include "game/model/currency_types.h"
#include "game/model/services/monetisation_services.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class RichTextLabel;
}  // namespace engine
namespace vexa {
class NativeManager;
struct ShopConfig;
}  // namespace vexa

namespace game {

class GameEventManager;
class StoreBoostItemUI;
class StoreGiftbagItemUI;
class StorePurchaseItemUI;

// The in-app store: the paid products as a short selection (the breviary page) or the complete list
// (the whole page), and the boosts sold for diamonds. Each page is built the first time it is shown.
// Opened only through the store's OpenStoreWindow, which calls Init.
class StoreWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Store/StoreUI";
    using PageType = StorePageType;
    using FocusType = StoreFocusType;

    // A tab of the window.
    class MenuButton : public vexa::BaseUI {
    public:
        engine::Button* Button() const { return _button.Get(); }
        void SetCallback(std::function<void()> callback) { _click_callback = std::move(callback); }
        // Shows the child "UnselectedSign" exactly when `value` is true.
        void SetSelected(bool value);
        bool Selected() const { return _selected; }
        static void VisitFields(engine::FieldVisitor<MenuButton> auto&) {}

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::Button> _button;
        engine::Ref<engine::Object> _unselected_rt;
        std::function<void()> _click_callback;
        bool _selected = false;
    };

    // Shown by the store right after it opened the window.
    void Init(PageType page_type, FocusType location_type, RevenuePlacement placement);
    // Shows a page; nothing when it is shown already unless `force`.
    void SwitchPage(PageType page_type, bool force);

    RevenuePlacement Placement() const { return _placement; }
    PageType Page() const { return _page_type; }
    // Whether closing offers the diamond gift for a video; any purchase made here clears it.
    bool CheckAdsWindowWhenClosed = true;
    // The diamond icon, where flying diamonds land.
    engine::RectTransform* DiamondIcon() const;
    // The row whose breviary bundle cell shows the "MostGroup" badge; null when none does.
    const vexa::ShopConfig* CurMostCell() const { return curMostCell; }

    // The cells of each page, as built.
    const std::vector<engine::Ref<StoreGiftbagItemUI>>& BreviaryBundleCells() const {
        return _menu_1_breviary_giftbag_item_cell_list;
    }
    const std::vector<engine::Ref<StorePurchaseItemUI>>& BreviaryDiamondCells() const {
        return _menu_1_breviary_purchase_item_cell_list;
    }
    const std::vector<engine::Ref<StoreGiftbagItemUI>>& WholeBundleCells() const {
        return _menu_1_whole_giftbag_item_cell_list;
    }
    const std::vector<engine::Ref<StorePurchaseItemUI>>& WholeDiamondCells() const {
        return _menu_1_whole_purchase_item_cell_list;
    }
    const std::vector<engine::Ref<StoreBoostItemUI>>& BoostCells() const {
        return _menu_2_boost_item_cell_list;
    }

    // The rows of one kind in the order the store recommends them after a purchase of `last_price`:
    // the dearest row not above it first (the cheapest when all are above it), then the dearer rows
    // cheapest first, then the rest dearest first.
    static std::vector<const vexa::ShopConfig*> RecommendedOrder(std::vector<const vexa::ShopConfig*> rows,
                                                                 float last_price);

    static void VisitFields(engine::FieldVisitor<StoreWindow> auto&) {}

protected:
    void on_create() override;
    void on_open() override;
    void on_close() override;
    void on_destroy() override;

private:
    void apply_screen_layout();
    void on_currency_changed(CurrencyType type, int balance, int change);
    void on_purchase_success(const vexa::ShopConfig& row);
    void open_whole_page();
    void build_breviary();
    void build_whole();
    void build_boosts();
    void show_boost_tab_guide();
    void scroll_whole_to(engine::RectTransform* cell);
    std::vector<const vexa::ShopConfig*> rows_of(int product_type) const;
    std::vector<const vexa::ShopConfig*> sort_shop_config(std::vector<const vexa::ShopConfig*> list) const;
    StoreGiftbagItemUI* add_bundle_cell(const vexa::ShopConfig& row, engine::Object* group);
    StorePurchaseItemUI* add_diamond_cell(const vexa::ShopConfig& row, engine::Object* group,
                                          bool pass_points);
    void write_diamonds(int value);
    void play_next_button_appear(float delay);

    RevenuePlacement _placement = RevenuePlacement::None;
    engine::Ref<engine::Image> DiamondIconImage;
    engine::Ref<engine::RichTextLabel> _diamond_text;
    engine::Ref<MenuButton> _menu_1;
    engine::Ref<MenuButton> _menu_2;
    engine::Ref<engine::Object> _menu_1_breviary_rt;
    engine::Ref<engine::Object> _menu_1_breviary_bundle_rt;
    engine::Ref<engine::Object> _menu_1_breviary_commondity_rt;
    engine::Ref<engine::Object> _menu_1_whole_rt;
    engine::Ref<engine::Object> _menu_1_whole_sc_ui;  // the whole page's scroll view
    engine::Ref<engine::Object> _menu_1_whole_bundle_rt;
    engine::Ref<engine::Object> _menu_1_whole_commondity_rt;
    engine::Ref<engine::Object> _menu_2_rt;
    engine::Ref<engine::Object> _menu_2_content_rt;
    engine::Ref<engine::Object> _next_button;
    engine::Ref<engine::Object> _next_button_pad;
    std::vector<engine::Ref<StorePurchaseItemUI>> _menu_1_breviary_purchase_item_cell_list;
    std::vector<engine::Ref<StorePurchaseItemUI>> _menu_1_whole_purchase_item_cell_list;
    std::vector<engine::Ref<StoreGiftbagItemUI>> _menu_1_breviary_giftbag_item_cell_list;
    std::vector<engine::Ref<StoreGiftbagItemUI>> _menu_1_whole_giftbag_item_cell_list;
    std::vector<engine::Ref<StoreBoostItemUI>> _menu_2_boost_item_cell_list;
    bool _open_whole_tag = false;
    PageType _page_type = PageType::None;
    FocusType _focus_type = FocusType::None;
    const vexa::ShopConfig* curMostCell = nullptr;

    engine::Ref<GameEventManager> _hub;
    std::uint64_t _currency_id = 0;
    engine::Ref<vexa::NativeManager> _native;
    std::uint64_t _screen_id = 0;
    StoreService* _store = nullptr;  // the store it listens to; found in the registry, which outlives it
    engine::Signal<const VerifiedPurchase&>::Id _purchase_id = 0;
    engine::TweenHandle _diamond_tween;
    int _diamond_generation = 0;  // a newer change replaces a count still waiting
};

}  // namespace game
