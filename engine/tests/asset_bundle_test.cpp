/*
 * Writes bundles with AssetBundleWriter into a temporary folder, loads them through AssetBundle
 * and compares each asset with the bytes that went in. The key reaches the two sides by different
 * routes: the writer takes it as an argument, while the reader uses one static key that the
 * fixture sets before each test body. The cases cover reading every kind, which assets a bundle
 * holds on to, what still works after Unload, and the messages for damaged files and malformed
 * assets. Loading checks the header and index, whereas an asset's own bytes are read and checked
 * when that asset is asked for, so corruption there shows up only later.
 */
#include "engine/asset_bundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/file_system.h"
#include "engine/object_template.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

constexpr std::string_view kKey = "test-bundle-key";

// A file that can't be read comes back as an empty string, so a caller that needs real content has
// to check the size, as the damage test does with its 200-byte minimum.
std::string read_file(const std::string& path) { return files::ReadAllText(path).value_or(""); }
void write_file(const std::string& path, std::string_view bytes) {
    // A failed ASSERT returns from this helper only; the calling test is marked failed but goes on
    // running. ASSERT macros also need a function returning void, which is why WriteSample,
    // returning a string, uses EXPECT instead.
    ASSERT_TRUE(files::WriteAllText(path, bytes));
}

class AssetBundleTest : public ::testing::Test {
protected:
    // The key is static state shared by the tests in this process. Setting it again for each new
    // fixture object undoes the change made by AnotherKeyDoesNotDecipher, whatever order the tests
    // run in.
    AssetBundleTest() { AssetBundle::SetDecryptKey(kKey); }

    // A bundle with one asset of every kind; sizes chosen so assets start inside cipher blocks.
    std::string WriteSample(const std::string& file = "sample.ab") {
        // This name is stored in the bundle and is independent of the file name on disk. Name()
        // returns it, and templates derive their resource path from it: "config/sample.ab" with
        // asset "emptyscene" gives "config/sample/emptyscene".
        AssetBundleWriter writer("config/sample.ab");
        EXPECT_TRUE(writer.Add("world", AssetKind::Text, R"({"rows": [1, 2, 3]})"));
        // 37 bytes is two 16-byte cipher blocks and 5 bytes over, and the 19 bytes of "world" are
        // no multiple of 16 either, so partial blocks get exercised.
        EXPECT_TRUE(writer.Add("odd", AssetKind::Text, std::string(37, 'q')));
        EXPECT_TRUE(writer.Add("settings", AssetKind::Data, R"({"PlatformIndex": 1})"));
        EXPECT_TRUE(writer.Add("commonatlas", AssetKind::SpriteAtlas,
                               R"({"Sprites": [{"Name": "coin", "Rect": [0, 0, 64, 32], "Pivot": [32, 0]},
                                               {"Name": "gem", "Rect": [64, 0, 16, 16]}]})"));
        EXPECT_TRUE(writer.Add("sfx_button_s", AssetKind::AudioClip, R"({"Length": 0.25})"));
        EXPECT_TRUE(writer.Add("title_en sdf", AssetKind::Font, "font bytes"));
        // Shares its name with the font above, which is allowed because the kind differs, and has
        // no bytes at all, so an empty asset must still be listed and load as an object.
        EXPECT_TRUE(writer.Add("title_en sdf", AssetKind::Material, ""));
        EXPECT_TRUE(writer.Add("emptyscene", AssetKind::ObjectTemplate, R"({"name": "EmptyScene"})"));
        const std::string path = folder / file;
        std::string error;
        EXPECT_TRUE(writer.Write(path, kKey, &error)) << error;
        return path;
    }

    // gtest builds a new fixture for each test, so each one works with its own TempFolder object.
    testing::TempFolder folder;
};

