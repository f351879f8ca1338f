/*
 * Sells the store's products through the platform store and turns each paid purchase into a grant
 * on the account save. Purchase asks the game server for a payment and then starts the platform's
 * dialogue; the store hands the paid product to ProcessPurchase, the server verifies it, and
 * on_verified grants, saves, confirms and fulfils, in that order. _flows keeps the waiting window
 * and revenue record of a running purchase by product id, while _verifying and the save's payment
 * and grant records go by the digest of the transaction. The platform purchase stays pending until
 * its grant is saved, so an interrupted one can be delivered again without paying out twice.
 */
#include "game/store/store_manager.h"

#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "framework/analytics/analytics_events.h"
#include "framework/api/proto/api/payment.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/buyenergybundle_config_group.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/moreguestbundle_config_group.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/api_manager.h"
#include "game/model/currency_types.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/debug_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/store/error_code_names.h"
#include "game/store/store_window.h"
#include "platform/analytics.h"
#include "platform/crypto.h"
#include "platform/format.h"

namespace game {

namespace {

using vexa::Logger;

const char* true_false(bool value) { return value ? "True" : "False"; }

}  // namespace

StoreManager::StoreManager() = default;
// The reset callback holds a bare `this`, so it must not outlive the manager. _reset_owner gives
// null when the save store is gone, and also after on_cleanup, so the connection is not cut twice.
StoreManager::~StoreManager() {
    // The engine has run OnDestroy before this; only the save store may still be there to leave.
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
}

// The store holds this object as its listener, so it is left here, before the destructor runs.
// After on_cleanup this finds the fields already cleared and does nothing.
void StoreManager::OnDestroy() { leave_platform_store(); }

// ---- start and clean-up ----

engine::Task StoreManager::on_init(vexa::ParamList /*param_list*/) {
    // One object is installed under three types, so callers can ask for the narrow interface they
    // need. The three handles are kept because on_cleanup removes each installation through its
    // own.
    _store_installation = Services().Install<StoreService>(*this);
    _fly_installation = Services().Install<StoreFlyTargets>(*this);
    _self_installation = Services().Install<StoreManager>(*this);
    // The storage manager is remembered together with the connection id, because the disconnect
    // must go to the same object that gave the id, even if the framework offers another one later.
    if (vexa::StorageManager* storage = storage_manager()) {
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // The handler is called once by hand: the record pointers must be filled now, not at the first
    // reset.
    on_reset_storage();
    // The table has to be found before load_catalogue reads it. Without it the three id lists stay
    // empty, and the store is still initialised, with an empty catalogue.
    _game_config = table_group<vexa::GameConfigGroup>();
    if (!_game_config) Logger::Error("IAP: no game tables: the store sells nothing");
    load_catalogue();
    // The platform store answers in its poll, once per frame on this thread.
    _store = &platform::CurrentPurchaseStore();
    // The hook keeps its own copy of the store pointer and runs until it is removed by this id, so
    // leave_platform_store must run before the manager goes.
    _poll_hook = GetEngine().AddFrameHook(engine::FramePhase::Poll, [store = _store] { store->Poll(); });
    // The failure count sets the wait before a retry, so a new start begins again with the
    // shortest one.
    _iap_init_times = 0;
    InitIAP();
    co_await engine::NextFrame{};  // the store's own initialisation goes on through its callbacks
}

// Undoes on_init. The save store's callback is cut first and its owner cleared, which leaves the
// destructor nothing to disconnect; then the platform store is left, and last the services are
// withdrawn.
engine::Task StoreManager::on_cleanup() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
    leave_platform_store();
    _store_installation.Remove();
    _fly_installation.Remove();
    _self_installation.Remove();
    co_return;
}

// Can be called again at no cost: the hook and the store are tested before use and cleared after
// it. The controller, the extensions and the membership products were handed out by the store, so
// their pointers are dropped together with it.
void StoreManager::leave_platform_store() {
    // An id of 0 stands for no hook.
    if (_poll_hook != 0) {
        GetEngine().RemoveFrameHook(_poll_hook);
        _poll_hook = 0;
    }
    if (_store) _store->RemoveListener(*this);
    _store = nullptr;
    _store_controller = nullptr;
    _membership_products = {};
    _extension_provider = nullptr;
}

// Fetches both save records anew, at the start and after each reset of the storage, so that no
// pointer from before the reset stays in use. Either may be null afterwards, which is why the
// methods below test _common_storage before they touch it.
void StoreManager::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    _common_storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    if (!_common_storage) Logger::Error("IAP: no account save record: purchases cannot be granted");
}

vexa::StorageManager* StoreManager::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}
// The progression's tables come first and the framework's are the fallback, so a manager that
// starts without ZarnManager can still find its configuration. The result is null only when
// neither has one.
vexa::ConfigManager* StoreManager::configs() const {
    const ZarnManager* progression = zarn();
    if (vexa::ConfigManager* tables = progression ? progression->ConfigManager() : nullptr) return tables;
    return Framework() ? Framework()->ConfigManager() : nullptr;
}

