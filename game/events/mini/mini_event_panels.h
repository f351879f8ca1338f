#pragma once
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"
#include "game/liveops/activity_entry_ui.h"

namespace engine {
class Object;
}
namespace vexa {
class UIManager;
}

namespace game {

struct RewardData;

// An event's help page: a tap anywhere closes it, but only once its own appear animation has told it
// that it finished.
class MiniEventHelpWindow : public vexa::WindowUI {
public:
    // Called by the template's animation at its end.
    void OnAnimationFinished() { _animation_finished = true; }
    bool AnimationFinished() const { return _animation_finished; }
    void OnPointerClick(const engine::PointerEventData& click) override;

protected:
    explicit MiniEventHelpWindow(std::string_view appear_state) : _appear_state(appear_state) {}
    void on_create() override;
    void on_open() override;

private:
    std::string _appear_state;
    bool _animation_finished = false;
};

namespace mini_events {

// A window whose "Root" panel plays the common open and close animation, a tap outside it closing it.
void BindRoot(vexa::WindowUI& window);

// One reward shown in an event's window: a copy of `item_template` under `parent`, its `icon_path`
// the reward row's picture (CommonAtlas) and its `text_path` `prefix` and the count as rewards are
// written. Null (logged) without the template or the parent.
vexa::BaseUI* AddRewardItem(vexa::UIManager& ui, const std::string& item_template, engine::Object* parent,
                            const RewardData& reward, std::string_view icon_path, std::string_view text_path,
                            std::string_view prefix = {});
// Destroys every child of `parent`.
void ClearChildren(engine::Object* parent);
// Whether two floats are equal to within rounding, as a slider's approach towards its value stops.
bool Approximately(float a, float b);

}  // namespace mini_events
}  // namespace game
