/*
 * Tests a text field by typing UTF-8 strings into it and reading back its text and its change
 * events. The fixture listens to the field from its constructor on, so changes holds the text
 * after each notified edit, in order. TypeText returns how many characters went in. The cases
 * cover filtering, broken bytes, deletion, silent setting, a field that takes no typing and a
 * template's starting text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/ui_components.h"
#include "engine/ui_input_field.h"

namespace {

class InputFieldTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Object& node = engine.CreateObject("Field");
    engine::InputField& field = node.AddComponent<engine::InputField>();
    std::vector<std::string> changes;
    InputFieldTest() {
        field.OnValueChanged().Connect([this](const std::string& text) { changes.push_back(text); });
    }
};

TEST_F(InputFieldTest, TypingGoesInOneCharacterAtATime) {
    EXPECT_EQ(field.TypeText("hé€"), 3);
    EXPECT_EQ(field.GetText(), "hé€");
    EXPECT_EQ(changes, (std::vector<std::string>{"h", "hé", "hé€"}));
}

TEST_F(InputFieldTest, TheValidatorRefusesOrReplacesEachCharacter) {
    // Returning 0 drops the character, and any other value is typed in its place. Of the three
    // characters typed below one is dropped, so the count is 2 and two events follow.
    field.SetValidator([](char32_t c) -> char32_t {
        if (c > 0xFFFF) return 0;  // outside the basic plane
        return c == 'a' ? U'A' : c;
    });
    EXPECT_EQ(field.TypeText("a\U0001F600b"), 2);
    EXPECT_EQ(field.GetText(), "Ab");
    EXPECT_EQ(changes, (std::vector<std::string>{"A", "Ab"}));
}

TEST_F(InputFieldTest, BytesThatAreNotUtf8AreDropped) {
    struct Case {
        const char* name;
        std::string typed;
        std::string kept;
    };
    // The first string is split in two because a hex escape takes in every hex digit that follows,
    // and b is one.
    const Case cases[] = {
        {"a lone continuation byte",
         std::string("a\x80"
                     "b"),
         "ab"},
        {"a cut-off character at the end", std::string("ok\xE2\x82"), "ok"},
        {"an overlong slash", std::string("\xC0\xAF/"), "/"},
        {"an encoded surrogate", std::string("\xED\xA0\x80x"), "x"},
        {"four bytes past the last character", std::string("\xF4\x90\x80\x80y"), "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the field before each case, so the kept text comes from this case's bytes alone.
        field.SetTextWithoutNotify("");
        field.TypeText(c.typed);
        EXPECT_EQ(field.GetText(), c.kept);
    }
}

TEST_F(InputFieldTest, BackspaceTakesAWholeCharacter) {
    field.TypeText("a€");
    changes.clear();
    field.DeleteBackward();
    EXPECT_EQ(field.GetText(), "a");
    field.DeleteBackward();
    field.DeleteBackward();  // nothing left: no change
    EXPECT_EQ(field.GetText(), "");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", ""}));
}

TEST_F(InputFieldTest, SetTextNotifiesOnlyAChangeAndNotInteractableTakesNoTyping) {
    field.SetText("x");
    field.SetText("x");
    // The text becomes y with no event, which is why changes still holds x alone.
    field.SetTextWithoutNotify("y");
    EXPECT_EQ(changes, (std::vector<std::string>{"x"}));
    field.SetInteractable(false);
    EXPECT_EQ(field.TypeText("z"), 0);
    EXPECT_EQ(field.GetText(), "y");
}

TEST(InputFieldTemplate, TheTemplateGivesTheStartingText) {
    engine::RegisterUiComponents();
    std::string error;
    auto tmpl = engine::ObjectTemplate::Parse(
        R"({"name": "Input", "components": [{"type": "InputField", "properties": {"text": "hello"}}]})",
        "Input", &error);
    ASSERT_TRUE(tmpl) << error;
    engine::Engine engine;
    engine::Object& made = engine::Instantiate(*tmpl, nullptr);
    ASSERT_NE(made.GetComponent<engine::InputField>(), nullptr);
    EXPECT_EQ(made.GetComponent<engine::InputField>()->GetText(), "hello");
}

}  // namespace
