#include "platform/desktop_ads_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Writes every event it hears as "<event> <unit>", with the error code's name for the failures.
class RecordingListener final : public AdsSdkListener {
public:
    std::vector<std::string> heard;

    // The only event without a unit, so it is written directly and its line has no space after the
    // name.
    void OnSdkInitialized() override { heard.push_back("SdkInitialized"); }
    void OnInterstitialLoaded(const std::string& unit) override { add("InterstitialLoaded", unit); }
    void OnInterstitialLoadFailed(const std::string& unit, const AdsError& e) override {
        add("InterstitialLoadFailed", unit, &e);
    }
    void OnInterstitialDisplayed(const std::string& unit) override { add("InterstitialDisplayed", unit); }
    void OnInterstitialDisplayFailed(const std::string& unit, const AdsError& e) override {
        add("InterstitialDisplayFailed", unit, &e);
    }
    void OnInterstitialClicked(const std::string& unit) override { add("InterstitialClicked", unit); }
    // The amount is dropped, so these tests see that revenue was reported but not how much.
    void OnInterstitialRevenuePaid(const std::string& unit, double) override {
        add("InterstitialRevenuePaid", unit);
    }
    void OnInterstitialHidden(const std::string& unit) override { add("InterstitialHidden", unit); }
    void OnRewardedAdLoaded(const std::string& unit) override { add("RewardedAdLoaded", unit); }
    void OnRewardedAdLoadFailed(const std::string& unit, const AdsError& e) override {
        add("RewardedAdLoadFailed", unit, &e);
    }
    void OnRewardedAdDisplayed(const std::string& unit) override { add("RewardedAdDisplayed", unit); }
    void OnRewardedAdDisplayFailed(const std::string& unit, const AdsError& e) override {
        add("RewardedAdDisplayFailed", unit, &e);
    }
    void OnRewardedAdClicked(const std::string& unit) override { add("RewardedAdClicked", unit); }
    void OnRewardedAdRevenuePaid(const std::string& unit, double) override {
        add("RewardedAdRevenuePaid", unit);
    }
    void OnRewardedAdHidden(const std::string& unit) override { add("RewardedAdHidden", unit); }
    void OnRewardedAdReceivedReward(const std::string& unit) override {
        add("RewardedAdReceivedReward", unit);
    }

    // Returns the events since the last call and leaves the list empty, so each comparison covers
    // only the polls in between.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

private:
    // The error is optional, and only its code reaches the line. A load that found no ad for unit
    // u reads "RewardedAdLoadFailed u NoFill", and the message text is not compared.
    void add(const char* what, const std::string& unit, const AdsError* error = nullptr) {
        std::string line = std::string(what) + " " + unit;
        if (error) line += " " + std::string(ToString(error->code));
        heard.push_back(line);
    }
};

class DesktopAdsSdkTest : public ::testing::Test {
protected:
    // The SDK is given the listener itself, not a copy. Members are destroyed in reverse order,
    // the listener before the SDK, so TearDown takes it off while both still exist.
    void SetUp() override { sdk.AddListener(listener); }
    void TearDown() override { sdk.RemoveListener(listener); }

    // Initialised, with the unit's ad loaded, and nothing heard yet.
    void Ready(bool rewarded, const std::string& unit) {
        // Initialises only once, so a test can call this for several units. The last Take drops
        // the events of starting and loading, including a load that the settings made fail.
        if (!sdk.IsInitialized()) {
            sdk.Initialize();
            sdk.Poll();
        }
        rewarded ? sdk.LoadRewardedAd(unit) : sdk.LoadInterstitial(unit);
        sdk.Poll();
        listener.Take();
    }

    DesktopAdsSdk sdk;
    RecordingListener listener;
};

TEST_F(DesktopAdsSdkTest, InitialisesInALaterPollAndLoadsNothingBefore) {
    sdk.SetSdkKey("key");
    sdk.SetUserId("player-1");
    // Asked before the start, so this load fails. Its answer still waits for the poll and comes
    // before SdkInitialized, because the answers keep the order of the calls.
    sdk.LoadRewardedAd("rv");
    sdk.Initialize();
    EXPECT_TRUE(listener.heard.empty()) << "nothing is answered inside a call";
    sdk.Poll();
    EXPECT_EQ(listener.Take(),
              (std::vector<std::string>{"RewardedAdLoadFailed rv NotInitialized", "SdkInitialized"}));
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(sdk.SdkKey(), "key");
    EXPECT_EQ(sdk.UserId(), "player-1");
    sdk.Initialize();
    sdk.Poll();
    EXPECT_TRUE(listener.heard.empty()) << "a second start says nothing";
}

// Each answer, for both kinds of unit: the events of a load and a show, poll by poll.
struct ShowCase {
    const char* answer;
    bool rewarded;
    std::vector<std::string> load;
    std::vector<std::vector<std::string>> show;  // what each poll after the show delivers
};

