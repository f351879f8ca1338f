/*
 * Pins the results of the helpers for texts, types, values, files, paths, scene objects, timers,
 * lists and the float scheduler, mostly with tables of inputs and expected answers. Tests that
 * need a running engine, its clock or its log build on HeadlessTest, whose engine, root and log
 * members they share with the helpers under test. Those that touch the disk use a further fixture
 * with its own temporary folder. Time moves there by RunFrames, so delays are counted in simulated
 * frames and not in real seconds.
 */
#include "framework/core/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/animator.h"
#include "engine/camera.h"

#include "framework/core/environment.h"
#include "framework/core/list_extension.h"
#include "framework/core/scheduler_float.h"
#include "framework/core/time_text_general.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

namespace fs = std::filesystem;

// One row of the table below: the input seconds, the full_format switch and the exact text
// expected.
struct TimeTextCase {
    std::int64_t seconds;
    bool full;
    const char* text;
};

// The short form shows days and at most whole hours. 88200 is one day and 30 minutes, which rounds
// up to "1d 1h", while 87000 is one day and 10 minutes and stays "1d". The full form does not
// round: it writes hours and minutes behind the days, and without days both forms give the same
// clock text.
TEST(Utils, FormatSecondToTimeString) {
    const TimeTextCase cases[] = {
        {59, false, "00:00:59"},
        {3600, false, "01:00:00"},
        {309, false, "00:05:09"},
        {90000, false, "1d 1h"},
        {88200, false, "1d 1h"},
        {87000, false, "1d"},
        {2 * 86400 + 3 * 3600 + 7 * 60, false, "2d 3h"},
        {86399, true, "23:59:59"},
        {90000, true, "1d 01:00"},
        {2 * 86400 + 3 * 3600 + 7 * 60, true, "2d 03:07"},
        {0, false, "00:00:00"},
    };
    for (const TimeTextCase& c : cases) {
        // Names the row in a failure message, since the EXPECT line is the same for the whole
        // table.
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Utils::FormatSecondToTimeString(c.seconds, c.full), c.text);
    }
    // A negative time is clamped to zero before formatting, and 1999 ms counts as one second
    // because the division drops the rest.
    EXPECT_EQ(Utils::FormatMillisecondToTimeString(-5, false), "00:00:00");
    EXPECT_EQ(Utils::FormatMillisecondToTimeString(1999, false), "00:00:01");
}

// Two implementations write this text, a fast one and a general one, and a change to either must
// keep them equal. This compares them on border values, the extremes of the type and 4000
// generated values.
TEST(Utils, TheCountdownTextIsWhatTheGeneralFormatWrites) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    // Picked by hand around the places where the text changes form: minute, hour and day borders,
    // and 88199 against 88200, where the half hour starts to count as an hour.
    std::vector<std::int64_t> seconds = {0,     1,     59, 60,  3599,  3600,   86399,  86400, 88199,
                                         88200, 90000, -1, -59, -3600, -86400, -90061, most,  least};
    // The fixed seed makes a run repeatable, so a value that fails once fails again.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 4000; ++i) {
        // Mostly the countdowns' range (a few seconds to a season), some anywhere.
        const std::int64_t span = i % 4 == 0 ? most : (i % 4 == 1 ? 86400 : 120 * 86400);
        // The remainder lies in 0 to span - 1, so it fits the signed type and the negation below
        // cannot overflow.
        std::int64_t value = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(span));
        if (i % 7 == 0) value = -value;
        seconds.push_back(value);
    }
    for (std::int64_t second : seconds)
        for (bool full : {false, true}) {
            SCOPED_TRACE(second);
            SCOPED_TRACE(full);
            EXPECT_EQ(Utils::FormatSecondToTimeString(second, full),
                      detail::FormatSecondToTimeStringGenerally(second, full));
        }
}

// 1'700'000'000'123 is in milliseconds: its last three digits come out as ".123". The expected
// hour is the UTC one, so the machine's time zone must have no say in the result.
TEST(Utils, TimestampToTimeStringStaysInUtc) {
    EXPECT_EQ(Utils::TimestampToTimeString(1'700'000'000'123ll, "yyyy-MM-dd HH:mm:ss.fff"),
              "2023-11-14 22:13:20.123");
    EXPECT_EQ(Utils::TimestampToTimeString(0, "yyyy-MM-dd"), "1970-01-01");
}

