/*
 * Checks how asset texts become assets, how those assets are found below the resource folder, and
 * who answers a request for an atlas. The parse tests hand text straight to each asset type and
 * look at the result together with the error text; for sprite atlases the fast reader is held
 * against the general one. The folder tests write real files below a temporary folder and load
 * them by path without an ending. The resource root and the atlas handler are reached through
 * static calls and outlive a test, so whoever changes them has to put them back before its locals
 * go.
 */
#include "engine/resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/testing/frame_loop.h"
#include "engine/testing/json_edge_cases.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

// A data asset is one JSON object nested no deeper than 128 levels; a refusal says which of these it
// is not.
TEST(DataAssets, AreOneJsonObjectNestedNoDeeperThanTheLimit) {
    // The root object is depth 0 and the n-th list sits at depth n, so an innermost value sits at
    // depth + 1. With 127 lists the 1 is at 128 and is read; with 128 lists it is at 129 and is
    // refused.
    const auto inside = [](int depth, const char* innermost) {
        return "{\"a\":" + std::string(static_cast<std::size_t>(depth), '[') + innermost +
               std::string(static_cast<std::size_t>(depth), ']') + "}";
    };
    struct Case {
        std::string text;
        std::string error;  // empty: read
    };
    const Case cases[] = {
        {R"({"a": [1, {"b": null}], "c": "\u00e9"})", ""},
        {inside(127, ""), ""},
        {inside(127, "1"), ""},
        // A value 129 deep is too deep; an empty list there holds none.
        {inside(128, ""), ""},
        {inside(128, "1"), "data asset 'd': nested deeper than 128 levels"},
        {inside(100000, ""), "data asset 'd': nested deeper than 128 levels"},
        {"not json", "data asset 'd': not JSON"},
        {"", "data asset 'd': not JSON"},
        {R"({"a":1} x)", "data asset 'd': not JSON"},
        {R"({"a":1)", "data asset 'd': not JSON"},
        {"[1]", "data asset 'd': not a JSON object"},
        {"\"text\"", "data asset 'd': not a JSON object"},
    };
    for (const Case& c : cases) {
        // One text here is over 200,000 characters long; cutting it keeps a failure message
        // readable.
        SCOPED_TRACE(c.text.substr(0, 200));
        std::string error;
        const auto asset = DataAsset::Parse(c.text, "d", &error);
        EXPECT_EQ(asset != nullptr, c.error.empty());
        // A text that is read must leave the error empty, so this comparison holds for both
        // outcomes.
        EXPECT_EQ(error, c.error);
        if (asset) {
            // The asset gives back its source text unchanged: the escape in the first case stays
            // six characters and is not turned into a letter.
            EXPECT_EQ(asset->Json(), c.text);
            EXPECT_EQ(asset->Name(), "d");
        }
    }
}

// At the edges of the grammar, alone and as a member's value, a data asset is read exactly where the
// JSON library reads an object.
TEST(DataAssets, AreReadWhereTheJsonLibraryReadsAnObject) {
    for (const auto& edge : testing::EdgeCases()) {
        // The limit of 128 levels belongs to DataAsset and the library has none like it, so the
        // two may rightly differ on deeply nested text.
        if (std::string_view(edge.name).find("deep") != std::string_view::npos) continue;
        // The third form puts more text behind the value, a closing bracket and a second member,
        // so a reader that stops too early or runs past the value's end shows itself.
        for (const std::string& text :
             {edge.text, "{\"v\":" + edge.text + "}", "{\"v\":[" + edge.text + "],\"w\":1}"}) {
            SCOPED_TRACE(edge.name + (": " + text));
            // Without exceptions a malformed text comes back as a discarded value, which must be
            // ruled out before the result counts as an object.
            const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
            std::string error;
            const auto asset = DataAsset::Parse(text, "d", &error);
            EXPECT_EQ(asset != nullptr, !json.is_discarded() && json.is_object());
            EXPECT_EQ(error.empty(), asset != nullptr) << error;
        }
    }
}

