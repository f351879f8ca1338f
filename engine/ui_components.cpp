#include "engine/ui_components.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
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
#include "engine/ui_layout.h"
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

// A named choice; a name that is not one of them keeps the current value, with a warning.
template <class T>
T named(const TemplateProperties& p, std::string_view key, std::optional<T> (*parse)(std::string_view),
        T current) {
    if (!p.Has(key)) return current;
    const std::string name = p.GetString(key);
    if (auto value = parse(name)) return *value;
    ReportMessage(LogSeverity::Warning, "Layout: unknown " + std::string(key) + " '" + name + "'");
    return current;
}

// "padding": [left, right, top, bottom].
Padding padding_of(const TemplateProperties& p, Padding current) {
    if (!p.Has("padding")) return current;
    const auto json = nlohmann::json::parse(p.GetJson("padding"), nullptr, false);
    if (!json.is_array() || json.size() != 4 ||
        !std::all_of(json.begin(), json.end(), [](const auto& v) { return v.is_number(); })) {
        ReportMessage(LogSeverity::Warning, "Layout: padding must be [left, right, top, bottom]");
        return current;
    }
    return {json[0].get<float>(), json[1].get<float>(), json[2].get<float>(), json[3].get<float>()};
}

void apply_layout_group(LayoutGroup& group, const TemplateProperties& p) {
    group.SetPadding(padding_of(p, group.GetPadding()));
    group.SetChildAlignment(named(p, "child_alignment", TextAnchorFromName, group.ChildAlignment()));
}

void apply_row(HorizontalOrVerticalLayoutGroup& group, const TemplateProperties& p) {
    apply_layout_group(group, p);
    group.SetSpacing(p.GetFloat("spacing", group.Spacing()));
    group.SetChildControlWidth(p.GetBool("child_control_width", group.ChildControlWidth()));
    group.SetChildControlHeight(p.GetBool("child_control_height", group.ChildControlHeight()));
    group.SetChildForceExpandWidth(p.GetBool("child_force_expand_width", group.ChildForceExpandWidth()));
    group.SetChildForceExpandHeight(p.GetBool("child_force_expand_height", group.ChildForceExpandHeight()));
}

std::optional<GridLayoutGroup::Axis> grid_axis_from_name(std::string_view name) {
    if (name == "horizontal") return GridLayoutGroup::Axis::Horizontal;
    if (name == "vertical") return GridLayoutGroup::Axis::Vertical;
    return std::nullopt;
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
    ComponentFactory::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", apply_row);
    ComponentFactory::Register<VerticalLayoutGroup>("VerticalLayoutGroup", apply_row);
    ComponentFactory::Register<GridLayoutGroup>(
        "GridLayoutGroup", [](GridLayoutGroup& grid, const TemplateProperties& p) {
            apply_layout_group(grid, p);
            grid.SetCellSize(p.GetVector2("cell_size", grid.CellSize()));
            grid.SetSpacing(p.GetVector2("spacing", grid.Spacing()));
            grid.SetConstraint(named(p, "constraint", GridConstraintFromName, grid.GetConstraint()));
            grid.SetConstraintCount(p.GetInt("constraint_count", grid.ConstraintCount()));
            grid.SetStartCorner(named(p, "start_corner", TextAnchorFromName, grid.StartCorner()));
            grid.SetStartAxis(named(p, "start_axis", grid_axis_from_name, grid.StartAxis()));
        });
    ComponentFactory::Register<ContentSizeFitter>(
        "ContentSizeFitter", [](ContentSizeFitter& fitter, const TemplateProperties& p) {
            fitter.SetHorizontalFit(named(p, "horizontal_fit", FitModeFromName, fitter.HorizontalFit()));
            fitter.SetVerticalFit(named(p, "vertical_fit", FitModeFromName, fitter.VerticalFit()));
        });
    ComponentFactory::Register<EventTrigger>("EventTrigger");
    ComponentFactory::Register<UiInput>("UiInput");
}

}  // namespace engine
