#pragma once
#include "game/model/services/live_ops_services.h"

namespace vexa {
class ServiceRegistry;
}

namespace game {

// The three restaurant modes as the live-ops gate and the lobby read them: each mode is on while its
// manager is installed and its flag is set, so a missing manager counts as its mode being off.
class EventModeGate : public RestaurantModes {
public:
    explicit EventModeGate(vexa::ServiceRegistry* services = nullptr) : _services(services) {}
    void SetServices(vexa::ServiceRegistry* services) { _services = services; }

    bool IsSpecialMode() override;
    bool IsFestivalMode() override;
    bool IsChristmasMode() override;
    // Every flag off (the world map's train back to the ordinary worlds).
    void SwitchOffModes() override;

private:
    vexa::ServiceRegistry* _services;
};

}  // namespace game