class DesktopAdsSdkAnswers : public DesktopAdsSdkTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(DesktopAdsSdkAnswers, LoadAndShowAsAnswered) {
    const ShowCase& c = GetParam();
    // The answer must be a word that Parse knows, since the result is dereferenced unchecked. It
    // is set before the load because it decides the load's result as well as the show's.
    sdk.GetSettings().answer = *DesktopAdsAnswer::Parse(c.answer);
    sdk.Initialize();
    sdk.Poll();
    listener.Take();
    c.rewarded ? sdk.LoadRewardedAd("u") : sdk.LoadInterstitial("u");
    sdk.Poll();
    EXPECT_EQ(listener.Take(), c.load);
    c.rewarded ? sdk.ShowRewardedAd("u") : sdk.ShowInterstitial("u");
    // Each row needs enough polls to bring its ad to the end, or the check below still finds it on
    // the screen.
    for (const auto& poll : c.show) {
        sdk.Poll();
        EXPECT_EQ(listener.Take(), poll);
    }
    EXPECT_FALSE(sdk.AdOnScreen());
    // Holds for a failed display too: the InternalError rows use up the loaded ad. A show refused
    // as NotReady by the settings is different and leaves the ad loaded, as a later test checks.
    EXPECT_FALSE(c.rewarded ? sdk.IsRewardedAdReady("u") : sdk.IsInterstitialReady("u")) << "shown once";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DesktopAdsSdkAnswers,
    ::testing::Values(
        ShowCase{"watch",
                 true,
                 {"RewardedAdLoaded u"},
                 {{"RewardedAdDisplayed u", "RewardedAdRevenuePaid u"},
                  {"RewardedAdReceivedReward u", "RewardedAdHidden u"}}},
        ShowCase{"watch",
                 false,
                 {"InterstitialLoaded u"},
                 {{"InterstitialDisplayed u", "InterstitialRevenuePaid u"}, {"InterstitialHidden u"}}},
        ShowCase{"close-early",
                 true,
                 {"RewardedAdLoaded u"},
                 {{"RewardedAdDisplayed u", "RewardedAdRevenuePaid u"}, {"RewardedAdHidden u"}, {}}},
        ShowCase{
            "display-fail", true, {"RewardedAdLoaded u"}, {{"RewardedAdDisplayFailed u InternalError"}, {}}},
        ShowCase{
            "display-fail", false, {"InterstitialLoaded u"}, {{"InterstitialDisplayFailed u InternalError"}}},
        ShowCase{
            "no-fill", true, {"RewardedAdLoadFailed u NoFill"}, {{"RewardedAdDisplayFailed u NotReady"}}},
        ShowCase{"load-fail",
                 false,
                 {"InterstitialLoadFailed u NetworkError"},
                 {{"InterstitialDisplayFailed u NotReady"}}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names and needs them to
        // differ. The kind is added because "watch" and "display-fail" occur twice, and dashes are
        // replaced: "close-early" becomes "close_early_rewarded".
        std::string name =
            std::string(info.param.answer) + (info.param.rewarded ? "_rewarded" : "_interstitial");
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

TEST(DesktopAdsAnswer, ParsesTheOptionsWords) {
    // "watch" is the default answer, so it equals a default-constructed value. Words must match
    // exactly: another case, a part of a word or a space for the dash gives no value.
    EXPECT_EQ(DesktopAdsAnswer::Parse("watch"), DesktopAdsAnswer{});
    EXPECT_EQ(DesktopAdsAnswer::Parse("no-fill")->load, DesktopAdsAnswer::Load::NoFill);
    EXPECT_EQ(DesktopAdsAnswer::Parse("close-early")->show, DesktopAdsAnswer::Show::CloseEarly);
    for (const char* wrong : {"", "Watch", "fill", "close early"})
        EXPECT_FALSE(DesktopAdsAnswer::Parse(wrong)) << wrong;
}

TEST_F(DesktopAdsSdkTest, APlayedAdWaitsForThePlayersCloseAndAnEarlyCloseEarnsNothing) {
    sdk.GetSettings().player_closes = true;
    Ready(true, "rv");
    EXPECT_FALSE(sdk.CloseAdOnScreen()) << "no ad is on the screen";
    // The ad counts as on the screen from this call on, but it can be closed only after the poll
    // that reports it displayed.
    sdk.ShowRewardedAd("rv");
    EXPECT_EQ(sdk.AdOnScreen(), "rv");
    EXPECT_FALSE(sdk.CloseAdOnScreen()) << "not displayed yet";
    // The first poll displays the ad and reports the revenue, and the second ends it and gives the
    // reward. Without the player_closes setting the second poll would hide it as well.
    sdk.Poll();
    sdk.Poll();
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"RewardedAdDisplayed rv", "RewardedAdRevenuePaid rv",
                                                         "RewardedAdReceivedReward rv"}));
    EXPECT_TRUE(sdk.AdOnScreenHasPlayed());
    for (int i = 0; i < 5; ++i) sdk.Poll();
    EXPECT_TRUE(listener.heard.empty()) << "the played ad stays until the player closes it";
    // Clicking and closing are accepted at once, and their events come together in the next poll,
    // in the order of the calls.
    EXPECT_TRUE(sdk.ClickAdOnScreen());
    EXPECT_TRUE(sdk.CloseAdOnScreen());
    EXPECT_FALSE(sdk.CloseAdOnScreen()) << "closing already";
    sdk.Poll();
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"RewardedAdClicked rv", "RewardedAdHidden rv"}));

    // Closed while it plays: hidden, and its end never comes.
    sdk.LoadRewardedAd("rv");
    sdk.Poll();
    sdk.ShowRewardedAd("rv");
    sdk.Poll();
    // Drops the load, display and revenue events, so that only what follows the close is compared.
    listener.Take();
    EXPECT_TRUE(sdk.CloseAdOnScreen());
    // Two polls, because the reward would come in the second one if closing did not cancel it.
    sdk.Poll();
    sdk.Poll();
    EXPECT_EQ(listener.Take(), std::vector<std::string>{"RewardedAdHidden rv"});
    // The counters include both rounds, the first one loaded by Ready.
    EXPECT_EQ(sdk.Shows("rv"), 2);
    EXPECT_EQ(sdk.Loads("rv"), 2);
}

