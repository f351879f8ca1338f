#include "debug/window/debug_widgets.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/ui_button.h"
#include "engine/ui_dropdown.h"
#include "engine/ui_input_field.h"
#include "engine/ui_layout.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/core/logger.h"
#include "framework/ui/ui_manager.h"
#include "platform/format.h"

namespace game {

namespace {

constexpr std::string_view kSucceeded = " 成功";
constexpr std::string_view kFailed = " 失败";

}  // namespace

void DebugUI::toast(const std::string& message) const {
    if (_ui_manager) _ui_manager->AddCommonMessage(message);
}

std::string StripNonAscii(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    // Every byte of a multi-byte UTF-8 sequence has its high bit set, so dropping those bytes drops
    // exactly the characters past U+007F.
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0x80u) == 0) kept.push_back(c);
    }
    return kept;
}

std::optional<int> ParseDebugInt(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// ---------------------------------------------------------------- button

void DebugButtonUI::on_create() {
    _text = find_component<engine::RichTextLabel>("Text");
    register_button([this] { Click(); });
}

void DebugButtonUI::Refresh(const std::string& label) {
    if (_text) _text->SetText(label);
}

std::string DebugButtonUI::Label() const { return _text ? _text->GetText() : std::string(); }

bool DebugButtonUI::Click() {
    if (!_callback) return false;
    const bool done = _callback();
    if (ShowMessage) toast(Label() + std::string(done ? kSucceeded : kFailed));
    return done;
}

// ---------------------------------------------------------------- switch

void DebugToggleUI::on_create() {
    _toggle = register_toggle([this](bool value) { on_changed(value); });
}

void DebugToggleUI::SetValue(bool value) {
    if (_toggle) _toggle->SetIsOnWithoutNotify(value);
}

bool DebugToggleUI::Value() const { return _toggle && _toggle->IsOn(); }

void DebugToggleUI::on_changed(bool value) {
    if (_callback && !_callback(value)) SetValue(!value);
}

// ---------------------------------------------------------------- text entry

void DebugInputUI::on_create() {
    InputField = find_component<engine::InputField>("");
    _input_text = find_component<engine::RichTextLabel>("Text");
    _placeholder_text = find_component<engine::RichTextLabel>("Placeholder");
    if (InputField) {
        // The field sits on this piece's own object, so the two go together.
        InputField->OnValueChanged().Connect([this](const std::string& text) {
            if (_input_text) _input_text->SetText(text);
        });
    }
}

void DebugInputUI::SetText(const std::string& text) {
    if (InputField && !InputField->IsEditing()) {
        InputField->SetTextWithoutNotify(text);
        if (_input_text) _input_text->SetText(text);
    }
    if (_placeholder_text) _placeholder_text->SetText(text);
}

std::string DebugInputUI::InputText() const { return InputField ? InputField->GetText() : std::string(); }

std::string DebugInputUI::PlaceholderText() const {
    return _placeholder_text ? _placeholder_text->GetText() : std::string();
}

// ---------------------------------------------------------------- pick list

void DebugDropdownUI::on_create() {
    _dropdown = register_dropdown<engine::Dropdown>("", [this](int index) { Pick(index); });
}

void DebugDropdownUI::Init(const std::vector<std::string>& options) {
    if (!_dropdown) return;
    _dropdown->ClearOptions();
    _dropdown->AddOptions(options);
}

void DebugDropdownUI::InitIndex(int index) {
    CurrentIndex = index;
    _previous_index = index;
    if (_dropdown) _dropdown->SetValueWithoutNotify(index);
}

void DebugDropdownUI::RevertIndex() {
    if (_dropdown) _dropdown->SetValueWithoutNotify(_previous_index);
}

const std::vector<engine::DropdownOption>& DebugDropdownUI::OptionList() const {
    static const std::vector<engine::DropdownOption> none;
    return _dropdown ? _dropdown->Options() : none;
}

void DebugDropdownUI::Pick(int index) {
    if (_selected_callback && _selected_callback(index)) {
        _previous_index = index;
        CurrentIndex = index;
        if (_dropdown && _dropdown->Value() != index) _dropdown->SetValueWithoutNotify(index);
        return;
    }
    RevertIndex();
}

// ---------------------------------------------------------------- label

void DebugText::on_create() { _text = find_component<engine::RichTextLabel>("Text"); }

std::string DebugText::Text() const { return _text ? _text->GetText() : std::string(); }

void DebugText::SetText(const std::string& text) {
    if (_text) _text->SetText(text);
}

// ---------------------------------------------------------------- entry with button

void DebugInputButtonUI::on_create() {
    Input = create_ui<DebugInputUI>("DebugInput");
    Button = create_ui<DebugButtonUI>("DebugButton");
    if (Button) Button->Init([this] { return on_clicked(); });
}

void DebugInputButtonUI::Refresh(const std::string& placeholder, const std::string& label) {
    Input->SetText(placeholder);
    Button->Refresh(label);
}

bool DebugInputButtonUI::on_clicked() {
    if (!_callback) return false;
    const std::string cleaned = StripNonAscii(Input->InputText());
    if (!_callback(cleaned)) return false;
    Input->SetText(cleaned);
    return true;
}

// ---------------------------------------------------------------- labelled switch

void DebugTextToggle::on_create() {
    _text = create_ui<DebugText>("DebugText");
    _toggle_ui = create_ui<DebugToggleUI>("DebugToggle");
    if (_toggle_ui) _toggle_ui->Init([this](bool value) { return on_changed(value); });
}

void DebugTextToggle::Init(const std::string& label, std::function<bool(bool)> callback, bool value,
                           bool show_message) {
    _text->SetText(label);
    _show_message = show_message;
    _toggle_ui->SetValue(value);
    _callback = std::move(callback);
}

bool DebugTextToggle::on_changed(bool value) {
    if (!_callback) return true;
    const bool done = _callback(value);
    if (_show_message) {
        toast(platform::Format(done ? "{0} => {1} 成功" : "{0} => {1} 失败", Label(), value));
    }
    return done;
}

// ---------------------------------------------------------------- labelled pick list

void DebugTextDropdown::on_create() {
    _text = create_ui<DebugText>("DebugText");
    _dropdown = create_ui<DebugDropdownUI>("DebugDropdown");
    if (_dropdown) _dropdown->SetSelectedCallback([this](int index) { return on_selected(index); });
}

void DebugTextDropdown::Init(const std::string& label, const std::vector<std::string>& options,
                             bool show_message) {
    _text->SetText(label);
    _dropdown->Init(options);
    _show_message = show_message;
}

bool DebugTextDropdown::on_selected(int index) {
    if (_selected_callback && _selected_callback(index)) {
        if (_show_message) {
            const auto& options = _dropdown->OptionList();
            const std::string option =
                index >= 0 && index < static_cast<int>(options.size()) ? options[index].text : std::string();
            toast(Text() + " => " + option + std::string(kSucceeded));
        }
        return true;
    }
    // The inner list reverts on the false answer.
    if (_show_message) toast(Text() + std::string(kFailed));
    return false;
}

// ---------------------------------------------------------------- pick list with button

void DebugDropdownButtonUI::on_create() {
    _dropdown = create_ui<DebugDropdownUI>("DebugDropdown");
    _button = create_ui<DebugButtonUI>("DebugButton");
    if (_dropdown) {
        _dropdown->SetSelectedCallback([this](int index) {
            if (_selected_callback) _selected_callback(index);
            return true;
        });
    }
    if (_button) _button->Init([this] { return _callback ? _callback(_dropdown->CurrentIndex) : false; });
}

void DebugDropdownButtonUI::Init(const std::vector<std::string>& options, std::function<bool(int)> callback) {
    _dropdown->Init(options);
    _callback = std::move(callback);
}

// ---------------------------------------------------------------- pick list, entry and button

void DebugDropdownInputButtonUI::on_create() {
    _dropdown = create_ui<DebugDropdownUI>("DebugDropdown");
    _input = create_ui<DebugInputUI>("DebugInput");
    _button = create_ui<DebugButtonUI>("DebugButton");
    if (_dropdown) {
        _dropdown->SetSelectedCallback(
            [this](int index) { return _selected_callback ? _selected_callback(index) : false; });
    }
    if (_button) _button->Init([this] { return on_clicked(); });
}

void DebugDropdownInputButtonUI::Init(const std::vector<std::string>& options,
                                      std::function<bool(int, const std::string&)> callback) {
    _dropdown->Init(options);
    _callback = std::move(callback);
}

void DebugDropdownInputButtonUI::Refresh(const std::string& placeholder, const std::string& label) {
    _input->SetText(placeholder);
    _button->Refresh(label);
}

bool DebugDropdownInputButtonUI::on_clicked() {
    if (!_callback) return false;
    const std::string cleaned = StripNonAscii(_input->InputText());
    if (!_callback(_dropdown->CurrentIndex, cleaned)) return false;
    _input->SetText(cleaned);
    return true;
}

// ---------------------------------------------------------------- panel

template <class T>
T* DebugTabPanel::add() {
    T* widget = create_ui<T>(std::string(T::DefaultPrefabPath), &GetObject());
    if (!widget) {
        vexa::Logger::Error("DebugTabPanel: cannot make {0}", T::DefaultPrefabPath);
        return nullptr;
    }
    _debug_ui_list.emplace_back(widget);
    return widget;
}

DebugButtonUI* DebugTabPanel::AddDebugButton(const std::string& label, std::function<void()> action) {
    return AddDebugButton(label, std::function<bool()>([action = std::move(action)] {
                              if (action) action();
                              return true;
                          }));
}

DebugButtonUI* DebugTabPanel::AddDebugButton(const std::string& label, std::function<bool()> callback) {
    DebugButtonUI* button = add<DebugButtonUI>();
    if (!button) return nullptr;
    button->Init(std::move(callback));
    button->Refresh(label);
    return button;
}

DebugInputButtonUI* DebugTabPanel::AddDebugInputButton(const std::string& label,
                                                       const std::string& placeholder,
                                                       std::function<bool(const std::string&)> callback) {
    DebugInputButtonUI* row = add<DebugInputButtonUI>();
    if (!row) return nullptr;
    row->Init(std::move(callback));
    row->Refresh(placeholder, label);
    return row;
}

DebugInputButtonUI* DebugTabPanel::AddDebugInputIntButton(const std::string& label,
                                                          const std::string& placeholder,
                                                          std::function<void(int)> action) {
    return AddDebugInputIntButton(label, placeholder,
                                  std::function<bool(int)>([action = std::move(action)](int v) {
                                      if (action) action(v);
                                      return true;
                                  }));
}

DebugInputButtonUI* DebugTabPanel::AddDebugInputIntButton(const std::string& label,
                                                          const std::string& placeholder,
                                                          std::function<bool(int)> callback) {
    return AddDebugInputButton(label, placeholder,
                               [this, callback = std::move(callback)](const std::string& text) {
                                   const std::optional<int> value = ParseDebugInt(text);
                                   if (!value) {
                                       toast("Must Input Int");
                                       return false;
                                   }
                                   return callback ? callback(*value) : false;
                               });
}

DebugText* DebugTabPanel::AddDebugText(const std::string& text) {
    DebugText* label = add<DebugText>();
    if (label) label->SetText(text);
    return label;
}

DebugTextDropdown* DebugTabPanel::AddDebugTextDropdown(const std::string& label,
                                                       const std::vector<std::string>& options,
                                                       std::function<bool(int)> callback, bool show_message) {
    DebugTextDropdown* row = add<DebugTextDropdown>();
    if (!row) return nullptr;
    row->Init(label, options, show_message);
    row->SetSelectedCallback(std::move(callback));
    row->InitIndex(0);
    return row;
}

DebugTextToggle* DebugTabPanel::AddDebugTextToggle(const std::string& label,
                                                   std::function<bool(bool)> callback, bool value,
                                                   bool show_message) {
    DebugTextToggle* row = add<DebugTextToggle>();
    if (row) row->Init(label, std::move(callback), value, show_message);
    return row;
}

DebugDropdownButtonUI* DebugTabPanel::AddDebugDropdownButton(const std::vector<std::string>& options,
                                                             const std::string& label,
                                                             std::function<bool(int)> callback) {
    DebugDropdownButtonUI* row = add<DebugDropdownButtonUI>();
    if (!row) return nullptr;
    row->Init(options, std::move(callback));
    row->Refresh(label);
    return row;
}

DebugDropdownInputButtonUI* DebugTabPanel::AddDebugDropdownInputButton(
    const std::vector<std::string>& options, const std::string& label, const std::string& placeholder,
    std::function<bool(int, const std::string&)> callback) {
    DebugDropdownInputButtonUI* row = add<DebugDropdownInputButtonUI>();
    if (!row) return nullptr;
    row->Init(options, std::move(callback));
    row->Refresh(placeholder, label);
    return row;
}

DebugDropdownInputButtonUI* DebugTabPanel::AddDebugDropdownInputIntButton(
    const std::vector<std::string>& options, const std::string& label, const std::string& placeholder,
    std::function<bool(int, int)> callback) {
    return AddDebugDropdownInputButton(
        options, label, placeholder,
        [this, callback = std::move(callback)](int index, const std::string& text) {
            const std::optional<int> value = ParseDebugInt(text);
            if (!value) {
                toast("Must Input Int");
                return false;
            }
            return callback ? callback(index, *value) : false;
        });
}

void DebugTabPanel::Tick(float dt) {
    // A tick may close the window and with it this panel; walk a copy of the references.
    const std::vector<engine::Ref<DebugUI>> widgets = _debug_ui_list;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        DebugUI* widget = it->Get();
        if (widget && widget->OnTick) widget->OnTick(dt);
    }
}

void DebugTabPanel::SetCellSize(engine::Vector2 size) {
    if (auto* grid = GetObject().GetComponent<engine::GridLayoutGroup>()) grid->SetCellSize(size);
}

}  // namespace game
