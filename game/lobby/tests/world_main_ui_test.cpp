// The lobby's HUD as a player meets it: the tablet and membership rules decided at its creation, the
// fold-out menu, and the currency bar that counts up in step with the rewards flying at it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui_image.h"
#include "game/lobby/tests/lobby_fixture.h"
#include "game/lobby/top_ui.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/lobby_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_utils.h"
#include "game/testing/service_fakes.h"
#include "platform/clock.h"

namespace game {
namespace {

using testing::LobbyTest;

// Features whose windows the HUD opens, recorded.
class RecordingFeatures : public LobbyHudFeatures {
public:
    std::vector<LobbyFeature> opened;
    // Returns null, so no real window opens and the HUD has to cope without one. The tests read
    // the list to see what was asked for, in order.
    vexa::WindowUI* OpenWindow(LobbyFeature feature) override {
        opened.push_back(feature);
        return nullptr;
    }
    // Every feature counts as unlocked, so no button is held back by the player's progress.
    bool IsUnlocked(LobbyFeature) override { return true; }
};

// The membership window's openings, counted.
class RecordingMembership : public MembershipService {
public:
    int opened = 0;
    vexa::WindowUI* OpenMembershipWindow() override {
        ++opened;
        return nullptr;
    }
};

class WorldMainUITest : public LobbyTest {
protected:
    // The fakes are in place before any test starts the game or enters the lobby. Members are
    // already constructed when this body runs, so it is fine to pass them by reference.
    WorldMainUITest() {
        installs.push_back(services.Install<LobbyHudFeatures>(features));
        installs.push_back(services.Install<MembershipService>(membership));
    }

    // Looks the HUD up anew on each call, because entering the lobby again may replace it. The
    // checks do not stop the test, so callers first assert that EnterLobby succeeded.
    WorldMainUI& Hud() {
        LobbyScene* lobby = Lobby();
        EXPECT_NE(lobby, nullptr);
        EXPECT_NE(lobby->Hud(), nullptr);
        return *lobby->Hud();
    }
    // Comes from the first global config row, so it can be used only after StartGame.
    int UnlockLevel() {
        const auto& global = zarn->GameConfigGroup()->GlobalConfigList->front();
        return global.MembershipUnlockLevel;
    }

