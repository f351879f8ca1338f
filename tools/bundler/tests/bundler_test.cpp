/*
 * Runs the bundler on a small data folder in a temporary place and reads the results back through
 * the engine's own loader and parsers. The fixture writes the authored files and the options; each
 * test changes what it needs, calls RunBundler and inspects the package, the server folder or the
 * reported errors. Covered are the layout of a normal run, the overrides, repeatable output,
 * refusal of faulty data and protection of a foreign folder.
 */
#include "tools/bundler/bundler.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/asset_bundle.h"
#include "engine/file_system.h"
#include "engine/testing/temp_folder.h"
#include "framework/assets/asset_version_file.h"
#include "platform/hash.h"

namespace tools {
namespace {

namespace files = engine::files;
constexpr const char* kKey = "bundler-test-key";

// The constructor lays out four folders with assets, plus the built-in "Resources". The settings
// list only Map5Config, so the other folders test what happens to a folder without a packing item.
class BundlerTest : public ::testing::Test {
protected:
    BundlerTest() {
        Put("Resources/ProjectConfiguration/AssetVersionFile.asset",
            R"({"PlatformConfigList": [{"PlatformName": "Android", "ResourceUrl": "https://res.example", "Version": "1.0.0"}],
                "AssetConfig": {"ItemList": [{"Path": "Config/MapConfig/Map5Config", "InPackage": false}]},
                "SpriteAtlasConfigPath": "SpriteAtlas/SpriteAtlasConfig"})");
        Put("Resources/ProjectConfiguration/AdsPluginConfiguration.asset", R"({"Network": "none"})");
        Put("Config/Common/registry.json", R"(["WorldConfig/world.json"])");
        Put("Config/Common/.gitkeep", "");
        Put("Config/MapConfig/Map5Config/mapconfig.json", R"({"rows": []})");
        Put("Prefab/UI/CommonWindow.prefab", R"({"name": "CommonWindow"})");
        Put("Prefab/UI/_bundle.json", R"({"Dependencies": ["SpriteAtlas/Loading"]})");
        Put("SpriteAtlas/Loading/LoadingAtlas.spriteatlas",
            R"({"Sprites": [{"Name": "loading_icon_map1", "Rect": [0, 0, 8, 8]}]})");
        options.data_dir = folder / "data";
        options.package_dir = folder / "package";
        options.server_dir = folder / "server";
        options.key = kKey;
        // The key is set on the class, not on one bundle, so LoadFromFile can later open what
        // RunBundler enciphered with the same key.
        engine::AssetBundle::SetDecryptKey(kKey);
    }
    // An ASSERT returns only from this helper: after a failed write the calling test or
    // constructor carries on, with the failure recorded.
    void Put(const std::string& relative, const std::string& text) {
        const std::string path = folder / ("data/" + relative);
        ASSERT_TRUE(files::CreateDirectories(path.substr(0, path.find_last_of('/'))));
        ASSERT_TRUE(files::WriteAllText(path, text));
    }
    std::string Package(const std::string& relative) { return folder / ("package/" + relative); }
    // Gives nullopt when the file is missing, so a test can assert on it. The version is part of
    // the file name, "local_version.1.0.0.txt" by default.
    std::optional<vexa::AssetVersionData> LocalVersion(const std::string& version = "1.0.0") {
        const auto text = files::ReadAllText(Package("Resources/local_version." + version + ".txt"));
        return text ? vexa::AssetVersionData::Parse(*text) : std::nullopt;
    }

