/*
 * Checks the two text helpers on their own, then the debug panel's rows on a real window. The row
 * tests share a fixture that opens the window and adds an empty panel. A test then adds rows whose
 * callbacks write into local variables, lets frames pass, and acts by taps, typing and picks. What
 * a callback received, what the row shows afterwards and which toasts appeared are compared
 * separately, because a refusal has to leave all three consistent.
 */
#include "debug/window/debug_widgets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "debug/window/tests/debug_window_fixture.h"

namespace game {
namespace {

// The whole text has to be one int: blanks are allowed around the number but not between sign and
// digits, so " -5 " gives -5 while "- 5" gives nothing. Text that starts like a number, such as
// "12ab" or "1.5", is refused rather than cut short.
TEST(ParseDebugInt, TakesADecimalIntWithBlanksAndASignOnly) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // the plain negated literal would have a wider type. One step past the largest int must give
    // no value instead of wrapping.
    const Case cases[] = {
        {"42", 42},
        {" -5 ", -5},
        {"+7", 7},
        {"\t12\n", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"12ab", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"++5", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDebugInt(c.text), c.value);
    }
}

// A multi-byte character goes as a whole, leaving no stray bytes. Blanks are ASCII and stay, so
// "é-5 ü" becomes "-5 " with its trailing blank; trimming is left to the int parser.
TEST(StripNonAscii, DropsEveryCharacterPastSevenBits) {
    EXPECT_EQ(StripNonAscii("一百100个"), "100");
    EXPECT_EQ(StripNonAscii("abc"), "abc");
    EXPECT_EQ(StripNonAscii("é-5 ü"), "-5 ");
    EXPECT_EQ(StripNonAscii("😀"), "");
}

// Gives each test an empty panel of its own, so the rows under test do not depend on what the
// window's tabs contain.
class DebugWidgetsTest : public testing::DebugWindowTest {
protected:
    void SetUp() override {
        DebugWindowTest::SetUp();
        window = &OpenDebugWindow();
        panel = window->create_debug_panel("TestPanel");
        // A fatal check, since the test bodies use the panel without looking at it again.
        ASSERT_NE(panel, nullptr);
        // The window's first tab shows its own panel; this one is shown alone for the taps.
        for (DebugTabItemUI* item : window->TabUI().Items())
            if (item->TabPanel) item->TabPanel->Hide();
    }
    DebugWindow* window = nullptr;
    DebugTabPanel* panel = nullptr;
};

TEST_F(DebugWidgetsTest, AnIntEntryRefusesTextThatIsNoIntAndTakesASignedOneWithBlanks) {
    std::vector<int> taken;
    DebugInputButtonUI* row =
        panel->AddDebugInputIntButton("设置", "0", [&](int value) { taken.push_back(value); });
    // Set by hand because the toasts expected below appear only for a button that asks for them.
    row->Button->ShowMessage = true;
    Settle();

    Type(*row->Input, "12ab");
    TapButton(*row->Button);
    // The text is parsed before the callback is reached, so a refused entry never gets there. The
    // user sees two toasts instead: the reason and the button's own failure.
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(row->Input->InputText(), "12ab") << "a refused entry stays as typed";
    const std::vector<std::string> refused = Toasts();
    EXPECT_NE(std::find(refused.begin(), refused.end(), "Must Input Int"), refused.end());
    EXPECT_NE(std::find(refused.begin(), refused.end(), "设置 失败"), refused.end());

    Type(*row->Input, " -5 ");
    TapButton(*row->Button);
    // The parser ignores the blanks, yet the placeholder below keeps them: cleaning drops
    // non-ASCII characters only.
    EXPECT_EQ(taken, std::vector<int>{-5});
    EXPECT_EQ(row->Input->PlaceholderText(), " -5 ")
        << "the accepted text, as cleaned, becomes the placeholder";
}

TEST_F(DebugWidgetsTest, TypedTextReachesTheTabWithoutItsNonAsciiCharactersAndIsShownSoWhenAccepted) {
    std::vector<std::string> seen;
    DebugInputButtonUI* row = panel->AddDebugInputButton("名字", "", [&](const std::string& text) {
        seen.push_back(text);
        return true;
    });
    Settle();
    Type(*row->Input, "一百100");
    TapButton(*row->Button);
    // The callback gets the stripped text, not what was typed. On acceptance the field itself is
    // rewritten to match, unlike a refused entry, which is left alone.
    EXPECT_EQ(seen, std::vector<std::string>{"100"});
    EXPECT_EQ(row->Input->InputText(), "100");
    EXPECT_EQ(row->Input->PlaceholderText(), "100");
}

TEST_F(DebugWidgetsTest, AnEntryThatIsBeingEditedKeepsWhatIsTypedWhenRefreshed) {
    DebugInputButtonUI* row =
        panel->AddDebugInputButton("倍速", "1.0f", [](const std::string&) { return true; });
    Settle();
    engine::InputField& field = *row->Input->Field();
    // Editing is switched on directly on the field, and the existing text is deleted first so that
    // "3" stands alone rather than after it.
    field.SetEditing(true);
    while (!field.GetText().empty()) field.DeleteBackward();
    field.TypeText("3");
    // A refresh during editing reaches only the placeholder. If it also wrote the text, a value
    // refreshed from outside would wipe out what the user is typing.
    row->SetText("2.5");
    EXPECT_EQ(row->Input->InputText(), "3");
    EXPECT_EQ(row->Input->PlaceholderText(), "2.5");
    field.SetEditing(false);
    // The same call once editing has ended replaces the typed "3", which shows that the editing
    // state alone made the difference.
    row->SetText("2.5");
    EXPECT_EQ(row->Input->InputText(), "2.5");
}

TEST_F(DebugWidgetsTest, ARefusedSwitchStaysOnItsOldValueAndSaysSo) {
    std::vector<bool> asked;
    // Captured by reference, so flipping it later changes the callback's answer without building a
    // second row.
    bool accept = false;
    DebugTextToggle* row = panel->AddDebugTextToggle(
        "机器人",
        [&](bool value) {
            asked.push_back(value);
            return accept;
        },
        false, true);
    Settle();

    TapSwitch(row->Switch());
    // Asked exactly once: putting the switch back to its old value must not call the callback
    // again.
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(row->Value());
    // The toast names the value that was asked for, True, although the row still holds false.
    EXPECT_EQ(Toasts(), std::vector<std::string>{"机器人 => True 失败"});

    accept = true;
    TapSwitch(row->Switch());
    EXPECT_TRUE(row->Value());
    EXPECT_EQ(Toasts().back(), "机器人 => True 成功");
}

// With no callback there is nobody to refuse, so a change simply stands. This differs from the
// pick list with an entry, where a missing selection callback means refusal.
TEST_F(DebugWidgetsTest, ASwitchWithoutMessageAndWithoutCallbackTakesEveryChangeSilently) {
    DebugTextToggle* row = panel->AddDebugTextToggle("音效播报", nullptr, true, false);
    Settle();
    EXPECT_TRUE(row->Value()) << "the initial value is set without a callback";
    TapSwitch(row->Switch());
    EXPECT_FALSE(row->Value());
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(DebugWidgetsTest, ARefusedPickReturnsToTheLastAcceptedOptionAfterSeveralAcceptedPicks) {
    std::vector<int> asked;
    DebugTextDropdown* row = panel->AddDebugTextDropdown(
        "世界", {"A", "B", "C", "D"},
        [&](int index) {
            asked.push_back(index);
            // Indexes count from 0, so only "D" is refused. Two accepted picks come first so that
            // going back to the last accepted option (2) can be told from going back to the
            // initial one or to the first pick (1).
            return index != 3;
        },
        true);
    Settle();
    Pick(row->List(), 1);
    Pick(row->List(), 2);
    EXPECT_EQ(row->CurrentIndex(), 2);
    Pick(row->List(), 3);
    // The list ends at 3: setting the shown option back to 2 does not ask the callback a fourth
    // time.
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(row->CurrentIndex(), 2);
    EXPECT_EQ(Shown(row->List()), 2) << "the list shows the last accepted option again";
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"世界 => B 成功", "世界 => C 成功", "世界 失败"}));
}

