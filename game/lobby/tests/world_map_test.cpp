// The world map and the HUD as a player meets them in the lobby: the restaurant markers by state,
// the key window's unlock by keys and its refusal, the play button entering the next level, and a
// new player's first round.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/lobby/find_key_window.h"
#include "game/lobby/lobby_windows.h"
#include "game/lobby/tests/lobby_fixture.h"
#include "game/lobby/lobby_window_services.h"
#include "game/lobby/world_restaurant_ui.h"
#include "game/lobby/world_unlock_ui.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_world.h"

namespace game {
namespace {

using testing::LobbyTest;

// Path inside LevelChooseUI, not from the scene root, so it is tapped on that window once it has
// opened.
constexpr const char* kPlay = "ROOT/LevelToggleList/InformationGroup/State1/PlayButton";

// Fixture that has the key window and the world unlock window installed as services before a test
// starts the game. Its helpers look up the lobby, map and markers anew on each call, so they still
// hold after a test enters the lobby a second time.
class WorldMapTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // Built after the base set-up because it needs the framework, and before the two
        // installations below because both hand it out as their service.
        lobby_windows.emplace(*framework);
        installs.push_back(services.Install<FindKeyWindowService>(*lobby_windows));
        installs.push_back(services.Install<WorldUnlockWindow>(*lobby_windows));
    }

    // Call this only after EnterLobby has succeeded. A missing lobby, view or map is recorded as a
    // failure, but EXPECT does not return early.
    WorldMapUI& Map() {
        LobbyScene* lobby = Lobby();
        EXPECT_NE(lobby, nullptr);
        EXPECT_NE(lobby->WorldView(), nullptr);
        EXPECT_NE(lobby->WorldView()->CurrentWorldMap(), nullptr);
        return *lobby->WorldView()->CurrentWorldMap();
    }
    // Gives null when no marker stands for the map. Markers without a restaurant are passed over.
    WorldRestaurantUI* Marker(int map_id) {
        for (WorldRestaurantUI* marker : Map().RestaurantUIList())
            if (marker->Restaurant() && marker->Restaurant()->ID() == map_id) return marker;
        return nullptr;
    }
    // The name of the last state the marker's animation played. A missing marker or animation
    // yields a text that matches no state, so a comparison fails with a readable message instead
    // of a crash.
    std::string Played(int map_id) {
        WorldRestaurantUI* marker = Marker(map_id);
        return marker && marker->Animation() ? marker->Animation()->PlayedState() : "<no marker>";
    }
    // Keys earned in the player's lifetime and keys left to spend.
    void GiveKeys(int total, int spendable) {
        Cook().SetTotalFragmentCount(total);
        Cook().SetFragmentCount(spendable);
        // The counts are written straight to the cooking data, so the manager is refreshed before
        // a test reads anything derived from them.
        zarn->RefreshStorage();
    }
    // The data of every funnel step of that name, in order.
    std::vector<std::string> FunnelData(const std::string& step) const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            const auto* name = event.properties.Get<std::string>("event_name");
            // Funnel steps share the event name "FTEEvent" and differ in the event_name property,
            // so both must match.
            if (event.name != "FTEEvent" || !name || *name != step) continue;
            const auto* data = event.properties.Get<std::string>("data1");
            // A step without data1 still adds an empty entry, which keeps the list's length equal
            // to the number of recorded steps.
            out.push_back(data ? *data : "");
        }
        return out;
    }
    // Null while no common window is open; tests check that before they read its content or tap
    // it.
    vexa::CommonWindow* Notice() const {
        return ui->FindWindow<vexa::CommonWindow>(std::string(vexa::CommonWindow::DefaultPrefabPath));
    }

    std::optional<LobbyWindows> lobby_windows;
};

