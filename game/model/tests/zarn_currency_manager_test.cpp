/*
 * Drives the wallet through earning, spending, refills and timers, and checks each change in up to
 * three places: the stored balance, the events raised on the hub and the "ItemChange" analytics
 * records. The fixture owns config and storage and hands the wallet pointers to them, so tests set
 * balances directly and then call the wallet. Time comes from a clock the tests move, and a frame
 * must run before a refill shows. The last test uses a live save instead, to see when changes are
 * written.
 */
#include "game/model/zarn_currency_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/random.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/testing/game_storage_test.h"
#include "framework/testing/headless_test.h"
#include "game/model/game_event_manager.h"
#include "platform/analytics.h"
#include "platform/format.h"

namespace game {
namespace {

using vexa::ItemReason;
using vexa::testing::HeadlessTest;

constexpr std::int32_t kMax = 5;
constexpr std::int32_t kRefillSeconds = 60;
// The config gives the refill time in seconds, while the clock and the stored timestamps count
// milliseconds, so one period is 60,000.
constexpr std::int64_t kPeriod = kRefillSeconds * 1000;

// Holds one global row, reward rows for the different grants and a single boost. The amount per
// refill is a parameter so that the refill test can vary it, and the member's cap of 8 lies above
// kMax so that a test can tell which cap applied.
vexa::GameConfigGroup MakeConfig(int refill_amount = 1) {
    vexa::GameConfigGroup group;
    vexa::GlobalConfig global;
    global.MaxUserEnergy = kMax;
    global.MaxUserEnergyInSubscribe = 8;
    global.EnergyRefillTime = kRefillSeconds;
    global.EnergyRefillAmount = refill_amount;
    global.EnergyGemPrice = 30;
    group.GlobalConfigList = std::vector<vexa::GlobalConfig>{global};
    std::vector<vexa::RewardsConfig> rewards;
    auto reward = [&](int id, int type, int boost_id) {
        vexa::RewardsConfig row;
        row.Id = id;
        row.Type = type;
        row.BoostId = boost_id;
        rewards.push_back(row);
    };
    reward(1, 1, 0);   // diamonds
    reward(2, 2, 0);   // coins
    reward(3, 3, 0);   // energy
    reward(4, 4, 0);   // unlimited energy, seconds
    reward(5, 5, 2);   // boost 2
    reward(9, 9, 12);  // unlimited double profit, seconds
    reward(6, 6, 0);   // not a grant
    group.RewardsConfigList = rewards;
    vexa::BoostsConfig boost;
    boost.Id = 1;
    boost.UnlockLevel = 3;
    boost.IsFreeinTutorial = 1;
    boost.CostDiamond = 20;
    boost.BuyCount = 3;
    group.BoostsConfigList = std::vector<vexa::BoostsConfig>{boost};
    return group;
}

// One "ItemChange" record as the wallet reported it.
struct Report {
    std::string item;
    std::string reason;
    std::int32_t amount = 0;
    std::int32_t current = 0;
    friend bool operator==(const Report&, const Report&) = default;
};

std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << r.item << " " << r.reason << " " << r.amount << " " << r.current;
}

class WalletTest : public HeadlessTest {
protected:
    WalletTest() : analytics(platform::DesktopAnalytics::Options{"", true}), analytics_scope(analytics) {}

    // Brings up the hub first and runs a frame so that its Init task can proceed, then gives the
    // wallet its config, hub and storage. Call it before using wallet or hub, which are null until
    // then. Records made during start-up are dropped at the end, so a test body begins with an
    // empty list.
    ZarnCurrencyManager& Start(int refill_amount = 1) {
        config = MakeConfig(refill_amount);
        hub = &root.AddComponent<GameEventManager>();
        engine.StartTask(*hub, hub->Init(nullptr, {}));
        RunFrames(1);
        wallet = &StartModule<ZarnCurrencyManager>();
        wallet->SetGameConfigGroup(&config);
        wallet->SetEventHub(hub);
        wallet->RefreshStorage(&storage);
        hub->OnCurrencyChanged.Connect([this](CurrencyType type, int now, int change) {
            events.push_back(platform::Format("{0} {1} {2}", type, now, change));
        });
        hub->OnUseBoost.Connect([this](int boost, int count) {
            events.push_back(platform::Format("boost {0} {1}", boost, count));
        });
        analytics.ClearEvents();
        return *wallet;
    }

