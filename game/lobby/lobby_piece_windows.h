#pragma once
#include <vector>

#include "engine/ref.h"
#include "framework/core/service_registry.h"
#include "game/lobby/lobby_window_services.h"
#include "game/model/services/progression_windows.h"

namespace vexa {
class Framework;
}

namespace game {

class EventMapDecorationUI;

// The lobby pieces that attach to the world map and the HUD (the candy button, the new restaurant
// window, the world download window, the event maps' decorations), the level notice and the tip
// bubble, as the map, the HUD and the other features ask for them. The program installs it.
class LobbyPieceWindows : public CandyButtonFactory,
                          public NewRestaurantWindowOpener,
                          public WorldDownloadWindowOpener,
                          public EventMapDecorations,
                          public LevelNoticeWindow,
                          public TipWindowService {
public:
    explicit LobbyPieceWindows(vexa::Framework& framework) : _framework(&framework) {}

    // Installs every interface above in `services`; the installations leave with the returned list.
    std::vector<vexa::ServiceRegistry::Installation> Install(vexa::ServiceRegistry& services);

    vexa::BaseUI* CreateSmallFoodUI(vexa::BaseUI& hud, engine::Object& node) override;
    bool Open(ZarnRestaurant& restaurant) override;
    bool Open(ZarnWorld& world) override;
    bool Open(int level_id) override;
    bool Open(const std::string& message, const engine::Object& at, int offset_x, int offset_y) override;
    void RefreshPumpkin(WorldMapUI& map, engine::Object& root) override;
    void RefreshLamp(WorldMapUI& map, engine::Object& root) override;
    void Tick(WorldMapUI& map, float dt) override;

    // What the map's decoration calls do: draw the current world's progress on `root` (the lamps
    // when `christmas`), and tick the last one drawn. Null when nothing could be drawn.
    EventMapDecorationUI* DrawDecoration(engine::Object& root, bool christmas);
    void TickDecoration(float dt);

private:
    EventMapDecorationUI* decoration_on(engine::Object& root);

    vexa::Framework* _framework;  // the program's, which outlives this
    // The decoration the map drew last; the shake ticks it while it lives.
    engine::Ref<EventMapDecorationUI> _decoration;
};

}  // namespace game