TEST_F(DebugWidgetsTest, AButtonToastsOnlyWhenAskedAndAnActionWithoutResultAlwaysSucceeds) {
    int runs = 0;
    // The function type is spelled out because a lambda returning bool also converts to
    // std::function<void()>, which would drop its result.
    DebugButtonUI* quiet = panel->AddDebugButton("静默", std::function<bool()>([&] {
                                                     ++runs;
                                                     return false;
                                                 }));
    DebugButtonUI* action = panel->AddDebugButton("动作", std::function<void()>([&] { ++runs; }));
    DebugButtonUI* loud = panel->AddDebugButton("失败按钮", std::function<bool()>([] { return false; }));
    action->ShowMessage = true;
    loud->ShowMessage = true;
    Settle();

    TapButton(*quiet);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Toasts().empty());
    TapButton(*action);
    TapButton(*loud);
    // The quiet button and the action count one run each; the loud one does not count. The quiet
    // button's false result leaves no toast, so only the other two show up below.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"动作 成功", "失败按钮 失败"}));
}

TEST_F(DebugWidgetsTest, APickListWithButtonTakesEveryPickAndHandsTheButtonTheShownIndex) {
    std::vector<int> told;
    std::vector<int> pressed;
    DebugDropdownButtonUI* row = panel->AddDebugDropdownButton({"x", "y", "z"}, "打开", [&](int index) {
        pressed.push_back(index);
        return true;
    });
    row->SetSelectedCallback([&](int index) {
        told.push_back(index);
        return false;  // ignored: any pick is taken
    });
    Settle();
    Pick(row->List(), 2);
    TapButton(row->Button());
    // The callback's false does not undo the pick: the button is still handed index 2.
    EXPECT_EQ(told, std::vector<int>{2});
    EXPECT_EQ(pressed, std::vector<int>{2});
}

