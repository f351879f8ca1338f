#include "game/store/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/testing/temp_folder.h"
#include "framework/testing/headless_test.h"
#include "framework/testing/tick_twins.h"
#include "game/store/ads/tests/ads_fixture.h"

namespace game {
namespace {

using testing::AdsTest;
using Status = AdsManager::AdsTaskStatus;
using platform::AdsSdkEvent;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a status is added. The "?" is left for a value outside the enumerators. Both the event table and
// the twin comparison below match on these texts.
std::string status_name(Status status) {
    switch (status) {
        case Status::None:
            return "None";
        case Status::Loading:
            return "Loading";
        case Status::Loaded:
            return "Loaded";
        case Status::Showing:
            return "Showing";
        case Status::Closed:
            return "Closed";
    }
    return "?";
}

// Keeps the order of Tasks(), so comparisons with the result check the place of a unit as well as
// its presence.
std::vector<std::string> keys(const AdsManager& bridge) {
    std::vector<std::string> out;
    for (const AdsManager::AdsTask* task : bridge.Tasks()) out.push_back(task->ConfigItem.Key);
    return out;
}

TEST_F(AdsTest, EveryAndroidUnitOfTheAssetGetsATaskAndLoadsAtOnce) {
    StartAds();
    EXPECT_EQ(keys(*bridge), (std::vector<std::string>{"rv-1", "rv-2", "is-1"})) << "the iOS unit makes none";
    // The banner is an Android unit of the asset too, but of a type the bridge does not handle: it
    // is logged and is missing from the keys above.
    EXPECT_TRUE(Logged("Not Support AdsType: Banner, Key=banner"));
    EXPECT_EQ(Sdk().SdkKey(), "test-sdk-key");
    for (const AdsManager::AdsTask* task : bridge->Tasks()) {
        SCOPED_TRACE(task->ConfigItem.Key);
        EXPECT_EQ(task->Status, Status::Loaded);
        EXPECT_EQ(task->LoadAttemptTimes, 0);
        EXPECT_EQ(Sdk().Loads(task->ConfigItem.Key), 1);
    }
    EXPECT_EQ(Sdk().Loads("ios-rv"), 0);
    EXPECT_TRUE(bridge->IsRewardedVideoReady());
    EXPECT_TRUE(bridge->IsInterstitialReady());
}

// "same" comes first as type 2, rewarded, and again last as type 1, interstitial. The result is
// two tasks, not three: "same" keeps place 0 but carries the later item's type.
TEST_F(AdsTest, ALaterItemOfTheSameKeyReplacesTheEarlierInItsPlace) {
    WriteUnits(R"({"SDKKey": "k", "ConfigItemList": [
        {"AdsPlatform": 1, "AdsType": 2, "Key": "same"}, {"AdsPlatform": 1, "AdsType": 2, "Key": "rv"},
        {"AdsPlatform": 1, "AdsType": 1, "Key": "same"}]})");
    StartAds();
    EXPECT_EQ(keys(*bridge), (std::vector<std::string>{"same", "rv"}));
    EXPECT_EQ(bridge->FindTask("same")->ConfigItem.AdsType, AdsType::Interstitial);
}

TEST_F(AdsTest, WithoutUnitsForThisDeviceNothingIsEverReady) {
    WriteUnits(R"({"SDKKey": "k", "ConfigItemList": [{"AdsPlatform": 2, "AdsType": 2, "Key": "ios"}]})");
    StartAds();
    Frames(30);
    EXPECT_TRUE(bridge->Tasks().empty());
    EXPECT_FALSE(bridge->IsRewardedVideoReady());
    // This asks the service rather than the bridge. The service has conditions of its own for a
    // placement, and with those met the refusal comes from the bridge having no task.
    EXPECT_FALSE(ads->IsRewardedVideoReady(LogicRewardedVideoPlacement::GameWin))
        << "the gates pass, no unit";
}

