/*
 * Drives the profile window and the star leaderboard through the lobby HUD's entries and checks
 * what comes of it in the windows' objects, in the player's stored data and in the local server's
 * store. SetUp installs the HUD registry, the membership and the battle pass as services, signs a
 * player in and then adds the entries that OpenProfile and OpenRank go through. Tests flip the two
 * scripted flags to open or shut the locks on pictures. Network results are read after Idle, and
 * what a window does over time after RunFrames. The last test starts ShareManager on a desktop
 * host and share sheet of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/ui_image.h"
#include "engine/ui_input_field.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/gamedata/common_storage.h"
#include "framework/ui/common_window.h"
#include "game/features/social/player_info_window.h"
#include "game/features/social/profile_hud_entries.h"
#include "game/features/social/share_manager.h"
#include "game/features/social/star_rank_window.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/testing/account_fixture.h"
#include "game/testing/service_fakes.h"
#include "platform/android_host.h"
#include "platform/share_sheet.h"

namespace game::testing {
namespace {

// The battle pass's purchase as a test sets it.
class ScriptedPass : public LobbyActivityState {
public:
    // Returned afresh at each query, so a test can change it between two openings of the window
    // and the next check sees the new value.
    bool Bought = false;
    bool IsBattlePassPurchased() override { return Bought; }
};

// The profile and the leaderboard, opened from the HUD's entries, against the local game server.
class ProfileTest : public AccountTest {
protected:
    // The three services are installed before StartAccount, so whatever looks them up while the
    // account starts or signs in finds the test's own. The HUD entries come last: they are built
    // on the running framework, and without them OpenWindow has no profile or leaderboard to open.
    void SetUp() override {
        AccountTest::SetUp();
        installs.push_back(services.Install<LobbyHudFeatureRegistry>(hud));
        installs.push_back(services.Install<MembershipService>(membership));
        installs.push_back(services.Install<LobbyActivityState>(pass));
        StartAccount();
        // The id is kept because the default name is made from it and the server's persona is
        // looked up by it.
        player = SignIn();
        entries.emplace(*framework);
        added = entries->AddTo(hud);
    }
    // Runs forty frames before handing the window back, so tests look at it once its opening is
    // behind it. A null window is reported here and still returned, which is why several tests
    // assert on it before they go on.
    PlayerInfoWindow* OpenProfile() {
        auto* window = dynamic_cast<PlayerInfoWindow*>(hud.OpenWindow(LobbyFeature::PlayerInfo));
        EXPECT_NE(window, nullptr);
        RunFrames(40);
        return window;
    }
    // Runs no frames, unlike OpenProfile: the rows are made over time, so each test decides how
    // far the creation gets before it counts them.
    StarRankWindow* OpenRank() {
        auto* window = dynamic_cast<StarRankWindow*>(hud.OpenWindow(LobbyFeature::StarRank));
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Matches by the object's name, which is the picture's id. A miss records a failure and
    // returns null; callers dereference the result at once, so the id has to be in the list.
    PlayerInfoWindow::PortraitUI* Item(const std::vector<engine::Ref<PlayerInfoWindow::PortraitUI>>& list,
                                       const std::string& id) {
        for (const auto& item : list)
            if (item.Get() && item.Get()->Name() == id) return item.Get();
        ADD_FAILURE() << "no item " << id;
        return nullptr;
    }
    // Reads the mark the player sees instead of the stored choice, so a choice that is stored but
    // not redrawn still fails a test.
    static bool Chosen(const PlayerInfoWindow::PortraitUI& item) {
        return item.GetObject().Find("Choose")->ActiveSelf();
    }
    engine::InputField* Input(PlayerInfoWindow& window) {
        return window.GetObject().Find("Root/Input")->GetComponent<engine::InputField>();
    }
    // Empty as long as the server has stored nothing for this player, which is how the refusal
    // test tells that no update got through.
    std::optional<tools::ServerStore::Persona> Persona() { return server->Store().PersonaOf(player); }

    LobbyHudFeatureRegistry hud;
    ScriptedMembership membership;
    ScriptedPass pass;
    // Declared after the three services: members are destroyed in reverse order, so the
    // installations go while the objects they point to still exist.
    std::vector<vexa::ServiceRegistry::Installation> installs;
    std::optional<ProfileHudEntries> entries;
    // Destroyed before the entries and the HUD registry, for the same reason as the installations.
    std::vector<LobbyHudFeatureRegistry::Registration> added;
    std::uint64_t player = 0;
};

// For player 42 the default is "chef 42", with a space, both stored and shown in the input. The
// counts take in the locked pictures too: portrait_11 and portrait_frame_4, which the next test is
// refused, are items of these lists.
TEST_F(ProfileTest, ANewPlayerIsChefAndTheirIdWithTheFirstPortraitAndFrame) {
    PlayerInfoWindow* window = OpenProfile();
    ASSERT_NE(window, nullptr);
    const std::string name = "chef " + std::to_string(player);
    EXPECT_EQ(Common().PlayerName(), name);
    EXPECT_EQ(Input(*window)->GetText(), name);
    ASSERT_EQ(window->Portraits().size(), 13u);
    ASSERT_EQ(window->Frames().size(), 7u);
    EXPECT_TRUE(Chosen(*Item(window->Portraits(), "portrait_1")));
    EXPECT_FALSE(Chosen(*Item(window->Portraits(), "portrait_2")));
    EXPECT_TRUE(Chosen(*Item(window->Frames(), "portrait_frame_1")));
}

// Goes through one frame locked by the membership and one portrait locked by the pass, first
// refused and then granted. The first notice is closed and given thirty frames to go, so that the
// second check does not find the old one.
TEST_F(ProfileTest, ALockedPictureShowsWhyAndAnUnlockedOneIsChosenAndStored) {
    PlayerInfoWindow* window = OpenProfile();
    ASSERT_NE(window, nullptr);
    window->OnClickPortraitFrame(*Item(window->Frames(), "portrait_frame_4"));
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->GetData().Content, "&key.UI_Frame_unlock_by_subscribed");
    EXPECT_FALSE(Notice()->GetData().ShowCancel);
    EXPECT_TRUE(Notice()->GetData().ShowClose);
    EXPECT_EQ(Common().PlayerPortraitFrame(), "portrait_frame_1") << "the frame stays";
    Notice()->Close();
    RunFrames(30);
    window->OnClickPortrait(*Item(window->Portraits(), "portrait_11"));
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->GetData().Content, "&key.UI_Portrait_unlock_by_sp_battle_pass");
    Notice()->Close();
    RunFrames(30);

    // One of boost 2301 is enough to lift this lock: the same click that brought up the notice
    // above now stores the portrait and moves the mark from portrait_1.
    Wallet().AddBoostCount(2301, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), 1, GetWay::Free);
    window->OnClickPortrait(*Item(window->Portraits(), "portrait_11"));
    EXPECT_EQ(Common().PlayerPortrait(), "portrait_11");
    EXPECT_TRUE(Chosen(*Item(window->Portraits(), "portrait_11")));
    EXPECT_FALSE(Chosen(*Item(window->Portraits(), "portrait_1")));
    // The board's label carries the chosen id as its text, so the choice is checked there as well
    // as in the list.
    EXPECT_EQ(window->GetObject()
                  .Find("Root/Board/frame/Default")
                  ->GetComponent<engine::RichTextLabel>()
                  ->GetText(),
              "portrait_11");
    // The window is not reopened after the flag changes, so this also shows that the lock is asked
    // about at the click and not just when the window opens.
    membership.Subscribed = true;
    window->OnClickPortraitFrame(*Item(window->Frames(), "portrait_frame_4"));
    EXPECT_EQ(Common().PlayerPortraitFrame(), "portrait_frame_4");
}

// The pictures are stored directly, without a click. The first opening, with both reasons in
// place, must leave them alone; the second, with both gone, must put back the first portrait and
// frame. Nothing is clicked in between, so it is the opening that takes them back.
TEST_F(ProfileTest, ThePassPortraitAndTheMemberFrameAreTakenBackOnceTheirReasonIsGone) {
    Common().SetPlayerName("Ann");
    Common().SetPlayerPortrait("portrait_10");
    Common().SetPlayerPortraitFrame("portrait_frame_4");
    pass.Bought = true;
    membership.Subscribed = true;
    OpenProfile()->Close();
    RunFrames(30);
    EXPECT_EQ(Common().PlayerPortrait(), "portrait_10");
    EXPECT_EQ(Common().PlayerPortraitFrame(), "portrait_frame_4");
    pass.Bought = false;
    membership.Subscribed = false;
    OpenProfile();
    EXPECT_EQ(Common().PlayerPortrait(), "portrait_1");
    EXPECT_EQ(Common().PlayerPortraitFrame(), "portrait_frame_1");
}

// Typing stores the name at once, with no button pressed. A cleared name is stored as empty while
// the window is open, and turns into "chef " and the id at the next opening, which is why the
// window is closed and opened again before the last check.
TEST_F(ProfileTest, ATypedNameIsStoredCleanAndAClearedOneBecomesTheDefaultAgain) {
    PlayerInfoWindow* window = OpenProfile();
    ASSERT_NE(window, nullptr);
    struct Case {
        std::string typed;
        std::string stored;
    };
    // The cases in turn: spaces and the line break around the name go, control characters inside
    // it go, thirty letters are cut to twenty, and an empty name stays empty.
    const Case cases[] = {
        {"  Ann \n", "Ann"}, {"A\x01n\x7fn", "Ann"}, {std::string(30, 'z'), std::string(20, 'z')}, {"", ""}};
    for (const Case& c : cases) {
        Input(*window)->SetText(c.typed);
        EXPECT_EQ(Common().PlayerName(), c.stored) << c.typed;
    }
    window->Close();
    RunFrames(30);
    OpenProfile();
    EXPECT_EQ(Common().PlayerName(), "chef " + std::to_string(player));
}

// Sends twice, first by a tap on the OK button and then by calling SendInfo directly, and reads
// the server's persona after Idle, once the request is through.
TEST_F(ProfileTest, OkSendsTheProfileAndANameClearedGoesAsChefAndTheIdWithoutASpace) {
    PlayerInfoWindow* window = OpenProfile();
    ASSERT_NE(window, nullptr);
    Input(*window)->SetText("  Ann  ");
    window->OnClickPortrait(*Item(window->Portraits(), "portrait_3"));
    Tap(PathOf(*window->GetObject().Find("Root/OkButton")));
    EXPECT_TRUE(Idle());
    auto persona = Persona();
    ASSERT_TRUE(persona);
    EXPECT_EQ(persona->name, "Ann");
    EXPECT_EQ(persona->avatar_id, "portrait_3");
    EXPECT_EQ(persona->avatar_frame_id, "portrait_frame_1");
    EXPECT_EQ(persona->country, "US");

    window = OpenProfile();
    // SendInfo follows on the same window, before a new opening could fill in the stored default.
    // So player 42 goes out as "chef42", while the profile would show "chef 42".
    Input(*window)->SetText("");
    window->SendInfo();
    EXPECT_TRUE(Idle());
    persona = Persona();
    ASSERT_TRUE(persona);
    EXPECT_EQ(persona->name, "chef" + std::to_string(player)) << "the request's default has no space";
}

// Two ways in which nothing reaches the server's store: the window is closed without OK, and an
// update is answered with an error. The missing persona at the end covers both.
TEST_F(ProfileTest, ATapOutsideLeavesWithoutSendingAndAServerRefusalIsLogged) {
    PlayerInfoWindow* window = OpenProfile();
    ASSERT_NE(window, nullptr);
    // Compared with the count after closing, so updates sent earlier make no difference.
    const int before = Requests("/api/game/persona/update");
    window->Close();
    RunFrames(30);
    EXPECT_EQ(Requests("/api/game/persona/update"), before);
    server->InjectFault("/api/game/persona/update", tools::GameServer::Fault::WithError(500, 10, "down"));
    OpenProfile()->SendInfo();
    EXPECT_TRUE(Idle());
    // The fault's text "down" follows the error's name with nothing between them.
    EXPECT_TRUE(log.Contains("UpdatePersonaServerInternalErrordown"));
    EXPECT_FALSE(Persona());
}

// Checks the two paces of row creation: a few rows on a timer after opening, then a catch-up once
// the list is scrolled. It also needs the server to have twenty players, fewer than the rows the
// list can hold, to see a row without one.
TEST_F(ProfileTest, TheLeaderboardFillsTheRowsItMadeWithTheServersPlayersAndMakesMoreAsItScrolls) {
    StarRankWindow* window = OpenRank();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Idle());
    RunFrames(30);  // the first four rows, made a tenth of a second apart
    ASSERT_EQ(window->CreatedRows(), 4);
    // An empty board: the server's twenty seeded rivals.
    for (int i = 0; i < 4; ++i) {
        auto* row = window->Row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Rank(), i + 1);
        EXPECT_FALSE(row->GetObject()
                         .Find("Root/NameNode/BG1/Name")
                         ->GetComponent<engine::RichTextLabel>()
                         ->GetText()
                         .empty());
    }
    // The medals of the first three ranks, the plain rank from the fourth on.
    auto active = [&](int row, int child) {
        // Children 0 to 2 are the medals and child 3 is the plain rank. Rows count from 0, so row
        // 2 is rank 3 with the last medal and row 3 is rank 4, the first without one.
        return window->Row(row)->GetObject().Find("Root/RankNode")->Child(child)->ActiveSelf();
    };
    EXPECT_TRUE(active(0, 0) && !active(0, 1) && !active(0, 3));
    EXPECT_TRUE(active(2, 2) && !active(2, 3));
    EXPECT_TRUE(active(3, 3) && !active(3, 0));
    // Scrolled past row 25: rows are made one a frame until the view's.
    auto* scroll = window->GetObject().Find("Root/ScrollView")->GetComponent<engine::ScrollRect>();
    auto* content = scroll->Content();
    // At 90 a row this is an offset of 2340, which puts index 25 as the one to reach. Rows 4 to 26
    // are 23 more, so sixty frames at one a frame are enough.
    content->SetAnchoredPosition({0.f, 26 * 90.f});
    // Emitted by hand so that the window hears of the new position at once: FinalIndex is checked
    // before another frame runs.
    scroll->OnValueChanged().Emit(content->AnchoredPosition());
    EXPECT_EQ(window->FinalIndex(), 25);
    RunFrames(60);
    EXPECT_EQ(window->CurIndex(), 25);
    auto* beyond = window->Row(26);
    ASSERT_NE(beyond, nullptr);
    // Row 26 counts from 0, so its rank is 27.
    EXPECT_EQ(beyond->Rank(), 27);
    EXPECT_TRUE(beyond->GetObject()
                    .Find("Root/NameNode/BG1/Name")
                    ->GetComponent<engine::RichTextLabel>()
                    ->GetText()
                    .empty())
        << "past the twenty players a row shows only its rank";
}

// The fault is set before the window opens, because the opening sends the request.
TEST_F(ProfileTest, ALeaderboardTheServerCannotGiveShowsTheLoadingNoteAndHidesTheList) {
    server->InjectFault("/api/game/starrank/read", tools::GameServer::Fault::WithError(500, 10, "down"));
    StarRankWindow* window = OpenRank();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(window->GetObject().Find("Root/Bg/Loading")->ActiveSelf());
    EXPECT_FALSE(window->GetObject().Find("Root/ScrollView")->ActiveSelf());
    EXPECT_TRUE(log.Contains("SGetStarRank Fail"));
}

// The name makes the whole round trip: SendInfo puts it on the server, the leaderboard reads it
// back, and the player's row comes first.
TEST_F(ProfileTest, APlayersOwnNameOnTheBoardIsShownAsPlainText) {
    Common().SetPlayerName("<b>Ann</b>");
    auto* window = OpenProfile();
    window->SendInfo();
    EXPECT_TRUE(Idle());
    window->Close();
    RunFrames(30);
    StarRankWindow* rank = OpenRank();
    ASSERT_NE(rank, nullptr);
    EXPECT_TRUE(Idle());
    RunFrames(30);
    auto* name =
        rank->Row(0)->GetObject().Find("Root/NameNode/BG1/Name")->GetComponent<engine::RichTextLabel>();
    // ShownText is what is left for the player to see once markup is dealt with; the tags must
    // appear there as letters instead of turning the name bold.
    EXPECT_EQ(name->ShownText(), "<b>Ann</b>");
}

// With the network's app installed a restaurant goes out as a link to the store listing, past the
// share sheet, which stays empty. The invitation made afterwards is then the sheet's first and
// sole entry.
TEST_F(ProfileTest, WithTheSocialNetworksAppARestaurantIsALinkShareAndTheInviteStaysOnTheSheet) {
    platform::DesktopAndroidHost host;
    host.GetSettings().facebook_installed = true;
    platform::SetCurrentAndroidHost(&host);
    platform::DesktopShareSheet sheet;
    platform::ScopedShareSheet sheet_scope(sheet);
    engine.GetApplication().temporary_cache_path = (folder / "cache").string();
    engine::Resources::SetRoot(std::string(QB_DATA_DIR) + "/Resources");
    vexa::SubsystemContainer* container = framework->SubsystemContainer();
    // The subsystem starts in a task, so it can be fetched only after RunUntil has seen it
    // started.
    engine.StartTask(*container, container->RegisterSubsystem<ShareManager>());
    ASSERT_TRUE(RunUntil([&] { return Started<ShareManager>(); }));
    ShareManager& share = *container->Subsystem<ShareManager>();
    share.ShareNewRestaurant(*zarn->GetRestaurant(2));
    EXPECT_TRUE(sheet.Shared().empty());
    EXPECT_EQ(facebook.SharedLinks(), std::vector<std::string>{ShareManager::Settings().store_listing_url});
    share.SendSystemInvite();
    EXPECT_EQ(sheet.Shared().size(), 1u);
    // The host is a local of this test, so the global pointer to it is cleared before it is
    // destroyed.
    platform::SetCurrentAndroidHost(nullptr);
    engine::Resources::SetRoot({});
}

}  // namespace
}  // namespace game::testing
