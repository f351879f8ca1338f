#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "debug/window/debug_widgets.h"
#include "debug/window/debug_window.h"
#include "engine/ui_dropdown.h"
#include "engine/ui_input_field.h"
#include "engine/ui_text.h"
#include "framework/testing/storage_test_fixture.h"
#include "framework/ui/common_message_ui.h"
#include "framework/ui/ui_manager.h"
#include "game/testing/ui_test_helpers.h"

namespace game::testing {

// A started framework with the window manager over the shipped templates, and the debug window
// opened on the common layer; the widgets are driven by taps as a developer would.
class DebugWindowTest : public GameUiTest<vexa::testing::StorageTest> {
protected:
    void SetUp() override {
        StartFramework();
        ConnectGameUi();
    }

    DebugWindow& OpenDebugWindow(std::string_view tab = {}) {
        DebugWindow* window = ui->OpenWindow<DebugWindow>(vexa::UILayer::Common);
        EXPECT_NE(window, nullptr);
        if (window && !tab.empty()) window->Refresh(tab);
        WaitOpen<DebugWindow>();
        return *window;
    }

    // The toasts shown so far, oldest first.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        auto* toasts = ui->FindWindow<vexa::CommonMessageUI>(std::string());
        if (!toasts) return out;
        for (const engine::Text* text : toasts->GetObject().GetComponentsInChildren<engine::Text>())
            if (!text->GetText().empty()) out.push_back(text->GetText());
        return out;
    }

    // Lays out what was added and lets a frame pass, so taps land where the widgets are shown.
    void Settle() { RunFrames(2, kFrame); }

    void TapButton(const DebugButtonUI& button) { TapNode(button.GetObject()); }
    void TapSwitch(const DebugToggleUI& toggle) { TapNode(toggle.GetObject()); }
    // Types into a field as the keyboard does, replacing what it held.
    static void Type(DebugInputUI& input, const std::string& text) {
        engine::InputField& field = *input.Field();
        field.SetEditing(true);
        while (!field.GetText().empty()) field.DeleteBackward();
        field.TypeText(text);
        field.SetEditing(false);
    }
    // Opens the pick list by a tap and taps its item `index`.
    void Pick(DebugDropdownUI& list, int index) {
        TapNode(list.GetObject());
        engine::Dropdown& dropdown = *list.Dropdown();
        ASSERT_TRUE(dropdown.IsExpanded());
        const std::vector<engine::Object*> items = dropdown.Items();
        ASSERT_LT(index, static_cast<int>(items.size()));
        // The list is gone after the pick, so the tap's hit is not looked at afterwards.
        const std::optional<engine::Vector2> point = CentreOnScreen(*items[index], "Item");
        ASSERT_TRUE(point);
        clock.Advance(300);
        input->Tap(*point);
        RunFrames(1, kFrame);
    }
    static int Shown(const DebugDropdownUI& list) { return list.Dropdown()->Value(); }
};

}  // namespace game::testing
