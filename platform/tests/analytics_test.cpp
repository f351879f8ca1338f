/*
 * Tests the desktop analytics, attribution and game services, and the accessors that say which of
 * them is current. Events are followed from Track into memory or a file of JSON lines, and from a
 * line back through ParseJsonLine, while a manual clock lets the fixture's tests compare times
 * exactly. ToJsonLine is held both to literal text and to detail::ToJsonLineThroughDocument, which
 * makes the same line by another route. Attribution and game services answer their callbacks in
 * Poll, so those tests look at the results before and after it. The tests for purchases and named
 * events first install a sink through ScopedAnalytics, because the attribution object is not
 * handed one.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, so the callers' checks on the number of
// lines also catch a missing file. The newline that ends the last line adds no empty entry.
std::vector<std::string> read_lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Setting a key again must replace its value without moving the key: "text" is set first and last,
// and still leads the key list.
TEST(AnalyticsProperties, KeepsFirstSetOrderAndEachValuesType) {
    AnalyticsProperties p;
    p.Set("text", "abc");
    p.Set("zero", 0);  // a literal 0 is a number, not an empty text
    p.Set("flag", true);
    p.Set("u32", std::uint32_t{7});
    // 2 to the power of 40 does not fit in 32 bits, so a value narrowed on the way in would be
    // lost.
    p.Set("u64", std::uint64_t{1} << 40);
    p.Set("ratio", 0.5f);
    p.Set("text", std::string("replaced"));  // in place

    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"text", "zero", "flag", "u32", "u64", "ratio"}));
    ASSERT_NE(p.Get<std::string>("text"), nullptr);
    EXPECT_EQ(*p.Get<std::string>("text"), "replaced");
    ASSERT_NE(p.Get<std::int32_t>("zero"), nullptr);
    EXPECT_EQ(*p.Get<std::int32_t>("zero"), 0);
    // Get does not convert: asking for a type other than the stored one gives null, the same
    // answer a caller must expect when testing for a type.
    EXPECT_EQ(p.Get<std::string>("zero"), nullptr);
    EXPECT_EQ(AnalyticsTypeName(*p.Find("flag")), "bool");
    EXPECT_EQ(AnalyticsTypeName(*p.Find("u32")), "uint32");
    EXPECT_EQ(AnalyticsTypeName(*p.Find("u64")), "uint64");
    EXPECT_EQ(AnalyticsTypeName(*p.Find("ratio")), "float");
    // The first Erase reports that it removed something, the second that nothing was there. Seven
    // Set calls made six keys, so five remain.
    EXPECT_TRUE(p.Erase("flag"));
    EXPECT_FALSE(p.Erase("flag"));
    EXPECT_EQ(p.Size(), 5u);
}

// Gives a test an empty directory of its own and a clock that moves when told to. The process id
// in the directory name keeps test processes running side by side apart; tests within one process
// reuse the path one after another.
class DesktopAnalyticsTest : public ::testing::Test {
protected:
    DesktopAnalyticsTest()
        : dir(fs::temp_directory_path() / ("analytics_test_" + std::to_string(::getpid()))), scoped(clock) {
        // Clears what an earlier process with the same id may have left behind. Sinks append to
        // their file, so old lines would upset the line counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DesktopAnalyticsTest() override { fs::remove_all(dir); }
    fs::path dir;
    // Must stay declared before `scoped`: members are built in declaration order and destroyed in
    // reverse, so the clock exists for as long as it is installed.
    ManualClock clock{1'700'000'000'000ull};
    ScopedClock scoped;
};

// Two sinks write to the same path one after the other, as two runs of a program would. The second
// must add its line after the first one's, and both lines must read back equal to the events,
// including the type of the properties.
TEST_F(DesktopAnalyticsTest, AppendsOneJsonLinePerEventThatReadsBackWithTypes) {
    const fs::path file = dir / "events.jsonl";
    AnalyticsProperties all;
    all.Set("text", "quote \" and \xc3\xa9");
    all.Set("flag", true);
    all.Set("negative", std::int32_t{-5});
    all.Set("u32", std::numeric_limits<std::uint32_t>::max());
    // 18446744073709551615 is far beyond 2 to the power of 53, up to which a double holds every
    // integer, so a detour through floating point would show in the comparison.
    all.Set("u64", std::numeric_limits<std::uint64_t>::max());
    all.Set("ratio", 0.1f);
    {
        // The options are the file path and whether events are also kept in memory. The inner
        // block destroys this sink before the later run opens the same file.
        DesktopAnalytics analytics({file.string(), false});
        analytics.Identify("device-1");
        analytics.Track("First", all);
    }
    // Moves the time from 1700000000000 to 1700000000250, so the two lines must carry different
    // times.
    clock.Advance(250);
    {
        DesktopAnalytics analytics({file.string(), false});  // a later run appends
        analytics.Identify("device-1");
        analytics.Login("42");
        analytics.Track("Second", {});
        EXPECT_EQ(analytics.FileError(), "");
    }

    const auto lines = read_lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"ratio\":0.1"), std::string::npos) << lines[0];  // the float's own digits
    const auto first = DesktopAnalytics::ParseJsonLine(lines[0]);
    ASSERT_TRUE(first.has_value()) << lines[0];
    // The fields are name, properties, distinct id, user id and time. The user id is empty here
    // because Login is called only in the second run.
    EXPECT_EQ(*first, (TrackedEvent{"First", all, "device-1", "", 1'700'000'000'000ull}));
    const auto second = DesktopAnalytics::ParseJsonLine(lines[1]);
    ASSERT_TRUE(second.has_value()) << lines[1];
    EXPECT_EQ(*second, (TrackedEvent{"Second", {}, "device-1", "42", 1'700'000'000'250ull}));
}

// Login falls between the two Track calls, so the first event must keep an empty user id while the
// second carries "7". An event holds the ids as they were when it was tracked, and a later login
// does not change it.
TEST_F(DesktopAnalyticsTest, RecordsInMemoryWithTheIdsOfTheMoment) {
    DesktopAnalytics analytics({"", true});
    EXPECT_FALSE(analytics.IsStarted());
    analytics.Start({});
    analytics.Identify("device-1");
    analytics.EnableAutoEvents();
    AnalyticsProperties p;
    p.Set("n", 1);
    analytics.Track("Before", p);
    analytics.Login("7");
    analytics.Track("After", {});

    EXPECT_TRUE(analytics.IsStarted());
    EXPECT_TRUE(analytics.AutoEventsEnabled());
    EXPECT_EQ(analytics.GetDistinctId(), "device-1");
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Before");
    EXPECT_EQ(events[0].properties, p);
    EXPECT_EQ(events[0].user_id, "");
    EXPECT_EQ(events[1].user_id, "7");
    // Read before ClearEvents, so this says nothing about whether clearing resets the count.
    EXPECT_EQ(analytics.TrackedCount(), 2);
    analytics.ClearEvents();
    EXPECT_TRUE(analytics.Events().empty());
}

// The parent folder does not exist, which makes opening the file fail. The sink must not create
// the folder, must report the failure through FileError rather than throw out of Track, and must
// still keep both events in memory.
TEST_F(DesktopAnalyticsTest, AFileThatCannotBeOpenedIsReportedAndMemoryGoesOn) {
    DesktopAnalytics analytics({(dir / "missing-folder" / "events.jsonl").string(), true});
    analytics.Track("Lost", {});
    analytics.Track("AlsoLost", {});
    EXPECT_NE(analytics.FileError().find("cannot open"), std::string::npos) << analytics.FileError();
    EXPECT_EQ(analytics.Events().size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "missing-folder"));
}

TEST_F(DesktopAnalyticsTest, ItsFactsNameTheStartSettingsAndWhereEventsGo) {
    struct Case {
        bool file;
        bool memory;
        const char* mode;
    };
    // Goes through the four combinations of file and memory. With neither, the mode is "Discard",
    // and Track and Flush must still be callable.
    for (const Case c : {Case{true, true, "FileAndMemory"}, Case{true, false, "File"},
                         Case{false, true, "Memory"}, Case{false, false, "Discard"}}) {
        SCOPED_TRACE(c.mode);
        // An empty path means that no file is written. A new sink is made for each case, so the
        // facts start out empty and FlushCount ends at 1, not at a running total.
        DesktopAnalytics analytics({c.file ? (dir / "facts.jsonl").string() : "", c.memory});
        EXPECT_EQ(analytics.Facts().app_id, "") << "not started";
        analytics.Start({"app-7", "https://analytics.example"});
        analytics.Identify("device-9");
        const AnalyticsFacts facts = analytics.Facts();
        EXPECT_EQ(facts.device_id, "device-9");
        EXPECT_EQ(facts.app_id, "app-7");
        EXPECT_EQ(facts.server_url, "https://analytics.example");
        EXPECT_EQ(facts.mode, c.mode);
        // The expected zone is a constant, so on a machine set to another zone this fails if the
        // sink reports the local one.
        EXPECT_EQ(facts.time_zone, "UTC");
        EXPECT_EQ(facts.time_zone_id, "Etc/UTC");
        analytics.Track("e", {});
        analytics.Flush();
        EXPECT_EQ(analytics.FlushCount(), 1);
    }
}

// The lines go from text that is no JSON object to objects whose "types" do not fit their values.
// 3000000000 is above the int32 maximum of 2147483647, and -1 cannot be a uint64. A rejected line
// must come back as an empty optional, since an exception would fail the test.
TEST(DesktopAnalyticsParse, RejectsLinesItDidNotWrite) {
    const char* lines[] = {
        "not json",
        "[]",
        R"({"properties":{}})",
        R"({"event":"E","properties":{"a":1}})",
        R"({"event":"E","properties":{"a":1},"types":{"a":"text"}})",
        R"({"event":"E","properties":{"a":3000000000},"types":{"a":"int32"}})",
        R"({"event":"E","properties":{"a":-1},"types":{"a":"uint64"}})",
        R"({"event":"E","properties":{"a":1},"types":{"a":"decimal"}})",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(DesktopAnalytics::ParseJsonLine(line).has_value());
    }
}

// Every text of an event goes through the same escaping: the name, the ids, the keys and the values.
TrackedEvent event_with_text_everywhere(const std::string& text) {
    // The fixed second property shows that the writer carries on correctly after the text, with
    // the comma and the next key in place. It stays a separate property as long as `text` is not
    // itself "after".
    AnalyticsProperties properties;
    properties.Set(text, text);
    properties.Set("after", "tail");
    return {text, properties, text, text, 1};
}

// A sequence that starts well but is cut short becomes one replacement character, and a byte that
// cannot belong to a sequence becomes one of its own. So E2 82 before 'z' gives one, but E0 80 AF
// gives three: 80 may not follow E0, which leaves E0 alone and then two stray continuation bytes.
TEST(DesktopAnalyticsLine, EscapesAndReplacesBrokenUtf8AsTheDocumentDumpDoes) {
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string written;  // as the line holds it, between the quotes
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"\"\\/", "\\\"\\\\/"},
        {"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
        {std::string("\x00\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
        {"\x0b\x7f", "\\u000b\x7f"},  // DEL is not a control character to JSON
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8d\xb3\xf4\x8f\xbf\xbf",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8d\xb3\xf4\x8f\xbf\xbf"},
        {"a\x80z", "a" + fffd + "z"},                     // lone continuation byte
        {"\xbf\x80", fffd + fffd},                        // two of them
        {"\xc3", fffd},                                   // 2-byte sequence cut at the end
        {"\xc3z", fffd + "z"},                            // ... and by ASCII, which stays
        {"\xe2\x82", fffd},                               // 3-byte sequence cut after two
        {"\xe2\x82z", fffd + "z"},                        //
        {"\xe2z", fffd + "z"},                            // ... cut after one
        {"\xf0\x9f\x8d", fffd},                           // 4-byte sequence cut after three
        {"\xf0\x9f\x8dz\xf0\x9f", fffd + "z" + fffd},     //
        {"\xc0\xaf", fffd + fffd},                        // overlong '/'
        {"\xc1\xbf", fffd + fffd},                        //
        {"\xe0\x80\xaf", fffd + fffd + fffd},             // overlong 3-byte
        {"\xf0\x80\x80\xaf", fffd + fffd + fffd + fffd},  // overlong 4-byte
        {"\xed\xa0\x80", fffd + fffd + fffd},             // high surrogate
        {"\xed\xbf\xbf", fffd + fffd + fffd},             // low surrogate
        {"\xed\x9f\xbf", "\xed\x9f\xbf"},                 // the last code point before them
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"\xf5\x80\x80\x80", fffd + fffd + fffd + fffd},  // lead byte that never starts one
        {"\xff\xfe", fffd + fffd},                        //
        {"\xe2\x82\xc3\xa9", fffd + "\xc3\xa9"},          // a cut sequence before a whole one
        {"\xc3\n", fffd + "\\n"},                         // a cut sequence before an escape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const TrackedEvent event = event_with_text_everywhere(c.text);
        const std::string line = DesktopAnalytics::ToJsonLine(event);
        // The second route checks that both writers agree; the literal below would also catch a
        // mistake they share.
        EXPECT_EQ(line, detail::ToJsonLineThroughDocument(event));
        const std::string quoted = "\"" + c.written + "\"";
        // The text appears six times: as the event name, both ids, the property key, its value,
        // and the key in "types". Escaping missed in one of these places breaks the comparison.
        EXPECT_EQ(line, "{\"event\":" + quoted + ",\"time\":1,\"distinct_id\":" + quoted +
                            ",\"user_id\":" + quoted + ",\"properties\":{" + quoted + ":" + quoted +
                            ",\"after\":\"tail\"},\"types\":{" + quoted + ":\"text\",\"after\":\"text\"}}");
    }
}

// Long texts are copied eight bytes at a time while they are plain: a byte that is not, wherever it
// stands among the eight, must still be escaped or checked.
TEST(DesktopAnalyticsLine, EveryByteAtEveryPlaceOfALongTextIsWrittenAsTheDocumentDumpDoes) {
    for (int byte = 0; byte < 256; ++byte) {
        // Indices 8 to 15 form the second group of eight, so there is plain text before and after
        // the changed byte. With `at` 3, for instance, the byte replaces the 'l' at index 11, and
        // the letters around it must still be copied unharmed.
        for (std::size_t at = 0; at < 8; ++at) {
            std::string text = "abcdefghijklmnopqrstuvwxyz";
            text[8 + at] = static_cast<char>(byte);
            SCOPED_TRACE(testing::PrintToString(text));
            const TrackedEvent event = event_with_text_everywhere(text);
            // ASSERT ends the test at the first difference; a broken copy loop could otherwise
            // report up to 2048 failures.
            ASSERT_EQ(DesktopAnalytics::ToJsonLine(event), detail::ToJsonLineThroughDocument(event));
        }
    }
}

// Floats are written with the fewest digits that identify the float, so 0.1f is "0.1", and whole
// ones keep a ".0". JSON has no notation for NaN or infinity, so these become null, while their
// entry in "types" still says "float".
TEST(DesktopAnalyticsLine, WritesEveryValueTypeAndItsExtremesAsTheDocumentDumpDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        AnalyticsValue value;
        std::string written;
    };
    const Case cases[] = {
        {true, "true"},
        {false, "false"},
        {std::int32_t{0}, "0"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::uint32_t{0}, "0"},
        {std::numeric_limits<std::uint32_t>::max(), "4294967295"},
        {std::uint64_t{0}, "0"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1.0f, "1.0"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1e20f, "1e+20"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {static_cast<float>(1e300), "null"},  // the float of 1e300 is infinite
        {nan, "null"},
        {inf, "null"},
        {-inf, "null"},
        {std::string("x"), "\"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        AnalyticsProperties properties;
        properties.Set("v", c.value);
        // The largest time is used throughout, so a time passed through a signed or floating-point
        // type would change the line.
        const TrackedEvent event{"E", properties, "", "", std::numeric_limits<std::uint64_t>::max()};
        const std::string line = DesktopAnalytics::ToJsonLine(event);
        EXPECT_EQ(line, detail::ToJsonLineThroughDocument(event));
        EXPECT_EQ(
            line,
            R"({"event":"E","time":18446744073709551615,"distinct_id":"","user_id":"","properties":{"v":)" +
                c.written + R"(},"types":{"v":")" + std::string(AnalyticsTypeName(c.value)) + "\"}}");
    }
    // An event with nothing set must still write all its fields, with empty objects for the
    // properties and types.
    const TrackedEvent empty;
    EXPECT_EQ(DesktopAnalytics::ToJsonLine(empty),
              R"({"event":"","time":0,"distinct_id":"","user_id":"","properties":{},"types":{}})");
    EXPECT_EQ(DesktopAnalytics::ToJsonLine(empty), detail::ToJsonLineThroughDocument(empty));
}

// Texts drawn from bytes that each take a different path: plain ASCII, escapes, the lead and
// continuation bytes of every sequence length, and bytes that never start one. Only the first
// `whole_pieces` are well formed: texts made of them alone read back exactly as they were.
constexpr std::size_t whole_pieces = 10;

// Joins 0 to 12 pieces, not bytes. Pieces from the second part of the table can also meet to form
// a valid character: C2 followed by 80 is U+0080. The first ten pieces must stay the well-formed
// ones, so a new well-formed piece that is to be used for keys goes among them and raises
// `whole_pieces`.
std::string random_text(std::mt19937& random, bool well_formed = false) {
    // clang-format off
    static const std::string pieces[] = {
        "a", "\"", "\\", "\n", "\x01", "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8d\xb3", std::string(1, '\0'),
        "Z", " ", "\t", "\x1f", "\x80", "\xbf", "\xc0", "\xc2", "\xdf", "\xe0", "\xe1", "\xed", "\xef", "\xf0",
        "\xf4", "\xf5", "\xff", "\xa0", "\x90", "\x8f", "\x9f"};
    // clang-format on
    std::uniform_int_distribution<std::size_t> length(0, 12);
    // Both bounds are inclusive, hence the subtraction of one.
    std::uniform_int_distribution<std::size_t> piece(0,
                                                     well_formed ? whole_pieces - 1 : std::size(pieces) - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += pieces[piece(random)];
    return text;
}

// Draws one of seven kinds. Floats have two of them: a short list of awkward values, and any
// 32-bit pattern.
AnalyticsValue random_value(std::mt19937& random) {
    static const float floats[] = {0.0f,
                                   -0.0f,
                                   0.1f,
                                   1.5e-7f,
                                   123456.78f,
                                   -3.25f,
                                   1e38f,
                                   1e-45f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity()};
    switch (std::uniform_int_distribution<int>(0, 6)(random)) {
        case 0:
            return random_text(random);
        case 1:
            return std::bernoulli_distribution(0.5)(random);
        case 2:
            // Just the lower bound is given; the upper one defaults to the type's maximum, so the
            // whole int32 range is drawn from, negatives included.
            return std::uniform_int_distribution<std::int32_t>(std::numeric_limits<std::int32_t>::min())(
                random);
        case 3:
            return std::uniform_int_distribution<std::uint32_t>()(random);
        case 4:
            return std::uniform_int_distribution<std::uint64_t>()(random);
        case 5:
            return floats[std::uniform_int_distribution<std::size_t>(0, std::size(floats) - 1)(random)];
        default:
            // Reading random bits as a float reaches denormals, NaN and infinities as well as
            // ordinary numbers. About 1 pattern in 256 is not finite.
            return std::bit_cast<float>(std::uniform_int_distribution<std::uint32_t>()(random));
    }
}

TEST(DesktopAnalyticsLine, SeededRandomEventsMatchTheDocumentDumpAndReadBack) {
    // The fixed seed repeats the same events on each run with the same standard library, so the
    // event number in a failure message can be found again. The distributions may draw differently
    // in another library.
    std::mt19937 random(20261228);
    int read_back = 0;
    for (int n = 0; n < 3000; ++n) {
        TrackedEvent event;
        event.name = random_text(random);
        event.distinct_id = random_text(random);
        event.user_id = random_text(random);
        event.time_ms = std::uniform_int_distribution<std::uint64_t>()(random);
        bool finite = true;
        for (int p = std::uniform_int_distribution<int>(0, 6)(random); p > 0; --p) {
            // The value is drawn in a statement of its own, before the key. Drawing both inside
            // the Set call would leave their order to the compiler, and the seed would no longer
            // fix the events.
            const AnalyticsValue value = random_value(random);
            // Once false, this stays false, even if the same key is drawn again and a finite value
            // replaces the other. Such an event merely skips the read-back.
            if (const float* f = std::get_if<float>(&value)) finite = finite && std::isfinite(*f);
            // Keys stay well formed: two broken keys may be written as the same text, and a line
            // with a key twice reads back as one property.
            event.properties.Set(random_text(random, true), value);
        }
        const std::string line = DesktopAnalytics::ToJsonLine(event);
        ASSERT_EQ(line, detail::ToJsonLineThroughDocument(event)) << "event " << n;
        if (!finite) continue;  // a float that is not finite is written as null, which reads back as none
        // What reads back has its broken sequences replaced already, so it writes the same line again.
        const auto parsed = DesktopAnalytics::ParseJsonLine(line);
        ASSERT_TRUE(parsed.has_value()) << line;
        // The lines are compared, not the events: the ids of `event` may hold broken bytes that
        // `parsed` holds as replacement characters.
        EXPECT_EQ(DesktopAnalytics::ToJsonLine(*parsed), line);
        ++read_back;
    }
    // Keeps the read-back half from quietly being skipped. Roughly 1 value in 35 is not finite
    // (one kind in seven, two list entries in ten), so with at most six values an event, most of
    // the 3000 events should get here.
    EXPECT_GT(read_back, 1000);
}

// Compares the file with the events in memory, tracked by the same sink. The file is read while
// the sink is still alive and without a Flush, so Track itself must get the line out to the file.
TEST_F(DesktopAnalyticsTest, TheFileHoldsEachTrackedEventsLineAsTheDocumentDumpMakesIt) {
    const fs::path file = dir / "events.jsonl";
    DesktopAnalytics analytics({file.string(), true});
    // Ends in a cut UTF-8 sequence, so the id on the line differs from the raw bytes passed in.
    analytics.Identify("device \"1\"\xc3");
    AnalyticsProperties first;
    first.Set("name", "caf\xc3\xa9\n");
    first.Set("count", std::int32_t{-3});
    first.Set("ratio", 0.25f);
    analytics.Track("First", first);
    clock.Advance(17);
    analytics.Login("user\t7");
    AnalyticsProperties second;  // longer than the first line, so the kept buffer grows
    for (int i = 0; i < 40; ++i) second.Set("key" + std::to_string(i), std::string(i, 'x'));
    analytics.Track("Second", second);
    // A short line after the long one: if the kept buffer were not emptied between events, the end
    // of "Second" would show up here.
    analytics.Track("Third", {});

    const auto events = analytics.Events();
    const auto lines = read_lines(file);
    ASSERT_EQ(events.size(), 3u);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], detail::ToJsonLineThroughDocument(events[i]));
    EXPECT_EQ(events[1].user_id, "user\t7");
    // The clock stood at 1700000000000 and was moved on by 17 ms before this event.
    EXPECT_EQ(events[1].time_ms, 1'700'000'000'017ull);
}

// Keeps what the four callbacks deliver, in order of arrival, with one list for each kind. The
// order between different kinds is not recorded. Attribution gets a plain pointer to it, so it has
// to live until the last Poll that may call it.
class RecordingListener : public ConversionListener {
public:
    void OnConversionDataSuccess(const std::map<std::string, std::string>& data) override {
        successes.push_back(data);
    }
    void OnConversionDataFail(const std::string& error) override { failures.push_back(error); }
    void OnAppOpenAttribution(const std::map<std::string, std::string>& data) override {
        link_opens.push_back(data);
    }
    void OnAttributionFailure(const std::string& error) override { link_failures.push_back(error); }
    std::vector<std::map<std::string, std::string>> successes, link_opens;
    std::vector<std::string> failures, link_failures;
};

// Start may not call the listener itself: the data must wait for the next Poll. The second Poll
// after the start shows that it is handed over once and not repeated.
TEST(DesktopAttribution, DeliversTheConversionDataOnceInAPollAfterTheStart) {
    DesktopAttribution attribution;
    RecordingListener listener;
    attribution.Init("devkey", "", &listener);
    attribution.SetAdditionalData({{"analytics_distinct_id", "device-1"}});
    attribution.SetDebug(false);
    // With Init done but no Start, a Poll must stay silent.
    attribution.Poll();
    EXPECT_TRUE(listener.successes.empty()) << "conversion data before the start";
    attribution.Start();
    EXPECT_TRUE(listener.successes.empty()) << "conversion data inside the start";
    attribution.Poll();
    attribution.Poll();
    ASSERT_EQ(listener.successes.size(), 1u);
    EXPECT_EQ(listener.successes[0].at("status"), "Organic");
    EXPECT_EQ(attribution.DevKey(), "devkey");
    EXPECT_EQ(attribution.AdditionalData().at("analytics_distinct_id"), "device-1");
    EXPECT_FALSE(attribution.IsDebug());
    EXPECT_EQ(attribution.GetInstallId(), "desktop-install");
}

TEST(DesktopAttribution, AFailureReachesTheListenerAndARemovedListenerHearsNothing) {
    DesktopAttribution::Options options;
    // A non-empty error turns the outcome of the start from conversion data into a failure with
    // this text.
    options.conversion_error = "timeout";
    {
        DesktopAttribution attribution(options);
        RecordingListener listener;
        attribution.Init("k", "", &listener);
        attribution.Start();
        attribution.Poll();
        EXPECT_EQ(listener.failures, std::vector<std::string>{"timeout"});
    }
    DesktopAttribution attribution;
    RecordingListener listener;
    attribution.Init("k", "", &listener);
    attribution.Start();
    // Removed between Start and Poll, when the answer is already due but not delivered. The
    // default options would give a success, so an empty success list shows that the removal took
    // effect.
    attribution.RemoveConversionListener(&listener);
    attribution.Poll();
    EXPECT_TRUE(listener.successes.empty());
}

TEST(DesktopAttribution, AnOpeningByALinkReachesTheListenerInTheNextPollInOrder) {
    DesktopAttribution attribution;
    RecordingListener listener;
    attribution.Init("k", "", &listener);
    // Link openings do not depend on Start, which this test never calls. That is also why the
    // success list must stay empty after the Poll.
    attribution.OpenByLink({{"campaign", "spring"}});
    attribution.FailLinkOpen("unreadable link");
    EXPECT_TRUE(listener.link_opens.empty()) << "nothing inside the call";
    attribution.Poll();
    ASSERT_EQ(listener.link_opens.size(), 1u);
    EXPECT_EQ(listener.link_opens[0].at("campaign"), "spring");
    EXPECT_EQ(listener.link_failures, std::vector<std::string>{"unreadable link"});
    EXPECT_TRUE(listener.successes.empty()) << "no conversion data without a start";
    attribution.Poll();
    EXPECT_EQ(listener.link_opens.size(), 1u) << "once";
}

// The purchase event goes to the analytics sink beside the analytics events, its empty values left out.
TEST(DesktopAttribution, APurchaseIsTrackedOnTheAnalyticsSink) {
    DesktopAnalytics analytics(DesktopAnalytics::Options{"", true});
    // Makes `analytics` the current sink for this test. Being declared after it, the scope ends
    // first, so the sink is still alive while the scope is undone.
    ScopedAnalytics scope(analytics);
    DesktopAttribution attribution;
    // The values are, in order, revenue, currency, quantity, content id, order id and receipt id.
    // They are stored as text, so "4.99" is not turned into a number.
    attribution.LogPurchase({"4.99", "USD", "1", "com.example.gems1", "5be1c0ffee", ""});
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "attribution_purchase");
    EXPECT_EQ(*events[0].properties.Get<std::string>("revenue"), "4.99");
    EXPECT_EQ(*events[0].properties.Get<std::string>("currency"), "USD");
    EXPECT_EQ(*events[0].properties.Get<std::string>("quantity"), "1");
    EXPECT_EQ(*events[0].properties.Get<std::string>("content_id"), "com.example.gems1");
    EXPECT_EQ(*events[0].properties.Get<std::string>("order_id"), "5be1c0ffee");
    EXPECT_FALSE(events[0].properties.Contains("receipt_id"));
}

// A named event goes to the sink under the attribution's prefix, with its text values as they are.
TEST(DesktopAttribution, ANamedEventIsTrackedOnTheAnalyticsSink) {
    DesktopAnalytics analytics(DesktopAnalytics::Options{"", true});
    ScopedAnalytics scope(analytics);
    DesktopAttribution attribution;
    // Unlike a purchase, a named event keeps its empty values: "country" must be there, which
    // makes the size 2.
    attribution.LogEvent("any_closed_rewardAd", {{"coin", "120"}, {"country", ""}});
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "attribution_any_closed_rewardAd");
    EXPECT_EQ(*events[0].properties.Get<std::string>("coin"), "120");
    ASSERT_NE(events[0].properties.Get<std::string>("country"), nullptr);
    EXPECT_EQ(events[0].properties.Size(), 2u);
}

TEST(DesktopGameServices, InitialisesWithTheEnvironmentAndAnswersInAPoll) {
    // The failure text given to the constructor decides the outcome: an empty one means success,
    // any other is handed to the callback as the error.
    for (const std::string failure : {"", "unavailable"}) {
        SCOPED_TRACE(failure);
        DesktopGameServices services(failure);
        int calls = 0;
        bool success = false;
        std::string error;
        // The callback writes to locals of this loop pass, so it has to be polled before the pass
        // ends.
        services.Initialize("production", [&](bool ok, const std::string& text) {
            ++calls;
            success = ok;
            error = text;
        });
        EXPECT_EQ(calls, 0);
        services.Poll();
        services.Poll();
        EXPECT_EQ(calls, 1);
        // The environment is kept even when the initialisation fails.
        EXPECT_EQ(services.Environment(), "production");
        EXPECT_EQ(success, failure.empty());
        EXPECT_EQ(services.IsInitialized(), failure.empty());
        EXPECT_EQ(error, failure);
    }
}

TEST(CurrentAnalyticsServices, NullRestoresTheDesktopOnes) {
    // Taken before anything is replaced, these are the desktop defaults, provided no earlier test
    // left a service of its own installed.
    Analytics& analytics = CurrentAnalytics();
    Attribution& attribution = CurrentAttribution();
    GameServices& services = CurrentGameServices();
    DesktopAnalytics my_analytics;
    DesktopAttribution my_attribution;
    DesktopGameServices my_services;
    SetCurrentAnalytics(&my_analytics);
    SetCurrentAttribution(&my_attribution);
    SetCurrentGameServices(&my_services);
    EXPECT_EQ(&CurrentAnalytics(), &my_analytics);
    EXPECT_EQ(&CurrentAttribution(), &my_attribution);
    EXPECT_EQ(&CurrentGameServices(), &my_services);
    // Must come before the locals go out of scope, or the accessors would be left pointing at
    // destroyed objects. Comparing addresses shows that the very same defaults return, not new
    // ones.
    SetCurrentAnalytics(nullptr);
    SetCurrentAttribution(nullptr);
    SetCurrentGameServices(nullptr);
    EXPECT_EQ(&CurrentAnalytics(), &analytics);
    EXPECT_EQ(&CurrentAttribution(), &attribution);
    EXPECT_EQ(&CurrentGameServices(), &services);
}

}  // namespace
}  // namespace platform