// Gives null both when there are no tables at all and when they lack this group; callers need only
// one test.
template <class Group>
const Group* StoreManager::table_group() const {
    vexa::ConfigManager* tables = configs();
    return tables ? tables->SingleConfigGroup<Group>() : nullptr;
}
// The template's body is in this source file, so other sources can link only to the groups
// instantiated here. A further group used elsewhere needs its own line; GameConfigGroup gets by
// without one because on_init uses it in this file.
template const vexa::BuyenergybundleConfigGroup* StoreManager::table_group() const;
template const vexa::MoreguestbundleConfigGroup* StoreManager::table_group() const;
template const vexa::InneractivityConfigGroup* StoreManager::table_group() const;

// These look-ups are made anew at each call instead of being kept, since the owners can come and
// go while a server answer is awaited. Each may give null, and the callers test for it.
vexa::UIManager* StoreManager::ui() const { return Framework() ? Framework()->UIManager() : nullptr; }
ZarnManager* StoreManager::zarn() const { return Services().Find<ZarnManager>(); }
APIManager* StoreManager::api() const { return Container() ? Container()->Subsystem<APIManager>() : nullptr; }

// Sorts the table's product ids by PurchaseType: 0 consumable, 1 non-consumable, 2 subscription.
// The lists are emptied first, so a second call adds no duplicates. A row with another type gets
// into no list, so it is not registered with the platform store from here.
void StoreManager::load_catalogue() {
    _consumable_ids.clear();
    _non_consumable_ids.clear();
    _subscription_ids.clear();
    if (!_game_config || !_game_config->ShopConfigList) return;
    for (const vexa::ShopConfig& row : *_game_config->ShopConfigList) {
        if (row.Product_id.empty()) continue;
        Logger::Log("IAP: load product from game.json config: {0} => {1}, purchaseType: {2}", row.Name,
                    row.Product_id, row.PurchaseType);
        if (row.PurchaseType == 0) _consumable_ids.push_back(row.Product_id);
        if (row.PurchaseType == 1) _non_consumable_ids.push_back(row.Product_id);
        if (row.PurchaseType == 2) _subscription_ids.push_back(row.Product_id);
    }
}

// Runs at the start and again for each retry, building the catalogue from the id lists every time.
// The manager passes itself as the listener, so the outcome arrives in OnInitialized or
// OnInitializeFailed and not as a return value.
void StoreManager::InitIAP() {
    platform::ProductCatalogue catalogue;
    for (const std::string& id : _consumable_ids) catalogue.AddProduct(id, platform::ProductKind::Consumable);
    for (const std::string& id : _non_consumable_ids)
        catalogue.AddProduct(id, platform::ProductKind::NonConsumable);
    for (const std::string& id : _subscription_ids)
        catalogue.AddProduct(id, platform::ProductKind::Subscription);
    Logger::Log("IAP: InitIAP, product count = {0}", catalogue.Size());
    _store->Initialize(catalogue, *this);
}

void StoreManager::OnInitialized(platform::StoreController& controller,
                                 platform::StoreExtensions& extensions) {
    _store_controller = &controller;
    // The three membership products are looked up once and kept for IsMembershipSubscribed. A
    // product the controller does not know may be null here; IsSubscribedTo counts that as not
    // subscribed.
    _membership_products = {controller.FindProduct(WeeklyMemberShipProductId),
                            controller.FindProduct(MonthlyMemberShipProductId),
                            controller.FindProduct(YearlyMemberShipProductId)};
    _extension_provider = &extensions;
    Logger::Log("IAP: init succeed");
}

void StoreManager::OnInitializeFailed(platform::InitializationFailureReason reason,
                                      const std::optional<std::string>& message) {
    // Raised before the wait is worked out, so the first retry comes after 1 * 0.5 = 0.5 seconds
    // and not at once; the second waits 1.0 second and the fourth 2.0.
    ++_iap_init_times;
    // Each retry waits half a second longer than the one before, without a limit.
    DelayCall([this] { InitIAP(); }, static_cast<float>(_iap_init_times) * 0.5f);
    if (message)
        Logger::Log("IAP: init failed, msg = {0} ", *message);
    else
        Logger::Log("IAP: init failed, with no message {0}", platform::ToString(reason));
}

// ---- look-ups ----

const vexa::ShopConfig* StoreManager::FindShopConfig(int shop_config_id) const {
    // Walks the table in order, so the first row with the id wins. The pointer given back leads
    // into the table itself and is good only as long as the table is.
    if (!_game_config || !_game_config->ShopConfigList) return nullptr;
    for (const vexa::ShopConfig& row : *_game_config->ShopConfigList)
        if (row.Id == shop_config_id) return &row;
    return nullptr;
}

const vexa::ShopConfig* StoreManager::FindShopConfig(std::string_view product_id) const {
    // An empty id is refused because the table may have rows without a product id, and the first
    // of them would match.
    if (!_game_config || !_game_config->ShopConfigList || product_id.empty()) return nullptr;
    for (const vexa::ShopConfig& row : *_game_config->ShopConfigList)
        if (row.Product_id == product_id) return &row;
    return nullptr;
}

const platform::Product* StoreManager::GetProduct(const vexa::ShopConfig& shop_config) const {
    return GetProduct(shop_config.Product_id);
}

const platform::Product* StoreManager::GetProduct(std::string_view product_id) const {
    if (!IsInitialized()) {
        Logger::Log("IAP: Get product {0} failed, production not initialized.", product_id);
        return nullptr;
    }
    return _store_controller->FindProduct(product_id);
}

