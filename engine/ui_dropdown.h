#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/resource.h"
#include "engine/signal.h"
#include "engine/ui_image.h"
#include "engine/ui_pointer.h"
#include "engine/ui_selectable.h"
#include "engine/ui_text.h"

namespace engine {

class RectTransform;
class Toggle;

// One entry of a dropdown: its text and, optionally, a sprite.
struct DropdownOption {
    std::string text;
    std::shared_ptr<const Sprite> image;
    friend bool operator==(const DropdownOption&, const DropdownOption&) = default;
};

// A pick-one control: its caption shows the chosen option; a click opens a list with one item per
// option, and a click on an item chooses it and closes the list. A click anywhere else while the list
// is open (on the blocker laid over the root canvas) closes it unchanged. `Label` is the text type of
// the caption and of the items.
//
// The list is built from the template node (usually an inactive child of the dropdown): a copy of it
// is placed beside the template with a canvas of its own drawn above everything (order 30000), and
// the first toggle in it is the item, copied once per option and laid out downwards by its height
// ("Item 0", "Item 1", ...), the chosen one switched on. Lay out the template's content anchored at
// its top, since it grows by one item height per option after the first.
template <class Label>
class BasicDropdown : public Selectable, public PointerClickHandler {
public:
    static constexpr int kListSortingOrder = 30000;

    const std::vector<DropdownOption>& Options() const { return _options; }
    // Replaces the options; the value is kept within them and the caption redrawn.
    void SetOptions(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<DropdownOption>& options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    // The chosen option's index; 0 when there are no options.
    int Value() const { return _value; }
    // Clamped to the options (nothing when there are none); redraws the caption and raises
    // OnValueChanged when the value changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // Puts the chosen option's text and sprite into the caption (an image without a sprite is
    // switched off); with no options, an empty caption.
    void RefreshShownValue();
    Signal<int>& OnValueChanged() { return _on_value_changed; }

    Label* CaptionText() const { return _caption_text.Get(); }
    void SetCaptionText(Label* label) { _caption_text = label; }
    Image* CaptionImage() const { return _caption_image.Get(); }
    void SetCaptionImage(Image* image) { _caption_image = image; }
    Object* Template() const { return _template.Get(); }
    void SetTemplate(Object* node) { _template = node; }
    // Where each item shows its option: components inside the template's item.
    Label* ItemText() const { return _item_text.Get(); }
    void SetItemText(Label* label) { _item_text = label; }
    Image* ItemImage() const { return _item_image.Get(); }
    void SetItemImage(Image* image) { _item_image = image; }

    // Opens the list; nothing when it is open, the control is not interactable, or the template is
    // missing or has no item (a warning).
    void Show();
    // Closes the list without choosing.
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(_list); }
    // The open list and its items in option order; null and empty while closed.
    Object* List() const { return _list.Get(); }
    Object* Blocker() const { return _blocker.Get(); }
    std::vector<Object*> Items() const;

    void OnPointerClick(const PointerEventData& event) override;
    void OnDisable() override { Hide(); }
    void OnDestroy() override { Hide(); }

    // Listeners are code, wired after a copy is made; an open list is not carried over.
    static void VisitFields(FieldVisitor<BasicDropdown> auto& v) {
        InheritFields<Selectable>(v);
        v.Field("caption_text", &BasicDropdown::_caption_text);
        v.Field("caption_image", &BasicDropdown::_caption_image);
        v.Field("template", &BasicDropdown::_template);
        v.Field("item_text", &BasicDropdown::_item_text);
        v.Field("item_image", &BasicDropdown::_item_image);
        v.Field(&BasicDropdown::_options, &BasicDropdown::read_options);
        v.Field("value", &BasicDropdown::_value, &BasicDropdown::SetValueWithoutNotify);
        v.Property(&BasicDropdown::show_value);
    }

private:
    // "options": a list whose entries are texts or {"text": ..., "atlas": ..., "sprite": ...}; a sprite
    // that cannot be found leaves the option without one (with a warning).
    static void read_options(BasicDropdown& dropdown, const TemplateProperties& p);
    // The caption shows what the template chose, options or none.
    static void show_value(BasicDropdown& dropdown, const TemplateProperties& p);

    void choose(int index);
    Object* make_blocker(int order);

    std::vector<DropdownOption> _options;
    int _value = 0;
    Signal<int> _on_value_changed;
    Ref<Label> _caption_text;
    Ref<Image> _caption_image;
    Ref<Object> _template;
    Ref<Label> _item_text;
    Ref<Image> _item_image;
    Ref<Object> _list;
    Ref<Object> _blocker;
    std::vector<Ref<Object>> _items;
};

// The dropdown with plain text labels.
class Dropdown final : public BasicDropdown<Text> {
public:
    static void VisitFields(FieldVisitor<Dropdown> auto& v) { InheritFields<BasicDropdown<Text>>(v); }
};

// The dropdown with rich text labels (font assets and materials), as localised windows use.
class RichTextDropdown final : public BasicDropdown<RichTextLabel> {
public:
    static void VisitFields(FieldVisitor<RichTextDropdown> auto& v) {
        InheritFields<BasicDropdown<RichTextLabel>>(v);
    }
};

extern template class BasicDropdown<Text>;
extern template class BasicDropdown<RichTextLabel>;

}  // namespace engine
