#pragma once
// The small widgets the debug window's tab panels are lists of. Every action a widget hands to a tab
// answers true (done) or false (refused); a refused switch or pick list goes back to its last accepted
// value, and where asked a toast says how it went. Typed text loses every character outside 7-bit
// ASCII before a tab sees it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Button;
class Dropdown;
class InputField;
class RichTextLabel;
class Toggle;
struct DropdownOption;
}  // namespace engine

namespace game {

// The base of the debug window's pieces: a panel runs each widget's OnTick on the window's ticks.
class DebugUI : public vexa::BaseUI {
public:
    std::function<void(float)> OnTick;
    static void VisitFields(engine::FieldVisitor<DebugUI> auto&) {}

protected:
    void toast(const std::string& message) const;
};

// Typed text as a tab sees it: every run of characters outside U+0000..U+007F removed.
std::string StripNonAscii(std::string_view text);
// A decimal 32-bit signed integer with optional blanks around it and a leading sign; nothing for any
// other text, the empty one included.
std::optional<int> ParseDebugInt(std::string_view text);

class DebugButtonUI : public DebugUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugButton";
    void Init(std::function<bool()> callback) { _callback = std::move(callback); }
    void Refresh(const std::string& label);
    std::string Label() const;
    // Whether a click toasts the label with " 成功" or " 失败"; off until a tab turns it on.
    bool ShowMessage = false;
    // What a click does, also for the combined rows whose inner button this is.
    bool Click();
    static void VisitFields(engine::FieldVisitor<DebugButtonUI> auto&) {}

protected:
    void on_create() override;

private:
    std::function<bool()> _callback;
    engine::Ref<engine::RichTextLabel> _text;
};

class DebugToggleUI : public DebugUI {
public:
    void Init(std::function<bool(bool)> callback) { _callback = std::move(callback); }
    // Sets the switch without running the callback.
    void SetValue(bool value);
    bool Value() const;
    engine::Toggle* Toggle() const { return _toggle.Get(); }
    static void VisitFields(engine::FieldVisitor<DebugToggleUI> auto&) {}

protected:
    void on_create() override;

private:
    void on_changed(bool value);
    engine::Ref<engine::Toggle> _toggle;
    std::function<bool(bool)> _callback;
};

class DebugInputUI : public DebugUI {
public:
    // Unless the field is being edited, puts `text` in it without notifying; always shows it as the
    // placeholder.
    void SetText(const std::string& text);
    std::string InputText() const;
    std::string PlaceholderText() const;
    engine::InputField* Field() const { return InputField.Get(); }
    static void VisitFields(engine::FieldVisitor<DebugInputUI> auto&) {}

    engine::Ref<engine::InputField> InputField;

protected:
    void on_create() override;

private:
    engine::Ref<engine::RichTextLabel> _input_text;
    engine::Ref<engine::RichTextLabel> _placeholder_text;
};

class DebugDropdownUI : public DebugUI {
public:
    void Init(const std::vector<std::string>& options);
    // Shows `index` without notifying; it becomes the accepted value.
    void InitIndex(int index);
    void RevertIndex();
    void SetSelectedCallback(std::function<bool(int)> callback) { _selected_callback = std::move(callback); }
    int CurrentIndex = 0;
    const std::vector<engine::DropdownOption>& OptionList() const;
    engine::Dropdown* Dropdown() const { return _dropdown.Get(); }
    // What a player's pick of `index` does.
    void Pick(int index);
    static void VisitFields(engine::FieldVisitor<DebugDropdownUI> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::Dropdown> _dropdown;
    int _previous_index = 0;
    std::function<bool(int)> _selected_callback;
};

class DebugText : public DebugUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugText";
    std::string Text() const;
    void SetText(const std::string& text);
    static void VisitFields(engine::FieldVisitor<DebugText> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::RichTextLabel> _text;
};

class DebugInputButtonUI : public DebugUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugInputButton";
    void Init(std::function<bool(const std::string&)> callback) { _callback = std::move(callback); }
    void Refresh(const std::string& placeholder, const std::string& label);
    void SetText(const std::string& text) { Input->SetText(text); }
    DebugInputUI* Input = nullptr;
    DebugButtonUI* Button = nullptr;
    static void VisitFields(engine::FieldVisitor<DebugInputButtonUI> auto&) {}

protected:
    void on_create() override;

private:
    bool on_clicked();
    std::function<bool(const std::string&)> _callback;
};

class DebugTextToggle : public DebugUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugTextToggle";
    void Init(const std::string& label, std::function<bool(bool)> callback, bool value, bool show_message);
    bool Value() const { return _toggle_ui->Value(); }
    DebugToggleUI& Switch() const { return *_toggle_ui; }
    std::string Label() const { return _text->Text(); }
    static void VisitFields(engine::FieldVisitor<DebugTextToggle> auto&) {}

protected:
    void on_create() override;

private:
    bool on_changed(bool value);
    DebugText* _text = nullptr;
    DebugToggleUI* _toggle_ui = nullptr;
    std::function<bool(bool)> _callback;
    bool _show_message = false;
};