// The key of a transaction in _verifying and in the save's DeliveredPayments and GrantedPurchases,
// and the order id in the analytics. It is the first 32 of the 64 hex digits of the SHA-256.
// Changing the length or the hash would make saved grants impossible to find, and a redelivered
// purchase would be granted again.
std::string StoreManager::TransactionDigest(std::string_view transaction_id) {
    return platform::Sha256Hex(transaction_id).substr(0, 32);
}

// The cast drops the fraction and does not round. A price of 4.99 becomes 498.99997 in single
// precision and gives 498, where PaidCents gives 499, so the two are not interchangeable.
std::int32_t StoreManager::PriceUsCents(float price) {
    const float cents = price * 100.f;  // in single precision, as the records have always had it
    return static_cast<std::int32_t>(cents);
}

// Rounds to the nearest cent: 4.99 gives 499, and 0.125, which is exactly 12.5 cents, gives 12.
// Zero and negative prices give 0, since a negative value must not be cast to an unsigned type.
std::uint64_t StoreManager::PaidCents(float price) {
    const float cents = price * 100.f;
    const double rounded = std::nearbyint(static_cast<double>(cents));  // the default mode: half to even
    return rounded > 0 ? static_cast<std::uint64_t>(rounded) : 0;
}

// Needs a table row, a store that is ready and a product it offers. IsInitialized is asked first,
// so that a button drawn too early does not write GetProduct's failure to the log.
bool StoreManager::IsPurchasable(int shop_config_id) {
    const vexa::ShopConfig* row = FindShopConfig(shop_config_id);
    const platform::Product* product = row && IsInitialized() ? GetProduct(*row) : nullptr;
    return product && product->available_to_purchase;
}

std::string StoreManager::GetProductPrice(const vexa::ShopConfig& shop_config) {
    Logger::Log("IAP: get product price, product id = {0}", shop_config.Product_id);
    const platform::Product* product =
        IsInitialized() ? _store_controller->FindProduct(shop_config.Product_id) : nullptr;
    // The platform's own text comes first, because it carries the player's currency. A product
    // that is unknown or has an empty price text falls through to the table's price.
    if (product && !product->metadata.localized_price_string.empty())
        return product->metadata.localized_price_string;
    if (product)
        Logger::Log("IAP: get product price, price is empty, return the shop price.");
    else
        Logger::Log("IAP: get product price, product null, shop_config.Price = {0}", shop_config.Price);
    // The qualified name is needed: without it the method would call itself without end.
    return StoreService::GetProductPrice(shop_config);
}

// The store opens together with the SupperCook boost. While the progression or its wallet is
// missing, it counts as locked.
bool StoreManager::IsUnlocked() {
    const ZarnManager* progression = zarn();
    const ZarnCurrencyManager* wallet = progression ? progression->Currency() : nullptr;
    return wallet && wallet->IsBoostUnlocked(BoostType::SupperCook);
}

bool StoreManager::HistoryContainsId(std::string_view product_id) const {
    if (!_common_storage) return false;
    // The product id is the value of a history entry and not its key, so the entries have to be
    // walked.
    for (const auto& [at, id] : _common_storage->PurchaseHistory())
        if (id == product_id) return true;
    return false;
}

// Worked out anew from the table and the purchase history, with no flag of its own: one bought
// product whose row has NoAds set to 1 is enough. Without tables or a save record the answer is
// false, so ads stay on.
bool StoreManager::IsRemoveAds() const {
    if (!_game_config || !_game_config->ShopConfigList) return false;
    for (const vexa::ShopConfig& row : *_game_config->ShopConfigList) {
        if (row.NoAds != 1 || !HistoryContainsId(row.Product_id)) continue;
        Logger::Log("Purchase History Contains product id: {0}", row.Product_id);
        return true;
    }
    return false;
}

// Takes null, so callers can pass a look-up's result straight in. The receipt is tested before the
// store is asked, as a product without one has no subscription to read.
bool StoreManager::IsSubscribedTo(const platform::Product* product) const {
    if (!product || !product->HasReceipt() || !_store) return false;
    return _store->GetSubscriptionInfo(*product).is_subscribed;
}

bool StoreManager::IsSubscribedForProductId(std::string_view product_id) const {
    if (!IsInitialized()) return false;
    return IsSubscribedTo(_store_controller->FindProduct(product_id));
}

bool StoreManager::IsMembershipSubscribed() const {
    if (!IsInitialized()) return false;
    for (const platform::Product* product : _membership_products)
        if (IsSubscribedTo(product)) return true;
    return false;
}

// ---- windows ----

void StoreManager::OpenStoreForDiamonds() {
    OpenStoreWindow(RevenuePlacement::BuyEnergy, StorePageType::Breviary, StoreFocusType::Diamond);
}

