/*
 * Drives the shared notice, toast, waiting and language windows through the UI manager and
 * simulated input, checking what the player sees and which callbacks run. A test starts the UI
 * first, opens a window, and then moves time on itself by running frames, since animations and
 * delays advance only with them. Settle brings a window to its opened state before it is tapped.
 * The language tests build on the same helpers, with a localize manager started and handed to the
 * UI before the picker is opened.
 */
#include "framework/ui/common_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/testing/window_test_support.h"
#include "framework/ui/common_message_ui.h"
#include "framework/ui/language_window.h"
#include "framework/ui/waiting_window.h"

namespace vexa::testing {
namespace {

using State = WindowUI::WindowState;

class CommonWindowsTest : public WindowTest {
protected:
    // Compares addresses only and does not read the window, so it can be asked about one that has
    // been closed and removed.
    bool Registered(const WindowUI* window) const {
        auto all = ui->AllWindow();
        return std::find(all.begin(), all.end(), window) != all.end();
    }
    template <class W>
    void Settle(W* window) {
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(RunUntil([&] { return window->State() == State::Opened; }, 200, kFrame));
    }
    void TapIn(WindowUI& window, const std::string& node) {
        clock.Advance(1000);
        // The node is named by its path below the window and must exist, as the result of Find is
        // used unchecked.
        Tap(PathOf(*window.GetObject().Find(node)));
    }
    // A point on the notice's full-screen blocker, outside its content.
    void TapOutside(WindowUI& window) {
        const engine::Rect screen = window.GetObject().GetComponent<engine::RectTransform>()->WorldRect();
        input->Tap({screen.x + 20.f, screen.y + 20.f});
        RunFrames(1, kFrame);
    }
    std::string Label(WindowUI& window, const std::string& node) {
        return window.GetObject().Find(node)->GetComponent<engine::RichTextLabel>()->GetText();
    }
    // The callbacks keep the two pointers, so the counters must outlive the notice's last answer.
    CommonWindow::Data Notice(std::string content, int* confirms, int* cancels) {
        CommonWindow::Data data;
        data.Title = "title";
        data.Content = std::move(content);
        data.OnConfirm = [confirms] { ++*confirms; };
        data.OnCancel = [cancels] { ++*cancels; };
        return data;
    }
};

TEST_F(CommonWindowsTest, ConfirmClosesBeforeItsCallbackAndANoticeFromThereReopensTheWindow) {
    StartUI();
    CommonWindow* notice = nullptr;
    State seen = State::None;
    int second_confirms = 0, cancels = 0;
    CommonWindow::Data first;
    first.Content = "first";
    first.OnConfirm = [&] {
        // The callback reads notice by reference. It is still null when the data is built, but it
        // is assigned before the tap that runs this.
        seen = notice->State();
        ui->OpenCommonWindow(Notice("second", &second_confirms, &cancels));
    };
    notice = ui->OpenCommonWindow(first);
    EXPECT_EQ(notice->GetObject().Parent(), &Layer(UILayer::Notice));
    Settle(notice);
    EXPECT_EQ(Label(*notice, "Content/Content"), "first");
    TapIn(*notice, "Content/Bottom/ConfirmButton");
    // The state recorded inside the callback shows that closing had already begun when it ran.
    EXPECT_EQ(seen, State::CloseAnimation);
    EXPECT_EQ(cancels, 0) << "a notice already answered is not cancelled by its successor";
    EXPECT_EQ(notice->State(), State::OpenAnimation) << "the closing window was opened again";
    // One second of frames gives the close begun by the first answer time to finish, if the
    // reopening had not called it off.
    RunFrames(100, kFrame);
    ASSERT_TRUE(Registered(notice)) << "the pending close did nothing";
    EXPECT_EQ(notice->State(), State::Opened);
    EXPECT_EQ(Label(*notice, "Content/Content"), "second");
    TapIn(*notice, "Content/Bottom/ConfirmButton");
    EXPECT_EQ(second_confirms, 1);
}

TEST_F(CommonWindowsTest, ASecondNoticeReplacesTheFirstAndCancelsIt) {
    StartUI();
    int first_confirms = 0, first_cancels = 0, second_confirms = 0, second_cancels = 0;
    CommonWindow* notice = ui->OpenCommonWindow(Notice("first", &first_confirms, &first_cancels));
    Settle(notice);
    // The same window is handed back with new content, so a pointer kept from the first call stays
    // good.
    EXPECT_EQ(ui->OpenCommonWindow(Notice("second", &second_confirms, &second_cancels)), notice);
    EXPECT_EQ(first_cancels, 1) << "the replaced notice's caller hears a cancel";
    EXPECT_EQ(Label(*notice, "Content/Content"), "second");
    // The replaced window needs no new Settle before this tap, because it was open already and
    // only its content changed.
    TapIn(*notice, "Content/Bottom/ConfirmButton");
    EXPECT_EQ(second_confirms, 1);
    EXPECT_EQ(first_confirms, 0);
    EXPECT_EQ(first_cancels, 1);
    EXPECT_EQ(second_cancels, 0);
}

TEST_F(CommonWindowsTest, NoNoticeAskedForIsCancelledUnseen) {
    // First is shown; Second replaces it, and First's cancel asks for Third; Second's confirm asks for
    // Fourth. Every notice asked for is shown, in the order asked for, and only First (replaced once
    // the player had seen it) is cancelled.
    StartUI();
    std::vector<std::string> heard;
    // The name is captured by value because the callbacks outlive the parameter, while the shared
    // log is captured by reference so that all answers land in one list in order.
    auto notice_of = [&](const std::string& name) {
        CommonWindow::Data data;
        data.Content = name;
        data.OnConfirm = [&heard, name] { heard.push_back(name + " confirmed"); };
        data.OnCancel = [&heard, name] { heard.push_back(name + " cancelled"); };
        return data;
    };
    CommonWindow::Data first = notice_of("first");
    // First's cancel runs inside the call that opens second, so third is asked for while second is
    // only just taking the window.
    first.OnCancel = [&] {
        heard.push_back("first cancelled");
        ui->OpenCommonWindow(notice_of("third"));
    };
    CommonWindow::Data second = notice_of("second");
    second.OnConfirm = [&] {
        heard.push_back("second confirmed");
        ui->OpenCommonWindow(notice_of("fourth"));
    };
    CommonWindow* notice = ui->OpenCommonWindow(first);
    Settle(notice);
    ui->OpenCommonWindow(second);
    EXPECT_EQ(Label(*notice, "Content/Content"), "second");
    // Third is the one waiting: second holds the window and has not been answered, so third may
    // not replace it.
    EXPECT_EQ(notice->WaitingCount(), 1);

    for (const char* shown : {"second", "third", "fourth"}) {
        SCOPED_TRACE(shown);
        // Two frames are enough for the next notice to take over the window. Confirming second
        // asks for fourth while third still waits, so third comes first and fourth follows it.
        RunFrames(2, kFrame);
        ASSERT_EQ(notice->State(), State::Opened);
        EXPECT_EQ(Label(*notice, "Content/Content"), shown);
        TapIn(*notice, "Content/Bottom/ConfirmButton");
    }
    // First is the only one with a cancel in the log; a cancel for second, third or fourth would
    // mean that it was dropped in favour of a later one.
    EXPECT_EQ(heard, (std::vector<std::string>{"first cancelled", "second confirmed", "third confirmed",
                                               "fourth confirmed"}));
    EXPECT_EQ(notice->WaitingCount(), 0);
    EXPECT_EQ(notice->State(), State::CloseAnimation) << "the last answer closes the window";
}

TEST_F(CommonWindowsTest, CloseButtonAndOutsideClickCancel) {
    StartUI();
    // Both ways of dismissing a notice must give the same result: one cancel, no confirm, and a
    // window on its way out.
    for (bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "outside click" : "close button");
        int confirms = 0, cancels = 0;
        CommonWindow* notice = ui->OpenCommonWindow(Notice("text", &confirms, &cancels));
        Settle(notice);
        if (outside)
            TapOutside(*notice);
        else
            TapIn(*notice, "Content/CloseButton");
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(confirms, 0);
        EXPECT_EQ(notice->State(), State::CloseAnimation);
        // Waiting for the window to leave the manager also gives the next pass a fresh notice
        // instead of reopening this one while it closes.
        ASSERT_TRUE(RunUntil([&] { return !Registered(notice); }, 100, kFrame));
        EXPECT_EQ(cancels, 1) << "the window's own outside close does not run a second time";
    }
}

TEST_F(CommonWindowsTest, NoOutsideCloseStaysOffForLaterContent) {
    StartUI();
    int confirms = 0, cancels = 0;
    auto data = Notice("text", &confirms, &cancels);
    // This setting is the one under test; hiding the cancel button is checked along the way.
    data.CloseWhenClickOutside = false;
    data.ShowCancel = false;
    CommonWindow* notice = ui->OpenCommonWindow(data);
    Settle(notice);
    EXPECT_FALSE(notice->GetObject().Find("Content/Bottom/CancelButton")->ActiveSelf());
    TapOutside(*notice);
    EXPECT_EQ(notice->State(), State::Opened);
    // Both notices share the counters. Refreshing cancels the first, which makes the count 1, and
    // the outside tap afterwards must not raise it to 2.
    notice->Refresh(Notice("later", &confirms, &cancels));  // allows outside clicks, but too late
    RunFrames(5, kFrame);
    TapOutside(*notice);
    EXPECT_EQ(notice->State(), State::Opened);
    EXPECT_EQ(cancels, 1) << "only the replaced notice's cancel";
}

TEST_F(CommonWindowsTest, NoticeWithoutAViewFindsItsPartsByPath) {
    // The template leaves out the title and the cancel button's text on purpose, to show that
    // missing parts are logged and the rest still works.
    templates["Prefab/UI/Test/BareNotice"] = R"({"name": "Bare", "components": [
        {"type": "RectTransform", "properties": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "properties": {"size": [300, 200]}}],
        "children": [
          {"name": "CloseButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "Content", "components": [{"type": "RectTransform"}, {"type": "RichTextLabel"},
            {"type": "LocalizeTextLabel"}]},
          {"name": "Bottom", "children": [
            {"name": "ConfirmButton", "components": [{"type": "RectTransform"}, {"type": "Button"}],
             "children": [{"name": "Text", "components": [{"type": "RichTextLabel"}, {"type": "LocalizeTextLabel"}]}]},
            {"name": "CancelButton", "components": [{"type": "Button"}]}]}]}]})";
    StartUI();
    // The path given here is the template's key without its leading "Prefab/UI/".
    auto* notice = ui->OpenWindowWithPath<CommonWindow>("Test/BareNotice", UILayer::Notice);
    ASSERT_NE(notice, nullptr);
    // The two expected log entries match the two gaps in the template, each reported once.
    EXPECT_EQ(LogCount("find_component error, not found component [LocalizeTextLabel] [Content/Title]"), 1);
    EXPECT_EQ(LogCount("Content/Bottom/CancelButton/Text"), 1);
    int confirms = 0, cancels = 0;
    notice->Refresh(Notice("bare", &confirms, &cancels));
    EXPECT_EQ(Label(*notice, "Content/Content"), "bare");
    // No localize manager was given to the UI in this test, so the label shows the key itself.
    EXPECT_EQ(Label(*notice, "Content/Bottom/ConfirmButton/Text"), "UI_button_confirm");
    Settle(notice);
    // This button has no RectTransform and so no area to tap; it is pressed from code.
    notice->GetObject().Find("Content/Bottom/CancelButton")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(cancels, 1);
}

