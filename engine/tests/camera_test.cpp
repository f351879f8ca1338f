/*
 * Checks the orthographic camera's mapping between world and screen, the lookup of a camera by
 * role, and the setup of both size and role from a template. The mapping depends on the node's
 * position, the orthographic size and the engine's screen height, with the screen's centre
 * standing for the camera's position. Lookups take an engine and return null when no active camera
 * there has the role.
 */
#include "engine/camera.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"

namespace {

using engine::Camera;
using engine::Vector3;

TEST(CameraTest, WorldAndScreenPointsMapBothWaysAroundTheCameraPosition) {
    engine::Engine engine;
    engine.GetScreen().width = 1080;
    engine.GetScreen().height = 1920;
    engine::Object& node = engine.CreateObject("Main Camera");
    node.GetTransform().SetPosition({2.f, -1.f, -10.f});
    Camera& camera = node.AddComponent<Camera>();
    // The size is half the visible height: 19.2 units over 1920 pixels give 100 pixels per unit.
    camera.SetOrthographicSize(9.6f);  // 0.01 world units per pixel

    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // For the third case, x is 540 + (7.4 - 2) * 100 = 1080 and y is 960 + (8.6 + 1) * 100 = 1920.
    // Screen z is the distance from the camera along z, 5 + 10 = 15, and is not scaled.
    const Case cases[] = {
        {{2.f, -1.f, 0.f}, {540.f, 960.f, 10.f}},     // the view's centre
        {{-3.4f, -10.6f, 0.f}, {0.f, 0.f, 10.f}},     // lower-left corner
        {{7.4f, 8.6f, 5.f}, {1080.f, 1920.f, 15.f}},  // upper-right corner, further away
        {{3.f, 0.f, -10.f}, {640.f, 1060.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y);
        const Vector3 screen = camera.WorldToScreen(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(screen.z, c.screen.z, 1e-4f);
        // Starts from the expected screen point, not the computed one, so errors in the two
        // directions cannot cancel out.
        const Vector3 back = camera.ScreenToWorld(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        EXPECT_NEAR(back.z, c.world.z, 1e-4f);
    }

    // The screen's facts are read at each call.
    engine.GetScreen().height = 960;
    // With 960 pixels for 19.2 units the scale drops to 50 pixels per unit; the width, and so the
    // centre at 540, is unchanged.
    EXPECT_NEAR(camera.WorldToScreen({3.f, -1.f, 0.f}).x, 540.f + 50.f, 1e-3f);

    camera.SetOrthographicSize(0.f);
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 9.6f) << "a size of 0 would divide by zero";
}

TEST(CameraTest, MainAndUiCamerasAreTheFirstActiveOnesOfTheirRoleInTheirEngine) {
    // Holds an active main camera throughout, so a lookup that ignored its engine argument would
    // find this one instead of null below.
    engine::Engine other;
    other.CreateObject("Elsewhere").AddComponent<Camera>().SetRole(Camera::Role::Main);
    engine::Engine engine;
    EXPECT_EQ(Camera::Main(engine), nullptr);
    engine::Object& first = engine.CreateObject("First");
    Camera& main = first.AddComponent<Camera>();
    main.SetRole(Camera::Role::Main);
    Camera& second = engine.CreateObject("Second").AddComponent<Camera>();
    second.SetRole(Camera::Role::Main);
    Camera& ui = engine.CreateObject("UICamera").AddComponent<Camera>();
    ui.SetRole(Camera::Role::Ui);

    EXPECT_EQ(Camera::Main(engine), &main);
    EXPECT_EQ(Camera::Ui(engine), &ui);
    first.SetActive(false);
    EXPECT_EQ(Camera::Main(engine), &second);
    engine.DestroyImmediate(second.GetObject());
    // First still exists with the main role, but it is inactive, so with Second gone no candidate
    // is left.
    EXPECT_EQ(Camera::Main(engine), nullptr);
    EXPECT_NE(Camera::Main(other), nullptr);
}

TEST(CameraTest, TemplateSetsSizeAndRole) {
    engine::RegisterAnimationComponents();
    engine::Engine engine;
    std::string error;
    auto source = engine::ObjectTemplate::Parse(
        R"({"name": "Cameras", "children": [{"name": "UICamera", "components": [{"type": "Camera",
             "properties": {"orthographic_size": 3.5, "role": "ui"}}]}]})",
        "Scene/Cameras", &error);
    ASSERT_TRUE(source) << error;
    engine::Instantiate(*source, nullptr);
    Camera* ui = Camera::Ui(engine);
    ASSERT_NE(ui, nullptr);
    EXPECT_FLOAT_EQ(ui->OrthographicSize(), 3.5f);
    EXPECT_EQ(ui->GetObject().Name(), "UICamera");
}

}  // namespace