// Crc32 takes the new bytes first and the CRC of everything before them second, so a long input
// can be fed in pieces: "12345", then "6789" with the first result, equals one pass over
// "123456789".
TEST(Crc32, MatchesTheCommonCheckValue) {
    EXPECT_EQ(Crc32(std::string_view("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32(std::string_view("")), 0u);
    // Continuing from an earlier part gives the CRC of the whole.
    EXPECT_EQ(Crc32(std::string_view("6789"), Crc32(std::string_view("12345"))), 0xCBF43926u);
}

TEST_F(AssetBundleTest, EveryKindReadsBackAsWritten) {
    std::string error;
    auto bundle = AssetBundle::LoadFromFile(WriteSample(), &error);
    ASSERT_NE(bundle, nullptr) << error;
    EXPECT_EQ(bundle->Name(), "config/sample.ab");
    // The font and the material with the same name count as two entries, and the empty material
    // counts too.
    EXPECT_EQ(bundle->Assets().size(), 8u);

    auto text = bundle->LoadAsset<TextAsset>("world", &error);
    ASSERT_NE(text, nullptr) << error;
    EXPECT_EQ(text->Name(), "world");
    EXPECT_EQ(text->Text(), R"({"rows": [1, 2, 3]})");
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("odd")->Text(), std::string(37, 'q'));

    auto data = bundle->LoadAsset<DataAsset>("settings", &error);
    ASSERT_NE(data, nullptr) << error;
    // Json() hands back the text exactly as it was written, spacing included, not a reformatted
    // version.
    EXPECT_EQ(data->Json(), R"({"PlatformIndex": 1})");

    auto atlas = bundle->LoadAsset<SpriteAtlas>("commonatlas", &error);
    ASSERT_NE(atlas, nullptr) << error;
    EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"coin", "gem"}));
    auto coin = atlas->GetSprite("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->AtlasName, "commonatlas");
    EXPECT_FLOAT_EQ(coin->Width, 64.f);
    EXPECT_FLOAT_EQ(coin->PivotX, 32.f);
    // The gem's Rect is 16 wide, so the default pivot is 16 / 2 = 8, measured in pixels like the
    // coin's explicit 32.
    EXPECT_FLOAT_EQ(atlas->GetSprite("gem")->PivotX, 8.f);  // no pivot: the centre
    EXPECT_EQ(atlas->GetSprite("ruby"), nullptr);

    auto clip = bundle->LoadAsset<AudioClip>("sfx_button_s", &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_FLOAT_EQ(clip->Length(), 0.25f);

    // The same name may serve two kinds.
    ASSERT_NE(bundle->LoadAsset<Font>("title_en sdf"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<Material>("title_en sdf")->Name(), "title_en sdf");

    auto scene = bundle->LoadAsset<ObjectTemplate>("emptyscene", &error);
    ASSERT_NE(scene, nullptr) << error;
    EXPECT_EQ(scene->RootName(), "EmptyScene");
    EXPECT_EQ(scene->Name(), "config/sample/emptyscene");  // known by its resource path
}

// The warm-up runs beside the start-up's own first bundle reads: both set the library's tables up at
// once, and the reads still decipher every byte.
TEST_F(AssetBundleTest, ReadsBackWhileTheCryptoWarmsUp) {
    const std::string path = WriteSample();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The jthread joins when it goes out of scope, so a warm-up ends within its own round,
        // even when a failed ASSERT leaves the test early.
        const std::jthread warm_up(WarmUpCrypto);
        std::string error;
        auto bundle = AssetBundle::LoadFromFile(path, &error);
        ASSERT_NE(bundle, nullptr) << error;
        auto text = bundle->LoadAsset<TextAsset>("world", &error);
        ASSERT_NE(text, nullptr) << error;
        EXPECT_EQ(text->Text(), R"({"rows": [1, 2, 3]})");
        EXPECT_EQ(bundle->LoadAsset<TextAsset>("odd")->Text(), std::string(37, 'q'));
    }
}

TEST_F(AssetBundleTest, AnAssetIsMadeOnceAndAskedByKind) {
    auto bundle = AssetBundle::LoadFromFile(WriteSample());
    ASSERT_NE(bundle, nullptr);
    auto first = bundle->LoadAsset<TextAsset>("world");
    // Compares the pointers, not the text: a second request must return the very same object.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("world"), first);
    std::string error;
    EXPECT_EQ(bundle->LoadAsset<DataAsset>("world", &error), nullptr);  // listed as text, not data
    EXPECT_NE(error.find("is not in the bundle"), std::string::npos) << error;
    EXPECT_FALSE(bundle->Contains("world", AssetKind::Data));
    EXPECT_TRUE(bundle->Contains("world", AssetKind::Text));
}

// A large asset is let go once nobody holds it and is made afresh from its bytes when asked again;
// a small one stays with the bundle. Each case drops every holder, asks again, and then asks once
// more after the bundle is unloaded, when only what the bundle still keeps can answer.
TEST_F(AssetBundleTest, ALargeAssetIsLetGoOnceNobodyHoldsItAndReadsTheSameWhenMadeAgain) {
    // A template of `children` nodes, its text just under or over the size the bundle keeps.
    const auto tree = [](int children) {
        // The opening takes 30 bytes, each leaf 16 plus its digits, each separator 2 and the
        // closing 2. That makes 820 bytes for 40 leaves and 1220 for 60, so the size checks below
        // hold only while kKeptAssetBytes lies between 820 and 1219. Change the leaf counts if
        // that limit moves.
        std::string text = R"({"name": "Tree", "children": [)";
        for (int i = 0; i < children; ++i)
            text += std::string(i ? ", " : "") + R"({"name": "Leaf)" + std::to_string(i) + "\"}";
        return text + "]}";
    };
    const std::string small_tree = tree(40), large_tree = tree(60);
    // These sit right on the boundary: a text of exactly kKeptAssetBytes is kept, and one byte
    // more is let go.
    const std::string small_text(AssetBundle::kKeptAssetBytes, 's'),
        large_text(AssetBundle::kKeptAssetBytes + 1, 'l');
    ASSERT_LE(small_tree.size(), AssetBundle::kKeptAssetBytes);
    ASSERT_GT(large_tree.size(), AssetBundle::kKeptAssetBytes);
    AssetBundleWriter writer("prefab/trees.ab");
    ASSERT_TRUE(writer.Add("small", AssetKind::ObjectTemplate, small_tree));
    ASSERT_TRUE(writer.Add("large", AssetKind::ObjectTemplate, large_tree));
    ASSERT_TRUE(writer.Add("small", AssetKind::Text, small_text));
    ASSERT_TRUE(writer.Add("large", AssetKind::Text, large_text));
    const std::string path = folder / "trees.ab";
    ASSERT_TRUE(writer.Write(path, kKey));

    struct Case {
        const char* name;
        AssetKind kind;
        // True when the bundle itself keeps the asset alive after the last outside holder is gone.
        bool kept;
    };
    const Case cases[] = {{"small", AssetKind::ObjectTemplate, true},
                          {"large", AssetKind::ObjectTemplate, false},
                          {"small", AssetKind::Text, true},
                          {"large", AssetKind::Text, false}};
    // What a caller sees of the asset: the template's root and nodes, or the text.
    const auto reads = [](AssetKind kind, const std::shared_ptr<const void>& asset) {
        // LoadAssetAny returns an untyped pointer, so the kind is all that says what it points to.
        // The static casts check nothing, and the kind passed here must be the one the asset was
        // loaded with.
        if (kind == AssetKind::Text) return std::static_pointer_cast<const TextAsset>(asset)->Text();
        const auto& tree = *std::static_pointer_cast<const ObjectTemplate>(asset);
        // The last leaf tells the trees apart: Leaf39 is in both, Leaf59 only in the tree of 60. A
        // rebuilt tree that lost its tail would give a different string.
        return tree.Name() + " " + tree.RootName() + " " + std::to_string(tree.NodeCount()) +
               (tree.HasNode("Leaf39") ? " Leaf39" : "") + (tree.HasNode("Leaf59") ? " Leaf59" : "");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + ToString(c.kind));
        auto bundle = AssetBundle::LoadFromFile(path);
        ASSERT_NE(bundle, nullptr);
        std::string error;
        std::shared_ptr<const void> first = bundle->LoadAssetAny(c.name, c.kind, &error);
        ASSERT_NE(first, nullptr) << error;
        // Taken as a string while the asset is held, because the comparison further down happens
        // after this object may have been destroyed.
        const std::string expected = reads(c.kind, first);
        EXPECT_EQ(bundle->LoadAssetAny(c.name, c.kind), first);  // held: the same object
        // A weak_ptr watches the object without counting as a holder. The temporary pointer in the
        // line above is already gone, so resetting first drops the last reference outside the
        // bundle.
        const std::weak_ptr<const void> watch = first;
        first.reset();
        EXPECT_EQ(watch.expired(), !c.kept);
        std::shared_ptr<const void> again = bundle->LoadAssetAny(c.name, c.kind, &error);
        ASSERT_NE(again, nullptr) << error;
        EXPECT_EQ(reads(c.kind, again), expected);
        if (c.kept) {
            // For a kept asset the second request must return the original object, not an equal
            // copy.
            EXPECT_EQ(again, watch.lock());
        }
        // This holder has to go before the unload, or a large asset would still be alive through
        // the test's own pointer and the last check would prove nothing about what the bundle
        // keeps.
        again.reset();
        bundle->Unload(false);
        EXPECT_EQ(bundle->LoadAssetAny(c.name, c.kind, &error) != nullptr, c.kept) << error;
    }
}

