/*
 * Shares restaurants and the invitation through ShareManager and checks what the desktop share
 * sheet was handed: picture path, text, caption and type. The fixture points the app's cache at a
 * fresh folder and the resources at the shipped ones, then starts the game and the manager.
 * Pictures are therefore really made and can be read back from disk. Expected texts are the
 * message keys themselves, with their arguments in brackets.
 */
#include "game/features/social/share_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/resources.h"
#include "game/testing/daily_features_fixture.h"
#include "game/testing/local_game_server.h"
#include "platform/share_sheet.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// The sharing over the shipped texts' keys, with the desktop share sheet and social network kept by
// the test, and the app's temporary folder in a folder of its own.
class ShareManagerTest : public DailyFeaturesTest {
protected:
    // The cache path and the resource root are set before the game and ShareManager start, so both
    // are in place for whatever reads them on the way up.
    void SetUp() override {
        DailyFeaturesTest::SetUp();
        folder = FreshTestFolder("share-test");
        engine.GetApplication().temporary_cache_path = (folder / "cache").string();
        engine::Resources::SetRoot(std::string(QB_DATA_DIR) + "/Resources");
        StartGame();
        share = &StartSubsystem<ShareManager>();
    }
    void TearDown() override {
        engine::Resources::SetRoot({});
        // With an error code remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Ends in a slash because the tests append the bare file name to it.
    std::string ShareFolder() const { return (folder / "cache" / "ShareImages").string() + "/"; }

    fs::path folder;
    // Declared before the scope that installs it, so it is built first and destroyed last.
    platform::DesktopShareSheet sheet;
    platform::ScopedShareSheet sheet_scope{sheet};
    ShareManager* share = nullptr;
};

TEST_F(ShareManagerTest, ARestaurantsPictureIsWrittenAsAJpegBeforeTheShareSheetGetsIt) {
    ZarnRestaurant* restaurant = zarn->GetRestaurant(3);
    ASSERT_NE(restaurant, nullptr);
    share->ShareNewRestaurant(*restaurant);
    const auto shared = sheet.Shared();
    ASSERT_EQ(shared.size(), 1u);
    // The restaurant's id is in the file name: 3 gives share_map_3.jpg.
    EXPECT_EQ(shared[0].picture_path, ShareFolder() + "share_map_3.jpg");
    EXPECT_TRUE(shared[0].show_chooser);
    EXPECT_EQ(shared[0].mime_type, "image/*");
    EXPECT_EQ(shared[0].text, "UI_share_unlock_restaurant_title");
    EXPECT_EQ(shared[0].chooser_caption,
              "UI_share_unlock_restaurant_msg\r\nhttps://play.google.com/store/apps/"
              "details?id=com.quorvix.pantrova");
    // Read back after the share: the sheet gets a path and not the bytes, so the file must still
    // be there. The bytes FF D8 open a JPEG.
    const auto bytes = engine::files::ReadAllText(shared[0].picture_path);
    ASSERT_TRUE(bytes) << "the file stays where it was shared from";
    ASSERT_GT(bytes->size(), 2u);
    EXPECT_EQ(bytes->substr(0, 2), std::string("\xFF\xD8", 2)) << "a JPEG";
    EXPECT_TRUE(log.Contains("image_url: ")) << "the resource server's copy";
}

TEST_F(ShareManagerTest, WithoutASourcePictureTheShareGoesWithoutOne) {
    // No picture is shipped for a restaurant of the event worlds.
    ZarnRestaurant* restaurant = zarn->GetRestaurant(101);
    ASSERT_NE(restaurant, nullptr);
    share->ShareNewRestaurant(*restaurant);
    const auto shared = sheet.Shared();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_TRUE(shared[0].picture_path.empty());
    // A missing source must not leave an output file behind either.
    EXPECT_FALSE(fs::exists(ShareFolder() + "share_map_101.jpg"));
}

TEST_F(ShareManagerTest, TheInvitationNamesTheDiamondsAndTheMakersPage) {
    share->SendSystemInvite();
    ASSERT_EQ(sheet.Shared().size(), 1u);
    const platform::ShareRequest invite = sheet.Shared()[0];
    EXPECT_EQ(invite.picture_path, ShareFolder() + "share_invite.jpg");
    EXPECT_TRUE(fs::exists(invite.picture_path));
    // The amount is read from the Global table, so the test follows the data: a reward of 20 would
    // be expected as "(20)" after the key.
    EXPECT_EQ(invite.text, "UI_social_invite_share_title(" +
                               std::to_string(GameTable("Global")[0]["InviteRewardDiamond"].get<int>()) +
                               ")");
    EXPECT_EQ(invite.chooser_caption, "UI_social_invite_share_msg\r\nhttps://www.quorvix.com");
}

// The second string has the full-width percent sign, written as its three UTF-8 bytes. The third
// has the mark twice, so stopping after the first would fail, and in the last a percent sign
// without the name after it stays.
TEST_F(ShareManagerTest, TheGamesNameReplacesBothPercentMarksAndNothingElse) {
    EXPECT_EQ(share->replace_app_name("Play %NAME now"), "Play NAME now");
    EXPECT_EQ(share->replace_app_name("Play \xef\xbc\x85NAME now"), "Play NAME now");
    EXPECT_EQ(share->replace_app_name("%NAME and %NAME"), "NAME and NAME");
    EXPECT_EQ(share->replace_app_name("no name here, 100%"), "no name here, 100%");
}

}  // namespace
}  // namespace game::testing