    engine::testing::TempFolder folder;
    BundlerOptions options;
};

TEST_F(BundlerTest, PacksEachFolderByThePathRuleAndListsEveryBundle) {
    const BundlerReport report = RunBundler(options);
    ASSERT_TRUE(report.errors.empty()) << report.errors.front();
    // Four authored folders and "SpriteAtlas", which has no files of its own and gets a bundle
    // only for the generated atlas list. One of the five, Map5Config, stays out of the package,
    // leaving four.
    EXPECT_EQ(report.bundles, 5);
    EXPECT_EQ(report.packaged, 4);

    const auto data = LocalVersion();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->Version, "1_0_0");
    // An MD5 sum written as hexadecimal digits is 32 characters long.
    EXPECT_EQ(data->UniqueID.size(), 32u);
    std::vector<std::string> names;
    for (const auto& [name, info] : data->AssetBundleInfoDict) names.push_back(name);
    // "Config", "Config/MapConfig" and "Prefab" hold only subfolders, and "Resources" is copied
    // rather than packed, so none of them appears.
    EXPECT_EQ(names, (std::vector<std::string>{"config/common.ab", "config/mapconfig/map5config.ab",
                                               "prefab/ui.ab", "spriteatlas.ab", "spriteatlas/loading.ab"}));
    for (const auto& [name, info] : data->AssetBundleInfoDict) {
        SCOPED_TRACE(name);
        EXPECT_EQ(info.Name, name);
        const std::string server_copy = folder / ("server/Android/1_0_0/" + name);
        // The server copy is read because it exists for every bundle, while the package lacks one.
        const auto bytes = files::ReadAllText(server_copy);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(info.HashValue, platform::Md5Hex(*bytes));
        EXPECT_EQ(info.Crc, engine::Crc32(*bytes));
        // The folders kept out of the package are only on the server.
        EXPECT_EQ(files::Exists(Package("Android/" + name)), name != "config/mapconfig/map5config.ab");
    }
    // The authored "SpriteAtlas/Loading" has become the name of a bundle.
    EXPECT_EQ(data->AssetBundleInfoDict.at("prefab/ui.ab").DependencyNameList,
              std::vector<std::string>{"spriteatlas/loading.ab"});
    EXPECT_TRUE(files::Exists(folder / "server/Android/remote_version.1.0.0.txt"));

    // Bundles hold the assets by their lower-cased names, enciphered with the key.
    auto common = engine::AssetBundle::LoadFromFile(Package("Android/config/common.ab"));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->Name(), "config/common.ab");
    ASSERT_NE(common->LoadAsset<engine::TextAsset>("registry"), nullptr);
    EXPECT_EQ(common->LoadAsset<engine::TextAsset>("registry")->Text(), R"(["WorldConfig/world.json"])");
    EXPECT_EQ(common->Assets().size(), 1u);  // the dot file is not an asset
    auto ui = engine::AssetBundle::LoadFromFile(Package("Android/prefab/ui.ab"));
    ASSERT_NE(ui, nullptr);
    // The file is CommonWindow.prefab; the asset is found by its lower-cased name without the
    // ending.
    EXPECT_TRUE(ui->Contains("commonwindow", engine::AssetKind::ObjectTemplate));
    // The atlas list is made from the atlases found.
    auto lists = engine::AssetBundle::LoadFromFile(Package("Android/spriteatlas.ab"));
    ASSERT_NE(lists, nullptr);
    auto list = lists->LoadAsset<engine::DataAsset>("spriteatlasconfig");
    ASSERT_NE(list, nullptr);
    // Unlike bundle and asset names, the directory inside the list keeps its authored case.
    EXPECT_NE(list->Json().find("\"DirectoryPath\": \"SpriteAtlas/Loading\""), std::string::npos)
        << list->Json();
}

TEST_F(BundlerTest, WritesTheSettingsWithoutTheKeyAndCopiesTheOtherBuiltInResources) {
    // Both values differ from the fixture's, so finding them in the output shows that the options
    // replaced the settings.
    options.resource_url = "https://cdn.example/game";
    options.asset_version = "2.0.0";
    const BundlerReport report = RunBundler(options);
    ASSERT_TRUE(report.errors.empty()) << report.errors.front();
    const auto text = files::ReadAllText(Package("Resources/ProjectConfiguration/AssetVersionFile.asset"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find("AssetBundlePW"), std::string::npos);
    // Looks for the key's text itself, which would also catch it under another field name.
    EXPECT_EQ(text->find(kKey), std::string::npos);
    const auto settings = vexa::AssetVersionFile::Parse(*text);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->ResourceUrl(), "https://cdn.example/game");
    EXPECT_EQ(settings->Version(), "2.0.0");
    // The packing items mirror the data folders, the known one kept out of the package.
    bool kept_out = false;
    // kept_out starts false and turns true only for a matching item, so the check fails both when
    // the item is gone and when its flag was lost.
    for (const auto& item : settings->AssetConfig.ItemList)
        if (item.Path == "Config/MapConfig/Map5Config") kept_out = !item.InPackage;
    EXPECT_TRUE(kept_out);
    ASSERT_TRUE(LocalVersion("2.0.0").has_value());
    // No data version is given, so it follows the overridden asset version and not the "1.0.0" in
    // the file.
    EXPECT_EQ(LocalVersion("2.0.0")->Version, "2_0_0");
    // ReadAllText returns an optional; a missing file compares unequal to the text and fails the
    // check.
    EXPECT_EQ(files::ReadAllText(Package("Resources/ProjectConfiguration/AdsPluginConfiguration.asset")),
              R"({"Network": "none"})");
}