TEST(Utils, FilterContent) {
    // The kept part ends one character before the end tag: the content starts at 3, the end tag
    // stands at 6, and 6 - 3 - 1 gives the two characters "xy".
    EXPECT_EQ(Utils::FilterContent("[A]xyz[/A]", "[A]", "[/A]", false), "xy");
    // In reverse the character in front of the start tag goes too. The tag stands at 2, so one
    // character, "p", is kept, and "rs" follows from behind the end tag.
    EXPECT_EQ(Utils::FilterContent("pq[A]xyz[/A]rs", "[A]", "[/A]", true), "prs");
    // Edge positions give what is there instead of failing.
    EXPECT_EQ(Utils::FilterContent("[A]xyz[/A]rs", "[A]", "[/A]", true), "rs");
    // Both tags are present but in the wrong order, which counts as nothing between them and not
    // as a missing tag.
    EXPECT_EQ(Utils::FilterContent("[/A]x[A]", "[A]", "[/A]", false), "");
}

// Needs the fixture for its captured log. The message puts the tag in brackets of its own, hence
// the doubled ones in the expected text.
TEST_F(HeadlessTest, FilterContentLogsAMissingTag) {
    EXPECT_EQ(Utils::FilterContent("xyz[/A]", "[A]", "[/A]", false), "");
    EXPECT_TRUE(log.Contains("FilterContent error: not found start_tag [[A]]"));
    EXPECT_EQ(Utils::FilterContent("[A]xyz", "[A]", "[/A]", false), "");
    EXPECT_TRUE(log.Contains("FilterContent error: not found end_tag [[/A]]"));
}

struct TypeCase {
    const char* src;
    const char* converted;
    bool is_object;
};

// Primitives come out in lower case, other names get the given text appended, and containers get
// it in front. The element type of a list is taken over as written, while the parts of a
// dictionary are converted themselves, so "Reward" becomes "RewardVo" there.
TEST(Utils, ConvertType) {
    const TypeCase cases[] = {
        {"int", "int", false},
        {"String", "string", false},
        {"ULONG", "ulong", false},
        {"list<RewardItem>", "VoList<RewardItem>", true},
        {"List<int>", "VoList<int>", true},
        {"dictionary<int, string>", "VoDictionary<int, string>", true},
        {"dictionary<int,Reward>", "VoDictionary<int, RewardVo>", true},
        {"dictionary<string>", "VoDictionary<string>", true},
        {"Reward", "RewardVo", true},
        {"list<>", "list<>Vo", true},  // too short to be a list
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.src);
        // Starts as the opposite of the expected answer, so the check below passes only if
        // ConvertType really wrote the flag.
        bool is_object = !c.is_object;
        EXPECT_EQ(Utils::ConvertType(c.src, is_object, "Vo"), c.converted);
        EXPECT_EQ(is_object, c.is_object);
    }
}

