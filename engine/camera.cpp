/*
 * Maps points between world units and screen pixels through one scale, UnitsPerPixel, and finds
 * cameras by role. Awake adds a camera to a process-wide list of raw pointers and the destructor
 * takes it out, so a lookup never meets a freed one. Main and Ui both go through WithRole, which
 * walks that list.
 */
#include "engine/camera.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace engine {

namespace {

// Every live camera of the process in creation order; cameras leave it as they are freed.
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> list;
    return list;
}

}  // namespace

Camera::~Camera() { std::erase(cameras(), this); }

void Camera::Awake() { cameras().push_back(this); }

void Camera::SetOrthographicSize(float size) {
    // Negated so that NaN, which fails every comparison, is refused along with zero and negatives;
    // the old size then stays.
    if (!(size > 0.f)) {
        ReportMessage(LogSeverity::Warning, "Camera: an orthographic size must be above 0");
        return;
    }
    _orthographic_size = size;
}

float Camera::UnitsPerPixel() const {
    const int height = GetEngine().GetScreen().height;
    // Size 5 on a screen 1000 pixels high gives 10 / 1000 = 0.01 units per pixel.
    return height > 0 ? 2.f * _orthographic_size / static_cast<float>(height) : 0.f;
}

Vector3 Camera::WorldToScreen(Vector3 world) const {
    const Screen& screen = GetEngine().GetScreen();
    const Vector3 eye = GetTransform().Position();
    const float units = UnitsPerPixel();
    // Without a screen height the scale is 0 and the divisions below would break; only the depth
    // is still meaningful.
    if (units <= 0.f) return {0.f, 0.f, world.z - eye.z};
    return {(world.x - eye.x) / units + screen.width * 0.5f, (world.y - eye.y) / units + screen.height * 0.5f,
            world.z - eye.z};
}

Vector3 Camera::ScreenToWorld(Vector3 point) const {
    const Screen& screen = GetEngine().GetScreen();
    const Vector3 eye = GetTransform().Position();
    const float units = UnitsPerPixel();
    return {(point.x - screen.width * 0.5f) * units + eye.x, (point.y - screen.height * 0.5f) * units + eye.y,
            point.z + eye.z};
}

Camera* Camera::WithRole(const Engine& engine, Role role) {
    for (Camera* camera : cameras())
        if (&camera->GetEngine() == &engine && camera->_role == role && !camera->IsDestroyed() &&
            camera->IsActiveAndEnabled())
            return camera;
    return nullptr;
}

Camera* Camera::Main(const Engine& engine) { return WithRole(engine, Role::Main); }
Camera* Camera::Ui(const Engine& engine) { return WithRole(engine, Role::Ui); }

Camera::Role CameraRoleFromName(std::string_view name) {
    if (name == "main") return Camera::Role::Main;
    if (name == "ui") return Camera::Role::Ui;
    return Camera::Role::None;
}

std::optional<Camera::Role> TemplateValue<Camera::Role>::Read(const TemplateProperties& p,
                                                              std::string_view key) {
    // A missing key leaves the role unchanged, while an unknown name sets it to None.
    if (auto name = p.Find<std::string>(key)) return CameraRoleFromName(*name);
    return std::nullopt;
}

void RegisterCameraComponent() { ComponentFactory::Register<Camera>("Camera"); }

}  // namespace engine
