#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/canvas.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/ui_components.h"
#include "engine/ui_input.h"
#include "framework/analytics/bi_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/services/object_pool_manager.h"
#include "framework/subsystem_container.h"
#include "framework/testing/storage_test_fixture.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/window_ui.h"

namespace vexa::testing {

// The UI tree of the game's scene on `ui_root`: the node stretched over the screen with the root
// canvas, its raycaster and the touch input, and one stretched root per layer, each layer's canvas
// 1000 above the one below.
struct LayeredUI {
    engine::Canvas* canvas = nullptr;
    engine::UiInput* input = nullptr;
    std::map<UILayer, engine::Object*> layers;
};
LayeredUI MakeLayeredUI(engine::Object& ui_root);

// A UI tree as the game's scene carries it (a root canvas and one root per layer, each layer's canvas
// 1000 above the one below), a pool manager that reads the authored window templates from data/ or
// test templates from a map, an audio manager that records what it plays, and the window manager.
class WindowTest : public StorageTest {
protected:
    static constexpr float kFrame = 0.01f;

    WindowTest();

    // Starts the pool, audio and window managers; with_ui false gives a context without any roots.
    UIManager& StartUI(bool with_ui = true);
    // Starts a subsystem container holding the analytics buffer, and hands it to the window manager.
    BIManager& StartAnalytics();

    static int LayerOrder(UILayer layer) { return (static_cast<int>(layer) + 1) * 1000; }
    engine::Object& Layer(UILayer layer) { return *layers.at(layer); }
    int Plays(const std::string& sound) const;
    int LogCount(std::string_view fragment) const;
    void Tap(const std::string& path) {
        input->TapNode(path);
        RunFrames(1, kFrame);
    }
    // The path of a node from the engine's roots, for taps.
    static std::string PathOf(const engine::Object& node);

    std::map<std::string, std::string> templates;  // template path -> JSON, before data/ is read
    std::map<UILayer, engine::Object*> layers;
    engine::Object& ui_root = root.CreateChild("UI");
    engine::Object& audio_node = root.CreateChild("Audio");
    engine::UiInput* input = nullptr;
    ObjectPoolManager* pools = nullptr;
    AudioManager* audio = nullptr;
    UIManager* ui = nullptr;
    std::vector<std::string> played;
};

}  // namespace vexa::testing
