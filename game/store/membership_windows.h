#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/ui/window_ui.h"
#include "game/model/services/monetisation_services.h"

namespace engine {
class Button;
class RectTransform;
class RichTextLabel;
}  // namespace engine
namespace vexa {
class LocalizeTextLabel;
struct ShopConfig;
}  // namespace vexa

namespace game {

// The membership's window: the weekly subscription with its price for a player without it, the day's
// member reward for a member, and the subscription's terms, privacy policy and terms of service in
// the system browser.
class MembershipWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Membership/Membership";
    // What the price line shows when neither the store nor the shop table says a price.
    static constexpr std::string_view FallbackPrice = "USD 7.99";

    // Refreshes the buttons.
    void Init();
    // The price line: the store product's currency code and price; without them the shop row's price
    // in US dollars.
    const std::string& PriceText() const { return _price; }
    static void VisitFields(engine::FieldVisitor<MembershipWindow> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void updateButtonState();
    void on_weekly_clicked();
    void on_subscribed_clicked();
    void on_purchase_success(const vexa::ShopConfig& config);
    void open_page(std::string_view address);
    const vexa::ShopConfig* weekly_row() const;

    engine::Ref<engine::Button> _weeklyButton;
    engine::Ref<engine::Button> _weeklyButtonSub;
    engine::Ref<engine::RichTextLabel> _weeklyClaimedText;
    engine::Ref<engine::RichTextLabel> _priceText;
    engine::Ref<vexa::LocalizeTextLabel> _infoText;
    std::string _price;
    StoreService* _storeMgr = nullptr;  // the store it listens to; found in the registry, which outlives it
    engine::Signal<const VerifiedPurchase&>::Id _purchase_id = 0;
};

// The button other windows carry that opens the membership window.
class SubscribeButtonUI : public vexa::BaseUI {
public:
    static void VisitFields(engine::FieldVisitor<SubscribeButtonUI> auto&) {}

protected:
    void on_create() override;
};

// Plays the claim of the member reward that was granted already: the diamonds and the energy fly,
// then the window closes and tells its opener.
class MembershipRewardWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Membership/MembershipReward";
    static constexpr int FlownDiamonds = 100;
    static constexpr float FlyDuration = 0.8f;

    void Init(std::function<void()> closeCallback);
    static void VisitFields(engine::FieldVisitor<MembershipRewardWindow> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void on_claim();
    void show_amounts();

    std::function<void()> _closeCallback;
    engine::Ref<engine::RectTransform> _diamond;
    engine::Ref<engine::RectTransform> _energy;
    bool _claimed = false;
};

}  // namespace game
