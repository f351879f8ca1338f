#pragma once
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/base_effect_ui.h"
#include "framework/ui/window_ui.h"
#include "game/model/level_types.h"

namespace engine {
class Button;
}
namespace vexa {
class UIManager;
}

namespace game {

class RestaurantScene;

// The dark backdrop under the start boosts' flight to the HUD.
class EmptyBackgroundUI : public vexa::BaseEffectUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/EmptyBackgroundUI";
    static void VisitFields(engine::FieldVisitor<EmptyBackgroundUI> auto&) {}
};

// The window over a paused level before play starts: the pass target, the failure trigger and the
// time limit. Its template's appear animation allows it to close; it then closes by itself one
// appear length later, or 0.1 s after a tap. As it closes its icons fly to the HUD.
class StartGameTargetUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/StartGameTargetUI";
    static constexpr float TapCloseDelay = 0.1f;

    // One target card; its nodes are optional.
    class TargetUI : public vexa::BaseUI {
    public:
        void RefreshLevelPass(LevelPassType type, int pass_value);
        void RefreshLevelFailed(LevelFailType type);
        void RefreshLimit(int timeout);
        static void VisitFields(engine::FieldVisitor<TargetUI> auto&) {}
    };

    void Init(RestaurantScene& scene);
    // Allows closing and starts the countdown; the template's appear animation calls it.
    void close();
    // The flights of the level's targets (and, a second later, of its start boosts) to the HUD.
    void FlyTarget();
    static void FlyTarget(RestaurantScene& scene, vexa::UIManager& ui);

    bool CloseEnabled() const { return _enable_close; }
    float CloseTime() const { return _close_time; }

    void Update() override;
    static void VisitFields(engine::FieldVisitor<StartGameTargetUI> auto&) {}

protected:
    void on_create() override;
    void on_open() override;

private:
    void on_clicked();

    engine::Ref<engine::Button> _button;
    engine::Ref<TargetUI> _target_1, _target_2, _target_3;
    float _close_time = 1.f;
    bool _enable_close = false;
    engine::Ref<RestaurantScene> _scene;
};

}  // namespace game
