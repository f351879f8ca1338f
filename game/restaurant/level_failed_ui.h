#pragma once
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/task.h"
#include "framework/ui/window_ui.h"
#include "game/model/level_types.h"

namespace engine {
class Button;
class RichTextLabel;
}  // namespace engine

namespace game {

class RestaurantScene;

// The window of a failed level with no second chance taken: which target was missed and which
// failure trigger fired. It counts and reports the failure, and offers a retry (the retry window)
// or an upgrade (the lobby's upgrade page).
class LevelFailedUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/LevelFailedUI";
    static constexpr float TouchBlockSeconds = 1.4f;

    // A pass target row: its icon and "current/target".
    class PassTargetUI : public vexa::BaseUI {
    public:
        void Refresh(LevelPassType type, int current, int target);
        static void VisitFields(engine::FieldVisitor<PassTargetUI> auto&) {}
    };

    // The failure trigger row: its icon and whether it fired.
    class FailTargetUI : public vexa::BaseUI {
    public:
        void Refresh(LevelFailType type, bool triggered);
        static void VisitFields(engine::FieldVisitor<FailTargetUI> auto&) {}
    };

    // Fills the window and reports the failure; called once after opening.
    void Init(RestaurantScene& scene);
    static void VisitFields(engine::FieldVisitor<LevelFailedUI> auto&) {}

protected:
    void on_create() override;
    void on_open() override;
    void on_close() override;
    void on_destroy() override;

private:
    engine::Task opening();
    void set_touch(bool enabled);
    void on_retry();
    void on_upgrade();

    engine::Ref<RestaurantScene> _scene;
    engine::Ref<engine::RichTextLabel> _title_text;
    engine::Ref<engine::Button> _retry_button, _upgrade_button;
    engine::Ref<engine::Object> _red_point, _upgrade_notice;
    engine::Ref<PassTargetUI> _main_target, _second_target;
    engine::Ref<FailTargetUI> _fail_target;
    bool _initialised = false;
    bool _touch_off = false;
    bool _leaving = false;
};

}  // namespace game