TEST_F(AssetBundleTest, AssetBytesAreReadOnlyWhenAskedFor) {
    const std::string path = WriteSample();
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    auto early = bundle->LoadAsset<TextAsset>("world");
    ASSERT_NE(early, nullptr);
    // Spoil the bytes of one asset after the bundle is open: only a later read can notice.
    std::string bytes = read_file(path);
    const std::string fresh = std::string(bytes);
    // The asset added last, "emptyscene", is 22 bytes long, so 40 bytes from the end reach over it
    // yet stay well away from "odd", which was added second. XOR with a nonzero mask changes each
    // byte it touches, and the file keeps its length, so offsets in the already loaded index still
    // fit.
    for (size_t i = bytes.size() - 40; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    write_file(path, bytes);
    std::string error;
    EXPECT_EQ(bundle->LoadAsset<ObjectTemplate>("emptyscene", &error), nullptr);
    EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("world"), early);  // kept from before
    EXPECT_NE(bundle->LoadAsset<TextAsset>("odd"), nullptr);  // untouched bytes still read
}

// The kinds that only read their bytes get them in a buffer that is not filled first: every size
// around the allocator's classes, the cipher's 16-byte blocks and the large-block threshold reads
// back whole, starting anywhere inside a block.
TEST_F(AssetBundleTest, AssetsOfEverySizeReadBackWhole) {
    // A JSON object of exactly `size` bytes (at least 8), its filler varying with the size.
    const auto object_of = [](size_t size) {
        // The frame takes 8 bytes, so size 8 gets no filler and size 15 gets 7 letters, starting
        // at (0 * 7 + 15) % 26 = 15, a 'p'. Mixing the size into the filler helps expose bytes
        // that came from a neighbouring asset.
        std::string text = "{\"k\":\"";
        for (size_t i = 0; text.size() + 2 < size; ++i)
            text.push_back(static_cast<char>('a' + (i * 7 + size) % 26));
        return text + "\"}";
    };
    const size_t sizes[] = {8,  15,   16,   17,   31,   32,     33,     63,    64,
                            65, 1000, 4095, 4096, 4097, 131071, 131072, 300001};
    AssetBundleWriter writer("config/sizes.ab");
    ASSERT_TRUE(writer.Add("pad", AssetKind::Text, "xyz"));  // the next asset starts inside a block
    ASSERT_TRUE(writer.Add("nothing", AssetKind::Font, ""));
    // Left alone until after the unload below. At 2 bytes it would be kept once loaded, and the
    // request would then succeed instead of being refused.
    ASSERT_TRUE(writer.Add("unread", AssetKind::Data, "{}"));
    for (size_t size : sizes) {
        ASSERT_TRUE(writer.Add("data" + std::to_string(size), AssetKind::Data, object_of(size)));
        ASSERT_TRUE(writer.Add("text" + std::to_string(size), AssetKind::Text, object_of(size)));
    }
    const std::string path = folder / "sizes.ab";
    ASSERT_TRUE(writer.Write(path, kKey));
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->LoadAsset<Font>("nothing"), nullptr);
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string expected = object_of(size);
        ASSERT_EQ(expected.size(), size);
        std::string error;
        auto data = bundle->LoadAsset<DataAsset>("data" + std::to_string(size), &error);
        ASSERT_NE(data, nullptr) << error;
        EXPECT_EQ(data->Json(), expected);
        auto text = bundle->LoadAsset<TextAsset>("text" + std::to_string(size), &error);
        ASSERT_NE(text, nullptr) << error;
        EXPECT_EQ(text->Text(), expected);
        // Starts with content so that a read which appended to the buffer, or left its old bytes
        // in place, would fail the comparison.
        std::string bytes = "left over";
        ASSERT_TRUE(bundle->ReadAssetBytes("data" + std::to_string(size), AssetKind::Data, bytes, &error));
        EXPECT_EQ(bytes, expected);
    }
    // Refusals read the same whichever way the bytes would have gone.
    std::string error;
    // "text8" exists, but as Text. Asking for it as Data gives the same answer as an unknown name,
    // since an asset is found by name and kind together.
    EXPECT_EQ(bundle->LoadAsset<DataAsset>("text8", &error), nullptr);
    EXPECT_EQ(error, "asset bundle 'config/sizes.ab': Data 'text8' is not in the bundle");
    bundle->Unload(false);
    EXPECT_EQ(bundle->LoadAsset<DataAsset>("unread", &error), nullptr);
    EXPECT_EQ(error, "asset bundle 'config/sizes.ab': Data 'unread': the bundle is unloaded");
}

