#pragma once
// What a test of the debug window needs to find and fill its widgets: a widget of a panel by its
// label, the options of a pick list, and typing into an entry as the keyboard does. Header only;
// tests include it, the window does not.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "debug/window/debug_widgets.h"
#include "debug/window/debug_window.h"
#include "engine/ui_dropdown.h"
#include "engine/ui_input_field.h"

namespace game::testing {

// The label a widget shows: a button's, a row's button's or a text's own text.
inline std::string LabelOf(const DebugUI& widget) {
    if (auto* w = dynamic_cast<const DebugButtonUI*>(&widget)) return w->Label();
    if (auto* w = dynamic_cast<const DebugText*>(&widget)) return w->Text();
    if (auto* w = dynamic_cast<const DebugInputButtonUI*>(&widget)) return w->Button->Label();
    if (auto* w = dynamic_cast<const DebugTextToggle*>(&widget)) return w->Label();
    if (auto* w = dynamic_cast<const DebugTextDropdown*>(&widget)) return w->Text();
    if (auto* w = dynamic_cast<const DebugDropdownButtonUI*>(&widget)) return w->Button().Label();
    if (auto* w = dynamic_cast<const DebugDropdownInputButtonUI*>(&widget)) return w->Button().Label();
    return {};
}

// Every widget's label, in the panel's order.
inline std::vector<std::string> Labels(const DebugTabPanel& panel) {
    std::vector<std::string> out;
    for (const engine::Ref<DebugUI>& ref : panel.Widgets())
        if (DebugUI* widget = ref.Get()) out.push_back(LabelOf(*widget));
    return out;
}

// The panel's widget of class T labelled `label`; throws (failing the test) when there is none.
template <class T>
T& Widget(const DebugTabPanel& panel, std::string_view label) {
    for (const engine::Ref<DebugUI>& ref : panel.Widgets())
        if (auto* widget = dynamic_cast<T*>(ref.Get()); widget && LabelOf(*widget) == label) return *widget;
    throw std::runtime_error("the panel has no widget labelled \"" + std::string(label) + "\"");
}

// The panel of the tab shown now; throws when none is built.
inline DebugTabPanel& ShownPanel(const DebugWindow& window) {
    DebugTabItemUI* current = window.TabUI().CurrentTabItemUI;
    if (!current || !current->TabPanel) throw std::runtime_error("the debug window shows no panel");
    return *current->TabPanel;
}

inline std::vector<std::string> Options(const DebugDropdownUI& list) {
    std::vector<std::string> out;
    for (const engine::DropdownOption& option : list.OptionList()) out.push_back(option.text);
    return out;
}

// Types into a field as the keyboard does, replacing what it held.
inline void Type(DebugInputUI& input, const std::string& text) {
    engine::InputField& field = *input.Field();
    field.SetEditing(true);
    while (!field.GetText().empty()) field.DeleteBackward();
    field.TypeText(text);
    field.SetEditing(false);
}

}  // namespace game::testing