TEST_F(DesktopAdsSdkTest, RefusesASecondAdOnTheScreenAndAUnitThatIsNotReady) {
    Ready(false, "is");
    Ready(true, "rv");
    // Overrides a unit that is loaded: the ad stays in place but is reported as not ready and its
    // show is refused. Clearing the list makes it ready again without another load.
    sdk.GetSettings().not_ready = {"rv"};
    EXPECT_FALSE(sdk.IsRewardedAdReady("rv"));
    EXPECT_FALSE(sdk.IsRewardedAdReady("is")) << "an interstitial unit is no rewarded unit";
    sdk.ShowRewardedAd("rv");
    sdk.Poll();
    EXPECT_EQ(listener.Take(), std::vector<std::string>{"RewardedAdDisplayFailed rv NotReady"});
    sdk.GetSettings().not_ready.clear();
    EXPECT_TRUE(sdk.IsRewardedAdReady("rv")) << "a refused show leaves the ad loaded";
    // Both shows are asked before one poll. The first takes the screen at once, so the second is
    // refused although its own ad is ready, and that failure comes after the events of the first.
    sdk.ShowInterstitial("is");
    sdk.ShowRewardedAd("rv");
    sdk.Poll();
    EXPECT_EQ(listener.Take(),
              (std::vector<std::string>{"InterstitialDisplayed is", "InterstitialRevenuePaid is",
                                        "RewardedAdDisplayFailed rv AlreadyShowing"}));
}

TEST_F(DesktopAdsSdkTest, FailsTheNextLoadsItIsToldToThenFills) {
    // Ready uses up the first of the two failures and discards its event. The loop then sees the
    // second failure and after it a load that succeeds, so the count goes down with each load.
    sdk.GetSettings().failing_loads = 2;
    Ready(true, "rv");
    for (const char* expected : {"RewardedAdLoadFailed rv NetworkError", "RewardedAdLoaded rv"}) {
        sdk.LoadRewardedAd("rv");
        sdk.Poll();
        EXPECT_EQ(listener.Take(), std::vector<std::string>{expected});
    }
    EXPECT_TRUE(sdk.IsRewardedAdReady("rv"));
}

// Raised events need neither a start nor a loaded ad, but they go through the same queue: nothing
// is heard until the poll, and the order is kept. The error given here reaches the listener with
// its code.
TEST_F(DesktopAdsSdkTest, RaisesAnyEventInTheNextPoll) {
    sdk.Raise(AdsSdkEvent::RewardedAdReceivedReward, "rv");
    sdk.Raise(AdsSdkEvent::InterstitialLoadFailed, "is", {AdsErrorCode::Timeout, "slow", ""});
    EXPECT_TRUE(listener.heard.empty());
    sdk.Poll();
    EXPECT_EQ(listener.Take(),
              (std::vector<std::string>{"RewardedAdReceivedReward rv", "InterstitialLoadFailed is Timeout"}));
}

TEST(AdsSdkNames, NameEverySixteenEventsAndTheErrorCodes) {
    EXPECT_EQ(ToString(AdsSdkEvent::SdkInitialized), "SdkInitialized");
    // The last event is found through the count, so an event added at the end has to change the
    // count, its name and this line together.
    EXPECT_EQ(ToString(static_cast<AdsSdkEvent>(kAdsSdkEventCount - 1)), "RewardedAdReceivedReward");
    EXPECT_EQ(AdsErrorCodeNamed("NoFill"), AdsErrorCode::NoFill);
    EXPECT_EQ(ToString(AdsErrorCode::AlreadyShowing), "AlreadyShowing");
    // Looking up a code by name is sensitive to case, and an unknown name gives no value rather
    // than some default code.
    EXPECT_FALSE(AdsErrorCodeNamed("nofill"));
}

}  // namespace
}  // namespace platform