TEST_F(AssetBundleTest, UnloadKeepsTakenAssetsAndRefusesNewReads) {
    auto bundle = AssetBundle::LoadFromFile(WriteSample());
    ASSERT_NE(bundle, nullptr);
    auto text = bundle->LoadAsset<TextAsset>("world");
    bundle->Unload(false);
    EXPECT_FALSE(bundle->IsLoaded());
    EXPECT_EQ(text->Text(), R"({"rows": [1, 2, 3]})");
    std::string error;
    // "odd" was not loaded before the unload, so the bundle has no object to return and would have
    // to read the file.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("odd", &error), nullptr);
    EXPECT_NE(error.find("unloaded"), std::string::npos) << error;
}

TEST_F(AssetBundleTest, AnotherKeyDoesNotDecipher) {
    const std::string path = WriteSample();
    // The sample was enciphered with kKey, which WriteSample passes explicitly, so changing the
    // static key affects only the reading side. The mismatch must be reported at load, before any
    // asset is requested.
    AssetBundle::SetDecryptKey("some other key");
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromFile(path, &error), nullptr);
    EXPECT_NE(error.find("different bundle key"), std::string::npos) << error;
}

TEST_F(AssetBundleTest, BuildingIsRepeatableAndEachBundleGetsItsOwnNonce) {
    auto build = [](std::string name, std::string text) {
        AssetBundleWriter writer(std::move(name));
        writer.Add("a", AssetKind::Text, std::move(text));
        return writer.Build(kKey);
    };
    // Equal names and contents must give identical files byte for byte, so the nonce can't come
    // from a clock or a random source.
    EXPECT_EQ(build("x.ab", "same"), build("x.ab", "same"));
    const std::string x = build("x.ab", "same"), y = build("y.ab", "same");
    // Compares bytes 8 to 23 of the two files, where the nonce is stored. The contents are equal
    // here, so the bundle name alone must make the nonces differ.
    EXPECT_NE(x.substr(8, 16), y.substr(8, 16));
    EXPECT_EQ(x.find("same"), std::string::npos);  // nothing readable in the file
}

