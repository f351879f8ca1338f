/*
 * Checks the analytics events from the call down to the properties recorded by an in-memory
 * service. The fixture installs that service and a scriptable host, and a test that needs account
 * values sets a provider that answers them. The event tests raise an event, fetch it through
 * only_event and compare its keys, value types and, where it matters, its values. Further tests
 * cover the day count, the device values, the enumeration names and the text forms kept by
 * ItemChangeParam.
 */
#include "framework/analytics/analytics_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/key_value_store.h"
#include "framework/device/native_bridge.h"
#include "framework/device/native_manager.h"
#include "framework/testing/headless_test.h"
#include "platform/android_host.h"

namespace vexa::testing {
namespace {

using platform::AnalyticsProperties;
using KeyTypes = std::vector<std::pair<std::string, std::string>>;

// A stand-in for the world-map tutorial's step enumeration.
enum class StepStandIn { FIRST_STEP = 4 };
// Argument-dependent lookup finds this function from inside the AddWorldGuideEvent template,
// because it sits in the same namespace as the enumeration. Without it the template's constraint
// fails and the call does not compile.
std::string ToString(StepStandIn) { return "FIRST_STEP"; }

// Installs memory analytics and a scriptable host before the engine exists, and removes them and
// the common-values provider after it is gone.
struct ServicesHolder {
    // The services are installed by pointer to this object's own members, so the destructor has to
    // take them out again before those members are destroyed.
    ServicesHolder() : analytics({"", true}) {
        platform::SetCurrentAnalytics(&analytics);
        platform::SetCurrentAndroidHost(&host);
        NativeBridge::Reset();
        AnalyticsEvents::ClearCommonValuesProvider();
    }
    ~ServicesHolder() {
        // The provider is set through a static function and would otherwise carry over into the
        // next test. One test's provider also captures a local variable by reference, which is
        // gone by now.
        AnalyticsEvents::ClearCommonValuesProvider();
        platform::SetCurrentAnalytics(nullptr);
        platform::SetCurrentAndroidHost(nullptr);
        NativeBridge::Reset();
    }
    platform::DesktopAnalytics analytics;
    platform::DesktopAndroidHost host;
};

// The order of the bases matters. C++ builds them from left to right and destroys them in reverse,
// so the services exist before HeadlessTest is constructed and outlast it.
class AnalyticsEventsTest : public ServicesHolder, public HeadlessTest {
protected:
    // Reduces a property set to pairs of key and type name in iteration order. Comparing two such
    // lists checks which keys are there, their order and their types, but not their values.
    static KeyTypes key_types(const AnalyticsProperties& p) {
        KeyTypes out;
        for (const auto& [key, value] : p)
            out.emplace_back(key, std::string(platform::AnalyticsTypeName(value)));
        return out;
    }
    // The events are copied into a member so that the returned reference outlives the call. The
    // next call overwrites that member, so a test must finish with one event before it fetches
    // another.
    const platform::TrackedEvent& only_event() {
        events = analytics.Events();
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // reference. The check therefore records a failure and carries on, and the blank event
        // added below keeps front() valid when nothing was tracked.
        EXPECT_EQ(events.size(), 1u);
        if (events.empty()) events.push_back({});
        return events.front();
    }
    std::vector<platform::TrackedEvent> events;
};

// A full set of account values, every optional one present.
CommonEventValues full_values() {
    CommonEventValues v;
    v.PlayerId = 1234567;
    // Three days and one second before 1'700'000'000'000: the gap is 259'201'000 ms, which divided
    // by 86'400'000 gives 3 whole days. The extra second keeps the value off the exact day
    // boundary.
    v.InstalledAt = 1'700'000'000'000ull - 3 * 86'400'000ull - 1000;
    v.Country = "DE";
    v.SettingLanguage = "de";
    v.DeviceId = "device-1";
    v.DeviceType = "phone";
    v.DeviceScreenResolution = "1080 x 1920 @ 60Hz";
    v.DeviceLanguage = "German";
    v.DeviceMemory = "4096";
    v.DeviceSystem = "Android OS 13";
    v.DeviceModel = "desktop";
    // The name of this property is itself data. The value of AttributionId is sent under whatever
    // key stands here, which is why "attribution_id" appears among the expected keys below.
    v.AttributionIdKey = "attribution_id";
    v.AttributionId = "install-9";
    v.Adid = "ad-1";
    v.Idfa = "idfa-1";
    v.AdjustId = "adj-1";
    v.ClientVersion = "1.0.0";
    v.ClientResVersion = "1.0.3";
    v.Nickname = "Chef";
    v.Email = "chef@example.com";
    v.FacebookId = "fb-1";
    v.FacebookEmail = "chef@fb.example.com";
    v.FacebookName = "Chef F";
    v.Coin = 5000;
    v.Diamond = 12;
    v.IapTotal = 499;
    v.ABTestMap23 = "B";
    return v;
}

// The common keys in the order they are written, for a set with its optional fields present.
// "days" has no field of its own, as it is computed from the install time. The list is compared in
// order, so moving a key in the writer breaks the tests that use it.
const KeyTypes kFullCommonKeys = {
    {"player_id", "uint64"},
    {"installed_at", "uint64"},
    {"days", "uint64"},
    {"country", "text"},
    {"platform", "text"},
    {"setting_language", "text"},
    {"device_id", "text"},
    {"device_type", "text"},
    {"device_screen_resolution", "text"},
    {"device_language", "text"},
    {"device_memory", "text"},
    {"device_system", "text"},
    {"device_model", "text"},
    {"attribution_id", "text"},
    {"adid", "text"},
    {"idfa", "text"},
    {"adjust_id", "text"},
    {"client_version", "text"},
    {"client_res_version", "text"},
    {"nickname", "text"},
    {"email", "text"},
    {"facebook_id", "text"},
    {"facebook_email", "text"},
    {"facebook_name", "text"},
    {"coin", "int32"},
    {"diamond", "int32"},
    {"iap_total", "uint64"},
    {"abtest_map23", "text"},
};

// The call is stored as a function so that the loop can clear the earlier events and log lines
// before running it.
struct EventCase {
    const char* name;
    std::function<void()> raise;
    std::string event;
    KeyTypes keys;     // the event's own keys in order, with their types
    std::string line;  // the log line; empty: the event writes none
};

// No provider is set here, so the expected lists hold just the event's own keys. A key missing
// from a list is as much a part of the check as one that is present.
TEST_F(AnalyticsEventsTest, EachEventSendsItsOwnKeysWithTheirTypesAndDropsEmptyValues) {
    RevenueParam purchase;
    purchase.Placement = "Activity";
    purchase.ShopConfigID = 12;
    purchase.ProductID = "pack.small";
    purchase.PriceUs = 499;
    purchase.PaymentID = "pay-1";
    purchase.OrderID = "GPA.1234";
    // Filled on purpose: the expected keys of the purchase case have no entry for it, so the
    // comparison fails if the receipt is ever sent.
    purchase.Receipt = "{\"signature\":\"...\"}";
    // The activity's name shows up in the expected log line of the purchase but not among its
    // keys.
    purchase.Activity = ActivityParam("StarterPackActivity", false, "", 0);
    // The shop id keeps its default of 0. The expected log line still prints that 0, while the
    // "ShopConfigID" key is dropped from the event.
    RevenueParam ad;
    ad.Placement = "AskForEnergy";
    ad.GroupID = "rv_group";

    AnalyticsProperties level;
    level.Set("level_id", 1011);
    // Set directly, so the dropping rule does not apply: the flag is expected in the event
    // although it is false.
    level.Set("ischallenge_mode", false);
    // The explicit type matters, since the expected list wants "uint32" here and "int32" for the
    // plain integer literals around it.
    level.Set("level_pass_time", std::uint32_t{95});
    level.Set("coin", 120);
    level.Set("customer_patience", 0.75f);

    const EventCase cases[] = {
        {"launch step, no data",
         [] { AnalyticsEvents::AddFTEEvent(FTEEvent::FTE_EVENT_LAUNCH_APP); },
         "FTEEvent",
         {{"event_name", "text"}},
         "[BI] FTEEvent: FTE_EVENT_LAUNCH_APP"},
        {"funnel step with one datum",
         [] { AnalyticsEvents::AddFTEEvent(FTEEvent::FTE_EVENT_LEVEL_FTE_POP_1_1, "1011", ""); },
         "FTEEvent",
         {{"event_name", "text"}, {"data1", "text"}},
         "[BI] FTEEvent: FTE_EVENT_LEVEL_FTE_POP_1_1"},
        {"game event, not auto, no data",
         [] { AnalyticsEvents::AddGameEvent(GameEventBI::GAME_EVENT_FIND_KEY, false, "", ""); },
         "GameEvent",
         {{"event_name", "text"}},
         "[BI] GameEvent: GAME_EVENT_FIND_KEY => is_auto=False, data_1=, data_2="},
        {"game event, auto with data",
         [] {
             // The counterpart of the case before, where the false flag and the empty texts leave
             // "event_name" alone. The log line prints the flag and both data in either case, so
             // it differs from what is sent.
             AnalyticsEvents::AddGameEvent(GameEventBI::GAME_EVENT_BINDFACEBOOK_POPUP, true, "setting", "2");
         },
         "GameEvent",
         {{"event_name", "text"}, {"IsAuto", "bool"}, {"Data1", "text"}, {"Data2", "text"}},
         "[BI] GameEvent: GAME_EVENT_BINDFACEBOOK_POPUP => is_auto=True, data_1=setting, data_2=2"},
        {"coin change of 0 to a balance of 0",
         [] { AnalyticsEvents::AddItemChangeEvent(Item::ITEM_COIN, ItemReason::REASON_PASS_LEVEL, 0, 0); },
         "ItemChange",
         {{"item", "text"}, {"reason", "text"}},
         "[BI] ItemChangeEvent: ITEM_COIN, reason: REASON_PASS_LEVEL, offset: 0, current: 0"},
        {"store purchase of diamonds",
         [] {
             // The integers 1021 become texts, hence "text" for "currency" and "data1", while the
             // null second detail yields no key. The offset of -50 is sent because the rule drops
             // 0, not negative numbers. The currency keys come before "data1" whatever order the
             // description was filled in.
             AnalyticsEvents::AddItemChangeEvent(
                 Item::ITEM_DIAMOND,
                 ItemChangeParam(ItemReason::REASON_IAP, 1021, nullptr).SetCurrency(1021).SetCurrencyCount(1),
                 -50, 150);
         },
         "ItemChange",
         {{"item", "text"},
          {"reason", "text"},
          {"amount", "int32"},
          {"current", "int32"},
          {"currency", "text"},
          {"currency_amount", "int32"},
          {"data1", "text"}},
         "[BI] ItemChangeEvent: ITEM_DIAMOND, reason: REASON_IAP, offset: -50, current: 150"},
        {"energy for a level",
         [] {
             // The chained level adds "level_id" between "current" and "data1". No currency was
             // set, so the empty text and the count of 0 drop both currency keys.
             AnalyticsEvents::AddItemChangeEvent(
                 Item::ITEM_ENERGY, ItemChangeParam(ItemReason::REASON_PLAY_LEVEL, "a", "b").SetLevelID(1011),
                 -1, 4);
         },
         "ItemChange",
         {{"item", "text"},
          {"reason", "text"},
          {"amount", "int32"},
          {"current", "int32"},
          {"level_id", "int32"},
          {"data1", "text"},
          {"data2", "text"}},
         "[BI] ItemChangeEvent: ITEM_ENERGY, reason: REASON_PLAY_LEVEL, offset: -1, current: 4"},
        {"verified purchase: no receipt",
         [&] { AnalyticsEvents::AddRevenueEvent(RevenueBI::REVENUE_EVENT_PURCHASE_SUCCESS, purchase); },
         "RevenueEvent",
         {{"event_name", "text"},
          {"Placement", "text"},
          {"ShopConfigID", "int32"},
          {"PriceUs", "int32"},
          {"ProductID", "text"},
          {"OrderID", "text"},
          {"PaymentID", "text"}},
         "[BI] RevenueEvent: REVENUE_EVENT_PURCHASE_SUCCESS => Activity, 12, StarterPackActivity"},
        {"rewarded video tap",
         [&] { AnalyticsEvents::AddRevenueEvent(RevenueBI::REVENUE_EVENT_ADS_RV_TAP, ad); },
         "RevenueEvent",
         {{"event_name", "text"}, {"Placement", "text"}, {"GroupID", "text"}},
         "[BI] RevenueEvent: REVENUE_EVENT_ADS_RV_TAP => AskForEnergy, 0, "},
        {"activity event, every value",
         [] {
             // Every argument is nonempty, so this case fixes the full key order of the event. The
             // log line carries the activity and event names and none of the other values.
             AnalyticsEvents::AddActivityEvent(ActivityBI::ACTIVITY_EVENT_CLOSE, "BattlePass", true,
                                               "TimeEnd", 3, 7);
         },
         "ActivityEvent",
         {{"event_name", "text"},
          {"ActivityName", "text"},
          {"IsAuto", "bool"},
          {"Reason", "text"},
          {"MainProgress", "int32"},
          {"ShopConfigID", "int32"}},
         "[BI] ActivityEvent: BattlePass => ACTIVITY_EVENT_CLOSE"},
        {"activity purchase from its record",
         [] {
             // Goes through the overload that takes a record. The reason "ignored" and the
             // progress 9 are neither empty nor 0, yet the expected keys leave them out: from the
             // record, this overload sends the activity's name.
             AnalyticsEvents::AddActivityEvent(ActivityBI::ACTIVITY_EVENT_PURCHASE_START,
                                               ActivityParam("PiggyBank", false, "ignored", 9), 31);
         },
         "ActivityEvent",
         {{"event_name", "text"}, {"ActivityName", "text"}, {"ShopConfigID", "int32"}},
         "[BI] ActivityEvent: PiggyBank => ACTIVITY_EVENT_PURCHASE_START"},
        {"level tutorial without step",
         [] { AnalyticsEvents::AddGameGuideEvent(GameGuideBI::GAMEGUIDE_EVENT_GUIDE_BEGAN, 3, 0); },
         "GameGuideEvent",
         {{"event_name", "text"}, {"GuideID", "int32"}},
         "[BI] GameGuideEvent: GAMEGUIDE_EVENT_GUIDE_BEGAN, 3, 0"},
        {"world tutorial step by its enumeration",
         [] {
             // A scoped enumeration does not convert to a string view, so this picks the template
             // overload. The step is then sent as the text "FIRST_STEP", not as its number 4.
             AnalyticsEvents::AddWorldGuideEvent(WorldGuideBI::WORLDGUIDE_EVENT_GUIDE_END,
                                                 StepStandIn::FIRST_STEP, 2);
         },
         "WorldGuideEvent",
         {{"event_name", "text"}, {"Step", "text"}, {"SubStep", "int32"}},
         "[BI] WorldGuideEvent: WORLDGUIDE_EVENT_GUIDE_END, FIRST_STEP, 2"},
        {"purchase log, all empty",
         [] { AnalyticsEvents::AddIAPEvent("", "", "", false, ""); },
         "IAPLog",
         {},
         ""},
        {"purchase log, a start",
         [] { AnalyticsEvents::AddIAPEvent("c2s.prepare", "start", "pay-1", true, ""); },
         "IAPLog",
         {{"state", "text"}, {"type", "text"}, {"paymentId", "text"}, {"isTest", "bool"}},
         ""},
        {"account deleted",
         [] { AnalyticsEvents::TrackDeleteAccountEvent(); },
         "DeleteAccount",
         {{"event_name", "text"}},
         ""},
        {"level result",
         [&] { AnalyticsEvents::AddLevelInfoEvent(level); },
         "LevelInfo",
         {{"level_id", "int32"},
          {"ischallenge_mode", "bool"},
          {"level_pass_time", "uint32"},
          {"coin", "int32"},
          {"customer_patience", "float"},
          {"level_coin", "int32"}},
         "[BI] LevelInfo"},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The service and the log gather entries across the loop. Without clearing both,
        // only_event would count the earlier cases and an old line could satisfy the log check.
        analytics.ClearEvents();
        log.Clear();
        c.raise();
        const auto& event = only_event();
        EXPECT_EQ(event.name, c.event);
        EXPECT_EQ(key_types(event.properties), c.keys);
        // An empty line means more than "not checked": the log must then hold no "[BI]" entry at
        // all.
        if (c.line.empty())
            EXPECT_FALSE(log.Contains("[BI]"));
        else
            EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

TEST_F(AnalyticsEventsTest, ValuesAreTheNamesAndTextFormsTheCallerGave) {
    // Complements the table above, which compares types but not values. The detail goes in as the
    // integer 1021 and has to come back as the text "1021", while the amount stays a number.
    AnalyticsEvents::AddItemChangeEvent(Item::ITEM_BOOST_MORE_TIME,
                                        ItemChangeParam(ItemReason::REASON_ACTIVITY, 1021, nullptr), 3, 5);
    const auto& change = only_event().properties;
    EXPECT_EQ(*change.Get<std::string>("item"), "ITEM_BOOST_MORE_TIME");
    EXPECT_EQ(*change.Get<std::string>("reason"), "REASON_ACTIVITY");
    EXPECT_EQ(*change.Get<std::string>("data1"), "1021");
    EXPECT_EQ(*change.Get<std::int32_t>("amount"), 3);

    analytics.ClearEvents();
    AnalyticsEvents::AddGameEvent(GameEventBI::GAME_EVENT_COINSPIN_COIN_NOT_ENOUGH, true, "", "");
    // Both lines fetch the event afresh, so each repeats the check that exactly one was tracked.
    EXPECT_EQ(*only_event().properties.Get<std::string>("event_name"), "GAME_EVENT_COINSPIN_COIN_NOT_ENOUGH");
    EXPECT_EQ(*only_event().properties.Get<bool>("IsAuto"), true);

    analytics.ClearEvents();
    AnalyticsEvents::TrackDeleteAccountEvent();
    // This event repeats its own name under "event_name".
    EXPECT_EQ(*only_event().properties.Get<std::string>("event_name"), "DeleteAccount");
}

TEST_F(AnalyticsEventsTest, TheCommonSetComesFirstWithItsTypesOnceTheAccountAnswers) {
    AnalyticsEvents::SetCommonValuesProvider([] { return std::optional(full_values()); });
    AnalyticsEvents::AddGameEvent(GameEventBI::GAME_EVENT_UNLOCK_MAP, false, "2", "");
    const auto& event = only_event();
    KeyTypes expected = kFullCommonKeys;
    // The event's own keys follow the whole common set. The flag is false and the second datum
    // empty, so "event_name" and "Data1" are the two that remain.
    expected.insert(expected.end(), {{"event_name", "text"}, {"Data1", "text"}});
    EXPECT_EQ(key_types(event.properties), expected);
    EXPECT_EQ(*event.properties.Get<std::uint64_t>("player_id"), 1234567u);
    // Depends on the fixture's clock: the answer is 3 as long as the time lies at least three and
    // less than four days after the install time in full_values.
    EXPECT_EQ(*event.properties.Get<std::uint64_t>("days"), 3u);
    // full_values does not set the platform, so this is the default from the struct.
    EXPECT_EQ(*event.properties.Get<std::string>("platform"), "Google");
    EXPECT_EQ(*event.properties.Get<std::string>("attribution_id"), "install-9");
    EXPECT_EQ(*event.properties.Get<std::int32_t>("coin"), 5000);
}

// Covers the edges of the day count. One millisecond short of a day gives 0 and exactly
// 172'800'000 ms gives 2. An install time 5 seconds ahead must give 0, where a plain unsigned
// subtraction would wrap to a huge number. A time of 0 means not stored and must also give 0, not
// the days since 1970.
TEST_F(AnalyticsEventsTest, EmptyAccountFieldsAreLeftOutAndTheDaysCountFromNow) {
    struct Case {
        const char* name;
        std::uint64_t installed_at;
        std::uint64_t days;
    };
    const std::uint64_t now = clock.UtcNowMs();
    for (const Case c : {Case{"not stored", 0, 0},
                         {"a day less a millisecond", now - 86'399'999, 0},
                         {"two days", now - 2 * 86'400'000ull, 2},
                         {"installed after now", now + 5000, 0}}) {
        SCOPED_TRACE(c.name);
        CommonEventValues values;  // a signed-out player before the wallet and the A/B groups exist
        values.InstalledAt = c.installed_at;
        AnalyticsProperties dict;
        AnalyticsEvents::WriteCommonProperties(values, dict, now);
        // The dropping rule does not cover the whole common set. The player id, install time, day
        // count and purchase total are expected although they may be 0, and so are the language,
        // device and version texts although they are empty. The country, the account texts and the
        // absent optional values are left out.
        EXPECT_EQ(key_types(dict), (KeyTypes{{"player_id", "uint64"},
                                             {"installed_at", "uint64"},
                                             {"days", "uint64"},
                                             {"platform", "text"},
                                             {"setting_language", "text"},
                                             {"device_id", "text"},
                                             {"device_type", "text"},
                                             {"device_screen_resolution", "text"},
                                             {"device_language", "text"},
                                             {"device_memory", "text"},
                                             {"device_system", "text"},
                                             {"device_model", "text"},
                                             {"client_version", "text"},
                                             {"client_res_version", "text"},
                                             {"iap_total", "uint64"}}));
        EXPECT_EQ(*dict.Get<std::uint64_t>("days"), c.days);
        // The install time is sent as stored, even when it is 0 or lies after the current time;
        // just the day count is corrected.
        EXPECT_EQ(*dict.Get<std::uint64_t>("installed_at"), c.installed_at);
    }
}

// Events in a row, the account's values or the clock changing between some of them: each event carries
// the common set of its own moment, as written afresh, then its own keys, and never those of the
// event before it.
TEST_F(AnalyticsEventsTest, EachEventCarriesTheCommonSetOfItsOwnMoment) {
    // The provider captures this variable by reference and copies it at each request, so a change
    // made by a step is visible to the very next event.
    CommonEventValues current = full_values();
    AnalyticsEvents::SetCommonValuesProvider([&current] { return std::optional(current); });
    // A step changes the state, then names one key whose value proves that the change arrived. An
    // empty value means that the key must be missing.
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* key;  // a key the change shows in, and its value there; null: left out
        std::optional<platform::AnalyticsValue> value;
    };
    // The changes add up from step to step. Moving the clock on by a day turns the day count from
    // 3 into 4. Once the attribution key is "device_id", the attribution id replaces the device id
    // under that key, so "install-9" is expected there. The last step restores the account values,
    // but the clock stays a day ahead.
    const Step steps[] = {
        {"first", [] {}, "coin", std::int32_t{5000}},
        {"nothing changed", [] {}, "coin", std::int32_t{5000}},
        {"coins spent", [&] { current.Coin = 4000; }, "coin", std::int32_t{4000}},
        {"nickname cleared", [&] { current.Nickname.clear(); }, "nickname", std::nullopt},
        {"a day later", [&] { clock.Advance(86'400'000ull); }, "days", std::uint64_t{4}},
        {"the attribution key names another common key", [&] { current.AttributionIdKey = "device_id"; },
         "device_id", std::string("install-9")},
        {"the screen changed", [&] { current.DeviceScreenResolution = "720 x 1280 @ 60Hz"; },
         "device_screen_resolution", std::string("720 x 1280 @ 60Hz")},
        {"back as at first", [&] { current = full_values(); }, "device_id", std::string("device-1")},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        step.change();
        analytics.ClearEvents();
        AnalyticsProperties expected;
        // Written from the same values at the same clock time as the event below, so a set kept
        // from an earlier event and not renewed would differ from it.
        AnalyticsEvents::WriteCommonProperties(current, expected, clock.UtcNowMs());
        // Two kinds of event in turn, so keys of the one before would show.
        if (i % 2 == 0) {
            AnalyticsEvents::AddGameEvent(GameEventBI::GAME_EVENT_UNLOCK_MAP, false, "2", "");
            expected.Set("event_name", ToString(GameEventBI::GAME_EVENT_UNLOCK_MAP));
            expected.Set("Data1", "2");
        } else {
            AnalyticsEvents::AddFTEEvent(FTEEvent::FTE_EVENT_LAUNCH_APP);
            // Has no "Data1", so one left over from the game event of the previous step would make
            // the comparison fail.
            expected.Set("event_name", ToString(FTEEvent::FTE_EVENT_LAUNCH_APP));
        }
        const AnalyticsProperties& sent = only_event().properties;
        EXPECT_EQ(sent, expected);
        // Checked apart from the comparison above, because the expected set comes from the same
        // writer: a change that the writer missed would be absent on both sides and go unnoticed
        // there.
        const platform::AnalyticsValue* shown = sent.Find(step.key);
        if (step.value)
            EXPECT_TRUE(shown && *shown == *step.value) << step.key;
        else
            EXPECT_EQ(shown, nullptr) << step.key;
    }
}

// Pins how given properties and the common set merge: a shared key takes the common value but
// keeps its place, and an unrelated key stays untouched.
TEST_F(AnalyticsEventsTest, TheCommonSetReplacesKeysOfTheSameNameAndEventKeysFollow) {
    AnalyticsProperties given;
    // Added first so that its position can be checked afterwards; if the key were removed and
    // added again it would no longer be at index 0.
    given.Set("device_id", "stale");
    given.Set("extra", 1);
    AnalyticsEvents::SetCommonValuesProvider([] { return std::optional(full_values()); });
    const AnalyticsProperties filled = AnalyticsEvents::create_common_event_property_dict(given);
    EXPECT_EQ(filled.Keys()[0], "device_id");  // replaced in place
    EXPECT_EQ(*filled.Get<std::string>("device_id"), "device-1");
    EXPECT_EQ(*filled.Get<std::int32_t>("extra"), 1);

    // An account subsystem that is not registered answers none: nothing is added.
    AnalyticsEvents::SetCommonValuesProvider([] { return std::optional<CommonEventValues>(); });
    // The function takes its properties by value, so the call above left this set unchanged and it
    // can serve as the expected result too.
    EXPECT_EQ(AnalyticsEvents::create_common_event_property_dict(given), given);
    // With no provider at all the outcome is the same as with one that answers none.
    AnalyticsEvents::ClearCommonValuesProvider();
    EXPECT_TRUE(AnalyticsEvents::create_common_event_property_dict().Empty());
}

TEST_F(AnalyticsEventsTest, LevelInfoKeepsTheLevelsCoinsBesideTheWalletBalance) {
    AnalyticsProperties level;
    level.Set("level_id", 1011);
    level.Set("coin", 120);

    AnalyticsEvents::SetCommonValuesProvider([] { return std::optional(full_values()); });
    // Both the level and the wallet use the key "coin". The level's 120 has to be saved under the
    // level coin key, because the common set then puts the balance of 5000 in its place.
    AnalyticsEvents::AddLevelInfoEvent(level);
    const auto& with_wallet = only_event().properties;
    EXPECT_EQ(*with_wallet.Get<std::int32_t>("coin"), 5000);
    EXPECT_EQ(*with_wallet.Get<std::int32_t>(AnalyticsEvents::LevelCoinKey), 120);
    // Unlike the game and funnel events, this one carries no "event_name".
    EXPECT_FALSE(with_wallet.Contains("event_name"));

    analytics.ClearEvents();
    // Without a wallet the common set has no "coin", so nothing replaces the level's own 120. The
    // copy under the level coin key is still sent, so that key holds the level's coins in both
    // situations.
    AnalyticsEvents::SetCommonValuesProvider([] {
        CommonEventValues values = full_values();
        values.Coin.reset();  // the wallet does not exist yet
        return std::optional(values);
    });
    AnalyticsEvents::AddLevelInfoEvent(level);
    const auto& without_wallet = only_event().properties;
    EXPECT_EQ(*without_wallet.Get<std::int32_t>("coin"), 120);
    EXPECT_EQ(*without_wallet.Get<std::int32_t>(AnalyticsEvents::LevelCoinKey), 120);
}

TEST_F(AnalyticsEventsTest, TryAddPropertyAppliesTheDroppingRule) {
    AnalyticsProperties dict;
    // A string literal converts to bool more readily than to a string view. The overload for
    // character pointers prevents that; without it this call would add a true flag instead of
    // dropping an empty text.
    AnalyticsEvents::TryAddProperty(dict, "empty", "");
    AnalyticsEvents::TryAddProperty(dict, "zero", 0);
    AnalyticsEvents::TryAddProperty(dict, "no", false);
    EXPECT_TRUE(dict.Empty());
    AnalyticsEvents::TryAddProperty(dict, "text", "x");
    // Shows that the rule tests for 0 and not for positive numbers: an offset such as -1 has to
    // reach the event.
    AnalyticsEvents::TryAddProperty(dict, "negative", -1);
    AnalyticsEvents::TryAddProperty(dict, "yes", true);
    AnalyticsEvents::TryAddProperty(dict, "string", std::string("s"));
    EXPECT_EQ(key_types(dict),
              (KeyTypes{{"text", "text"}, {"negative", "int32"}, {"yes", "bool"}, {"string", "text"}}));
}

TEST_F(AnalyticsEventsTest, DeviceValuesComeFromTheEngineAndTheHost) {
    // The device type and version name are read from the host, the remaining device facts from the
    // engine, so the test gives both sides values it can recognise.
    host.GetSettings().device_type = "tablet";
    host.GetSettings().version_name = "2.0.1";
    engine::Device& device = engine.GetDevice();
    device.system_memory_mb = 3072;
    device.system_language = "ChineseSimplified";
    device.operating_system = "Android OS 14 / API-34";
    device.model = "Pixel";
    engine.GetScreen().width = 1080;
    engine.GetScreen().height = 2400;
    engine.GetScreen().refresh_rate = 90;
    engine.GetDevice().unique_identifier = "engine-id";
    const CommonEventValues values = CommonEventValues::DeviceValues("Quillbrook1");
    // The device id signs the install in: analytics get the install id, a digest of it, instead.
    EXPECT_EQ(engine.GetKeyValueStore().GetString("Quillbrook1_DeviceID"), "engine-id");
    EXPECT_EQ(values.DeviceId, vexa::NativeManager::GetInstallID("Quillbrook1"));
    EXPECT_EQ(values.DeviceId.size(), 40u);
    // Guards against the install id containing the device id as plain text, which the length check
    // alone would not show.
    EXPECT_EQ(values.DeviceId.find("engine-id"), std::string::npos);
    EXPECT_EQ(values.DeviceType, "tablet");
    EXPECT_EQ(values.ClientVersion, "2.0.1");
    EXPECT_EQ(values.DeviceScreenResolution, "1080 x 2400 @ 90Hz");
    // The memory size is a number of megabytes in the engine but is sent as text.
    EXPECT_EQ(values.DeviceMemory, "3072");
    EXPECT_EQ(values.DeviceLanguage, "ChineseSimplified");
    EXPECT_EQ(values.DeviceSystem, "Android OS 14 / API-34");
    EXPECT_EQ(values.DeviceModel, "Pixel");
    EXPECT_EQ(values.Platform, "Google");
}

// Each answer describes the screen as it is when asked, whatever was asked before.
TEST_F(AnalyticsEventsTest, TheScreenIsDescribedAsItIsAtEachAsking) {
    engine::Screen& screen = engine.GetScreen();
    struct Case {
        int width, height, refresh_rate;
        const char* text;
    };
    for (const Case& c :
         {Case{1080, 1920, 60, "1080 x 1920 @ 60Hz"}, Case{1080, 1920, 60, "1080 x 1920 @ 60Hz"},
          Case{720, 1920, 60, "720 x 1920 @ 60Hz"}, Case{720, 1280, 60, "720 x 1280 @ 60Hz"},
          Case{720, 1280, 120, "720 x 1280 @ 120Hz"}, Case{1080, 1920, 60, "1080 x 1920 @ 60Hz"}}) {
        SCOPED_TRACE(c.text);
        screen.width = c.width;
        screen.height = c.height;
        screen.refresh_rate = c.refresh_rate;
        EXPECT_EQ(CommonEventValues::DeviceValues("Quillbrook1").DeviceScreenResolution, c.text);
    }
}

// Casting from numbers ties each name to its value, so inserting or renumbering an enumerator
// shows up here. Values without a name, such as 96 just past the last funnel step listed, or 10
// and 8 in the item and reason sets, turn into their digits.
TEST(AnalyticsEnums, ValuesCarryTheirNamesAndUnnamedValuesTheirNumber) {
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {ToString(FTEEvent::FTE_EVENT_LAUNCH_APP), "FTE_EVENT_LAUNCH_APP"},
        {ToString(static_cast<FTEEvent>(13)), "FTE_EVENT_LEVEL_HIGHLIGHT_ENTRY_2_1"},
        {ToString(static_cast<FTEEvent>(58)), "FTE_EVENT_TIER2_FTE_POP"},
        {ToString(static_cast<FTEEvent>(63)), "FTE_EVENT_FREE_BOOST_TAP_SHOP_TAB_BOOST"},
        {ToString(static_cast<FTEEvent>(90)), "FTE_EVENT_EXTRA_JOB_FTE_POP"},
        {ToString(static_cast<FTEEvent>(95)), "FTE_EVENT_CONNECT_FB_POP"},
        {ToString(static_cast<FTEEvent>(96)), "96"},
        {ToString(static_cast<GameEventBI>(16)), "GAME_EVENT_COINSPIN_COIN_NOT_ENOUGH"},
        {ToString(static_cast<GameEventBI>(25)), "GAME_EVENT_BINDFACEBOOK_FAILED"},
        {ToString(static_cast<Item>(201)), "ITEM_COIN"},
        {ToString(static_cast<Item>(404)), "ITEM_BOOST_INFINITY_COMBO_TWISTER"},
        {ToString(static_cast<Item>(10)), "10"},
        {ToString(static_cast<ItemReason>(41)), "REASON_FESTIVAL_LEVEL"},
        {ToString(static_cast<ItemReason>(8)), "8"},
        {ToString(static_cast<RevenueBI>(10)), "REVENUE_EVENT_PURCHASE_CLIENT_SUCCESS"},
        {ToString(static_cast<ActivityBI>(8)), "ACTIVITY_EVENT_PURCHASE_SUCCESS"},
        {ToString(static_cast<GameGuideBI>(4)), "GAMEGUIDE_EVENT_STEP_END"},
        {ToString(static_cast<WorldGuideBI>(1)), "WORLDGUIDE_EVENT_GUIDE_END"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);
}

TEST(ItemChangeParam, KeepsTheTextFormOfEachDetailAndChains) {
    // Compiles because the constructor with a single argument is not explicit. Callers rely on
    // this when they pass a bare reason where a description is expected.
    const ItemChangeParam from_reason = ItemReason::REASON_FTE;
    EXPECT_EQ(from_reason.Reason, ItemReason::REASON_FTE);
    EXPECT_EQ(from_reason.Data1, std::nullopt);
    EXPECT_EQ(from_reason.LevelID, 0);

    // A literal arrives as a character array and not as a pointer, so it takes the general
    // formatting branch of TextOf, while nullptr takes the branch that yields none.
    const ItemChangeParam texts(ItemReason::REASON_ACTIVITY, "BattlePassActivity", nullptr);
    EXPECT_EQ(texts.Data1, "BattlePassActivity");
    EXPECT_EQ(texts.Data2, std::nullopt);

    const char* none = nullptr;
    const ItemChangeParam mixed(ItemReason::REASON_MAIL, 1021, 2.5f);
    EXPECT_EQ(mixed.Data1, "1021");
    EXPECT_EQ(mixed.Data2, "2.5");
    // Two more ways to say none: an optional without a value, and a character pointer that is
    // null. The pointer is tested before a string is built from it.
    const ItemChangeParam others(ItemReason::REASON_MAIL, std::optional<int>(), none);
    EXPECT_EQ(others.Data1, std::nullopt);
    EXPECT_EQ(others.Data2, std::nullopt);
    // An enumeration is kept by its name. A filled optional is unwrapped first and its content
    // converted by a second call of TextOf, so 7 becomes "7".
    const ItemChangeParam named(ItemReason::REASON_MAIL, FTEEvent::FTE_EVENT_PRIVACY_POP,
                                std::optional<int>(7));
    EXPECT_EQ(named.Data1, "FTE_EVENT_PRIVACY_POP");
    EXPECT_EQ(named.Data2, "7");

    ItemChangeParam chained(ItemReason::REASON_IAP);
    // The setters return the object itself by reference. The address check below would fail if one
    // of them returned a copy, and the later settings would then be lost on the original.
    ItemChangeParam& same = chained.SetLevelID(2011).SetCurrency(1021).SetCurrencyCount(3);
    EXPECT_EQ(&same, &chained);
    EXPECT_EQ(chained.LevelID, 2011);
    EXPECT_EQ(chained.Currency, "1021");
    EXPECT_EQ(chained.CurrencyCount, 3);
    // A second call replaces the earlier "1021" and does not add to it.
    EXPECT_EQ(chained.SetCurrency("DIAMOND").Currency, "DIAMOND");
}

}  // namespace
}  // namespace vexa::testing
