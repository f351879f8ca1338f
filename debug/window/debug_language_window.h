#pragma once
// The text-check walk-through: each tap on its button opens the next window of a fixed list, filled
// with sample data, so that a tester can read every window in the current language. Compiled into
// debug builds only.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/task.h"
#include "framework/ui/window_ui.h"

namespace engine {
class RichTextLabel;
}

namespace game {

class RestaurantScene;
class ZarnManager;
class ZarnRestaurant;

class DebugLanguageWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Language/DebugLanguageWindow";
    static constexpr float kStartDelay = 0.5f;

    // What the steps fill their windows with, taken once when the walk starts.
    struct Sample {
        vexa::UIManager* ui = nullptr;
        DebugLanguageWindow* window = nullptr;
        ZarnManager* zarn = nullptr;
        ZarnRestaurant* rest = nullptr;      // the first restaurant of the current world
        engine::Ref<RestaurantScene> scene;  // the level being played, or none
    };
    // One row of the walk: the window it opens, and how; no way to open it while the window is not
    // in this build, and such a step is reported as it comes.
    struct Step {
        const char* window;
        void (*open)(const Sample& sample);
    };
    static std::span<const Step> Steps();

    // Windows opened so far, a tap each, whether the step worked or not.
    std::int32_t Count() const { return count; }
    bool Started() const { return _started; }
    static void VisitFields(engine::FieldVisitor<DebugLanguageWindow> auto&) {}

protected:
    void on_create() override;

private:
    engine::Task walk();
    engine::Task wait_for_tap(const Step& step, const Sample& sample);

    std::int32_t count = 0;
    engine::Ref<engine::RichTextLabel> _counterText;
    bool onClick = false;
    bool _started = false;
};

}  // namespace game
