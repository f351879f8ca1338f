/*
 * Runs a dropdown: it keeps the options and the chosen index, shows the choice in a caption, and
 * opens the list by copying a template. Show makes one item per option from the template's toggle
 * item and puts a blocker under the list. A click on an item goes through choose, which sets the
 * value and then hides the list; a click on the blocker goes straight to Hide. Changes to the
 * options or the value end in RefreshShownValue, so the caption follows them.
 */
#include "engine/ui_dropdown.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"
#include "engine/ui_button.h"
#include "engine/ui_toggle.h"

namespace engine {

namespace {

// The path of `node` below `root` ("" for the root itself); empty when it does not lie below it.
std::optional<std::string> path_below(const Object& root, const Object& node) {
    std::string path;
    for (const Object* at = &node; at; at = at->Parent()) {
        if (at == &root) return path;
        path = path.empty() ? at->Name() : at->Name() + "/" + path;
    }
    return std::nullopt;
}

Object* at_path(Object& root, const std::optional<std::string>& path) {
    if (!path) return nullptr;
    return path->empty() ? &root : root.Find(*path);
}

void show_sprite(Image* image, const std::shared_ptr<const Sprite>& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    // Without a sprite the image is disabled; a later option that has one enables it again.
    image->SetEnabled(sprite != nullptr);
}

// The canvas everything else of this UI is drawn in: the top-most one above `object`.
Canvas* root_canvas_of(Object& object) {
    Canvas* found = nullptr;
    for (Object* at = &object; at; at = at->Parent())
        if (auto* canvas = at->GetComponent<Canvas>()) found = canvas;
    return found;
}

void destroy_if_alive(Ref<Object>& node) {
    if (Object* o = node.Get(); o && !o->IsDestroyed()) Destroy(*o);
    node.Reset();
}

}  // namespace

template <class Label>
void BasicDropdown<Label>::SetOptions(std::vector<DropdownOption> options) {
    _options = std::move(options);
    // Keeps the choice in range without raising the change signal: index 4 with three options left
    // becomes 2. The empty case is apart because clamp needs an upper bound not below the lower,
    // and size 0 would give -1.
    _value = _options.empty() ? 0 : std::clamp(_value, 0, static_cast<int>(_options.size()) - 1);
    RefreshShownValue();
}

template <class Label>
void BasicDropdown<Label>::AddOptions(const std::vector<DropdownOption>& options) {
    std::vector<DropdownOption> all = _options;
    all.insert(all.end(), options.begin(), options.end());
    SetOptions(std::move(all));
}

template <class Label>
void BasicDropdown<Label>::AddOptions(const std::vector<std::string>& texts) {
    std::vector<DropdownOption> options;
    options.reserve(texts.size());
    for (const auto& text : texts) options.push_back({text, nullptr});
    AddOptions(options);
}

template <class Label>
void BasicDropdown<Label>::ClearOptions() {
    SetOptions({});
}

template <class Label>
void BasicDropdown<Label>::SetValue(int value) {
    if (_options.empty()) return;
    value = std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
    // Compared after clamping: with three options and 2 chosen, asking for 9 raises no signal.
    if (value == _value) return;
    _value = value;
    RefreshShownValue();
    // Raised last, so listeners find the new value and caption in place.
    _on_value_changed.Emit(value);
}

template <class Label>
void BasicDropdown<Label>::SetValueWithoutNotify(int value) {
    if (_options.empty()) return;
    _value = std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
    RefreshShownValue();
}

template <class Label>
void BasicDropdown<Label>::RefreshShownValue() {
    const DropdownOption* shown =
        _options.empty()
            ? nullptr
            : &_options[static_cast<size_t>(std::clamp(_value, 0, static_cast<int>(_options.size()) - 1))];
    if (Label* caption = _caption_text.Get()) caption->SetText(shown ? shown->text : std::string());
    show_sprite(_caption_image.Get(), shown ? shown->image : nullptr);
}

template <class Label>
std::vector<Object*> BasicDropdown<Label>::Items() const {
    std::vector<Object*> out;
    if (!IsExpanded()) return out;
    for (const auto& item : _items)
        if (Object* o = item.Get()) out.push_back(o);
    return out;
}

template <class Label>
void BasicDropdown<Label>::OnPointerClick(const PointerEventData&) {
    Show();
}

template <class Label>
void BasicDropdown<Label>::Show() {
    if (IsExpanded() || !IsInteractable()) return;
    Object* source = _template.Get();
    if (!source) {
        ReportMessage(LogSeverity::Warning, "Dropdown: no list template on " + GetObject().Name());
        return;
    }
    auto* item_toggle = source->GetComponentInChildren<Toggle>(true);
    if (!item_toggle) {
        ReportMessage(LogSeverity::Warning,
                      "Dropdown: the list template of " + GetObject().Name() + " has no item with a toggle");
        return;
    }
    // The item and its text and image are found again in the copy by their paths in the template.
    const auto item_path = path_below(*source, item_toggle->GetObject());
    const Object& item_source = item_toggle->GetObject();
    // Relative to the item, not the list, as they are looked up in each item's copy.
    const auto text_path = _item_text ? path_below(item_source, _item_text->GetObject()) : std::nullopt;
    const auto image_path = _item_image ? path_below(item_source, _item_image->GetObject()) : std::nullopt;

    Object& list = Instantiate(*source, source->Parent() ? source->Parent() : &GetObject());
    list.SetName("Dropdown List");
    auto& canvas = list.GetOrAddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(kListSortingOrder);
    list.GetOrAddComponent<GraphicRaycaster>();
    _list = list;
    _items.clear();

    Object* prototype = at_path(list, item_path);
    Object* content = prototype ? prototype->Parent() : nullptr;
    if (!prototype || !content) {
        destroy_if_alive(_list);
        return;
    }
    // Stays in the list, switched off, as the pattern the items are copied from; it is not among
    // _items.
    prototype->SetActive(false);
    auto* prototype_rect = prototype->GetComponent<RectTransform>();
    const float item_height = prototype_rect ? prototype_rect->Height() : 0.f;
    const Vector2 first_at = prototype_rect ? prototype_rect->AnchoredPosition() : Vector2{};
    // The handlers may outlive the dropdown, so they hold a reference and test it when called.
    Ref<BasicDropdown> self(this);
    for (size_t i = 0; i < _options.size(); ++i) {
        const int index = static_cast<int>(i);
        Object& item = Instantiate(*prototype, content);
        item.SetName("Item " + std::to_string(index));
        // Items go downwards from the prototype's place: with y at -10 and a height of 20 they
        // stand at -10, -30 and -50.
        if (auto* rect = item.GetComponent<RectTransform>())
            rect->SetAnchoredPosition({first_at.x, first_at.y - item_height * static_cast<float>(index)});
        if (Object* node = at_path(item, text_path))
            if (Label* label = node->GetComponent<Label>()) label->SetText(_options[i].text);
        if (Object* node = at_path(item, image_path))
            show_sprite(node->GetComponent<Image>(), _options[i].image);
        if (auto* toggle = item.GetComponent<Toggle>()) {
            // Cleared listeners and a silent set keep the building of the list from choosing
            // anything. The handler ignores the toggle's state, so a click on the item already
            // chosen, which may turn it off, closes the list too.
            toggle->OnValueChanged().Clear();
            toggle->SetIsOnWithoutNotify(index == _value);
            toggle->OnValueChanged().Connect([self, index](bool) {
                if (BasicDropdown* me = self.Get()) me->choose(index);
            });
        }
        item.SetActive(true);
        _items.emplace_back(item);
    }
    // The content's height is taken to hold one item already, so it grows by the others: height 28
    // with three items of 20 becomes 68. Without options the unsigned size - 1 would wrap, hence
    // the test.
    if (auto* content_rect = content->GetComponent<RectTransform>(); content_rect && !_options.empty())
        content_rect->SetHeight(content_rect->Height() +
                                item_height * static_cast<float>(_options.size() - 1));
    list.SetActive(true);
    // One below the list's order, so the list stays in front and clicks beside it land on the
    // blocker.
    _blocker = make_blocker(kListSortingOrder - 1);
}

// A full-size catcher under the list: a click beside the list closes it.
template <class Label>
Object* BasicDropdown<Label>::make_blocker(int order) {
    Canvas* root = root_canvas_of(GetObject());
    // With no canvas above, the list opens without a blocker, and Hide copes with the null
    // reference.
    if (!root) return nullptr;
    Object& blocker = root->GetObject().CreateChild("Blocker");
    auto& rect = blocker.AddComponent<RectTransform>();
    rect.SetAnchorMin({0.f, 0.f});
    rect.SetAnchorMax({1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    auto& canvas = blocker.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(order);
    blocker.AddComponent<GraphicRaycaster>();
    blocker.AddComponent<EmptyGraphic>();
    Ref<BasicDropdown> self(this);
    blocker.AddComponent<Button>().OnClick().Connect([self] {
        if (BasicDropdown* me = self.Get()) me->Hide();
    });
    return &blocker;
}

template <class Label>
void BasicDropdown<Label>::Hide() {
    destroy_if_alive(_list);
    destroy_if_alive(_blocker);
    _items.clear();
}

template <class Label>
void BasicDropdown<Label>::choose(int index) {
    if (!IsExpanded()) return;
    // Listeners run while the list is still open; should one call Hide, the second Hide finds
    // nothing left to destroy.
    SetValue(index);
    Hide();
}

template <class Label>
void BasicDropdown<Label>::read_options(BasicDropdown& dropdown, const TemplateProperties& p) {
    // Without the property the options stay as they are; with one that isn't an array, or isn't
    // valid JSON, they are emptied, as parse is told not to throw.
    if (!p.Has("options")) return;
    std::vector<DropdownOption> out;
    const auto json = nlohmann::json::parse(p.GetJson("options"), nullptr, false);
    if (json.is_array()) {
        for (const auto& entry : json) {
            if (entry.is_string()) {
                out.push_back({entry.get<std::string>(), nullptr});
                continue;
            }
            // Skipped entries take no index: ["Low", 5, "High"] gives Low 0 and High 1.
            if (!entry.is_object()) continue;
            DropdownOption option{entry.value("text", std::string()), nullptr};
            const std::string atlas = entry.value("atlas", std::string());
            const std::string sprite = entry.value("sprite", std::string());
            if (!sprite.empty()) {
                auto found = Resources::RequestAtlas(atlas);
                option.image = found ? found->GetSprite(sprite) : nullptr;
                // A missing atlas and a missing sprite end alike: a warning, and the option stays
                // with its text alone.
                if (!option.image)
                    ReportMessage(LogSeverity::Warning, "Dropdown: no sprite '" + sprite + "' in atlas '" +
                                                            atlas + "' for an option");
            }
            out.push_back(std::move(option));
        }
    }
    dropdown.SetOptions(std::move(out));
}

template <class Label>
void BasicDropdown<Label>::show_value(BasicDropdown& dropdown, const TemplateProperties&) {
    dropdown.RefreshShownValue();
}

// The member functions are defined in this source, so each label type used needs its line here.
template class BasicDropdown<Text>;
template class BasicDropdown<RichTextLabel>;

}  // namespace engine