TEST_F(CommonWindowsTest, ToastsRiseFadeAndGo) {
    StartUI();
    CommonMessageUI* toasts = ui->AddCommonMessage("Saved");
    ASSERT_NE(toasts, nullptr);
    EXPECT_EQ(toasts->GetObject().Parent(), &Layer(UILayer::Message));
    CommonMessageUI::Message* first = toasts->AddMessage("Second");
    (void)first;
    // The first message came from AddCommonMessage and the second from AddMessage, and both count
    // towards the same window.
    ASSERT_EQ(toasts->MessageCount(), 2);
    auto messages = toasts->GetObject().Find("MessageGroup");
    engine::Object* toast = messages->Child(1);  // the template stays first, inactive
    EXPECT_EQ(toast->Find("Text")->GetComponent<engine::Text>()->GetText(), "Saved");
    // A new toast starts 60 below its resting place, and the points below follow it from there.
    EXPECT_FLOAT_EQ(toast->GetTransform().LocalPosition().y, -60.f);

    struct Point {
        int frames;  // of 0.01 s since the toast was added
        float y;
        float opacity;
    };
    int at = 0;
    // The toast rises from -60 to 0 in 36 frames, rests until frame 108 and leaves upwards over
    // another 36, ending at 144, or 1.44 s. Frames 18 and 126 are the middles of the two moves,
    // hence half opacity and 30 below or above the resting place.
    for (const Point& p : {Point{18, -30.f, 0.5f}, Point{36, 0.f, 1.f}, Point{70, 0.f, 1.f},
                           Point{108, 0.f, 1.f}, Point{126, 30.f, 0.5f}}) {
        SCOPED_TRACE(p.frames);
        // The points count from the toast's start, so only the difference is run: 18 frames, then
        // 36 - 18 = 18, then 70 - 36 = 34.
        RunFrames(p.frames - at, kFrame);
        at = p.frames;
        // Frame times add up in floats, so a stage may end a frame or two late.
        EXPECT_NEAR(toast->GetTransform().LocalPosition().y, p.y, 3.5f);
        EXPECT_NEAR(toast->GetComponent<engine::Image>()->Alpha(), p.opacity, 0.06f);
        EXPECT_NEAR(toast->Find("Text")->GetComponent<engine::Text>()->Alpha(), p.opacity, 0.06f);
    }
    // At frame 140 both toasts are still fading; the 12 frames after that carry them past 144, to
    // 152.
    RunFrames(140 - at, kFrame);
    EXPECT_EQ(toasts->MessageCount(), 2);
    RunFrames(12, kFrame);
    EXPECT_EQ(toasts->MessageCount(), 0) << "gone shortly after 1.44 s";
    // The one child left is the inactive template that new toasts are made from.
    EXPECT_EQ(messages->ChildCount(), 1);
    EXPECT_EQ(toasts->State(), State::Opened) << "the toast window stays open, empty";
    EXPECT_EQ(ui->AddCommonMessage("again"), toasts) << "one toast window serves all messages";
}

