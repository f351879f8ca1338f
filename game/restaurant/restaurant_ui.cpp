/*
 * Hosts a level's kitchen view in a window, scales it to the safe area and forwards ticks and
 * restarts. Open finds the window manager through the scene, opens the window and calls Init,
 * which builds the view from the map id. Scaling is separate from that: it happens on creation and
 * again when Update sees a changed safe area. Without a view, ticks and restarts do nothing.
 */
#include "game/restaurant/restaurant_ui.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "platform/format.h"

namespace game {

namespace {
// Screens taller than 13:6 widen the kitchen a little, up to a tenth; squarer than 3:2 shrink it.
constexpr float kTallRatio = 2.1666667f;
constexpr float kMaxWiden = 1.1f;
constexpr float kSquareRatio = 1.5f;
constexpr float kSquareScale = 0.75f;
}  // namespace

bool RestaurantUI::Open(RestaurantScene& scene) {
    vexa::Framework* framework = scene.Framework();
    vexa::UIManager* ui = framework ? framework->UIManager() : nullptr;
    if (!ui) {
        vexa::Logger::Error("RestaurantUI: no window manager; the level has no playfield");
        return false;
    }
    RestaurantUI* window = ui->OpenWindow<RestaurantUI>(vexa::UILayer::Common);
    if (!window) {
        vexa::Logger::Error("RestaurantUI: the window \"{0}\" could not be made", DefaultPrefabPath);
        return false;
    }
    return window->Init(scene);
}

void RestaurantUI::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    fit_screen();
}

bool RestaurantUI::Init(RestaurantScene& scene) {
    const int map_id = scene.GetRestaurantShareData().MapID();
    const std::string path = platform::Format("Map/Map{0}/map{1}", map_id, map_id);
    // An existing view is kept and only initialised again.
    if (!_view) _view = create_ui<RestaurantSceneUI>(path, &GetObject());
    if (!_view) {
        error("level {0}: the map template \"{1}\" could not be made",
              scene.GetRestaurantShareData().LevelID(), path);
        return false;
    }
    _view->Init(scene);
    return true;
}

void RestaurantUI::RealTimeTick(float dt) {
    if (_view) _view->RealTimeTick(dt);
}

void RestaurantUI::Restart() {
    if (_view) _view->Restart();
}

// Uses long side over short, so orientation does not matter. 2400x1080 gives 2.22 and a scale of
// about 1.03; 2600x1000 gives 2.6, which would be 1.2 but is capped at 1.1; 4:3 gives 0.75; 16:9
// stays at 1. An empty size also gives 1.
float RestaurantUI::ScaleFor(float width, float height) {
    if (width <= 0.f || height <= 0.f) return 1.f;
    const float r = std::max(width / height, height / width);
    if (r > kTallRatio) return std::min(r / kTallRatio, kMaxWiden);
    if (r < kSquareRatio) return kSquareScale;
    return 1.f;
}

void RestaurantUI::fit_screen() {
    const engine::SafeArea area = GetEngine().GetScreen().safe_area;
    _fitted = area;
    // The divisors are held to at least 1, so a zero-sized area divides safely and ends with scale
    // 1 on all axes.
    const float r =
        std::max(area.width / std::max(area.height, 1.f), area.height / std::max(area.width, 1.f));
    const float s = ScaleFor(area.width, area.height);
    // On a tall screen the depth scale is 0: the playfield is flat and nothing reads its depth.
    if (r > kTallRatio)
        GetObject().GetTransform().SetLocalScale({s, s, 0.f});
    else
        GetObject().GetTransform().SetLocalScale({s, s, s});
}

void RestaurantUI::Update() {
    const engine::SafeArea area = GetEngine().GetScreen().safe_area;
    if (area.x != _fitted.x || area.y != _fitted.y || area.width != _fitted.width ||
        area.height != _fitted.height)
        fit_screen();
}

}  // namespace game
