/*
 * Runs challenge, special, festival and weekly-rank levels against a started manager and checks
 * what they leave in the save, the wallet and the analytics events. The levels are built from
 * hand-made rows, but within a test they share one save and wallet, so the table loops give each
 * case its own key or add up the totals. A festival level's map id picks the dictionary it writes
 * to, and weekly-rank entries are keyed by the activity's id. The score tests turn a pass type and
 * value into points and follow when a new score replaces the stored one.
 */
#include "game/model/zarn_event_level.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/testing/zarn_manager_fixture.h"

namespace game {
namespace {

using testing::ZarnManagerTest;
using Flags = vexa::StorageDictionary<std::int32_t, bool>;

// Works for the four event row types because they share these field names. RewardList and
// RewardCountList are paired by position, so the two must stay the same length: here 50 of type 2
// and 3 of type 1.
template <class Row>
Row MakeRow(int id, int map_id, int unlock_level = 1011) {
    Row row;
    row.id = id;
    row.MapId = map_id;
    row.UnlockLevel = unlock_level;
    row.DisplayName = "level " + std::to_string(id);
    row.RewardList = {2, 1};  // coins, diamonds in the shipped reward table
    row.RewardCountList = {50, 3};
    return row;
}

// Starts the manager before the test body runs, because the levels are constructed from *zarn.
class EventLevelTest : public ZarnManagerTest {
protected:
    void SetUp() override {
        ZarnManagerTest::SetUp();
        StartZarn();
    }
};

// Each kind goes through the same three steps: a first pass, a repeated pass, and a pass over a
// stored false.
TEST_F(EventLevelTest, PassedFlagIsStoredOnceWithAForcedSave) {
    // The dictionaries are reached through functions so that each check looks at the save's
    // current one. The lambdas spell out -> Flags& because a deduced return type would drop the
    // reference and give a copy.
    struct Case {
        const char* name;
        std::function<void()> set_passed;
        std::function<Flags&()> dict;
        std::function<Flags&()> other;  // a dictionary the kind must leave alone
        int key;
    };
    // The activity id 77 differs from the weekly row's id 15, so finding the flag under 77 proves
    // which of the two is the key.
    vexa::WeeklyRankActivityConfig activity;
    activity.Id = 77;
    ZarnChallengeLevel challenge(*zarn, false, MakeRow<vexa::ChallengelevelConfig>(11, 1));
    ZarnSpecialLevel special(*zarn, false, MakeRow<vexa::SpecialrestaurantlevelConfig>(12, 101));
    // The two festival levels have the same class and row type; the map id, 201 or 202, is what
    // separates a festival level from a Christmas one.
    ZarnFestivalLevel festival(*zarn, false, FestivalLevelPassState::NotPassed,
                               MakeRow<vexa::FestivalrestaurantlevelConfig>(13, 201));
    ZarnFestivalLevel christmas(*zarn, false, FestivalLevelPassState::NotPassed,
                                MakeRow<vexa::FestivalrestaurantlevelConfig>(14, 202));
    ZarnWeeklyRankLevel weekly(*zarn, 0, false, 0, MakeRow<vexa::WeeklyranklevelConfig>(15, 1), activity);
    const Case cases[] = {
        {"challenge", [&] { challenge.SetPassed(); },
         [&]() -> Flags& { return Cook().PassedChallengeLevels(); },
         [&]() -> Flags& { return Cook().PassedSpecialLevels(); }, 11},
        {"special", [&] { special.SetPassed(); }, [&]() -> Flags& { return Cook().PassedSpecialLevels(); },
         [&]() -> Flags& { return Cook().PassedChallengeLevels(); }, 12},
        {"festival of map 201", [&] { festival.SetPassed(); },
         [&]() -> Flags& { return Cook().PassedFestivalLevels(); },
         [&]() -> Flags& { return Cook().PassedChristmasLevels(); }, 13},
        {"festival of map 202 is a Christmas level", [&] { christmas.SetPassed(); },
         [&]() -> Flags& { return Cook().PassedChristmasLevels(); },
         [&]() -> Flags& { return Cook().PassedFestivalLevels(); }, 14},
        {"weekly rank, keyed by the tournament row", [&] { weekly.SetPassed(); },
         [&]() -> Flags& { return Cook().PassedWeeklyRankLevels(); },
         [&]() -> Flags& { return Cook().PassedChallengeLevels(); }, 77},
    };
    // The cases write to one save, so their keys must differ. The special case, for example, looks
    // for 12 in the challenge dictionary, which already holds 11 from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrittenAfter(c.set_passed), "next tick") << "the first pass forces a save";
        // A missing entry ends the whole test here, not just this case, because the next line
        // dereferences the result.
        ASSERT_NE(c.dict().Find(c.key), nullptr);
        EXPECT_TRUE(*c.dict().Find(c.key));
        EXPECT_EQ(c.other().Find(c.key), nullptr);
        EXPECT_EQ(WrittenAfter(c.set_passed), "nothing") << "an entry already true requests no save";

        // A stored false (an old save) is mended to true, again with a forced save.
        c.dict().Set(c.key, false);
        // The level has already been passed twice by now, so this write shows that SetPassed
        // decides by the value stored in the save, not by the level's own state or by the key
        // being present.
        EXPECT_EQ(WrittenAfter(c.set_passed), "next tick");
        EXPECT_TRUE(*c.dict().Find(c.key));
    }
    EXPECT_TRUE(challenge.IsPassed());
    EXPECT_TRUE(weekly.IsPassed());
    // Passing a festival level leaves it waiting to be shown; SetPassedShow takes it the last
    // step.
    EXPECT_EQ(festival.PassState(), FestivalLevelPassState::WaitShow);
}

// Follows a festival level from NotPassed through WaitShow to HasShow. The shown mark is kept in a
// dictionary apart from the passed flag, again split by map id.
TEST_F(EventLevelTest, FestivalLevelShownStateGoesToItsOwnDictionary) {
    ZarnFestivalLevel festival(*zarn, false, FestivalLevelPassState::NotPassed,
                               MakeRow<vexa::FestivalrestaurantlevelConfig>(21, 201));
    ZarnFestivalLevel christmas(*zarn, false, FestivalLevelPassState::NotPassed,
                                MakeRow<vexa::FestivalrestaurantlevelConfig>(22, 202));
    EXPECT_FALSE(festival.WaitPassedShow());
    // SetPassed has to come first: it puts the level in the waiting state that SetPassedShow then
    // ends.
    festival.SetPassed();
    EXPECT_TRUE(festival.WaitPassedShow());
    EXPECT_EQ(WrittenAfter([&] { festival.SetPassedShow(); }), "next tick");
    EXPECT_EQ(festival.PassState(), FestivalLevelPassState::HasShow);
    EXPECT_TRUE(Cook().PassedShowFestivalLevels().ContainsKey(21));
    EXPECT_FALSE(Cook().PassedShowChristmasLevels().ContainsKey(21));
    // The shown mark is already stored, so repeating the call requests no save.
    EXPECT_EQ(WrittenAfter([&] { festival.SetPassedShow(); }), "nothing");

    christmas.SetPassed();
    christmas.SetPassedShow();
    EXPECT_TRUE(Cook().PassedShowChristmasLevels().ContainsKey(22));
    EXPECT_FALSE(Cook().PassedShowFestivalLevels().ContainsKey(22));
}

// ClaimReward itself does not check that the level was passed: none of these levels is, and each
// still pays.
TEST_F(EventLevelTest, ClaimRewardGrantsTheRowsRewardsOnceEachCallWithItsKindsReason) {
    vexa::WeeklyRankActivityConfig activity;
    activity.Id = 78;
    ZarnChallengeLevel challenge(*zarn, false, MakeRow<vexa::ChallengelevelConfig>(31, 1));
    ZarnSpecialLevel special(*zarn, false, MakeRow<vexa::SpecialrestaurantlevelConfig>(33, 101));
    ZarnFestivalLevel festival(*zarn, false, FestivalLevelPassState::NotPassed,
                               MakeRow<vexa::FestivalrestaurantlevelConfig>(32, 201));
    ZarnWeeklyRankLevel weekly(*zarn, 0, false, 0, MakeRow<vexa::WeeklyranklevelConfig>(34, 1), activity);
    struct Case {
        const char* name;
        std::function<void()> claim;
        const char* reason;
    };
    // Festival levels pay as special levels; the weekly-rank level as a challenge level.
    const Case cases[] = {
        {"challenge", [&] { challenge.ClaimReward(); }, "REASON_CHALLENGE_LEVEL"},
        {"special", [&] { special.ClaimReward(); }, "REASON_SPECIAL_LEVEL"},
        {"festival", [&] { festival.ClaimReward(); }, "REASON_SPECIAL_LEVEL"},
        {"weekly rank", [&] { weekly.ClaimReward(); }, "REASON_CHALLENGE_LEVEL"},
    };
    // The wallet is not reset between cases, so the expected totals grow with each claim: after
    // the fourth they are 200 coins and 12 diamonds.
    int claims = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the records of the previous case, so the reasons collected below belong to this
        // claim alone.
        analytics.ClearEvents();
        c.claim();
        ++claims;
        EXPECT_EQ(Wallet().Coin(), 50 * claims);
        EXPECT_EQ(Wallet().Diamond(), 3 * claims);
        std::vector<std::string> reasons;
        for (const auto& event : analytics.Events())
            if (event.name == "ItemChange") reasons.push_back(*event.properties.Get<std::string>("reason"));
        // The row has two rewards, coins and diamonds, so one claim gives two ItemChange records
        // with the same reason.
        EXPECT_EQ(reasons, (std::vector<std::string>{c.reason, c.reason})) << "one record per reward";
    }
    EXPECT_EQ(challenge.GetDisplayName(), "level 31");
    EXPECT_EQ(challenge.GetConfig().id, 31);
}

