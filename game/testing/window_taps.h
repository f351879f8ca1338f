#pragma once
// The window look-ups, label reads and screen taps that the game's window tests make, whether over a
// headless fixture (GameUiTest) or over a whole run of the program: each asks the window manager and
// the touch dispatcher it is given.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_input.h"
#include "engine/ui_text.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/window_ui.h"

namespace game::testing {

// The window of type T under its own template path; null while there is none.
template <class T>
T* FindGameWindow(const vexa::UIManager& ui) {
    return ui.FindWindow<T>(std::string(T::DefaultPrefabPath));
}
template <class T>
bool IsGameWindowOpen(const vexa::UIManager& ui) {
    T* window = FindGameWindow<T>(ui);
    return window && window->State() == vexa::WindowUI::WindowState::Opened;
}

// The node at `path` below the piece ("" is the piece itself); null when there is none.
inline engine::Object* NodeBelow(const vexa::BaseUI& owner, const std::string& path) {
    return path.empty() ? &owner.GetObject() : owner.GetObject().Find(path);
}

// The text of the label at `path`, or what is missing in angle brackets.
inline std::string LabelText(const vexa::BaseUI& piece, const std::string& path) {
    engine::Object* node = piece.GetObject().Find(path);
    if (!node) return "<no node " + path + ">";
    auto* label = node->GetComponent<engine::RichTextLabel>();
    return label ? label->GetText() : "<no label " + path + ">";
}
inline bool NodeShown(const vexa::BaseUI& piece, const std::string& path) {
    engine::Object* node = piece.GetObject().Find(path);
    return node && node->ActiveInHierarchy();
}

// Where a tap at the centre of the node's rect lands on the screen; fails the test (fatally) and
// answers nothing when the node is not shown or has no rect.
inline std::optional<engine::Vector2> CentreOnScreen(const engine::Object& node, const std::string& name) {
    std::optional<engine::Vector2> point;
    [&] {
        ASSERT_TRUE(node.ActiveInHierarchy()) << name << " is not shown";
        auto* rect = node.GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        point = rect->WorldRect().Center();
    }();
    return point;
}

// Whether the last tap the input delivered hit the node or one of its children.
inline ::testing::AssertionResult LastTapHit(const engine::UiInput& input, const engine::Object& node,
                                             const std::string& name) {
    const engine::Object* hit = input.LastHit();
    for (const engine::Object* at = hit; at; at = at->Parent())
        if (at == &node) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tap at " << name << " hit "
                                         << (hit ? hit->Name() : std::string("nothing"));
}

}  // namespace game::testing