TEST_F(AssetBundleTest, BytesThatDoNotReadAsTheirKindAreReported) {
    AssetBundleWriter writer("ui/bad.ab");
    // Each asset is well-formed JSON but breaks a rule of its kind: a sprite without a Rect, a
    // negative length, a template with no name, and an array where an object is required. The
    // writer stores them all the same, and the fault is reported when the asset is loaded.
    writer.Add("atlas", AssetKind::SpriteAtlas, R"({"Sprites": [{"Name": "a"}]})");
    writer.Add("clip", AssetKind::AudioClip, R"({"Length": -1})");
    writer.Add("scene", AssetKind::ObjectTemplate, R"({"children": []})");
    writer.Add("data", AssetKind::Data, "[1, 2]");
    ASSERT_TRUE(writer.Write(folder / "bad.ab", kKey));
    auto bundle = AssetBundle::LoadFromFile(folder / "bad.ab");
    ASSERT_NE(bundle, nullptr);
    std::string error;
    EXPECT_EQ(bundle->LoadAsset<SpriteAtlas>("atlas", &error), nullptr);
    EXPECT_NE(error.find("Rect"), std::string::npos) << error;
    EXPECT_EQ(bundle->LoadAsset<AudioClip>("clip", &error), nullptr);
    EXPECT_NE(error.find("Length"), std::string::npos) << error;
    EXPECT_EQ(bundle->LoadAsset<ObjectTemplate>("scene", &error), nullptr);
    EXPECT_NE(error.find("does not read"), std::string::npos) << error;
    EXPECT_EQ(bundle->LoadAsset<DataAsset>("data", &error), nullptr);
    EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
}