TEST_F(BundlerTest, TheSameDataGivesTheSameBundles) {
    ASSERT_TRUE(RunBundler(options).errors.empty());
    const auto first = LocalVersion();
    // The package is no longer empty by now, so this run gets through only because the first one
    // left its marker file.
    ASSERT_TRUE(RunBundler(options).errors.empty());  // over its own earlier output
    const auto second = LocalVersion();
    ASSERT_TRUE(first && second);
    // The version file carries each bundle's MD5 and CRC and the id made from them, so equal text
    // means the bundles came out alike without comparing their files.
    EXPECT_EQ(first->ToJson(), second->ToJson());
}

// Each case puts a single fault into its own copy of the good data and expects a matching error
// and no package folder.
TEST_F(BundlerTest, FaultsInTheDataStopTheBuildBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* reason;
    };
    // The file is written over the copy: a new name adds a file, while the settings case replaces
    // the authored one. In "same asset twice", registry.txt collides with registry.json because
    // the ending is not part of an asset's name.
    const Case cases[] = {
        {"unknown ending", "Config/Common/run.sh", "echo", "no asset kind"},
        {"asset outside a folder", "loose.txt", "x", "must sit in a folder"},
        {"broken atlas", "SpriteAtlas/Loading/Broken.spriteatlas", "{", "not JSON"},
        {"broken template", "Prefab/UI/Broken.prefab", R"({"children": []})", "Broken.prefab"},
        {"same asset twice", "Config/Common/registry.txt", "[]", "added twice"},
        {"unknown dependency", "Config/Common/_bundle.json", R"({"Dependencies": ["Nowhere"]})",
         "no folder Nowhere"},
        {"key in the settings", "Resources/ProjectConfiguration/AssetVersionFile.asset",
         R"({"AssetBundlePW": "secret"})", "setting of the build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TempFolder fresh;
        // Copying the fixture's options keeps the key; only the folders are pointed elsewhere.
        BundlerOptions o = options;
        o.data_dir = fresh / "data";
        o.package_dir = fresh / "package";
        o.server_dir.clear();
        std::error_code ec;
        std::filesystem::copy(folder / "data", o.data_dir, std::filesystem::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        const std::string path = o.data_dir + "/" + c.file;
        ASSERT_TRUE(files::CreateDirectories(path.substr(0, path.find_last_of('/'))));
        ASSERT_TRUE(files::WriteAllText(path, c.text));
        const BundlerReport report = RunBundler(o);
        ASSERT_FALSE(report.errors.empty());
        bool found = false;
        // One fault may lead to several errors, so any of them may carry the expected reason.
        for (const auto& e : report.errors) found = found || e.find(c.reason) != std::string::npos;
        EXPECT_TRUE(found) << report.errors.front();
        // prepare_package is the first step that creates anything, so a missing folder shows the
        // run stopped before it.
        EXPECT_FALSE(files::DirectoryExists(o.package_dir));
    }
}

TEST_F(BundlerTest, AFolderItDidNotMakeIsNotCleared) {
    // An "Android" folder is something the bundler would normally delete and refill; with
    // notes.txt beside it and no marker file, the whole package folder is refused.
    ASSERT_TRUE(files::CreateDirectories(Package("Android")));
    ASSERT_TRUE(files::WriteAllText(Package("notes.txt"), "someone's notes"));
    const BundlerReport report = RunBundler(options);
    ASSERT_FALSE(report.errors.empty());
    // The data itself is good, so the bundles are built and the refusal is the first error, raised
    // when writing begins.
    EXPECT_NE(report.errors.front().find("not made by the bundler"), std::string::npos);
    EXPECT_TRUE(files::Exists(Package("notes.txt")));
}

}  // namespace
}  // namespace tools
