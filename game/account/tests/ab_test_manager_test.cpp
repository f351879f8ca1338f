/*
 * Tests how the A/B test subsystem settles a player's map group at start, reads and writes its
 * stored parameters, and steers which map config is loaded. Each test puts a save in place, starts
 * the account on it, then compares the raw stored text with what the subsystem answers. The two
 * can differ, as a save without an entry still answers group A.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "game/testing/account_fixture.h"

namespace game {
namespace {

using testing::AccountTest;

class ABTestManagerTest : public AccountTest {
protected:
    // The save the A/B tests start on; they settle it when they start.
    void StartWith(const std::string& common, const std::string& cook) {
        // The save has to be replaced before StartAccount, because starting is what settles the
        // group. The helper returns void, as ASSERT_TRUE requires.
        ASSERT_TRUE(
            storage->ReplaceStorage(R"({"CommonStorage": )" + common + R"(, "CookStorage": )" + cook + "}"));
        StartAccount();
    }
    // Reads the raw entry past the subsystem's defaults, so a missing entry (nullopt) stays
    // distinct from an empty text.
    std::optional<std::string> Stored() {
        const std::string* value = Common().ABTestParamDict().Find("Map2_3_ABTesting");
        return value ? std::optional<std::string>(*value) : std::nullopt;
    }
};

// `stored` is the raw entry after the start and `group` the answer given for it:
// played_before_the_test expects nullopt and "A".
struct SettleCase {
    const char* name;
    const char* common;
    const char* cook;
    std::optional<std::string> stored;
    bool settled;
    const char* group;
};
// Cases print as their names in the test output.
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class ABTestSettling : public ABTestManagerTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(ABTestSettling, ANewPlayerIsSettledIntoGroupAOnTheFirstStart) {
    const SettleCase& c = GetParam();
    StartWith(c.common, c.cook);
    EXPECT_TRUE(log.Contains("abtest: init ABTestManager"));
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(Cook().Map23ABTestSettled(), c.settled);
    EXPECT_EQ(ab->Map2_3_ABTesting(), c.group);
    // The progression model asks the registered service, which is this subsystem.
    EXPECT_EQ(services.Get<ABTestService>().Map23ABTestGroup(), c.group);
    EXPECT_TRUE(ab->IsOpenInterstitial());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ABTestSettling,
    ::testing::Values(SettleCase{"new_save", "{}", "{}", "A", true, "A"},
                      // A player who completed a level before the test existed keeps no group.
                      SettleCase{"played_before_the_test", "{}", R"({"_maxlevel": 5})", std::nullopt, false,
                                 "A"},
                      SettleCase{"settled_in_b", R"({"_abtestparamdict": {"Map2_3_ABTesting": "B"}})",
                                 R"({"_map2_3_abtest_settled": true})", "B", true, "B"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is stored for this save, though the getter would answer A; the second check pins that
// the log line does not show that fallback as the group.
TEST_F(ABTestManagerTest, ASettledSaveIsLoggedWithItsGroup) {
    StartWith("{}", R"({"_maxlevel": 5})");
    EXPECT_TRUE(log.Contains("abtest: settled, map23 group = "));
    EXPECT_FALSE(log.Contains("abtest: settled, map23 group = A"));
}

TEST_F(ABTestManagerTest, StoredTextsReadAsTheirTypeOrTheDefault) {
    StartWith("{}", "{}");
    struct Case {
        std::string stored;
        int as_int;
        bool as_bool;
    };
    // A number counts only if the whole text is one: "12abc" gives the default -1, while "-7"
    // gives -7. An empty text is returned as stored by the string getter, yet reads as the default
    // for int and bool.
    for (const Case& c :
         {Case{"A", -1, false}, Case{"42", 42, false}, Case{"-7", -7, false}, Case{"TRUE", -1, true},
          Case{"false", -1, false}, Case{"12abc", -1, false}, Case{"", -1, false}}) {
        SCOPED_TRACE(c.stored);
        ab->set_param_value(ABTestParam::Map2_3_ABTesting, c.stored);
        EXPECT_EQ(ab->get_string_param_value(ABTestParam::Map2_3_ABTesting, "none"), c.stored);
        EXPECT_EQ(ab->get_int_param_value(ABTestParam::Map2_3_ABTesting, -1), c.as_int);
        // With the default true, only a stored false reads as false.
        EXPECT_EQ(ab->get_bool_param_value(ABTestParam::Map2_3_ABTesting, false), c.as_bool);
        EXPECT_EQ(ab->get_bool_param_value(ABTestParam::Map2_3_ABTesting, true), c.stored != "false");
    }
    // The int and bool setters store text too, and the "True" written for a bool must read back as
    // true.
    ab->set_param_value(ABTestParam::Map2_3_ABTesting, 12);
    EXPECT_EQ(Stored(), "12");
    ab->set_param_value(ABTestParam::Map2_3_ABTesting, true);
    EXPECT_EQ(Stored(), "True");
    EXPECT_TRUE(ab->get_bool_param_value(ABTestParam::Map2_3_ABTesting, false));
}

TEST_F(ABTestManagerTest, TheDebugSwitchFlipsTheMapsGroup) {
    StartWith("{}", R"({"_maxlevel": 5})");  // nothing stored
    // With nothing stored the group counts as A, so the first switch stores B and the second goes
    // back to A.
    ab->DebugSwitchABTestGroup(ABTestParam::Map2_3_ABTesting);
    EXPECT_EQ(Stored(), "B");
    ab->DebugSwitchABTestGroup(ABTestParam::Map2_3_ABTesting);
    EXPECT_EQ(Stored(), "A");
    ab->SetMap2_3_ABTesting("b");
    ab->DebugSwitchABTestGroup(ABTestParam::Map2_3_ABTesting);
    EXPECT_EQ(Stored(), "B") << "only an exact B is group B";
}

TEST_F(ABTestManagerTest, RestaurantsBuiltAfterASwitchReadTheirGroupsFile) {
    StartWith("{}", "{}");
    EXPECT_TRUE(log.Contains("abtest：json path for mapId 3 : MapConfig/Map3Config/mapconfig.json"));
    ab->DebugSwitchABTestGroup(ABTestParam::Map2_3_ABTesting);
    // Clearing first means the check sees only what this reload logged, not the path from the
    // start.
    log.Clear();
    zarn->Reload();
    EXPECT_TRUE(log.Contains("abtest：json path for mapId 3 : MapConfig/Map3Config/mapconfig_b.json"));
    // A lower-case b is not group B.
    ab->SetMap2_3_ABTesting("b");
    log.Clear();
    zarn->Reload();
    EXPECT_TRUE(log.Contains("abtest：json path for mapId 3 : MapConfig/Map3Config/mapconfig.json"));
}

}  // namespace
}  // namespace game