TEST_F(CommonWindowsTest, AToastOfAnObjectShowsItsTextForm) {
    StartUI();
    struct Case {
        const char* name;
        // Each case makes its own call, so that the overload or conversion for that argument type
        // is the one tested.
        std::function<CommonMessageUI*()> add;
        const char* text;
    };
    const Case cases[] = {
        {"a number", [&] { return ui->AddCommonMessage(42); }, "42"},
        {"a fraction", [&] { return ui->AddCommonMessage(1.5); }, "1.5"},
        {"a flag", [&] { return ui->AddCommonMessage(true); }, "True"},
        {"an exception", [&] { return ui->AddCommonMessage(std::runtime_error("no network")); },
         "no network"},
        {"a layer", [&] { return ui->AddCommonMessage(UILayer::Notice); }, "Notice"},
        {"a text as it stands", [&] { return ui->AddCommonMessage(std::string("{0} stays")); }, "{0} stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommonMessageUI* toasts = c.add();
        ASSERT_NE(toasts, nullptr);
        engine::Object* group = toasts->GetObject().Find("MessageGroup");
        // No frames run between the cases, so earlier toasts are still in the group and the newest
        // is its last child.
        engine::Object* toast = group->Child(group->ChildCount() - 1);
        EXPECT_EQ(toast->Find("Text")->GetComponent<engine::Text>()->GetText(), c.text);
    }
}

TEST_F(CommonWindowsTest, WaitingWindowIsSharedThroughAHoldCount) {
    StartUI();
    WaitingWindow* waiting = ui->OpenWaitingWindow(0.f);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->GetObject().Parent(), &Layer(UILayer::Block));
    EXPECT_EQ(ui->OpenWaitingWindow(0.f), waiting);
    // Two opens give a count of 2, so it takes two closes to bring the window down.
    EXPECT_EQ(waiting->Reference(), 2);
    // Opening is not finished when the call returns; the window counts as open only after the
    // frames below.
    EXPECT_FALSE(ui->IsOpenWaitingWindow());
    RunFrames(2, kFrame);
    EXPECT_TRUE(ui->IsOpenWaitingWindow()) << "opened silently through two delayed-call passes";
    EXPECT_TRUE(played.empty());
    ui->CloseWaitingWindow();
    RunFrames(5, kFrame);
    // The first close only lowers the count from 2 to 1, and the window stays for the other
    // holder.
    EXPECT_TRUE(ui->IsOpenWaitingWindow());
    ui->CloseWaitingWindow();
    // The second close brings the count to 0 and starts the closing at once, without a frame in
    // between.
    EXPECT_EQ(waiting->State(), State::CloseAnimation);
    // Still registered while it closes: a new waiter only raises the count, and the window goes.
    EXPECT_EQ(ui->OpenWaitingWindow(0.f), waiting);
    RunFrames(3, kFrame);
    EXPECT_EQ(ui->FindWindow<WaitingWindow>(""), nullptr);
    ui->CloseWaitingWindow();  // nothing left to close
    RunFrames(1, kFrame);
}