// With only the first restaurant open, the three markers cover the three cases: current, next to
// unlock, and locked behind another lock.
TEST_F(WorldMapTest, EachRestaurantPlaysItsStateAndTheFirstLockedOneShowsTheKeysOfItsWorld) {
    StartGame();
    GiveKeys(4, 4);
    ASSERT_NE(EnterLobby(), nullptr);
    ASSERT_EQ(Map().RestaurantUIList().size(), 3u);
    EXPECT_EQ(Played(1), "current") << "the last open restaurant before a locked one";
    EXPECT_EQ(Played(2), "unlock");
    EXPECT_EQ(Played(3), "lock") << "behind another locked restaurant: no key figure";
    const ZarnRestaurant& second = Restaurant(2);
    // The 4 is the count given above. Both counts are 4 here, so this line does not tell whether
    // the marker shows the keys earned or the keys left.
    EXPECT_EQ(Text(*Marker(2), "restaurant/lock/KeyText"), platform::Format("4/{0}", second.TotalKeyUnlockCost()));
    // Labels are compared by text key, so the expected value is the key itself and not a
    // translated name.
    EXPECT_EQ(Text(*Marker(1), "restaurant/current/NameText"), "UI_map_name1");
    // World 1 has no world before it and none after it.
    EXPECT_FALSE(Shown(Map(), "MapLevel/Viewport/Content/Restaurants/LastWorldButton"));
    // The next-world button and the "coming soon" sign take turns: with a single world the sign
    // shows, while the two-world test below expects the button.
    EXPECT_FALSE(Shown(Map(), "MapLevel/Viewport/Content/Restaurants/NextWorldButton"));
    EXPECT_TRUE(Shown(Map(), "MapLevel/Viewport/Content/Restaurants/ComingSoon"));
}

// The way from a tap on the marker through the key window to an open restaurant, with the payment,
// the animation and the analytics step that go with it.
TEST_F(WorldMapTest, TheKeyWindowUnlocksTheRestaurantWhenTheWorldsKeysReachItsPrice) {
    StartGame();
    // The price is the figure the window asks for. It is not what gets deducted, as the wallet
    // check further down shows.
    const int price = Restaurant(2).TotalKeyUnlockCost();
    GiveKeys(price, price);
    ASSERT_NE(EnterLobby(), nullptr);
    ASSERT_EQ(Restaurant(2).ResourceState(), RestaurantResourceState::Downloaded);
    // An empty path taps the marker itself rather than a child of it.
    TapAt(*Marker(2), "");
    Frames(30);
    FindKeyWindow* keys = Window<FindKeyWindow>();
    ASSERT_NE(keys, nullptr);
    // The one argument fills both places, so a price of 10 would read "10/10".
    EXPECT_EQ(Text(*keys, "Fragment1/Text1"), platform::Format("{0}/{0}", price));
    // False means the keys suffice, and the button unlocks instead of leading to a level.
    EXPECT_FALSE(keys->FindsKeys());
    EXPECT_EQ(Text(*keys, "Fragment1/Button/Text"), "UI_frag_more_popup_title_text");
    TapAt(*keys, "Fragment1/Button");
    Frames(30);
    EXPECT_EQ(Restaurant(2).State(), RestaurantState::Unlocked);
    // Only the first round's key cost is paid. With a price of 10 and a first round costing 3, 7
    // keys would remain.
    EXPECT_EQ(Wallet().KeyCount(), price - Restaurant(2).RoundList().front()->GetUnlockKeyCost());
    EXPECT_EQ(Played(2), "open") << "the marker plays the opening of the new restaurant";
    // Comparing the whole list also checks that the step is recorded exactly once.
    EXPECT_EQ(FunnelData("FTE_EVENT_FIND_KEYS_TAP_FIND"), (std::vector<std::string>{std::to_string(Wallet().KeyCount())}))
        << "the step carries the keys left in hand";
    EXPECT_EQ(Window<FindKeyWindow>(), nullptr);
}

// Earned keys decide what the window offers, spendable keys decide whether the unlock goes
// through. Setting them apart makes the window offer an unlock that is then refused.
TEST_F(WorldMapTest, ARefusedUnlockTellsThePlayerAndRecordsNoSuccess) {
    StartGame();
    // Every key of the world earned, but spent on rounds: the price cannot be paid.
    const int price = Restaurant(2).TotalKeyUnlockCost();
    GiveKeys(price, 0);
    ASSERT_NE(EnterLobby(), nullptr);
    TapAt(*Marker(2), "");
    Frames(30);
    FindKeyWindow* keys = Window<FindKeyWindow>();
    ASSERT_NE(keys, nullptr);
    // Still false with nothing left to spend, because the window goes by the keys earned.
    ASSERT_FALSE(keys->FindsKeys());
    TapAt(*keys, "Fragment1/Button");
    Frames(30);
    EXPECT_EQ(Restaurant(2).State(), RestaurantState::Locked);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->GetData().Content, "&key.UI_unlock_restaurant_failed_tip");
    EXPECT_TRUE(FunnelData("FTE_EVENT_FIND_KEYS_TAP_FIND").empty()) << "a refusal records no success";
    const std::vector<std::string> game_events = Tracked("GameEvent");
    // The event texts are searched for the name as a substring, so the event is caught whatever
    // data it carries.
    EXPECT_TRUE(std::none_of(game_events.begin(), game_events.end(),
                             [](const std::string& e) { return e.find("GAME_EVENT_FIND_KEY") != std::string::npos; }));
    // A single entry is expected: the refused map must not enter the unlock order.
    EXPECT_EQ(Cook().MapUnlockOrder().Count(), 1);
    // The marker stays on the state of a restaurant that can be unlocked next, and does not play
    // "open".
    EXPECT_EQ(Played(2), "unlock");
}

