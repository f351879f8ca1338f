#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/task.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Animator;
class Button;
class Image;
class RichTextLabel;
}  // namespace engine
namespace vexa {
class UIManager;
struct BoostsConfig;
struct BundleConfig;
struct RewardsConfig;
struct ShopConfig;
}  // namespace vexa

namespace game {

class StoreWindow;

// The appear animation of the store's cells and buttons: the state "Normal" at once, "Common_appear"
// after `delay` seconds (nothing when the animator is gone by then).
void PlayAppear(vexa::UIManager& ui, engine::Animator* animator, float delay);

// What the store's cells share: the appear animation the window plays, and the sprites and texts
// they fill.
class StoreCellUI : public vexa::BaseUI {
public:
    // "Normal" at once, "Common_appear" after `delay_time` seconds.
    void PlayAppearAnimation(float delay_time);

protected:
    void bind_animator();
    void set_text(std::string_view path, const std::string& text);
    // A "&key." text shown in the current language.
    void set_term(std::string_view path, const std::string& key);
    void set_sprite(std::string_view path, const std::string& atlas, const std::string& sprite);
    void set_shown(std::string_view path, bool shown);

    engine::Ref<engine::Animator> _animator;
};

// A bundle of the store: its title, picture, diamonds and further rewards, its price and its buy
// button.
class StoreGiftbagItemUI : public StoreCellUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Store/StoreGiftbagItem";

    // One further reward of a bundle.
    class RewardItemUI : public vexa::BaseUI {
    public:
        static constexpr std::string_view DefaultPrefabPath = "Store/StoreGiftbagReward";
        void Refresh(const vexa::RewardsConfig& config, int count);
        static void VisitFields(engine::FieldVisitor<RewardItemUI> auto&) {}

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::Image> _icon_image;
        engine::Ref<engine::RichTextLabel> _count_text;
    };

    void Init(StoreWindow& window, const vexa::ShopConfig& config, const vexa::BundleConfig& bundle_config);
    void SetMost(bool value);
    bool IsMost() const;
    virtual void OnPurchaseSuccess(const vexa::ShopConfig& row);

    const vexa::ShopConfig* Config() const { return _config; }
    const vexa::BundleConfig* BundleConfig() const { return _bundle_config; }
    const std::vector<engine::Ref<RewardItemUI>>& RewardItems() const { return _reward_item_ui_list; }
    static void VisitFields(engine::FieldVisitor<StoreGiftbagItemUI> auto&) {}

    // The count with thousands separators, as "N0" writes it: 1600 gives "1,600".
    static std::string ThousandsText(int value);

protected:
    void on_create() override;
    void refresh_no_ads();

    const vexa::ShopConfig* _config = nullptr;
    const vexa::BundleConfig* _bundle_config = nullptr;
    engine::Ref<StoreWindow> _window;

private:
    void on_purchase_clicked();

    std::vector<engine::Ref<RewardItemUI>> _reward_item_ui_list;
};

// The breviary page's first bundle place when it offers the membership (1) or the battle pass (2):
// a picture that opens that feature's window.
class StoreActivityItemUI : public StoreGiftbagItemUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Store/StoreActivityItem";
    static constexpr int Membership = 1;
    static constexpr int BattlePass = 2;

    void Init(int type, std::function<void()> callback);
    int Type() const { return _type; }
    void OnPurchaseSuccess(const vexa::ShopConfig&) override {}
    static void VisitFields(engine::FieldVisitor<StoreActivityItemUI> auto&) {}

protected:
    void on_create() override;

private:
    std::function<void()> clickCallack;
    int _type = 0;
};

// A diamond pack: its count, badges, price and buy button.
class StorePurchaseItemUI : public StoreCellUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Store/StorePurchaseItem";

    virtual void Init(StoreWindow& window, const vexa::ShopConfig& config);
    virtual void OnPurchaseSuccess(const vexa::ShopConfig& row);
    const vexa::ShopConfig* Config() const { return _config; }
    static void VisitFields(engine::FieldVisitor<StorePurchaseItemUI> auto&) {}

protected:
    void on_create() override;
    void refresh_no_ads();

    const vexa::ShopConfig* _config = nullptr;
    engine::Ref<StoreWindow> _window;
};

// The battle pass's points for sale: the picture its row names and the points its bundle adds.
class StorePurchaseBPItemUI : public StorePurchaseItemUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Store/StorePurchaseBPItem";
    void Init(StoreWindow& window, const vexa::ShopConfig& config) override;
    static void VisitFields(engine::FieldVisitor<StorePurchaseBPItemUI> auto&) {}
};

// The last cell of the breviary page's diamonds: it leads to the whole page.
class StorePurchaseGoToItemUI : public StorePurchaseItemUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Store/StorePurchaseGoToItem";
    void Init(StoreWindow&, const vexa::ShopConfig&) override {}
    void OnPurchaseSuccess(const vexa::ShopConfig&) override {}
    void SetCallback(std::function<void()> callback) { _callback = std::move(callback); }
    static void VisitFields(engine::FieldVisitor<StorePurchaseGoToItemUI> auto&) {}

protected:
    void on_create() override;

private:
    std::function<void()> _callback;
};

// A boost sold for diamonds, free the first time while the tutorial offers it, or the level it
// unlocks at.
class StoreBoostItemUI : public StoreCellUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Store/StoreBoostItem";
    static constexpr int FreeBoostId = 1;

    void Init(StoreWindow& window, const vexa::BoostsConfig& config);
    void Refresh();
    const vexa::BoostsConfig* Config() const { return _config; }
    static void VisitFields(engine::FieldVisitor<StoreBoostItemUI> auto&) {}

protected:
    void on_create() override;

private:
    void on_buy();
    void on_free();
    void on_unlock();
    void on_info();
    engine::Task free_boost_guide();

    engine::Ref<engine::Button> _purchase_button;
    engine::Ref<engine::Button> _free_button;
    engine::Ref<engine::Button> _unlock_button;
    engine::Ref<engine::Button> _info_button;
    const vexa::BoostsConfig* _config = nullptr;
    engine::Ref<StoreWindow> _store_window;
};

}  // namespace game
