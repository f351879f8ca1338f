/*
 * Pins down which operations on the save's dictionary and list containers cause a save, and how
 * soon. Each operation runs inside WrittenAfter, whose answer is compared with "nothing", "check
 * point" or "next tick". Two tests walk tables of cases, building a new container for each row so
 * that no row depends on another. The remaining tests cover forced saving, shared records as
 * values, key order in JSON, loading from JSON, and containers that are already empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/json_fields.h"
#include "framework/gamedata/popup_data_storage.h"
#include "framework/save/storage_dictionary.h"
#include "framework/save/storage_list.h"
#include "framework/testing/game_storage_test.h"

namespace vexa::testing {
namespace {

using TextInts = StorageDictionary<std::string, std::int32_t>;
using Popups = StorageDictionary<std::string, std::shared_ptr<PopupDataStorage>>;

class StorageContainers : public GameStorageTest {
protected:
    // The containers under test are locals that belong to no storage record, yet their changes are
    // expected to reach the save, so the framework has to be running before a test body touches
    // one.
    void SetUp() override { StartFramework(); }
};

// One operation on a dictionary that holds only "a" = 1, with the answer expected from
// WrittenAfter.
struct DictionaryCase {
    const char* name;
    std::function<void(TextInts&)> change;
    const char* written;
};

TEST_F(StorageContainers, DictionaryChangesMarkTheSave) {
    // A mark does not always mean that the contents changed. Removing an absent key marks the
    // save, while EnsureGetValue supplies a missing value without marking it. Set marks nothing
    // only when the key already holds that same value: "a" = 1 over 1 is silent, but "new" = 0
    // marks, although 0 is the type's default, because the key was not there.
    const DictionaryCase cases[] = {
        {"indexer write of the held value", [](TextInts& d) { d.Set("a", 1); }, "nothing"},
        {"indexer write of another value", [](TextInts& d) { d.Set("a", 2); }, "check point"},
        {"indexer write of a new key", [](TextInts& d) { d.Set("new", 0); }, "check point"},
        {"add of a new key", [](TextInts& d) { EXPECT_TRUE(d.Add("new", 5)); }, "check point"},
        {"add of a key already there", [](TextInts& d) { EXPECT_FALSE(d.Add("a", 5)); }, "nothing"},
        {"remove of a key that is there", [](TextInts& d) { EXPECT_TRUE(d.Remove("a")); }, "check point"},
        {"remove of an absent key", [](TextInts& d) { EXPECT_FALSE(d.Remove("zz")); }, "check point"},
        {"clear", [](TextInts& d) { d.Clear(); }, "check point"},
        {"ensure of a missing key", [](TextInts& d) { EXPECT_EQ(d.EnsureGetValue("b"), 0); }, "nothing"},
        {"ensure with a constructor",
         [](TextInts& d) { EXPECT_EQ(d.EnsureGetValue("b", [] { return 7; }), 7); }, "nothing"},
        {"reads",
         [](TextInts& d) {
             int value = 0;
             EXPECT_TRUE(d.TryGetValue("a", value));
             EXPECT_EQ(d["a"], 1);
             EXPECT_TRUE(d.ContainsKey("a"));
             // Still one entry, so none of the reads above added a key.
             EXPECT_EQ(d.Count(), 1);
         },
         "nothing"},
    };
    for (const DictionaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextInts dictionary;
        dictionary.Set("a", 1);  // written by the alignment before the change
        EXPECT_EQ(WrittenAfter([&] { c.change(dictionary); }), c.written);
    }
}

TEST_F(StorageContainers, ADictionaryMadeForcingIsWrittenOnTheNextTick) {
    // The constructor flag makes a change to this dictionary go out on the next tick instead of
    // waiting for the check point.
    TextInts forcing(true);
    EXPECT_EQ(WrittenAfter([&] { forcing.Set("islandId_1", 10); }), "next tick");
    // Forcing affects only when a change is written, not what counts as one: 10 over 10 is still
    // no change.
    EXPECT_EQ(WrittenAfter([&] { forcing.Set("islandId_1", 10); }), "nothing");
}

TEST_F(StorageContainers, RecordValuesCompareByIdentityAndMarkThroughTheirSetters) {
    Popups popups;
    const std::shared_ptr<PopupDataStorage> record = popups.EnsureGetValue("RateUs");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(popups.EnsureGetValue("RateUs"), record);  // the stored record, not a new one
    // Values here are shared pointers, so the same pointer counts as the held value whatever the
    // record contains.
    EXPECT_EQ(WrittenAfter([&] { popups.Set("RateUs", record); }), "nothing");
    // The record marks the save itself; the dictionary takes no part in this change.
    EXPECT_EQ(WrittenAfter([&] { record->SetState(1); }), "check point");
    EXPECT_EQ(WrittenAfter([&] { record->SetState(1); }), "nothing");
    // A different pointer is a change even though the key is already there.
    EXPECT_EQ(WrittenAfter([&] { popups.Set("RateUs", std::make_shared<PopupDataStorage>()); }),
              "check point");
    EXPECT_NE(popups["RateUs"], record);
}

TEST_F(StorageContainers, DictionaryKeepsInsertionOrderAndItsKeysInTheJson) {
    StorageDictionary<std::int32_t, bool> passed;
    // The keys are deliberately out of numeric order, so a container that sorted them would fail
    // the comparisons below.
    for (const int key : {3021, 1011, 2011, 1001}) passed.Set(key, key % 2 == 1);
    passed.Remove(2011);
    passed.Set(5, false);
    // Removing 2011 closes the gap without moving its neighbours, and 5 goes last although it is
    // the smallest key. Integer keys become JSON strings.
    EXPECT_EQ(engine::ToJsonText(passed), R"({"3021":true,"1011":true,"1001":true,"5":false})");
    EXPECT_EQ(passed.Keys(), (std::vector<std::int32_t>{3021, 1011, 1001, 5}));

    // A missing key on the indexer read is a caller's fault: a default and an error line.
    EXPECT_FALSE(passed[77]);
    EXPECT_TRUE(log.Contains("the given key '77' was not present"));
}

TEST_F(StorageContainers, LoadingIntoADictionaryMarksNothing) {
    StorageDictionary<std::int64_t, std::string> history;
    // The parse runs inside WrittenAfter, so a mark made while filling the dictionary would show
    // up as a save.
    EXPECT_EQ(WrittenAfter([&] {
                  std::string error;
                  EXPECT_TRUE(engine::FromJsonText(R"({"1700000000":"com.a","-5":"com.b"})", history, &error))
                      << error;
              }),
              "nothing");
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history[-5], "com.b");
}

struct ListCase {
    const char* name;
    std::function<void(StorageList<float>&)> change;
    const char* written;
    // The exact contents expected afterwards; for a refused operation these are the starting
    // values.
    std::vector<float> after;
};

TEST_F(StorageContainers, ListChangesMarkTheSave) {
    // Operations refused for a bad index mark nothing, while accepted ones mark even when they
    // alter nothing, such as adding an empty range or removing an absent element. Set is the
    // exception, as it first compares with the held value, exactly and without tolerance:
    // 0.1000001f over 0.1f is a change. With three elements, Insert accepts index 3 as an append
    // and refuses 4, and RemoveRange(2, 2) is refused because it would need an element at index 3.
    const ListCase cases[] = {
        {"add", [](StorageList<float>& l) { l.Add(4.f); }, "check point", {1.f, 2.f, 0.1f, 4.f}},
        {"add of nothing", [](StorageList<float>& l) { l.AddRange({}); }, "check point", {1.f, 2.f, 0.1f}},
        {"insert",
         [](StorageList<float>& l) { EXPECT_TRUE(l.Insert(3, 9.f)); },
         "check point",
         {1.f, 2.f, 0.1f, 9.f}},
        {"insert out of range",
         [](StorageList<float>& l) { EXPECT_FALSE(l.Insert(4, 9.f)); },
         "nothing",
         {1.f, 2.f, 0.1f}},
        {"insert range",
         [](StorageList<float>& l) {
             EXPECT_TRUE(l.InsertRange(0, {7.f, 8.f}));
         },
         "check point",
         {7.f, 8.f, 1.f, 2.f, 0.1f}},
        {"remove at", [](StorageList<float>& l) { EXPECT_TRUE(l.RemoveAt(0)); }, "check point", {2.f, 0.1f}},
        {"remove at out of range",
         [](StorageList<float>& l) { EXPECT_FALSE(l.RemoveAt(-1)); },
         "nothing",
         {1.f, 2.f, 0.1f}},
        {"remove range",
         [](StorageList<float>& l) { EXPECT_TRUE(l.RemoveRange(1, 2)); },
         "check point",
         {1.f}},
        {"remove range past the end",
         [](StorageList<float>& l) { EXPECT_FALSE(l.RemoveRange(2, 2)); },
         "nothing",
         {1.f, 2.f, 0.1f}},
        {"remove of an absent element",
         [](StorageList<float>& l) { EXPECT_FALSE(l.Remove(5.f)); },
         "check point",
         {1.f, 2.f, 0.1f}},
        {"remove all matching none",
         [](StorageList<float>& l) { EXPECT_EQ(l.RemoveAll([](float v) { return v > 9; }), 0); },
         "check point",
         {1.f, 2.f, 0.1f}},
        {"remove all",
         [](StorageList<float>& l) { EXPECT_EQ(l.RemoveAll([](float v) { return v >= 1; }), 2); },
         "check point",
         {0.1f}},
        {"reverse", [](StorageList<float>& l) { l.Reverse(); }, "check point", {0.1f, 2.f, 1.f}},
        {"sort", [](StorageList<float>& l) { l.Sort(); }, "check point", {0.1f, 1.f, 2.f}},
        {"sort by a comparison",
         [](StorageList<float>& l) { l.Sort([](float a, float b) { return a > b; }); },
         "check point",
         {2.f, 1.f, 0.1f}},
        {"clear", [](StorageList<float>& l) { l.Clear(); }, "check point", {}},
        {"indexer write of the held value",
         [](StorageList<float>& l) { EXPECT_TRUE(l.Set(2, 0.1f)); },
         "nothing",
         {1.f, 2.f, 0.1f}},
        {"indexer write of a value a hair away",
         [](StorageList<float>& l) { EXPECT_TRUE(l.Set(2, 0.1000001f)); },
         "check point",
         {1.f, 2.f, 0.1000001f}},
        {"indexer write out of range",
         [](StorageList<float>& l) { EXPECT_FALSE(l.Set(3, 1.f)); },
         "nothing",
         {1.f, 2.f, 0.1f}},
        {"reads and conversion",
         [](StorageList<float>& l) {
             // The cast truncates, but 0.1f * 10 rounds to exactly 1.0f, so the last element
             // becomes 1 and not 0.
             EXPECT_EQ(l.ConvertAll([](float v) { return static_cast<int>(v * 10); }),
                       (std::vector<int>{10, 20, 1}));
             EXPECT_EQ(l.IndexOf(2.f), 1);
             EXPECT_TRUE(l.Contains(0.1f));
             EXPECT_FLOAT_EQ(l.Find([](float v) { return v > 1.5f; }), 2.f);
             // Reading past the end gives the default value and leaves the list as it was.
             EXPECT_FLOAT_EQ(l[7], 0.f);
         },
         "nothing",
         {1.f, 2.f, 0.1f}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        StorageList<float> list;
        list.AddRange({1.f, 2.f, 0.1f});
        // Filling the list marks the save too; that mark is written before the change runs, so
        // only the change is measured.
        EXPECT_EQ(WrittenAfter([&] { c.change(list); }), c.written);
        EXPECT_EQ(list.Items(), c.after);
    }
}

TEST_F(StorageContainers, EmptyContainersClearedStillMark) {
    StorageList<std::string> list;
    TextInts dictionary;
    // Each call has its own WrittenAfter, since in a shared one a single mark would hide that the
    // others made none.
    EXPECT_EQ(WrittenAfter([&] { list.Clear(); }), "check point");
    EXPECT_EQ(WrittenAfter([&] { EXPECT_FALSE(list.Remove("x")); }), "check point");
    EXPECT_EQ(WrittenAfter([&] { dictionary.Clear(); }), "check point");
}

}  // namespace
}  // namespace vexa::testing
