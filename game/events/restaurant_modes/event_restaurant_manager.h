#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/subsystem_container.h"
#include "game/events/restaurant_modes/event_mode_gate.h"

namespace vexa {
class CommonStorage;
class StorageManager;
}  // namespace vexa

namespace game {

// Holds one event restaurant's mode: whether the game is in that event's world, the world and map
// the event plays in, and the way in. The flag lives in memory only, so every start begins outside
// all modes while the save keeps whichever world it last showed. Each manager also answers the
// live-ops gate for all three modes (EventModeGate), so the gate holds whichever of them exist.
class EventRestaurantManager : public vexa::Subsystem {
public:
    EventRestaurantManager(const EventRestaurantManager&) = delete;
    EventRestaurantManager& operator=(const EventRestaurantManager&) = delete;
    ~EventRestaurantManager() override;

    // The event's world and map, fixed by the kind of manager.
    const std::int32_t curWorldId;
    const std::int32_t curMapId;

    // The account record, re-read after every save reset.
    const std::shared_ptr<vexa::CommonStorage>& Storage() const { return _storage; }
    // The world table's row of the event restaurant, kept once found; null while the table has none
    // (looked for again on the next call).
    const vexa::MapInWorldConfig* GetCurMapConfig();
    // Shows the event's world: the save's current world becomes the event's (the world the player
    // came from moves to the last world), the mode goes on and the lobby is loaded again. Nothing
    // happens, and an error is logged, without a progression to keep the world in.
    void EnterGame();
    // Leaves the event's world the way its result window does: the mode goes off, the save's last
    // world becomes the current one again and the lobby is loaded again.
    void ExitGame();

protected:
    EventRestaurantManager(std::int32_t world_id, std::int32_t map_id);

    bool in_mode() const { return _mode; }
    void set_mode(bool on) { _mode = on; }

    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    // Installs the concrete manager under its own class.
    virtual vexa::ServiceRegistry::Installation install_self() = 0;

private:
    void on_reset_storage();
    void disconnect_reset();
    vexa::StorageManager* storage_manager() const;

    bool _mode = false;
    std::optional<vexa::MapInWorldConfig> _cur_map_config;
    std::shared_ptr<vexa::CommonStorage> _storage;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    EventModeGate _gate;
    vexa::ServiceRegistry::Installation _self_installation;
    vexa::ServiceRegistry::Installation _gate_installation;
};

// The special restaurant's mode: world and map 101.
class SpecialRestaurantManager final : public EventRestaurantManager {
public:
    static constexpr std::int32_t WorldId = 101;
    SpecialRestaurantManager() : EventRestaurantManager(WorldId, WorldId) {}
    bool IsSpecialMode() const { return in_mode(); }
    void SetSpecialMode(bool on) { set_mode(on); }

protected:
    vexa::ServiceRegistry::Installation install_self() override;
};

// The festival restaurant's mode: world and map 201.
class FestivalRestaurantManager final : public EventRestaurantManager {
public:
    static constexpr std::int32_t WorldId = 201;
    FestivalRestaurantManager() : EventRestaurantManager(WorldId, WorldId) {}
    bool IsFestivalMode() const { return in_mode(); }
    void SetFestivalMode(bool on) { set_mode(on); }

protected:
    vexa::ServiceRegistry::Installation install_self() override;
};

// The Christmas restaurant's mode: world and map 202. Its flag goes by the festival's name, but it is
// its own: the festival manager's flag is another.
class ChristmasRestaurantManager final : public EventRestaurantManager {
public:
    static constexpr std::int32_t WorldId = 202;
    ChristmasRestaurantManager() : EventRestaurantManager(WorldId, WorldId) {}
    bool IsFestivalMode() const { return in_mode(); }
    void SetFestivalMode(bool on) { set_mode(on); }

protected:
    vexa::ServiceRegistry::Installation install_self() override;
};

}  // namespace game
