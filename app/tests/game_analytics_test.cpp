/*
 * Checks the game's analytics from two sides. The first test runs the complete program twice on
 * one data directory and compares the event file with the counts printed in each run's summary.
 * The others work without that file: in-memory services are installed around a headless engine,
 * then the tests either add a Game component and step frames or call its static event functions
 * directly, and read the recorded events back. In both setups the expected distinct id is a hash
 * of the device id.
 */
#include "app/game_analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/runner.h"
#include "app/tests/program_run_test.h"
#include "engine/file_system.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "framework/device/native_bridge.h"
#include "framework/testing/headless_test.h"
#include "platform/crypto.h"

namespace {

namespace fs = std::filesystem;

// Parses one event per line. A line that does not parse fails the test and is left out, so the
// caller's size check fails too. A file that cannot be opened gives an empty vector.
std::vector<platform::TrackedEvent> read_events(const fs::path& file) {
    std::ifstream in(file);
    std::vector<platform::TrackedEvent> events;
    for (std::string line; std::getline(in, line);) {
        auto event = platform::DesktopAnalytics::ParseJsonLine(line);
        EXPECT_TRUE(event.has_value()) << line;
        if (event) events.push_back(std::move(*event));
    }
    return events;
}

class GameAnalyticsRunTest : public game::testing::ProgramRunTest {
protected:
    GameAnalyticsRunTest() { options.frames = 120; }
};

// The events a run's summary says it wrote to `file`; -1 when it names none there.
int SummarisedEvents(const std::string& summary, const fs::path& file) {
    // The path is made absolute and normalised to match the summary's spelling. The search then
    // goes backwards from it to the nearest "analytics: ", which is 11 characters long. For
    // "analytics: 7 events to ..." start is 0 and end is 12, so substr(11, 1) yields "7".
    const std::string tail = " events to " + fs::absolute(file).lexically_normal().string();
    const size_t end = summary.find(tail);
    const size_t start = summary.rfind("analytics: ", end);
    if (end == std::string::npos || start == std::string::npos) return -1;
    return std::stoi(summary.substr(start + 11, end - start - 11));
}

// Both runs share options.data_dir, so the second finds the event file and the preferences left by
// the first.
TEST_F(GameAnalyticsRunTest, EachRunAppendsTheLaunchStepUnderTheKeptDeviceId) {
    std::ostringstream out;
    ASSERT_EQ(game::Run(options, out), 0) << out.str();
    const fs::path file = fs::path(options.data_dir) / game::DesktopAnalyticsServices::EventsFileName;
    const int first_run = SummarisedEvents(out.str(), file);
    // Two is the least a run can report here: the launch step and the entering step checked below.
    ASSERT_GE(first_run, 2) << out.str();
    std::ostringstream again;
    ASSERT_EQ(game::Run(options, again), 0) << again.str();
    const int second_run = SummarisedEvents(again.str(), file);
    ASSERT_GE(second_run, 2) << again.str();

    const auto all_events = read_events(file);
    ASSERT_EQ(all_events.size(), static_cast<size_t>(first_run + second_run)) << "appended, not replaced";
    platform::AnalyticsProperties launch;
    launch.Set("event_name", "FTE_EVENT_LAUNCH_APP");  // before the game subsystems: no common set
    // Each run: the launch step first, then entering the game (after the subsystems started, whose
    // starts may report game events of their own, as a new save's daily tasks do).
    std::vector<platform::TrackedEvent> events;
    // The first run's count is also the index of the second run's first event: with 5 events in
    // the first run, the second starts at index 5. The size check above keeps both indices in
    // range.
    for (const size_t run_start : {size_t{0}, static_cast<size_t>(first_run)}) {
        EXPECT_EQ(all_events[run_start].name, "FTEEvent");
        EXPECT_EQ(all_events[run_start].properties, launch);
        events.push_back(all_events[run_start]);
        size_t entering = run_start + 1;
        while (entering < all_events.size() && all_events[entering].name == "GameEvent") ++entering;
        // If the first run had no entering step, the scan would stop at the second run's launch
        // step, and the step name check below would fail.
        ASSERT_LT(entering, all_events.size());
        EXPECT_EQ(all_events[entering].name, "FTEEvent");
        const std::string* step = all_events[entering].properties.Get<std::string>("event_name");
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(*step, "FTE_EVENT_ENTER_GAME_LOADING_START");
    }
    ASSERT_EQ(events.size(), 2u);
    // The analytics count the device under the install id, the same in both runs, and never under
    // the device id, which signs the install in.
    engine::KeyValueStore store((fs::path(options.data_dir) / "prefs.sqlite").string());
    const std::string device_id = store.GetString("Quillbrook1_DeviceID");
    EXPECT_FALSE(device_id.empty());
    const std::string install_id = platform::Sha1Hex("Quillbrook1.install:" + device_id);
    EXPECT_EQ(events[0].distinct_id, install_id);
    EXPECT_EQ(events[1].distinct_id, install_id);
    // The check that the id is not empty matters here as well, because an empty string is found at
    // position 0 of every text.
    const std::string text = engine::files::ReadAllText(file.string()).value_or("");
    EXPECT_EQ(text.find(device_id), std::string::npos) << "the device id reached the analytics file";
}

// Installs memory services before the engine exists and removes them after it is gone.
struct ServicesHolder {
    ServicesHolder() : analytics({"", true}) {}
    platform::DesktopAnalytics analytics;
    platform::DesktopAttribution attribution;
    platform::DesktopGameServices game_services;
    // The scopes are declared after the services they refer to. Members are destroyed in reverse
    // order, so each scope ends while its service still exists.
    platform::ScopedAnalytics analytics_scope{analytics};
    platform::ScopedAttribution attribution_scope{attribution};
    platform::ScopedGameServices game_services_scope{game_services};
};

// The order of the bases matters: ServicesHolder is constructed before HeadlessTest and destroyed
// after it, so the services outlive the engine.
class GameAnalyticsTest : public ServicesHolder, public vexa::testing::HeadlessTest {};

TEST_F(GameAnalyticsTest, TheStartBringsUpTheServicesInOrderBeforeTheFirstUpdate) {
    // Set before the component is added, so that the start-up sees this known id; the hash
    // expected below is computed from the same text.
    engine.GetDevice().unique_identifier = "engine-id";
    root.AddComponent<game::Game>();
    RunFrames(1);
    EXPECT_EQ(game_services.Environment(), "production");
    EXPECT_TRUE(analytics.IsStarted());
    EXPECT_TRUE(analytics.AutoEventsEnabled());
    // The install id, never the device id, which signs the install in.
    const std::string install_id = platform::Sha1Hex("Quillbrook1.install:engine-id");
    EXPECT_EQ(analytics.GetDistinctId(), install_id);
    EXPECT_TRUE(attribution.IsInitialized());
    EXPECT_TRUE(attribution.IsStarted());
    EXPECT_FALSE(attribution.IsDebug());
    EXPECT_EQ(attribution.AppId(), "");
    // Attribution carries the analytics id under the key that the analytics service itself names,
    // which ties the two services' records to the same install.
    EXPECT_EQ(attribution.AdditionalData().at(analytics.DistinctIdKey()), install_id);
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "FTEEvent");
    EXPECT_EQ(events[0].distinct_id, install_id);  // identified before the launch step
    EXPECT_TRUE(log.Contains("[BI] FTEEvent: FTE_EVENT_LAUNCH_APP"));