TEST_F(CommonWindowsTest, DelayedWaitingWindowShowsItsSpinnerOneSecondAfterOpening) {
    StartUI();
    WaitingWindow* waiting = ui->OpenWaitingWindow(1.f);
    auto* background = waiting->GetObject().Find("Background")->GetComponent<engine::Image>();
    engine::Object* spinner = waiting->GetObject().Find("Spinner");
    // Until the delay is over the window is present but shows nothing: the background is fully
    // transparent and the spinner inactive.
    EXPECT_FLOAT_EQ(background->Alpha(), 0.f);
    EXPECT_FALSE(spinner->ActiveSelf());
    RunFrames(2, kFrame);
    ASSERT_TRUE(ui->IsOpenWaitingWindow());
    // With the 2 frames before, this makes 100 frames, or 1.00 s, and the spinner must still be
    // hidden.
    RunFrames(98, kFrame);
    EXPECT_FALSE(spinner->ActiveSelf());
    // Four more frames, 1.04 s in all, leave a little room for the delay to run out.
    RunFrames(4, kFrame);
    EXPECT_TRUE(spinner->ActiveSelf());
    EXPECT_FLOAT_EQ(background->Alpha(), 0.5f) << "the template's own opacity";
    // The rotation is sampled once the spinner is active and compared ten frames later, so the
    // difference comes from its turning while shown.
    const auto turned = spinner->GetTransform().LocalRotation();
    RunFrames(10, kFrame);
    EXPECT_NE(spinner->GetTransform().LocalRotation().z, turned.z) << "the spinner turns";
}