TEST_F(AdsTest, AnAssetThatDoesNotReadLoadsNothingAndSaysWhy) {
    // A number where a text is expected refuses the whole asset. The bridge still starts, with no
    // tasks, and the log names the asset and the member at fault.
    WriteUnits(R"({"SDKKey": 7})");
    StartAds();
    EXPECT_TRUE(Logged(
        "the ad units ProjectConfiguration/AdsPluginConfiguration cannot be read: SDKKey is not a text"));
    EXPECT_TRUE(bridge->Tasks().empty());
}

TEST(AdsPluginConfiguration, ReadsTheAssetAndRefusesAnotherShape) {
    const auto read = AdsPluginConfiguration::Parse(
        R"({"SDKKey": "key", "ConfigItemList": [{"AdsPlatform": 1, "AdsType": 1, "Key": "unit"}]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SDKKey, "key");
    ASSERT_EQ(read->ConfigItemList.size(), 1u);
    EXPECT_EQ(read->ConfigItemList[0].AdsPlatform, AdsPlatform::Android);
    EXPECT_EQ(read->ConfigItemList[0].AdsType, AdsType::Interstitial);
    EXPECT_EQ(read->ConfigItemList[0].Key, "unit");
    EXPECT_TRUE(AdsPluginConfiguration::Parse("{}")) << "no units";
    // Missing members are accepted at the top level, as "{}" shows, but a member of the wrong kind
    // is not, and neither is an item without its AdsType. Each refusal must also fill in the
    // reason, which ends up in the log line tested above.
    for (const char* wrong : {"[]", "not json", R"({"ConfigItemList": {}})",
                              R"({"ConfigItemList": [{"AdsPlatform": 1, "Key": "no type"}]})"}) {
        std::string why;
        EXPECT_FALSE(AdsPluginConfiguration::Parse(wrong, &why)) << wrong;
        EXPECT_FALSE(why.empty()) << wrong;
    }
}

// A unit that fails to load again and again waits a second longer before each next attempt.
TEST_F(AdsTest, AFailingUnitLoadsAgainAfterOneTwoThenThreeSeconds) {
    WriteUnits(R"({"SDKKey": "k", "ConfigItemList": [{"AdsPlatform": 1, "AdsType": 2, "Key": "rv"}]})");
    // The first three loads fail and the fourth fills. It is set before StartAds because the first
    // load is made there.
    Sdk().GetSettings().failing_loads = 3;
    StartAds();
    // The first load has already happened, so the loop below records the three repeats and not
    // this one.
    ASSERT_EQ(Sdk().Loads("rv"), 1);
    constexpr float dt = 0.05f;
    std::vector<float> loads_at;
    int seen = Sdk().Loads("rv");
    // The waits add up to 1 + 2 + 3 = 6 seconds plus a few frames. Running for 8 seconds leaves
    // time for an unwanted fifth load to show up in the count.
    for (float t = 0.f; t < 8.f; t += dt) {
        RunFrames(1, dt);
        if (Sdk().Loads("rv") != seen) {
            seen = Sdk().Loads("rv");
            loads_at.push_back(t);
        }
    }
    ASSERT_EQ(loads_at.size(), 3u) << "the fourth load fills: no more";
    // Each wait starts when the failure arrives, a frame after its load.
    EXPECT_NEAR(loads_at[1] - loads_at[0], 2.f + dt, 1.5f * dt);
    // With dt at 0.05 the gap should be 3.05 seconds, give or take 0.075, since a load can be seen
    // only at whole frames.
    EXPECT_NEAR(loads_at[2] - loads_at[1], 3.f + dt, 1.5f * dt);
    // Here t counts from the start of the loop and not from the first failure, so there is just an
    // upper bound: 1 second and three frames, 1.15 in all.
    EXPECT_LT(loads_at[0], 1.f + 3 * dt);
    EXPECT_EQ(bridge->FindTask("rv")->Status, Status::Loaded);
    EXPECT_EQ(bridge->FindTask("rv")->LoadAttemptTimes, 0) << "a fill starts the count again";
    EXPECT_TRUE(Logged("RewardedAdLoadFailed: rv, code NetworkError"));
}

// ---- the random pick ----

TEST_F(AdsTest, TheShowPicksALoadedUnitByTheGamesRandomAndTriesNoOther) {
    testing::ScriptedRandom random;
    // The draws are positions among the loaded rewarded units: 1 picks "rv-2" for the first show,
    // 0 picks "rv-1" for the second.
    random.draws = {1, 0};
    const auto installed = services.Install<GameRandom>(random);
    StartAds();
    AdsManager::AdsTask* task = nullptr;
    ASSERT_TRUE(bridge->TryShowRewardedVideo(nullptr, nullptr, task));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->ConfigItem.Key, "rv-2");
    EXPECT_EQ(Sdk().AdOnScreen(), "rv-2");
    EXPECT_EQ(random.asked, (std::vector<std::pair<int, int>>{{0, 2}})) << "one draw over the two loaded";
    // Ten frames let the first show end and "rv-2" load again, so the second pick is once more
    // between two loaded units.
    Frames(10);

    // The picked unit is not ready: the show fails though the other one is, and nothing changes.
    Sdk().GetSettings().not_ready = {"rv-1"};
    // The pick goes by the task's status, which is still Loaded, and the SDK's readiness is asked
    // for the picked unit afterwards. A refused show must also clear the task argument, which
    // still points at "rv-2" from the first show.
    EXPECT_FALSE(bridge->TryShowRewardedVideo(nullptr, nullptr, task));
    EXPECT_EQ(task, nullptr);
    EXPECT_EQ(bridge->FindTask("rv-1")->Status, Status::Loaded);
    EXPECT_EQ(bridge->FindTask("rv-2")->Status, Status::Loaded);
    EXPECT_FALSE(Sdk().AdOnScreen());

    // A single loaded unit needs no draw.
    random.asked.clear();
    EXPECT_TRUE(bridge->TryShowInterstitial(nullptr, task));
    EXPECT_TRUE(random.asked.empty());
}