// The tests run in order and the first that applies decides: the debug switch, then the starter
// pack, then the store itself. The page and the focus count only in the last case. A missing
// window manager and a window that cannot be made end in the same logged error.
void StoreManager::OpenStoreWindow(RevenuePlacement placement, StorePageType page, StoreFocusType focus) {
#if QB_DEBUG_TOOLS
    // The debug window may shut the store for the rest of the run; windows open already stay.
    if (Services().Get<DebugProgramHooks>().IsStoreDisabled()) {
        Logger::Log("IAP: the store is shut for this run (placement {0})", ToString(placement));
        return;
    }
#endif
    // Outside the lobby and the battle pass, an open starter pack is offered instead of the store.
    if (placement != RevenuePlacement::Lobby && placement != RevenuePlacement::BattlePass &&
        Services().Get<LobbyActivityState>().IsOpen(activity_names::kStarterPack)) {
        Services().Get<LobbyActivities>().OpenMainWindow(activity_names::kStarterPack, nullptr);
        return;
    }
    vexa::UIManager* windows = ui();
    StoreWindow* window = windows ? windows->OpenWindow<StoreWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        Logger::Error("IAP: the store window cannot be made (placement {0})", ToString(placement));
        return;
    }
    window->Init(page, focus, placement);
}

bool StoreManager::HasStoreWindow() { return ui() != nullptr; }

bool StoreManager::WatchStoreWindow(std::function<void()> on_close) {
    vexa::UIManager* windows = ui();
    StoreWindow* window =
        windows ? windows->FindWindow<StoreWindow>(std::string(StoreWindow::DefaultPrefabPath)) : nullptr;
    // A window already on its way out is treated like none at all. On false the callback is
    // dropped without being called, so the caller has to carry on by itself.
    if (!window || window->State() == vexa::WindowUI::WindowState::CloseAnimation ||
        window->State() == vexa::WindowUI::WindowState::Closed)
        return false;
    window->CheckAdsWindowWhenClosed = false;
    // The callback sits behind a shared pointer, so copies of the handler share one. It is emptied
    // before it is called, so a second close signal, even one raised from inside the callback,
    // finds nothing to run.
    auto once = std::make_shared<std::function<void()>>(std::move(on_close));
    window->OnWindowClose.Connect([once](vexa::WindowUI&) {
        if (auto callback = std::exchange(*once, nullptr)) callback();
    });
    return true;
}

engine::RectTransform* StoreManager::DiamondIcon(vexa::UIManager& windows) {
    StoreWindow* window = windows.FindWindow<StoreWindow>(std::string(StoreWindow::DefaultPrefabPath));
    return window ? window->DiamondIcon() : nullptr;
}

void StoreManager::show_failed_notice() {
    vexa::UIManager* windows = ui();
    if (!windows) return;
    vexa::CommonWindow::Data data;
    data.Content = "&key.UI_Purchase_failed_tip";
    data.ShowCancel = false;
    data.ShowClose = false;
    windows->OpenCommonWindow(std::move(data));
}

// ---- purchase ----

bool StoreManager::Purchase(int shop_config_id, const vexa::RevenueParam& param) {
    Logger::Log("IAP: call Purchase, shop config id = {0}", shop_config_id);
    if (!IsInitialized()) {
        Logger::Error("IAP: not initialized! for shop config id: {0}", shop_config_id);
        return false;
    }
    const vexa::ShopConfig* row = FindShopConfig(shop_config_id);
    if (!row) {
        Logger::Error("IAP: no valid shop config, id = {0}", shop_config_id);
        return false;
    }
    Logger::Log("IAP: call Purchase, purchase product = {0}", row->Product_id);
    return Purchase(*row, param);
}

// True means only that the purchase was begun, not that it was paid. The outcome comes later
// through ProcessPurchase or OnPurchaseFailed, or as a server error in prepare.
bool StoreManager::Purchase(const vexa::ShopConfig& shop_config, const vexa::RevenueParam& param) {
    if (!IsInitialized()) {
        Logger::Error("IAP: not initialized! for shop config id: {0}", shop_config.Id);
        return false;
    }
    Logger::Log("IAP: Purchase, id = {0}", shop_config.Product_id);
    // Works on a copy, because the caller's record is const and lacks the product id and price.
    // The same copy serves the start and failure events here and is then kept in the flow for the
    // events that follow the payment.
    vexa::RevenueParam record = param;
    record.ProductID = shop_config.Product_id;
    record.PriceUs = PriceUsCents(shop_config.Price);
    vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_PURCHASE_START, record);
    if (record.Activity)
        vexa::AnalyticsEvents::AddActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_PURCHASE_START,
                                                *record.Activity, record.ShopConfigID);
    vexa::UIManager* windows = ui();
    // Opened before the product is looked up, so every way out from here on has to close it:
    // directly while there is no flow, through release_hold once there is one.
    if (windows) windows->OpenWaitingWindow(0.f);

    const platform::Product* product = _store_controller->FindProduct(shop_config.Product_id);
    if (!product) {
        // Not sold by the store (an empty product id, another kind, a product the store does not
        // know): the player is told rather than left with a button that did nothing.
        Logger::Error("IAP: the store has no product {0}", shop_config.Product_id);
        // Closed directly, because no flow has been set up yet in which release_hold could find
        // this window.
        if (windows) windows->CloseWaitingWindow();
        vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_PURCHASE_FAILED, record);
        if (record.Activity)
            vexa::AnalyticsEvents::AddActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_PURCHASE_FAILED,
                                                    *record.Activity, record.ShopConfigID);
        show_failed_notice();
        return false;
    }
    // The record and the hold belong to this product's purchase; a purchase of the same product
    // before it (its dialogue left, its server step failed) gives them up.
    release_hold(shop_config.Product_id);
    // The entry is reused when the product already has a flow. The old hold must be given up
    // before this point: with holds_waiting set first, release_hold would take the window of the
    // new purchase.
    Flow& flow = _flows[shop_config.Product_id];
    flow.revenue = std::move(record);
    flow.holds_waiting = windows != nullptr;
    if (shop_config.ProductType == PiggyBankProduct) record_piggy_bank_payout(shop_config);

    // The server answers later, when the caller's row may be gone, so the callback owns a copy of
    // the id.
    const std::string product_id = shop_config.Product_id;
    // The payment id can be ignored here, as prepare has filed it under the product, where
    // ProcessPurchase picks it up. The bare `this` is sound because prepare calls back only after
    // its own reference has found the manager alive. The controller and the product are looked up
    // again since the store may have been left in the meantime.
    prepare(product_id, [this, product_id](const std::string&) {
        if (!_store_controller) return;
        if (const platform::Product* bought = _store_controller->FindProduct(product_id))
            _store_controller->InitiatePurchase(*bought);
    });
    return true;
}

