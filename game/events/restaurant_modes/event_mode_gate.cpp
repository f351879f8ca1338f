/*
 * Looks up each mode's manager in the registry on every call and keeps no result, so an answer
 * follows managers that are installed or removed later. Without a registry every mode reads as
 * off.
 */
#include "game/events/restaurant_modes/event_mode_gate.h"

#include "framework/core/service_registry.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"

namespace game {

bool EventModeGate::IsSpecialMode() {
    const auto* manager = _services ? _services->Find<SpecialRestaurantManager>() : nullptr;
    return manager && manager->IsSpecialMode();
}

bool EventModeGate::IsFestivalMode() {
    const auto* manager = _services ? _services->Find<FestivalRestaurantManager>() : nullptr;
    return manager && manager->IsFestivalMode();
}

bool EventModeGate::IsChristmasMode() {
    const auto* manager = _services ? _services->Find<ChristmasRestaurantManager>() : nullptr;
    // Here the festival-named getter is asked of the Christmas manager.
    return manager && manager->IsFestivalMode();
}

void EventModeGate::SwitchOffModes() {
    if (!_services) return;
    // Each manager is handled separately, so an absent one does not stop the others.
    if (auto* special = _services->Find<SpecialRestaurantManager>()) special->SetSpecialMode(false);
    if (auto* festival = _services->Find<FestivalRestaurantManager>()) festival->SetFestivalMode(false);
    if (auto* christmas = _services->Find<ChristmasRestaurantManager>()) christmas->SetFestivalMode(false);
}

}  // namespace game