TEST_F(AdsTest, ThePicksFollowTheGamesSeed) {
    GameRandom seeded(7);
    const auto installed = services.Install<GameRandom>(seeded);
    StartAds();
    // A second generator with the same seed predicts the picks. It is advanced by one draw for
    // each show, so a bridge that drew more or less often than that would fall out of step and the
    // lists would differ.
    GameRandom expected(7);
    std::vector<std::string> picked, wanted;
    for (int i = 0; i < 8; ++i) {
        // Both units must be loaded before each show: with one of them the bridge makes no draw,
        // and the two generators would part.
        ASSERT_TRUE(bridge->IsRewardedVideoReady());
        ASSERT_EQ(bridge->FindTask("rv-1")->Status, Status::Loaded);
        ASSERT_EQ(bridge->FindTask("rv-2")->Status, Status::Loaded);
        AdsManager::AdsTask* task = nullptr;
        ASSERT_TRUE(bridge->TryShowRewardedVideo(nullptr, nullptr, task));
        picked.push_back(task->ConfigItem.Key);
        wanted.push_back(expected.Range(0, 2) == 0 ? "rv-1" : "rv-2");
        Frames(10);
    }
    EXPECT_EQ(picked, wanted);
    // Each unit has to turn up at least once, or the comparison would also pass for a bridge that
    // keeps picking the same one.
    EXPECT_NE(std::count(picked.begin(), picked.end(), "rv-1"), 0);
    EXPECT_NE(std::count(picked.begin(), picked.end(), "rv-2"), 0);
}

// ---- each of the sixteen events ----

struct EventCase {
    AdsSdkEvent event;
    const char* effect;  // "<callbacks that ran> | <status of the shown unit>"
};

