/*
 * Checks how the settings file and the bundle list are read from JSON text, given defaults and
 * written back, and how the settings are rebuilt from a folder tree. Parse gives an empty optional
 * and fills an error string when it refuses a text, so the tests assert the optional before
 * reading through it. The comparison tests send one text through both Parse functions and through
 * their in-full counterparts, reduce each reading to a plain record and require equal records,
 * error messages included. The last test builds a tree from settings and a temporary folder, then
 * writes it back into those same settings.
 */
#include "framework/assets/asset_version_file.h"

#include <gtest/gtest.h>

#include "engine/asset_bundle.h"
#include "engine/file_system.h"
#include "engine/random.h"
#include "engine/testing/json_edge_cases.h"
#include "engine/testing/temp_folder.h"
#include "framework/assets/asset_version_file_temporary.h"

namespace vexa {
namespace {

// An index outside the list is moved to the nearest end and is not an error: with two entries, 5
// selects the second and -1 the first. The file therefore stays usable when its list gets shorter
// than its index expects.
TEST(AssetVersionFile, ThePlatformIndexIsHeldInsideTheList) {
    struct Case {
        int index;
        const char* url;
    };
    // The text stops right after the index's colon, so each case completes it with its number and
    // the closing brace.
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
        // Asserted before the two calls below, which take their values from this single default
        // entry.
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
    // The entry's own version is appended after a dot to a fixed prefix, so changing the version
    // of the selected entry changes both file names.
    EXPECT_EQ(file->LocalVersionFileName(), "local_version.1.0.0");
    EXPECT_EQ(file->RemoteVersionFileName(), "remote_version.1.0.0");
    // The platform folder is added to the address although the entry in this text has no platform
    // name.
    EXPECT_EQ(file->AssetBundleDownloadUrl(), "https://res.example/Android");
    EXPECT_EQ(file->SpriteAtlasConfigPath, "SpriteAtlas/SpriteAtlasConfig");
}

// The program starts with the cipher key the build stretched, which must be the key text's own.
TEST(AssetVersionFile, TheStretchedKeyOfTheBuildIsItsKeyStretched) {
    const auto stretched = engine::AssetBundle::StretchKey(AssetVersionFile::BuildBundleKey());
    ASSERT_TRUE(stretched);
    EXPECT_EQ(*stretched, AssetVersionFile::BuildStretchedBundleKey());
    // One more character in the key has to give a different stretched key. Without this, a
    // StretchKey that ignored its input would pass the comparison above.
    EXPECT_NE(*engine::AssetBundle::StretchKey(AssetVersionFile::BuildBundleKey() + "x"),
              AssetVersionFile::BuildStretchedBundleKey());
}

TEST(AssetVersionFile, TheBundleKeyIsTheBuildsAndIsNeverWritten) {
    // The text brings its own value for the key, which must lose against the one built into the
    // program.
    const auto file = AssetVersionFile::Parse(R"({"AssetBundlePW": "from-the-file"})");
    ASSERT_TRUE(file.has_value());
    // Checked before the searches below, because looking for an empty key would match at position
    // 0 of any text.
    EXPECT_FALSE(AssetVersionFile::BuildBundleKey().empty());
    EXPECT_EQ(file->AssetBundlePW, AssetVersionFile::BuildBundleKey());
    const std::string written = file->ToJson();
    EXPECT_EQ(written.find("AssetBundlePW"), std::string::npos);
    // Searching for the value as well catches a key written under some other member name.
    EXPECT_EQ(written.find(AssetVersionFile::BuildBundleKey()), std::string::npos);
}

TEST(AssetVersionFile, AFileThatDoesNotReadIsReported) {
    // An index out of the integer's range, or a fraction, is as unreadable as a text in its place.
    for (const char* text :
         {"", "[1]", R"({"PlatformIndex": "first"})", R"({"PlatformConfigList": [{"Version": 1}]})",
          R"({"PlatformIndex": 1e39})", R"({"PlatformIndex": 2147483648})", R"({"PlatformIndex": 0.5})"}) {
        SCOPED_TRACE(text);
        // A fresh string for each text, so that a message left by an earlier one cannot satisfy
        // the check for an error.
        std::string error;
        EXPECT_FALSE(AssetVersionFile::Parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(AssetVersionData, AFileNestedDeeperThanAVersionFileIsRefusedWhileRead) {
    // Three objects are already open when the 100000 brackets begin, so the limit of 64 is passed
    // after a few dozen of them. The reader has to stop there and not follow the nesting to its
    // end, which could exhaust the stack if it recursed once per level.
    const std::string deep = R"({"AssetBundleInfoDict": {"a.ab": {"DependencyNameList": )" +
                             std::string(100000, '[') + std::string(100000, ']') + "}}}";
    std::string error;
    EXPECT_FALSE(AssetVersionData::Parse(deep, &error).has_value());
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    // The settings parser does not know this member, yet the limit holds while it skips the value.
    EXPECT_FALSE(AssetVersionFile::Parse(deep, &error).has_value());
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
}

TEST(AssetVersionData, ReadsWhatItWritesAndFindsBundlesByName) {
    AssetVersionData data("3_2_1", "abc");
    // The map key repeats the name held in the entry. Lookups go by the key, so the two have to be
    // kept equal by whoever fills the map.
    data.AssetBundleInfoDict["config/common.ab"] = {
        "config/common.ab", {"ui/common.ab", "fonts.ab"}, "0a1b", 42u};
    const auto again = AssetVersionData::Parse(data.ToJson());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Version, "3_2_1");
    EXPECT_EQ(again->UniqueID, "abc");
    // Asserted because the next line dereferences the pointer; an unlisted name gives null, as
    // checked further down.
    ASSERT_NE(again->FindAssetBundleInfo("config/common.ab"), nullptr);
    EXPECT_EQ(*again->FindAssetBundleInfo("config/common.ab"),
              data.AssetBundleInfoDict.at("config/common.ab"));
    EXPECT_EQ(again->FindAssetBundleInfo("config/other.ab"), nullptr);
    // The dependencies are joined by a comma without a space, in the order they were listed.
    EXPECT_EQ(again->AssetBundleInfoDict.at("config/common.ab").ToString(),
              "name: config/common.ab\nDependencyNameList: ui/common.ab,fonts.ab\nHashValue: 0a1b, Crc: 42");

    // An empty object is a readable file with no bundles, unlike an empty text, which is refused.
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
    // 4294967295 is the highest value 32 bits can hold and must survive unchanged, while
    // 4294967296 in the list above is refused. Together they fix the limit to the exact number.
    const auto largest = AssetVersionData::Parse(R"({"AssetBundleInfoDict": {"a.ab": {"Crc": 4294967295}}})");
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->AssetBundleInfoDict.at("a.ab").Crc, 4294967295u);
}

// What one reading of a text gives, in a form two readings can be compared by.
struct Outcome {
    // Tells an accepted text from a refused one, so a reading that writes back nothing cannot be
    // mistaken for a failure without a message.
    bool read = false;
    std::string written;  // the file written back, with the bundle key
    std::string error;
    // Compares the three members in turn, so two refusals match only when their messages are the
    // same too.
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// ToJson leaves the key out, so it is appended here; otherwise two readings with different keys
// would look equal. On success the message is dropped, which keeps leftover error text out of the
// comparison.
Outcome file_outcome(const std::optional<AssetVersionFile>& file, const std::string& error) {
    return file ? Outcome{true, file->ToJson() + "\n" + file->AssetBundlePW, ""} : Outcome{false, "", error};
}

Outcome data_outcome(const std::optional<AssetVersionData>& data, const std::string& error) {
    return data ? Outcome{true, data->ToJson(), ""} : Outcome{false, "", error};
}

// Both files read as the JSON library reads them, value for value and error for error, whichever way
// Parse takes.
void expect_read_as_in_full(const std::string& text) {
    // Some texts hold long runs of brackets, so the trace shows only the first 300 characters.
    SCOPED_TRACE(text.size() > 300 ? text.substr(0, 300) + "..." : text);
    std::string error, full_error;
    // The message is passed by reference, so file_outcome sees what Parse wrote into it, whichever
    // argument is evaluated first. Passing it by value would make the result depend on that order.
    const Outcome file = file_outcome(AssetVersionFile::Parse(text, &error), error);
    EXPECT_EQ(file, file_outcome(asset_version_detail::ParseFileInFull(text, &full_error), full_error));
    // Emptied between the two files, so that a message from the settings parser is not taken for
    // one from the bundle list parser.
    error.clear();
    full_error.clear();
    const Outcome data = data_outcome(AssetVersionData::Parse(text, &error), error);
    EXPECT_EQ(data, data_outcome(asset_version_detail::ParseDataInFull(text, &full_error), full_error));
}

// Texts at the edges of the grammar and of the files' shapes, in every place a value can stand: a
// known member of each type, an entry of each list, an unknown member.
TEST(AssetVersionFiles, ReadEveryTextAsTheJsonLibraryReadsIt) {
    std::vector<std::string> values;
    for (const auto& edge : engine::testing::EdgeCases()) values.push_back(edge.text);
    // The large numbers come in pairs on either side of the signed and unsigned 32-bit limits,
    // such as 2147483647 and 2147483648. 1.0 and 1e2 are whole numbers not written as integers,
    // and the last two objects name a member twice, so the reader has to settle which value
    // counts.
    for (const char* value : {"null",
                              "true",
                              "false",
                              "0",
                              "-0",
                              "7",
                              "-7",
                              "2147483647",
                              "2147483648",
                              "-2147483648",
                              "-2147483649",
                              "4294967295",
                              "4294967296",
                              "1.0",
                              "1e2",
                              "\"x\"",
                              "\"\\u0000\"",
                              "[]",
                              "{}",
                              "[null]",
                              "[1]",
                              "[\"a\",null]",
                              "[{}]",
                              "[{},1]",
                              R"({"Name":"n","Name":"m"})",
                              R"({"Crc":1,"Crc":null})"})
        values.push_back(value);
    // Nested to either side of the files' depth limit, inside a member of the root.
    for (int depth : {62, 63, 64, 65}) values.push_back(engine::testing::Nested(depth));
    // Here a number stands at the bottom instead of a bracket. Inside a member of the root object,
    // 62 and 63 arrays make 63 and 64 levels, up to the limit but not past it.
    values.push_back(std::string(62, '[') + "1" + std::string(62, ']'));
    values.push_back(std::string(63, '[') + "1" + std::string(63, ']'));

    // The @ marks where a value goes, and the last place makes the value the whole text. Each text
    // is given to both parsers, whichever file its members belong to.
    const std::vector<std::string> places = {
        "{\"LoadFromAssetBundle\": @}",
        "{\"PlatformConfigList\": @}",
        "{\"PlatformConfigList\": [@]}",
        "{\"PlatformConfigList\": [{\"ResourceUrl\": @}]}",
        "{\"PlatformIndex\": @}",
        "{\"AssetConfig\": @}",
        "{\"AssetConfig\": {\"ItemList\": [{\"Path\": \"p\", \"InPackage\": @}]}}",
        "{\"SpriteAtlasConfigPath\": @}",
        "{\"Version\": @, \"UniqueID\": \"u\"}",
        "{\"AssetBundleInfoDict\": @}",
        "{\"AssetBundleInfoDict\": {\"a.ab\": @}}",
        "{\"AssetBundleInfoDict\": {\"a.ab\": {\"DependencyNameList\": @}}}",
        "{\"AssetBundleInfoDict\": {\"a.ab\": {\"DependencyNameList\": [@]}}}",
        "{\"AssetBundleInfoDict\": {\"a.ab\": {\"Crc\": @, \"HashValue\": \"h\"}}}",
        "{\"Unknown\": @, \"Version\": \"v\"}",
        "@"};
    for (const std::string& place : places)
        for (const std::string& value : values) {
            // Works on a copy, since the place is used again for the next value. The mark is found
            // before the value goes in, so the value's own characters play no part in the search.
            std::string text = place;
            text.replace(text.find('@'), 1, value);
            expect_read_as_in_full(text);
        }
    // Members named twice, an entry named twice, a member the files do not know, escaped names.
    for (const char* text :
         {R"({"PlatformIndex": 1, "PlatformIndex": 2})", R"({"PlatformIndex": 1, "PlatformIndex": null})",
          R"({"AssetConfig": {"ItemList": []}, "AssetConfig": 5})",
          R"({"AssetBundleInfoDict": {"a.ab": {"Crc": 1}, "a.ab": {"Crc": 2}}})",
          R"({"AssetBundleInfoDict": {"a.ab": {}}, "AssetBundleInfoDict": null})",
          R"({"PlatformIndex": 3, "Version": "é"})", R"({"PlatformIndex": 3, "platformindex": 4})"})
        expect_read_as_in_full(text);
}

// Well-made files broken one byte at a time, anywhere: still read exactly as in full.
TEST(AssetVersionFiles, FilesBrokenAtRandomReadAsTheJsonLibraryReadsThem) {
    // Both starting texts come from ToJson, so they are readable until they are edited.
    AssetVersionData data("1.2.3", "id");
    data.AssetBundleInfoDict["config/a.ab"] = {"config/a.ab", {"ui/b.ab", "c.ab"}, "0a1b", 42u};
    // This checksum is already the highest allowed: one more digit puts it out of range, so small
    // edits also reach the number limits.
    data.AssetBundleInfoDict["ui/b.ab"] = {"ui/b.ab", {}, "ffee", 4294967295u};
    AssetVersionFile file;
    file.PlatformConfigList = {{"Android", "https://a", "1.0.0", "x"}, {"iOS", "https://b", "2.0.0", ""}};
    file.PlatformIndex = 1;
    file.AssetConfig.ItemList = {{"Config", true, false, true, false}};
    const std::string bases[] = {data.ToJson(), file.ToJson()};
    // Brackets and punctuation, the characters of numbers, the letters of true, false and null, a
    // control character, and a byte that cannot occur in UTF-8. Edits made from these mostly land
    // near valid JSON and not in plain noise.
    const std::string alphabet = "{}[],:\"\\ 0123456789-.etrufalsn\x01\xff";
    // Starting from a fixed number makes the same texts come up on each run, so a failure can be
    // repeated.
    engine::Random random(7);
    int read = 0, tried = 0;
    for (const std::string& base : bases)
        for (int round = 0; round < 300; ++round) {
            const std::string text = engine::testing::BrokenAtRandom(base, alphabet, 2, random);
            ++tried;
            // A text counts as read when either parser accepts it.
            if (AssetVersionData::Parse(text) || AssetVersionFile::Parse(text)) ++read;
            expect_read_as_in_full(text);
        }
    // Both outcomes are seen: some edits leave a readable file, most do not.
    EXPECT_GT(read, tried / 20);
    // There are 600 texts, 300 from each base, so more than 30 must still be readable and at least
    // one must be refused by both parsers. Otherwise the comparison would have exercised one
    // outcome only.
    EXPECT_LT(read, tried);
}

TEST(AssetVersionFileTemporary, MirrorsTheFolderTreeKeepingKnownItems) {
    engine::testing::TempFolder folder;
    for (const char* dir : {"Config/Common", "Config/MapConfig/Map5Config", "Prefab"})
        ASSERT_TRUE(engine::files::CreateDirectories(folder / dir));
    AssetVersionFile settings;
    // One entry matches a folder created above and the other has no folder, to show that the first
    // is kept and the second dropped.
    settings.AssetConfig.ItemList = {{"Config/MapConfig", false, true, true, false}, {"Gone", false}};
    // The tree writes its result back into this settings object later, so the object has to
    // outlive the tree.
    AssetVersionFileTemporary tree(settings, folder.Path().string());
    std::vector<std::string> visited;
    tree.Root().EachItem(
        [&](AssetVersionFileTemporary::ItemTemporary& node) { visited.push_back(node.Item.Path); });
    // The root has an empty path, a folder comes before its children, and siblings follow in name
    // order. The written list below relies on the same order.
    const std::vector<std::string> expected = {
        "", "Config", "Config/Common", "Config/MapConfig", "Config/MapConfig/Map5Config", "Prefab"};
    EXPECT_EQ(visited, expected);

    tree.OverwriteFile();
    // Six folders give six entries, so the entry without a folder is gone. Asserted because the
    // loop indexes the list by the expected paths.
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