    std::vector<Report> Reports() const {
        std::vector<Report> out;
        for (const auto& e : analytics.Events()) {
            if (e.name != "ItemChange") continue;
            Report r;
            r.item = *e.properties.Get<std::string>("item");
            r.reason = *e.properties.Get<std::string>("reason");
            // Zero numbers are left out of the record.
            const auto* amount = e.properties.Get<std::int32_t>("amount");
            const auto* current = e.properties.Get<std::int32_t>("current");
            r.amount = amount ? *amount : 0;
            r.current = current ? *current : 0;
            out.push_back(r);
        }
        return out;
    }
    void ClearReports() {
        analytics.ClearEvents();
        events.clear();
    }
    std::int64_t Now() const { return static_cast<std::int64_t>(clock.UtcNowMs()); }

    // The sink is declared before the scope built on it: members are constructed in this order and
    // destroyed in reverse, so the scope goes first.
    platform::DesktopAnalytics analytics;
    platform::ScopedAnalytics analytics_scope;
    vexa::GameConfigGroup config;
    vexa::CookStorage storage;
    GameEventManager* hub = nullptr;
    ZarnCurrencyManager* wallet = nullptr;
    std::vector<std::string> events;
};

TEST_F(WalletTest, SpendingTakesFreeThenExchangedThenPaid) {
    enum class Kind { Energy, Diamond, Boost };
    struct Case {
        const char* name;
        Kind kind;
        int total, exchanged, paid, spend;
        int want_total, want_exchanged, want_paid;
    };
    // Free units are what the total holds beyond the exchanged and paid parts. With 5 energy, 2
    // exchanged and 1 paid, 2 are free, so spending 3 takes both free ones and 1 exchanged,
    // leaving 2, 1 and 1. The diamond cases have no exchanged part and keep it at 0.
    const Case cases[] = {
        {"energy crosses free into exchanged", Kind::Energy, 5, 2, 1, 3, 2, 1, 1},
        {"energy within free", Kind::Energy, 5, 2, 1, 1, 4, 2, 1},
        {"energy crosses every part", Kind::Energy, 6, 2, 2, 5, 1, 0, 1},
        {"energy all paid", Kind::Energy, 3, 0, 3, 2, 1, 0, 1},
        {"diamonds cross free into paid", Kind::Diamond, 10, 0, 4, 8, 2, 0, 2},
        {"diamonds within free", Kind::Diamond, 10, 0, 4, 6, 4, 0, 4},
        {"diamonds all", Kind::Diamond, 10, 0, 4, 10, 0, 0, 0},
        {"boost free and exchanged", Kind::Boost, 3, 1, 1, 2, 1, 0, 1},
        {"boost every part", Kind::Boost, 4, 1, 2, 4, 0, 0, 0},
        {"boost only exchanged and paid", Kind::Boost, 3, 2, 1, 3, 0, 0, 0},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing the record and refreshing the wallet keeps the balances of one case from
        // leaking into the next.
        storage = vexa::CookStorage();
        wallet->RefreshStorage(&storage);
        ClearReports();
        switch (c.kind) {
            case Kind::Energy:
                storage.SetEnergy(c.total);
                storage.SetEnergyExchanged(c.exchanged);
                storage.SetEnergyPaid(c.paid);
                ASSERT_TRUE(wallet->CostEnergy(c.spend, ItemReason::REASON_DEBUG));
                EXPECT_EQ(storage.Energy(), c.want_total);
                EXPECT_EQ(storage.EnergyExchanged(), c.want_exchanged);
                EXPECT_EQ(storage.EnergyPaid(), c.want_paid);
                break;
            case Kind::Diamond:
                storage.SetCookingDiamond(c.total);
                storage.SetCookingDiamondPaid(c.paid);
                ASSERT_TRUE(wallet->CostDiamond(c.spend, ItemReason::REASON_DEBUG));
                EXPECT_EQ(storage.CookingDiamond(), c.want_total);
                EXPECT_EQ(storage.CookingDiamondPaid(), c.want_paid);
                break;
            case Kind::Boost:
                // The totals are keyed by text and the two parts by number, so the same boost is
                // "7" here and 7 below.
                storage.BoostsData().Set("7", c.total);
                storage.BoostsDataExchanged().Set(7, c.exchanged);
                storage.BoostsDataPaid().Set(7, c.paid);
                ASSERT_TRUE(wallet->CostBoostCount(7, ItemReason::REASON_DEBUG, c.spend));
                EXPECT_EQ(wallet->GetBoostCount(7), c.want_total);
                EXPECT_EQ(storage.BoostsDataExchanged()[7], c.want_exchanged);
                EXPECT_EQ(storage.BoostsDataPaid()[7], c.want_paid);
                // The whole number spent is reported, whichever parts it came from.
                EXPECT_EQ(events, std::vector<std::string>{platform::Format("boost 7 {0}", c.spend)});
                ASSERT_EQ(Reports().size(), 1u);
                EXPECT_EQ(Reports()[0].amount, -c.spend);
                break;
        }
    }
}

// A refused call must leave balances, records and events alike untouched. Zero is refused for
// coins but accepted for keys, and a spend one above the balance is already too much, such as 11
// of 10 coins. Boost 1 was never stored, so not even one can be spent.
TEST_F(WalletTest, RefusalsChangeNothing) {
    Start();
    storage.Coin().Set("islandId_1", 10);
    storage.SetCookingDiamond(5);
    storage.SetEnergy(2);
    EXPECT_FALSE(wallet->AddCoin(0, ItemReason::REASON_DEBUG));
    EXPECT_FALSE(wallet->CostCoin(0, ItemReason::REASON_DEBUG));
    EXPECT_FALSE(wallet->CostCoin(11, ItemReason::REASON_DEBUG));
    EXPECT_FALSE(wallet->AddEnergy(-1, ItemReason::REASON_DEBUG));
    EXPECT_FALSE(wallet->CostEnergy(3, ItemReason::REASON_DEBUG));
    EXPECT_FALSE(wallet->CostDiamond(6, ItemReason::REASON_DEBUG));
    EXPECT_FALSE(wallet->CostBoostCount(1, ItemReason::REASON_DEBUG, 1));
    EXPECT_FALSE(wallet->AddKey(-1));
    EXPECT_TRUE(wallet->AddKey(0));
    EXPECT_TRUE(wallet->CostKey(0));
    EXPECT_EQ(wallet->Coin(), 10);
    EXPECT_EQ(wallet->Diamond(), 5);
    EXPECT_EQ(wallet->Energy(), 2);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(WalletTest, EnergyRefillsByWholePeriodsAndNeverPassesTheCap) {
    struct Case {
        const char* name;
        int energy, amount;
        std::int64_t elapsed;  // since the refill clock started
        int want_energy;
        std::int64_t want_clock;  // relative to the start, or -1 for "now"
    };
    // Only whole periods pay out, and below the cap the clock moves on by those periods alone. Two
    // and a half periods are 150,000 ms: energy goes from 1 to 3, the clock moves 120,000 ms, and
    // the remaining 30,000 ms count towards the next unit. Once the cap is reached the clock is
    // set to now and the remainder is dropped. In the last case the uncapped gain would be 1,000
    // times the 32-bit maximum.
    const Case cases[] = {
        {"one short of a period", 1, 1, kPeriod - 1, 1, 0},
        {"one period", 1, 1, kPeriod, 2, kPeriod},
        {"two and a half periods keep the half", 1, 1, kPeriod * 5 / 2, 3, kPeriod * 2},
        {"three periods from four reach the cap", 4, 1, kPeriod * 3, kMax, -1},
        {"a big amount is capped", 1, 10, kPeriod, kMax, -1},
        {"many periods from empty", 0, 1, kPeriod * 1000, kMax, -1},
        {"a huge amount does not overflow", 0, std::numeric_limits<int>::max(), kPeriod * 1000, kMax, -1},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config = MakeConfig(c.amount);
        wallet->SetGameConfigGroup(&config);
        storage = vexa::CookStorage();
        wallet->RefreshStorage(&storage);
        ClearReports();
        const std::int64_t start = Now();
        storage.SetEnergy(c.energy);
        storage.SetLastAddEnergyTime(start);
        clock.Advance(static_cast<std::uint64_t>(c.elapsed));
        RunFrames(1);
        EXPECT_EQ(wallet->Energy(), c.want_energy);
        EXPECT_EQ(storage.LastAddEnergyTime(), c.want_clock < 0 ? Now() : start + c.want_clock);
        if (c.want_energy != c.energy) {
            ASSERT_EQ(Reports().size(), 1u);
            // The record carries the gain after capping: starting from 4 with three periods due,
            // it reports 1, not 3.
            EXPECT_EQ(Reports()[0],
                      (Report{"ITEM_ENERGY", "REASON_TIME_ENERGY", c.want_energy - c.energy, c.want_energy}));
        } else {
            EXPECT_TRUE(Reports().empty());
        }
    }
}

TEST_F(WalletTest, ClockMovedBackHoldsTheRefillWithinBounds) {
    Start();
    storage.SetEnergy(2);
    const std::int64_t start = Now();
    storage.SetLastAddEnergyTime(start);
    // Now lies ten periods before the stored time, so the elapsed time is negative; it must
    // neither add nor take energy, and the time left must not go below 0.
    clock.Set(static_cast<std::uint64_t>(start - kPeriod * 10));
    RunFrames(3);
    EXPECT_EQ(wallet->Energy(), 2);
    EXPECT_GE(wallet->EnergyRecoverLeftTime(), 0);
    // Once real time passes the clock again the refill resumes, still capped.
    clock.Set(static_cast<std::uint64_t>(start + kPeriod * 100));
    RunFrames(1);
    EXPECT_EQ(wallet->Energy(), kMax);
}

// Energy may sit above the cap, and the refill clock is needed only below it. From 7 with a cap of
// 5, spending 1 leaves 6 and no clock; spending 3 more leaves 3 and starts the clock at that
// moment.
TEST_F(WalletTest, SpendingFromTheCapStartsTheClock) {
    Start();
    storage.SetEnergy(7);
    clock.Advance(1000);
    ASSERT_TRUE(wallet->CostEnergy(1, ItemReason::REASON_DEBUG));
    EXPECT_EQ(storage.LastAddEnergyTime(), 0);  // still above the cap
    ASSERT_TRUE(wallet->CostEnergy(3, ItemReason::REASON_DEBUG));
    EXPECT_EQ(storage.LastAddEnergyTime(), Now());
    const std::int64_t started = Now();
    // Time moves on first, so that a clock restarted by the next spend would differ from started.
    // A restart would throw away the 500 ms already gained towards a refill.
    clock.Advance(500);
    ASSERT_TRUE(wallet->CostEnergy(1, ItemReason::REASON_DEBUG));
    EXPECT_EQ(storage.LastAddEnergyTime(), started);  // already below: left alone
}

TEST_F(WalletTest, UnlimitedEnergyMakesSpendingFree) {
    Start();
    storage.SetEnergy(1);
    wallet->AddUnlimitedEnergyTime(90'000);
    EXPECT_TRUE(wallet->IsEnergyUnlimited());
    // The spend of 3 passes with only 1 in store, and takes and records nothing while the time
    // lasts. Once 91 seconds have passed the granted 90 are over, the balance check applies again,
    // and 1 is too few for 3.
    EXPECT_TRUE(wallet->CostEnergy(3, ItemReason::REASON_DEBUG));
    EXPECT_EQ(wallet->Energy(), 1);
    EXPECT_TRUE(Reports().empty());
    clock.Advance(91'000);
    EXPECT_FALSE(wallet->IsEnergyUnlimited());
    EXPECT_FALSE(wallet->CostEnergy(3, ItemReason::REASON_DEBUG));
}

TEST_F(WalletTest, UnlimitedBoostTimersAddUpAndResetWhenTheClockGoesBack) {
    Start();
    const auto type = UnlimitedBoostType::UnlimitedDoubleProfit;
    EXPECT_FALSE(wallet->AddUnlimitedBoostTime(type, ItemReason::REASON_DEBUG, 0));
    ASSERT_TRUE(wallet->AddUnlimitedBoostTime(type, ItemReason::REASON_DEBUG, 10'000));
    clock.Advance(4'000);
    // Either enum reaches the same timer, so time added through UnlimitedBoostType reads back
    // through BoostType: 10,000 less the 4,000 passed is 6,000, and 5,000 more makes 11,000.
    EXPECT_EQ(wallet->GetUnlimitedBoostMillisecond(BoostType::DoubleProfit), 6'000);
    ASSERT_TRUE(wallet->AddUnlimitedBoostTime(BoostType::DoubleProfit, ItemReason::REASON_DEBUG, 5'000));
    EXPECT_EQ(wallet->GetUnlimitedBoostMillisecond(type), 11'000);
    EXPECT_TRUE(wallet->SetUnlimitedBoostTime(type, ItemReason::REASON_DEBUG, 2'000));
    EXPECT_EQ(wallet->GetUnlimitedBoostMillisecond(type), 2'000);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1], (Report{"ITEM_UNLIMITED_BOOST_DOUBLE_PRICE", "REASON_DEBUG", 5'000, 11'000}));
    // Setting a timer reports the difference from the time left: 2,000 less 11,000 is -9,000. The
    // refused call with 0 left no record, hence three in all.
    EXPECT_EQ(reports[2].amount, -9'000);

    // The clock goes back 60 seconds while 2,000 ms are left on the timer. The next add grants
    // nothing, clears the timer and logs it, so false can mean here that the old time is gone as
    // well.
    clock.Set(clock.UtcNowMs() - 60'000);
    EXPECT_FALSE(wallet->AddUnlimitedBoostTime(type, ItemReason::REASON_DEBUG, 1'000));
    EXPECT_EQ(wallet->GetUnlimitedBoostMillisecond(type), 0);
    EXPECT_TRUE(log.Contains("时间异常,重置无限道具时间"));
}

TEST_F(WalletTest, EveryRewardRowTypeGrantsItsValue) {
    struct Case {
        int reward_id;
        int value;
        std::function<std::int64_t(ZarnCurrencyManager&)> read;
        std::int64_t want;
    };
    // Time rows hold seconds and the wallet milliseconds, so 30 becomes 30,000. For 3,000,000
    // seconds the 3,000,000,000 ms exceed 32 bits: the boost getter stops at the maximum, while
    // the energy getter returns the full number. Row 6 has a type that grants nothing, so the
    // three balances still add up to 0.
    const Case cases[] = {
        {1, 7, [](ZarnCurrencyManager& w) { return w.Diamond(); }, 7},
        {2, 8, [](ZarnCurrencyManager& w) { return w.Coin(); }, 8},
        {3, 9, [](ZarnCurrencyManager& w) { return w.Energy(); }, 9},
        {4, 30, [](ZarnCurrencyManager& w) { return w.GetUnlimitedEnergyTime(); }, 30'000},
        {5, 2, [](ZarnCurrencyManager& w) { return w.GetBoostCount(BoostType::DoubleProfit); }, 2},
        {9, 40, [](ZarnCurrencyManager& w) { return w.GetUnlimitedBoostMillisecond(12); }, 40'000},
        // Beyond 32-bit milliseconds: held in 64 bits, read back saturated.
        {9, 3'000'000, [](ZarnCurrencyManager& w) { return w.GetUnlimitedBoostMillisecond(12); },
         std::numeric_limits<std::int32_t>::max()},
        {4, 3'000'000, [](ZarnCurrencyManager& w) { return w.GetUnlimitedEnergyTime(); }, 3'000'000'000LL},
        {6, 5, [](ZarnCurrencyManager& w) { return w.Coin() + w.Diamond() + w.Energy(); }, 0},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward_id);
        storage = vexa::CookStorage();
        wallet->RefreshStorage(&storage);
        const auto list = RewardData::CreateList({c.reward_id}, {c.value}, *config.RewardsConfigList, false);
        wallet->AddRewardList(list, ItemReason::REASON_DEBUG);
        EXPECT_EQ(c.read(*wallet), c.want);
    }
    wallet->AddReward(77, 1, ItemReason::REASON_DEBUG);
    // An unknown id is logged, and the expected text has to match the log letter for letter, its
    // spelling included.
    EXPECT_TRUE(log.Contains("AddReward error, not found RewardsConfig: reawrd_id=77"));
}

TEST_F(WalletTest, EachChangeIsReportedOnceWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(ZarnCurrencyManager&)> act;
        std::vector<std::string> want_events;
        std::vector<Report> want_reports;
    };
    // Each case starts from 100 coins, 50 diamonds and 3 energy, set in the loop below, and an
    // event reads as type, new balance, change. An unchanged coin balance still yields a record,
    // with amount 0, whereas an unchanged diamond balance yields nothing. Turning notify off
    // silences the event but keeps the record.
    const Case cases[] = {
        {"add coin",
         [](auto& w) { w.AddCoin(5, ItemReason::REASON_IAP); },
         {"Coin 105 5"},
         {{"ITEM_COIN", "REASON_IAP", 5, 105}}},
        {"set coin unchanged: a record, no event",
         [](auto& w) { w.SetCoin(100, ItemReason::REASON_DEBUG); },
         {},
         {{"ITEM_COIN", "REASON_DEBUG", 0, 100}}},
        {"coin without notify",
         [](auto& w) { w.CostCoin(10, ItemReason::REASON_DEBUG, false); },
         {},
         {{"ITEM_COIN", "REASON_DEBUG", -10, 90}}},
        {"add paid diamonds",
         [](auto& w) { w.AddDiamond(4, ItemReason::REASON_IAP, GetWay::Paid); },
         {"Diamond 54 4"},
         {{"ITEM_DIAMOND", "REASON_IAP", 4, 54}}},
        {"set diamond unchanged: nothing",
         [](auto& w) { w.SetDiamond(50, ItemReason::REASON_DEBUG); },
         {},
         {}},
        {"cost energy",
         [](auto& w) { w.CostEnergy(2, ItemReason::REASON_DEBUG); },
         {"Energy 1 -2"},
         {{"ITEM_ENERGY", "REASON_DEBUG", -2, 1}}},
        {"full energy from membership",
         [](auto& w) { w.AddFullEnergy(); },
         {"Energy 5 2"},
         {{"ITEM_ENERGY", "REASON_MEMBERSHIP", 2, 5}}},
        {"buy energy",
         [](auto& w) {
             // Energy costs 30 diamonds and fills the store to the cap, so 50 falls to 20 and 3
             // rises to 5. The payment must be announced before the energy, as the lists are
             // compared in order.
             vexa::ItemChangeParam param(ItemReason::REASON_DEBUG);
             EXPECT_TRUE(w.BuyEnergy(param));
         },
         {"Diamond 20 -30", "Energy 5 2"},
         {{"ITEM_DIAMOND", "REASON_DEBUG", -30, 20}, {"ITEM_ENERGY", "REASON_DEBUG", 2, 5}}},
        {"add boost",
         [](auto& w) { w.AddBoostCount(BoostType::SupperCook, ItemReason::REASON_IAP, 2); },
         {},
         {{"ITEM_BOOST_ULTRA_COOKER", "REASON_IAP", 2, 2}}},
        {"purchase boost",
         [](auto& w) {
             vexa::ItemChangeParam param(ItemReason::REASON_DEBUG);
             EXPECT_TRUE(w.PurchaseBoost(1, param));
             // The purchase fills in the param it was given: it comes back with the currency used
             // and the 20 paid. The 3 boosts in the record come from the row's BuyCount.
             EXPECT_EQ(param.Currency, "DIAMOND");
             EXPECT_EQ(param.CurrencyCount, 20);
         },
         {"Diamond 30 -20"},
         {{"ITEM_DIAMOND", "REASON_DEBUG", -20, 30}, {"ITEM_BOOST_ULTRA_COOKER", "REASON_DEBUG", 3, 3}}},
        {"keys report nothing", [](auto& w) { w.AddKey(3); }, {}, {}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage = vexa::CookStorage();
        wallet->RefreshStorage(&storage);
        storage.Coin().Set("islandId_1", 100);
        storage.SetCookingDiamond(50);
        storage.SetEnergy(3);
        ClearReports();
        c.act(*wallet);
        EXPECT_EQ(events, c.want_events);
        EXPECT_EQ(Reports(), c.want_reports);
    }
}

TEST_F(WalletTest, IapBoostsCountAsUnlockedAndStatesFollow) {
    Start();
    int unlocked_up_to = 0;
    // The check refers to the local variable, so changing that variable moves the unlock limit
    // without installing a new check. The boost unlocks at 3, so a limit of 0 keeps it locked.
    wallet->SetSublevelUnlockedCheck([&](int sublevel) { return sublevel <= unlocked_up_to; });
    const vexa::BoostsConfig row = config.BoostsConfigList->front();
    std::int32_t count = -1, time = -1;
    EXPECT_EQ(wallet->GetBoostState(row, count, time), BoostState::Locked);
    unlocked_up_to = 3;
    EXPECT_EQ(wallet->GetBoostState(row, count, time), BoostState::NeedBuy);
    EXPECT_TRUE(wallet->IsBoostFreeBuy(1));
    unlocked_up_to = 0;
    // With the limit back at 0 the boost would be locked again, but one added with REASON_IAP
    // unlocks it anyway. One in store then gives Enough, and a running timer overrides that.
    wallet->AddBoostCount(1, ItemReason::REASON_IAP, 1);
    EXPECT_TRUE(wallet->IsBoostUnlocked(1));
    EXPECT_EQ(wallet->GetBoostState(row, count, time), BoostState::Enough);
    EXPECT_EQ(count, 1);
    wallet->AddUnlimitedBoostTime(BoostType::SupperCook, ItemReason::REASON_DEBUG, 5'000);
    EXPECT_EQ(wallet->GetBoostState(row, count, time), BoostState::UnlimitedInTime);
    EXPECT_EQ(time, 5'000);
}

TEST_F(WalletTest, TheCapFollowsTheSubscriptionAndALockedBoostCanRunUnlimited) {
    Start();
    bool subscribed = false;
    wallet->SetSubscribedCheck([&] { return subscribed; });
    // 6 is above the ordinary cap of 5 and below the member's 8, so the same energy is full or not
    // depending on the subscription alone.
    storage.SetEnergy(6);
    EXPECT_TRUE(wallet->IsEnergyFull());
    subscribed = true;
    EXPECT_EQ(wallet->MaxEnergy(), 8);
    EXPECT_FALSE(wallet->IsEnergyFull());
    EXPECT_EQ(wallet->MilisecondsUntilEnergyFull(), kPeriod);  // the clock never started: one period left
    wallet->AddFullEnergy();
    EXPECT_EQ(wallet->Energy(), 8);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].reason, "REASON_MEMBERSHIP");

    const vexa::BoostsConfig row = config.BoostsConfigList->front();
    std::int32_t count = -1, time = -1;
    // This boost is still locked, yet its running timer decides the state, and the count is
    // written as 0.
    wallet->AddUnlimitedBoostTime(BoostType::SupperCook, ItemReason::REASON_DEBUG, 3'000);
    EXPECT_FALSE(wallet->IsBoostUnlocked(1));
    EXPECT_EQ(wallet->GetBoostState(row, count, time), BoostState::UnlimitedInTime);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(time, 3'000);
}

// The time away refills only once the membership knows whether the player is a member, and then up to
// the cap that decides: the member's.
TEST_F(WalletTest, TheRefillWaitsUntilTheSubscriptionIsKnown) {
    Start();
    bool known = false;
    wallet->SetSubscribedCheck([&] { return known; });  // a member, once it is known
    wallet->SetSubscriptionKnownCheck([&] { return known; });
    storage.SetEnergy(0);
    storage.SetLastAddEnergyTime(Now());
    // Twenty periods are more than either cap needs, so the result shows which cap was used. A
    // refill made too early would stop at 5 and use up the waiting time, and the single frame
    // after known turns true could not reach 8.
    clock.Advance(static_cast<std::uint64_t>(kPeriod) * 20);
    RunFrames(3);
    EXPECT_EQ(wallet->Energy(), 0) << "held back";
    known = true;
    RunFrames(1);
    EXPECT_EQ(wallet->Energy(), 8) << "the member's cap";
}

// The tick asks for the cap last; whatever it meets (a member or not, known or not, a store below,
// between or above the two caps, a refill due or not, no refill clock), it refills as the plain rule
// does: known, below the cap that applies, a clock running and a whole period gone.
TEST_F(WalletTest, TheRefillFollowsThePlainRuleThroughSeededStates) {
    Start();
    bool member = false, known = true;
    int asked = 0;
    // The comma counts the question and then returns the answer, so asked tells how many
    // membership checks a tick made.
    wallet->SetSubscribedCheck([&] { return ++asked, member; });
    wallet->SetSubscriptionKnownCheck([&] { return ++asked, known; });
    engine::Random random(7);
    int refills = 0, asks_saved = 0;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        member = random.Range(0, 2) == 1;
        known = random.Range(0, 4) != 0;
        const int energy = random.Range(0, 11);
        const bool clock_runs = random.Range(0, 5) != 0;
        // Whole periods with small offsets put the elapsed time right at the boundaries, where a
        // rounding error would show. Zero periods with offset -1 is negative, so it is raised to 0
        // before Advance, which is given an unsigned number.
        const std::int64_t elapsed = random.Range(0, 3) * kPeriod + random.Range(-1, 2);
        storage = vexa::CookStorage();
        wallet->RefreshStorage(&storage);
        storage.SetEnergy(energy);
        const std::int64_t start = Now();
        storage.SetLastAddEnergyTime(clock_runs ? start : 0);
        clock.Advance(static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed, 0)));
        const int cap = member ? 8 : kMax;
        const bool refills_now = known && energy < cap && clock_runs && elapsed >= kPeriod;
        // With one unit per period the gain is the number of whole periods. A member with 7 energy
        // after two periods would have 9 and stops at 8; without a refill the energy stays as it
        // was, even above the cap.
        const int want = refills_now ? std::min<std::int64_t>(cap, energy + elapsed / kPeriod) : energy;
        asked = 0;
        RunFrames(1);
        EXPECT_EQ(wallet->Energy(), want);
        refills += refills_now;
        asks_saved += asked < 2;
    }
    // The first floor makes sure that due refills really occur among the states, the second that
    // in more than 100 steps the tick asked fewer than two membership questions.
    EXPECT_GT(refills, 20) << "the seeds reach refills";
    EXPECT_GT(asks_saved, 100) << "most ticks settle without asking the membership";
}

TEST_F(WalletTest, AmountsSaturateInsteadOfOverflowing) {
    Start();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // The balance starts one below the maximum, so adding 10 must stop at the maximum, and the
    // call still counts as a success.
    storage.Coin().Set("islandId_1", max - 1);
    EXPECT_TRUE(wallet->AddCoin(10, ItemReason::REASON_DEBUG));
    EXPECT_EQ(wallet->Coin(), max);
    storage.SetEnergy(max - 1);
    EXPECT_TRUE(wallet->AddEnergy(max, ItemReason::REASON_DEBUG, GetWay::Paid));
    EXPECT_EQ(wallet->Energy(), max);
    EXPECT_GE(storage.EnergyPaid(), 0);
}

TEST_F(WalletTest, PrepareFlyAnnouncesTheBalanceWithoutTheIncomingAmount) {
    Start();
    storage.Coin().Set("islandId_1", 30);
    std::vector<std::string> prepared;
    hub->OnPrepareFlyCurrency.Connect(
        [&](CurrencyType type, int count) { prepared.push_back(platform::Format("{0} {1}", type, count)); });
    wallet->PrepareFlyCurrency(CurrencyType::Coin, 0);
    EXPECT_TRUE(prepared.empty());
    // The announced number is the balance less what is about to fly in: 30 less 10 is 20, and 30
    // less 50 is floored at 0. The stored balance does not change, so both calls raise a currency
    // event with 30 and a change of 0, while the earlier call with 0 raises neither.
    wallet->PrepareFlyCurrency(CurrencyType::Coin, 10);
    wallet->PrepareFlyCurrency(CurrencyType::Coin, 50);
    EXPECT_EQ(prepared, (std::vector<std::string>{"Coin 20", "Coin 0"}));
    EXPECT_EQ(events, (std::vector<std::string>{"Coin 30 0", "Coin 30 0"}));
}

// The wallet on the live save: currency changes are written on the next tick.
class WalletSaveTest : public vexa::testing::GameStorageTest {};

TEST_F(WalletSaveTest, CurrencyChangesForceASaveOnTheNextTick) {
    StartFramework();
    auto& wallet = StartModule<ZarnCurrencyManager>();
    vexa::GameConfigGroup config = MakeConfig();
    wallet.SetGameConfigGroup(&config);
    // The test holds on to the record while it runs, because the wallet is given only a raw
    // pointer to it.
    const auto record = storage->Storage<vexa::CookStorage>();
    ASSERT_NE(record, nullptr);
    wallet.RefreshStorage(record.get());
    EXPECT_EQ(WrittenAfter([&] { wallet.AddCoin(5, ItemReason::REASON_DEBUG); }), "next tick");
    EXPECT_EQ(WrittenAfter([&] { wallet.AddDiamond(5, ItemReason::REASON_DEBUG); }), "next tick");
    // Keys do not force a save: their change waits for the check point, unlike coins and diamonds.
    EXPECT_EQ(WrittenAfter([&] { wallet.AddKey(1); }), "check point");
}

}  // namespace
}  // namespace game
