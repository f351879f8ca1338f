#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/liveops/activity_kind_makers.h"

namespace vexa {
class CommonStorage;
class ConfigManager;
class CookStorage;
class StorageManager;
struct GameConfigGroup;
struct GlobalConfig;
struct InneractivityConfigGroup;
struct ShopConfig;
}  // namespace vexa

namespace game {

class InnerActivity;
class LiveOpsServices;
struct VerifiedPurchase;
class StoreService;

// The game subsystem that holds every live-ops activity kind: it creates the 22 kinds in their fixed
// order (activity_kind_order.h), hands them the tables and the save, passes every purchase to all of
// them, re-binds their records when the save is reset or replaced, and evaluates the open-rule
// conditions. Activities open when the lobby or a window asks them, and close when their remaining
// time is asked after their end; its one periodic look is at the store, so that it listens to
// whichever store is installed, also one installed or replaced after it started. While it runs it is
// installed in the service registry under its own class, and it offers the lobby and the level
// windows what they ask of the activities. Its start takes, as an optional first parameter, the
// ActivityKindMakers of the kinds built above it; every other place holds the engine's stand-in.
class InnerActivityManager : public vexa::Subsystem {
public:
    InnerActivityManager();
    // Reads its tables from `configs` instead of the framework's configuration manager (tests).
    explicit InnerActivityManager(vexa::ConfigManager* configs);
    ~InnerActivityManager() override;
    InnerActivityManager(const InnerActivityManager&) = delete;
    InnerActivityManager& operator=(const InnerActivityManager&) = delete;

    const std::shared_ptr<vexa::CookStorage>& Storage() const { return _storage; }
    const std::shared_ptr<vexa::CommonStorage>& CommonStorage() const { return _common_storage; }
    const vexa::GameConfigGroup* GameConfigGroup() const { return _game_config_group; }
    const vexa::GlobalConfig* GlobalConfig() const { return _global_config; }
    const vexa::InneractivityConfigGroup* InneractivityConfigGroup() const { return _inneractivity_config_group; }
    // The created kinds in creation order.
    const std::vector<InnerActivity*>& ActivityList() const { return _activity_list; }

    // The kind of exactly class T, or null.
    template <class T>
    T* GetActivity() const {
        return submodule<T>();
    }
    // Registers kind T under the manager, waits for its start and lists it; what a maker of
    // ActivityKindMakers runs at the kind's place in the order.
    template <class T>
    engine::Task CreateActivity() {
        return create_activity<T>();
    }
    // The kind whose activity name is `activity_name`, or null. Other parts of the game find a kind
    // this way, so a kind built in any library is found.
    InnerActivity* FindActivity(std::string_view activity_name) const;

    // One condition code with its parameter.
    bool CheckCondition(InnerActivity& activity, std::int32_t type, std::int32_t param, const std::string& log_str,
                        bool print_log);
    // A list of codes with their parameters, all (AND) or any (OR); an absent list answers
    // `default_return`.
    bool CheckCondition(InnerActivity& activity, const std::optional<std::vector<std::int32_t>>& open_type_list,
                        const std::vector<std::int32_t>& open_param_list, const std::string& log_str,
                        bool default_return, bool condition_or, bool print_log);

    // Called with the shop row of every purchase that succeeded.
    void on_purchase_success(const VerifiedPurchase& purchase);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    template <class T>
    engine::Task create_activity() {
        co_await register_submodule<T>();
        if (T* kind = submodule<T>()) _activity_list.push_back(kind);
    }
    // The kind handed in for place `Place` of the order, else the place's stand-in.
    template <std::size_t Place>
    engine::Task create_place();
    void on_reset_storage();
    // Listens to the store installed now, leaving the one listened to before.
    void follow_store();
    void take_store(vexa::ServiceRegistry& services, std::uint64_t stamp);
    void listen_to_store(StoreService& store, bool late);
    void leave_store();
    void disconnect();
    vexa::ConfigManager* config_manager() const;
    vexa::StorageManager* storage_manager() const;

    vexa::ConfigManager* _config_manager = nullptr;  // not owned; null: the framework's
    std::shared_ptr<vexa::CookStorage> _storage;
    std::shared_ptr<vexa::CommonStorage> _common_storage;
    const vexa::GameConfigGroup* _game_config_group = nullptr;
    const vexa::GlobalConfig* _global_config = nullptr;
    const vexa::InneractivityConfigGroup* _inneractivity_config_group = nullptr;
    std::vector<InnerActivity*> _activity_list;  // sub-modules on this object
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    // The store whose purchase signal this listens to (not owned), and the listener's token: the
    // token lives as long as the listener, which the store's signal holds, so once it has expired
    // the store is gone and is never touched again.
    StoreService* _store = nullptr;
    std::weak_ptr<void> _store_listener;
    std::uint64_t _purchase_id = 0;
    // The registry and its store slot's stamp at the last look (follow_store); null for none since the
    // store was left.
    const vexa::ServiceRegistry* _followed_services = nullptr;
    std::uint64_t _followed_stamp = 0;
    ActivityKindMakers _kind_makers;  // from the start's first parameter, when given
    vexa::ServiceRegistry::Installation _installation;
    std::unique_ptr<LiveOpsServices> _services;  // what the lobby and the level windows ask
};

}  // namespace game
