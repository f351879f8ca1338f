/*
 * Table-driven checks of the manager's CheckCondition, asked on behalf of the JuniorFundActivity
 * kind: first the form that takes one code and one parameter, then the form that takes lists of
 * them. Cases start from Baseline, which resets clock, level, payments, install time, records,
 * starter pack and log, and then arrange only what differs. What is logged is checked along with
 * the answer. Code 6 needs care because asking it can open a run of the starter pack, so the last
 * test watches that kind for side effects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/liveops/tests/live_ops_fixture.h"

namespace game::testing {
namespace {

class ActivityConditions : public LiveOpsTest {
protected:
    void SetUp() override {
        LiveOpsTest::SetUp();
        StartManager();
        kind = manager->FindActivity("JuniorFundActivity");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use `kind` without
        // checking it again.
        ASSERT_NE(kind, nullptr);
    }
    // The player's state every case starts from: nothing completed, never paid, installed now.
    void Baseline() {
        // The clock is set before the install time, which is taken from Now() below; in the other
        // order it would keep the previous case's hour.
        clock.Set(kSunday2300Utc);
        clock.SetOffset(0);
        Cook().SetRealMaxLevel(0);
        Common().SetRevenueUSDCents(0);
        Common().SetInstallTimestamp(Now());
        // Codes 9 and 11 look up earlier runs here, so a record left by one case would change the
        // answer of the next.
        kind->GroupStorage->ActivityDataDict().Clear();
        // The case with a running starter pack leaves a run and a rule behind. Both are dropped,
        // so that code 6 finds nothing open and nothing that could open.
        if (auto* starter = manager->FindActivity("StarterPackActivity")) {
            starter->DebugClearActivity();
            SetRules(*starter, {});
        }
        // Cleared last, so that nothing written during the reset counts as the case's own log.
        log.Clear();
    }
    // A record of rule `id` in the kind's group.
    vexa::ActivityDataStorage& AddRecord(int id) {
        // The caller goes on changing the record through the returned reference after it was put
        // in the dictionary, which relies on the dictionary keeping this shared pointer.
        auto record = std::make_shared<vexa::ActivityDataStorage>();
        kind->GroupStorage->ActivityDataDict().Set(id, record);
        return *record;
    }

    static constexpr std::uint64_t kSunday2300Utc = 1'700'434'800'000;  // 2023-11-19 23:00 UTC
    InnerActivity* kind = nullptr;
};

// One question to CheckCondition. `arrange` runs twice, once for each log setting and each time
// after Baseline, so it must not build on its own earlier effects.
struct Case {
    const char* name;
    std::function<void()> arrange;
    int type;
    int param;
    bool holds;
    const char* log_fragment;  // written with print_log; "" for none
};

// Parameters sit on both sides of each limit where there is one: with level 1020 reached, code 1
// holds for 1020 and fails for 1021.
TEST_F(ActivityConditions, EachCodeHoldsOrFailsWithItsLogText) {
    const auto nothing = [] {};
    const auto level_1020 = [this] { Cook().SetRealMaxLevel(1020); };
    const auto paid = [this] { Common().SetRevenueUSDCents(99); };
    const auto installed_hour_ago = [this] { Common().SetInstallTimestamp(Now() - kHour); };
    const auto monday_local = [this] { clock.SetOffset(2 * kHour); };  // 01:00 Monday in the zone
    const auto completed_record = [this] { AddRecord(5).SetCompletedTimes(1); };
    const auto uncompleted_record = [this] { AddRecord(5); };
    // Code 11 tells a successful run from a failed one by this flag; `failed_ago` below leaves it
    // unset and sets only the completion time.
    const auto succeeded = [this] {
        auto& record = AddRecord(5);
        record.SetIsSuccess(true);
        record.SetCompleteTimestamp(Now());
    };
    const auto failed_ago = [this](std::uint64_t ms) {
        // The inner lambda reads Now() when the case is arranged, after Baseline has set the
        // clock, and not when the table is built.
        return [this, ms] { AddRecord(5).SetCompleteTimestamp(Now() - ms); };
    };
    // CheckOpen gives the starter pack a current run of one hour, which is what makes the
    // exclusive code 6 fail.
    const auto starter_running = [this] {
        auto* starter = manager->FindActivity("StarterPackActivity");
        SetRules(*starter, {Rule(1, 3600)});
        ASSERT_TRUE(starter->CheckOpen(false));
    };
    // Codes 12 and 13 take their instant in whole seconds: 1'700'434'800'000 ms becomes
    // 1'700'434'800, which still fits 32 signed bits. Both comparisons are strict, so at exactly
    // this second neither code holds.
    const std::int32_t now_s = static_cast<std::int32_t>(kSunday2300Utc / 1000);

    const Case cases[] = {
        {"1 level reached", level_1020, 1, 1020, true, ""},
        {"1 level not reached", level_1020, 1, 1021, false, "JuniorFund 不满足最大关卡条件: 1021"},
        {"2 never paid wanted, never paid", nothing, 2, 2, true, ""},
        {"2 never paid wanted, has paid", paid, 2, 2, false, "不满足付费条件: 2"},
        {"2 has paid wanted, never paid", nothing, 2, 1, false, "不满足付费条件: 1"},
        {"2 has paid wanted, has paid", paid, 2, 1, true, ""},
        {"2 other parameter 0", paid, 2, 0, true, ""},
        {"2 other parameter 3", nothing, 2, 3, true, ""},
        {"3 installed long enough", installed_hour_ago, 3, 3600, true, ""},
        {"3 installed too recently", installed_hour_ago, 3, 3601, false, "不满足最大注册时间: 3601"},
        {"4 installed recently enough", installed_hour_ago, 4, 3600, true, ""},
        {"4 installed too long ago", installed_hour_ago, 4, 3599, false, "不满足最小注册时间: 3599"},
        {"5 at or below the level", nothing, 5, 1 << 30, true, ""},
        {"5 above the level", nothing, 5, -1, false, "不满足小于某一关卡: -1"},
        {"6 starter pack may not open", nothing, 6, 0, true, ""},
        {"6 starter pack running", starter_running, 6, 0, false, "不满足互斥新手礼包开启状态: 0"},
        {"7 just passed", level_1020, 7, 1020, true, ""},
        {"7 passed another", level_1020, 7, 1010, false, "不满足刚通过关卡条件: 1010"},
        {"8 Sunday is 0", nothing, 8, 0, true, ""},
        {"8 Sunday is also 7", nothing, 8, 7, true, ""},
        {"8 not Monday in UTC", nothing, 8, 1, false, "不满足周几条件: 1"},
        {"8 Monday in the zone, past midnight", monday_local, 8, 1, true, ""},
        {"8 7 is not Monday", monday_local, 8, 7, false, "不满足周几条件: 7"},
        {"9 previous run completed", completed_record, 9, 5, true, ""},
        {"9 previous run never completed", uncompleted_record, 9, 5, false, "不满足完成上一个活动的条件: 5"},
        {"9 no previous run", nothing, 9, 5, false, "不满足完成上一个活动的条件: 5"},
        {"11 no previous run", nothing, 11, 5, false, ""},
        {"11 previous run succeeded", succeeded, 11, 5, true, "JuniorFund上次活动成功"},
        {"11 failed a day less 1 ms ago", failed_ago(kDay - 1), 11, 5, false, "不满足离上一关失败后的等待时间: 86399"},
        {"11 failed a day ago", failed_ago(kDay), 11, 5, true, "JuniorFund上次活动失败后等待时间足够"},
        {"11 completed in the future (clock set back)", [this] { AddRecord(5).SetCompleteTimestamp(Now() + kHour); },
         11, 5, true, "上次活动失败后等待时间足够"},
        {"12 after the instant", nothing, 12, now_s - 1, true, ""},
        {"12 at the instant", nothing, 12, now_s, false, ""},
        {"13 before the instant", nothing, 13, now_s + 1, true, ""},
        {"13 at the instant", nothing, 13, now_s, false, ""},
        {"-1 never", nothing, -1, 0, false, "JuniorFund 活动关闭: 0"},
        {"0 always", nothing, 0, 0, true, ""},
        {"10 always", nothing, 10, 0, true, ""},
        {"14 always", nothing, 14, 0, true, ""},
        {"-2 always", nothing, -2, 0, true, ""},
    };
    // Some expected fragments begin with this name, which is passed to CheckCondition as the name
    // to log.
    kind->ActivityDebugDisplayName = "JuniorFund";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer must be the same with logging off and on; only the log may differ.
        for (const bool print_log : {false, true}) {
            Baseline();
            c.arrange();
            const bool held = manager->CheckCondition(*kind, c.type, c.param, kind->ActivityDebugDisplayName, print_log);
            EXPECT_EQ(held, c.holds);
            // An empty fragment is not searched for, since a substring search would find it in any
            // text.
            const bool logged = std::string(c.log_fragment).empty() ? false : log.Contains(c.log_fragment);
            // The second operand is the fragment's first character, which is zero for "", so rows
            // without a fragment expect nothing logged in either pass.
            EXPECT_EQ(logged, print_log && *c.log_fragment) << "the rule logs only when the debug tab asks";
            if (!*c.log_fragment) {
                EXPECT_FALSE(log.Contains(manager->ClassName() + " ")) << "nothing logged";
            }
        }
    }
}

// Codes 3 and 4 subtract unsigned milliseconds and compare whole seconds, so a clock set back
// gives a huge age and not a negative one.
TEST_F(ActivityConditions, ZoneSecondsAndClockSetBackFollowTheUnsignedRules) {
    Baseline();
    // Installed now: the seconds since install are 0.
    EXPECT_TRUE(manager->CheckCondition(*kind, 4, 0, "x", false));
    EXPECT_FALSE(manager->CheckCondition(*kind, 3, 1, "x", false));
    // A clock set back one second before the install: the unsigned difference wraps and its
    // seconds read back as 32 bits, far in the future of the install.
    Common().SetInstallTimestamp(Now() + 1000);
    // The age is 2^64 - 1000 ms, or 18'446'744'073'709'550 s after division. Its low 32 bits are
    // 1'271'310'318, so code 3 holds for this parameter and fails for one more.
    EXPECT_TRUE(manager->CheckCondition(*kind, 3, 1'271'310'318, "x", false));
    EXPECT_FALSE(manager->CheckCondition(*kind, 3, 1'271'310'319, "x", false));
    // The level the player is at is the progression's.
    EXPECT_TRUE(manager->CheckCondition(*kind, 5, zarn->CurrentLevelID(), "x", false));
    // Code 5 includes its limit: the current level itself passed above, one less fails here.
    EXPECT_FALSE(manager->CheckCondition(*kind, 5, zarn->CurrentLevelID() - 1, "x", false));
}

// `types` is optional because an absent list and an empty one differ: an absent list gives the
// default even under OR, while an empty OR list gives false.
struct ListCase {
    const char* name;
    std::optional<std::vector<int>> types;
    std::vector<int> params;
    bool default_return;
    bool condition_or;
    bool expected;
};

// Under AND the result is the default and every code together, so a false default wins even when
// all codes hold. Under OR the default counts only when the list is absent.
TEST_F(ActivityConditions, ListsAnswerByAndOrAndTheirDefault) {
    // The player has reached level 1020.
    const ListCase cases[] = {
        {"absent list answers the default (true)", std::nullopt, {}, true, false, true},
        {"absent list answers the default (false)", std::nullopt, {}, false, true, false},
        {"AND of nothing answers the default", std::vector<int>{}, {}, true, false, true},
        {"AND of nothing answers a false default", std::vector<int>{}, {}, false, false, false},
        {"OR of nothing never holds", std::vector<int>{}, {}, true, true, false},
        {"AND all hold", std::vector<int>{1, 7}, {1000, 1020}, true, false, true},
        {"AND all hold, the default false wins", std::vector<int>{1, 7}, {1000, 1020}, false, false, false},
        {"AND one fails", std::vector<int>{1, 7}, {1000, 1010}, true, false, false},
        {"OR one holds", std::vector<int>{1, 7}, {2000, 1020}, true, true, true},
        {"OR one holds whatever the default", std::vector<int>{1, 7}, {2000, 1020}, false, true, true},
        {"OR none holds", std::vector<int>{1, -1}, {2000, 0}, true, true, false},
        {"missing parameters count as 0", std::vector<int>{1, 7}, {1000}, true, false, false},
        {"missing parameters count as 0 and hold", std::vector<int>{1}, {}, true, false, true},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        Baseline();
        Cook().SetRealMaxLevel(1020);
        EXPECT_EQ(manager->CheckCondition(*kind, c.types, c.params, "x", c.default_return, c.condition_or, false),
                  c.expected);
    }
}

TEST_F(ActivityConditions, AndStopsAtTheFirstFailureButOrAsksEveryCodeAndMayOpenTheStarterPack) {
    auto* starter = manager->FindActivity("StarterPackActivity");
    // Code 1 fails at level 0 against 5000, and code 6 stands behind it, so whether the starter
    // pack opens shows whether evaluation went on.
    const std::vector<int> types = {1, 6};
    const std::vector<int> params = {5000, 0};

    Baseline();
    // The rule is set after Baseline, which empties the starter pack's rules; without it code 6
    // would have nothing to open.
    SetRules(*starter, {Rule(1, 3600)});
    EXPECT_FALSE(manager->CheckCondition(*kind, types, params, "x", true, false, true));
    EXPECT_EQ(starter->CurrentActivity(), nullptr) << "AND never consulted the starter pack";
    EXPECT_FALSE(log.Contains("互斥新手礼包")) << "the later code did not log";

    Baseline();
    SetRules(*starter, {Rule(1, 3600)});
    // The same lists under OR: code 1 fails, code 6 is still asked, opens the pack and fails
    // because it is now open, so both texts are logged.
    EXPECT_FALSE(manager->CheckCondition(*kind, types, params, "x", true, true, true));
    ASSERT_NE(starter->CurrentActivity(), nullptr) << "OR asked the starter pack, which opened";
    EXPECT_EQ(Status(*starter, 1), static_cast<int>(InnerActivity::ActivityStatus::Opening));
    EXPECT_TRUE(log.Contains("不满足最大关卡条件: 5000"));
    EXPECT_TRUE(log.Contains("不满足互斥新手礼包开启状态: 0"));

    // OR evaluates the codes after one has held, each logging.
    Baseline();
    // Code 0 holds and already decides the OR, yet the text of code -1 appears, so the codes
    // behind a hit are still evaluated.
    EXPECT_TRUE(manager->CheckCondition(*kind, std::vector<int>{0, -1}, {}, "x", true, true, true));
    EXPECT_TRUE(log.Contains("x 活动关闭: 0"));
}

}  // namespace
}  // namespace game::testing