// The picker and the notice with real tables: the notice's labels follow a language chosen in the
// picker.
class LanguageWindowTest : public CommonWindowsTest {
protected:
    LocalizeManager& StartLocalize() {
        // The device language has to be set before AutoSelectLocalName, which is expected to
        // settle on "en" from it.
        engine.GetDevice().system_language = "English";
        StartFramework();
        LocalizeContext context;
        context.SupportLocalNameList = {"cn", "en", "de", "fr", "jp", "kr", "hk"};
        context.LocalizeKeyPrefix = "&key.";
        // Only French has texts of its own; the other languages get the English ones. Switching
        // between "en" and "fr" therefore changes what the labels show.
        context.RequireLocalizeDataFunc = [](const std::string& language) -> std::optional<LocalizeData> {
            if (language == "fr") return LocalizeData{{"UI_button_confirm", "Valider"}, {"msg", "Bonjour"}};
            return LocalizeData{{"UI_button_confirm", "Confirm"}, {"msg", "Hello"}};
        };
        auto& localize = StartModule<LocalizeManager>(ParamList{}, context);
        localize.AutoSelectLocalName();
        StartUI();
        // The manager is handed over after the language is chosen and before a test opens a
        // window, so the picker's rows can find the current language as they are made.
        ui->SetLocalizeManager(&localize);
        return localize;
    }
};

