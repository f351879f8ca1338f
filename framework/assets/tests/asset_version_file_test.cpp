#include "framework/assets/asset_version_file.h"

#include <gtest/gtest.h>

#include "engine/asset_bundle.h"
#include "engine/file_system.h"
#include "engine/testing/temp_folder.h"
#include "framework/assets/asset_version_file_temporary.h"

namespace vexa {
namespace {

TEST(AssetVersionFile, ThePlatformIndexIsHeldInsideTheList) {
    struct Case {
        int index;
        const char* url;
    };
    const std::string two =
        R"({"PlatformConfigList": [{"ResourceUrl": "https://a"}, {"ResourceUrl": "https://b"}],
                               "PlatformIndex": )";
    for (const Case& c :
         {Case{5, "https://b"}, Case{-1, "https://a"}, Case{0, "https://a"}, Case{1, "https://b"}}) {
        SCOPED_TRACE(c.index);
        const auto file = AssetVersionFile::Parse(two + std::to_string(c.index) + "}");
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->ResourceUrl(), c.url);
    }
    // A file without entries gets one default entry.
    for (const char* text : {R"({})", R"({"PlatformConfigList": null})", R"({"PlatformConfigList": []})"}) {
        SCOPED_TRACE(text);
        const auto file = AssetVersionFile::Parse(text);
        ASSERT_TRUE(file.has_value());
        ASSERT_EQ(file->PlatformConfigList.size(), 1u);
        EXPECT_EQ(file->Version(), "1.0.0");
        EXPECT_EQ(file->ResourceUrl(), "");
    }
}

TEST(AssetVersionFile, NamesAndAddressesFollowTheAssetVersion) {
    const auto file = AssetVersionFile::Parse(
        R"({"PlatformConfigList": [{"ResourceUrl": "https://res.example", "Version": "1.0.0"}],
            "SpriteAtlasConfigPath": "SpriteAtlas/SpriteAtlasConfig"})");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->LocalVersionFileName(), "local_version.1.0.0");
    EXPECT_EQ(file->RemoteVersionFileName(), "remote_version.1.0.0");
    EXPECT_EQ(file->AssetBundleDownloadUrl(), "https://res.example/Android");
    EXPECT_EQ(file->SpriteAtlasConfigPath, "SpriteAtlas/SpriteAtlasConfig");
}

// The program starts with the cipher key the build stretched, which must be the key text's own.
TEST(AssetVersionFile, TheStretchedKeyOfTheBuildIsItsKeyStretched) {
    const auto stretched = engine::AssetBundle::StretchKey(AssetVersionFile::BuildBundleKey());
    ASSERT_TRUE(stretched);
    EXPECT_EQ(*stretched, AssetVersionFile::BuildStretchedBundleKey());
    EXPECT_NE(*engine::AssetBundle::StretchKey(AssetVersionFile::BuildBundleKey() + "x"),
              AssetVersionFile::BuildStretchedBundleKey());
}

TEST(AssetVersionFile, TheBundleKeyIsTheBuildsAndIsNeverWritten) {
    const auto file = AssetVersionFile::Parse(R"({"AssetBundlePW": "from-the-file"})");
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(AssetVersionFile::BuildBundleKey().empty());
    EXPECT_EQ(file->AssetBundlePW, AssetVersionFile::BuildBundleKey());
    const std::string written = file->ToJson();
    EXPECT_EQ(written.find("AssetBundlePW"), std::string::npos);
    EXPECT_EQ(written.find(AssetVersionFile::BuildBundleKey()), std::string::npos);
}

