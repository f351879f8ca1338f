/*
 * Exercises the check of a packaged folder, which answers with an empty text when the start-up
 * could run from the folder and otherwise with a message naming what is wanting. The fixture
 * writes a complete package below the temp folder through the shared helpers. The table test then
 * spoils one piece at a time and compares the message.
 */
#include "framework/assets/package_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "framework/assets/tests/assets_test_support.h"

namespace vexa::testing {
namespace {

class PackageCheckTest : public AssetsTest {
protected:
    std::string Check() {
        // The folder part of these paths, in lower case, must match the bundles WriteWholePackage
        // makes: Config/Common/registry asks for config/common.ab.
        return CheckPackagedFolder(temp / "package", {"Config/Common/registry", "Prefab/Scene/EmptyScene"});
    }
    // A packaged folder the start-up can run from: the settings, the local version file listing the
    // tables' and the scenes' bundles, and both bundles.
    void WriteWholePackage() {
        WriteSettings("https://resources.example", "2.0.0");
        AssetVersionData data("2_0_0", "build-1");
        for (const char* bundle : {"config/common.ab", "prefab/scene.ab"}) {
            Listed(data, bundle, "bytes");
            Write(Packaged(bundle), "bytes");
        }
        // Comes after the loop, because a bundle listed in data later would be missing from the
        // file.
        WriteLocalVersion(data, "2.0.0");
    }
};

TEST_F(PackageCheckTest, AWholePackagePasses) {
    WriteWholePackage();
    EXPECT_EQ(Check(), "");
}

// Each thing the start-up cannot do without, missing or unreadable, is named.
TEST_F(PackageCheckTest, WhatAPackageLacksIsNamed) {
    const std::string package = temp / "package";
    struct Case {
        const char* name;
        std::function<void()> spoil;
        // Only the start of the message: for a file that cannot be read, a reason follows the
        // colon.
        std::string error;
    };
    const Case cases[] = {
        {"no packaged folder", [&] { std::filesystem::remove_all(package); },
         "the packaged folder " + package + " does not exist"},
        {"an empty folder",
         [&] {
             std::filesystem::remove_all(package + "/Resources");
             std::filesystem::remove_all(package + "/Android");
         },
         "no asset-version settings (ProjectConfiguration/AssetVersionFile) in the packaged folder " +
             package},
        {"settings that do not read",
         [&] {
             Write(package + "/Resources/ProjectConfiguration/AssetVersionFile.asset",
                   "{\"PlatformIndex\": \"x\"");
         },
         "the asset-version settings " + package +
             "/Resources/ProjectConfiguration/AssetVersionFile.asset cannot be read: "},
        {"no local version file",
         [&] { std::filesystem::remove(package + "/Resources/local_version.2.0.0.txt"); },
         "no local version file (local_version.2.0.0) in the packaged folder " + package},
        {"a local version file that does not read",
         [&] { Write(package + "/Resources/local_version.2.0.0.txt", "[1, 2"); },
         "the local version file " + package + "/Resources/local_version.2.0.0.txt cannot be read: "},
        {"the tables' bundle not listed",
         [&] {
             // Both bundle files stay in the folder, so only the listing is at fault here.
             AssetVersionData data("2_0_0", "build-1");
             Listed(data, "prefab/scene.ab", "bytes");
             WriteLocalVersion(data, "2.0.0");
         },
         "the local version file " + package +
             "/Resources/local_version.2.0.0.txt lists no bundle config/common.ab (for "
             "Config/Common/registry)"},
        {"the scenes' bundle not packaged",
         [&] { std::filesystem::remove(package + "/Android/prefab/scene.ab"); },
         "no bundle prefab/scene.ab (for Prefab/Scene/EmptyScene) in the packaged folder " + package},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores what the case before removed or overwrote, so each message comes from a single
        // fault.
        WriteWholePackage();
        c.spoil();
        const std::string error = Check();
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        // Any text starts with an empty one, so an empty expectation would pass the check above
        // unnoticed.
        EXPECT_FALSE(c.error.empty());
    }
}

}  // namespace
}  // namespace vexa::testing