class AdsManagerEvents : public AdsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AdsManagerEvents, ReachTheCallbacksOfTheShowOfTheirUnit) {
    const EventCase& c = GetParam();
    Sdk().GetSettings().player_closes = true;  // nothing ends the show but the event under test
    StartAds();
    testing::ScriptedRandom first;
    const auto installed = services.Install<GameRandom>(first);
    const std::string name(platform::ToString(c.event));
    // The event's name decides which kind of ad is shown. SdkInitialized belongs to neither kind
    // and takes the interstitial branch.
    const bool rewarded = name.starts_with("Rewarded");
    std::vector<std::string> heard;
    AdsManager::AdsTask* task = nullptr;
    if (rewarded)
        ASSERT_TRUE(bridge->TryShowRewardedVideo([&] { heard.push_back("closed"); },
                                                 [&] { heard.push_back("rewarded"); }, task));
    else
        ASSERT_TRUE(bridge->TryShowInterstitial([&] { heard.push_back("closed"); }, task));
    // The click callback is added to the task after the show has begun, unlike the close and
    // reward callbacks, which are handed to the show call.
    task->AdsClickCallback.Add([&] { heard.push_back("clicked"); });
    // The key is taken from the task, so the expectations hold whichever of the two rewarded units
    // was drawn.
    const std::string unit = task->ConfigItem.Key;
    Sdk().Raise(c.event, unit, {platform::AdsErrorCode::InternalError, "raised", ""});
    Frames(1);  // the displayed ad's own events come in this poll too; its end would come in the next
    std::string effect;
    // Each callback adds its name and a space, so one close gives "closed | None" and a show that
    // heard nothing gives "| Showing".
    for (const std::string& line : heard) effect += line + " ";
    effect += "| " + status_name(task->Status);
    EXPECT_EQ(effect, c.effect) << name;
    if (c.event == AdsSdkEvent::SdkInitialized)
        EXPECT_EQ(bridge->Tasks().size(), 3u) << "told again, the units are kept";
    else
        EXPECT_TRUE(Logged("AdsManager " + name + ": " + unit)) << "every event is logged with its unit";
}

// A shown unit stays Showing through displayed, clicked, revenue and reward events. A load result
// moves it even during a show, to Loaded or back to Loading. Hidden and display-failed both end
// the show: the frame that polls them also runs the close callback, so the status read afterwards
// is already None and not Closed. The event's name becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Sixteen, AdsManagerEvents,
                         ::testing::Values(EventCase{AdsSdkEvent::SdkInitialized, "| Showing"},
                                           EventCase{AdsSdkEvent::InterstitialLoaded, "| Loaded"},
                                           EventCase{AdsSdkEvent::InterstitialLoadFailed, "| Loading"},
                                           EventCase{AdsSdkEvent::InterstitialDisplayed, "| Showing"},
                                           EventCase{AdsSdkEvent::InterstitialDisplayFailed, "closed | None"},
                                           EventCase{AdsSdkEvent::InterstitialClicked, "clicked | Showing"},
                                           EventCase{AdsSdkEvent::InterstitialRevenuePaid, "| Showing"},
                                           EventCase{AdsSdkEvent::InterstitialHidden, "closed | None"},
                                           EventCase{AdsSdkEvent::RewardedAdLoaded, "| Loaded"},
                                           EventCase{AdsSdkEvent::RewardedAdLoadFailed, "| Loading"},
                                           EventCase{AdsSdkEvent::RewardedAdDisplayed, "| Showing"},
                                           EventCase{AdsSdkEvent::RewardedAdDisplayFailed, "closed | None"},
                                           EventCase{AdsSdkEvent::RewardedAdClicked, "clicked | Showing"},
                                           EventCase{AdsSdkEvent::RewardedAdRevenuePaid, "| Showing"},
                                           EventCase{AdsSdkEvent::RewardedAdHidden, "closed | None"},
                                           EventCase{AdsSdkEvent::RewardedAdReceivedReward,
                                                     "rewarded | Showing"}),
                         [](const auto& info) { return std::string(platform::ToString(info.param.event)); });

