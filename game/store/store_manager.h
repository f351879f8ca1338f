#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/analytics/revenue_param.h"
#include "framework/api/fwd.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/model/services/fly_targets.h"
#include "game/model/services/monetisation_services.h"
#include "platform/purchase_store.h"

class SVerifyPayment;

namespace vexa {
class CommonStorage;
class ConfigManager;
class CookStorage;
class StorageManager;
class UIManager;
struct GameConfigGroup;
}  // namespace vexa

namespace game {

class APIManager;
class ZarnManager;

// The game subsystem that sells the in-app products: it registers every product of the shop table
// with the platform's purchase store, buys through the game server (prepare, the platform purchase,
// verify, fulfil), grants what a product holds once the server has verified its receipt, keeps the
// paid total and the purchase history, and tells the rest of the game through OnPurchaseSuccessCallback.
// Each store transaction is granted once: its digest is saved with the grant, before the purchase is
// confirmed with the store, so a purchase delivered again (at the next start, on a restore, after a
// failed verification) is verified and confirmed but never granted twice. It opens the store window.
// Installed as StoreService and StoreFlyTargets.
class StoreManager : public vexa::Subsystem,
                     public StoreService,
                     public StoreFlyTargets,
                     private platform::StoreListener {
public:
    static constexpr std::string_view WeeklyMemberShipProductId = "com.quorvix.pantrova.membership";
    static constexpr std::string_view MonthlyMemberShipProductId = "com.quorvix.pantrova.membership_month";
    static constexpr std::string_view YearlyMemberShipProductId = "com.quorvix.pantrova.membership_year";
    // What a product grants, by the shop row's ProductType.
    enum ProductTypes {
        DiamondProduct = 0,
        GiftBundleProduct = 3,
        BundleProduct = 4,
        PiggyBankProduct = 5,
        DoubledBundleProduct = 6,
        EnergyBundleProduct = 11,
        MoreGuestBundleProduct = 12,
        BattlePassExperienceProduct = 22,
        MembershipProduct = 99,
    };

    StoreManager();
    ~StoreManager() override;
    StoreManager(const StoreManager&) = delete;
    StoreManager& operator=(const StoreManager&) = delete;

    // Raised once for every granted purchase, with its shop row and transaction.
    engine::Signal<const VerifiedPurchase&> OnPurchaseSuccessCallback;

    const std::vector<std::string>& ConsumableProductIdList() const { return _consumable_ids; }
    const std::vector<std::string>& NonConsumableProductIdList() const { return _non_consumable_ids; }
    const std::vector<std::string>& SubscriptionProductIdList() const { return _subscription_ids; }
    // Failed initialisations of the platform store so far.
    int InitTimes() const { return _iap_init_times; }

    // StoreService.
    void OpenStoreForDiamonds() override;
    void RestorePurchase() override;
    void OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus) override;
    bool HasStoreWindow() override;
    bool WatchStoreWindow(std::function<void()> on_close) override;
    // Whether the store is open to the player: the super-cook boost is unlocked.
    bool IsUnlocked() override;
    engine::Signal<const VerifiedPurchase&>& OnPurchaseSuccess() override {
        return OnPurchaseSuccessCallback;
    }
    bool IsPurchasable(int shop_config_id) override;
    bool Purchase(int shop_config_id, const vexa::RevenueParam& param) override;
    std::string GetProductPrice(const vexa::ShopConfig& shop_config) override;
    bool IsRemoveAds() override { return std::as_const(*this).IsRemoveAds(); }

    // StoreFlyTargets: the open store window's diamond icon.
    engine::RectTransform* DiamondIcon(vexa::UIManager& ui) override;

    // Starts the purchase of the row; false when it could not start (the reason is logged).
    bool Purchase(const vexa::ShopConfig& shop_config, const vexa::RevenueParam& param);
    // The store's product of the row or id; null before the store has initialised or without one.
    const platform::Product* GetProduct(const vexa::ShopConfig& shop_config) const;
    const platform::Product* GetProduct(std::string_view product_id) const;
    bool IsInitialized() const { return _store_controller != nullptr; }
    // A product that removes ads is in the purchase history.
    bool IsRemoveAds() const;
    bool HistoryContainsId(std::string_view product_id) const;
    bool IsSubscribedTo(const platform::Product* product) const;
    bool IsSubscribedForProductId(std::string_view product_id) const;
    bool IsMembershipSubscribed() const;
    static std::string_view GetWeeklySubProductionId() { return WeeklyMemberShipProductId; }