// Asks the server for a payment of the product. On success the id is filed and `then` gets it; on
// an error the flow ends and `failed` runs, if there is one. Without a client `failed` runs before
// this method returns, so callers must have their own state in order beforehand. Neither runs once
// the manager is gone.
void StoreManager::prepare(const std::string& product_id, std::function<void(const std::string&)> then,
                           std::function<void()> failed) {
    Logger::Log("IAP: Call prepare, product = {0}", product_id);
    APIManager* client = api();
    if (!client) {
        OnAPIError(product_id, NETWORK_ERROR, "no game server client");
        end_flow(product_id);
        if (failed) failed();
        return;
    }
    CPreparePayment request;
    request.set_product_id(product_id);
    request.set_platform(APIManager::GetPlatform());
    if (Framework() && Framework()->NativeManager())
        request.set_device_id(Framework()->NativeManager()->GetDeviceID());
    engine::Ref<StoreManager> self(this);
    client->Send<CPreparePayment, SPreparePayment>(
        request,
        [self, product_id, then = std::move(then)](const SPreparePayment& reply) {
            StoreManager* store = self.Get();
            if (!store) return;
            // The id is filed before `then` runs, because ProcessPurchase's callback takes that
            // entry out again. In the other order, a used payment would be left waiting for the
            // product's next purchase.
            const std::string& payment_id = reply.payment().payment_id();
            if (store->_common_storage)
                store->_common_storage->PreparedPayments().Set(product_id, payment_id);
            Logger::Log("IAP: prepare succeed, product = {0}", product_id);
            vexa::AnalyticsEvents::AddIAPEvent("c2s.prepare", "success", payment_id,
                                               reply.payment().is_test(), "");
            then(payment_id);
        },
        [self, product_id, failed = std::move(failed)](ErrorCode code, const std::string& message) {
            StoreManager* store = self.Get();
            if (!store) return;
            Logger::Error("IAP: prepare payment on_error: {0}, {1}", ErrorCodeName(code), message);
            store->OnAPIError(product_id, code, message);
            vexa::AnalyticsEvents::AddIAPEvent("c2s.prepare", "error", "", false,
                                               platform::Format("{0} : {1}", ErrorCodeName(code), message));
            store->end_flow(product_id);
            if (failed) failed();
        });
}

// The store calls this for purchases begun in Purchase and for those left over from an earlier
// run, which have no flow. Each path returns Pending, so finishing a purchase is left to confirm
// alone.
platform::PurchaseProcessingResult StoreManager::ProcessPurchase(const platform::Product& product) {
    Logger::Log("IAP: call process purchase, product id = {0}", product.id);
    // The fields are copied because the server's answers come after this call, when the store's
    // product may have changed. The payment id stays empty until one is found or prepared below.
    Delivery delivery{product.id,
                      product.transaction_id,
                      product.receipt,
                      product.metadata.iso_currency_code,
                      product.metadata.localized_price,
                      {}};
    Logger::Log("IAP: verify, product = {0}", product.id);
    // Without a receipt there is nothing to send for verification. Only the waiting window is
    // given up; the revenue record stays in _flows for a later delivery in the same run.
    if (!product.available_to_purchase || !product.HasReceipt()) {
        Logger::Log(
            "IAP: verify, product failed, product.availableToPurchase = {0}, product.hasReceipt = {1}",
            true_false(product.available_to_purchase), true_false(product.HasReceipt()));
        release_hold(product.id);
        return platform::PurchaseProcessingResult::Pending;
    }
    // A product the table does not sell is left with the store: it may be granted by a later table.
    const vexa::ShopConfig* row = FindShopConfig(product.id);
    if (!row) {
        Logger::Error("IAP: there is no product with id {0}", product.id);
        send_failed_events(product.id);
        release_hold(product.id);
        end_flow(product.id);
        return platform::PurchaseProcessingResult::Pending;
    }
    // A store that names no price of its own sold at the table's.
    if (delivery.localized_price.empty()) delivery.localized_price = platform::Format("{0}", row->Price);
    if (delivery.iso_currency_code.empty()) delivery.iso_currency_code = "USD";
    const std::string digest = TransactionDigest(product.transaction_id);
    // The insert fails when this transaction is already on its way to the server, so a repeated
    // delivery does not start a second verification. on_verified, on_verify_error and the failed
    // prepare below take the digest out again; a new way out must do so too, or the transaction
    // would be ignored for the rest of the run.
    if (!_verifying.insert(digest).second) return platform::PurchaseProcessingResult::Pending;
    // The payment of this purchase: the one it was verified with before, else the one prepared for
    // its product, else (a purchase of an earlier run or another device) a new one.
    if (_common_storage) {
        vexa::CommonStorage& common = *_common_storage;
        std::string payment_id;
        if (common.DeliveredPayments().TryGetValue(digest, payment_id)) {
            delivery.payment_id = payment_id;
        } else if (common.PreparedPayments().TryGetValue(product.id, payment_id)) {
            delivery.payment_id = payment_id;
            // The payment moves from the product's key to the transaction's. The next purchase of
            // the same product then cannot pick it up, while a redelivery of this transaction
            // finds the same payment again.
            common.PreparedPayments().Remove(product.id);
            common.DeliveredPayments().Set(digest, payment_id);
        }
    }
    if (!delivery.payment_id.empty()) {
        verify(std::move(delivery));
    } else {
        engine::Ref<StoreManager> self(this);
        prepare(
            product.id,
            [self, delivery](const std::string& payment_id) mutable {
                StoreManager* store = self.Get();
                if (!store) return;
                delivery.payment_id = payment_id;
                if (store->_common_storage) {
                    // prepare has just filed this id under the product, so it is moved to the
                    // transaction here in the same way as above.
                    store->_common_storage->PreparedPayments().Remove(delivery.product_id);
                    store->_common_storage->DeliveredPayments().Set(
                        TransactionDigest(delivery.transaction_id), payment_id);
                }
                store->verify(std::move(delivery));
            },
            // Left with the store, it comes again at the next start or restore.
            [self, digest] {
                if (StoreManager* store = self.Get()) store->_verifying.erase(digest);
            });
    }
    // Confirmed only once the grant is saved: until then the store keeps delivering it.
    return platform::PurchaseProcessingResult::Pending;
}

