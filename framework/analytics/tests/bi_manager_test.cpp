/*
 * Runs BIManager in the headless harness. Records go in through AddBI, which stamps them from the
 * test clock and reports them through OnAddBI, and they leave in order through PackBI, which
 * empties the buffer. The cases cover starting with and without a context, the bound on the
 * buffer, adding from several threads while another packs, and the track helpers, which write to
 * the log and leave the buffer alone.
 */
#include "framework/analytics/bi_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

class BIManagerTest : public HeadlessTest {};

TEST_F(BIManagerTest, StartsWithTheGivenContextOrLogsThatItHasNone) {
    auto& given = StartModule<BIManager>({BIContext{"", "purchase", "social_login"}});
    EXPECT_EQ(given.Context().PurchaseEventName, "purchase");
    EXPECT_EQ(given.Context().LoginEventName, "social_login");
    EXPECT_FALSE(log.Contains("BIManager Context Was Null"));

    // Two ways to end up without a context: no parameter at all, and a parameter of another type.
    // Both must still give an enabled manager with empty settings.
    for (ParamList params : {ParamList{}, ParamList{std::string("not a context")}}) {
        // Without this, the warning of the first round would satisfy the check of the second.
        log.Clear();
        engine::Object& other = engine.CreateObject("Other");
        auto& manager = other.AddComponent<BIManager>();
        engine.StartTask(manager, manager.Init(nullptr, params));
        // Init runs as an engine task, so the engine has to be driven until the manager reports
        // itself enabled.
        ASSERT_TRUE(RunUntil([&] { return manager.IsEnabled(); }));
        EXPECT_TRUE(log.Contains("BIManager Context Was Null"));
        EXPECT_EQ(manager.Context().PurchaseEventName, "");
        manager.AddLoginTrackEvent();  // works with the empty settings
        EXPECT_TRUE(log.Contains("AddLoginTrackEvent: "));
    }
}

TEST_F(BIManagerTest, AddStampsTheTimeAndCallsBackOutsideTheLock) {
    auto& manager = StartModule<BIManager>({BIContext{}});
    std::vector<BI> heard;
    std::size_t seen_inside = 0;
    manager.OnAddBI = [&](const BI& record) {
        heard.push_back(record);
        seen_inside = manager.RecordCount();  // would deadlock if called under the lock
    };
    // The clock moves only when told to, so the stamps can be checked exactly: the second record
    // is due at ...456 + 10 = ...466.
    clock.Set(1'700'000'123'456ull);
    manager.AddBI(BI::Make(BI_UIEventType::ButtonClicked, "Canvas/Store/BuyButton"));
    clock.Advance(10);
    manager.AddBI(BI::Make(BI_UIEventType::WindowOpened, "Canvas/Store", "StoreWindow"));

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].Timestamp, 1'700'000'123'456ull);
    EXPECT_EQ(heard[0].BIType, BIType::UIEvent);
    EXPECT_EQ(heard[0].EventType, "ButtonClicked");
    EXPECT_EQ(heard[0].Target, "Canvas/Store/BuyButton");
    // The variable keeps the count from the last callback, so 2 shows that the second record was
    // already in the buffer when its callback ran.
    EXPECT_EQ(seen_inside, 2u);

    const auto packed = manager.PackBI();
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(packed[1].EventType, "WindowOpened");
    EXPECT_EQ(packed[1].EventParam, "StoreWindow");
    EXPECT_EQ(packed[1].Timestamp, 1'700'000'123'466ull);
    EXPECT_EQ(manager.RecordCount(), 0u);
}

TEST_F(BIManagerTest, PackingAnEmptyBufferGivesAnEmptyList) {
    auto& manager = StartModule<BIManager>({BIContext{}});
    EXPECT_TRUE(manager.PackBI().empty());
    EXPECT_TRUE(manager.PackBI().empty());
    // Packing an empty buffer must leave the manager usable: the next record comes out alone, and
    // just once.
    manager.AddBI(BI::Make(BI_GameEventType::FrameworkInitFinished, ""));
    EXPECT_EQ(manager.PackBI().size(), 1u);
    EXPECT_TRUE(manager.PackBI().empty());
}

