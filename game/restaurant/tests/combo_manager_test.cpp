// The combo timer on the shipped combo table: counts 2 to 8, 4 s windows, 10 to 40 coins.
#include "game/restaurant/combo_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/restaurant/tests/level_fixture.h"

namespace game::testing {
namespace {

// Runs the combo timer inside a real level and records what the scene signals. The goal of 1000
// combo coins is well above the 255 that the longest chain here earns.
class ComboTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        SetLevel(1011, LevelPassType::ComboCoin, 1000, LevelFailType::None, 600);
    }
    // Starts to listen only once the target window is closed, so the two lists hold nothing from
    // the level's start. Tests that need their own level parameters start the level themselves.
    void Begin() {
        StartGame();
        StartLevel(Param(1011));
        CloseTarget();
        combo = scene->Combo();
        scene->OnCombo.Connect([this](Customer*, int count) { combos.push_back(count); });
        scene->OnComboProgress.Connect([this](float fraction) { progress.push_back(fraction); });
    }
    void Feed(FakeCustomer& guest, int foods) {
        // Raises the scene's signal directly, without cooking or serving. No frame runs between
        // the foods, so the window loses no time within one call.
        for (int i = 0; i < foods; ++i) scene->OnFoodProvided.Emit(&guest, 104);
    }

    ComboManager* combo = nullptr;
    std::vector<int> combos;
    std::vector<float> progress;
};

TEST_F(ComboTest, EachFoodLengthensTheChainAndAWindowThatRunsOutBreaksIt) {
    Begin();
    FakeCustomer& guest = guests()->Arrive({104});
    Feed(guest, 1);
    EXPECT_EQ(combos, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(combo->WindowTime(), 4.f) << "the first food opens the window of count 2";
    // Progress is the share of the window still left, so a fresh window reports 1.
    EXPECT_EQ(progress.back(), 1.f);
    Feed(guest, 2);
    EXPECT_EQ(combo->ComboCount(), 3);
    EXPECT_EQ(combo->MaxCombo(), 3);

    // 4 s at 0.25 s a frame lands exactly on 0: the window is over there, not a frame later.
    Frames(15);
    EXPECT_EQ(combo->ComboCount(), 3);
    // The last food reopened the window. Fifteen frames use 3.75 of its 4 s, and 0.25 / 4 is
    // 0.0625.
    EXPECT_FLOAT_EQ(progress.back(), 0.0625f);
    Frames(1);
    EXPECT_EQ(combo->ComboCount(), 0);
    EXPECT_EQ(combos.back(), 0);
    EXPECT_EQ(Data().ComboBreakTimes, 1);
    EXPECT_EQ(progress.back(), 0.f);
    // A lapse with no chain raises nothing more.
    Frames(40);
    EXPECT_EQ(Data().ComboBreakTimes, 1);
    EXPECT_EQ(std::count(combos.begin(), combos.end(), 0), 1);
    // The best chain outlives the break; only the running count went back to 0.
    EXPECT_EQ(combo->MaxCombo(), 3);
}

TEST_F(ComboTest, CombosPayTheirRowTimesTheRestaurantsMultiplierAndShowOnTheGuest) {
    Begin();
    FakeCustomer& guest = guests()->Arrive({104});
    Feed(guest, 10);
    // Count 1 has no row; 2 to 8 pay 10 to 40; beyond the last row the last keeps paying.
    EXPECT_EQ(Data().ComboCoin, 10 + 15 + 20 + 25 + 30 + 35 + 40 + 40 + 40);
    // The level's goal is combo coins, so its progress must equal exactly what the chain paid, 255
    // here.
    EXPECT_EQ(Data().CurrentPassValue(), Data().ComboCoin);
    // Every count reached gets its own entry, from 1 to 10, even count 1, which pays nothing and
    // shows no effect on the guest.
    EXPECT_EQ(Data().ComboCountDict.size(), 10u);
    EXPECT_EQ(Data().ComboCountDict.at(1), 1);
    EXPECT_EQ(guest.combo_effects, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FLOAT_EQ(combo->WindowTime(), 4.f) << "the last row's window past its count";
    EXPECT_EQ(scene->CalculateComboCoin(nullptr), 0);
}

struct WindowCase {
    const char* name;
    bool add_combo_time;
    int magic_reward;  // 29: combo time + 50 %
    float window;
};

class ComboWindow : public ComboTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ComboWindow, TheBoostsLengthenTheWindow) {
    const WindowCase& c = GetParam();
    StartGame();
    RestaurantSceneParam param = Param(1011);
    // Every case owns the boost, but only those that list it as activated get the longer window;
    // "Plain" proves that owning it changes nothing.
    Give(BoostType::AddComboTime, 1);
    if (c.add_combo_time) param.ActivedBoostList = {BoostType::AddComboTime};
    if (c.magic_reward) param.MagicBoostList = {c.magic_reward};
    StartLevel(param);
    CloseTarget();
    // A magic reward puts a card up before play. Its stored callback is taken out and called,
    // which closes the card once and leaves none behind.
    if (c.magic_reward) std::exchange(streaks.close_card, nullptr)();
    FakeCustomer& guest = guests()->Arrive({104});
    scene->OnFoodProvided.Emit(&guest, 104);
    EXPECT_FLOAT_EQ(scene->Combo()->WindowTime(), c.window);
}

// From the 4 s of the table the start boost makes 8 and the magic reward 6. Together they still
// give 8, not 10 or 12, so the two do not add up or multiply.
INSTANTIATE_TEST_SUITE_P(Cases, ComboWindow,
                         ::testing::Values(WindowCase{"Plain", false, 0, 4.f},
                                           WindowCase{"AddComboTime", true, 0, 8.f},
                                           WindowCase{"Magic", false, 29, 6.f},
                                           WindowCase{"AddComboTimeWinsOverMagic", true, 29, 8.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComboTest, ThePausedOrSpedUpLevelMovesTheWindowAccordingly) {
    Begin();
    FakeCustomer& guest = guests()->Arrive({104});
    Feed(guest, 2);
    scene->Pause();
    Frames(40);
    EXPECT_EQ(combo->ComboCount(), 2) << "no time passes while paused";
    scene->Resume();
    scene->SetTimescale(2.f);
    // At double speed a frame of 0.25 s takes 0.5 s off the window: seven frames leave 0.5 of the
    // 4 s, and the eighth uses it up.
    Frames(7);
    EXPECT_EQ(combo->ComboCount(), 2);
    Frames(1);
    EXPECT_EQ(combo->ComboCount(), 0) << "twice as fast: 4 s of window in 2 s";
    // Restart also clears the best chain, which a broken combo keeps.
    combo->Restart();
    EXPECT_EQ(combo->MaxCombo(), 0);
}

}  // namespace
}  // namespace game::testing
