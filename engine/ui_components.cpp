#include "engine/ui_components.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_event_trigger.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_input.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"

namespace engine {

namespace {

void apply_graphic(Graphic& graphic, const TemplateProperties& p) {
    if (p.Has("color")) {
        const Vector3 rgb = p.GetVector3("color", {1.f, 1.f, 1.f});
        graphic.SetColor({rgb.x, rgb.y, rgb.z, graphic.Alpha()});
    }
    graphic.SetAlpha(p.GetFloat("alpha", graphic.Alpha()));
    graphic.SetRaycastTarget(p.GetBool("raycast_target", graphic.RaycastTarget()));
}

void apply_selectable(Selectable& selectable, const TemplateProperties& p) {
    selectable.SetInteractable(p.GetBool("interactable", selectable.Interactable()));
}

// A reference to a rect, given as the node or as its RectTransform.
RectTransform* rect_of(const TemplateProperties& p, std::string_view key) {
    if (auto* rect = p.GetComponent<RectTransform>(key)) return rect;
    Object* node = p.GetObject(key);
    return node ? node->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

// Templates are applied parents first, so an anchored position is placed in its parent's final rect.
// Without one, the position of the node's transform stands.
void RegisterUiComponents() {
    ComponentFactory::Register<RectTransform>(
        "RectTransform", [](RectTransform& r, const TemplateProperties& p) {
            r.SetAnchorMin(p.GetVector2("anchor_min", r.AnchorMin()));
            r.SetAnchorMax(p.GetVector2("anchor_max", r.AnchorMax()));
            r.SetPivot(p.GetVector2("pivot", r.Pivot()));
            r.SetSizeDelta(p.GetVector2("size", r.SizeDelta()));
            if (p.Has("anchored_position")) r.SetAnchoredPosition(p.GetVector2("anchored_position"));
        });
    ComponentFactory::Register<Canvas>("Canvas", [](Canvas& c, const TemplateProperties& p) {
        c.SetSortingOrder(p.GetInt("sorting_order", c.SortingOrder()));
        c.SetOverrideSorting(p.GetBool("override_sorting", c.OverrideSorting()));
    });
    ComponentFactory::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, const TemplateProperties& p) {
        g.SetAlpha(p.GetFloat("alpha", g.Alpha()));
        g.SetInteractable(p.GetBool("interactable", g.Interactable()));
        g.SetBlocksRaycasts(p.GetBool("blocks_raycasts", g.BlocksRaycasts()));
        g.SetIgnoreParentGroups(p.GetBool("ignore_parent_groups", g.IgnoreParentGroups()));
    });
    ComponentFactory::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentFactory::Register<EmptyGraphic>("EmptyGraphic", apply_graphic);
    ComponentFactory::Register<Image>("Image", [](Image& image, const TemplateProperties& p) {
        apply_graphic(image, p);
        image.SetFillAmount(p.GetFloat("fill_amount", image.FillAmount()));
        if (p.Has("sprite")) image.SetSprite(p.GetString("atlas"), p.GetString("sprite"));
    });
    ComponentFactory::Register<Text>("Text", [](Text& text, const TemplateProperties& p) {
        apply_graphic(text, p);
        text.SetText(p.GetString("text", text.GetText()));
        text.SetFontSize(p.GetInt("font_size", text.FontSize()));
    });
    ComponentFactory::Register<RichTextLabel>(
        "RichTextLabel", [](RichTextLabel& label, const TemplateProperties& p) {
            apply_graphic(label, p);
            label.SetText(p.GetString("text", label.GetText()));
            label.SetFontSize(p.GetFloat("font_size", label.FontSize()));
            // Fonts and materials are known by name; the localisation swaps them by language later.
            if (p.Has("font")) label.SetFont(std::make_shared<const Font>(p.GetString("font")));
            if (p.Has("material"))
                label.SetSharedMaterial(std::make_shared<const Material>(p.GetString("material")));
        });
    ComponentFactory::Register<Button>("Button", apply_selectable);
    ComponentFactory::Register<Toggle>("Toggle", [](Toggle& toggle, const TemplateProperties& p) {
        apply_selectable(toggle, p);
        toggle.SetIsOnWithoutNotify(p.GetBool("is_on", toggle.IsOn()));
    });
    ComponentFactory::Register<Slider>("Slider", [](Slider& slider, const TemplateProperties& p) {
        apply_selectable(slider, p);
        slider.SetValueWithoutNotify(p.GetFloat("value", slider.Value()));
    });
    ComponentFactory::Register<ScrollRect>("ScrollRect", [](ScrollRect& scroll, const TemplateProperties& p) {
        apply_selectable(scroll, p);
        scroll.SetHorizontal(p.GetBool("horizontal", scroll.Horizontal()));
        scroll.SetVertical(p.GetBool("vertical", scroll.Vertical()));
        if (p.Has("content")) scroll.SetContent(rect_of(p, "content"));
        if (p.Has("viewport")) scroll.SetViewport(rect_of(p, "viewport"));
    });
    ComponentFactory::Register<EventTrigger>("EventTrigger");
    ComponentFactory::Register<UiInput>("UiInput");
}

}  // namespace engine
