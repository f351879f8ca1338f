#include "game/liveops/inner_activity_manager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "framework/config/config_manager.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/save/storage_manager.h"
#include "game/liveops/activity_kind_order.h"
#include "game/liveops/activity_kinds.h"
#include "game/liveops/live_ops_services.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_manager.h"
#include "platform/clock.h"

namespace game {

namespace {

// A failed rule waits this long after its run was completed without success (more than a day less
// one millisecond).
constexpr std::uint64_t kFailedRunWaitMs = 86'399'999;

// Whole seconds since install, computed unsigned and read back as a 32-bit signed number.
std::int32_t seconds_since_install(const vexa::CommonStorage* common) {
    const std::uint64_t install = common ? common->InstallTimestamp() : 0;
    const std::uint64_t elapsed = vexa::Utils::CurrentTimestamp() - install;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(elapsed / 1000));
}

// UTC whole seconds since 1970.
std::int64_t utc_seconds() { return static_cast<std::int64_t>(vexa::Utils::CurrentTimestamp() / 1000); }

std::shared_ptr<vexa::ActivityDataStorage> record_of(const InnerActivity& activity, std::int32_t id) {
    if (!activity.GroupStorage) return nullptr;
    const auto* found = activity.GroupStorage->ActivityDataDict().Find(id);
    return found ? *found : nullptr;
}

}  // namespace

InnerActivityManager::InnerActivityManager() = default;
InnerActivityManager::InnerActivityManager(vexa::ConfigManager* configs) : _config_manager(configs) {}
InnerActivityManager::~InnerActivityManager() { disconnect(); }

vexa::ConfigManager* InnerActivityManager::config_manager() const {
    if (_config_manager) return _config_manager;
    return Framework() ? Framework()->ConfigManager() : nullptr;
}

vexa::StorageManager* InnerActivityManager::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}

// ---- start, reset and clean-up ----

template <std::size_t Place>
engine::Task InnerActivityManager::create_place() {
    const ActivityKindSlot& slot = kActivityKindOrder[Place];
    const ActivityKindMakers::Maker* maker = _kind_makers.Find(slot.ActivityName);
    if (!maker || !*maker) {
        co_await create_activity<PlaceStandIn<Place>>();
        co_return;
    }
    const std::size_t before = _activity_list.size();
    co_await (*maker)(*this);
    if (_activity_list.size() != before + 1) {
        error("the kind handed in for {0} did not start; its stand-in holds the place", slot.ActivityName);
        co_await create_activity<PlaceStandIn<Place>>();
    } else if (_activity_list.back()->ActivityName() != slot.ActivityName) {
        // Its runs are saved and found under the name it gave, not under the place's.
        error("the kind handed in for {0} names itself {1}", slot.ActivityName,
              _activity_list.back()->ActivityName());
    }
}

namespace {

using PlaceCreator = engine::Task (InnerActivityManager::*)();

}  // namespace