    // The shop row of that id or product id; null when the table has none.
    const vexa::ShopConfig* FindShopConfig(int shop_config_id) const;
    const vexa::ShopConfig* FindShopConfig(std::string_view product_id) const;
    // The digest a store transaction is known by outside the game server: in the save's grants, in
    // the analytics and the attribution's order id. Never the transaction id itself.
    static std::string TransactionDigest(std::string_view transaction_id);
    // `Price` × 100 in single precision, truncated toward zero: what the revenue records carry.
    static std::int32_t PriceUsCents(float price);
    // `Price` × 100 in single precision, rounded half to even: what the paid total adds.
    static std::uint64_t PaidCents(float price);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void OnDestroy() override;

private:
    // One purchase of a product on its way, from Purchase (or its delivery) to its end.
    struct Flow {
        std::optional<vexa::RevenueParam> revenue;  // the record of a Purchase call of this run
        bool holds_waiting = false;                 // one hold of the waiting window is this flow's
    };
    // A delivered purchase being verified: what the store handed over, copied.
    struct Delivery {
        std::string product_id;
        std::string transaction_id;
        std::string receipt;
        std::string iso_currency_code;
        std::string localized_price;
        std::string payment_id;
    };

    // platform::StoreListener
    void OnInitialized(platform::StoreController& controller, platform::StoreExtensions& extensions) override;
    void OnInitializeFailed(platform::InitializationFailureReason reason,
                            const std::optional<std::string>& message) override;
    platform::PurchaseProcessingResult ProcessPurchase(const platform::Product& product) override;
    void OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) override;
    void OnPurchaseDeferred(const platform::Product& product) override;

    void on_reset_storage();
    // Stops polling the platform store and leaves it: nothing more reaches this subsystem.
    void leave_platform_store();
    void load_catalogue();
    void InitIAP();
    // Prepares a payment of the product with the server; `then` runs with its id, `failed` after a
    // refusal has been reported.
    void prepare(const std::string& product_id, std::function<void(const std::string& payment_id)> then,
                 std::function<void()> failed = nullptr);
    void verify(Delivery delivery);
    void on_verified(const Delivery& delivery, const SVerifyPayment& reply);
    void on_verify_error(const Delivery& delivery, ErrorCode code, const std::string& message);
    bool grant(const vexa::ShopConfig& row, const Delivery& delivery);
    void confirm(const std::string& product_id);
    void fulfil(const Delivery& delivery);
    void OnAPIError(const std::string& product_id, ErrorCode code, const std::string& message);
    void send_failed_events(const std::string& product_id);
    void show_failed_notice();
    void release_hold(const std::string& product_id);
    void end_flow(const std::string& product_id);
    bool save_now();
    void forget_payment(const Delivery& delivery);

    // The grant (store_manager_grant.cpp).
    void AddReward(const vexa::ShopConfig& row);
    void grant_rewards(const vexa::ShopConfig& row, const std::vector<int>& ids,
                       const std::vector<int>& counts, bool doubled, bool gift_picture,
                       std::string_view icon);
    void grant_piggy_bank(const vexa::ShopConfig& row);
    std::optional<std::int32_t> piggy_bank_savings(const vexa::ShopConfig& row) const;
    // Records what the bank of the row holds as its purchase starts, for the grant to pay out.
    void record_piggy_bank_payout(const vexa::ShopConfig& row);
    void add_paid_total(const std::string& product_id);
    void add_purchase_history(const std::string& product_id);

    vexa::StorageManager* storage_manager() const;
    // The tables the progression reads, else the framework's.
    vexa::ConfigManager* configs() const;
    template <class Group>
    const Group* table_group() const;
    vexa::UIManager* ui() const;
    ZarnManager* zarn() const;
    APIManager* api() const;

    std::vector<std::string> _consumable_ids;
    std::vector<std::string> _non_consumable_ids;
    std::vector<std::string> _subscription_ids;
    int _iap_init_times = 0;
    const vexa::GameConfigGroup* _game_config = nullptr;
    std::shared_ptr<vexa::CookStorage> _storage;
    std::shared_ptr<vexa::CommonStorage> _common_storage;
    platform::PurchaseStore* _store = nullptr;  // the platform store this run started; outlives it
    platform::StoreController* _store_controller = nullptr;
    // The membership's weekly, monthly and yearly products (null where the store has none), found
    // once per initialisation: the wallet asks for the membership every frame, and a product stays
    // where it is until the store initialises again.
    std::array<const platform::Product*, 3> _membership_products{};
    platform::StoreExtensions* _extension_provider = nullptr;
    std::map<std::string, Flow> _flows;  // by product id
    std::set<std::string> _verifying;    // transaction digests whose verification is on its way
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    int _poll_hook = 0;
    vexa::ServiceRegistry::Installation _store_installation;
    vexa::ServiceRegistry::Installation _fly_installation;
    vexa::ServiceRegistry::Installation _self_installation;
};

}  // namespace game
