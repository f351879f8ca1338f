/*
 * Runs the mail manager and its two windows against a local game server, with a clock and frames
 * that the tests drive themselves. A typical test puts a mail on the server, fetches the list past
 * the request interval, then claims or opens the mail and checks the wallet, the list, the windows
 * and the log. Faults injected into the server stand for errors, late answers and replaced
 * replies. The fixture starts the account before the mailbox, and the tests rely on that order.
 */
#include "game/features/mail/mail_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/ui_text.h"
#include "framework/gamedata/cook_storage.h"
#include "game/features/mail/mail_window.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/rewards/claim_reward_window.h"
#include "game/testing/account_fixture.h"

namespace game::testing {
namespace {

// The mailbox against the local game server: the account signed in, then the mail subsystem started.
class MailManagerTest : public AccountTest {
protected:
    // The HUD registry is installed before the mailbox starts, so that the mailbox can add its
    // entry to it. The sign-in also comes first, so it triggers no fetch and each test begins with
    // no list request sent.
    void SetUp() override {
        AccountTest::SetUp();
        hud_installation = services.Install<LobbyHudFeatureRegistry>(hud);
        StartAccount();
        player = SignIn();
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->RegisterSubsystem<MailManager>());
        ASSERT_TRUE(RunUntil([&] { return Started<MailManager>(); }));
        // Taken once the start has finished; the tests use this pointer without checking it again.
        mail = container->Subsystem<MailManager>();
    }

    // Builds a normal mail whose rewards are numbered from 1 in the order given, so a log line
    // naming RewardId 2 means the second pair. An expiry of 0 is used for mails that should not
    // expire.
    static Mail MakeMail(const std::string& title, std::uint64_t expire_time,
                         std::vector<std::pair<std::string, int>> rewards = {{"gem", 10}}) {
        Mail m;
        m.set_mail_type(NORMAL);
        m.mutable_mail_info()->set_title(title);
        m.mutable_mail_info()->set_message("text of " + title);
        int id = 1;
        for (const auto& [type, count] : rewards) {
            Reward& reward = *m.add_rewards();
            reward.set_reward_type(type);
            reward.set_reward_value(static_cast<std::uint32_t>(count));
            reward.set_reward_id(static_cast<std::uint32_t>(id++));
        }
        m.set_expire_time(expire_time);
        return m;
    }
    // Gives back the id the server chose for the mail, since the mail passed in carries none.
    std::string Send(const Mail& m) {
        const std::string id = server->AddMail(player, m);
        EXPECT_FALSE(id.empty());
        return id;
    }
    // A fresh list from the server, past the two seconds between requests.
    void Fetch() {
        // 130 frames of 1/60 s make about 2.17 s, just over the interval of 2 s, so the request is
        // not held back.
        RunFrames(130, 1.f / 60.f);
        mail->RequestMailList();
        EXPECT_TRUE(Idle());
    }
    void Claim(const std::string& id) {
        mail->ClaimMail(id);
        EXPECT_TRUE(Idle());
    }
    std::uint64_t NowS() const { return clock.UtcNowMs() / 1000; }