    // The conversion data reaches the entry behaviour's receiver in a later poll.
    attribution.Poll();
    EXPECT_TRUE(log.Contains("[BI] attribution conversion data: 2 fields, status Organic"));
}

// An analytics service that fails to start.
class ThrowingAnalytics : public platform::Analytics {
public:
    void Start(const platform::AnalyticsSettings&) override { throw std::runtime_error("no network stack"); }
    void Identify(const std::string&) override {}
    void EnableAutoEvents() override {}
    void Login(const std::string&) override {}
    void Track(const std::string&, const platform::AnalyticsProperties&) override { ++tracked; }
    std::string GetDistinctId() const override { return {}; }
    std::string DistinctIdKey() const override { return "id"; }
    platform::AnalyticsFacts Facts() const override { return {}; }
    void Flush() override {}
    int tracked = 0;
};

TEST_F(GameAnalyticsTest, AFailingAnalyticsStartIsLoggedAndTheGameGoesOn) {
    ThrowingAnalytics throwing;
    // Replaces the service installed by the fixture, before the Game component exists, so its
    // start-up meets the failing one.
    platform::SetCurrentAnalytics(&throwing);
    auto& game = root.AddComponent<game::Game>();
    RunFrames(1);
    // Put back before the next frame, so the rest of the start-up reports to the fixture's service
    // and no pointer to the local object remains after the test body.
    platform::SetCurrentAnalytics(&analytics);
    EXPECT_TRUE(log.Contains("Game init_data_analytics exception: no network stack"));
    EXPECT_EQ(throwing.tracked, 0);  // the launch step comes after the start that failed
    RunFrames(1);
    EXPECT_TRUE(game.Framework().IsEnabled());  // the start-up went on
}

// No Game component is added here, so no launch step is recorded and the three calls account for
// exactly three events.
TEST_F(GameAnalyticsTest, TheEntryBehavioursEventFunctionsReachTheService) {
    game::Game::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYBONUS_POPUP, true, "lobby");
    game::Game::AddItemChangeEvent(vexa::Item::ITEM_COIN, vexa::ItemReason::REASON_DAILY_BONUS, 100, 600);
    game::Game::TrackDeleteAccountEvent();
    platform::AnalyticsProperties dict = game::Game::create_common_event_property_dict();
    game::Game::TryAddProperty(dict, "text", "x");
    game::Game::TryAddProperty(dict, "zero", 0);
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "GameEvent");
    EXPECT_EQ(*events[0].properties.Get<std::string>("Data1"), "lobby");
    EXPECT_EQ(events[1].name, "ItemChange");
    EXPECT_EQ(*events[1].properties.Get<std::int32_t>("current"), 600);
    EXPECT_EQ(events[2].name, "DeleteAccount");
    // Only "text" remains: the zero value was not added, and the common set contributed no keys in
    // this setup.
    EXPECT_EQ(dict.Keys(), std::vector<std::string>{"text"});
}

}  // namespace
