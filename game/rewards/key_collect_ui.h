#pragma once
#include <functional>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/task.h"
#include "framework/ui/base_effect_ui.h"

namespace game {

// The key (or activity token) collection effect: plays its collect animation, starts the caller's
// scroll, flies to the target and removes itself. Its animation calls OnKeyCollected at the collect
// moment.
class KeyCollectUI : public vexa::BaseEffectUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Effect/Key";
    static constexpr float StepSeconds = 0.41666666f;
    static constexpr float FlySeconds = 0.56666666f;
    static constexpr float EndSeconds = 0.6666667f;

    // Runs to the effect's end; the object is destroyed at the last step. Start it owned by this
    // component so it ends with it.
    engine::Task StartCollect(engine::Ref<engine::Object> target, std::function<void()> scroll_start,
                              std::function<void()> collected);
    void OnKeyCollected();

    // A copy is started by its caller: nothing to list.
    static void VisitFields(engine::FieldVisitor<KeyCollectUI> auto&) {}

private:
    std::function<void()> _collected_callback;
};

}  // namespace game
