#pragma once

namespace engine {
class Object;
}
namespace vexa {
class BaseUI;
}

namespace game {

class WorldMapUI;
class ZarnRestaurant;
class ZarnWorld;

// The places where the lobby's other pieces attach to the world map and the HUD. Each is installed
// by the piece that provides it; the defaults leave the lobby without that piece.

// The candy maker button on the HUD. Default: there is none, and the HUD hides its node.
class CandyButtonFactory {
public:
    virtual ~CandyButtonFactory();
    // Makes the button on the HUD's "CandyButton" node as a child piece of `hud`; null when none.
    virtual vexa::BaseUI* CreateSmallFoodUI(vexa::BaseUI& hud, engine::Object& node);
};

// The daily tasks' progress cards under the HUD's task buttons. Default: none, and the HUD hides
// their nodes.
class DailyTaskCardFactory {
public:
    virtual ~DailyTaskCardFactory();
    // Makes the card on a "DailyTaskMiniUI" node as a child piece of `hud`; null when none.
    virtual vexa::BaseUI* CreateDailyTaskMiniUI(vexa::BaseUI& hud, engine::Object& node);
};

// The window that presents a restaurant once its opening has played on the map. Default: it does
// not open (logged), and the opening plays again on the next visit.
class NewRestaurantWindowOpener {
public:
    virtual ~NewRestaurantWindowOpener();
    // Opens on the Common layer for `restaurant`; false when it could not open.
    virtual bool Open(ZarnRestaurant& restaurant);
};

// The window that downloads a world's resources with its progress and retry. Default: it does not
// open (logged).
class WorldDownloadWindowOpener {
public:
    virtual ~WorldDownloadWindowOpener();
    // Opens on the Common layer and starts the world's download; false when it could not open.
    virtual bool Open(ZarnWorld& world);
};

// The progress decorations that the festival and Christmas worlds draw instead of restaurant
// markers. Default: the map draws none.
class EventMapDecorations {
public:
    virtual ~EventMapDecorations();
    // The festival world's pumpkins under `root` ("MapLevel/Viewport/Content/Restaurants/Pumpkin").
    virtual void RefreshPumpkin(WorldMapUI& map, engine::Object& root);
    // The Christmas world's lamps under the same root.
    virtual void RefreshLamp(WorldMapUI& map, engine::Object& root);
    // The map's tick while an event mode is on (the festival pumpkins' shake).
    virtual void Tick(WorldMapUI& map, float dt);
};

}  // namespace game