TEST_F(AssetBundleTest, AddingTheSameAssetTwiceIsRefused) {
    AssetBundleWriter writer("x.ab");
    std::string error;
    EXPECT_TRUE(writer.Add("a", AssetKind::Text, "1"));
    EXPECT_FALSE(writer.Add("a", AssetKind::Text, "2", &error));
    EXPECT_NE(error.find("added twice"), std::string::npos);
    EXPECT_FALSE(writer.Add("", AssetKind::Text, "3"));
    // Neither the repeated "a" nor the empty name may leave an entry behind, so the count stays at
    // 1.
    EXPECT_EQ(writer.Count(), 1u);
}

struct DamageCase {
    const char* name;
    // Takes the file's bytes by value, so each case changes its own copy and the good bytes stay
    // whole for the next one.
    std::function<std::string(std::string)> damage;
    const char* reason;  // part of the reported text
};

TEST_F(AssetBundleTest, ADamagedFileIsReportedNotTrusted) {
    const std::string good = read_file(WriteSample());
    // Guards the fixed offsets used below, up to byte 60, and catches a sample that failed to read
    // and came back empty.
    ASSERT_GT(good.size(), 200u);
    const DamageCase cases[] = {
        {"empty file", [](std::string) { return std::string(); }, "bad header"},
        {"cut inside the header", [](std::string s) { return s.substr(0, 20); }, "bad header"},
        {"not a bundle", [](std::string s) { return "PK\3\4" + s.substr(4); }, "not an asset bundle"},
        {"a header byte changed",
         [](std::string s) {
             // Flips a single bit. Byte 30 belongs to the header, so the damage must be found
             // there, before the index is looked at.
             s[30] = static_cast<char>(s[30] ^ 1);
             return s;
         },
         "bad header: damaged"},
        {"cut inside the index", [](std::string s) { return s.substr(0, 60); }, "truncated"},
        {"last bytes missing", [](std::string s) { return s.substr(0, s.size() - 1); }, "truncated"},
        {"bytes appended", [](std::string s) { return s + "x"; }, "longer than its header says"},
        {"an index byte changed",
         [](std::string s) {
             // Byte 60 lies past the header, as the 60-byte cut above shows by being reported as
             // truncated and not as a bad header. The header therefore passes here and the index
             // is what fails.
             s[60] = static_cast<char>(s[60] ^ 0x10);
             return s;
         },
         "cannot decipher the index"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "damaged.ab";
        write_file(path, c.damage(good));
        std::string error;
        EXPECT_EQ(AssetBundle::LoadFromFile(path, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The message must give the path on disk, which is how someone finds the file when the
        // bundle's own name can't be read from it.
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromFile(folder / "missing.ab", &error), nullptr);
    // This is the system's own wording for a missing file, which tells it apart from a file that
    // exists but is empty: that one is reported as a bad header.
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
