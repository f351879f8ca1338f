/*
 * Checks the agreement manager and its windows through the shared AgreementTest fixture, which
 * supplies the services, clock, input and recorded routes. The tests start the manager, bring the
 * save and last level into a given state, ask for a pop-up and then tap its nodes. They read the
 * outcome from the save's records, the logged steps, the opened addresses and the routes. Closing
 * is animated, so a test waits for a window to disappear before it relies on that. The rate-us
 * rule and its answers run as tables, one row per case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "build_settings/app_links.h"
#include "engine/rect_transform.h"
#include "framework/core/utils.h"
#include "game/agreement/agreement_manager.h"
#include "game/agreement/bind_fb_window.h"
#include "game/agreement/privacy_window.h"
#include "game/agreement/rate_us_window.h"
#include "game/agreement/setting_window.h"
#include "game/model/services/agreement_services.h"
#include "game/model/zarn_sublevel.h"
#include "game/testing/agreement_fixture.h"

namespace game {
namespace {

using testing::AgreementTest;
// One day in milliseconds, the unit of the pop-up timestamps and of the test clock.
constexpr std::uint64_t kDay = vexa::Utils::DayMillisecond;

TEST_F(AgreementTest, TheConsentWindowHasOnlyItsAgreementAsAWayOnAndThenEntersTheFirstLevel) {
    StartAgreement();
    AgreementService& popups = services.Get<AgreementService>();
    ASSERT_TRUE(popups.TryPopupPrivacy());
    auto* window = Window<PrivacyWindow>();
    ASSERT_TRUE(Opened(window));
    EXPECT_EQ(window->Layer(), vexa::UILayer::Block) << "above every other window";
    EXPECT_EQ(CountStep("FTEEvent", "FTE_EVENT_PRIVACY_POP"), 1);
    EXPECT_EQ(MissingNodeLines(), 0);

    // The rectangle of the whole window, not of its panel, so a point 5 units in from its corner
    // falls beside the panel.
    const engine::Rect area = window->GetObject().GetComponent<engine::RectTransform>()->WorldRect();
    input->Tap({area.x + 5.f, area.y + 5.f});  // outside the panel
    // Thirty frames leave time for an unwanted close to show before the window is checked.
    RunFrames(30);
    EXPECT_TRUE(IsOpen(window)) << "a tap outside does nothing";
    TapIn(*window, "PrivacyPolicy/UI/BtnPrivacyPolicy");
    RunFrames(30);
    EXPECT_TRUE(IsOpen(window)) << "reading the policy keeps the window";
    EXPECT_EQ(engine.GetApplication().opened_urls,
              std::vector<std::string>{std::string(build_settings::PrivacyPolicyUrl)});
    // Neither the tap outside nor reading the policy may lead into the game.
    EXPECT_TRUE(routes.empty());

    TapIn(*window, "PrivacyPolicy/UI/AgreeButton");
    EXPECT_TRUE(Cook().PrivacyAgreed());
    // The acceptance is kept in two places, in the cook save and as 1 under key_GDPR in the
    // key-value store, and both are checked.
    EXPECT_EQ(engine.GetKeyValueStore().GetInt(AgreementManager::key_GDPR), 1);
    EXPECT_TRUE(HasStep("FTEEvent", "FTE_EVENT_PRIVACY_ACCEPT"));
    ASSERT_EQ(routes, std::vector<std::string>{"level"});
    ASSERT_NE(entered_sublevel, nullptr);
    EXPECT_EQ(entered_sublevel->ID(), ZarnManager::FirstSublevelID);
    EXPECT_TRUE(RunUntil([&] { return Window<PrivacyWindow>() == nullptr; }, 200));

    // Accepted: the window does not come again.
    EXPECT_FALSE(popups.TryPopupPrivacy());
    // A few frames pass so that a window opened with a delay would be noticed too.
    RunFrames(5);
    EXPECT_EQ(Window<PrivacyWindow>(), nullptr);
}

TEST_F(AgreementTest, AgreeingTwiceInARowAgreesOnceAndEntersOnce) {
    StartAgreement();
    ASSERT_TRUE(agreement->TryPopupPrivacy());
    auto* window = Window<PrivacyWindow>();
    ASSERT_TRUE(Opened(window));
    TapIn(*window, "PrivacyPolicy/UI/AgreeButton");
    // The state test in on_agree_clicked has to turn this tap away, which leaves one route and one
    // accept step.
    TapIn(*window, "PrivacyPolicy/UI/AgreeButton");  // while it closes
    RunFrames(3);
    EXPECT_EQ(routes, std::vector<std::string>{"level"});
    EXPECT_EQ(CountStep("FTEEvent", "FTE_EVENT_PRIVACY_ACCEPT"), 1);
    EXPECT_TRUE(Cook().PrivacyAgreed());
}

// Agreeing on the login scene enters the first level, except for a bound account that came there
// to sign in: it stays to sign in first rather than play on as nobody.
TEST_F(AgreementTest, AgreeingLeavesABoundAccountWithoutSignInToSignInFirst) {
    struct Case {
        const char* name;
        bool bound;
        bool signed_in;
        bool enters;
    };
    const Case cases[] = {
        {"a guest without a sign-in", false, false, true},
        {"a signed-in guest", false, true, true},
        {"a bound, signed-in player", true, true, true},
        {"a bound player without a sign-in", true, false, false},
    };
    StartAgreement();
    SignIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes.clear();
        // The cases share one fixture, so the acceptance is withdrawn each time; otherwise the
        // window would come only for the first case.
        Cook().SetPrivacyAgreed(false);
        Common().SetFacebookID(c.bound ? std::optional<std::string>("fb-100001") : std::nullopt);
        if (!c.signed_in) {
            Auth().SetToken(std::nullopt);
            Auth().SetRefreshToken(std::nullopt);
        } else if (Token().empty()) {
            SignIn();
        }
        ASSERT_TRUE(agreement->TryPopupPrivacy());
        auto* window = Window<PrivacyWindow>();
        ASSERT_TRUE(Opened(window));
        TapIn(*window, "PrivacyPolicy/UI/AgreeButton");
        // The acceptance is kept in each case; only entering the level depends on the account.
        EXPECT_TRUE(Cook().PrivacyAgreed());
        EXPECT_EQ(!routes.empty(), c.enters);
        // The old window must be gone before the next case looks for its own by type.
        ASSERT_TRUE(RunUntil([&] { return Window<PrivacyWindow>() == nullptr; }, 200));
    }
}

// One row of the rule: the state before the check and whether the window is expected to open.
struct RateUsCase {
    // Becomes part of the test's name, for which googletest takes only letters, digits and
    // underscores.
    const char* name;
    RestaurantSceneState last_level;
    bool reached;               // the pop-up's level is unlocked
    int state;                  // of the "RateUs" record
    std::int64_t shown_ago_ms;  // before now; negative: after now (a clock set back); 0 with `never`
    bool never;
    bool opens;
};

class RateUsRule : public AgreementTest, public ::testing::WithParamInterface<RateUsCase> {};

TEST_P(RateUsRule, OpensOnlyWhenEveryTestPasses) {
    const RateUsCase& c = GetParam();
    StartAgreement();
    if (c.reached) WinFirstSublevel();
    SetLastLevel(c.last_level);
    const std::uint64_t now = clock.UtcNowMs();
    const auto record = Popup(AgreementManager::key_RateUs);
    record->SetState(c.state);
    // Subtracted as signed numbers so that a negative age works: -5000 gives now + 5000, a last
    // show in the future. A row with never stores 0 instead.
    record->SetLastPopupTimestamp(
        c.never ? 0 : static_cast<std::uint64_t>(static_cast<std::int64_t>(now) - c.shown_ago_ms));
    // Starting from 3 tells the outcomes apart: an opened window makes it 4, a refused one leaves
    // 3.
    record->SetPopupTimes(3);
    const std::uint64_t last_before = record->LastPopupTimestamp();

    // Starts as a non-null value that is no real window, so the null expected after a refusal must
    // have been written by the call.
    vexa::WindowUI* window = reinterpret_cast<vexa::WindowUI*>(std::uintptr_t{0x40});
    const bool opened = services.Get<AgreementService>().TryPopupRateUs(window);
    EXPECT_EQ(opened, c.opens);
    const auto after = Popup(AgreementManager::key_RateUs);
    if (c.opens) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window, Window<RateUsWindow>());
        EXPECT_EQ(window->Layer(), vexa::UILayer::Common);
        // Opening stamps the record with the current time and counts the show, which is what the
        // next day's check starts from.
        EXPECT_EQ(after->LastPopupTimestamp(), now);
        EXPECT_EQ(after->PopupTimes(), 4);
        ASSERT_TRUE(Opened(window));
        EXPECT_TRUE(HasStep("FTEEvent", "FTE_EVENT_RATE_US_POP " + std::to_string(zarn->MaxLevel())));
    } else {
        EXPECT_EQ(window, nullptr);
        RunFrames(3);
        EXPECT_EQ(Window<RateUsWindow>(), nullptr);
        EXPECT_EQ(after->LastPopupTimestamp(), last_before) << "a check that fails changes nothing";
        EXPECT_EQ(after->PopupTimes(), 3);
    }
}

// The first row passes every condition, and each refused row differs from it in one: the last
// level's outcome, the unlocked level, the record's state or the time since the last show. The
// day's limit is inclusive: kDay - 1 refuses and kDay opens. A last show 5000 ms ahead of the
// clock opens as well, so a clock set back does not silence the question.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateUsRule,
    ::testing::Values(
        RateUsCase{"after_a_won_level_the_first_time", RestaurantSceneState::Completed, true, 0, 0, true,
                   true},
        RateUsCase{"after_a_failed_level", RestaurantSceneState::Failed, true, 0, 0, true, false},
        RateUsCase{"after_a_broken_off_level", RestaurantSceneState::Breaked, true, 0, 0, true, false},
        RateUsCase{"before_any_level_this_run", RestaurantSceneState::None, true, 0, 0, true, false},
        RateUsCase{"while_a_level_is_played", RestaurantSceneState::Playing, true, 0, 0, true, false},
        RateUsCase{"before_its_level", RestaurantSceneState::Completed, false, 0, 0, true, false},
        RateUsCase{"once_answered", RestaurantSceneState::Completed, true, 1, 0, true, false},
        RateUsCase{"one_ms_short_of_a_day", RestaurantSceneState::Completed, true, 0,
                   static_cast<std::int64_t>(kDay) - 1, false, false},
        RateUsCase{"exactly_a_day_later", RestaurantSceneState::Completed, true, 0,
                   static_cast<std::int64_t>(kDay), false, true},
        RateUsCase{"a_clock_set_back_before_the_last_show", RestaurantSceneState::Completed, true, 0, -5000,
                   false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgreementTest, ALaterLobbyVisitWithoutANewLevelStillCountsTheLastWonLevel) {
    StartAgreement();
    vexa::WindowUI* window = RateUsAfterAWonLevel();
    ASSERT_NE(window, nullptr);
    TapIn(*window, "RateUs/close");
    ASSERT_TRUE(RunUntil([&] { return Window<RateUsWindow>() == nullptr; }, 200));
    EXPECT_FALSE(agreement->TryPopupRateUs(window)) << "not twice a day";
    // Exactly one day passes and no level is played, so the won level set up at the start is still
    // the last one.
    clock.Advance(kDay);
    EXPECT_TRUE(agreement->TryPopupRateUs(window)) << "closing kept the question for another day";
}

// One way of leaving the rate-us window and the traces it should leave.
struct RateUsAnswer {
    const char* name;
    const char* node;  // null: a tap outside the panel
    // Whether the record should end as PopupStateFinished, after which the question does not
    // return.
    bool finished;
    const char* step;  // the funnel step of the answer, or null
    bool store_opened;
};

class RateUsAnswers : public AgreementTest, public ::testing::WithParamInterface<RateUsAnswer> {};

TEST_P(RateUsAnswers, EitherAnswerEndsTheQuestionAndClosingKeepsIt) {
    const RateUsAnswer& c = GetParam();
    StartAgreement();
    vexa::WindowUI* window = RateUsAfterAWonLevel();
    ASSERT_NE(window, nullptr);
    if (c.node) {
        TapIn(*window, c.node);
    } else {
        // The window's corner, outside its panel.
        const engine::Rect area = window->GetObject().GetComponent<engine::RectTransform>()->WorldRect();
        // Unlike the consent window, this one names its panel as the click-outside area, so a tap
        // beside it closes the window.
        input->Tap({area.x + 5.f, area.y + 5.f});
        RunFrames(1);
    }
    EXPECT_TRUE(RunUntil([&] { return Window<RateUsWindow>() == nullptr; }, 200)) << "the window closes";
    EXPECT_EQ(Popup(AgreementManager::key_RateUs)->State() == AgreementManager::PopupStateFinished,
              c.finished);
    if (c.step) {
        EXPECT_TRUE(HasStep("FTEEvent", c.step));
    }
    // Counting the addresses also proves that the other ways out open no page.
    EXPECT_EQ(engine.GetApplication().opened_urls.size(), c.store_opened ? 1u : 0u);
    if (c.store_opened) {
        EXPECT_EQ(engine.GetApplication().opened_urls.front(), build_settings::StorePageUrl);
    }
}

// The step for "later" carries the highest level, 1011 in this fixture, while the five-star step
// is logged without one. The two ways of closing log no answer and leave the record unfinished.
INSTANTIATE_TEST_SUITE_P(Cases, RateUsAnswers,
                         ::testing::Values(RateUsAnswer{"five_stars", "RateUs/FirstButton", true,
                                                        "FTE_EVENT_RATE_US_TAP_5_STAR", true},
                                           RateUsAnswer{"later", "RateUs/LaterButton", true,
                                                        "FTE_EVENT_RATE_US_TAP_CLOSE 1011", false},
                                           RateUsAnswer{"close", "RateUs/close", false, nullptr, false},
                                           RateUsAnswer{"a_tap_outside", nullptr, false, nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgreementTest, TheSocialBindingOfferHasTheSameRuleAndNeverComesToABoundAccount) {
    StartAgreement();
    WinFirstSublevel();
    SetLastLevel(RestaurantSceneState::Completed);
    // Every other condition is already met here, so the binding alone explains the refusal.
    Common().SetFacebookID("fb-100001");
    vexa::WindowUI* window = nullptr;
    EXPECT_FALSE(agreement->TryPopupBindFacebook(window)) << "already bound";
    EXPECT_EQ(window, nullptr);
    Common().SetFacebookID(std::nullopt);
    SetLastLevel(RestaurantSceneState::Failed);
    EXPECT_FALSE(agreement->TryPopupBindFacebook(window));
    SetLastLevel(RestaurantSceneState::Completed);
    ASSERT_TRUE(agreement->TryPopupBindFacebook(window));
    EXPECT_EQ(window, Window<BindFBWindow>());
    EXPECT_TRUE(HasStep("GameEvent", "GAME_EVENT_BINDFACEBOOK_POPUP lobby"));
    // The count is 1 because the two refusals before it were not counted as shows.
    EXPECT_EQ(Popup(AgreementManager::key_BindFacebook)->PopupTimes(), 1);
    EXPECT_EQ(Popup(AgreementManager::key_BindFacebook)->LastPopupTimestamp(), clock.UtcNowMs());
    ASSERT_TRUE(Opened(window));
    window->Close();
    ASSERT_TRUE(RunUntil([&] { return Window<BindFBWindow>() == nullptr; }, 200));
    EXPECT_FALSE(agreement->TryPopupBindFacebook(window)) << "not twice a day";
    // With the day over, the time no longer stands in the way, so the next refusal can come only
    // from the finished mark.
    clock.Advance(kDay);
    agreement->SetBindFacebookFinished();
    EXPECT_FALSE(agreement->TryPopupBindFacebook(window)) << "answered";
}

// The level is won and unlocked, a state in which the other pop-ups open, yet this one refuses and
// sets the pointer to null. The invite level must be the sublevel whose id stands in the global
// configuration.
TEST_F(AgreementTest, TheLikeUsQuestionHasNoRuleAndTheInviteLevelComesFromTheTable) {
    StartAgreement();
    WinFirstSublevel();
    SetLastLevel(RestaurantSceneState::Completed);
    vexa::WindowUI* window = reinterpret_cast<vexa::WindowUI*>(std::uintptr_t{0x40});
    EXPECT_FALSE(agreement->TryPopupLikeUs(window));
    EXPECT_EQ(window, nullptr);
    ASSERT_NE(agreement->GlobalConfig(), nullptr);
    ZarnSublevel* invite = agreement->InviteRewardLevel();
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->ID(), agreement->GlobalConfig()->InviteRewardLevel);
}

TEST_F(AgreementTest, AClearedSaveAsksForTheTermsAndThePopUpsAfresh) {
    StartAgreement();
    WinFirstSublevel();
    Cook().SetPrivacyAgreed(true);
    agreement->SetRateUsFinished();
    agreement->SetLikeUsFinished();
    EXPECT_EQ(Popup(AgreementManager::key_LikeUs)->State(), AgreementManager::PopupStateFinished);
    storage->ClearStorage();
    RunFrames(1);
    // Compares addresses: the manager must hold the storage object that is current after the
    // clearing, not one kept from before it.
    EXPECT_EQ(agreement->Storage(), storage->Storage<vexa::CookStorage>().get())
        << "the new records are read";
    EXPECT_NE(Popup(AgreementManager::key_RateUs)->State(), AgreementManager::PopupStateFinished);
    // The acceptance set above went with the old save, so the terms are asked for again.
    EXPECT_TRUE(agreement->TryPopupPrivacy());
}

// The caller needs only SettingsWindowService from the registry and gets back the very
// SettingWindow that is on screen.
TEST_F(AgreementTest, TheSettingsWindowOpensThroughTheRegistry) {
    StartAgreement();
    vexa::WindowUI* window = services.Get<SettingsWindowService>().Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, Window<SettingWindow>());
    EXPECT_EQ(window->Layer(), vexa::UILayer::Common);
    EXPECT_TRUE(Opened(window));
}

TEST_F(AgreementTest, TheManagerLeavesTheRegistryWhenItIsCleanedUp) {
    StartAgreement();
    // The registry's entry is the manager itself, not a wrapper around it.
    EXPECT_EQ(services.Find<AgreementService>(), agreement);
    EXPECT_TRUE(log.Contains("abtest: init AgreementManager"));
    vexa::SubsystemContainer* container = framework->SubsystemContainer();
    // Deregistering is a task, so the entry disappears only after some frames and the test has to
    // wait for it.
    engine.StartTask(*container, container->DeregisterSubsystem<AgreementManager>());
    EXPECT_TRUE(RunUntil([&] { return services.Find<AgreementService>() == nullptr; }, 10));
    EXPECT_EQ(services.Find<SettingsWindowService>(), nullptr);
    // Find gives null once the manager has left, but Get still returns a usable default whose
    // pop-ups report false, so callers of Get need no null test.
    EXPECT_FALSE(services.Get<AgreementService>().TryPopupPrivacy()) << "the default opens nothing";
}

}  // namespace
}  // namespace game