    LobbyHudFeatureRegistry hud;
    vexa::ServiceRegistry::Installation hud_installation;
    std::uint64_t player = 0;
    MailManager* mail = nullptr;
};

// The mail is sent before two sign-ins in a row: the first fetches the list, the second falls
// within the interval and sends nothing. After 130 more frames a third sign-in raises the count to
// 2.
TEST_F(MailManagerTest, TheListComesAfterTheSignInAndTwoRequestsWithinTwoSecondsSendOne) {
    EXPECT_EQ(Requests("/api/game/mail/read"), 0) << "the start asks nothing by itself";
    Send(MakeMail("one", 0));
    SignIn();
    SignIn();
    EXPECT_EQ(Requests("/api/game/mail/read"), 1);
    ASSERT_EQ(mail->MailList().size(), 1u);
    EXPECT_TRUE(mail->HasReminder());
    EXPECT_TRUE(hud.HasReminder(LobbyFeature::Mail));
    RunFrames(130);
    SignIn();
    EXPECT_EQ(Requests("/api/game/mail/read"), 2) << "two seconds later";
}

TEST_F(MailManagerTest, AnEmptyReplyEmptiesTheListAndTheWindowShowsTheNotice) {
    Send(MakeMail("one", NowS() + 30));
    Fetch();
    ASSERT_EQ(mail->MailList().size(), 1u);
    int refreshed = 0;
    // Connected after the first fetch, so the count covers just the changes from here on.
    mail->MailRefreshCallback.Connect([&] { ++refreshed; });
    auto* window = dynamic_cast<MailWindow*>(hud.OpenWindow(LobbyFeature::Mail));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Items().size(), 1u);
    EXPECT_FALSE(window->GetObject().Find("FBMailBox/MidImage")->ActiveSelf());
    // 31 s pass on the clock against a lifetime of 30 s. The frames run by the fetch serve the
    // request interval, the clock serves the expiry.
    clock.Advance(31'000);  // gone from the server's list
    Fetch();
    EXPECT_TRUE(mail->MailList().empty());
    EXPECT_FALSE(mail->HasReminder());
    // At least one, because the number of signals raised on the way is not what this test fixes.
    EXPECT_GE(refreshed, 1);
    EXPECT_TRUE(window->Items().empty());
    EXPECT_TRUE(window->GetObject().Find("FBMailBox/MidImage")->ActiveSelf());
}

TEST_F(MailManagerTest, AClaimGrantsEveryRewardOnceInOneWindowAndTheMailLeaves) {
    Send(MakeMail("gift", 0, {{"gem", 5}, {"coin", 100}, {"energy", 1}, {"gem", 7}, {"coin", 3}}));
    Fetch();
    ASSERT_EQ(mail->MailList().size(), 1u);
    // Copied out as a string, because the claim removes the mail from the list and the id is
    // needed again for the second claim.
    const std::string id = mail->MailList().front().GetMail().mail_id();
    const int diamonds = Wallet().Diamond(), coins = Wallet().Coin();
    Claim(id);
    // Two entries of each currency must add up: 5 + 7 gems and 100 + 3 coins.
    EXPECT_EQ(Wallet().Diamond(), diamonds + 12);
    EXPECT_EQ(Wallet().Coin(), coins + 103);
    EXPECT_TRUE(mail->MailList().empty());
    ClaimRewardWindow* shown = Window<ClaimRewardWindow>();
    ASSERT_NE(shown, nullptr);
    // A second claim is refused by the server and grants nothing.
    mail->ClaimMail(id);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Wallet().Diamond(), diamonds + 12);
    EXPECT_TRUE(log.Contains("ClaimMail error: [ParameterError]"));
}

// One mail mixes a known and an unknown type, the other has an unknown one alone. The first must
// still grant its 5 gems, and the second must leave the list although it grants nothing.
TEST_F(MailManagerTest, UnknownRewardTypesAreSkippedAndAMailOfNoneKnownStillLeaves) {
    Send(MakeMail("odd", 0, {{"gem", 5}, {"unicorn", 1}}));
    Send(MakeMail("none", 0, {{"unicorn", 1}}));
    Fetch();
    ASSERT_EQ(mail->MailList().size(), 2u);
    const int diamonds = Wallet().Diamond();
    Claim(mail->MailList()[0].GetMail().mail_id());
    EXPECT_EQ(Wallet().Diamond(), diamonds + 5);
    EXPECT_TRUE(log.Contains("ClaimMail error, not found RewardId: 2"));
    // The first claim's reward window is closed here, so that finding none at the end proves the
    // second claim opened none.
    Window<ClaimRewardWindow>()->Close();
    RunFrames(30);
    // The first mail has left the list, so index 0 now names the other one.
    Claim(mail->MailList()[0].GetMail().mail_id());
    EXPECT_TRUE(mail->MailList().empty());
    EXPECT_EQ(Window<ClaimRewardWindow>(), nullptr) << "nothing to show";
}

// A claim the server has taken does not remove a questionnaire from the client's list at once,
// unlike a normal mail; it goes with the next fetch, which no longer contains it.
TEST_F(MailManagerTest, AClaimedQuestionnaireStaysUntilTheNextList) {
    Mail questionnaire = MakeMail("survey", 0);
    questionnaire.set_mail_type(QUESTIONNAIRE);
    Send(questionnaire);
    Fetch();
    Claim(mail->MailList().front().GetMail().mail_id());
    EXPECT_EQ(mail->MailList().size(), 1u);
    Fetch();
    EXPECT_TRUE(mail->MailList().empty());
}

