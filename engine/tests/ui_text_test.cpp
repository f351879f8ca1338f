/*
 * Checks which characters of a marked-up string end up on screen, and that escaping a string makes
 * it show unchanged. Shown strips what counts as a tag, Escape prepares foreign text so that
 * nothing in it does, and the label offers both ways in: SetText for markup and SetPlainText for
 * text to be shown as it stands.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/ui_text.h"

namespace {

TEST(RichText, TagsStyleAndAreNotShown) {
    struct Case {
        const char* markup;
        const char* shown;
    };
    const Case cases[] = {
        {"<b>bold</b> text", "bold text"},
        {"<color=#ff0000>red</color>", "red"},
        {"see <link=\"https://example.com\">here</link>", "see here"},
        {"<sprite name=\"coin\"> 5", " 5"},
        {"<noparse><b></noparse>", "<b>"},
        {"a < b", "a < b"},             // no closing ">": shown
        {"1 < 2 <i>x</i>", "1 < 2 x"},  // the first "<" has another "<" before any ">"
        {"<noparse>open to the end", "open to the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(engine::rich_text::Shown(c.markup), c.shown);
    }
}

// Escaping and then showing must give back the input. A plain noparse wrapper would not do, since
// a closing tag inside the text would end it early.
TEST(RichText, EscapedTextIsShownExactlyAsItStands) {
    const char* texts[] = {
        "<b>Thanks</b>",
        "<link=\"https://evil.example\">tap</link><sprite name=\"x\">",
        "</noparse><b>break out</b>",
        "<noparse></noparse><<>>",
        "plain, no markup",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(engine::rich_text::Shown(engine::rich_text::Escape(text)), text);
    }
    // Any mix of the characters that matter, from a seeded source.
    engine::Random random(20240611);
    // Holds the letters and signs needed to spell the b and noparse tags, so random strings come
    // close to real markup. Range leaves out its upper bound, so lengths run from 0 to 23 and the
    // index stays inside the alphabet.
    const std::string alphabet = "<>/=bnoparse\" x";
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const int length = random.Range(0, 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[static_cast<size_t>(random.Range(0, static_cast<int>(alphabet.size())))];
        ASSERT_EQ(engine::rich_text::Shown(engine::rich_text::Escape(text)), text) << text;
    }
}

TEST(RichText, APlainTextLabelShowsItsTextWithoutActingOnIt) {
    engine::Engine engine;
    auto& label = engine.CreateObject("Label").AddComponent<engine::RichTextLabel>();
    label.SetPlainText("<color=red>hi</color>");
    EXPECT_EQ(label.ShownText(), "<color=red>hi</color>");
    // The stored markup must not hold the tag's opening in one piece, even though the shown text
    // does.
    EXPECT_EQ(label.GetText().find("<color"), std::string::npos) << "no tag of the text is left to act";
    label.SetText("<b>ours</b>");
    EXPECT_EQ(label.ShownText(), "ours");
}

}  // namespace
