#include "platform/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> read_lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AnalyticsProperties, KeepsFirstSetOrderAndEachValuesType) {
    AnalyticsProperties p;
    p.Set("text", "abc");
    p.Set("zero", 0);  // a literal 0 is a number, not an empty text
    p.Set("flag", true);
    p.Set("u32", std::uint32_t{7});
    p.Set("u64", std::uint64_t{1} << 40);
    p.Set("ratio", 0.5f);
    p.Set("text", std::string("replaced"));  // in place

    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"text", "zero", "flag", "u32", "u64", "ratio"}));
    ASSERT_NE(p.Get<std::string>("text"), nullptr);
    EXPECT_EQ(*p.Get<std::string>("text"), "replaced");
    ASSERT_NE(p.Get<std::int32_t>("zero"), nullptr);
    EXPECT_EQ(*p.Get<std::int32_t>("zero"), 0);
    EXPECT_EQ(p.Get<std::string>("zero"), nullptr);
    EXPECT_EQ(AnalyticsTypeName(*p.Find("flag")), "bool");
    EXPECT_EQ(AnalyticsTypeName(*p.Find("u32")), "uint32");
    EXPECT_EQ(AnalyticsTypeName(*p.Find("u64")), "uint64");
    EXPECT_EQ(AnalyticsTypeName(*p.Find("ratio")), "float");
    EXPECT_TRUE(p.Erase("flag"));
    EXPECT_FALSE(p.Erase("flag"));
    EXPECT_EQ(p.Size(), 5u);
}

class DesktopAnalyticsTest : public ::testing::Test {
protected:
    DesktopAnalyticsTest()
        : dir(fs::temp_directory_path() / ("analytics_test_" + std::to_string(::getpid()))), scoped(clock) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DesktopAnalyticsTest() override { fs::remove_all(dir); }
    fs::path dir;
    ManualClock clock{1'700'000'000'000ull};
    ScopedClock scoped;
};

TEST_F(DesktopAnalyticsTest, AppendsOneJsonLinePerEventThatReadsBackWithTypes) {
    const fs::path file = dir / "events.jsonl";
    AnalyticsProperties all;
    all.Set("text", "quote \" and \xc3\xa9");
    all.Set("flag", true);
    all.Set("negative", std::int32_t{-5});
    all.Set("u32", std::numeric_limits<std::uint32_t>::max());
    all.Set("u64", std::numeric_limits<std::uint64_t>::max());
    all.Set("ratio", 0.1f);
    {
        DesktopAnalytics analytics({file.string(), false});
        analytics.Identify("device-1");
        analytics.Track("First", all);
    }
    clock.Advance(250);
    {
        DesktopAnalytics analytics({file.string(), false});  // a later run appends
        analytics.Identify("device-1");
        analytics.Login("42");
        analytics.Track("Second", {});
        EXPECT_EQ(analytics.FileError(), "");
    }

    const auto lines = read_lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"ratio\":0.1"), std::string::npos) << lines[0];  // the float's own digits
    const auto first = DesktopAnalytics::ParseJsonLine(lines[0]);
    ASSERT_TRUE(first.has_value()) << lines[0];
    EXPECT_EQ(*first, (TrackedEvent{"First", all, "device-1", "", 1'700'000'000'000ull}));
    const auto second = DesktopAnalytics::ParseJsonLine(lines[1]);
    ASSERT_TRUE(second.has_value()) << lines[1];
    EXPECT_EQ(*second, (TrackedEvent{"Second", {}, "device-1", "42", 1'700'000'000'250ull}));
}

TEST_F(DesktopAnalyticsTest, RecordsInMemoryWithTheIdsOfTheMoment) {
    DesktopAnalytics analytics({"", true});
    EXPECT_FALSE(analytics.IsStarted());
    analytics.Start({});
    analytics.Identify("device-1");
    analytics.EnableAutoEvents();
    AnalyticsProperties p;
    p.Set("n", 1);
    analytics.Track("Before", p);
    analytics.Login("7");
    analytics.Track("After", {});

    EXPECT_TRUE(analytics.IsStarted());
    EXPECT_TRUE(analytics.AutoEventsEnabled());
    EXPECT_EQ(analytics.GetDistinctId(), "device-1");
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Before");
    EXPECT_EQ(events[0].properties, p);
    EXPECT_EQ(events[0].user_id, "");
    EXPECT_EQ(events[1].user_id, "7");
    EXPECT_EQ(analytics.TrackedCount(), 2);
    analytics.ClearEvents();
    EXPECT_TRUE(analytics.Events().empty());
}

TEST_F(DesktopAnalyticsTest, AFileThatCannotBeOpenedIsReportedAndMemoryGoesOn) {
    DesktopAnalytics analytics({(dir / "missing-folder" / "events.jsonl").string(), true});
    analytics.Track("Lost", {});
    analytics.Track("AlsoLost", {});
    EXPECT_NE(analytics.FileError().find("cannot open"), std::string::npos) << analytics.FileError();
    EXPECT_EQ(analytics.Events().size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "missing-folder"));
}

