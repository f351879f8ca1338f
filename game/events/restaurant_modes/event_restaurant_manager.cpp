/*
 * Runs a restaurant mode tied to one world and map: entering points the progression save at that
 * world, sets the mode flag and loads the lobby, and leaving undoes this. While initialized, a
 * manager is registered under its concrete type, together with a gate through which other code
 * reads the modes. The account record is fetched again after each storage reset.
 */
#include "game/events/restaurant_modes/event_restaurant_manager.h"

#include "framework/config/config_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_manager.h"

namespace game {

EventRestaurantManager::EventRestaurantManager(std::int32_t world_id, std::int32_t map_id)
    : curWorldId(world_id), curMapId(map_id) {}

EventRestaurantManager::~EventRestaurantManager() { disconnect_reset(); }

engine::Task EventRestaurantManager::on_init(vexa::ParamList /*param_list*/) {
    // Each subclass registers its own type, the one the mode gate searches for.
    _self_installation = install_self();
    _gate.SetServices(&Services());
    _gate_installation = Services().Install<RestaurantModes>(_gate);
    if (vexa::StorageManager* storage = storage_manager()) {
        // Remembers which storage holds the callback, so disconnecting goes to that one. The
        // callback captures a bare this and must be removed before the manager dies.
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // Called directly for the first fetch; the signal covers later resets.
    on_reset_storage();
    co_return;
}

engine::Task EventRestaurantManager::on_cleanup() {
    disconnect_reset();
    _gate_installation.Remove();
    _self_installation.Remove();
    co_return;
}

void EventRestaurantManager::disconnect_reset() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    // Makes a second call harmless, as the destructor disconnects again after on_cleanup.
    _reset_owner = nullptr;
}

vexa::StorageManager* EventRestaurantManager::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}

void EventRestaurantManager::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    if (!_storage) error("on_reset_storage: no account record");
}

const vexa::MapInWorldConfig* EventRestaurantManager::GetCurMapConfig() {
    if (_cur_map_config) return &*_cur_map_config;
    // The world table the progression built its worlds from, else the one the framework loaded.
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::WorldConfigGroup* world = zarn ? zarn->WorldConfigGroup() : nullptr;
    vexa::ConfigManager* configs = Framework() ? Framework()->ConfigManager() : nullptr;
    if (!world && configs) world = configs->SingleConfigGroup<vexa::WorldConfigGroup>();
    if (world && world->MapInWorldConfigList)
        for (const vexa::MapInWorldConfig& row : *world->MapInWorldConfigList)
            if (row.MapId == curMapId && row.WorldId == curWorldId) {
                // Keeps a copy, so the returned pointer leads into this manager and not the table.
                // A failed search is not remembered and runs again on the next call.
                _cur_map_config = row;
                return &*_cur_map_config;
            }
    error("GetCurMapConfig: the world table has no row of map {0} in world {1}", curMapId, curWorldId);
    return nullptr;
}

void EventRestaurantManager::EnterGame() {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    vexa::CookStorage* cook = zarn ? zarn->Storage() : nullptr;
    // Tested before anything changes, so a failure leaves both world and flag untouched.
    if (!cook) {
        error("EnterGame: no progression save to show world {0} from; the mode stays off", curWorldId);
        return;
    }
    cook->SetCurWorldId(curWorldId);
    // World and flag are both set before the lobby loads.
    set_mode(true);
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
}

void EventRestaurantManager::ExitGame() {
    // Unlike entering, leaving goes ahead without a save: the flag is cleared and the lobby loads
    // anyway.
    set_mode(false);
    ZarnManager* zarn = Services().Find<ZarnManager>();
    if (vexa::CookStorage* cook = zarn ? zarn->Storage() : nullptr)
        cook->SetCurWorldId(cook->LastWorldId());
    else
        error("ExitGame: no progression save; the lobby shows the world it holds");
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
}

vexa::ServiceRegistry::Installation SpecialRestaurantManager::install_self() {
    return Services().Install<SpecialRestaurantManager>(*this);
}

vexa::ServiceRegistry::Installation FestivalRestaurantManager::install_self() {
    return Services().Install<FestivalRestaurantManager>(*this);
}

vexa::ServiceRegistry::Installation ChristmasRestaurantManager::install_self() {
    return Services().Install<ChristmasRestaurantManager>(*this);
}

}  // namespace game
