/*
 * Asks for the lobby's pieces and checks that the right component or window comes out. SetUp
 * builds LobbyPieceWindows from the framework and installs it in the service registry. A test then
 * calls StartLobby, gets a factory or opener from services, and looks for the result among the
 * open windows or on the node it passed; the decoration test calls the pieces directly. StartLobby
 * comes first because it fills the tables, starts the game and sets maker.
 */
#include "game/lobby/lobby_piece_windows.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "game/lobby/common_notice_windows.h"
#include "game/lobby/event_map_decoration_ui.h"
#include "game/lobby/new_restaurant_window.h"
#include "game/lobby/small_food_ui.h"
#include "game/lobby/tests/lobby_windows_fixture.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_update_download_window.h"

namespace game::testing {
namespace {

// The pieces as the map and the HUD reach them: through the registry, installed as the program does.
class LobbyPieceWindowsTest : public LobbyWindowsTest {
protected:
    void SetUp() override {
        LobbyWindowsTest::SetUp();
        pieces.emplace(*framework);
        installed = pieces->Install(services);
    }
    std::optional<LobbyPieceWindows> pieces;
    // Declared after pieces, so it is destroyed first and the installations are dropped while the
    // pieces still exist.
    std::vector<vexa::ServiceRegistry::Installation> installed;
};

TEST_F(LobbyPieceWindowsTest, TheHudGetsItsCandyButtonOnItsNode) {
    StartLobby();
    auto* hud = OpenWindow<LevelNoticeUI>();  // stands in for the HUD window
    ASSERT_NE(hud, nullptr);
    engine::Object* node = ui->LoadUIObject("Common/MainUI/CandyButton", &hud->GetObject());
    ASSERT_NE(node, nullptr);
    vexa::BaseUI* made = services.Get<CandyButtonFactory>().CreateSmallFoodUI(*hud, *node);
    ASSERT_NE(made, nullptr);
    // Comparing the pointers shows that the button sits on the given node itself, not on a child
    // or a new object.
    EXPECT_EQ(node->GetComponent<SmallFoodUI>(), made);
}

TEST_F(LobbyPieceWindowsTest, TheLobbyHudCarriesTheCandyButtonOnceItsBoostIsUnlocked) {
    StartLobby();
    // The level comes from the config, so the test follows the table. maker is null until
    // StartLobby has run.
    WinUpTo(maker->SmallFoodBoostConfig()->UnlockLevel);
    auto* hud = OpenWindow<WorldMainUI>();
    ASSERT_NE(hud, nullptr);
    auto* candy = dynamic_cast<SmallFoodUI*>(hud->SmallFoodUI());
    ASSERT_NE(candy, nullptr);
    EXPECT_TRUE(candy->IsShown());
    EXPECT_TRUE(candy->EnableCollect()) << "a fresh save's first batch is ready";
    // The reminder is looked at only after the window has reached its Opened state, for which
    // WaitOpened allows up to 600 frames.
    ASSERT_TRUE(WaitOpened(hud));
    EXPECT_TRUE(Shown(*hud, "CandyButton/CakeBg/CandyButton/CakeReminder"));
}

TEST_F(LobbyPieceWindowsTest, TheMapOpensTheNewRestaurantAndTheWorldDownloadWindows) {
    StartLobby();
    EXPECT_TRUE(services.Get<NewRestaurantWindowOpener>().Open(Restaurant(2)));
    EXPECT_NE(Window<NewRestaurantWindow>(), nullptr);
    ScriptedResourceUpdater updater;
    int starts = 0;
    updater.OnCheckUpdateWorldResource = [&](ZarnWorld&) { ++starts; };
    // Declared after updater and starts, so the installation ends before the objects behind it are
    // destroyed.
    const auto updater_installed = services.Install<ResourceUpdater>(updater);
    EXPECT_TRUE(services.Get<WorldDownloadWindowOpener>().Open(*zarn->GetWorld(2)));
    EXPECT_NE(Window<WorldUpdateDownloadWindow>(), nullptr);
    EXPECT_EQ(starts, 1) << "the window starts the world's download";
}

TEST_F(LobbyPieceWindowsTest, TheNoticeAndTheTipBubbleOpenForOtherFeatures) {
    StartLobby();
    EXPECT_TRUE(services.Get<LevelNoticeWindow>().Open(1021));
    EXPECT_NE(Window<LevelNoticeUI>(), nullptr);
    engine::Object& anchor = ui_root.CreateChild("Anchor");
    anchor.AddComponent<engine::RectTransform>().SetAnchoredPosition({100.f, 50.f});
    EXPECT_TRUE(services.Get<TipWindowService>().Open("&key.UI_hourlybonus_title", anchor, 0, 0));
    TipWindow* tip = Window<TipWindow>();
    ASSERT_NE(tip, nullptr);
    // The shown text is what follows the prefix: "&key.UI_hourlybonus_title" comes out as
    // "UI_hourlybonus_title".
    EXPECT_EQ(Text(*tip, "Input/Image/Text2"), "UI_hourlybonus_title") << "the key's text";
}

TEST_F(LobbyPieceWindowsTest, TheMapsDecorationIsDrawnOnItsRootAndTickedOnlyOnTheFestivalWorld) {
    StartLobby();
    engine::Object* root = ui->LoadUIObject("Map/EventDecoration/FestivalPumpkin", layers[3]);
    ASSERT_NE(root, nullptr);
    auto* decoration = pieces->DrawDecoration(*root, false);
    ASSERT_NE(decoration, nullptr);
    EXPECT_EQ(root->GetComponent<EventMapDecorationUI>(), decoration);
    // World 1's first restaurant has no event levels: nothing left, everything lit.
    EXPECT_FLOAT_EQ(
        root->Find(EventMapDecorationUI::PumpkinPath(3) + "/Green")->GetComponent<engine::Image>()->Alpha(),
        1.f);
    // The same pointer means that a redraw reuses the component instead of adding a second one to
    // the root.
    EXPECT_EQ(pieces->DrawDecoration(*root, false), decoration) << "drawn again on the same piece";
    pieces->TickDecoration(3.f);
    EXPECT_EQ(decoration->LastShaken(), 0) << "world 1 is no festival world";
}

}  // namespace
}  // namespace game::testing