    RecordingFeatures features;
    RecordingMembership membership;
};

TEST_F(WorldMainUITest, TheTabletShapeIsDecidedByTheScreensSidesAtCreation) {
    StartGame();
    struct Case {
        const char* name;
        int width, height;
        bool pad;
    };
    // Height over width decides: 2048/1536 is 1.33 and a tablet, while 1920/1200 is 1.6 and a
    // phone. The last case, 2470/1780 or about 1.39, sits on the limit and still counts as a
    // tablet.
    for (const Case c : {Case{"4:3 tablet", 1536, 2048, true}, Case{"16:10 phone", 1200, 1920, false},
                         Case{"tall phone", 1080, 1920, false}, Case{"the limit itself", 1780, 2470, true}}) {
        SCOPED_TRACE(c.name);
        // The size must be set before the lobby is entered, since the shape is decided when the
        // HUD is created. Each case therefore enters it again.
        engine.GetScreen().width = c.width;
        engine.GetScreen().height = c.height;
        ASSERT_NE(EnterLobby(), nullptr);
        EXPECT_EQ(Hud().IsPad(), c.pad);
    }
}

TEST_F(WorldMainUITest, TheMembershipGroupShowsFromItsLevelWithTheButtonOfTheDay) {
    StartGame();
    struct Case {
        const char* name;
        int max_level_offset;  // from the unlock level
        int day;
        bool shown;
        bool first_button;
    };
    for (const Case c :
         {Case{"one level short", -1, 14, false, true}, Case{"at the level, even day", 0, 14, true, true},
          Case{"at the level, odd day", 0, 15, true, false}}) {
        SCOPED_TRACE(c.name);
        // Level and clock are both set before entering the lobby, where the group and its button
        // are chosen. An even day such as 14 gives the first button and an odd one such as 15 the
        // second.
        Cook().SetMaxLevel(UnlockLevel() + c.max_level_offset);
        clock.Set(static_cast<std::uint64_t>(platform::UnixMsFromCivil({2026, 1, c.day, 12, 0, 0, 0})));
        ASSERT_NE(EnterLobby(), nullptr);
        EXPECT_EQ(Shown(Hud(), "Membership"), c.shown);
        // While the group is hidden its buttons are not looked at, so first_button has no meaning
        // in that case.
        if (!c.shown) continue;
        EXPECT_EQ(Shown(Hud(), "Membership/MemberShipButton_1"), c.first_button);
        EXPECT_EQ(Shown(Hud(), "Membership/MemberShipButton_2"), !c.first_button);
        // The counter is shared by all cases of the loop, so each one compares with the count just
        // before its own tap.
        const int before = membership.opened;
        TapAt(Hud(), c.first_button ? "Membership/MemberShipButton_1" : "Membership/MemberShipButton_2");
        EXPECT_EQ(membership.opened, before + 1);
    }
}

TEST_F(WorldMainUITest, TheMenuFoldsOutAndItsEntriesCloseItBeforeOpeningTheirWindow) {
    StartGame();
    ASSERT_NE(EnterLobby(), nullptr);
    auto picture = [&] {
        auto* image = Hud().GetObject().Find("IntegrationButton/Button")->GetComponent<engine::Image>();
        return image && image->GetSprite() ? image->GetSprite()->Name : std::string("<none>");
    };
    EXPECT_FALSE(Hud().IsMenuOpen());
    TapAt(Hud(), "IntegrationButton/Button");
    EXPECT_TRUE(Hud().IsMenuOpen());
    EXPECT_EQ(picture(), "button_menu_close");
    TapAt(Hud(), "IntegrationButton/IntegrationUI/Mail");
    EXPECT_FALSE(Hud().IsMenuOpen());
    ASSERT_FALSE(features.opened.empty());
    EXPECT_EQ(features.opened.back(), LobbyFeature::Mail);
    EXPECT_EQ(picture(), "button_menu");
    // Two taps on the same button open the menu and close it again, and the picture must return to
    // the closed one.
    TapAt(Hud(), "IntegrationButton/Button");
    TapAt(Hud(), "IntegrationButton/Button");
    EXPECT_FALSE(Hud().IsMenuOpen());
    EXPECT_EQ(picture(), "button_menu");
}

TEST_F(WorldMainUITest, TheTaskButtonAndTheMenusDailyBonusRecordTheirGameEventAndOpenTheirWindow) {
    StartGame();
    ASSERT_NE(EnterLobby(), nullptr);
    // The button may sit directly under the HUD or inside its scroll list, so the path is chosen
    // by what exists.
    const std::string task = Hud().GetObject().Find("TaskButton")
                                 ? "TaskButton"
                                 : "__ContentFitterGroup/FixedGroup/ScrollView/"
                                   "Viewport/Content/TaskButton";
    TapAt(Hud(), task);
    ASSERT_FALSE(features.opened.empty());
    EXPECT_EQ(features.opened.back(), LobbyFeature::DailyTask);
    ASSERT_FALSE(Tracked("GameEvent").empty());
    // rfind with position 0 matches only at the start, so parameters after the event name are
    // allowed.
    EXPECT_EQ(Tracked("GameEvent").back().rfind("GameEvent GAME_EVENT_DAILYTASK_POPUP", 0), 0u)
        << Tracked("GameEvent").back();
    TapAt(Hud(), "IntegrationButton/Button");
    TapAt(Hud(), "IntegrationButton/IntegrationUI/DailyBonus");
    EXPECT_FALSE(Hud().IsMenuOpen());
    EXPECT_EQ(features.opened.back(), LobbyFeature::DailyBonus);
    EXPECT_EQ(Tracked("GameEvent").back().rfind("GameEvent GAME_EVENT_DAILYBONUS_POPUP", 0), 0u)
        << Tracked("GameEvent").back();
}

TEST_F(WorldMainUITest, TheCoinCounterWaitsWhileTheIconsFlyThenCountsUp) {
    StartGame();
    // Adds the difference, so the balance is 1050 whatever it was: from 200 it would add 850.
    Wallet().AddCoin(1050 - Wallet().Coin(), vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), false);
    ASSERT_NE(EnterLobby(), nullptr);
    TopUI* top = Hud().GetTopUI();
    ASSERT_NE(top, nullptr);
    const std::string coins = "TopUILayout/TopCoinUI/CoinText";
    EXPECT_EQ(Text(*top, coins), "1050");
    // The wallet's warning before a grant of 50, then the grant itself.
    hub->OnPrepareFlyCurrency.Emit(CurrencyType::Coin, 1000);
    // The signals are sent by hand and the wallet stays at 1050. The new total of 1050 less the
    // change of 50 gives the 1000 that the counter must fall back to and hold.
    hub->OnCurrencyChanged.Emit(CurrencyType::Coin, 1050, 50);
    EXPECT_EQ(Text(*top, coins), "1000");
    Frames(66);  // 1.1 s
    EXPECT_EQ(Text(*top, coins), "1000");
    Frames(90);  // 2.6 s: counting
    // Strictly between both ends, which shows that the number counts up and does not jump. At 60
    // frames a second, 66 + 90 frames make 2.6 s.
    const int halfway = std::stoi(Text(*top, coins));
    EXPECT_GT(halfway, 1000);
    EXPECT_LT(halfway, 1050);
    Frames(90);
    EXPECT_EQ(Text(*top, coins), "1050");
}

TEST_F(WorldMainUITest, AnEmptyEnergyMeterShowsTheTimeToTheNextPoint) {
    StartGame();
    ASSERT_NE(EnterLobby(), nullptr);
    TopUI* top = Hud().GetTopUI();
    ASSERT_NE(top, nullptr);
    const std::string energy = "TopUILayout/TopEnergyUI/__EnergyText";
    EXPECT_EQ(Text(*top, energy), platform::Format("{0}/{1}", Wallet().Energy(), Wallet().MaxEnergy()));
    // Spends exactly what is there, which brings the meter to 0. Two frames then let the bar
    // redraw.
    Wallet().CostEnergy(Wallet().Energy(), vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    Frames(2);
    const std::string shown = Text(*top, energy);
    // The expected text is computed from the wallet with no frame in between, so both sides see
    // the same remaining time. The division turns milliseconds into whole seconds.
    EXPECT_EQ(shown,
              ZarnUtils::GetTimeString("%mm:%ss", static_cast<int>(Wallet().EnergyRecoverLeftTime() / 1000)));
    EXPECT_EQ(shown.find('/'), std::string::npos);
}

}  // namespace
}  // namespace game