void StoreManager::verify(Delivery delivery) {
    vexa::AnalyticsEvents::AddIAPEvent("c2s.verify", "start", delivery.payment_id, false, "");
    // A missing client goes through on_verify_error like any server error, so _verifying and the
    // flow are cleaned up in one place.
    APIManager* client = api();
    if (!client) {
        on_verify_error(delivery, NETWORK_ERROR, "no game server client");
        return;
    }
    CVerifyPayment request;
    request.set_payment_id(delivery.payment_id);
    request.set_transaction_id(delivery.transaction_id);
    request.set_receipt(delivery.receipt);
    request.set_iso_currency_code(delivery.iso_currency_code);
    request.set_localized_price(delivery.localized_price);
    engine::Ref<StoreManager> self(this);
    client->Send<CVerifyPayment, SVerifyPayment>(
        request,
        [self, delivery](const SVerifyPayment& reply) {
            if (StoreManager* store = self.Get()) store->on_verified(delivery, reply);
        },
        [self, delivery](ErrorCode code, const std::string& message) {
            if (StoreManager* store = self.Get()) store->on_verify_error(delivery, code, message);
        });
}

// Runs once the server has accepted the receipt. The analytics come after the grant and the save,
// and end_flow comes last because the events still read the flow's record.
void StoreManager::on_verified(const Delivery& delivery, const SVerifyPayment& reply) {
    const std::string digest = TransactionDigest(delivery.transaction_id);
    _verifying.erase(digest);
    const vexa::ShopConfig* row = FindShopConfig(delivery.product_id);
    const bool granted_before = _common_storage && _common_storage->GrantedPurchases().ContainsKey(digest);
    // Suppose the process ended after the save but before the confirmation. The purchase comes
    // again, its digest is in GrantedPurchases, so granted_before is true and granted_now false:
    // it is saved and confirmed without a second reward or success event. A missing row or save
    // record makes both false, and the purchase stays pending.
    const bool granted_now = !granted_before && row && grant(*row, delivery);
    if (granted_before)
        Logger::Log("IAP: {0} was granted before: confirmed, not granted again", delivery.product_id);
    // The confirmation comes only once the grant (and what the listeners granted with it) is on disk:
    // a process that ends before that gets the purchase delivered again, and finds it granted or not.
    if (granted_before || granted_now) {
        // The save is also made for a purchase granted before: an earlier save in this run may
        // have failed, which leaves the grant in memory but not on disk.
        if (save_now())
            confirm(delivery.product_id);
        else
            Logger::Error("IAP: the grant of {0} could not be saved; the purchase stays with the store",
                          delivery.product_id);
    }
    fulfil(delivery);

    release_hold(delivery.product_id);
    // The record pointer leads into the _flows entry and is good only until end_flow erases it. It
    // is null for a purchase that was not begun in this run; the revenue events are then left out,
    // but the attribution below is still sent.
    const auto flow = _flows.find(delivery.product_id);
    const vexa::RevenueParam* record =
        flow != _flows.end() && flow->second.revenue ? &*flow->second.revenue : nullptr;
    if (granted_now) {
        if (record) {
            vexa::RevenueParam success = *record;
            success.OrderID = digest;
            success.PaymentID = delivery.payment_id;
            vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_PURCHASE_SUCCESS, success);
        }
        // Reported in the price and currency of the delivery, unlike the revenue record, which
        // carries the table's price in US cents. The digest serves as the order id in both, so the
        // two can be matched.
        platform::AttributionPurchase purchase;
        purchase.revenue = delivery.localized_price;
        purchase.currency = delivery.iso_currency_code;
        purchase.quantity = "1";
        purchase.content_id = delivery.product_id;
        purchase.order_id = digest;
        Logger::Log(
            "IAP: attribution purchase, revenue = {0}, currency = {1}, quantity = {2}, content id = {3}",
            purchase.revenue, purchase.currency, purchase.quantity, purchase.content_id);
        platform::CurrentAttribution().LogPurchase(purchase);
        if (record && record->Activity)
            vexa::AnalyticsEvents::AddActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_PURCHASE_SUCCESS,
                                                    *record->Activity, record->ShopConfigID);
    }
    vexa::AnalyticsEvents::AddIAPEvent("c2s.verify", "success", delivery.payment_id,
                                       reply.payment().is_test(), "");
    end_flow(delivery.product_id);
}