TEST_F(EventLevelTest, UnlockedFromTheFirstWonSublevelOfItsUnlockLevel) {
    ZarnSpecialLevel special(*zarn, false, MakeRow<vexa::SpecialrestaurantlevelConfig>(41, 101, 1011));
    EXPECT_EQ(special.GetUnlockLevelId(), 1011);
    EXPECT_FALSE(special.IsUnlocked());
    // The highest level is set to exactly the unlock level, so reaching it is enough; it need not
    // be exceeded.
    zarn->SetMaxLevel(1011);
    EXPECT_TRUE(special.IsUnlocked());
}

TEST_F(EventLevelTest, WeeklyRankScores) {
    struct Case {
        const char* name;
        int pass_type;
        std::int32_t value;
        std::int32_t score;
    };
    // The pass type picks the points per unit: type 0 gives 1, type 1 gives 8 and type 2 gives 40,
    // so 5 dishes make 40 and 3 customers make 120. Other types score 0. 2,000,000,000 customers
    // would make 80,000,000,000, which is held at the largest 32-bit signed value instead of
    // wrapping.
    const Case cases[] = {
        {"coins", 0, 250, 250},
        {"5 dishes", 1, 5, 40},
        {"3 happy customers", 2, 3, 120},
        {"combo coins score nothing", 3, 99, 0},
        {"no target", -1, 7, 0},
        {"saturates", 2, 2'000'000'000, 2'147'483'647},
        {"a negative pass value scores negative", 1, -4, -32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZarnWeeklyRankLevel::GetNewScore({c.pass_type, c.value}), c.score);
    }
    auto row = MakeRow<vexa::WeeklyranklevelConfig>(51, 1);
    row.LevelPassType = 1;
    row.LevelPassValue = 12;
    vexa::WeeklyRankActivityConfig activity;
    activity.Id = 5;
    ZarnWeeklyRankLevel level(*zarn, 0, false, 30, row, activity);
    // 12 dishes at 8 points each.
    EXPECT_EQ(level.GetConfigScore(), 96u);
    // Two dishes are worth 16, less than the 30 the level was built with, so the old score stands.
    EXPECT_EQ(level.GetMaxScore({1, 2}), 30);
    EXPECT_TRUE(level.NeedUpdateScore(31));
    // The score passed to the constructor counts as already seen, so it is not reported as new.
    EXPECT_FALSE(level.HasNewScore());
}