// Upper case makes no difference to an ending, and an unknown or empty one gives no kind, not a
// default.
TEST(AssetKinds, EndingsNameTheirKind) {
    struct Case {
        const char* extension;
        std::optional<AssetKind> kind;
    };
    const Case cases[] = {
        {".txt", AssetKind::Text},
        {".JSON", AssetKind::Text},
        {".bytes", AssetKind::Text},
        {".prefab", AssetKind::ObjectTemplate},
        {".spriteatlas", AssetKind::SpriteAtlas},
        {".audioclip", AssetKind::AudioClip},
        {".font", AssetKind::Font},
        {".mat", AssetKind::Material},
        {".asset", AssetKind::Data},
        {".exe", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(AssetKindForExtension(c.extension), c.kind);
    }
    // The order of a kind's endings matters, since loading tries them in turn and takes the first
    // file it finds.
    EXPECT_EQ(AssetExtensions(AssetKind::Text)[0], ".txt");
    // Kinds also have fixed numbers: 0 is no kind, and 7 has to go on meaning Data for numbers
    // kept elsewhere to keep their meaning.
    EXPECT_FALSE(AssetKindFromNumber(0).has_value());
    EXPECT_EQ(AssetKindFromNumber(7), AssetKind::Data);
}

// The fast reader and the general one answer `json` alike: both refuse it with the same error, or both
// read the same sprites by the same names, every number bit for bit.
void ExpectReadAlike(std::string_view json) {
    std::string error, general_error;
    const auto atlas = SpriteAtlas::Parse(json, "Atlas", &error);
    const auto general = detail::ParseSpriteAtlasGenerally(json, "Atlas", &general_error);
    // A failed ASSERT returns from this helper alone, so the calling test goes on with its next
    // text. Past this line both readers refused or both read, and checking one pointer is enough.
    ASSERT_EQ(atlas == nullptr, general == nullptr) << error << " / " << general_error;
    EXPECT_EQ(error, general_error);
    if (!atlas) return;
    // The lists are compared as they stand, so the order of the names has to agree as well as the
    // names.
    ASSERT_EQ(atlas->SpriteNames(), general->SpriteNames());
    for (const std::string& name : atlas->SpriteNames()) {
        const auto a = atlas->GetSprite(name);
        const auto b = general->GetSprite(name);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->Name, name);
        EXPECT_EQ(a->AtlasName, "Atlas");
        EXPECT_EQ(a->AtlasName, b->AtlasName);
        // Comparing bytes is stricter than ==: it tells 0 from -0, and it accepts a NaN that both
        // readers made with the same bits.
        for (auto field :
             {&Sprite::X, &Sprite::Y, &Sprite::Width, &Sprite::Height, &Sprite::PivotX, &Sprite::PivotY})
            EXPECT_EQ(std::memcmp(&((*a).*field), &((*b).*field), sizeof(float)), 0)
                << name << ": " << (*a).*field << " vs " << (*b).*field;
    }
}

