/*
 * Drives two kinds of dropdown, one with Text labels and one with RichTextLabel, through the same
 * typed tests. The fixture builds a window for the kind at hand on a screen of known size, and the
 * tests then act as a user would: a tap goes to UiInput, one frame runs, and the dropdown's state,
 * its list and the recorded changes are examined. Taps go to fixed screen points, so the layout in
 * the JSON, the screen size and the tap helpers have to be changed together.
 */
#include "engine/ui_dropdown.h"
#include "engine/testing/frame_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"
#include "engine/ui_button.h"
#include "engine/ui_components.h"
#include "engine/ui_input.h"
#include "engine/ui_toggle.h"

namespace {

using engine::Object;

// A full-screen canvas with a 300x60 dropdown in its middle. Its list template hangs below it, its
// content and item anchored at the top, so item i spans y 410-60i .. 470-60i.
std::string window_json(const std::string& dropdown_type, const std::string& label_type) {
    // Used twice, for the caption and for the item's label. The "component" entries of the
    // matching $refs are filled from the same label_type, so reference and component can't
    // disagree.
    const std::string label = R"({"type": ")" + label_type + R"("})";
    // On a 1000x1000 screen the dropdown covers x 350 to 650 and y 470 to 530. The list template
    // is pinned by its top edge to the dropdown's bottom edge and is 200 high, so it reaches from
    // 470 down to 270, enough for three items of 60. An option may be a bare text or an object
    // with a sprite; only "Medium" has one, and value 1 selects it.
    return R"({"name": "UI", "components": [
    {"type": "RectTransform", "properties": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0],
                                             "anchored_position": [0, 0]}},
    {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "Beside", "components": [{"type": "RectTransform", "properties": {"size": [100, 100],
      "anchored_position": [-400, 400]}}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Choice", "components": [
      {"type": "RectTransform", "properties": {"size": [300, 60]}}, {"type": "Image"},
      {"type": ")" +
           dropdown_type + R"(", "properties": {
        "caption_text": {"$ref": "Choice/Label", "component": ")" +
           label_type + R"("},
        "caption_image": {"$ref": "Choice/Icon", "component": "Image"},
        "template": {"$ref": "Choice/Template"},
        "item_text": {"$ref": "Choice/Template/Content/Item/Label", "component": ")" +
           label_type + R"("},
        "item_image": {"$ref": "Choice/Template/Content/Item/Icon", "component": "Image"},
        "options": ["Small", {"text": "Medium", "atlas": "Icons", "sprite": "cup"}, "Large"],
        "value": 1}}],
      "children": [
        {"name": "Label", "components": [)" +
           label + R"(]},
        {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Template", "active": false, "components": [
          {"type": "RectTransform", "properties": {"anchor_min": [0, 0], "anchor_max": [1, 0],
             "pivot": [0.5, 1], "size": [0, 200], "anchored_position": [0, 0]}}, {"type": "Image"}],
         "children": [{"name": "Content", "components": [
           {"type": "RectTransform", "properties": {"anchor_min": [0, 1], "anchor_max": [1, 1],
              "pivot": [0.5, 1], "size": [0, 60], "anchored_position": [0, 0]}}],
           "children": [{"name": "Item", "components": [
             {"type": "RectTransform", "properties": {"anchor_min": [0, 1], "anchor_max": [1, 1],
                "pivot": [0.5, 1], "size": [0, 60], "anchored_position": [0, 0]}},
             {"type": "Image"}, {"type": "Toggle"}],
             "children": [{"name": "Label", "components": [)" +
           label +
           R"(]}, {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}]}]})";
}

// The template names of each dropdown kind and of its label type.
template <class T>
struct Kind;
// The primary template has no body, so a type added to DropdownKinds without its own
// specialization fails to compile.
template <>
struct Kind<engine::Dropdown> {
    // Has to name the component class that Kind is specialized for: the JSON creates the component
    // by this string, while the fixture looks it up by the C++ type.
    static constexpr const char* type = "Dropdown";
    static constexpr const char* label = "Text";
};
template <>
struct Kind<engine::RichTextDropdown> {
    static constexpr const char* type = "RichTextDropdown";
    static constexpr const char* label = "RichTextLabel";
};

// The window above made from its template, an atlas for the option sprites and the input dispatcher;
// every change of the value is recorded.
template <class T>
class DropdownTest : public engine::testing::FrameLoopTest {
protected:
    using Label = std::remove_pointer_t<decltype(std::declval<T>().CaptionText())>;

    DropdownTest() {
        engine::RegisterUiComponents();
        // Before a dot, engine is the member inherited from FrameLoopTest; before :: it is the
        // namespace, as that lookup skips objects. The size is what the tap positions and expected
        // rects rest on.
        engine.GetScreen().width = 1000;
        engine.GetScreen().height = 1000;
        atlas =
            engine::SpriteAtlas::Parse(R"({"Sprites": [{"Name": "cup", "Rect": [0, 0, 32, 32]}]})", "Icons");
        // Installed before the window is made, so that the "cup" sprite can be found while the
        // options are read.
        atlas_handler = engine::Resources::SetAtlasRequestHandler(
            [this](const std::string& name) { return name == "Icons" ? atlas : nullptr; });
        std::string error;
        auto parsed = engine::ObjectTemplate::Parse(window_json(Kind<T>::type, Kind<T>::label), "UI", &error);
        EXPECT_TRUE(parsed) << error;
        window = &engine::Instantiate(*parsed, nullptr);
        dropdown = window->Find("Choice")->GetComponent<T>();
        input = &engine.CreateObject("EventSystem").template AddComponent<engine::UiInput>();
        // Connected after the window is made, so changes holds nothing from the setting of the
        // template's initial value.
        dropdown->OnValueChanged().Connect([this](int v) { changes.push_back(v); });
    }
    // The handler captured this, so it has to go before the fixture does.
    ~DropdownTest() override { engine::Resources::ClearAtlasRequestHandler(atlas_handler); }

    // The frame after the tap matters as much as the tap: a closed list and its blocker are
    // expected to be gone from the hierarchy once it has run.
    void Tap(engine::Vector2 at) {
        input->Tap(at);
        this->RunFrames(1, 0.01f);
    }
    // Aims at the middle of an item: item 0 spans y 410 to 470, so its middle is 440, and item 2
    // is hit at 320. It needs an open list.
    void TapItem(int index) { Tap({500.f, 440.f - 60.f * static_cast<float>(index)}); }
    void TapDropdown() { Tap({500.f, 500.f}); }
    std::string Caption() const { return dropdown->CaptionText()->GetText(); }
    // Label is the class CaptionText() points to, derived from T, so one lookup serves both kinds
    // of dropdown.
    static std::string TextOf(Object& item) { return item.Find("Label")->GetComponent<Label>()->GetText(); }

    std::shared_ptr<const engine::SpriteAtlas> atlas;
    std::uint64_t atlas_handler = 0;
    Object* window = nullptr;
    T* dropdown = nullptr;
    engine::UiInput* input = nullptr;
    std::vector<int> changes;
};

using DropdownKinds = ::testing::Types<engine::Dropdown, engine::RichTextDropdown>;
// Each TYPED_TEST below runs once per kind. Its fixture is a dependent base class, which is why
// the bodies reach members through this-> and write "template" before GetComponent.
TYPED_TEST_SUITE(DropdownTest, DropdownKinds);

TYPED_TEST(DropdownTest, TemplateGivesOptionsValueAndCaption) {
    auto* d = this->dropdown;
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Options().size(), 3u);
    EXPECT_EQ(d->Options()[0], (engine::DropdownOption{"Small", nullptr}));
    EXPECT_EQ(d->Options()[1].image, this->atlas->GetSprite("cup"));
    EXPECT_EQ(d->Value(), 1);
    EXPECT_EQ(this->Caption(), "Medium");
    EXPECT_EQ(d->CaptionImage()->GetSprite(), this->atlas->GetSprite("cup"));
    EXPECT_TRUE(d->CaptionImage()->Enabled());
    EXPECT_FALSE(d->IsExpanded());

    // Goes from the one option with a sprite to one without, so the caption image has to be both
    // cleared and switched off.
    d->SetValue(0);
    EXPECT_EQ(this->Caption(), "Small");
    EXPECT_FALSE(d->CaptionImage()->Enabled()) << "an option without a sprite hides the caption image";
    EXPECT_EQ(d->CaptionImage()->GetSprite(), nullptr);
}

TYPED_TEST(DropdownTest, ClickOpensTheListAndAClickOnAnItemChoosesIt) {
    auto* d = this->dropdown;
    this->TapDropdown();
    ASSERT_TRUE(d->IsExpanded());
    Object* list = d->List();
    EXPECT_TRUE(list->ActiveInHierarchy());
    // The template has no Canvas of its own; the opened list gets one, whose order is expected to
    // put it above the window's canvas.
    EXPECT_EQ(list->GetComponent<engine::Canvas>()->EffectiveSortingOrder(), 30000);
    EXPECT_FALSE(d->Template()->ActiveSelf()) << "the template itself stays hidden";
    auto items = d->Items();
    ASSERT_EQ(items.size(), 3u);
    const char* texts[] = {"Small", "Medium", "Large"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->Name(), "Item " + std::to_string(i));
        EXPECT_EQ(this->TextOf(*items[i]), texts[i]);
        EXPECT_EQ(items[i]->template GetComponent<engine::Toggle>()->IsOn(), i == 1)
            << "the chosen one is on";
        // Index 1 is expected here for another reason than in the toggle check: it is the only
        // option with a sprite. That it is also the chosen one is a coincidence of the test data.
        EXPECT_EQ(items[i]->Find("Icon")->template GetComponent<engine::Image>()->Enabled(), i == 1);
        EXPECT_EQ(items[i]->template GetComponent<engine::RectTransform>()->WorldRect(),
                  (engine::Rect{350.f, 410.f - 60.f * i, 300.f, 60.f}));
    }
    // Switching on the chosen item's toggle while the list is built must not count as a choice.
    EXPECT_TRUE(this->changes.empty());

    this->TapItem(2);
    EXPECT_EQ(d->Value(), 2);
    EXPECT_EQ(this->changes, (std::vector<int>{2}));
    EXPECT_EQ(this->Caption(), "Large");
    EXPECT_FALSE(d->IsExpanded());
    // List() is null as soon as the dropdown is closed, while the two lookups by path check that
    // the objects themselves have left the window.
    EXPECT_EQ(d->List(), nullptr);
    EXPECT_EQ(this->window->Find("Choice/Dropdown List"), nullptr) << "the list is gone after the frame";
    EXPECT_EQ(this->window->Find("Blocker"), nullptr);

    // The list is built afresh with the new choice switched on.
    this->TapDropdown();
    ASSERT_TRUE(d->IsExpanded());
    EXPECT_TRUE(d->Items()[2]->template GetComponent<engine::Toggle>()->IsOn());
    EXPECT_FALSE(d->Items()[1]->template GetComponent<engine::Toggle>()->IsOn());
}

TYPED_TEST(DropdownTest, ClicksBesideTheListCloseItUnchanged) {
    auto* d = this->dropdown;
    auto* beside = this->window->Find("Beside")->template GetComponent<engine::Button>();
    struct Case {
        const char* name;
        engine::Vector2 at;
    };
    // Each round ends with the list closed, so the next TapDropdown opens it again. The second
    // case taps the very point that opened the list: the blocker takes that tap, which therefore
    // closes the list and doesn't reach the dropdown.
    for (const Case& c :
         {Case{"on a button beside it", {100.f, 900.f}}, Case{"on the dropdown itself", {500.f, 500.f}},
          Case{"on nothing", {900.f, 100.f}}}) {
        SCOPED_TRACE(c.name);
        this->TapDropdown();
        ASSERT_TRUE(d->IsExpanded());
        ASSERT_NE(d->Blocker(), nullptr);
        EXPECT_EQ(d->Blocker()->Parent(), this->window) << "the blocker lies over the root canvas";
        this->Tap(c.at);
        EXPECT_FALSE(d->IsExpanded()) << "closed, not opened again";
        EXPECT_EQ(d->Value(), 1);
        EXPECT_EQ(this->window->Find("Blocker"), nullptr);
    }
    // Checked after the rounds, since the first of them tapped right on this button at (100, 900).
    EXPECT_EQ(beside->ClickCount(), 0) << "the blocker took the touches";
    EXPECT_TRUE(this->changes.empty());

    this->Tap({100.f, 900.f});  // closed: the button is reachable again
    EXPECT_EQ(beside->ClickCount(), 1);
}

TYPED_TEST(DropdownTest, ChoosingTheChosenItemClosesWithoutAChange) {
    this->TapDropdown();
    // Item 1 is already the value, so the tap has to close the list although there is nothing to
    // report.
    this->TapItem(1);
    EXPECT_FALSE(this->dropdown->IsExpanded());
    EXPECT_TRUE(this->changes.empty());
    EXPECT_EQ(this->Caption(), "Medium");
}

TYPED_TEST(DropdownTest, WhatKeepsTheListShut) {
    auto* d = this->dropdown;
    auto& log = this->log;
    log.Clear();
    // Counts the warnings since the Clear above, so the expected numbers add up from step to step.
    // The first step must add none: being not interactable is no mistake in the setup, and the
    // count is still 1 after the second.
    auto warnings = [&] {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.severity == engine::LogSeverity::Warning;
        return n;
    };

    d->SetInteractable(false);
    this->TapDropdown();
    EXPECT_FALSE(d->IsExpanded()) << "not interactable";
    d->SetInteractable(true);

    // Kept because the next step needs an object from inside the template after the dropdown has
    // let go of it.
    Object* source = d->Template();
    d->SetTemplate(nullptr);
    this->TapDropdown();
    EXPECT_FALSE(d->IsExpanded()) << "no template";
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(log.Contains("no list template on Choice"));

    // The label object has neither a toggle nor children, so no item can be found in it. The
    // failed attempt must not leave a blocker behind, as that would go on taking touches.
    d->SetTemplate(source->Find("Content/Item/Label"));
    this->TapDropdown();
    EXPECT_FALSE(d->IsExpanded()) << "a template without an item toggle";
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(log.Contains("has no item with a toggle"));
    EXPECT_EQ(this->window->Find("Blocker"), nullptr);
}

TYPED_TEST(DropdownTest, DisablingOrDestroyingItWhileOpenRemovesTheListAndTheBlocker) {
    auto* d = this->dropdown;
    this->TapDropdown();
    ASSERT_TRUE(d->IsExpanded());
    // The dropdown counts as closed at once, but the list and the blocker are looked for only
    // after a frame has run.
    d->GetObject().SetActive(false);
    EXPECT_FALSE(d->IsExpanded());
    this->RunFrames(1, 0.01f);
    EXPECT_EQ(this->window->Find("Blocker"), nullptr);
    EXPECT_EQ(this->window->Find("Choice/Dropdown List"), nullptr);

    d->GetObject().SetActive(true);
    this->TapDropdown();
    ASSERT_TRUE(d->IsExpanded());
    // The blocker is a child of the window, not of the dropdown, so destroying the dropdown's
    // subtree alone would leave it lying over the window. From here on d must not be used.
    engine::Destroy(d->GetObject());
    this->RunFrames(1, 0.01f);
    EXPECT_EQ(this->window->Find("Blocker"), nullptr) << "the blocker outside its subtree goes too";
}

TYPED_TEST(DropdownTest, ValueStaysWithinTheOptions) {
    auto* d = this->dropdown;
    struct Case {
        int set;
        int expected;
        bool notified;
    };
    d->SetValueWithoutNotify(0);
    // The cases build on each other, starting from 0 with 2 as the highest index. 99 is cut to 2,
    // which is already the value, so no notice follows; -5 becomes 0 and 7 becomes 2, and both are
    // real changes. A notice carries the value after the cut, not the one passed in.
    for (const Case& c :
         {Case{2, 2, true}, Case{2, 2, false}, Case{99, 2, false}, Case{-5, 0, true}, Case{7, 2, true}}) {
        SCOPED_TRACE(c.set);
        this->changes.clear();
        d->SetValue(c.set);
        EXPECT_EQ(d->Value(), c.expected);
        EXPECT_EQ(this->changes, c.notified ? std::vector<int>{c.expected} : std::vector<int>{});
    }
    d->SetValueWithoutNotify(1);
    EXPECT_EQ(d->Value(), 1);
    EXPECT_EQ(this->Caption(), "Medium") << "redrawn without a notice";

    this->changes.clear();
    // The value was 1 and only index 0 is left, so it drops to 0 and the caption is redrawn.
    d->SetOptions({{"Only", nullptr}});
    EXPECT_EQ(d->Value(), 0) << "kept within fewer options";
    EXPECT_EQ(this->Caption(), "Only");
    d->AddOptions(std::vector<std::string>{"Second"});
    d->SetValue(1);
    EXPECT_EQ(this->Caption(), "Second");

    d->ClearOptions();
    EXPECT_EQ(d->Value(), 0);
    EXPECT_EQ(this->Caption(), "");
    EXPECT_FALSE(d->CaptionImage()->Enabled());
    d->SetValue(3);
    EXPECT_EQ(d->Value(), 0) << "no options: nothing to choose";
    // Only the SetValue(1) after AddOptions was reported. The moves to 0 caused by SetOptions and
    // ClearOptions are silent, and so is SetValue(3) on an empty list.
    EXPECT_EQ(this->changes, (std::vector<int>{1}));

    this->TapDropdown();
    EXPECT_TRUE(d->IsExpanded()) << "an empty list still opens";
    EXPECT_TRUE(d->Items().empty());
}

TYPED_TEST(DropdownTest, CopiesKeepOptionsAndPointIntoThemselves) {
    // Copies the live window, not the template, so the references have to be turned from the
    // original's objects to those of the copy. One left as it was would make the copy draw its
    // caption into the first window.
    Object& copy = engine::Instantiate(*this->window, nullptr);
    auto* d = copy.Find("Choice")->template GetComponent<TypeParam>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Options(), this->dropdown->Options());
    EXPECT_EQ(d->Value(), 1);
    EXPECT_EQ(&d->CaptionText()->GetObject(), copy.Find("Choice/Label"));
    EXPECT_EQ(d->Template(), copy.Find("Choice/Template"));
    EXPECT_EQ(&d->ItemText()->GetObject(), copy.Find("Choice/Template/Content/Item/Label"));
    // The original has the fixture's recorder connected, so an empty signal here shows that it was
    // not carried over; otherwise the copy's changes would land in the same vector.
    EXPECT_TRUE(d->OnValueChanged().Empty()) << "listeners are not copied";
}

}  // namespace