// The any_cast types are part of the contract: std::any throws on a cast to another type, even a
// wider integer. Text that is no number of the wanted type gives zero, which includes "-1" for an
// unsigned type.
TEST(Utils, ConvertValue) {
    EXPECT_EQ(std::any_cast<std::int32_t>(Utils::ConvertValue("int", " -12 ")), -12);
    EXPECT_EQ(std::any_cast<std::int32_t>(Utils::ConvertValue("int", "twelve")), 0);
    EXPECT_EQ(std::any_cast<std::uint32_t>(Utils::ConvertValue("uint", "-1")), 0u);
    EXPECT_EQ(std::any_cast<std::int64_t>(Utils::ConvertValue("long", "9000000000")), 9'000'000'000ll);
    EXPECT_EQ(std::any_cast<std::uint64_t>(Utils::ConvertValue("ulong", "18446744073709551615")),
              18446744073709551615ull);
    EXPECT_FLOAT_EQ(std::any_cast<float>(Utils::ConvertValue("float", "1.5")), 1.5f);
    EXPECT_DOUBLE_EQ(std::any_cast<double>(Utils::ConvertValue("double", "2.25")), 2.25);
    EXPECT_TRUE(std::any_cast<bool>(Utils::ConvertValue("bool", "True")));
    EXPECT_FALSE(std::any_cast<bool>(Utils::ConvertValue("bool", "yes")));
    EXPECT_EQ(std::any_cast<std::string>(Utils::ConvertValue("string", "a#b")), "a#b");
    // A type name that is not known gives the text "unknown", whatever the value was.
    EXPECT_EQ(std::any_cast<std::string>(Utils::ConvertValue("vector3", "1")), "unknown");
    // Empty pieces between or after the '#' signs are skipped, but a piece that fails to parse
    // still takes a place. So "1##2#x#" gives three elements: 1, 2 and 0.
    const auto list = std::any_cast<std::vector<std::any>>(Utils::ConvertValue("list<int>", "1##2#x#"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::any_cast<std::int32_t>(list[0]), 1);
    EXPECT_EQ(std::any_cast<std::int32_t>(list[1]), 2);
    EXPECT_EQ(std::any_cast<std::int32_t>(list[2]), 0);
}

TEST(Utils, RemoveCloneAndNormalizePath) {
    EXPECT_EQ(Utils::RemoveClone("Notice(Clone)(Clone)"), "Notice");
    EXPECT_EQ(Utils::RemoveClone("Plain"), "Plain");
    EXPECT_EQ(Utils::NormalizePath("a\\b\\c.txt"), "a/b/c.txt");
}

// A full disk can show up as a portable error condition or as a raw result code. The raw code
// exceeds a signed int, so it is cast here as it would arrive in an error_code.
TEST(Utils, IsDiskFull) {
    EXPECT_TRUE(Utils::IsDiskFull(std::make_error_code(std::errc::no_space_on_device)));
    EXPECT_FALSE(Utils::IsDiskFull(std::make_error_code(std::errc::permission_denied)));
    EXPECT_FALSE(Utils::IsDiskFull(std::error_code()));
    EXPECT_TRUE(Utils::IsDiskFull(std::error_code(static_cast<int>(0x80070070u), std::system_category())));
}

TEST_F(HeadlessTest, ShuffleDrawsFromTheEnginesSource) {
    // Lists with fewer than two elements have nothing to swap and must come back as they were.
    std::vector<int> empty, one{7};
    Utils::Shuffle(empty);
    Utils::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});

    // Sets the seed and builds a fresh list on each call, so the order depends on the seed and not
    // on earlier draws.
    auto shuffled = [this](std::uint64_t seed) {
        engine.SetRandomSeed(seed);
        std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
        Utils::Shuffle(list);
        return list;
    };
    const std::vector<int> a = shuffled(42);
    EXPECT_EQ(a, shuffled(42));  // the same seed gives the same order
    EXPECT_NE(a, shuffled(43));
    // Sorting the result back to 1 to 8 shows that the shuffle neither loses nor doubles an
    // element.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The parent is moved off the origin so that local and world coordinates differ. The node's world
// z is 3 + 2 = 5 and must survive, while x and y are taken as world values and not as offsets from
// the parent.
TEST_F(HeadlessTest, SetPositionKeepsWorldZ) {
    engine::Object& parent = root.CreateChild("parent");
    engine::Object& node = parent.CreateChild("node");
    parent.GetTransform().SetLocalPosition({1.f, 1.f, 3.f});
    node.GetTransform().SetLocalPosition({0.f, 0.f, 2.f});
    Utils::SetPosition(node, 10.f, -4.f);
    const engine::Vector3 world = node.GetTransform().Position();
    EXPECT_FLOAT_EQ(world.x, 10.f);
    EXPECT_FLOAT_EQ(world.y, -4.f);
    EXPECT_FLOAT_EQ(world.z, 5.f);
}

TEST_F(HeadlessTest, ConvertPositionGoesThroughTheScreenPoint) {
    // The screen is 1080 × 1920: the world camera sees 10 units of height (192 pixels a unit) around
    // the origin, the UI camera one unit a pixel around the screen's middle.
    auto& world_camera = root.CreateChild("world").AddComponent<engine::Camera>();
    world_camera.SetOrthographicSize(5.f);
    engine::Object& ui_object = root.CreateChild("ui");
    ui_object.GetTransform().SetPosition({540.f, 960.f, 0.f});
    auto& ui_camera = ui_object.AddComponent<engine::Camera>();
    ui_camera.SetOrthographicSize(960.f);

    // One unit right of the world camera's middle is 192 pixels, so x is 540 + 192 = 732. Two
    // units up give y = 960 + 384 = 1344.
    const engine::Vector3 on_ui = Utils::ConvertPosition({1.f, 2.f, 0.f}, &world_camera, &ui_camera);
    EXPECT_FLOAT_EQ(on_ui.x, 540.f + 192.f);
    EXPECT_FLOAT_EQ(on_ui.y, 960.f + 2.f * 192.f);
    // The way back is compared with a tolerance, as the scaling by 192 and back may round.
    const engine::Vector3 back = Utils::ConvertPosition(on_ui, &ui_camera, &world_camera);
    EXPECT_NEAR(back.x, 1.f, 1e-4f);
    EXPECT_NEAR(back.y, 2.f, 1e-4f);
    // Without a camera the screen stands in: UI world units are screen pixels.
    const engine::Vector3 screen = Utils::ConvertPosition({1.f, 2.f, 0.f}, &world_camera, nullptr);
    EXPECT_FLOAT_EQ(screen.x, 732.f);
    // With neither camera given, no conversion takes place and the input comes back.
    const engine::Vector3 same = Utils::ConvertPosition({3.f, 4.f, 5.f}, nullptr, nullptr);
    EXPECT_FLOAT_EQ(same.x, 3.f);
    EXPECT_FLOAT_EQ(same.y, 4.f);
}

// AnimationExist looks at clip names, but playing goes by state names. A clip plays by this helper
// only when a state of the same name holds it: "WindowOpen" exists as a clip, yet its state is
// called "Open", so it does not play.
TEST_F(HeadlessTest, AnimationExistAndPlayAnimationGoByTheClipName) {
    auto& animator = root.CreateChild("key").AddComponent<engine::Animator>();
    auto& bare = root.CreateChild("bare").AddComponent<engine::Animator>();  // no controller
    ASSERT_TRUE(animator.LoadStates(
        R"([{"name": "Key_collect", "clip": "Key_collect", "length": 1.0},
            {"name": "Open", "clip": "WindowOpen", "length": 0.3}, {"name": "NoClip"}])"));
    struct Case {
        const char* name;
        engine::Animator* animator;
        const char* clip;
        bool exists;
        bool plays;
    };
    const Case cases[] = {
        {"a clip of a state of the same name", &animator, "Key_collect", true, true},
        {"names are exact", &animator, "key_collect", false, false},
        {"a clip of a state named otherwise", &animator, "WindowOpen", true, false},
        {"a state without a clip is no clip", &animator, "NoClip", false, false},
        {"no controller", &bare, "Key_collect", false, false},
        {"no animator", nullptr, "Key_collect", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::AnimationExist(c.animator, c.clip), c.exists);
        EXPECT_EQ(Utils::PlayAnimation(c.animator, c.clip), c.plays);
    }
    // One row of the table plays, the first. The later refusals must leave that state in place.
    EXPECT_EQ(animator.CurrentState(), "Key_collect");
}

TEST_F(HeadlessTest, DelayedCallRunsOnceAfterItsDelayInScaledOrUnscaledTime) {
    struct Case {
        const char* name;
        bool ignore_time_scale;
        float time_scale;
        int calls;
    };
    for (const Case& c : {Case{"scaled time", false, 1.f, 1}, Case{"scaled time stands still", false, 0.f, 0},
                          Case{"unscaled time goes on", true, 0.f, 1}}) {
        SCOPED_TRACE(c.name);
        engine.SetTimeScale(c.time_scale);
        int calls = 0;
        Utils::DelayedCall(
            0.5f, [&] { ++calls; }, c.ignore_time_scale);
        // Four frames of 0.1 make 0.4 seconds, still short of the delay of 0.5. The ten frames
        // that follow carry the clock well past it, which also shows that the callback does not
        // repeat.
        RunFrames(4, 0.1f);
        EXPECT_EQ(calls, 0) << "not before its delay";
        RunFrames(10, 0.1f);
        EXPECT_EQ(calls, c.calls);
    }
    engine.SetTimeScale(1.f);
}

// The failing call is due before the other one. The later one still runs, which shows that the
// exception stopped at its own callback and did not break the frame update.
TEST_F(HeadlessTest, DelayedCallLogsAnExceptionOfItsCallback) {
    int later = 0;
    Utils::DelayedCall(
        0.1f, [] { throw std::runtime_error("boom"); }, false);
    Utils::DelayedCall(
        0.2f, [&] { ++later; }, false);
    RunFrames(5, 0.1f);
    EXPECT_TRUE(log.Contains("DelayedCall exception: boom"));
    EXPECT_EQ(later, 1) << "the failure goes no further";
}

// Gives a test an empty folder of its own under the system's temporary path. GoogleTest builds a
// new fixture object for each test, so files never carry over from one to the next.
class UtilsFiles : public HeadlessTest {
protected:
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    UtilsFiles() : dir(fs::temp_directory_path() / ("utils_test_" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left. A folder that does not
        // exist is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~UtilsFiles() override { fs::remove_all(dir); }
    void touch(const std::string& relative, const std::string& text = "x") {
        fs::create_directories((dir / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // the file is complete when touch returns.
        std::ofstream(dir / relative) << text;
    }
    std::string at(const std::string& relative) const { return (dir / relative).string(); }
    fs::path dir;
};

// A folder's own files come first, sorted by name, then those of its subfolders. An extension is
// skipped only if its map entry is true, so ".json" with false stays in the list.
TEST_F(UtilsFiles, FileListSkipsMarkedExtensionsAndGoesDepthFirst) {
    touch("b.txt");
    touch("a.json");
    touch("x.meta");
    touch("sub/c.txt");
    touch("sub/deeper/d.txt");
    touch("sub2/.gitkeep");
    const std::map<std::string, bool> except = {{".meta", true}, {".gitkeep", true}, {".json", false}};
    EXPECT_EQ(Utils::GetFileList(dir.string(), &except, true),
              (std::vector<std::string>{at("a.json"), at("b.txt"), at("sub/c.txt"), at("sub/deeper/d.txt")}));
    // Without a map nothing is skipped and without recursion the subfolders are left out: a.json,
    // b.txt and x.meta remain.
    EXPECT_EQ(Utils::GetFileList(dir.string(), nullptr, false).size(), 3u);
    // Depth first: "sub/deeper" follows its parent before the sibling "sub2" comes.
    EXPECT_EQ(Utils::GetDirectoryList(dir.string(), true),
              (std::vector<std::string>{at("sub"), at("sub/deeper"), at("sub2")}));
}

// The expected hash is the well-known MD5 of "abc", so a trailing newline or changed encoding
// would show. The third argument of SaveFile adds one newline, which makes the 4 bytes below.
TEST_F(UtilsFiles, SaveCopyAndHash) {
    ASSERT_TRUE(Utils::SaveFile(at("new/folder/file.txt"), "abc", false));
    EXPECT_EQ(Utils::GetFileMD5(at("new/folder/file.txt")), "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_TRUE(Utils::SaveFile(at("line.txt"), "abc", true));
    EXPECT_EQ(fs::file_size(at("line.txt")), 4u);
    ASSERT_TRUE(Utils::CopyFile(at("line.txt"), at("copy/of/line.txt")));
    ASSERT_TRUE(Utils::CopyFile(at("new/folder/file.txt"), at("copy/of/line.txt")));  // replaces
    EXPECT_EQ(fs::file_size(at("copy/of/line.txt")), 3u);
    EXPECT_EQ(Utils::GetFileMD5(at("missing.txt")), "");
    EXPECT_FALSE(log.Contains("GetFileMD5 error"));  // a missing file is no error

    // The folder must still exist afterwards, only without its content.
    touch("old/content.txt");
    ASSERT_TRUE(Utils::MakeSureDirectoryEmpty(at("old")));
    EXPECT_TRUE(fs::is_empty(at("old")));
}

// The three application paths are set first, since the folders are derived from them when asked
// for. One input mixes slash and backslash to show that paths are normalised before the prefix is
// replaced.
TEST_F(HeadlessTest, EnvironmentFoldersFollowTheApplication) {
    auto& app = engine.GetApplication();
    app.data_path = "/app";
    app.streaming_assets_path = "/app/package";
    app.persistent_data_path = "/data";
    EXPECT_EQ(Environment::PersistentDataDirectory(), "/data/Download/Android");
    EXPECT_EQ(Environment::PackageDirectory(), "/app/package/Android");
    EXPECT_EQ(Environment::AssetBundleExportDirectory(), "/app/AssetBundleExport/Android");
    EXPECT_EQ(UtilsExtension::ToDownloadPath("ui.ab"), "/data/Download/Android/ui.ab");
    EXPECT_EQ(UtilsExtension::ToPackagePath("ui.ab"), "/app/package/Android/ui.ab");
    EXPECT_EQ(Utils::GetRelativePath("/app\\Scenes/a.txt"), "Assets/Scenes/a.txt");
    EXPECT_EQ(Utils::GetRelativeExtraResourcesPath("/app/ExtraResources/UI/a.png"), "UI/a.png");
    EXPECT_EQ(Utils::GetEditorExtraResourcesPath("UI"), "Assets/ExtraResources/UI");
    EXPECT_EQ(Utils::ConvertRawPathToExtraPath("Assets/RawResources/UI"), "Assets/ExtraResources/UI");
}

// One run of a scheduler: the ticks are fed in order, arrived holds the expected answer to each of
// them, and final_escape the counter left at the end.
struct SchedulerCase {
    const char* name;
    float length;
    bool auto_reset;
    std::vector<float> ticks;
    std::vector<bool> arrived;
    float final_escape;
};

// Two ticks of 0.6 reach 1.2 against a length of 1. With auto reset the counter goes to 0, not to
// the 0.2 left over. Without it the counter stays at 1.2, as ticks after the arrival add nothing.
// A length of 0 neither counts nor arrives.
TEST(SchedulerFloat, TickArrivesOnceTheLengthIsReached) {
    const SchedulerCase cases[] = {
        {"auto reset drops the overshoot", 1.f, true, {0.6f, 0.6f}, {false, true}, 0.f},
        {"without reset it stays arrived",
         1.f,
         false,
         {0.6f, 0.6f, 0.6f, 0.6f},
         {false, true, true, true},
         1.2f},
        {"no length never arrives", 0.f, false, {1.f, 1.f}, {false, false}, 0.f},
    };
    for (const SchedulerCase& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulerFloat scheduler;
        scheduler.Init(c.length);
        std::vector<bool> arrived;
        for (float dt : c.ticks) arrived.push_back(scheduler.Tick(dt, c.auto_reset));
        EXPECT_EQ(arrived, c.arrived);
        EXPECT_FLOAT_EQ(scheduler.EscapeValue, c.final_escape);
    }
}

// After one second of four the share is 0.25. Taking away 3 stops at 0 instead of going negative,
// and a counter of 9 still answers a share of 1. A scheduler without a length answers 0, so no
// division by zero shows.
TEST(SchedulerFloat, SubPercentAndArrival) {
    SchedulerFloat scheduler;
    scheduler.Init(4.f);
    scheduler.Tick(1.f, false);
    EXPECT_FLOAT_EQ(scheduler.Percent(), 0.25f);
    EXPECT_FLOAT_EQ(scheduler.Sub(3.f).EscapeValue, 0.f);
    scheduler.EscapeValue = 9.f;
    EXPECT_FLOAT_EQ(scheduler.Percent(), 1.f);
    EXPECT_TRUE(scheduler.IsArrived());
    EXPECT_FALSE(scheduler.Reset().IsArrived());
    EXPECT_FLOAT_EQ(SchedulerFloat{}.Percent(), 0.f);
}

// A bad index or an empty list answers the default value of the element type, 0 or "", and a
// search without a hit answers -1.
TEST(ListExtension, OutOfRangeAnswersTheDefault) {
    const std::vector<int> list{4, 5, 6};
    const std::vector<std::string> none;
    EXPECT_EQ(ListExtension::EnsureGet(list, -1), 0);
    EXPECT_EQ(ListExtension::EnsureGet(list, 3), 0);
    EXPECT_EQ(ListExtension::EnsureGet(list, 2), 6);
    EXPECT_EQ(ListExtension::FirstElement(list), 4);
    EXPECT_EQ(ListExtension::LastElement(list), 6);
    EXPECT_EQ(ListExtension::LastElement(none), "");
    EXPECT_EQ(IEnumerableExtension::IndexOf(list, 5), 1);
    EXPECT_EQ(IEnumerableExtension::IndexOf(list, 9), -1);
    EXPECT_EQ(
        IEnumerableExtension::IndexOf(list, std::function<bool(const int&)>([](int v) { return v > 4; })), 1);
    // An empty std::function would throw if called, so it has to be treated as a predicate that
    // matches nothing.
    EXPECT_EQ(IEnumerableExtension::IndexOf(list, std::function<bool(const int&)>()), -1);
}

}  // namespace
}  // namespace vexa::testing