TEST_F(BIManagerTest, AFullBufferDropsTheOldestRecordsAndSaysSoOnce) {
    auto& manager = StartModule<BIManager>({BIContext{}});
    // Five more than fit: the records are numbered from 0, so 0 to 4 are pushed out and "5"
    // becomes the oldest one left.
    const std::size_t total = BIManager::MaxRecordCount + 5;
    for (std::size_t i = 0; i < total; ++i)
        manager.AddBI(BI::Make(BI_ResourceEventType::Increase, "coin", std::to_string(i)));
    EXPECT_EQ(manager.RecordCount(), BIManager::MaxRecordCount);
    EXPECT_EQ(manager.DroppedCount(), 5u);
    // Lines are counted because Contains could not tell one warning from five, one for each
    // dropped record.
    int warnings = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("the oldest are dropped") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    const auto packed = manager.PackBI();
    ASSERT_EQ(packed.size(), BIManager::MaxRecordCount);
    EXPECT_EQ(packed.front().EventParam, "5");
    EXPECT_EQ(packed.back().EventParam, std::to_string(total - 1));
}

TEST_F(BIManagerTest, RecordsAddedFromOtherThreadsLandInExactlyOnePack) {
    auto& manager = StartModule<BIManager>({BIContext{}});
    constexpr int kThreads = 4;
    constexpr int kEach = 200;  // below the bound in total, so nothing is dropped
    // Atomic because the callback runs on the adding threads, outside the manager's lock, so
    // several may count at once.
    std::atomic<int> callbacks{0};
    manager.OnAddBI = [&](const BI&) { ++callbacks; };
    std::vector<std::thread> threads;
    // The thread number is captured by value, since the loop changes it while the threads run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&manager, t] {
            for (int i = 0; i < kEach; ++i)
                manager.AddBI(BI::Make(BI_UIEventType::ToggleChanged, std::to_string(t), std::to_string(i)));
        });
    std::vector<BI> all;
    // Packs while the other threads are still adding. How many records each round catches depends
    // on scheduling, and the checks do not rely on it.
    for (int round = 0; round < 50; ++round)
        for (BI& record : manager.PackBI()) all.push_back(std::move(record));
    // Join before the last pack: afterwards nothing more is added, so that pack takes all that is
    // left.
    for (auto& thread : threads) thread.join();
    for (BI& record : manager.PackBI()) all.push_back(std::move(record));

    std::set<std::string> unique;
    // Thread number and counter together name one record, such as "2/17".
    for (const BI& record : all) unique.insert(record.Target + "/" + record.EventParam);
    // The total of 4 * 200 = 800 shows a lost record; a set smaller than the list would show one
    // packed twice.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(unique.size(), all.size());
    EXPECT_EQ(callbacks.load(), kThreads * kEach);
}

TEST_F(BIManagerTest, TheTrackHelpersOnlyLog) {
    auto& manager = StartModule<BIManager>({BIContext{"", "purchase", "social_login"}});
    manager.SetAnalyticsUserID("1234567");
    EXPECT_EQ(manager.Context().AnalyticsUserID, "1234567");
    manager.AddTrackEvent("anything", {{"a", "b"}});
    manager.AddPurchaseTrackEvent(4.99, "USD", "GPA.1234", false, {});
    EXPECT_TRUE(log.Contains("AddPurchaseTrackEvent: purchase, 4.99, USD, GPA.1234"));
    manager.AddLoginTrackEvent();
    EXPECT_TRUE(log.Contains("AddLoginTrackEvent: social_login"));
    // None of the three track calls above may leave a record behind.
    EXPECT_EQ(manager.RecordCount(), 0u);
}

}  // namespace
}  // namespace vexa::testing