TEST(DesktopAnalyticsParse, RejectsLinesItDidNotWrite) {
    const char* lines[] = {
        "not json",
        "[]",
        R"({"properties":{}})",
        R"({"event":"E","properties":{"a":1}})",
        R"({"event":"E","properties":{"a":1},"types":{"a":"text"}})",
        R"({"event":"E","properties":{"a":3000000000},"types":{"a":"int32"}})",
        R"({"event":"E","properties":{"a":-1},"types":{"a":"uint64"}})",
        R"({"event":"E","properties":{"a":1},"types":{"a":"decimal"}})",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(DesktopAnalytics::ParseJsonLine(line).has_value());
    }
}

class RecordingListener : public ConversionListener {
public:
    void OnConversionDataSuccess(const std::map<std::string, std::string>& data) override {
        successes.push_back(data);
    }
    void OnConversionDataFail(const std::string& error) override { failures.push_back(error); }
    std::vector<std::map<std::string, std::string>> successes;
    std::vector<std::string> failures;
};

TEST(DesktopAttribution, DeliversTheConversionDataOnceInAPollAfterTheStart) {
    DesktopAttribution attribution;
    RecordingListener listener;
    attribution.Init("devkey", "", &listener);
    attribution.SetAdditionalData({{"analytics_distinct_id", "device-1"}});
    attribution.SetDebug(false);
    attribution.Poll();
    EXPECT_TRUE(listener.successes.empty()) << "conversion data before the start";
    attribution.Start();
    EXPECT_TRUE(listener.successes.empty()) << "conversion data inside the start";
    attribution.Poll();
    attribution.Poll();
    ASSERT_EQ(listener.successes.size(), 1u);
    EXPECT_EQ(listener.successes[0].at("status"), "Organic");
    EXPECT_EQ(attribution.DevKey(), "devkey");
    EXPECT_EQ(attribution.AdditionalData().at("analytics_distinct_id"), "device-1");
    EXPECT_FALSE(attribution.IsDebug());
    EXPECT_EQ(attribution.GetInstallId(), "desktop-install");
}

TEST(DesktopAttribution, AFailureReachesTheListenerAndARemovedListenerHearsNothing) {
    DesktopAttribution::Options options;
    options.conversion_error = "timeout";
    {
        DesktopAttribution attribution(options);
        RecordingListener listener;
        attribution.Init("k", "", &listener);
        attribution.Start();
        attribution.Poll();
        EXPECT_EQ(listener.failures, std::vector<std::string>{"timeout"});
    }
    DesktopAttribution attribution;
    RecordingListener listener;
    attribution.Init("k", "", &listener);
    attribution.Start();
    attribution.RemoveConversionListener(&listener);
    attribution.Poll();
    EXPECT_TRUE(listener.successes.empty());
}

TEST(DesktopGameServices, InitialisesWithTheEnvironmentAndAnswersInAPoll) {
    for (const std::string failure : {"", "unavailable"}) {
        SCOPED_TRACE(failure);
        DesktopGameServices services(failure);
        int calls = 0;
        bool success = false;
        std::string error;
        services.Initialize("production", [&](bool ok, const std::string& text) {
            ++calls;
            success = ok;
            error = text;
        });
        EXPECT_EQ(calls, 0);
        services.Poll();
        services.Poll();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(services.Environment(), "production");
        EXPECT_EQ(success, failure.empty());
        EXPECT_EQ(services.IsInitialized(), failure.empty());
        EXPECT_EQ(error, failure);
    }
}

TEST(CurrentAnalyticsServices, NullRestoresTheDesktopOnes) {
    Analytics& analytics = CurrentAnalytics();
    Attribution& attribution = CurrentAttribution();
    GameServices& services = CurrentGameServices();
    DesktopAnalytics my_analytics;
    DesktopAttribution my_attribution;
    DesktopGameServices my_services;
    SetCurrentAnalytics(&my_analytics);
    SetCurrentAttribution(&my_attribution);
    SetCurrentGameServices(&my_services);
    EXPECT_EQ(&CurrentAnalytics(), &my_analytics);
    EXPECT_EQ(&CurrentAttribution(), &my_attribution);
    EXPECT_EQ(&CurrentGameServices(), &my_services);
    SetCurrentAnalytics(nullptr);
    SetCurrentAttribution(nullptr);
    SetCurrentGameServices(nullptr);
    EXPECT_EQ(&CurrentAnalytics(), &analytics);
    EXPECT_EQ(&CurrentAttribution(), &attribution);
    EXPECT_EQ(&CurrentGameServices(), &services);
}

}  // namespace
}  // namespace platform