TEST_F(EventLevelTest, WeeklyRankClaimScoreKeepsOnlyABetterScore) {
    testing::CountingWeeklyRankReporter reporter;
    const auto installed = services.Install<WeeklyRankReporter>(reporter);
    // A reference, so each check below reads the reporter's current count.
    const int& sent = reporter.Sent;
    vexa::WeeklyRankActivityConfig activity;
    activity.Id = 9;
    ZarnWeeklyRankLevel level(*zarn, 0, false, 40, MakeRow<vexa::WeeklyranklevelConfig>(61, 1), activity);

    // Five dishes at 8 points match the starting score, and a claim has to be strictly better to
    // be stored and reported.
    level.ClaimScore({1, 5});  // 40: equal, nothing changes
    EXPECT_EQ(level.GetScore(), 40);
    EXPECT_FALSE(Cook().WeeklyRankLevelScores().ContainsKey(9));
    EXPECT_EQ(sent, 0);
    level.ClaimScore({2, 3});  // 120
    EXPECT_EQ(level.GetScore(), 120);
    // Stored under the activity's id 9, not the row's id 61.
    EXPECT_EQ(*Cook().WeeklyRankLevelScores().Find(9), 120);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(level.HasNewScore());
    // Marks the current score as seen; the score itself stays at 120.
    level.UpdateLastScore();
    EXPECT_FALSE(level.HasNewScore());
    level.ClaimScore({0, 100});  // lower
    EXPECT_EQ(level.GetScore(), 120);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(log.Contains("ClaimScore"));
}