engine::Task InnerActivityManager::on_init(vexa::ParamList param_list) {
    vexa::Logger::Log("abtest: init InnerActivityManager");
    _activity_list.clear();
    _kind_makers = ActivityKindMakers{};
    if (!param_list.empty()) {
        if (const auto* makers = std::any_cast<ActivityKindMakers>(&param_list.front()))
            _kind_makers = *makers;
        else
            warning("the start's first parameter is not the kind makers: every place holds its stand-in");
    }
    vexa::ConfigManager* configs = config_manager();
    _game_config_group = configs ? configs->SingleConfigGroup<vexa::GameConfigGroup>() : nullptr;
    _global_config = nullptr;
    if (_game_config_group && _game_config_group->GlobalConfigList && !_game_config_group->GlobalConfigList->empty())
        _global_config = &_game_config_group->GlobalConfigList->front();
    _inneractivity_config_group = configs ? configs->SingleConfigGroup<vexa::InneractivityConfigGroup>() : nullptr;
    if (!_inneractivity_config_group) error("the activity tables are not loaded: no kind has rules");
    _installation = Services().Install<InnerActivityManager>(*this);
    if (vexa::StorageManager* storage = storage_manager()) {
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // Before any kind or window: a purchase is handed to every kind. A store installed later (or one
    // that replaces it) is taken up at the next frame.
    follow_store();
    if (!_store) log("no store yet: purchases reach the activities once one is installed");
    on_reset_storage();  // the list is still empty: this binds the save records only

    // One at a time, each started and listed before the next: a seasonal restaurant closing an
    // expired run while it starts finds its pass and pack already there.
    constexpr auto creators_of = []<std::size_t... Places>(std::index_sequence<Places...>) {
        return std::array<PlaceCreator, sizeof...(Places)>{&InnerActivityManager::create_place<Places>...};
    };
    static constexpr auto creators = creators_of(std::make_index_sequence<kActivityKindCount>{});
    for (const PlaceCreator create : creators) co_await (this->*create)();

    _services = std::make_unique<LiveOpsServices>(*this);
}

void InnerActivityManager::on_tick(float) { follow_store(); }

void InnerActivityManager::follow_store() {
    vexa::ServiceRegistry& services = Services();
    // Asked every frame: the store's slot is looked at only once it has changed since the last look.
    const std::uint64_t stamp = services.ProviderStamp<StoreService>();
    if (&services == _followed_services && stamp == _followed_stamp &&
        (!_store || !_store_listener.expired())) [[likely]]
        return;
    take_store(services, stamp);
}

// Out of line: the store's slot changes a few times a run, and the look every frame then needs no
// registers saved around it.
[[gnu::noinline]] void InnerActivityManager::take_store(vexa::ServiceRegistry& services,
                                                        std::uint64_t stamp) {
    StoreService* installed = services.IsInstalled<StoreService>() ? &services.Get<StoreService>() : nullptr;
    if (installed != _store || (installed && _store_listener.expired())) {
        const bool late = _store != nullptr || !_activity_list.empty();
        leave_store();
        if (installed) listen_to_store(*installed, late);
    }
    _followed_services = &services;
    _followed_stamp = stamp;
}

void InnerActivityManager::listen_to_store(StoreService& store, bool late) {
    _store = &store;
    // Held only by the listener in the store's signal: it expires when that store goes.
    auto token = std::make_shared<int>(0);
    _store_listener = token;
    engine::Ref<InnerActivityManager> self(this);
    _purchase_id = store.OnPurchaseSuccess().Connect([self, token](const VerifiedPurchase& purchase) {
        if (InnerActivityManager* manager = self.Get(); manager && token)
            manager->on_purchase_success(purchase);
    });
    if (late) log("listens to the store installed now");
}

void InnerActivityManager::leave_store() {
    // A live listener means a live signal, and with it the store that holds it.
    if (_store && !_store_listener.expired()) _store->OnPurchaseSuccess().Disconnect(_purchase_id);
    _store = nullptr;
    _store_listener.reset();
    _purchase_id = 0;
    _followed_services = nullptr;  // the next follow looks at the slot again
}

engine::Task InnerActivityManager::on_cleanup() {
    disconnect();
    _services.reset();
    _installation.Remove();
    co_return;
}

void InnerActivityManager::disconnect() {
    // The save store may already be gone at teardown; then there is nothing to leave.
    if (vexa::StorageManager* storage = _reset_owner.Get()) storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
    leave_store();
}

void InnerActivityManager::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    _common_storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    if (!_common_storage) error("no account save record: the activities keep no runs");
    for (InnerActivity* activity : _activity_list) activity->RefreshStorage();
}

void InnerActivityManager::on_purchase_success(const VerifiedPurchase& purchase) {
    for (InnerActivity* activity : _activity_list) activity->OnPurchaseSuccess(purchase);
}

InnerActivity* InnerActivityManager::FindActivity(std::string_view activity_name) const {
    const auto it = std::find_if(_activity_list.begin(), _activity_list.end(),
                                 [&](const InnerActivity* kind) { return kind->ActivityName() == activity_name; });
    return it == _activity_list.end() ? nullptr : *it;
}