TEST_F(MailManagerTest, ServerErrorsAreLoggedAndChangeNothing) {
    Send(MakeMail("one", 0));
    Fetch();
    const std::string id = mail->MailList().front().GetMail().mail_id();
    // The fault spoils one claim: the same claim at the end of the test goes through and grants
    // the default 10 gems.
    server->InjectFault("/api/game/mail/claim", tools::GameServer::Fault::WithError(500, 10, "down"));
    const int diamonds = Wallet().Diamond();
    Claim(id);
    EXPECT_EQ(Wallet().Diamond(), diamonds);
    EXPECT_EQ(mail->MailList().size(), 1u) << "a mail whose claim failed stays";
    EXPECT_TRUE(log.Contains("ClaimMail error: [ServerInternalError], down"));
    server->InjectFault("/api/game/mail/read", tools::GameServer::Fault::WithError(500, 10, "down"));
    Fetch();
    // A failed fetch must keep the old list and not empty it, otherwise the claim below would have
    // no mail to grant from.
    EXPECT_EQ(mail->MailList().size(), 1u);
    EXPECT_TRUE(log.Contains("ListMail error: [ServerInternalError], down"));
    Claim(id);
    EXPECT_EQ(Wallet().Diamond(), diamonds + 10) << "the claim taken once the server is back";
}

TEST_F(MailManagerTest, AClaimAnsweredAfterANewListWithoutTheMailGrantsNothing) {
    const std::string id = Send(MakeMail("one", 0));
    Fetch();
    // The claim's answer is held back so that a new list can overtake it.
    server->InjectFault("/api/game/mail/claim", tools::GameServer::Fault::HeldBack());
    mail->ClaimMail(id);
    // Meanwhile a list without the mail replaces the client's.
    server->InjectFault("/api/game/mail/read",
                        tools::GameServer::Fault::WithStatus(200, SListMails().SerializeAsString()));
    RunFrames(130);
    mail->RequestMailList();
    // Waits for the list itself to empty, as the claim is still unanswered at this point.
    ASSERT_TRUE(Settle([&] { return mail->MailList().empty(); }));
    // Read just before the held answer is released, so any grant made by that answer would show as
    // a difference.
    const int diamonds = Wallet().Diamond();
    server->ReleaseHeld();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Wallet().Diamond(), diamonds);
}