// The same button as in the unlock tests, in its other role. The test relies on one key being less
// than the price of restaurant 2.
TEST_F(WorldMapTest, ShortOfKeysTheKeyWindowLeadsToALevelThatYieldsThem) {
    StartGame();
    GiveKeys(1, 1);
    ASSERT_NE(EnterLobby(), nullptr);
    TapAt(*Marker(2), "");
    Frames(30);
    FindKeyWindow* keys = Window<FindKeyWindow>();
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->FindsKeys());
    EXPECT_EQ(Text(*keys, "Fragment1/Button/Text"), "UI_button_find");
    TapAt(*keys, "Fragment1/Button");
    Frames(30);
    EXPECT_EQ(Restaurant(2).State(), RestaurantState::Locked);
    // The restaurant stays locked and the level window opens in place of a payment.
    EXPECT_NE(Window<LevelChooseUI>(), nullptr);
}

// After wins up to 1013 the level to play is 1021, the first of the next group and not 1014.
TEST_F(WorldMapTest, ThePlayButtonOpensTheLastOpenRestaurantOnItsNextLevelAndPlayEntersIt) {
    StartGame();
    WinUpTo(1013);
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->Hud(), nullptr);
    TapAt(*lobby->Hud(), "PlayButton");
    // The window exists before it has finished opening, so the wait asks for both: found, and in
    // the Opened state. Only then is the play button tapped.
    ASSERT_TRUE(RunUntil([&] { return Window<LevelChooseUI>() && Window<LevelChooseUI>()->State() == vexa::WindowUI::WindowState::Opened; }, 600, kFrame));
    LevelChooseUI* window = Window<LevelChooseUI>();
    // Compared by address: the window must hold the model's own restaurant object.
    EXPECT_EQ(window->Restaurant(), &Restaurant());
    Frames(30);
    TapAt(*window, kPlay);
    Frames(5);
    // Exactly one change to the level scene. This is asserted first because the sublevel read
    // below is only meaningful after such a change.
    ASSERT_EQ(Routes("level"), 1);
    ASSERT_NE(entered_sublevel, nullptr);
    EXPECT_EQ(entered_sublevel->ID(), 1021);
}

TEST_F(WorldMapTest, ANewPlayersFirstRoundIsOpenFromTheStart) {
    // No forced unlock: the save as a new player's, after the first sublevel that start-up plays.
    StartZarn();
    Wallet().AddEnergy(5, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    // Checked before any level is finished or key spent, so the open round comes from the new save
    // itself.
    EXPECT_EQ(Restaurant().RoundList().front()->State(), RoundState::Unlocked);
    ZarnLevel& first = *Level(1011);
    zarn->FinishLevel(first);
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    TapAt(*lobby->Hud(), "PlayButton");
    ASSERT_TRUE(RunUntil([&] { return Window<LevelChooseUI>() && Window<LevelChooseUI>()->State() == vexa::WindowUI::WindowState::Opened; }, 600, kFrame));
    Frames(30);
    TapAt(*Window<LevelChooseUI>(), kPlay);
    Frames(5);
    ASSERT_EQ(Routes("level"), 1) << "the first round's levels are played, not a key box opened";
    ASSERT_NE(entered_sublevel, nullptr);
    EXPECT_EQ(entered_sublevel->ID(), 1021) << "the level the restaurant suggests after 1-1";
    // One finish leaves 1011 in the Unlocked state, yet the suggestion has already moved on to
    // 1021.
    EXPECT_EQ(Level(1011)->State(), LevelState::Unlocked);
}

// A second world of one restaurant (map 4, whose bundles are not present), after the shipped one.
constexpr const char* kTwoWorlds = R"({"AllWorld": [{"WorldId": 1}, {"WorldId": 2}],
  "MapInWorld": [{"MapId": 1, "WorldId": 1, "Opened": true}, {"MapId": 2, "WorldId": 1, "Opened": true},
                 {"MapId": 3, "WorldId": 1, "Opened": true}, {"MapId": 4, "WorldId": 2, "Opened": true}]})";