TEST(AssetVersionFile, AFileThatDoesNotReadIsReported) {
    // An index out of the integer's range, or a fraction, is as unreadable as a text in its place.
    for (const char* text :
         {"", "[1]", R"({"PlatformIndex": "first"})", R"({"PlatformConfigList": [{"Version": 1}]})",
          R"({"PlatformIndex": 1e39})", R"({"PlatformIndex": 2147483648})", R"({"PlatformIndex": 0.5})"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(AssetVersionFile::Parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(AssetVersionData, AFileNestedDeeperThanAVersionFileIsRefusedWhileRead) {
    const std::string deep = R"({"AssetBundleInfoDict": {"a.ab": {"DependencyNameList": )" +
                             std::string(100000, '[') + std::string(100000, ']') + "}}}";
    std::string error;
    EXPECT_FALSE(AssetVersionData::Parse(deep, &error).has_value());
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    EXPECT_FALSE(AssetVersionFile::Parse(deep, &error).has_value());
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
}

TEST(AssetVersionData, ReadsWhatItWritesAndFindsBundlesByName) {
    AssetVersionData data("3_2_1", "abc");
    data.AssetBundleInfoDict["config/common.ab"] = {
        "config/common.ab", {"ui/common.ab", "fonts.ab"}, "0a1b", 42u};
    const auto again = AssetVersionData::Parse(data.ToJson());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Version, "3_2_1");
    EXPECT_EQ(again->UniqueID, "abc");
    ASSERT_NE(again->FindAssetBundleInfo("config/common.ab"), nullptr);
    EXPECT_EQ(*again->FindAssetBundleInfo("config/common.ab"),
              data.AssetBundleInfoDict.at("config/common.ab"));
    EXPECT_EQ(again->FindAssetBundleInfo("config/other.ab"), nullptr);
    EXPECT_EQ(again->AssetBundleInfoDict.at("config/common.ab").ToString(),
              "name: config/common.ab\nDependencyNameList: ui/common.ab,fonts.ab\nHashValue: 0a1b, Crc: 42");

    const auto empty = AssetVersionData::Parse("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->AssetBundleInfoDict.empty());
    // A CRC is an unsigned 32-bit number: anything else makes the file unreadable rather than a
    // bundle checked against some other number.
    for (const char* crc : {"\"x\"", "31e9", "4294967296", "-1", "1.5"}) {
        SCOPED_TRACE(crc);
        std::string error;
        const std::string text = std::string(R"({"AssetBundleInfoDict": {"a.ab": {"Crc": )") + crc + "}}}";
        EXPECT_FALSE(AssetVersionData::Parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    const auto largest = AssetVersionData::Parse(R"({"AssetBundleInfoDict": {"a.ab": {"Crc": 4294967295}}})");
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->AssetBundleInfoDict.at("a.ab").Crc, 4294967295u);
}

TEST(AssetVersionFileTemporary, MirrorsTheFolderTreeKeepingKnownItems) {
    engine::testing::TempFolder folder;
    for (const char* dir : {"Config/Common", "Config/MapConfig/Map5Config", "Prefab"})
        ASSERT_TRUE(engine::files::CreateDirectories(folder / dir));
    AssetVersionFile settings;
    settings.AssetConfig.ItemList = {{"Config/MapConfig", false, true, true, false}, {"Gone", false}};
    AssetVersionFileTemporary tree(settings, folder.Path().string());
    std::vector<std::string> visited;
    tree.Root().EachItem(
        [&](AssetVersionFileTemporary::ItemTemporary& node) { visited.push_back(node.Item.Path); });
    const std::vector<std::string> expected = {
        "", "Config", "Config/Common", "Config/MapConfig", "Config/MapConfig/Map5Config", "Prefab"};
    EXPECT_EQ(visited, expected);

    tree.OverwriteFile();
    ASSERT_EQ(settings.AssetConfig.ItemList.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        const auto& item = settings.AssetConfig.ItemList[i];
        EXPECT_EQ(item.Path, expected[i]);
        // The known folder keeps its settings; new ones go into the package.
        EXPECT_EQ(item.InPackage, expected[i] != "Config/MapConfig");
        EXPECT_EQ(item.IsPackAllChild, expected[i] == "Config/MapConfig");
    }
}

}  // namespace
}  // namespace vexa
