/*
 * Passes each mini-game's manager type to the container and returns the container's task without
 * waiting, so the caller decides when to await the start.
 */
#include "game/features/minigames/registration.h"

#include "framework/subsystem_container.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/features/minigames/tile_match_manager.h"

namespace game {

engine::Task RegisterCoinSpinManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<CoinSpinManager>();
}

engine::Task RegisterTileMatchManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<TileMatchManager>();
}

}  // namespace game