TEST(SpriteAtlasParse, RefusesMalformedLists) {
    // 20,000 lists in place of a rect must end in the depth error. The string is a named local
    // because its case keeps only a pointer into it.
    const std::string deep =
        R"({"Sprites": [{"Name": "a", "Rect": )" + std::string(20000, '[') + std::string(20000, ']') + "}]}";
    struct Case {
        const char* name;
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"not JSON", "{", "not JSON"},
        {"no list", R"({"Sprite": []})", "\"Sprites\" is not a list"},
        {"nameless", R"({"Sprites": [{"Rect": [0, 0, 1, 1]}]})", "has no name"},
        {"short rect", R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1]}]})", "Rect"},
        {"negative size", R"({"Sprites": [{"Name": "a", "Rect": [0, 0, -1, 1]}]})", "Rect"},
        {"text pivot", R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1, 1], "Pivot": ["x", 0]}]})", "Pivot"},
        {"twice",
         R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1, 1]}, {"Name": "a", "Rect": [0, 0, 1, 1]}]})",
         "listed twice"},
        {"nested too deep", deep.c_str(), "nested deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(SpriteAtlas::Parse(c.json, "atlas", &error), nullptr);
        // Each reason is just a piece of the message, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A list without sprites is a valid atlas, not an error, and the error argument may be left
    // out.
    auto empty = SpriteAtlas::Parse(R"({"Sprites": []})", "empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->SpriteCount(), 0);
}

// Every atlas text reads as the general parser reads it: the same sprites, values bit for bit, or
// the same error; the documented form is read the fast way and the rest is left to the general one.
TEST(SpriteAtlasParse, BothReadersGiveOneAnswer) {
    // `direct` tells whether the fast reader handles the text itself. False means only that the
    // general reader decides; it does not say whether the atlas is then read or refused.
    struct Case {
        const char* name;
        const char* json;
        bool direct;
    };
    // The numbers probe the edges of conversion. 16777217 is 2^24 + 1, the first whole number a
    // float cannot hold, so both readers must round it alike. 1e39 is too large for a float but
    // fits a double, and is still read directly; 1e400 is too large for a double as well and goes
    // to the general reader.
    const Case cases[] = {
        {"shipped form",
         R"({"Sprites": [{"Name": "icon", "Rect": [0, 0, 128, 128], "Pivot": [64, 64]},
                         {"Name": "bar", "Rect": [128, 0, 32, 8]}]})",
         true},
        {"members in another order", R"({"Sprites": [{"Pivot": [1, 2], "Rect": [3, 4, 5, 6], "Name": "x"}]})",
         true},
        {"fractions and exponents", R"({"Sprites": [{"Name": "f", "Rect": [0.1, -2.5e1, 1e-3, 16777217]}]})",
         true},
        {"escaped name", R"({"Sprites": [{"Name": "caf\u00e9 \"1\"", "Rect": [0, 0, 1, 1]}]})", true},
        {"empty list", R"({"Sprites": []})", true},
        {"huge number", R"({"Sprites": [{"Name": "h", "Rect": [1e39, 0, 1, 1]}]})", true},
        {"extra member", R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1, 1], "Tag": 1}]})", false},
        {"extra root member", R"({"Version": 2, "Sprites": [{"Name": "a", "Rect": [0, 0, 1, 1]}]})", false},
        {"name twice", R"({"Sprites": [{"Name": "a", "Name": "b", "Rect": [0, 0, 1, 1]}]})", false},
        {"list twice", R"({"Sprites": [], "Sprites": [{"Name": "b", "Rect": [0, 0, 1, 1]}]})", false},
        {"sprite twice",
         R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1, 1]}, {"Name": "a", "Rect": [0, 0, 1, 1]}]})", false},
        {"no rect", R"({"Sprites": [{"Name": "a"}]})", false},
        {"negative size", R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1, -1]}]})", false},
        {"long rect", R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1, 1, 1]}]})", false},
        {"text in rect", R"({"Sprites": [{"Name": "a", "Rect": [0, "0", 1, 1]}]})", false},
        {"null pivot", R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1, 1], "Pivot": null}]})", false},
        {"out of range", R"({"Sprites": [{"Name": "a", "Rect": [1e400, 0, 1, 1]}]})", false},
        {"empty name", R"({"Sprites": [{"Name": "", "Rect": [0, 0, 1, 1]}]})", false},
        {"a list at the top", R"([{"Sprites": []}])", false},
        {"trailing text", R"({"Sprites": []} x)", false},
        {"cut short", R"({"Sprites": [{"Name": "a", "Rect": [0, 0, 1, 1]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This check pins the route and the next one the answer. Without it, a fast reader that
        // passed every text on would still agree with the general reader and go unnoticed.
        EXPECT_EQ(detail::IsSpriteAtlasReadDirectly(c.json), c.direct);
        ExpectReadAlike(c.json);
    }
}