TEST_F(AdsTest, TheCloseRunsFromTheNextTickAndAHideBeforeTheRewardEndsTheShowUnrewarded) {
    // The ad now stays on screen until CloseAdOnScreen, so the test chooses the moment of the
    // hide.
    Sdk().GetSettings().player_closes = true;
    StartAds();
    std::vector<std::string> heard;
    AdsManager::AdsTask* task = nullptr;
    ASSERT_TRUE(bridge->TryShowRewardedVideo([&] { heard.push_back("closed"); },
                                             [&] { heard.push_back("rewarded"); }, task));
    Frames(1);                             // displayed
    ASSERT_TRUE(Sdk().CloseAdOnScreen());  // before its end
    Sdk().Poll();                          // the hide, outside a frame: the close waits for the tick
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(task->Status, Status::Closed);
    // The tick of this frame turns the Closed status into the call of the close callback. The
    // player left before the end, so no reward is heard beside it.
    Frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    // A reward the SDK sends after the hide still reaches the show until the unit loads again.
    Sdk().Raise(AdsSdkEvent::RewardedAdReceivedReward, task->ConfigItem.Key);
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"closed", "rewarded"}));
    // Three frames are enough for the unit to load again, and with that the reward callback of the
    // old show is dropped. The same event raised next finds nothing to call.
    Frames(3);
    Sdk().Raise(AdsSdkEvent::RewardedAdReceivedReward, task->ConfigItem.Key);
    Frames(1);
    EXPECT_EQ(heard.size(), 2u) << "once, then forgotten";
}

// The fault this mends: a show's end reported again once the unit loads its next ad closes nothing.
TEST_F(AdsTest, AHideReportedAgainLeavesTheUnitAsItIs) {
    StartAds();
    int closes = 0;
    AdsManager::AdsTask* task = nullptr;
    ASSERT_TRUE(bridge->TryShowInterstitial([&] { ++closes; }, task));
    // Waits for the state that matters here: the show is over, its close has run, and the load of
    // the next ad is under way. A repeated end must neither run the close again nor disturb that
    // load.
    ASSERT_TRUE(RunUntil([&] { return task->Status == Status::Loading; }, 20));
    EXPECT_EQ(closes, 1);
    Sdk().Raise(AdsSdkEvent::InterstitialHidden, "is-1");
    Sdk().Raise(AdsSdkEvent::InterstitialDisplayFailed, "is-1");
    Frames(5);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(task->Status, Status::Loaded);
    // One load at the start and one after the show make 2.
    EXPECT_EQ(Sdk().Loads("is-1"), 2) << "no load beside the one under way";
    EXPECT_TRUE(Logged("AdsManager InterstitialHidden: is-1 is not showing; nothing to close"));
}

TEST_F(AdsTest, AnEventOfAnUnknownUnitIsLoggedAndDoesNothing) {
    StartAds();
    Sdk().Raise(AdsSdkEvent::RewardedAdHidden, "nope");
    Frames(1);
    EXPECT_TRUE(Logged("AdsManager Not Found Ads Task: nope"));
    for (const AdsManager::AdsTask* task : bridge->Tasks()) EXPECT_EQ(task->Status, Status::Loaded);
}

// ---- the tick's sleep ----

using WatchedAdsManager = vexa::testing::TickWatched<AdsManager>;
using EveryFrameAdsManager = vexa::testing::TickedEveryFrame<AdsManager>;

