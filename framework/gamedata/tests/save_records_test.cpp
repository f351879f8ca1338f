/*
 * Holds the text form of the account and game records and the moment each change to them is
 * written. The first tests need no framework: they turn records into JSON and back, comparing
 * fresh ones with golden files, filled ones with their own text, and loading short texts with
 * missing, null or nested members. The fixture tests start the framework, take the live records
 * from the storage manager and pass changes to WrittenAfter, which tells when the save was
 * written. ReplaceStorage puts new records in place, so the fixture's pointers must be fetched
 * again after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "engine/json_fields.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/testing/game_storage_test.h"

namespace vexa::testing {
namespace {

// A file that can't be opened gives an empty string, which ExpectMatchesGolden takes as a missing
// golden file. Line ends at the end of the file are cut because the written JSON has none, while
// an editor may add one.
std::string ReadGolden(const std::string& file) {
    // Binary mode keeps the bytes as they are on every platform, since the comparison is of exact
    // text.
    std::ifstream in(std::string(QB_SAVE_TEST_DATA_DIR) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string golden = text.str();
    while (!golden.empty() && (golden.back() == '\n' || golden.back() == '\r')) golden.pop_back();
    return golden;
}

// Tries each plain kind in turn; whatever is left, such as an object, is told by its kind and
// size. CompareMembers also uses the result to compare plain values, so numbers that agree to six
// decimals count as equal there.
std::string Describe(engine::JsonValue value) {
    std::string text;
    if (value.TryGetString(text)) return "\"" + text + "\"";
    double number = 0;
    if (value.TryGetDouble(number)) return std::to_string(number);
    bool flag = false;
    if (value.TryGetBool(flag)) return flag ? "true" : "false";
    return std::string(value.KindName()) + " of " + std::to_string(value.Size());
}

// Reports each member whose place, name, kind or value differs, depth first, so a failing golden
// comparison names the fields that are wrong rather than showing two long lines.
void CompareMembers(engine::JsonValue actual, engine::JsonValue golden, const std::string& path) {
    // Past this check both values are of one kind, so the branches below need to test only
    // `actual`.
    if (actual.GetKind() != golden.GetKind()) {
        ADD_FAILURE() << path << ": " << Describe(actual) << ", expected " << Describe(golden);
        return;
    }
    if (actual.IsObject()) {
        const std::size_t size = std::max(actual.Size(), golden.Size());
        for (std::size_t i = 0; i < size; ++i) {
            const std::string name(i < actual.Size() ? actual.MemberName(i) : "<none>");
            const std::string expected(i < golden.Size() ? golden.MemberName(i) : "<none>");
            if (name != expected) {
                ADD_FAILURE() << path << " member " << i << ": \"" << name << "\", expected \"" << expected
                              << "\"";
                return;  // the rest is shifted; one message says it
            }
            // Since i is below the larger size, only one side can lack member i. Equal names
            // therefore mean that both have it, and both reads are in range.
            CompareMembers(actual.MemberValue(i), golden.MemberValue(i), path + "." + name);
        }
        return;
    }
    if (actual.IsArray()) {
        // Unlike a wrong member name, a wrong length doesn't stop the comparison: the elements
        // both sides have are still compared.
        if (actual.Size() != golden.Size()) ADD_FAILURE() << path << ": " << actual.Size() << " elements";
        for (std::size_t i = 0; i < std::min(actual.Size(), golden.Size()); ++i)
            CompareMembers(actual.Element(i), golden.Element(i), path + "[" + std::to_string(i) + "]");
        return;
    }
    if (Describe(actual) != Describe(golden))
        ADD_FAILURE() << path << ": " << Describe(actual) << ", expected " << Describe(golden);
}

// The exact text decides; the member comparison runs only after a mismatch, to explain it.
void ExpectMatchesGolden(const std::string& actual, const std::string& file) {
    const std::string golden = ReadGolden(file);
    ASSERT_FALSE(golden.empty()) << "no golden file " << file;
    if (actual == golden) return;
    engine::JsonDocument a, g;
    ASSERT_TRUE(a.Parse(actual));
    ASSERT_TRUE(g.Parse(golden));
    CompareMembers(a.Root(), g.Root(), file);
    // Fails even when CompareMembers found nothing, as when the texts differ only in how a number
    // is written.
    ADD_FAILURE() << "the text differs from " << file << ":\n" << actual;
}

TEST(SaveRecords, AFreshCommonStorageMatchesItsGoldenFile) {
    ExpectMatchesGolden(engine::ToJsonText(CommonStorage()), "common_storage_fresh.json");
}

TEST(SaveRecords, AFreshCookStorageMatchesItsGoldenFile) {
    ExpectMatchesGolden(engine::ToJsonText(CookStorage()), "cook_storage_fresh.json");
}

// Gives every saved field a value other than its default, container entries included.
class Filler {
public:
    // VisitFields calls this for each field of a record, and overload resolution on the field's
    // type picks the matching fill. The name isn't needed.
    template <class F>
    void operator()(std::string_view, F& field) {
        fill(field);
    }

private:
    void fill(bool& value) { value = !value; }
    // A small whole number plus a half is exact in binary, so its text reads back as the same
    // float.
    void fill(float& value) { value = static_cast<float>(++_n) + 0.5f; }
    // bool is integral too, but its own overload is not a template and wins for it.
    template <class T>
    requires std::is_integral_v<T>
    void fill(T& value) { value = static_cast<T>(++_n); }
    void fill(std::string& value) { value = "text " + std::to_string(++_n); }
    void fill(std::optional<std::string>& value) { value = "text " + std::to_string(++_n); }
    template <class R>
    void fill(std::shared_ptr<R>& value) {
        // A new record is made first, so a null pointer can be filled as well.
        value = std::make_shared<R>();
        fill(*value);
    }
    template <class K, class V>
    void fill(StorageDictionary<K, V>& dictionary) {
        for (int i = 0; i < 2; ++i) {
            K key{};
            // Integer and text keys take their value from the counter, so the second entry gets a
            // new key instead of overwriting the first.
            fill(key);
            V value = engine::JsonNewValue<V>();
            fill(value);
            dictionary.Set(key, value);
        }
    }
    template <class T>
    void fill(StorageList<T>& list) {
        T value{};
        fill(value);
        list.Add(value);
    }
    // Passes this same filler on to the nested record, so the counter runs on through every depth.
    template <class R>
    requires engine::JsonRecord<R>
    void fill(R& record) { R::VisitFields(record, *this); }

    // Shared by all number and text fields, so they get different values and one loaded into
    // another's place changes the text.
    int _n = 0;
};

// Fills a record, writes it, loads the text into a fresh record and writes that again. A field
// that isn't loaded keeps its default in the second record and so shows up as a difference in the
// text.
template <class Record>
void ExpectEveryFieldRoundTrips(std::size_t field_count) {
    Record filled;
    Filler filler;
    Record::VisitFields(filled, filler);
    const std::string text = engine::ToJsonText(filled);
    engine::JsonDocument document;
    ASSERT_TRUE(document.Parse(text));
    EXPECT_EQ(document.Root().Size(), field_count);  // nothing absent once every field holds a value

    Record loaded;
    std::string error;
    ASSERT_TRUE(engine::FromJsonText(text, loaded, &error)) << error;
    EXPECT_EQ(engine::ToJsonText(loaded), text);
}

TEST(SaveRecords, EveryFieldIsLoadedAndWrittenBackUnchanged) {
    // The counts are of top-level members only; nested records and container entries don't add to
    // them. A saved field added to either record must be counted here.
    ExpectEveryFieldRoundTrips<CommonStorage>(51);
    ExpectEveryFieldRoundTrips<CookStorage>(137);
}

TEST(SaveRecords, MissingOrNullMembersKeepTheirDefaults) {
    CommonStorage common;
    // Null acts like a missing member: the portrait keeps its default text, and the optional email
    // stays empty.
    ASSERT_TRUE(
        engine::FromJsonText(R"({"_playerPortrait":null,"_playerName":"Ann","_email":null})", common));
    EXPECT_EQ(common.PlayerPortrait(), "portrait_1");
    EXPECT_EQ(common.PlayerPortraitFrame(), "portrait_frame_1");
    EXPECT_EQ(common.PlayerName(), "Ann");
    EXPECT_FALSE(common.Email().has_value());
    EXPECT_TRUE(common.SoundOpen());

    CookStorage cook;
    ASSERT_TRUE(engine::FromJsonText(R"({"_energy":5})", cook));
    // These defaults aren't zero, so a loader that cleared absent members would be caught here.
    EXPECT_FLOAT_EQ(cook.TileMatchTickLeft(), -1.f);
    EXPECT_EQ(cook.TileMatchLevelRewardRandomSeed(), -1);
    EXPECT_EQ(cook.TileMatchLastPlayLevel(), 1);
    EXPECT_EQ(cook.Energy(), 5);
}

TEST(SaveRecords, GalleryAndBingoEntriesAreKeptAsLoaded) {
    // Comparing the whole text also fixes the member order, integer dictionary keys written as
    // strings, and empty containers being written rather than dropped.
    const std::string gallery =
        R"({"_carddict":{"3":{"_cardid":3,"_hasshownnewflag":true}},"_activitycarddict":{},"_lottrycount":2,)"
        R"("_rewarddict":{"1":{"_rewardid":1,"_target":5,"_claimedstage":1}},"_cardbagnewplayer":[4,5],)"
        R"("_puzzlecompletedanimations":[6]})";
    CookGalleryStorage loaded_gallery;
    ASSERT_TRUE(engine::FromJsonText(gallery, loaded_gallery));
    EXPECT_EQ(engine::ToJsonText(loaded_gallery), gallery);

    // A negative time and a false dictionary value are included because a loader or writer that
    // skips such values would lose them.
    const std::string bingo =
        R"({"_lastresettime":-3,"_boughttimes":1,"_gotindex":2,"_claimedbingoreward":true,"_cardlist":[1,2],)"
        R"("_lottopool":[],"_activedpositions":{"4":true},"_rewardbox":{"0":false},"_recharge":true})";
    CookBingoStorage loaded_bingo;
    ASSERT_TRUE(engine::FromJsonText(bingo, loaded_bingo));
    EXPECT_EQ(engine::ToJsonText(loaded_bingo), bingo);
}

class SaveRecordSetters : public GameStorageTest {
protected:
    void SetUp() override {
        StartFramework();
        common = storage->Storage<CommonStorage>();
        cook = storage->Storage<CookStorage>();
        // The tests use both records without a check of their own, so a missing one must stop the
        // test here.
        ASSERT_NE(common, nullptr);
        ASSERT_NE(cook, nullptr);
    }
    std::shared_ptr<CommonStorage> common;
    std::shared_ptr<CookStorage> cook;
};

struct SetterCase {
    const char* name;
    std::function<void(CommonStorage&, CookStorage&)> change;
    // The answer expected from WrittenAfter: "next tick" for a change that forces a save, "check
    // point" for one that waits, "nothing" for one that leaves the save unmarked.
    const char* written;
};

TEST_F(SaveRecordSetters, EachSetterWritesAtItsTime) {
    using Common = CommonStorage&;
    using Cook = CookStorage&;
    // Most unchanged values write nothing, but SetMap23ABTestSettled marks the save even for the
    // value it holds. TileMatchTickLeft starts at -1, and -1.0000005 is within its tolerance of
    // 1e-6, so it counts as unchanged. Adding an upgrade record through EnsureGetValue marks
    // nothing either.
    const SetterCase cases[] = {
        // The nine forcing account setters.
        {"UUID", [](Common s, Cook) { s.SetUUID("u-1"); }, "next tick"},
        {"PlayerID", [](Common s, Cook) { s.SetPlayerID(42); }, "next tick"},
        {"DeviceID", [](Common s, Cook) { s.SetDeviceID("d-1"); }, "next tick"},
        {"Email", [](Common s, Cook) { s.SetEmail("a@b.c"); }, "next tick"},
        {"FacebookID", [](Common s, Cook) { s.SetFacebookID("fb"); }, "next tick"},
        {"RevenueTimes", [](Common s, Cook) { s.SetRevenueTimes(1); }, "next tick"},
        {"RevenueUSDCents", [](Common s, Cook) { s.SetRevenueUSDCents(499); }, "next tick"},
        {"LastRevenueTimestamp", [](Common s, Cook) { s.SetLastRevenueTimestamp(5); }, "next tick"},
        {"AdjustID", [](Common s, Cook) { s.SetAdjustID("adj"); }, "next tick"},
        // Account setters that wait for the check point.
        {"FacebookName", [](Common s, Cook) { s.SetFacebookName("Ann"); }, "check point"},
        {"InstallTimestamp", [](Common s, Cook) { s.SetInstallTimestamp(9); }, "check point"},
        {"SaveTimestamp", [](Common s, Cook) { s.SetSaveTimestamp(9); }, "check point"},
        {"Platform", [](Common s, Cook) { s.SetPlatform(2); }, "check point"},
        {"SoundOpen", [](Common s, Cook) { s.SetSoundOpen(false); }, "check point"},
        {"LocalName", [](Common s, Cook) { s.SetLocalName("en"); }, "check point"},
        {"PlayerPortrait", [](Common s, Cook) { s.SetPlayerPortrait("portrait_2"); }, "check point"},
        {"a nested account record", [](Common s, Cook) { s.APIAuthData().SetToken("t"); }, "check point"},
        // Values equal to the held ones.
        {"PlayerPortrait unchanged",
         [](Common s, Cook) { s.SetPlayerPortrait(std::string("portrait_") + "1"); }, "nothing"},
        {"UUID absent again", [](Common s, Cook) { s.SetUUID(std::nullopt); }, "nothing"},
        {"PlayerID unchanged", [](Common s, Cook) { s.SetPlayerID(0); }, "nothing"},
        // The game record: currency values force, the rest waits.
        {"coin", [](Common, Cook s) { s.Coin().Set("islandId_1", 100); }, "next tick"},
        {"CookingDiamond", [](Common, Cook s) { s.SetCookingDiamond(3); }, "next tick"},
        {"CookingDiamondPaid", [](Common, Cook s) { s.SetCookingDiamondPaid(3); }, "next tick"},
        {"Debris", [](Common, Cook s) { s.SetDebris(3); }, "next tick"},
        {"DebrisRed", [](Common, Cook s) { s.SetDebrisRed(3); }, "next tick"},
        {"Energy", [](Common, Cook s) { s.SetEnergy(30); }, "check point"},
        {"a boost count", [](Common, Cook s) { s.BoostsData().Set("1", 2); }, "check point"},
        {"TileMatchTickLeft within 1e-6", [](Common, Cook s) { s.SetTileMatchTickLeft(-1.0000005f); },
         "nothing"},
        {"TileMatchTickLeft changed", [](Common, Cook s) { s.SetTileMatchTickLeft(12.5f); }, "check point"},
        {"Map23ABTestSettled unchanged", [](Common, Cook s) { s.SetMap23ABTestSettled(false); },
         "check point"},
        {"CurWorldId unchanged", [](Common, Cook s) { s.SetCurWorldId(0); }, "nothing"},
        {"a new restaurant's upgrade record", [](Common, Cook s) { s.UpgradeDict().EnsureGetValue("101"); },
         "nothing"},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh records for each case, so that "unchanged" means the default.
        ASSERT_TRUE(storage->ReplaceStorage("{}"));
        // The pointers from the previous round belong to the replaced storage; changes made
        // through them would not test the new records.
        common = storage->Storage<CommonStorage>();
        cook = storage->Storage<CookStorage>();
        EXPECT_EQ(WrittenAfter([&] { c.change(*common, *cook); }), c.written);
    }
}

TEST_F(SaveRecordSetters, TextComparesByContent) {
    common->SetEmail("player@example.com");
    // The text is joined at run time, so it lies in another buffer than the held one and only a
    // comparison of characters can find them equal. Clearing the address is a real change and
    // forces a save as setting it does.
    EXPECT_EQ(WrittenAfter([&] { common->SetEmail(std::string("player@") + "example.com"); }), "nothing");
    EXPECT_EQ(WrittenAfter([&] { common->SetEmail(std::nullopt); }), "next tick");
    EXPECT_EQ(WrittenAfter([&] { common->SetPlayerName(""); }), "nothing");
}

TEST_F(SaveRecordSetters, CurWorldIdKeepsTheWorldItLeaves) {
    cook->SetCurWorldId(3);
    EXPECT_EQ(cook->LastWorldId(), 0);
    // Setting the current world again must not count as leaving it, or LastWorldId would become 3
    // here. Only the move from 3 to 5 stores 3.
    cook->SetCurWorldId(3);
    EXPECT_EQ(cook->LastWorldId(), 0);
    cook->SetCurWorldId(5);
    EXPECT_EQ(cook->CurWorldId(), 5);
    EXPECT_EQ(cook->LastWorldId(), 3);
}

TEST_F(SaveRecordSetters, TheFirstCoinChangeWritesTheSingleBalanceKey) {
    // A fresh record writes its coin dictionary empty; the balance key appears only with the first
    // Set.
    EXPECT_NE(storage->SerializeStorage().find(R"("_coin":{})"), std::string::npos);
    EXPECT_EQ(WrittenAfter([&] { cook->Coin().Set("islandId_1", 250); }), "next tick");
    // Looks at the text under the save's key in the store, which shows that the forced save
    // carried the new balance.
    EXPECT_NE(Stored(StorageManager::LocalStorageKey).find(R"("_coin":{"islandId_1":250})"),
              std::string::npos);
}

TEST_F(SaveRecordSetters, EntriesMadeWithoutAMarkGoWithTheNextSave) {
    // Neither call marks the save, so the two new records wait in memory until another change
    // causes a write. SetSuccess below is that change.
    const auto upgrades = cook->UpgradeDict().EnsureGetValue("101");
    const auto result = upgrades->LevelResultDict().EnsureGetValue("101011");
    EXPECT_EQ(WrittenAfter([&] { result->SetSuccess(true); }), "check point");
    // Completed again: the same single record, nothing to write.
    EXPECT_EQ(WrittenAfter([&] {
                  const auto again = upgrades->LevelResultDict().EnsureGetValue("101011");
                  // EnsureGetValue returns the record already there, so the repeated SetSuccess
                  // finds its value unchanged.
                  EXPECT_EQ(again, result);
                  again->SetSuccess(true);
              }),
              "nothing");
    // The stored text has the level entry made without a mark, including the fields still at their
    // defaults, because a save writes the record whole.
    EXPECT_NE(Stored(StorageManager::LocalStorageKey)
                  .find(R"("_levelresultdict":{"101011":{"_success":true,"_score":0,"_bonusdiamond":0,)"
                        R"("_fragmentcollected":false}})"),
              std::string::npos);
}

}  // namespace
}  // namespace vexa::testing
