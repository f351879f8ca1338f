/*
 * Drives a window's register_dropdown binding by taps, for the plain and the rich-text dropdown.
 * The prefab is assembled as a JSON string and filed in the fixture's templates; the window binds
 * both controls in on_create and stores the indices its callbacks receive. The tests read those
 * vectors, together with the log, the analytics record count and the played sounds. Open comes
 * first in each test, because it starts the UI and waits until the window is opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui_dropdown.h"
#include "framework/testing/window_test_support.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace vexa::testing {
namespace {

// A dropdown node with three options and a list template whose items are anchored at the top.
std::string dropdown_node(const std::string& name, const std::string& type, const std::string& label, int y) {
    // Used twice, for the list's Content and for its Item: full parent width, 60 high, pinned to
    // the top edge.
    const std::string top =
        R"({"type": "RectTransform", "properties": {"anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1], "size": [0, 60], "anchored_position": [0, 0]}})";
    // The references are spelled from the window's root, so the node works only as a child of
    // "Content". `label` names both the text component that is made and the one the references ask
    // for, so the two must agree.
    return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "properties": {"size": [300, 60], "anchored_position": [0, )" +
           std::to_string(y) + R"(]}}, {"type": "Image"},
      {"type": ")" +
           type + R"(", "properties": {"options": ["A", "B", "C"],
        "caption_text": {"$ref": "Content/)" +
           name + R"(/Label", "component": ")" + label + R"("},
        "template": {"$ref": "Content/)" +
           name + R"(/Template"},
        "item_text": {"$ref": "Content/)" +
           name + R"(/Template/Content/Item/Label", "component": ")" + label +
           R"("}}}],
      "children": [{"name": "Label", "components": [{"type": ")" +
           label + R"("}]},
        {"name": "Template", "active": false, "components": [{"type": "RectTransform", "properties": {
           "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 1], "size": [0, 180]}}, {"type": "Image"}],
         "children": [{"name": "Content", "components": [)" +
           top + R"(],
           "children": [{"name": "Item", "components": [)" +
           top + R"(, {"type": "Image"}, {"type": "Toggle"}],
             "children": [{"name": "Label", "components": [{"type": ")" +
           label + R"("}]}]}]}]}]})";
}

// The two dropdowns stand 200 units apart and are 60 high, so when closed they do not overlap.
const std::string kWindow = R"({"name": "Settings", "components": [
    {"type": "RectTransform", "properties": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}},
    {"type": "EmptyGraphic"}],
  "children": [{"name": "Content", "components": [{"type": "RectTransform", "properties": {"size": [400, 400]}}],
    "children": [)" + dropdown_node("Choice", "Dropdown", "Text", 100) +
                            ", " + dropdown_node("RichChoice", "RichTextDropdown", "RichTextLabel", -100) +
                            "]}]}";

// A window binding both dropdown kinds when it is made, as settings windows do.
class DropdownWindow : public WindowUI {
public:
    // The fixture files the template under "Prefab/UI/" plus this path; change both together.
    static constexpr std::string_view DefaultPrefabPath = "Test/Dropdowns";
    // Indices in call order, so that a comparison checks the number of calls as well as their
    // values.
    std::vector<int> plain;
    std::vector<int> rich;
    // What register_dropdown returned in on_create; null if the control was not found.
    engine::Dropdown* plain_bound = nullptr;
    engine::RichTextDropdown* rich_bound = nullptr;

    using BaseUI::register_dropdown;

protected:
    void on_create() override {
        Property().UseCommonAnimation = false;
        // Without a template argument the call looks for an engine::Dropdown; the rich kind has to
        // be named.
        plain_bound = register_dropdown("Content/Choice", [this](int index) { plain.push_back(index); });
        rich_bound = register_dropdown<engine::RichTextDropdown>(
            "Content/RichChoice", [this](int index) { rich.push_back(index); });
    }
};

// The window above opened on the common layer; Choose taps as a player does.
class DropdownBindingTest : public WindowTest {
protected:
    // Done in the constructor, so the prefab is in place before Open asks for the window.
    DropdownBindingTest() { templates["Prefab/UI/Test/Dropdowns"] = kWindow; }

    DropdownWindow* Open() {
        StartUI();
        auto* window = ui->OpenWindow<DropdownWindow>(UILayer::Common);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(RunUntil([&] { return window->State() == WindowUI::WindowState::Opened; }, 200, kFrame));
        return window;
    }
    // Opens the dropdown at `path` in the window and taps its item `index`, as a player would.
    void Choose(DropdownWindow& window, const std::string& path, int index) {
        // The result is dereferenced unchecked, so `path` must exist in the window.
        engine::Object& node = *window.GetObject().Find(path);
        Tap(PathOf(node));
        // The list's items exist under the node only after the first tap. Index 2 on
        // "Content/Choice" taps "Item 2" there, which is option "C".
        Tap(PathOf(node) + "/Dropdown List/Content/Item " + std::to_string(index));
    }
};

TEST_F(DropdownBindingTest, BothKindsCallBackWithTheIndexOnEveryChange) {
    auto* window = Open();
    BIManager& bi = StartAnalytics();
    ASSERT_NE(window->plain_bound, nullptr);
    ASSERT_NE(window->rich_bound, nullptr);
    EXPECT_EQ(window->plain_bound,
              window->GetObject().Find("Content/Choice")->GetComponent<engine::Dropdown>());
    // Baselines are taken after opening, so only what the choices cause is counted.
    const size_t records = bi.RecordCount();
    played.clear();

    Choose(*window, "Content/Choice", 2);
    clock.Advance(50);  // far within a button's debounce: dropdowns have none
    Choose(*window, "Content/Choice", 0);
    Choose(*window, "Content/Choice", 0);  // the same option again: no change, no call
    Choose(*window, "Content/RichChoice", 1);
    // Three choices, 2, 0 and 0, give two calls.
    EXPECT_EQ(window->plain, (std::vector<int>{2, 0}));
    EXPECT_EQ(window->rich, (std::vector<int>{1}));
    EXPECT_EQ(window->rich_bound->CaptionText()->GetText(), "B");
    EXPECT_EQ(bi.RecordCount(), records) << "no UI record for a dropdown";
    EXPECT_TRUE(played.empty()) << "and no sound";
}

TEST_F(DropdownBindingTest, BindingAgainReplacesEveryEarlierListener) {
    auto* window = Open();
    int earlier = 0;
    // Connected directly to the signal, past register_dropdown, to show that rebinding clears
    // foreign listeners too.
    window->plain_bound->OnValueChanged().Connect([&](int) { ++earlier; });
    std::vector<int> again;
    EXPECT_EQ(window->register_dropdown("Content/Choice", [&](int index) { again.push_back(index); }),
              window->plain_bound);
    Choose(*window, "Content/Choice", 1);
    EXPECT_EQ(again, (std::vector<int>{1}));
    EXPECT_EQ(earlier, 0);
    EXPECT_TRUE(window->plain.empty()) << "the binding made in on_create is gone too";
}

TEST_F(DropdownBindingTest, MissingNodesAndControlsGiveNull) {
    auto* window = Open();
    struct Case {
        // A null `error` means that no find_component error may be logged.
        const char* path;
        bool check_error;
        const char* error;
    };
    // A missing node and a node without the control log different texts; check_error decides only
    // whether they are logged, as null comes back either way.
    const Case cases[] = {
        {"Content/Nowhere", true,
         "find_component error, not found component [Dropdown] [Content/Nowhere] in"},
        {"Content", true, "find_component error, not found component [Dropdown] in [Content] at [Content]"},
        {"Content/Nowhere", false, nullptr},
        {"Content", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.check_error ? " checked" : " unchecked"));
        // Cleared for each row, so the count of 1 cannot include an earlier row's message.
        log.Clear();
        EXPECT_EQ(window->register_dropdown(
                      c.path, [](int) {}, c.check_error),
                  nullptr);
        if (c.error)
            EXPECT_EQ(LogCount(c.error), 1);
        else
            EXPECT_EQ(LogCount("find_component error"), 0);
    }
    // A plain dropdown is not its rich-text twin.
    EXPECT_EQ(window->register_dropdown<engine::RichTextDropdown>(
                  "Content/Choice", [](int) {}, false),
              nullptr);
}

}  // namespace
}  // namespace vexa::testing
