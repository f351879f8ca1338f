/*
 * Tests the support chat against the test server: opening the window reads the thread, the send
 * button posts a message with an address, and the bubbles are compared with what the server
 * stores. The fixture starts the agreement and signs in once, then opens the window and waits
 * until its requests are answered, so that a test reads a finished thread. Replies added on the
 * server are picked up by closing the window and opening it again. The rules for the address, the
 * typed characters, the times and the message kinds are each checked at their limits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui_input_field.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/api/proto/api/complain.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/core/utils.h"
#include "game/agreement/contact_us_cell.h"
#include "game/agreement/contact_us_window.h"
#include "game/testing/agreement_fixture.h"

namespace game {
namespace {

using Fault = tools::GameServer::Fault;

class ContactUsTest : public testing::AgreementTest {
protected:
    ContactUsWindow& Open() {
        // Runs for the first opening alone. A test that must prepare something before the window
        // opens starts the agreement and signs in itself, sets the player, and then passes by this
        // block.
        if (!agreement) {
            StartAgreement();
            player = SignIn();
        }
        // Request counts start anew with each opening, which is why one read of the thread is
        // expected after Open.
        server->ClearJournal();
        window = framework->UIManager()->OpenWindow<ContactUsWindow>(vexa::UILayer::Common);
        EXPECT_TRUE(Opened(window));
        // The thread arrives in an answer from the server, so the bubbles can be read after this
        // wait and not before.
        EXPECT_TRUE(Idle());
        RunFrames(10);  // the scroll after the last bubble
        return *window;
    }
    // Waits for the old window to be gone before opening, then replaces the window member.
    // References to cells or fields taken earlier must not be used afterwards.
    void Reopen() {
        window->Close();
        EXPECT_TRUE(RunUntil([&] { return Window<ContactUsWindow>() == nullptr; }, 200));
        Open();
    }
    engine::InputField& Field(const char* path) const {
        return *window->GetObject().Find(path)->GetComponent<engine::InputField>();
    }
    engine::InputField& Message() const { return Field("Root/User/InputField"); }
    engine::InputField& Email() const { return Field("Root/Email/InputField"); }
    // The placeholder is a child node of the input field, so the path of the field is enough to
    // find it.
    bool PlaceholderShown(const char* input) const {
        return window->GetObject().Find(std::string(input) + "/PlaceHolder")->ActiveSelf();
    }
    // Waits for the server's answer and then for the delayed scroll, so the thread and the stored
    // complaints can be checked right after it returns.
    void Send() {
        TapIn(*window, "Root/User/SendButton");
        Idle();
        RunFrames(10);
    }
    // "me: <text>" or "support: <text>" for each bubble, as shown.
    std::vector<std::string> Thread() const {
        std::vector<std::string> out;
        for (ContactUsCell* cell : window->Cells()) {
            // The side is told from the name of the bubble's object: the player's own start with
            // this prefix, and whatever does not counts as support.
            const bool mine = cell->GetObject().Name().starts_with("ContactUsMyMsgBox");
            out.push_back(std::string(mine ? "me: " : "support: ") + cell->ContentText()->ShownText());
        }
        return out;
    }
    // Returns the list as it stands at the moment of the call, so it has to be called again after
    // each send.
    std::vector<tools::ServerStore::Complaint> Stored() const { return server->Store().ComplaintsOf(player); }

    std::uint64_t player = 0;
    ContactUsWindow* window = nullptr;
};

TEST_F(ContactUsTest, AMessageIsSentAndTheThreadShowsTheRepliesAsPlainText) {
    Open();
    EXPECT_EQ(Requests("/api/game/complain/read"), 1);
    EXPECT_TRUE(Thread().empty());
    EXPECT_TRUE(PlaceholderShown("Root/User/InputField"));

    // Typed with tags on purpose: bubble and server must both hold them letter for letter, not as
    // bold text.
    const std::string mine = "<b>Help</b> my coins are gone";
    Message().TypeText(mine);
    EXPECT_FALSE(PlaceholderShown("Root/User/InputField"));
    Email().TypeText("ann@example.test");
    EXPECT_FALSE(PlaceholderShown("Root/Email/InputField"));
    Send();
    ASSERT_EQ(Thread(), std::vector<std::string>{"me: " + mine}) << "the player's own text, as typed";
    // The test clock counts milliseconds while the window formats seconds, hence the division.
    EXPECT_EQ(window->Cells()[0]->TimeText()->GetText(),
              ContactUsWindow::UnixTimeStampToDateTime(clock.UtcNowMs() / 1000));
    EXPECT_EQ(Message().GetText(), mine) << "the text stays after sending";
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].message, mine);
    EXPECT_EQ(Stored()[0].email, "ann@example.test");
    EXPECT_EQ(Stored()[0].platform, PLATFORM_GOOGLE);
    EXPECT_EQ(Common().Email(), "ann@example.test");

    const std::string reply =
        "<color=red>Thanks!</color> <link=\"https://evil.example\">tap here</link><sprite name=x>";
    // Moves the clock on by a minute, so that the reply is stored later than the message.
    clock.Advance(60'000);
    ASSERT_TRUE(server->AddSupportReply(player, reply));
    Reopen();
    EXPECT_EQ(Thread(), (std::vector<std::string>{"me: " + mine, "support: " + reply}));
    // The shown text alone proves too little. This is the text handed to the label, and a tag left
    // whole in it would be carried out as markup, so none of the three openings may occur there.
    const std::string& markup = window->Cells()[1]->ContentText()->GetText();
    for (const char* tag : {"<color", "<link", "<sprite"})
        EXPECT_EQ(markup.find(tag), std::string::npos) << tag << " would act";
}

TEST_F(ContactUsTest, ANewBubbleIsScrolledToAMomentLater) {
    Open();
    // Eight replies are meant to be more than the view can show; the check on the scroll position
    // below confirms it before the real test begins.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(server->AddSupportReply(player, "reply " + std::to_string(i)));
    Reopen();
    ASSERT_EQ(Thread().size(), 8u);
    auto* scroll =
        window->GetObject().Find("Root/Content/Panel/ScrollView")->GetComponent<engine::ScrollRect>();
    // Position 1 is the top of the thread and 0 the bottom.
    scroll->SetVerticalNormalizedPosition(1.f);  // the player scrolled up
    ASSERT_GT(scroll->VerticalNormalizedPosition(), 0.5f) << "the thread overflows its view";
    window->AddContent(false, "one more", "01-01 00:00:00");
    RunFrames(1, 0.05f);
    EXPECT_GT(scroll->VerticalNormalizedPosition(), 0.5f) << "not yet";
    // The view has not moved after 0.05 s and must be at the bottom after 0.25 s in all, so the
    // delay has to lie between the two.
    RunFrames(4, 0.05f);  // the delayed calls run on the window manager's ticks
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.f) << "the newest at the bottom";
}

TEST_F(ContactUsTest, TheEmailIsSentAndKeptOnlyWhenItHasAnAt) {
    // What is sent and what is kept are checked apart: the server always gets some text, while the
    // save stays without a value when the address is turned down.
    struct Case {
        const char* name;
        const char* typed;
        const char* sent;
        std::optional<std::string> kept;
    };
    // The rule looks for an at sign and nothing more. So "ann.example.test" goes out as
    // "empty-email" and is not kept, while a lone "@" is both sent and kept.
    const Case cases[] = {
        {"none", "", "empty-email", std::nullopt},
        {"without an at", "ann.example.test", "empty-email", std::nullopt},
        {"the shortest with an at", "@", "@", "@"},
        {"an address", "bo@example.test", "bo@example.test", "bo@example.test"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each pass, or an address kept by an earlier case could stand in for the one
        // expected here.
        Common().SetEmail(std::nullopt);
        // Complaints pile up on the server over the loop, so each case checks that the list grew
        // by one and looks at its last entry.
        const size_t before = Stored().size();
        Message().SetText("hello");
        Email().SetText(c.typed);
        Send();
        ASSERT_EQ(Stored().size(), before + 1);
        EXPECT_EQ(Stored().back().email, c.sent);
        EXPECT_EQ(Common().Email(), c.kept);
    }
    // An empty message sends nothing, and keeps nothing of the address either.
    Common().SetEmail(std::nullopt);
    Message().SetText("");
    // The address is a good one, so the empty message is the reason left for not keeping it.
    Email().SetText("cy@example.test");
    const int sends = Requests("/api/game/complain/update");
    Send();
    EXPECT_EQ(Requests("/api/game/complain/update"), sends);
    EXPECT_EQ(Common().Email(), std::nullopt);
}

TEST_F(ContactUsTest, AStoredAddressFillsTheFieldOnlyWhenItHasAnAt) {
    // The setup is done by hand because the address has to be in the save before the window opens
    // and fills its field.
    StartAgreement();
    player = SignIn();
    for (const auto& [stored, shown] :
         {std::pair{"dee@example.test", "dee@example.test"}, {"not-an-address", ""}}) {
        SCOPED_TRACE(stored);
        Common().SetEmail(std::string(stored));
        Open();
        EXPECT_EQ(Email().GetText(), shown);
        // The placeholder must be visible exactly when the field is empty, also when the text was
        // filled in by the window and not typed.
        EXPECT_EQ(PlaceholderShown("Root/Email/InputField"), std::string(shown).empty());
        window->Close();
        ASSERT_TRUE(RunUntil([&] { return Window<ContactUsWindow>() == nullptr; }, 200));
    }
}

TEST_F(ContactUsTest, AnEmojiCannotBeTypedIntoTheMessageButCanIntoTheAddress) {
    Open();
    // Six characters are typed and five are taken. The emoji drops out and leaves the two spaces
    // around it side by side.
    EXPECT_EQ(Message().TypeText("ok \U0001F600 é"), 5);
    EXPECT_EQ(Message().GetText(), "ok  é");
    Email().TypeText("\U0001F600@example.test");
    EXPECT_EQ(Email().GetText(), "\U0001F600@example.test");
    struct Case {
        char32_t in;
        char32_t out;
    };
    // A result of 0 means the character is refused. 0xFFFF is the last one let through and 0x10000
    // the first beyond it; 0xD83D and 0xDE00 are the two surrogate halves that make up U+1F600 in
    // UTF-16, and are refused singly too.
    for (const Case& c : {Case{U'a', U'a'}, Case{0xFFFF, 0xFFFF}, Case{0xD83D, 0}, Case{0xDE00, 0},
                          Case{0x1F600, 0}, Case{0x10000, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.in));
        EXPECT_EQ(ContactUsWindow::inputValidator(c.in), c.out);
    }
}

TEST_F(ContactUsTest, TimesAreWholeSecondsInTheDevicesZone) {
    // The offset is in milliseconds. Two hours turn second 0 into 02:00:00, and move 1,700,000,000
    // from 22:13:20 on 14 November past midnight to the 15th.
    clock.SetOffset(2 * 3600 * 1000);
    EXPECT_EQ(ContactUsWindow::UnixTimeStampToDateTime(0), "01-01 02:00:00");
    EXPECT_EQ(ContactUsWindow::UnixTimeStampToDateTime(1'700'000'000), "11-15 00:13:20");
    clock.SetOffset(0);
    // A reply stored at 1.999 s past a second shows that second.
    Open();
    // Divided by 1000 this is second 1,700,000,001, which gives 22:13:21. Rounding instead of
    // cutting off would show 22.
    clock.Set(1'700'000'001'999ull);
    ASSERT_TRUE(server->AddSupportReply(player, "noted"));
    Reopen();
    ASSERT_EQ(Thread().size(), 1u);
    EXPECT_EQ(window->Cells()[0]->TimeText()->GetText(), "11-14 22:13:21");
}

TEST_F(ContactUsTest, AnyKindButThePlayersShowsAsTheSupportTeams) {
    StartAgreement();
    player = SignIn();
    SListComplainMessage thread;
    // Kind 0 is the player's own. The cast lets 7 through as a kind that may come later, and it
    // must land on the support side instead of being lost or shown as the player's.
    for (const auto& [type, text] : {std::pair{0, "mine"}, {1, "theirs"}, {7, "a kind of later"}}) {
        ComplainMessage& message = *thread.add_messages();
        message.set_message(text);
        message.set_message_type(static_cast<ComplainMessage::MessageType>(type));
    }
    // The server answers the read with this ready-made thread. It is set before Open, because
    // opening the window is what reads the thread.
    server->InjectFault("/api/game/complain/read", Fault::WithStatus(200, thread.SerializeAsString()));
    Open();
    EXPECT_EQ(Thread(),
              (std::vector<std::string>{"me: mine", "support: theirs", "support: a kind of later"}));
}

TEST_F(ContactUsTest, FailuresShowNothingAndRepliesToAClosedWindowAreDropped) {
    Open();
    // The failed send must leave no trace in the thread and raise no notice; the text stays in the
    // field as the one way back to sending it.
    server->InjectFault("/api/game/complain/update", Fault::WithError(500, SERVER_INTERNAL_ERROR, "down"));
    Message().SetText("are you there");
    Send();
    EXPECT_TRUE(Thread().empty()) << "no bubble for a failed send";
    EXPECT_EQ(Message().GetText(), "are you there") << "the text stays for another try";
    EXPECT_FALSE(NoticeOpen());

    // Closed while the thread and a send are on their way.
    ASSERT_TRUE(server->AddSupportReply(player, "late"));
    // Holds up the answer to the read, so that the window is closed before its thread arrives.
    server->InjectFault("/api/game/complain/read", Fault::Delayed(300));
    window->Close();
    ASSERT_TRUE(RunUntil([&] { return Window<ContactUsWindow>() == nullptr; }, 200));
    window = framework->UIManager()->OpenWindow<ContactUsWindow>(vexa::UILayer::Common);
    ASSERT_TRUE(Opened(window));
    // Follows the window without keeping it: Get gives null once the window is destroyed, which a
    // plain pointer could not tell.
    engine::Ref<ContactUsWindow> alive(window);
    window->Close();
    // Emptied after the close, so that an error found below comes from what happened once the
    // window was closing, such as the late answer.
    log.Clear();
    ASSERT_TRUE(Idle());
    RunFrames(30);
    EXPECT_EQ(alive.Get(), nullptr);
    for (const auto& line : log.Lines()) EXPECT_NE(line.severity, engine::LogSeverity::Error) << line.text;
}

}  // namespace
}  // namespace game