TEST_F(EventLevelTest, WeeklyRankWindowState) {
    testing::ScriptedTranslator translator;
    // Returns the key followed by its arguments, joined with a bar, so one string comparison
    // checks both which text was chosen and what was put into it.
    translator.OnTranslate = [](std::string_view key, const std::vector<std::string>& args) {
        std::string text(key);
        for (const auto& arg : args) text += "|" + arg;
        return text;
    };
    const auto installed = services.Install<vexa::Translator>(translator);
    vexa::WeeklyRankActivityConfig activity;
    activity.Id = 3;
    struct Case {
        const char* name;
        int days;
        bool passed;
        WeeklyRankLevelState state;
        const char* text;
    };
    // The days are looked at before the passed flag: the first case is passed and still closed.
    // The score of a passed level is shown as a bare number, without a text key.
    const Case cases[] = {
        {"opens in 2 days, passed or not", 2, true, WeeklyRankLevelState::Close, "UI_Weekly_rank_Open|2"},
        {"open and passed shows the score", 0, true, WeeklyRankLevelState::Pass, "88"},
        {"open, not passed", 0, false, WeeklyRankLevelState::Open, "UI_Weekly_rank_Go"},
        {"negative days count as open", -1, false, WeeklyRankLevelState::Open, "UI_Weekly_rank_Go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZarnWeeklyRankLevel level(*zarn, c.days, c.passed, 88, MakeRow<vexa::WeeklyranklevelConfig>(71, 1),
                                  activity);
        const auto [state, text] = level.GetState();
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(level.IsClosed(), c.days > 0);
    }
}

}  // namespace
}  // namespace game