TEST_F(LanguageWindowTest, PickerListsTheLanguagesAndSelectsOne) {
    LocalizeManager& localize = StartLocalize();
    ASSERT_EQ(localize.LocalName(), std::optional<std::string>("en"));
    auto* picker = ui->OpenWindow<LanguageWindow>(UILayer::Common);
    ASSERT_NE(picker, nullptr);
    int selections = 0;
    // The listener is set after the picker has opened, so the selection made while its rows were
    // built is not counted.
    picker->SetLanguageSelect([&] { ++selections; });
    ASSERT_EQ(picker->Nodes().size(), 7u);
    std::vector<std::string> shown;
    for (auto* node : picker->Nodes())
        shown.push_back(node->GetObject().Find("Text")->GetComponent<engine::RichTextLabel>()->GetText());
    EXPECT_EQ(shown, (std::vector<std::string>{"English", "Français", "Deutsch", "日本語", "繁體中文",
                                               "简体中文", "한국어"}));
    // English is the first row and the language in use, so it is current before a tap.
    EXPECT_EQ(picker->CurrentNode(), picker->Nodes()[0]);
    EXPECT_TRUE(picker->Nodes()[0]->IsChecked());
    EXPECT_FALSE(picker->Nodes()[1]->IsChecked());
    // The row positions are read after the opening has finished, so that the animation does not
    // disturb the distances.
    Settle(picker);
    // The list's layout stacks the rows from its top, one row height and the spacing apart.
    for (size_t i = 1; i < picker->Nodes().size(); ++i) {
        SCOPED_TRACE(i);
        const auto above =
            picker->Nodes()[i - 1]->GetObject().GetComponent<engine::RectTransform>()->WorldRect();
        const auto row = picker->Nodes()[i]->GetObject().GetComponent<engine::RectTransform>()->WorldRect();
        // World y grows upwards, so the row above has the larger y and the difference is positive.
        EXPECT_NEAR(above.Center().y - row.Center().y, 90.f, 0.01f);
        EXPECT_NEAR(above.Center().x, row.Center().x, 0.01f);
    }

    clock.Advance(1000);
    // Row 1 is French; the tap must switch the language, move the check mark from row 0 and call
    // the listener once.
    input->Tap(picker->Nodes()[1]->GetObject().GetComponent<engine::RectTransform>()->WorldRect().Center());
    RunFrames(1, kFrame);
    EXPECT_EQ(localize.LocalName(), std::optional<std::string>("fr"));
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(picker->CurrentNode(), picker->Nodes()[1]);
    EXPECT_TRUE(picker->Nodes()[1]->IsChecked());
    EXPECT_FALSE(picker->Nodes()[0]->IsChecked());

    CommonWindow::Data data;
    // The prefix "&key." marks the content as a key: "msg" is looked up in the current language,
    // which gives "Bonjour" in French and "Hello" in English.
    data.Content = "&key.msg";
    CommonWindow* notice = ui->OpenCommonWindow(data);
    EXPECT_EQ(Label(*notice, "Content/Content"), "Bonjour");
    EXPECT_EQ(Label(*notice, "Content/Bottom/ConfirmButton/Text"), "Valider");
    // The notice's blocker now covers the picker, so the row is pressed from code.
    picker->Nodes()[0]->GetObject().GetComponent<engine::Button>()->Press();
    // Row 0 is English, so the press switches back from "fr" and is the second selection the
    // listener hears.
    EXPECT_EQ(localize.LocalName(), std::optional<std::string>("en"));
    EXPECT_EQ(selections, 2);
    // The notice was not refreshed or reopened after the press, so the new texts come from its
    // labels reacting to the language change.
    EXPECT_EQ(Label(*notice, "Content/Content"), "Hello") << "open windows follow the language";
    EXPECT_EQ(Label(*notice, "Content/Bottom/ConfirmButton/Text"), "Confirm");
}

}  // namespace
}  // namespace vexa::testing
