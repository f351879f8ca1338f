#include "engine/ui_components.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"
#include "engine/ui_button.h"
#include "engine/ui_dropdown.h"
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

// "options": a list whose entries are texts or {"text": ..., "atlas": ..., "sprite": ...}; a sprite
// that cannot be found leaves the option without one (with a warning).
std::vector<DropdownOption> dropdown_options(const TemplateProperties& p) {
    std::vector<DropdownOption> out;
    const auto json = nlohmann::json::parse(p.GetJson("options"), nullptr, false);
    if (!json.is_array()) return out;
    for (const auto& entry : json) {
        if (entry.is_string()) {
            out.push_back({entry.get<std::string>(), nullptr});
            continue;
        }
        if (!entry.is_object()) continue;
        DropdownOption option{entry.value("text", std::string()), nullptr};
        const std::string atlas = entry.value("atlas", std::string());
        const std::string sprite = entry.value("sprite", std::string());
        if (!sprite.empty()) {
            auto found = Resources::RequestAtlas(atlas);
            option.image = found ? found->GetSprite(sprite) : nullptr;
            if (!option.image)
                ReportMessage(LogSeverity::Warning,
                              "Dropdown: no sprite '" + sprite + "' in atlas '" + atlas + "' for an option");
        }
        out.push_back(std::move(option));
    }
    return out;
}

template <class Label>
void apply_dropdown(BasicDropdown<Label>& dropdown, const TemplateProperties& p) {
    apply_selectable(dropdown, p);
    if (p.Has("caption_text")) dropdown.SetCaptionText(p.GetComponent<Label>("caption_text"));
    if (p.Has("caption_image")) dropdown.SetCaptionImage(p.GetComponent<Image>("caption_image"));
    if (p.Has("template")) dropdown.SetTemplate(p.GetObject("template"));
    if (p.Has("item_text")) dropdown.SetItemText(p.GetComponent<Label>("item_text"));
    if (p.Has("item_image")) dropdown.SetItemImage(p.GetComponent<Image>("item_image"));
    if (p.Has("options")) dropdown.SetOptions(dropdown_options(p));
    dropdown.SetValueWithoutNotify(p.GetInt("value", dropdown.Value()));
    dropdown.RefreshShownValue();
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
    ComponentFactory::Register<Dropdown>("Dropdown", apply_dropdown<Text>);
    ComponentFactory::Register<RichTextDropdown>("RichTextDropdown", apply_dropdown<RichTextLabel>);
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
