/*
 * Reads the asset package made by the build at three depths: through the version and resources
 * modules alone, through the started framework, and through a 60-frame run of the program. Both
 * fixtures take their assets from the package and keep written data in a temporary folder, so the
 * package itself stays as built. The checks look at what the loaders return and also at the log,
 * since a load can hand back something and still have logged an error.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner.h"
#include "engine/object_template.h"
#include "engine/testing/temp_folder.h"
#include "framework/assets/resources_manager.h"
#include "framework/assets/version_manager.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/services/object_pool_manager.h"
#include "framework/testing/headless_test.h"

namespace {

// The packaged folder this build made from data/.
class BuiltPackageTest : public vexa::testing::HeadlessTest {
protected:
    // The two folders are set before either module starts, so that both start on the package and
    // not on the engine's default paths.
    BuiltPackageTest() {
        engine.GetApplication().streaming_assets_path = QB_TEST_PACKAGE_DIR;
        engine.GetApplication().persistent_data_path = data / "data";
        versions = &StartModule<vexa::VersionManager>();
        resources = &StartModule<vexa::ResourcesManager>();
    }
    engine::testing::TempFolder data;
    vexa::VersionManager* versions = nullptr;
    vexa::ResourcesManager* resources = nullptr;
};

TEST_F(BuiltPackageTest, EveryListedBundleIsPackagedIntactAndReadsWithTheBuildsKey) {
    const auto& listed = versions->VersionData().AssetBundleInfoDict;
    // An empty list would let the bundle check below pass without having checked a single bundle.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(versions->GetDisplayVersion(), "1.0.0");
    std::vector<std::string> names;
    for (const auto& [name, info] : listed) names.push_back(name);
    EXPECT_TRUE(resources->CheckAssetBundles(names).empty());

    auto about = resources->LoadResource<engine::TextAsset>("Text/about");
    ASSERT_NE(about, nullptr);
    EXPECT_NE(about->Text().find("Quillbrook"), std::string::npos);
    auto scene = resources->LoadResource<engine::ObjectTemplate>("Prefab/Scene/EmptyScene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->RootName(), "EmptyScene");
    auto clip = resources->LoadResource<engine::AudioClip>("Audio/Sound/sfx_button_s");
    ASSERT_NE(clip, nullptr);
    // A length above zero shows that the clip's sound data was read, not just that its name was
    // found.
    EXPECT_GT(clip->Length(), 0.f);
    // The build made the atlas list from the atlases in data/.
    EXPECT_EQ(resources->AtlasList().count("LoadingAtlas"), 1u);
    auto atlas = resources->LoadSpriteAtlas("LoadingAtlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetSprite("loading_icon_map3"), nullptr);
    for (const auto& line : log.Lines()) EXPECT_NE(line.severity, engine::LogSeverity::Error) << line.text;
}

// The whole framework on the packaged folder: the managers find each other's services.
class FrameworkOnThePackage : public vexa::testing::HeadlessTest {
protected:
    struct Entry : vexa::Module<vexa::VexaBehaviour> {};
    FrameworkOnThePackage() {
        engine.GetApplication().streaming_assets_path = QB_TEST_PACKAGE_DIR;
        engine.GetApplication().persistent_data_path = data / "data";
        auto& entry = root.AddComponent<Entry>();
        framework = &root.AddComponent<vexa::Framework>();
        drive(*framework);
        // Init runs as a task over several frames, so the constructor steps until the framework
        // reports its start, 100 frames at most. The check is an EXPECT because ASSERT cannot be
        // used in a constructor.
        engine.StartTask(*framework, framework->Init({}, &entry));
        EXPECT_TRUE(RunUntil([this] { return framework->IsStarted(); }, 100));
    }
    engine::testing::TempFolder data;
    vexa::Framework* framework = nullptr;
};

TEST_F(FrameworkOnThePackage, ThePoolCopiesTemplatesThatTheResourcesManagerLoads) {
    ASSERT_NE(framework->ObjectPoolManager(), nullptr);
    engine::Object* copy = framework->ObjectPoolManager()->Spawn("Prefab/Scene/EmptyScene", nullptr);
    ASSERT_NE(copy, nullptr);
    // The copy's name carries a clone mark, which RemoveClone takes off before the comparison.
    EXPECT_EQ(vexa::Utils::RemoveClone(copy->Name()), "EmptyScene");
    // An unknown template gives null, so callers of Spawn have to check the result.
    EXPECT_EQ(framework->ObjectPoolManager()->Spawn("Prefab/Scene/NoSuchScene", nullptr), nullptr);
}

// This test has no fixture, so it installs the global log sink itself and has to undo that itself.
TEST(ProgramWithThePackage, StartsWithoutAnError) {
    engine::testing::TempFolder dir;
    engine::MemoryLogSink sink;
    engine::SetLogSink(&sink);
    game::RunOptions options;
    options.data_dir = dir / "data";
    options.package_dir = QB_TEST_PACKAGE_DIR;
    options.log_level = vexa::Logger::LogLevel::Log;
    options.frames = 60;
    std::ostringstream out;
    const int code = game::Run(options, out);
    // `sink` is a local variable: the global pointer to it must be cleared before the test
    // returns. The level goes back to Error because the run raised it to Log for the whole
    // process, later tests included.
    engine::SetLogSink(nullptr);
    engine::SetMessageReporter(nullptr);
    vexa::Logger::SetLevel(vexa::Logger::LogLevel::Error);
    EXPECT_EQ(code, 0) << out.str();
    EXPECT_TRUE(sink.Contains("map101: local version data is: {"));
    // No game server runs here: the guest's device login fails, and that is the one error allowed.
    for (const auto& line : sink.Lines()) {
        if (line.text.find("AccountManager LoginFailed: ") != std::string::npos) continue;
        EXPECT_NE(line.severity, engine::LogSeverity::Error) << line.text;
    }
}

}  // namespace
