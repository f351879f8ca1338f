/*
 * Runs the account through simulated frames and checks what it passes on: timed requests,
 * analytics and server-side event properties, ids, attribution logs, the ads configuration and
 * fields of the save. AccountTimers starts the account itself with a client that never answers, so
 * its periods can be measured without replies interfering. AccountReportsTest starts the account
 * in SetUp, after the scripted ads service is installed; its tests then change the stored state,
 * call the account or replace the save, and read the result from the fakes or from storage.
 * Recorded events, requests and logs accumulate, so tests clear them where a count or a match must
 * cover just one step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/bi_manager.h"
#include "framework/api/proto/api/bi.pb.h"
#include "framework/api/proto/common.pb.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/environment.h"
#include "framework/device/native_manager.h"
#include "game/testing/account_fixture.h"
#include "game/testing/service_fakes.h"

namespace game {
namespace {

using testing::AccountTest;

// An HTTP client that takes every request and never answers it: what was sent, and when.
class SilentHttpClient final : public platform::HttpClient {
public:
    struct Sent {
        std::string path;
        // Read from the clock reference at the moment of sending, so it has the resolution of the
        // test's frame step.
        double at;  // the test's game time
    };
    // Keeps a reference to the caller's clock, not a copy: each send is stamped with the value the
    // test has reached by then. The variable must therefore outlive this client.
    explicit SilentHttpClient(const double& now) : _now(now) {}
    std::vector<Sent> sent;

    // Drops the handlers unnamed, so no completion can ever be delivered. The request counts as
    // outstanding for as long as the caller holds it.
    std::unique_ptr<platform::HttpRequest> Send(platform::HttpRequestOptions options,
                                                platform::HttpHandlers) override {
        const size_t path = options.url.find('/', std::string("https://").size());
        sent.push_back({path == std::string::npos ? "/" : options.url.substr(path), _now});
        return std::make_unique<Handle>();
    }
    void Poll() override {}
    // Nothing ever finishes, so the number sent is also the number active. Clearing the list
    // resets this count too.
    int ActiveCount() const override { return static_cast<int>(sent.size()); }
    // Keeps the order of sending, which lets the test compare the n-th send with the n-th expected
    // time.
    std::vector<double> TimesOf(const std::string& path) const {
        std::vector<double> times;
        for (const Sent& s : sent)
            if (s.path == path) times.push_back(s.at);
        return times;
    }

private:
    struct Handle final : platform::HttpRequest {
        void Cancel() override {}
        // Never done: an operation that waits for its answer before sending again sends once and
        // then stays quiet.
        bool IsDone() const override { return false; }
    };
    const double& _now;
};

struct TimerCase {
    const char* name;
    bool signed_in;  // a valid token, a known country and a save newer than the server's
    // A path missing from the map is expected to see no send at all, not to be ignored.
    std::map<std::string, std::vector<double>> sends;  // path -> when, over 300 s
};
// Cases print as their names in the test output.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class AccountTimers : public AccountTest, public ::testing::WithParamInterface<TimerCase> {};

// Steps 300 s of game time in half-second frames and compares the stamp of each send with the
// account's own timers, which began slightly before the test's clock.
TEST_P(AccountTimers, EachTimerRunsItsOperationOncePerPeriodFromTheStart) {
    const TimerCase& c = GetParam();
    double now = 0.;
    SilentHttpClient silent(now);
    APISettings settings;
    settings.Client = &silent;
    StartAccount(settings);
    if (c.signed_in) {
        // The sign-in is written straight into the record because the silent client could never
        // answer a login. Both expiry times lie 3,600,000 s ahead, far beyond the 300 s run, so
        // neither token comes up for renewal.
        Auth().SetToken("token");
        Auth().SetTokenExpireTime(clock.UtcNowMs() + 3'600'000'000ull);
        Auth().SetRefreshToken("refresh");
        Auth().SetRefreshTokenExpireTime(clock.UtcNowMs() + 3'600'000'000ull);
        Common().SetCountry("US");
        // Local version 3 against synced version 0 marks the save as newer than the server's,
        // which gives the profile timer something to upload.
        storage->SetLocalStorageVersion(3, false);
        storage->SetSyncStorageVersion(0, true);
    }
    // What the start's own frames already counted: the timers started with the account.
    const double started = engine.Time().time - account_started_at;
    // The expected times count from the account's start, while now begins at 0 after it, so the
    // checks below subtract this offset. Under a second, it can't bring a further period, such as
    // the login at 360 s, into the run.
    ASSERT_LT(started, 1.);
    // Requests from the start itself would otherwise be counted as timer sends.
    silent.sent.clear();
    // 600 frames of 0.5 s make 300 s, just enough for the 300 s timer to fire on the last frame.
    // The step is exact in binary, so now gathers no rounding error.
    constexpr double kDt = 0.5;
    for (int frame = 0; frame < 600; ++frame) {
        now += kDt;  // the time at the end of the frame, when its sends happen
        RunFrames(1, static_cast<float>(kDt));
    }
    // The common fields, every second.
    EXPECT_EQ(Common().Platform(), 1);
    EXPECT_EQ(Common().NativeVersion(), std::to_string(framework->NativeManager()->GetVersionCode()));
    for (const char* path : {"/login", "/refresh", "/api/game/profile/update", "/api/game/persona/update",
                             "/api/game/config/read"}) {
        SCOPED_TRACE(path);
        const auto it = c.sends.find(path);
        const std::vector<double> expected = it == c.sends.end() ? std::vector<double>{} : it->second;
        const std::vector<double> times = silent.TimesOf(path);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(times.size(), expected.size());
        for (size_t i = 0; i < times.size(); ++i) {
            // On the frame that completes the period, counted from the account's start: never
            // before, and no later than that frame.
            EXPECT_GE(times[i], expected[i] - started - 1e-3) << "send " << i << " came early";
            // With started = 0.1, a send due at 30 s may be stamped from 29.899 up to, but not
            // including, 30.4. The frame ending at 29.5 has reached 29.6 s of account time and the
            // one ending at 30.0 has reached 30.1 s, so the stamp is 30.0.
            EXPECT_LT(times[i], expected[i] - started + kDt) << "send " << i << " came late";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountTimers,
    ::testing::Values(
        // The profile upload runs at 30 s and waits while its answer is out; the persona every
        // 120 s; the client configuration at 300 s; a valid token needs no re-authentication.
        TimerCase{"signed_in",
                  true,
                  {{"/api/game/profile/update", {30.}},
                   {"/api/game/persona/update", {120., 240.}},
                   {"/api/game/config/read", {300.}}}},
        // A guest without a sign-in: a device login every 60 s, and nothing that needs the sign-in.
        TimerCase{"signed_out_guest", false, {{"/login", {60., 120., 180., 240., 300.}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Base fixture for the tests that need a running account with a recording ads service.
class AccountReportsTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // Installed before the account starts, so that the service is already registered when the
        // account's start code runs.
        ads_installation = services.Install<AdsService>(ads);
        StartAccount();
    }
    testing::ScriptedAds ads;
    // Declared after ads so that it is destroyed first; in the opposite order the installation
    // would outlast the object it refers to.
    vexa::ServiceRegistry::Installation ads_installation;
};

// Gives the account known values, sends one event and compares its properties by their literal key
// names, so a renamed key fails here.
TEST_F(AccountReportsTest, EveryEventCarriesTheCommonProperties) {
    const std::uint64_t player = SignIn();
    Common().SetFacebookID("fb-1");
    Common().SetFacebookName("Fay");
    Common().SetAdjustID("adj-9");
    Common().SetRevenueUSDCents(499);
    // Three days and 5 ms after the sign-in, whose time is the install time: "days" must come out
    // as the 3 whole days, with the remainder dropped.
    clock.Advance(3 * 86'400'000ull + 5);
    Wallet().AddCoin(10, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    RunFrames(1);  // the account finds the A/B subsystem on its tick
    // Drops what the sign-in and the set-up reported, so the event below is the only one in the
    // list.
    analytics.ClearEvents();

    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_ENTER_LOGIN_SCREEN, "from-test");
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 1u);
    const platform::AnalyticsProperties& p = events[0].properties;
    EXPECT_EQ(*p.Get<std::uint64_t>("player_id"), player);
    EXPECT_EQ(*p.Get<std::uint64_t>("installed_at"), Common().InstallTimestamp());
    EXPECT_EQ(*p.Get<std::uint64_t>("days"), 3u);
    EXPECT_EQ(*p.Get<std::string>("country"), "US");
    EXPECT_EQ(*p.Get<std::string>("platform"), "Google");
    EXPECT_EQ(*p.Get<std::string>("setting_language"), "en");
    EXPECT_EQ(*p.Get<std::string>("device_id"), vexa::NativeManager::GetInstallID(kProject));
    EXPECT_EQ(*p.Get<std::string>("appsflye_id"), attribution.GetInstallId());
    EXPECT_EQ(*p.Get<std::string>("adjust_id"), "adj-9");
    EXPECT_EQ(*p.Get<std::string>("facebook_id"), "fb-1");
    EXPECT_EQ(*p.Get<std::string>("facebook_name"), "Fay");
    EXPECT_EQ(*p.Get<std::int32_t>("coin"), Wallet().Coin());
    EXPECT_EQ(*p.Get<std::int32_t>("diamond"), Wallet().Diamond());
    EXPECT_EQ(*p.Get<std::uint64_t>("iap_total"), 499u);
    EXPECT_EQ(*p.Get<std::string>("abtest_map23"), "A");
    EXPECT_EQ(*p.Get<std::string>("event_name"), "FTE_EVENT_ENTER_LOGIN_SCREEN");
    EXPECT_EQ(*p.Get<std::string>("data1"), "from-test");
    // Empty texts are left out; the rest are there whatever their value.
    for (const char* absent : {"adid", "idfa", "nickname", "email", "facebook_email", "data2"})
        EXPECT_EQ(p.Find(absent), nullptr) << absent;
    // These describe the machine and the build, so their presence is checked and not their values.
    for (const char* present : {"device_type", "device_screen_resolution", "device_language", "device_memory",
                                "device_system", "device_model", "client_version", "client_res_version"})
        EXPECT_NE(p.Find(present), nullptr) << present;
    // 28 keys of the common set, less the six empty ones, plus the event's two.
    EXPECT_EQ(p.Size(), 28u - 5u + 2u);
    // The device id signs the install in: no property carries it.
    const std::string device_id = vexa::NativeManager::GetDeviceID(kProject);
    // Searching the serialized line covers keys and values together, including any property added
    // later.
    EXPECT_EQ(platform::DesktopAnalytics::ToJsonLine(events[0]).find(device_id), std::string::npos);
}

TEST_F(AccountReportsTest, WithoutTheAccountEventsCarryOnlyTheirOwnKeys) {
    vexa::SubsystemContainer* container = framework->SubsystemContainer();
    // Deregistration is a task, so it needs frames to run; the events are cleared only after that,
    // to leave out anything reported on the way. With no text argument the event then has a single
    // key of its own.
    engine.StartTask(*container, container->DeregisterSubsystem<AccountManager>());
    RunFrames(3);
    analytics.ClearEvents();
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_ENTER_LOGIN_SCREEN);
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0].properties.Size(), 1u);
}

// The account's attribution callbacks only log what the service reports; the failures are errors.
TEST_F(AccountReportsTest, TheAccountsAttributionCallbacksLogWhatTheServiceReports) {
    // Uses attribution services of its own, wired to the account's listener, to script a failed
    // conversion, a link that opens and a link that fails.
    platform::DesktopAttribution::Options options;
    options.conversion_error = "no network";
    platform::DesktopAttribution service(options);
    service.Init("key", "", &account->AttributionListener());
    service.Start();
    service.OpenByLink({{"campaign", "spring"}, {"media_source", "mail"}});
    service.FailLinkOpen("broken link");
    // The log is cleared after the events are queued and before Poll, so the lines checked below
    // come from the callbacks that Poll delivers.
    log.Clear();
    service.Poll();
    const struct {
        const char* text;
        engine::LogSeverity severity;
    } expected[] = {
        {"AccountManager: attribution conversion data failed: no network", engine::LogSeverity::Error},
        {"AccountManager: attribution of the app's opening: campaign=spring, media_source=mail",
         engine::LogSeverity::Info},
        {"AccountManager: attribution of the app's opening failed: broken link", engine::LogSeverity::Error},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        bool found = false;
        // Text and severity must match on the same line: a failure logged as Info does not count
        // as found.
        for (const auto& line : log.Lines())
            found |= line.text.find(e.text) != std::string::npos && line.severity == e.severity;
        EXPECT_TRUE(found);
    }
    // Default options, with no conversion error, give the successful conversion of an organic
    // install.
    platform::DesktopAttribution organic;
    organic.Init("key", "", &account->AttributionListener());
    organic.Start();
    organic.Poll();
    EXPECT_TRUE(log.Contains("AccountManager: attribution conversion data: is_first_launch=true, status=Organic"));
}

// One sign-in must bring the same decimal player id to analytics, attribution, the BI context and
// the ads service.
TEST_F(AccountReportsTest, TheAnalyticsIdsFollowThePlayer) {
    const std::uint64_t player = SignIn();
    const std::string id = std::to_string(player);
    EXPECT_EQ(analytics.UserId(), id);
    EXPECT_EQ(attribution.AdditionalData().at("ta_account_id"), id);
    EXPECT_EQ(framework->SubsystemContainer()->Subsystem<vexa::BIManager>()->Context().AnalyticsUserID, id);
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(ads.UserIds.empty());
    EXPECT_EQ(ads.UserIds.back(), id);
    const auto& context = framework->SubsystemContainer()->Subsystem<vexa::BIManager>()->Context();
    EXPECT_EQ(context.PurchaseEventName, "purchase");
    EXPECT_EQ(context.LoginEventName, "social_login");
}

TEST_F(AccountReportsTest, ThePersonaGoesUpWithTheStoredDefaultsOnceTheCountryIsKnown) {
    Common().SetCountry(std::nullopt);
    const std::uint64_t player = SignIn();
    // Cleared a second time because the sign-in stores the country from the server's reply;
    // without this the check would find one and send the persona.
    Common().SetCountry(std::nullopt);
    account->CheckSyncPersonal();
    Idle();
    EXPECT_EQ(Requests("/api/game/persona/update"), 0)
        << "no persona before the first login told the country";

    Common().SetCountry("DE");
    // Stored as the number 1, it must arrive as PLATFORM_GOOGLE. The name and the avatar fields
    // are left unset, so the values compared below are the defaults.
    Common().SetPlatform(1);
    Cook().SetStarCount(14);
    Common().SetRevenueTimes(2);
    account->CheckSyncPersonal();
    ASSERT_TRUE(Idle());
    const auto persona = server->Store().PersonaOf(player);
    ASSERT_TRUE(persona);
    EXPECT_EQ(persona->name, "");
    EXPECT_EQ(persona->avatar_id, "portrait_1");
    EXPECT_EQ(persona->avatar_frame_id, "portrait_frame_1");
    EXPECT_EQ(persona->country, "DE");
    EXPECT_EQ(persona->star_count, 14u);
    EXPECT_EQ(persona->iap_count, 2u);
    EXPECT_EQ(persona->platform, PLATFORM_GOOGLE);
    EXPECT_TRUE(log.Contains("c.Country:DE - c.Name: - c.Platform:1 - c.AvatarId:portrait_1"));
    EXPECT_TRUE(log.Contains("发送 CUpdatePersona 接口成功"));
}

TEST_F(AccountReportsTest, ThePersonaWithoutASignInMakesTheGuestSignInAgain) {
    // The country is set so that the check gets past its country condition and fails on the absent
    // token instead. That refusal is made without asking the server, and it leads a guest to one
    // device login.
    Common().SetCountry("US");
    account->CheckSyncPersonal();  // no token: the client's own 17
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Requests("/login"), 1);
    EXPECT_TRUE(account->IsLogin());
}

TEST_F(AccountReportsTest, TheClientConfigurationHandsItsAdsPartOn) {
    SignIn();  // a login runs the check once
    ASSERT_FALSE(ads.AdsConfigs.empty());
    EXPECT_EQ(ads.AdsConfigs.back(), R"({"AdsConfigList": []})");
    std::vector<std::string> heard;
    // Connected after the sign-in's own configuration check, so heard holds just the update that
    // OnEnterGame triggers.
    account->OnUpdateAdsConfig.Connect([&](const std::string& text) { heard.push_back(text); });
    server->SetAdsConfig(R"({"AdsConfigList": [{"Id": 1}]})");
    account->OnEnterGame();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(heard, std::vector<std::string>{R"({"AdsConfigList": [{"Id": 1}]})"});
    EXPECT_EQ(ads.AdsConfigs.back(), heard.back());
    // Not signed in: nothing is asked.
    Auth().SetToken(std::nullopt);
    // The earlier reads are in the journal too; clearing it makes the zero below speak of this
    // call alone.
    server->ClearJournal();
    account->CheckSyncConfig();
    Idle();
    EXPECT_EQ(Requests("/api/game/config/read"), 0);
}

// Covers both directions: a switch writes through to the save, and a replaced save sets the
// switches.
TEST_F(AccountReportsTest, TheAudioSwitchesAndTheSaveTimeAreKeptInTheSave) {
    vexa::AudioManager* audio = framework->AudioManager();
    ASSERT_NE(audio, nullptr);
    audio->SetMusicOpen(false);
    EXPECT_FALSE(Common().MusicOpen());
    audio->SetSoundOpen(false);
    EXPECT_FALSE(Common().SoundOpen());
    // A replaced save sets the switches from its own record.
    ASSERT_TRUE(storage->ReplaceStorage(R"({"CommonStorage": {"_musicopen": true, "_soundopen": false}})"));
    // Both switches were off, so music turning on shows that the value came from the new record,
    // while sound stays off as that record says.
    EXPECT_TRUE(audio->IsMusicOpen());
    EXPECT_FALSE(audio->IsSoundOpen());
    // A fixed clock makes the time stamped by the flush exactly comparable.
    clock.Set(1'750'000'000'000ull);
    FlushSave();
    EXPECT_EQ(Common().SaveTimestamp(), 1'750'000'000'000ull);
}

struct MigrationCase {
    const char* name;
    const char* common;  // the CommonStorage record of the save
    size_t entries;      // purchase-history entries afterwards
};
// Cases print as their names in the test output.
void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.name; }

// The account is already running when a case's save is loaded, so the migration is triggered by
// the replacement of the save and not by the start.
class PurchaseHistoryMigration : public AccountReportsTest,
                                 public ::testing::WithParamInterface<MigrationCase> {};

// Loads an old record, then loads the migrated save again: the flag travels in the serialized text
// and keeps the second load from adding an entry.
TEST_P(PurchaseHistoryMigration, AnOldSavesPurchasesAreRecordedOnce) {
    const MigrationCase& c = GetParam();
    ASSERT_TRUE(storage->ReplaceStorage(std::string(R"({"CommonStorage": )") + c.common + "}"));
    EXPECT_TRUE(Common().PurchaseHistoryMigrated());
    EXPECT_EQ(Common().PurchaseHistory().Count(), c.entries);
    if (c.entries == 1) {
        // The history is keyed by time in seconds, and the migrated entry gets the second of the
        // migration, not of the original purchase.
        const std::string* product = Common().PurchaseHistory().Find(vexa::Utils::CurrentSecondTimestamp());
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(*product, "com.quorvix.pantrova.diamond2");
    }
    // Another reset of the same save adds nothing.
    ASSERT_TRUE(storage->ReplaceStorage(storage->SerializeStorage()));
    EXPECT_EQ(Common().PurchaseHistory().Count(), c.entries);
}

// The cases separate the two conditions: 0 cents records nothing, 999 cents without the flag
// records one entry, and 999 cents with the flag records none. The flag is set afterwards in all
// three, so a save with no purchases is also settled for good.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseHistoryMigration,
    ::testing::Values(MigrationCase{"no_purchases", R"({"_revenueusdcents": 0})", 0},
                      MigrationCase{"purchases_not_migrated", R"({"_revenueusdcents": 999})", 1},
                      MigrationCase{"purchases_migrated_already",
                                    R"({"_revenueusdcents": 999, "_purchaseHistoryMigrated": true})", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The fix runs when a save is loaded and is governed by a flag inside that save, so a save whose
// flag is false runs it again on the same device.
TEST_F(AccountReportsTest, TheDownloadCacheFixDeletesTheFourFilesOncePerSave) {
    std::vector<std::string> paths;
    for (const std::string& relative : AccountManager::FixedDownloadPaths())
        paths.push_back(vexa::UtilsExtension::ToDownloadPath(relative));
    // Two of the four are there.
    for (size_t i = 0; i < 2; ++i) {
        // An output stream creates the file but not its folders. The stream is a temporary, so the
        // file is written and closed by the end of its statement, before the fix looks for it.
        std::filesystem::create_directories(std::filesystem::path(paths[i]).parent_path());
        std::ofstream(paths[i]) << "old";
    }
    // The flag is written as false explicitly, which makes this load run the fix.
    ASSERT_TRUE(
        storage->ReplaceStorage(R"({"CommonStorage": {"_downloadMusicSpriteAtlasMigrated": false}})"));
    EXPECT_TRUE(Common().DownloadMusicSpriteAtlasMigrated());
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_FALSE(std::filesystem::exists(paths[i]));
        // The log tells the two outcomes apart: indexes 0 and 1 were created above and are
        // deleted, the others are reported as not existing, which is no error.
        EXPECT_TRUE(log.Contains((i < 2 ? "fix149: delete " : "fix149: file not exist ") + paths[i]));
    }
    // Once done, a file that comes back stays.
    std::ofstream(paths[0]) << "new";
    ASSERT_TRUE(storage->ReplaceStorage(storage->SerializeStorage()));
    EXPECT_TRUE(std::filesystem::exists(paths[0]));
    EXPECT_TRUE(log.Contains("fix149: call fix assets149, migrated = True"));
}

// The device id serves as a sign-in credential, so the record must identify the install by the
// separate install id; the inequality would also catch the two ids becoming the same value.
TEST_F(AccountReportsTest, AServerSideRecordNamesTheInstallNotTheDevice) {
    const std::uint64_t player = SignIn();
    CCreateBI record;
    account->FillEventProperty(record);
    EXPECT_EQ(record.player_id(), player);
    EXPECT_EQ(record.device_id(), vexa::NativeManager::GetInstallID(kProject));
    EXPECT_NE(record.device_id(), vexa::NativeManager::GetDeviceID(kProject));
    EXPECT_EQ(record.platform(), "Google");
    EXPECT_EQ(record.country(), "US");
}

}  // namespace
}  // namespace game