// Does not ask whether the transaction was granted before; on_verified must have done that. False
// means there is no save record and nothing was changed. On true the grant is only in memory until
// save_now has written it.
bool StoreManager::grant(const vexa::ShopConfig& row, const Delivery& delivery) {
    if (!_common_storage) return false;
    const auto flow = _flows.find(row.Product_id);
    const vexa::RevenueParam* record =
        flow != _flows.end() && flow->second.revenue ? &*flow->second.revenue : nullptr;
    const std::string digest = TransactionDigest(delivery.transaction_id);
    // Marked first: a listener below may ask the store again while it is granted.
    _common_storage->GrantedPurchases().Set(
        digest, static_cast<std::int64_t>(vexa::Utils::CurrentTimestamp() / 1000));
    AddReward(row);
    add_paid_total(row.Product_id);
    add_purchase_history(row.Product_id);
    // This event goes out from inside the grant, before the save; the plain success event follows
    // from on_verified after it. The order and payment ids are set on a copy, so the flow's record
    // stays as Purchase made it.
    if (record) {
        vexa::RevenueParam client_success = *record;
        client_success.OrderID = digest;
        client_success.PaymentID = delivery.payment_id;
        vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_PURCHASE_CLIENT_SUCCESS,
                                               client_success);
    }
    // Emitted last, when the reward and the bookkeeping are done, and still ahead of the save, so
    // changes the listeners make to the save records can go to disk with the grant.
    OnPurchaseSuccessCallback.Emit(VerifiedPurchase{row, delivery.transaction_id});
    return true;
}

// Tells whether the save really happened by comparing versions: 41 before and 42 after gives true,
// 41 both times gives false. Callers must not confirm a purchase on false.
bool StoreManager::save_now() {
    vexa::StorageManager* storage = storage_manager();
    if (!storage) return false;
    // The local version rises with every save written, and only then.
    const std::uint64_t before = storage->LocalStorageVersion();
    storage->ForceSave();
    return storage->LocalStorageVersion() > before;
}

// To be called only after save_now has returned true: a confirmed purchase is finished for the
// store, and a grant lost after that would not be delivered again. If the store has been left,
// nothing is confirmed and the purchase stays pending.
void StoreManager::confirm(const std::string& product_id) {
    if (!_store_controller) return;
    if (const platform::Product* product = _store_controller->FindProduct(product_id))
        _store_controller->ConfirmPendingPurchase(*product);
}

// Cleans up after a failed verification. Apart from the duplicate case below, the purchase is not
// confirmed, so it stays with the store and can be verified again at a later delivery.
void StoreManager::on_verify_error(const Delivery& delivery, ErrorCode code, const std::string& message) {
    _verifying.erase(TransactionDigest(delivery.transaction_id));
    Logger::Error("IAP: verify payment on_error: {0}, {1}", ErrorCodeName(code), message);
    OnAPIError(delivery.product_id, code, message);
    vexa::AnalyticsEvents::AddIAPEvent("c2s.verify", "error", "", false,
                                       platform::Format("{0} : {1}", message, ErrorCodeName(code)));
    // The server has verified this purchase before, with another payment: when it was granted here,
    // it is done with; the payment of this delivery is of no further use.
    const std::string digest = TransactionDigest(delivery.transaction_id);
    if (code == DATABASE_DUPLICATE_KEY_ERROR && _common_storage &&
        _common_storage->GrantedPurchases().ContainsKey(digest)) {
        // Forgotten before the save, so that the removal is written together with it.
        forget_payment(delivery);
        if (save_now()) confirm(delivery.product_id);
    }
    end_flow(delivery.product_id);
}

