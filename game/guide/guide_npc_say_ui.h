#pragma once
#include <string>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace vexa {
class LocalizeTextLabel;
}

namespace game {

// The tutorials' speech bubble: a character saying one localised text at a point of the canvas.
class GuideNpcSayUI : public vexa::BaseUI {
public:
    // Shows the text of `key` at `canvas_point`, the bubble at `scale`.
    void NpcSay(const std::string& key, engine::Vector2 canvas_point, float scale);
    vexa::LocalizeTextLabel* Text() const { return _text.Get(); }

    static void VisitFields(engine::FieldVisitor<GuideNpcSayUI> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<vexa::LocalizeTextLabel> _text;
};

}  // namespace game
