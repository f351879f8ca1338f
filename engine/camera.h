#pragma once
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/math.h"

namespace engine {

// An orthographic camera looking down the z axis: maps world points to screen pixels of the
// engine's screen and back. Its view is centred on its object's world position; rotation is not
// taken into account (the game's cameras never turn). One camera may be the main one, one the UI's.
class Camera : public Behaviour {
public:
    enum class Role { None, Main, Ui };

    ~Camera() override;
    void Awake() override;

    static void VisitFields(FieldVisitor<Camera> auto& v) {
        v.Field("orthographic_size", &Camera::_orthographic_size, &Camera::SetOrthographicSize);
        v.Field("role", &Camera::_role);
    }

    // Half the view's height in world units.
    float OrthographicSize() const { return _orthographic_size; }
    void SetOrthographicSize(float size);
    Role GetRole() const { return _role; }
    void SetRole(Role role) { _role = role; }

    // Pixels from the screen's lower-left corner; z is the distance in front of the camera.
    Vector3 WorldToScreen(Vector3 world) const;
    // The inverse: z of the screen point is the distance in front of the camera.
    Vector3 ScreenToWorld(Vector3 screen) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    // The first enabled camera of that role on an active object in the engine, in creation order.
    static Camera* Main(const Engine& engine);
    static Camera* Ui(const Engine& engine);
    static Camera* WithRole(const Engine& engine, Role role);

private:
    float _orthographic_size = 5.f;
    Role _role = Role::None;
};

// Parses "main", "ui" or "none"; None for anything else.
Camera::Role CameraRoleFromName(std::string_view name);
template <>
struct TemplateValue<Camera::Role> {
    static std::optional<Camera::Role> Read(const TemplateProperties& p, std::string_view key);
};
void RegisterCameraComponent();

}  // namespace engine