// ---- conditions ----

bool InnerActivityManager::CheckCondition(InnerActivity& activity, std::int32_t type, std::int32_t param,
                                          const std::string& log_str, bool print_log) {
    // The failure texts are the rule authors' own debug texts, written only when the debug tab asks.
    const auto fail = [&](const char* text) {
        if (print_log) log(text, log_str, param);
        return false;
    };
    switch (type) {
        case 1:
            return (_storage ? _storage->RealMaxLevel() : 0) >= param ? true : fail("{0} 不满足最大关卡条件: {1}");
        case 2: {
            const bool paid = _common_storage && _common_storage->RevenueUSDCents() != 0;
            if (param == 2) return !paid ? true : fail("{0} 不满足付费条件: {1}");
            if (param == 1) return paid ? true : fail("{0} 不满足付费条件: {1}");
            return true;
        }
        case 3:
            return seconds_since_install(_common_storage.get()) >= param ? true : fail("{0} 不满足最大注册时间: {1}");
        case 4:
            return seconds_since_install(_common_storage.get()) <= param ? true : fail("{0} 不满足最小注册时间: {1}");
        case 5: {
            const ZarnManager* zarn = Services().Find<ZarnManager>();
            return (zarn ? zarn->CurrentLevelID() : 0) <= param ? true : fail("{0} 不满足小于某一关卡: {1}");
        }
        case 6: {
            // Asking the starter pack is its ordinary open decision: when it may open, it opens here,
            // and the activity asking then stays shut.
            InnerActivity* starter = FindActivity(activity_names::kStarterPack);
            const bool starter_open = starter && starter->CheckOpen(false);
            return !starter_open ? true : fail("{0} 不满足互斥新手礼包开启状态: {1}");
        }
        case 7:
            return (_storage ? _storage->RealMaxLevel() : 0) == param ? true : fail("{0} 不满足刚通过关卡条件: {1}");
        case 8: {
            const int weekday = platform::LocalNow().weekday;
            return (param == weekday || (param == 7 && weekday == 0)) ? true : fail("{0} 不满足周几条件: {1}");
        }
        case 9: {
            const auto record = record_of(activity, param);
            return (record && record->CompletedTimes() != 0) ? true : fail("{0} 不满足完成上一个活动的条件: {1}");
        }
        case 11: {
            const auto record = record_of(activity, param);
            if (!record) return false;
            // Unsigned on purpose: a completion stamped later than the clock now reads counts as
            // waited long enough.
            const std::uint64_t waited = vexa::Utils::CurrentTimestamp() - record->CompleteTimestamp();
            if (record->IsSuccess()) {
                if (print_log) log("{0}上次活动成功", log_str);
                return true;
            }
            if (waited > kFailedRunWaitMs) {
                if (print_log) log("{0}上次活动失败后等待时间足够", log_str);
                return true;
            }
            if (print_log) log("{0} 不满足离上一关失败后的等待时间: {1}", log_str, waited / 1000);
            return false;
        }
        case 12: return utc_seconds() > static_cast<std::int64_t>(param);
        case 13: return utc_seconds() < static_cast<std::int64_t>(param);
        case -1: return fail("{0} 活动关闭: {1}");
        default: return true;
    }
}

bool InnerActivityManager::CheckCondition(InnerActivity& activity,
                                          const std::optional<std::vector<std::int32_t>>& open_type_list,
                                          const std::vector<std::int32_t>& open_param_list, const std::string& log_str,
                                          bool default_return, bool condition_or, bool print_log) {
    if (!open_type_list) return default_return;
    // Copies: evaluating code 6 opens the starter pack, whose listeners may reach back in.
    const std::vector<std::int32_t> types = *open_type_list;
    const std::vector<std::int32_t> params = open_param_list;
    bool any = false;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::int32_t param = i < params.size() ? params[i] : 0;
        const bool holds = CheckCondition(activity, types[i], param, log_str, print_log);
        if (!condition_or && !holds) return false;
        any = any || holds;
    }
    return condition_or ? any : default_return;
}

}  // namespace game