class DebugTextDropdown : public DebugUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugTextDropdown";
    void Init(const std::string& label, const std::vector<std::string>& options, bool show_message);
    void RefreshOptionList(const std::vector<std::string>& options) { _dropdown->Init(options); }
    void InitIndex(int index) { _dropdown->InitIndex(index); }
    void SetSelectedCallback(std::function<bool(int)> callback) { _selected_callback = std::move(callback); }
    std::string Text() const { return _text->Text(); }
    int CurrentIndex() const { return _dropdown->CurrentIndex; }
    DebugDropdownUI& List() const { return *_dropdown; }
    static void VisitFields(engine::FieldVisitor<DebugTextDropdown> auto&) {}

protected:
    void on_create() override;

private:
    bool on_selected(int index);
    DebugText* _text = nullptr;
    DebugDropdownUI* _dropdown = nullptr;
    std::function<bool(int)> _selected_callback;
    bool _show_message = false;
};

class DebugDropdownButtonUI : public DebugUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugDropdownButton";
    void Init(const std::vector<std::string>& options, std::function<bool(int)> callback);
    void Refresh(const std::string& label) { _button->Refresh(label); }
    void SetSelectedCallback(std::function<bool(int)> callback) { _selected_callback = std::move(callback); }
    int CurrentIndex() const { return _dropdown->CurrentIndex; }
    DebugDropdownUI& List() const { return *_dropdown; }
    DebugButtonUI& Button() const { return *_button; }
    static void VisitFields(engine::FieldVisitor<DebugDropdownButtonUI> auto&) {}

protected:
    void on_create() override;

private:
    DebugDropdownUI* _dropdown = nullptr;
    DebugButtonUI* _button = nullptr;
    std::function<bool(int)> _callback;
    std::function<bool(int)> _selected_callback;
};

class DebugDropdownInputButtonUI : public DebugUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugDropdownInputButton";
    void Init(const std::vector<std::string>& options, std::function<bool(int, const std::string&)> callback);
    void Refresh(const std::string& placeholder, const std::string& label);
    void SetText(const std::string& text) { _input->SetText(text); }
    void SetSelectedCallback(std::function<bool(int)> callback) { _selected_callback = std::move(callback); }
    int CurrentIndex() const { return _dropdown->CurrentIndex; }
    DebugDropdownUI& List() const { return *_dropdown; }
    DebugInputUI& Input() const { return *_input; }
    DebugButtonUI& Button() const { return *_button; }
    static void VisitFields(engine::FieldVisitor<DebugDropdownInputButtonUI> auto&) {}

protected:
    void on_create() override;

private:
    bool on_clicked();
    DebugDropdownUI* _dropdown = nullptr;
    DebugInputUI* _input = nullptr;
    DebugButtonUI* _button = nullptr;
    std::function<bool(int, const std::string&)> _callback;
    std::function<bool(int)> _selected_callback;
};

// One tab's page: its widgets in the order the tab adds them, each made from its template under the
// panel, whose grid lays them out.
class DebugTabPanel : public DebugUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Debug/DebugWindow_TabPanel";

    DebugButtonUI* AddDebugButton(const std::string& label, std::function<void()> action);
    DebugButtonUI* AddDebugButton(const std::string& label, std::function<bool()> callback);
    DebugInputButtonUI* AddDebugInputButton(const std::string& label, const std::string& placeholder,
                                            std::function<bool(const std::string&)> callback);
    DebugInputButtonUI* AddDebugInputIntButton(const std::string& label, const std::string& placeholder,
                                               std::function<void(int)> action);
    DebugInputButtonUI* AddDebugInputIntButton(const std::string& label, const std::string& placeholder,
                                               std::function<bool(int)> callback);
    DebugText* AddDebugText(const std::string& text);
    DebugTextDropdown* AddDebugTextDropdown(const std::string& label, const std::vector<std::string>& options,
                                            std::function<bool(int)> callback, bool show_message);
    DebugTextToggle* AddDebugTextToggle(const std::string& label, std::function<bool(bool)> callback,
                                        bool value, bool show_message);
    DebugDropdownButtonUI* AddDebugDropdownButton(const std::vector<std::string>& options,
                                                  const std::string& label,
                                                  std::function<bool(int)> callback);
    DebugDropdownInputButtonUI* AddDebugDropdownInputButton(
        const std::vector<std::string>& options, const std::string& label, const std::string& placeholder,
        std::function<bool(int, const std::string&)> callback);
    DebugDropdownInputButtonUI* AddDebugDropdownInputIntButton(const std::vector<std::string>& options,
                                                               const std::string& label,
                                                               const std::string& placeholder,
                                                               std::function<bool(int, int)> callback);

    // Runs each widget's OnTick, the last added first.
    void Tick(float dt);
    // The size of each cell of the panel's grid.
    void SetCellSize(engine::Vector2 size);
    const std::vector<engine::Ref<DebugUI>>& Widgets() const { return _debug_ui_list; }
    static void VisitFields(engine::FieldVisitor<DebugTabPanel> auto&) {}

private:
    template <class T>
    T* add();
    std::vector<engine::Ref<DebugUI>> _debug_ui_list;
};

}  // namespace game