// Stands in for the download window: it opens nothing, notes the world asked for and reports
// success, so a test can check who was asked and how often.
class RecordingDownloads : public WorldDownloadWindowOpener {
public:
    std::vector<int> worlds;
    bool Open(ZarnWorld& world) override {
        worlds.push_back(world.WorldId());
        return true;
    }
};

// Enters the lobby twice, first one key short and then with every key earned, and follows the
// second visit through the unlock window, the download question and the close.
TEST_F(WorldMapTest, TheChainOffersTheNextWorldOnceEveryKeyOfThisOneIsEarned) {
    // Set before StartGame so that the model is built with both worlds.
    overrides["Config/WorldConfig/world"] = kTwoWorlds;
    RecordingDownloads downloads;
    installs.push_back(services.Install<WorldDownloadWindowOpener>(downloads));
    StartGame();
    const int produced = zarn->ProduceKeyCountInWorld(1);
    ASSERT_GT(produced, 0);

    // One key short: the chain passes the check and the map offers the way to the next world.
    GiveKeys(produced - 1, 0);
    LobbyScene* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->ChainOver());
    EXPECT_FALSE(lobby->IsShowUnlockWorld());
    EXPECT_TRUE(Shown(Map(), "MapLevel/Viewport/Content/Restaurants/NextWorldButton"));

    GiveKeys(produced, 0);  // every key earned, however many were spent
    // The first visit's chain has already run with the old count, so the lobby is entered again
    // and the old pointer replaced.
    lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->IsShowUnlockWorld());
    EXPECT_EQ(lobby->CurrentCheckIndex(), 27) << "the chain waits on the world unlock window";
    WorldUnlockUI* unlock = Window<WorldUnlockUI>();
    ASSERT_NE(unlock, nullptr);
    Frames(30);
    // The figure shows keys earned: it reads full although none are left to spend.
    EXPECT_EQ(Text(*unlock, "ROOT/BgImage/MainGroup/Text_Z7"), platform::Format("{0}/{0}", produced));
    EXPECT_TRUE(Shown(*unlock, "ROOT/BgImage/__BottomGroup/_UnlockButton"));
    // The unlock and find buttons exclude each other here, as enough keys have been earned.
    EXPECT_FALSE(Shown(*unlock, "ROOT/BgImage/__BottomGroup/_FindButton"));
    EXPECT_FALSE(Shown(*unlock, "ROOT/BgImage/MainGroup/icons/icon1"));
    // The icon and title follow the world on offer, number 2, not the one the player is in.
    EXPECT_TRUE(Shown(*unlock, "ROOT/BgImage/MainGroup/icons/icon2"));
    EXPECT_EQ(Text(*unlock, "ROOT/BgImage/TitleGroup/__TitleText"), "UI_world_name2");

    // The next world's resources are not on the device: the player is asked to fetch them first.
    ASSERT_EQ(zarn->GetWorld(2)->ResourceState(), WorldResourceState::NotReady);
    TapAt(*unlock, "ROOT/BgImage/__BottomGroup/_UnlockButton");
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->GetData().Content, "UI_new_world_found");
    TapAt(*Notice(), "Content/Bottom/ConfirmButton");
    Frames(30);
    // One entry, 2: confirming asked for the download once, and for the right world.
    EXPECT_EQ(downloads.worlds, (std::vector<int>{2}));
    // Asking for the resources does not unlock the world.
    EXPECT_NE(zarn->GetWorld(2)->State(), WorldState::Unlocked);

    // The unlock window is still open after the notice is confirmed, and the chain waits until it
    // closes.
    TapAt(*unlock, "ROOT/BgImage/TitleGroup/__CloseButton");
    Frames(60);
    EXPECT_TRUE(lobby->ChainOver()) << "closing the window hands the chain on";
}

}  // namespace
}  // namespace game
