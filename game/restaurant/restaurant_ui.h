#pragma once
#include <string_view>

#include "engine/component_fields.h"
#include "engine/device.h"
#include "framework/ui/window_ui.h"
#include "game/restaurant/level_services.h"

namespace game {

class RestaurantScene;
class RestaurantSceneUI;

// The window that hosts the playfield of the level being played: it makes the view from the map's
// template, fits it to the screen's shape and passes the level's tick and restart to it.
class RestaurantUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Restaurant/Restaurant";

    // Opens the window on the Common layer and builds the level's playfield in it; false (logged)
    // when the window or the map's template cannot be made.
    static bool Open(RestaurantScene& scene);

    // Makes the view from "Map/Map{id}/map{id}"; false when the template cannot be made.
    bool Init(RestaurantScene& scene);
    RestaurantSceneUI* GetRestaurantSceneUI() const { return _view; }
    void RealTimeTick(float dt);
    void Restart();
    // The window's scale for a safe area of that size (a taller screen widens it a little, a squarer
    // one shrinks it).
    static float ScaleFor(float width, float height);

    void Update() override;
    static void VisitFields(engine::FieldVisitor<RestaurantUI> auto&) {}

protected:
    void on_create() override;

private:
    void fit_screen();

    RestaurantSceneUI* _view = nullptr;
    engine::SafeArea _fitted{-1.f, -1.f, -1.f, -1.f};
};

}  // namespace game
