/*
 * Sends share requests through the process's current sheet, inside and after a scope that
 * redirects it, and checks which ones the redirected sheet kept.
 */
#include "platform/share_sheet.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DesktopShareSheet, KeepsEveryShareInOrderAndTheCurrentSheetFollowsTheScope) {
    DesktopShareSheet sheet;
    {
        ScopedShareSheet scope(sheet);
        CurrentShareSheet().SharePictureAndText({"first", "/tmp/a.jpg", true, "caption", "image/*"});
        CurrentShareSheet().SharePictureAndText({"second", "", false, "", "image/*"});
    }
    // The scope has ended, so this request must go elsewhere; if the redirection outlived the
    // braces, the sheet would hold three.
    CurrentShareSheet().SharePictureAndText({"elsewhere", "", true, "", ""});
    const std::vector<ShareRequest> shared = sheet.Shared();
    ASSERT_EQ(shared.size(), 2u) << "the third went to the desktop sheet of the process";
    EXPECT_EQ(shared[0].text, "first");
    EXPECT_EQ(shared[0].picture_path, "/tmp/a.jpg");
    EXPECT_TRUE(shared[0].show_chooser);
    EXPECT_EQ(shared[0].chooser_caption, "caption");
    EXPECT_EQ(shared[1].text, "second");
    EXPECT_FALSE(shared[1].show_chooser);
}

}  // namespace
}  // namespace platform