TEST_F(MailManagerTest, AnExpiredMailIsGoneFromTheServersNextList) {
    Send(MakeMail("soon", NowS() + 30));
    Fetch();
    ASSERT_EQ(mail->MailList().size(), 1u);
    clock.Advance(31'000);
    Fetch();
    EXPECT_TRUE(mail->MailList().empty());
}

// Needs no server: the mails are built by hand. With both translations "de" is found directly and
// "fr" falls back to English; with German alone "fr" falls through to the mail's own title.
TEST_F(MailManagerTest, TheTextsAreThePlayersLanguageElseEnglishElseTheMailsOwn) {
    Mail m = MakeMail("own", 0);
    MailInfo german, english;
    german.set_title("Titel");
    english.set_title("Title");
    MailData both([&] {
        Mail copy = m;
        (*copy.mutable_locale_mail_infos())["de"] = german;
        (*copy.mutable_locale_mail_infos())["en"] = english;
        return copy;
    }());
    MailData german_only([&] {
        Mail copy = m;
        (*copy.mutable_locale_mail_infos())["de"] = german;
        return copy;
    }());
    EXPECT_EQ(both.GetLocalizeInfo("de").title(), "Titel");
    EXPECT_EQ(both.GetLocalizeInfo("fr").title(), "Title");
    EXPECT_EQ(german_only.GetLocalizeInfo("fr").title(), "own");
}

TEST_F(MailManagerTest, AnOpenedMailIsMarkedReadAndItsTextsShowAsPlainText) {
    // 25 hours give a label with both days and hours, and four rewards are one more than the
    // window has cells for.
    Mail m = MakeMail("<link=\"https://example.com\">Win</link>", NowS() + 25 * 3600,
                      {{"gem", 5}, {"coin", 1}, {"energy", 1}, {"gem", 2}});
    m.mutable_mail_info()->set_message("<sprite name=\"x\">click");
    Send(m);
    Fetch();
    auto* window = dynamic_cast<MailWindow*>(hud.OpenWindow(LobbyFeature::Mail));
    ASSERT_NE(window, nullptr);
    RunFrames(2);
    ASSERT_EQ(window->Items().size(), 1u);
    MailWindow::MailItemUI& item = *window->Items().front().Get();
    EXPECT_TRUE(item.GetObject().Find("New")->ActiveSelf());
    auto* name = item.GetObject().Find("Name")->GetComponent<engine::RichTextLabel>();
    EXPECT_EQ(name->ShownText(), "<link=\"https://example.com\">Win</link>")
        << "the markup is shown, not acted on";
    // The id is copied before the tap, because opening the mail redraws the list and replaces its
    // items; the item reference is not used after that.
    const std::string id = item.MailId();
    EXPECT_FALSE(mail->IsMailRead(id));
    Tap(PathOf(*item.GetObject().Find("Button")));
    RunFrames(30);
    auto* opened = Window<MailAnnouncementWindow>();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(mail->IsMailRead(id));
    EXPECT_EQ(Cook().MailStateDict().Count(), 1);
    const std::string content = "Floor/Image/Mail_content/";
    auto text = [&](const std::string& path) {
        return opened->GetObject().Find(content + path)->GetComponent<engine::RichTextLabel>()->ShownText();
    };
    EXPECT_EQ(text("Content/Scroll View/Viewport/Content/Text1"), "<sprite name=\"x\">click");
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(opened->GetObject().Find(content + "Bonus/" + std::to_string(i))->ActiveSelf());
    EXPECT_TRUE(opened->GetObject().Find(content + "Button")->ActiveSelf());
    EXPECT_FALSE(opened->GetObject().Find(content + "GoToButton")->ActiveSelf());
    // Hours are cut down, so a single second less than 25 hours would read 1d0h.
    EXPECT_NE(text("RemainingTime").find(" 1d1h"), std::string::npos) << text("RemainingTime");
    // Its marker goes from the list.
    ASSERT_EQ(window->Items().size(), 1u);
    // The item is fetched from the window again, since the redraw made a new one.
    EXPECT_FALSE(window->Items().front().Get()->GetObject().Find("New")->ActiveSelf());
    const int diamonds = Wallet().Diamond();
    Tap(PathOf(*opened->GetObject().Find(content + "Button")));
    EXPECT_TRUE(Idle());
    // 5 gems from the first reward and 2 from the fourth, which has no cell.
    EXPECT_EQ(Wallet().Diamond(), diamonds + 7) << "all four rewards, three of them shown";
}

TEST_F(MailManagerTest, TheRemainingTimeShowsDaysAndHoursOrHoursAndMinutes) {
    const std::uint64_t now = clock.UtcNowMs();
    const std::uint64_t now_s = now / 1000;
    // The window serves just as the UI object through which the translator is reached.
    vexa::BaseUI& ui = *framework->UIManager()->OpenWindow<MailWindow>(vexa::UILayer::Common);
    struct Case {
        std::uint64_t expire_s;
        std::optional<std::string> shown;
    };
    // The 24-hour case sits on the border: exactly one day still takes the hours form, while 25
    // hours take the days form. An expiry one second past and an expiry of 0 both give no text.
    const Case cases[] = {
        {now_s + 25 * 3600, "Expires in 1d1h"},
        {now_s + 90 * 60, "Expires in 01:30"},
        {now_s + 24 * 3600, "Expires in 24:00"},
        {now_s - 1, std::nullopt},
        {0, std::nullopt},
    };
    for (const Case& c : cases) {
        // The time is cut to a whole second because expiries are whole seconds; otherwise the
        // leftover milliseconds would turn 01:30 into 01:29.
        const std::optional<std::string> shown =
            MailAnnouncementWindow::RemainingTimeText(c.expire_s, now - now % 1000, ui);
        EXPECT_EQ(shown, c.shown) << c.expire_s;
    }
    // A time past what milliseconds can count is far ahead, not before now.
    const std::int64_t left =
        std::numeric_limits<std::int64_t>::max() - static_cast<std::int64_t>(now - now % 1000);
    // The largest 64-bit second is capped at the largest signed millisecond value, from which the
    // expected days and hours are worked out in the same way.
    EXPECT_EQ(MailAnnouncementWindow::RemainingTimeText(~std::uint64_t{0}, now - now % 1000, ui),
              "Expires in " + std::to_string(left / 86'400'000) + "d" +
                  std::to_string(left % 86'400'000 / 3'600'000) + "h");
}

}  // namespace
}  // namespace game::testing