// Two bridges, each over an SDK of its own, one ticked by the walk and one every frame; everything
// the player and the networks do happens to both alike.
class AdsSleepTest : public vexa::testing::HeadlessTest {
protected:
    AdsSleepTest() {
        // These are EXPECT checks because the fatal ASSERT macros return from the function, which
        // a constructor does not allow. The asset and the resources root have to be in place
        // before a bridge starts and reads its units.
        EXPECT_TRUE(engine::files::CreateDirectories((resources.Path() / "ProjectConfiguration").string()));
        EXPECT_TRUE(engine::files::WriteAllText(
            (resources.Path() / "ProjectConfiguration/AdsPluginConfiguration.asset").string(),
            R"({"SDKKey": "k", "ConfigItemList": [{"AdsPlatform": 1, "AdsType": 2, "Key": "rv"},
                {"AdsPlatform": 1, "AdsType": 1, "Key": "is"}]})"));
        engine::Resources::SetRoot(resources.Path().string());
    }
    ~AdsSleepTest() override { engine::Resources::SetRoot(""); }

    struct Side {
        // The SDK must outlive the bridge that talks to it, and the callbacks given to a show hold
        // a reference to `heard`. The bridge pointer does not own: the component belongs to the
        // engine and is destroyed at the end of each seed's run.
        platform::DesktopAdsSdk sdk;
        AdsManager* bridge = nullptr;
        std::vector<std::string> heard;
    };
    // The state a frame leaves, as far as anyone outside the bridge sees it.
    static std::string state(const Side& side) {
        // The states are compared as text, so the waited time must agree to the last printed
        // digit. A bridge whose tick slept has to come out with the same figures as one that was
        // ticked throughout.
        std::string out;
        for (const AdsManager::AdsTask* task : side.bridge->Tasks())
            out += task->ConfigItem.Key + " " + status_name(task->Status) + " tries " +
                   std::to_string(task->LoadAttemptTimes) + " waited " + std::to_string(task->EscapeTime) +
                   " loads " + std::to_string(side.sdk.Loads(task->ConfigItem.Key)) + " shows " +
                   std::to_string(side.sdk.Shows(task->ConfigItem.Key)) + "; ";
        for (const std::string& line : side.heard) out += line + ", ";
        return out;
    }

    engine::testing::TempFolder resources;
};

