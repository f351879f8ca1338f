#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

// The roll that reveals the boost a retry video drew: it runs through the boost icons for three
// seconds, lands on the drawn one with a punch and a turning light, and then offers its close button.
// The scene music is held while it rolls.
class RandomBoostUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/RandomBoostUI";
    static constexpr float AnimInterval = 0.08f;
    static constexpr float Limit = 3.f;

    // Starts the roll towards image `prop_index` (0 for an index outside the images).
    void Init(int prop_index);

    bool IsRolling() const { return _roll_on; }
    std::int32_t PropIndex() const { return _propIndex; }
    std::int32_t Counter() const { return _counter; }
    const std::vector<engine::Ref<engine::Image>>& Images() const { return _images; }

    void Update() override;
    static void VisitFields(engine::FieldVisitor<RandomBoostUI> auto&) {}

protected:
    void on_create() override;
    void on_close() override;

private:
    void show_only(int index);
    void land();
    void set_music_paused(bool paused);

    std::vector<engine::Ref<engine::Image>> _images;
    engine::Ref<engine::Object> _light;
    engine::Ref<engine::Button> _close_button;
    std::int32_t _propIndex = 0;
    bool _roll_on = false;
    float _tick = 0.f;
    float _totalTicks = 0.f;
    std::int32_t _counter = 0;
    int _roll_sound_id = -1;
    bool _music_paused = false;
};

}  // namespace game