// Atlases broken anywhere, a few bytes at a time: the fast reader reads only what the general reader
// reads, with the same sprites found by the same names, and any refusal is the general reader's.
TEST(SpriteAtlasParse, TextsBrokenAtRandomReadAsTheGeneralReaderReadsThem) {
    // The two bases differ in layout: one is spaced out and holds a long name, the other is
    // compact, with escapes in a name, a fraction, a negative number and the pivot first.
    const std::vector<std::string> bases = {
        R"({"Sprites": [{"Name": "icon", "Rect": [0, 0, 128, 128], "Pivot": [64, 64]},
                        {"Name": "bar_long_name_past_the_short_kind", "Rect": [128, 0, 32, 8]}]})",
        R"({"Sprites":[{"Pivot":[1.5,-2],"Rect":[3,4,5,6],"Name":"a\"b\u00e9"},{"Name":"c","Rect":[0,0,0,0]}]})",
    };
    // Bytes that matter to the grammar: punctuation, digits, the letters of true, false and null,
    // a control character, and 0xff, which never occurs in valid UTF-8.
    const std::string alphabet = "{}[],:\"\\ 0123456789-.eEtrufalsn\x01\xff";
    // A fixed seed breaks the texts the same way on each run, so a failure can be repeated.
    Random random(45);
    // Counts the broken texts that the fast reader still takes. If there were none, the comparison
    // would run the general reader against itself in all 800 rounds.
    int read_directly = 0;
    for (const std::string& base : bases)
        for (int round = 0; round < 400; ++round) {
            const std::string text = testing::BrokenAtRandom(base, alphabet, 3, random);
            SCOPED_TRACE(text);
            if (detail::IsSpriteAtlasReadDirectly(text)) ++read_directly;
            ExpectReadAlike(text);
        }
    EXPECT_GT(read_directly, 0) << "some broken texts still read, the fast way";
}

// A sprite is found by a view of any text, whole names only, by either reader's atlas and by a copy
// that outlives the atlas it was made from.
TEST(SpriteAtlasLookUp, FindsWholeNamesByViews) {
    const char* json = R"({"Sprites": [{"Name": "icon", "Rect": [0, 0, 1, 1]},
        {"Name": "icon_big", "Rect": [1, 0, 2, 2]},
        {"Name": "a\u0000b", "Rect": [2, 0, 3, 3]},
        {"Name": "a name longer than any kept in place", "Rect": [3, 0, 4, 4]}]})";
    // The views below cut this text without a terminator behind them: 4 characters give "icon", 8
    // give "icon_big", and 7 give "icon_bi", which names no sprite. A look-up that read on to the
    // terminator would miss the first two.
    const std::string text = "icon_big_and_more";
    // The length is given because building the string from the literal alone would stop at the
    // zero byte and leave just "a".
    const std::string with_nul("a\0b", 3);
    struct Case {
        const char* name;
        std::string_view query;
        float x;  // of the sprite found; -1: none
    };
    const Case cases[] = {
        {"a prefix of a longer text", std::string_view(text.data(), 4), 0.f},
        {"a longer prefix", std::string_view(text.data(), 8), 1.f},
        {"part of a name", std::string_view(text.data(), 7), -1.f},
        {"a name with more after it", text, -1.f},
        {"a zero byte inside", with_nul, 2.f},
        {"up to the zero byte", std::string_view(with_nul.data(), 1), -1.f},
        {"a long name", "a name longer than any kept in place", 3.f},
        {"another case", "ICON", -1.f},
        {"empty", std::string_view(), -1.f},
    };
    const auto fast = SpriteAtlas::Parse(json, "Atlas");
    const auto general = detail::ParseSpriteAtlasGenerally(json, "Atlas", nullptr);
    // Makes sure `fast` really comes from the fast reader; otherwise the loop below would try the
    // general one twice.
    ASSERT_TRUE(detail::IsSpriteAtlasReadDirectly(json));
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(general, nullptr);
    // The copy is made first and its source destroyed before any look-up, so a copy whose index
    // still pointed into the source's names would fail here.
    auto held = std::make_unique<SpriteAtlas>(*fast);
    const SpriteAtlas copy = *held;
    held.reset();
    for (const SpriteAtlas* atlas : {fast.get(), general.get(), &copy}) {
        ASSERT_EQ(atlas->SpriteCount(), 4);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto sprite = atlas->GetSprite(c.query);
            if (c.x < 0.f) {
                EXPECT_EQ(sprite, nullptr);
                continue;
            }
            ASSERT_NE(sprite, nullptr);
            // The query carries its length, so this compares the whole name, the zero byte and
            // what follows it included.
            EXPECT_EQ(sprite->Name, c.query);
            EXPECT_EQ(sprite->X, c.x);
        }
    }
}