// Tells the server that the payment is dealt with. The payment id stays in DeliveredPayments until
// the server says it is fulfilled, now or earlier; on another error the entry is kept.
void StoreManager::fulfil(const Delivery& delivery) {
    Logger::Log("IAP: FulfilPayment, paymentId = {0}", delivery.payment_id);
    APIManager* client = api();
    if (!client) return;
    CFulfillPayment request;
    request.set_payment_id(delivery.payment_id);
    engine::Ref<StoreManager> self(this);
    client->Send<CFulfillPayment, SFulfillPayment>(
        request,
        [self, delivery](const SFulfillPayment& reply) {
            StoreManager* store = self.Get();
            if (!store) return;
            Logger::Log("IAP: FulfilPayment, succeed = {0}, isTest = {1}", reply.payment().payment_id(),
                        reply.payment().is_test());
            vexa::AnalyticsEvents::AddIAPEvent("c2s.verify", "success", delivery.payment_id,
                                               reply.payment().is_test(), "");
            store->forget_payment(delivery);
        },
        [self, delivery](ErrorCode code, const std::string& message) {
            StoreManager* store = self.Get();
            if (!store) return;
            Logger::Error("IAP: FulfilPayment, error = {0}, error_code = {1}", message, ErrorCodeName(code));
            store->OnAPIError(delivery.product_id, code, message);
            vexa::AnalyticsEvents::AddIAPEvent("c2s.verify", "error", "", false,
                                               platform::Format("{0} : {1}", message, ErrorCodeName(code)));
            // Fulfilled before (a restart between the fulfil and its answer): nothing is left to do.
            if (code == PAYMENT_ALREADY_FULFILLED_ERROR) store->forget_payment(delivery);
        });
}

// Removes the entry only while it still names this delivery's payment. If the digest has since
// been given payment B, a late answer for payment A leaves B in place.
void StoreManager::forget_payment(const Delivery& delivery) {
    if (!_common_storage) return;
    const std::string digest = TransactionDigest(delivery.transaction_id);
    std::string kept;
    if (_common_storage->DeliveredPayments().TryGetValue(digest, kept) && kept == delivery.payment_id)
        _common_storage->DeliveredPayments().Remove(digest);
}

// Gives up only the waiting window. The flow's record survives, so callers that are done with the
// purchase must call end_flow themselves.
void StoreManager::OnAPIError(const std::string& product_id, ErrorCode code, const std::string& message) {
    release_hold(product_id);
    Logger::Log("error: {0} : {1}", message, ErrorCodeName(code));
}

// The waiting window is released before the notice opens, and the failure events go out before
// end_flow, because they read the record that end_flow erases.
void StoreManager::OnPurchaseFailed(const platform::Product& product,
                                    platform::PurchaseFailureReason reason) {
    Logger::Log("IAP: purchase failed");
    release_hold(product.id);
    send_failed_events(product.id);
    show_failed_notice();
    Logger::Log("IAP: purchase failed, reason = {0}", platform::ToString(reason));
    end_flow(product.id);
}

void StoreManager::OnPurchaseDeferred(const platform::Product& product) {
    // Nothing to wait for now: the purchase is delivered once it is paid, and granted then.
    Logger::Log("IAP: purchase deferred until it is paid, product = {0}", product.id);
    // The flow itself is kept, so a purchase paid later in the same run still has its revenue
    // record for the success events.
    release_hold(product.id);
}

// Sends nothing when the product has no flow or no record, as with a purchase that was not begun
// in this run.
void StoreManager::send_failed_events(const std::string& product_id) {
    const auto it = _flows.find(product_id);
    if (it == _flows.end() || !it->second.revenue) return;
    const vexa::RevenueParam& record = *it->second.revenue;
    vexa::AnalyticsEvents::AddRevenueEvent(vexa::RevenueBI::REVENUE_EVENT_PURCHASE_FAILED, record);
    if (record.Activity)
        vexa::AnalyticsEvents::AddActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_PURCHASE_FAILED,
                                                *record.Activity, record.ShopConfigID);
}

// The flag allows one close per hold, however often this is called; an error in prepare, for
// example, comes here through OnAPIError and again through end_flow. Without it, the second call
// could close a waiting window that belongs to another purchase.
void StoreManager::release_hold(const std::string& product_id) {
    const auto it = _flows.find(product_id);
    if (it == _flows.end() || !it->second.holds_waiting) return;
    it->second.holds_waiting = false;
    if (vexa::UIManager* windows = ui()) windows->CloseWaitingWindow();
}

// The hold is released first, because its flag is in the entry that the next line erases.
void StoreManager::end_flow(const std::string& product_id) {
    release_hold(product_id);
    _flows.erase(product_id);
}

// ---- restore ----

void StoreManager::RestorePurchase() {
    if (!IsInitialized() || !_extension_provider) {
        Logger::Error("IAP, store not initialized when restore purchase");
        return;
    }
    // This window belongs to no flow, so release_hold knows nothing of it and the callback has to
    // close it directly.
    if (vexa::UIManager* windows = ui()) windows->OpenWaitingWindow(0.f);
    engine::Ref<StoreManager> self(this);
    // The flag tells only how the restore request went. The restored purchases themselves come
    // through ProcessPurchase and are verified and granted like any other delivery.
    _extension_provider->RestoreTransactions([self](bool success) {
        StoreManager* store = self.Get();
        if (!store) return;
        // Looked up again, since the window manager may have gone while the store was working. The
        // result is logged even then; only the notice is left out.
        vexa::UIManager* windows = store->ui();
        if (windows) windows->CloseWaitingWindow();
        Logger::Log(success ? "IAP, restore purchase succeed" : "IAP, restore purchase failed");
        if (!windows) return;
        vexa::CommonWindow::Data data;
        data.Content =
            success ? "&key.UI_restore_purchase_success_tip" : "&key.UI_restore_purchase_failed_tip";
        data.ShowCancel = false;
        data.ShowClose = false;
        windows->OpenCommonWindow(std::move(data));
    });
}

}  // namespace game