TEST_F(AdsSleepTest, EachFrameLeavesWhatTickingEveryFrameLeavesThroughSeededShowsAndFailures) {
    constexpr float dt = 0.05f;
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        engine::Random random(seed);
        // New for each seed, so no settings, counts or heard lines carry over from the run before.
        Side sides[2];
        // A bridge works with the SDK that is current while it starts. The scope therefore covers
        // one start at a time, first for the watched bridge and then, over the other SDK, for the
        // plain one.
        std::unique_ptr<platform::ScopedAdsSdk> scope =
            std::make_unique<platform::ScopedAdsSdk>(sides[0].sdk);
        auto& watched = StartModule<WatchedAdsManager>();
        scope.reset();  // first: a scope that ends leaves no SDK current
        scope = std::make_unique<platform::ScopedAdsSdk>(sides[1].sdk);
        auto& plain = root.AddComponent<EveryFrameAdsManager>();
        // The plain bridge is a component added by hand, so its Init is started here and awaited
        // through IsEnabled.
        engine.StartTask(plain, plain.Init(nullptr, {}));
        ASSERT_TRUE(RunUntil([&] { return plain.IsEnabled(); }));
        plain.SetEnable(false);  // out of the walks: the test ticks it itself
        scope.reset();
        sides[0].bridge = &watched;
        sides[1].bridge = &plain;
        // Both start alike: every unit loaded, nothing waited for yet.
        const auto settled = [&](const Side& side) {
            const std::vector<const AdsManager::AdsTask*> tasks = side.bridge->Tasks();
            return tasks.size() == 2 && std::all_of(tasks.begin(), tasks.end(), [](const auto* task) {
                       return task->Status == Status::Loaded;
                   });
        };
        // Loads need some frames to fill. The limit of 20 keeps a bridge that never settles from
        // hanging the test, and the check after the loop reports it.
        for (int frame = 0; frame < 20 && !(settled(sides[0]) && settled(sides[1])); ++frame) {
            RunFrames(1, dt);
            plain.Deliver(dt);
        }
        EXPECT_TRUE(settled(sides[0]) && settled(sides[1]));
        int asleep = 0;
        for (int frame = 0; frame < 800; ++frame) {
            // The draws are made once per frame, ahead of the loop over the sides, so both sides
            // get the same happening. The upper bound is excluded: kind runs from 0 to 23, of
            // which 0 to 9 do something, and count from 0 to 3.
            const int kind = random.Range(0, 24);
            const int count = random.Range(0, 4);
            const bool rewarded = random.Range(0, 2) == 0;
            const std::string unit = rewarded ? "rv" : "is";
            for (Side& side : sides) {
                platform::DesktopAdsSdk::Settings& settings = side.sdk.GetSettings();
                std::vector<std::string>& heard = side.heard;
                AdsManager::AdsTask* task = nullptr;
                const std::string at = std::to_string(frame);
                switch (kind) {
                    case 0:
                        // Counts 0 and 1 give no failing load, 2 and 3 give one. Like the other
                        // settings, it stays in force for later frames.
                        settings.failing_loads = count / 2;
                        break;
                    case 1:
                        settings.player_closes = count % 2 == 0;
                        break;
                    case 2:
                        settings.answer.show = static_cast<platform::DesktopAdsAnswer::Show>(count % 3);
                        break;
                    case 3:
                        side.sdk.CloseAdOnScreen();
                        break;
                    case 4:
                        // Raised whatever state the unit is in, so late and unexpected events are
                        // covered as well. The same goes for the hide below.
                        side.sdk.Raise(rewarded ? AdsSdkEvent::RewardedAdLoadFailed
                                                : AdsSdkEvent::InterstitialLoadFailed,
                                       unit);
                        break;
                    case 5:
                        side.sdk.Raise(
                            rewarded ? AdsSdkEvent::RewardedAdHidden : AdsSdkEvent::InterstitialHidden, unit);
                        break;
                    case 6:
                    case 7:
                    case 8:
                    case 9:
                        // The result is ignored because the unit may not be loaded; both bridges
                        // then have to refuse alike. The callbacks run in later frames, so they
                        // copy the frame's text `at`, while `heard` belongs to the side and can be
                        // held by reference.
                        if (rewarded)
                            side.bridge->TryShowRewardedVideo(
                                [&heard, at] { heard.push_back(at + " closed rv"); },
                                [&heard, at] { heard.push_back(at + " rewarded"); }, task);
                        else
                            side.bridge->TryShowInterstitial(
                                [&heard, at] { heard.push_back(at + " closed is"); }, task);
                        break;
                    default:
                        break;  // most frames nothing happens
                }
            }
            // The engine's frame ticks the watched bridge, if it is awake. The plain one was taken
            // out of the walks and gets the same dt by hand straight after, so both have lived
            // through the frame when they are compared.
            RunFrames(1, dt);
            plain.Deliver(dt);
            // Not an assertion: the bridges are destroyed below, before their SDKs.
            if (state(sides[0]) != state(sides[1])) {
                ADD_FAILURE() << "frame " << frame << "\n" << state(sides[0]) << "\n" << state(sides[1]);
                break;
            }
            if (watched.TicksAsleep()) ++asleep;
        }
        // These two bounds keep the comparison meaningful: without callbacks heard, or with a tick
        // that hardly slept, equal states would prove little.
        EXPECT_GT(sides[0].heard.size(), 20u);
        EXPECT_GT(asleep, 300) << "loaded units wait on the SDK, and the tick sleeps meanwhile";
        // The sides go out of scope at the end of this round, so both bridges are destroyed and a
        // frame is run first, while their SDKs and lists still exist.
        engine::Destroy(watched);
        engine::Destroy(plain);
        RunFrames(1, dt);
    }
}

}  // namespace
}  // namespace game
