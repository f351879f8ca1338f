#pragma once
#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// Fits a plain label's font size to its box for the first seconds after the panel is set up, and
// translates the label's text as a localisation key once.
class BMFontScale : public vexa::BaseUI {
public:
    static constexpr float FitSeconds = 3.f;

    int min_size = 10;
    int max_size = 40;
    bool needUpdate = true;
    int fontOriginSize = 0;

    // One fitting pass: shrink while the text is taller than the box, grow while it is shorter, then
    // one more step down when it still sticks out. The size never exceeds the label's first size.
    void Fit();

    // Stands for the engine's fixed step, which the headless engine does not have.
    void Update() override;
    // A copy fits itself again from its first enable.
    static void VisitFields(engine::FieldVisitor<BMFontScale> auto& v) {
        v.Field("min_size", &BMFontScale::min_size);
        v.Field("max_size", &BMFontScale::max_size);
    }

protected:
    void on_create() override;

private:
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::RectTransform> mRectTr;
};

}  // namespace game