// Length is the one required member: zero is allowed, a negative number or text is not. Frequency
// and Channels may be missing, but when given they are checked too, so zero channels or a
// frequency of 1.5 refuses the clip.
TEST(AudioClipParse, NeedsALengthOfZeroOrMore) {
    auto clip = AudioClip::Parse(R"({"Length": 1.5, "Frequency": 22050, "Channels": 1})", "m_map1");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 1.5f);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NE(AudioClip::Parse(R"({"Length": 0})", "silence"), nullptr);
    for (const char* bad : {R"({})", R"({"Length": "long"})", R"({"Length": -0.1})",
                            R"({"Length": 1, "Channels": 0})", R"({"Length": 1, "Frequency": 1.5})"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_EQ(AudioClip::Parse(bad, "clip", &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// Gives each test its own temporary folder as the engine's streaming assets path, with a Resources
// folder inside it. Tests write files through Put and load them by paths relative to that
// Resources folder.
class BuiltInResourcesTest : public engine::testing::FrameLoopTest {
protected:
    BuiltInResourcesTest() {
        engine.GetApplication().streaming_assets_path = folder.Path().string();
        files::CreateDirectories(folder / "Resources/ProjectConfiguration");
    }
    // The root is not part of the fixture, so one chosen by a test would carry over to the next.
    // This body runs before the `folder` member is destroyed.
    ~BuiltInResourcesTest() override { Resources::SetRoot(""); }
    // Takes the path below Resources with its ending, while Load is given the path without one. A
    // failed write ends only Put, and the test goes on to its own checks.
    void Put(const std::string& relative, std::string_view text) {
        ASSERT_TRUE(files::WriteAllText(folder / ("Resources/" + relative), text));
    }
    testing::TempFolder folder;
};

TEST_F(BuiltInResourcesTest, FoundBelowThePackagedFolderByTheKindsEndings) {
    Put("ProjectConfiguration/AssetVersionFile.asset", R"({"PlatformIndex": 0})");
    Put("local_version.1.0.0.txt", "first");
    Put("local_version.1.0.0.json", "second");
    // No test code has set a root at this point; it follows from the streaming assets path given
    // in the constructor.
    EXPECT_EQ(Resources::Root(), folder / "Resources");

    auto settings = Resources::Load<DataAsset>("ProjectConfiguration/AssetVersionFile");
    ASSERT_NE(settings, nullptr);
    // An asset is named by the last part of its path, without folder or ending.
    EXPECT_EQ(settings->Name(), "AssetVersionFile");
    EXPECT_EQ(settings->Json(), R"({"PlatformIndex": 0})");
    // The text endings are tried in order: ".txt" first.
    auto text = Resources::Load<TextAsset>("local_version.1.0.0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "first");

    // Starts with text in it so that the check below proves Load clears the error; an untouched
    // string would fail.
    std::string error = "stale";
    EXPECT_EQ(Resources::Load<TextAsset>("local_version.2.0.0", &error), nullptr);
    EXPECT_TRUE(error.empty()) << "a missing resource is not an error: " << error;
    // A data asset is not found under a text ending, nor a text under a data ending.
    EXPECT_EQ(Resources::Load<TextAsset>("ProjectConfiguration/AssetVersionFile"), nullptr);
}

// A broken file and a missing one both give nullptr, and only the error tells them apart: it is
// filled here and left empty for a missing resource.
TEST_F(BuiltInResourcesTest, ABrokenResourceSaysWhy) {
    Put("ProjectConfiguration/AssetVersionFile.asset", "not json");
    std::string error;
    EXPECT_EQ(Resources::Load<DataAsset>("ProjectConfiguration/AssetVersionFile", &error), nullptr);
    EXPECT_NE(error.find("does not read"), std::string::npos) << error;
}

TEST_F(BuiltInResourcesTest, PathsCannotLeaveTheResourceFolder) {
    // The file lies beside Resources and really exists, so a nullptr below means the path was
    // turned down, not that nothing was there. The three paths try parent steps, a path built from
    // the folder itself, and parent steps written with backslashes.
    ASSERT_TRUE(files::WriteAllText(folder / "secret.txt", "outside"));
    EXPECT_EQ(Resources::Load<TextAsset>("../secret"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>(folder / "secret"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("ProjectConfiguration\\..\\..\\secret"), nullptr);
}

TEST_F(BuiltInResourcesTest, AnotherRootCanBeSet) {
    ASSERT_TRUE(files::CreateDirectories(folder / "other"));
    ASSERT_TRUE(files::WriteAllText(folder / "other/a.txt", "A"));
    // The new root is used as given, with no Resources folder added: "a" is looked for as
    // other/a.txt.
    Resources::SetRoot(folder / "other");
    ASSERT_NE(Resources::Load<TextAsset>("a"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("a")->Text(), "A");
}

TEST(AtlasRequests, GoToTheCurrentHandlerAndAnOldIdCannotRemoveANewOne) {
    // With no handler set, a request answers nullptr.
    EXPECT_EQ(Resources::RequestAtlas("LoadingAtlas"), nullptr);
    auto atlas = SpriteAtlas::Parse(R"({"Sprites": []})", "LoadingAtlas");
    std::vector<std::string> asked;
    // This handler refers to the test's locals, so none like it may still be set when the test
    // returns. `asked` records each call, which later shows that a replaced handler is no longer
    // called.
    const auto first = Resources::SetAtlasRequestHandler([&](const std::string& name) {
        asked.push_back(name);
        return name == "LoadingAtlas" ? atlas : nullptr;
    });
    EXPECT_EQ(Resources::RequestAtlas("LoadingAtlas"), atlas);
    EXPECT_EQ(Resources::RequestAtlas("Other"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"LoadingAtlas", "Other"}));

    // Setting a handler replaces the one before, and each gets its own id. An owner that clears
    // its handler late therefore cannot remove its successor.
    const auto second = Resources::SetAtlasRequestHandler([](const std::string&) { return nullptr; });
    Resources::ClearAtlasRequestHandler(first);  // late: the newer handler stays
    EXPECT_EQ(Resources::RequestAtlas("LoadingAtlas"), nullptr);
    EXPECT_EQ(asked.size(), 2u);
    Resources::ClearAtlasRequestHandler(second);
    EXPECT_EQ(Resources::RequestAtlas("LoadingAtlas"), nullptr);
}

// A handler may replace or withdraw itself while it answers, even from a request it makes itself: it
// still answers that request with what it holds, and the next request goes to whoever is current.
TEST(AtlasRequests, AHandlerThatReplacesOrWithdrawsItselfFinishesItsAnswer) {
    const auto atlas = SpriteAtlas::Parse(R"({"Sprites": []})", "Held");
    const auto later = SpriteAtlas::Parse(R"({"Sprites": []})", "Later");
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replaced" : "withdrawn");
        // Captured by reference, because the handler is built before its id is known; by the time
        // a request runs, the id has been filled in.
        std::uint64_t id = 0;
        int answered = 0;
        // Captures held by the handler itself: read after the handler is replaced.
        id = Resources::SetAtlasRequestHandler(
            [&, held = atlas, own = std::string("Held")](const std::string& name) {
                // Answers the nested request at once. This ends the recursion and keeps that call
                // out of `answered`, which is why one outer request counts as 1.
                if (name == "Inner") return held;
                const auto inner = Resources::RequestAtlas("Inner");  // a request from inside an answer
                if (replace)
                    Resources::SetAtlasRequestHandler([&](const std::string&) { return later; });
                else
                    Resources::ClearAtlasRequestHandler(id);
                // From here on the handler is no longer the current one, yet `own` and `held` are
                // still read from its captures. They must live until the call returns.
                ++answered;
                return name == own && inner == held ? held : nullptr;
            });
        EXPECT_EQ(Resources::RequestAtlas("Held"), atlas);
        EXPECT_EQ(answered, 1);
        // The old handler must not be asked again: the answer comes from the replacement or, after
        // a withdrawal, from nobody, and `answered` stays at 1.
        EXPECT_EQ(Resources::RequestAtlas("Held"), replace ? later : nullptr);
        EXPECT_EQ(answered, 1);
    }
    // The id of the replacement set inside the handler is not kept. Setting an empty handler and
    // clearing it by its own id removes whatever is current, so nothing that refers to this test's
    // locals stays behind.
    Resources::ClearAtlasRequestHandler(Resources::SetAtlasRequestHandler(nullptr));
}

}  // namespace
}  // namespace engine
