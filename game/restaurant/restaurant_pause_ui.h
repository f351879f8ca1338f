#pragma once
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Button;
class RichTextLabel;
}  // namespace engine

namespace game {

class BoostGroupUI;
class RestaurantScene;

// The pause window of a level: the boosts that can still be switched on, the music and sound
// switches, and the buttons to go on or to quit. The level is paused while it is open.
class RestaurantPauseUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/Pause";

    void Init(RestaurantScene& scene);
    BoostGroupUI* BoostGroup() const { return _boost_group_ui.Get(); }
    static void VisitFields(engine::FieldVisitor<RestaurantPauseUI> auto&) {}

protected:
    void on_create() override;
    void on_tick(float elapsed) override;

private:
    void on_continue();
    void on_exit();
    void on_music();
    void on_sound();
    void refresh_switches();

    engine::Ref<RestaurantScene> _scene;
    engine::Ref<engine::Button> _sound_button;
    engine::Ref<engine::Button> _music_button;
    engine::Ref<BoostGroupUI> _boost_group_ui;
};

// The quit confirmation: confirming breaks the level off and goes back to the lobby.
class ExitUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/Exit";

    void Init(RestaurantScene& scene);
    static void VisitFields(engine::FieldVisitor<ExitUI> auto&) {}

protected:
    void on_create() override;

private:
    void on_yes();

    engine::Ref<engine::RichTextLabel> _title_text;
    engine::Ref<RestaurantScene> _scene;
    bool _quitting = false;
};

}  // namespace game