// The row combines two refusals: a pick needs a selection callback that accepts it, and the
// button's callback runs only if the entry parses as an int.
TEST_F(DebugWidgetsTest, APickListWithEntryRevertsWithoutASelectionCallbackAndParsesItsInt) {
    std::vector<std::pair<int, int>> set;
    DebugDropdownInputButtonUI* row =
        panel->AddDebugDropdownInputIntButton({"金币", "钻石"}, "设置", "0", [&](int index, int value) {
            set.emplace_back(index, value);
            return true;
        });
    Settle();
    Pick(row->List(), 1);
    EXPECT_EQ(row->CurrentIndex(), 0) << "no selection callback: the pick is refused";
    EXPECT_EQ(Shown(row->List()), 0);

    // From here the pick of index 1 holds, so the later press can report an index other than the
    // initial 0.
    row->SetSelectedCallback([](int) { return true; });
    Pick(row->List(), 1);
    Type(row->Input(), "x");
    TapButton(row->Button());
    EXPECT_TRUE(set.empty());
    Type(row->Input(), "250");
    TapButton(row->Button());
    // Only the second press arrives, as index 1 with value 250; the press with "x" left no trace.
    EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{1, 250}}));
    EXPECT_EQ(row->Input().InputText(), "250");
}

// The text without OnTick sits between "b" and "c" to show that a widget with nothing to run is
// passed over without disturbing the order.
TEST_F(DebugWidgetsTest, APanelTicksItsWidgetsFromTheLastToTheFirst) {
    std::vector<std::string> order;
    DebugText* first = panel->AddDebugText("a");
    DebugText* second = panel->AddDebugText("b");
    panel->AddDebugText("no tick");
    DebugText* third = panel->AddDebugText("c");
    first->OnTick = [&](float) { order.push_back("a"); };
    second->OnTick = [&](float) { order.push_back("b"); };
    third->OnTick = [&](float dt) {
        order.push_back("c");
        EXPECT_FLOAT_EQ(dt, 0.2f);
    };
    // Called directly rather than through frames, so there is exactly one tick and its step of 0.2
    // can be compared.
    panel->Tick(0.2f);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
}

}  // namespace
}  // namespace game
