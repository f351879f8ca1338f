#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/window/debug_widgets.h"
#include "debug/window/debug_window.h"
#include "debug/window/testing/debug_window_lookup.h"
#include "engine/ui_dropdown.h"
#include "engine/ui_input_field.h"
#include "engine/ui_text.h"
#include "framework/testing/storage_test_fixture.h"
#include "framework/ui/common_message_ui.h"
#include "framework/ui/ui_manager.h"
#include "game/testing/ui_test_helpers.h"

namespace game::testing {

// The debug window over the window manager of `Base`'s started framework and the shipped templates;
// the widgets are driven by taps, typing and picks as a developer would.
template <class Base>
class DebugWindowDriver : public GameUiTest<Base> {
protected:
    static constexpr float kFrame = GameUiTest<Base>::kFrame;

    DebugWindow& OpenDebugWindow(std::string_view tab = {}) {
        DebugWindow* window = this->ui->template OpenWindow<DebugWindow>(vexa::UILayer::Common);
        EXPECT_NE(window, nullptr);
        if (window && !tab.empty()) window->Refresh(tab);
        this->template WaitOpen<DebugWindow>();
        return *window;
    }
    // The toasts shown so far, oldest first.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        auto* toasts = this->ui->template FindWindow<vexa::CommonMessageUI>(std::string());
        if (!toasts) return out;
        for (const engine::Text* text : toasts->GetObject().template GetComponentsInChildren<engine::Text>())
            if (!text->GetText().empty()) out.push_back(text->GetText());
        return out;
    }

    // Lays out what was added and lets a frame pass, so taps land where the widgets are shown.
    void Settle() { this->RunFrames(2, kFrame); }

    void TapButton(const DebugButtonUI& button) { this->TapNode(button.GetObject()); }
    void TapSwitch(const DebugToggleUI& toggle) { this->TapNode(toggle.GetObject()); }
    static void Type(DebugInputUI& input, const std::string& text) { testing::Type(input, text); }
    // Types into the row's entry and taps its button.
    void Enter(DebugInputButtonUI& row, const std::string& text) {
        Type(*row.Input, text);
        TapButton(*row.Button);
    }
    // Opens the pick list by a tap and taps its item `index`.
    void Pick(DebugDropdownUI& list, int index) {
        this->TapNode(list.GetObject());
        engine::Dropdown& dropdown = *list.Dropdown();
        ASSERT_TRUE(dropdown.IsExpanded());
        const std::vector<engine::Object*> items = dropdown.Items();
        ASSERT_LT(index, static_cast<int>(items.size()));
        // The list is gone after the pick, so the tap's hit is not looked at afterwards.
        const std::optional<engine::Vector2> point = CentreOnScreen(*items[index], "Item");
        ASSERT_TRUE(point);
        this->clock.Advance(300);
        this->input->Tap(*point);
        this->RunFrames(1, kFrame);
    }
    static int Shown(const DebugDropdownUI& list) { return list.Dropdown()->Value(); }
};

// The window over a started framework alone.
class DebugWindowTest : public DebugWindowDriver<vexa::testing::StorageTest> {
protected:
    void SetUp() override {
        StartFramework();
        ConnectGameUi();
    }
};

}  // namespace game::testing
