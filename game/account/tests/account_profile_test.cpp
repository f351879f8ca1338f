#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
#include <ostream>
#include <string>

#include "engine/key_value_store.h"
#include "engine/ui_text.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/core/rijndael_utils.h"
#include "game/account/choose_profile_window.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/testing/account_fixture.h"

namespace game {
namespace {

using testing::AccountTest;

// A save of `player` whose account record carries a name, so a test can tell whose save is live;
// its one-time migrations have run, as in every save this client uploads.
std::string SaveNamed(std::uint64_t player, const std::string& name, int max_level = 0, int diamonds = 30) {
    nlohmann::json save;
    save["CommonStorage"]["_playerid"] = player;
    save["CommonStorage"]["_playerName"] = name;
    save["CommonStorage"]["_savetimestamp"] = 1'700'000'000'000ull;
    save["CommonStorage"]["_purchaseHistoryMigrated"] = true;
    save["CommonStorage"]["_downloadMusicSpriteAtlasMigrated"] = true;
    save["CookStorage"]["_maxlevel"] = max_level;
    save["CookStorage"]["_cookingdiamond"] = diamonds;
    return save.dump();
}

class AccountProfileTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        if (on_disk) engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(StorePath()));
        StartAccount();
        player = SignIn();
        Common().SetPlayerName("device");
        FlushSave();
        RunFrames(8, 0.25f);  // past the next check point: nothing is left to save
        // The login's own upload is forgotten: each case puts up the server's copy it needs.
        ASSERT_TRUE(server->PutProfile(player, {"", 0, false}));
        server->ClearJournal();
    }
    void SetVersions(std::uint64_t local, std::uint64_t sync, std::uint64_t send_sync) {
        storage->SetLocalStorageVersion(local, false);
        storage->SetSyncStorageVersion(sync, false);
        storage->SetSendSyncStorageVersion(send_sync, true);
    }
    std::optional<AccountProfileResult> Download(bool auto_open = true, bool force = false) {
        std::optional<AccountProfileResult> result;
        account->GetProfileFromServer([&](AccountProfileResult r) { result = r; }, auto_open, force, nullptr);
        EXPECT_TRUE(Settle([&] { return result.has_value(); }));
        Idle();
        return result;
    }
    ChooseProfileWindow* ChooseWindow() const {
        auto* window = framework->UIManager()->FindWindow<ChooseProfileWindow>(std::string());
        const bool open = window && (window->State() == vexa::WindowUI::WindowState::Opened ||
                                     window->State() == vexa::WindowUI::WindowState::OpenAnimation);
        return open ? window : nullptr;
    }
    std::string LiveName() { return Common().PlayerName(); }
    std::string StorePath() const { return (folder / "prefs.sqlite").string(); }
    // A counter as another process opening the store now reads it; 0 when it holds none.
    std::uint64_t StoredCounter(std::string_view key) const {
        engine::KeyValueStore reopened(StorePath());
        const auto plain = vexa::RijndaelUtils::DecryptFromText(reopened.GetString(key));
        std::uint64_t value = 0;
        if (plain.Ok()) std::from_chars(plain.value.data(), plain.value.data() + plain.value.size(), value);
        return value;
    }

    bool on_disk = false;  // the device store in a file rather than in memory
    std::uint64_t player = 0;
};

class AccountProfileOnDiskTest : public AccountProfileTest {
protected:
    void SetUp() override {
        on_disk = true;
        AccountProfileTest::SetUp();
    }
};

struct DecisionCase {
    const char* name;
    std::uint64_t server_version;
    bool server_force;
    std::uint64_t local, sync, send_sync;
    AccountProfileResult result;
    const char* live;  // whose save is live afterwards: "device" or "server"
    bool choose_window;
    bool uploads;
    std::uint64_t local_after, sync_after;  // the counters once the dust has settled
};
// Cases print as their names in the test output.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class ProfileDecision : public AccountProfileTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(ProfileDecision, TheVersionsDecideWhichCopyWins) {
    const DecisionCase& c = GetParam();
    if (c.server_version > 0) {
        ASSERT_TRUE(
            server->PutProfile(player, {SaveNamed(player, "server"), c.server_version, c.server_force}));
    }
    SetVersions(c.local, c.sync, c.send_sync);
    EXPECT_EQ(Download(), c.result);
    EXPECT_EQ(LiveName(), c.live);
    EXPECT_EQ(ChooseWindow() != nullptr, c.choose_window);
    EXPECT_EQ(account->InProfileConfliting(), c.choose_window) << "only an open choice blocks the uploads";
    EXPECT_EQ(Requests("/api/game/profile/update") > 0, c.uploads);
    EXPECT_EQ(storage->LocalStorageVersion(), c.local_after);
    EXPECT_EQ(storage->SyncStorageVersion(), c.sync_after);
    if (std::string(c.live) == "server") {
        // The adopted copy: the found-profile notice, and the sign-in this device holds.
        EXPECT_TRUE(NoticeOpen());
        EXPECT_EQ(Notice()->GetData().Content, "&key.UI_Found_profile");
        EXPECT_FALSE(Notice()->GetData().ShowCancel);
        EXPECT_FALSE(Notice()->GetData().ShowClose);
        EXPECT_FALSE(Notice()->GetData().CloseWhenClickOutside);
        ASSERT_TRUE(server->Store().SessionByToken(Token()));
        EXPECT_EQ(Common().PlayerID(), player);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDecision,
    ::testing::Values(
        // name, server v, force, local, sync, send sync, result, live, window, uploads, local, sync after
        DecisionCase{"server_has_none_the_device_uploads", 0, false, 3, 0, 0, AccountProfileResult::Success,
                     "device", false, true, 3, 3},
        DecisionCase{"equal_and_newer_here_uploads", 5, false, 6, 5, 5, AccountProfileResult::Success,
                     "device", false, true, 6, 6},
        DecisionCase{"equal_and_nothing_new", 5, false, 5, 5, 5, AccountProfileResult::Success, "device",
                     false, false, 5, 5},
        // A reinstall knows no server version: the server's copy is taken, and Local ends one above
        // it, so the next upload run sends it back.
        DecisionCase{"reinstall_takes_the_server_copy", 5, false, 2, 0, 0, AccountProfileResult::Success,
                     "server", false, false, 6, 5},
        DecisionCase{"forced_by_the_server", 5, true, 6, 3, 5, AccountProfileResult::Success, "server", false,
                     false, 6, 5},
        // The server holds what this device sent last: the device's copy stays, one above the server's.
        DecisionCase{"server_holds_the_last_upload", 5, false, 6, 3, 5, AccountProfileResult::Success,
                     "device", false, false, 6, 5},
        DecisionCase{"server_holds_the_last_upload_not_behind", 7, false, 5, 3, 7,
                     AccountProfileResult::Success, "device", false, false, 8, 7},
        // An upload of this device whose answer has not come back: Sync is still 0, yet the server
        // holds this device's own copy, which is older than the live save.
        DecisionCase{"own_upload_still_unanswered", 5, false, 6, 0, 5, AccountProfileResult::Success,
                     "device", false, false, 6, 5},
        DecisionCase{"conflict_asks_the_player", 7, false, 5, 3, 4, AccountProfileResult::Confliting,
                     "device", true, false, 5, 3},
        // A server that lost the profile it held (or another server): the device's copy goes up to it
        // as its first version, not only after the next change.
        DecisionCase{"server_lost_the_profile_the_device_uploads", 0, false, 5, 5, 5,
                     AccountProfileResult::Success, "device", false, true, 5, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
    const char* name;
    std::uint64_t server_version, local;
    bool take_server;
    const char* live;
    std::uint64_t local_after_choice, sync_after_choice;
};
// Cases print as their names in the test output.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ConflictChoice : public AccountProfileTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ConflictChoice, TheWindowsTwoAnswersSettleTheConflict) {
    const ChoiceCase& c = GetParam();
    ASSERT_TRUE(server->PutProfile(player, {SaveNamed(player, "server", 1013, 77), c.server_version, false}));
    SetVersions(c.local, 2, 1);
    ASSERT_EQ(Download(), AccountProfileResult::Confliting);
    ChooseProfileWindow* window = ChooseWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }));
    // While the player chooses, nothing goes up.
    account->CheckSyncProfile();
    Idle();
    EXPECT_EQ(Requests("/api/game/profile/update"), 0);

    const auto* panel = c.take_server ? window->ServerInfo() : window->DeviceInfo();
    ASSERT_NE(panel, nullptr);
    Tap(PathOf(panel->GetObject()) + "/Button");
    EXPECT_FALSE(account->InProfileConfliting());
    EXPECT_EQ(LiveName(), c.live);
    EXPECT_EQ(storage->LocalStorageVersion(), c.local_after_choice);
    EXPECT_EQ(storage->SyncStorageVersion(), c.sync_after_choice);
    EXPECT_EQ(NoticeOpen(), c.take_server);
    RunFrames(30);
    EXPECT_EQ(ChooseWindow(), nullptr) << "the window closes with the choice";
    // What the device fills into an adopted save is written at a check point of the save, whose
    // place among the upload's frames would depend on how fast the server answers: it is written
    // first, so the upload below is of a save that stands still.
    FlushSave();
    RunFrames(8, 0.25f);
    const std::uint64_t live = storage->LocalStorageVersion();
    EXPECT_GE(live, c.local_after_choice);
    // The next upload sends the live save on top of the server's version.
    account->CheckSyncProfile();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(storage->LocalStorageVersion(), live) << "the save changed while it was sent";
    EXPECT_EQ(server->Store().ProfileOf(player).version, live);
    EXPECT_EQ(storage->SyncStorageVersion(), live);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConflictChoice,
    ::testing::Values(ChoiceCase{"server_copy", 7, 5, true, "server", 8, 7},
                      ChoiceCase{"device_copy_behind_the_server", 7, 5, false, "device", 8, 7},
                      ChoiceCase{"device_copy_ahead_of_the_server", 3, 5, false, "device", 5, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// An account switch meets a server that holds no profile for the player (a new account, a server that
// does not know the save): the device's save is not replaced by nothing; it is kept and goes up to
// that player with the next upload check.
TEST_F(AccountProfileTest, AForcedDownloadOfNoProfileKeepsTheDevicesSaveForTheUpload) {
    SetVersions(3, 3, 3);
    EXPECT_EQ(Download(/*auto_open=*/false, /*force=*/true), AccountProfileResult::Success);
    EXPECT_EQ(LiveName(), "device");
    EXPECT_FALSE(NoticeOpen()) << "nothing was found to tell of";
    EXPECT_FALSE(account->InProfileConfliting());
    EXPECT_EQ(storage->LocalStorageVersion(), 3u);
    EXPECT_EQ(storage->SyncStorageVersion(), 0u);
    EXPECT_EQ(storage->SendSyncStorageVersion(), 0u);
    EXPECT_EQ(Requests("/api/game/profile/update"), 0) << "the upload waits for the new sign-in";

    EXPECT_EQ(Download(), AccountProfileResult::Success);
    EXPECT_EQ(Requests("/api/game/profile/update"), 1);
    EXPECT_EQ(server->Store().ProfileOf(player).version, 3u);
    EXPECT_NE(server->Store().ProfileOf(player).json.find(R"("_playerName":"device")"), std::string::npos);
    EXPECT_EQ(storage->SyncStorageVersion(), 3u);
}

TEST_F(AccountProfileTest, TheWindowShowsBothCopies) {
    ASSERT_TRUE(server->PutProfile(player, {SaveNamed(player, "server", 1013, 77), 7, false}));
    Cook().SetCookingDiamond(12);
    SetVersions(5, 2, 1);
    ASSERT_EQ(Download(), AccountProfileResult::Confliting);
    ChooseProfileWindow* window = ChooseWindow();
    ASSERT_NE(window, nullptr);
    auto text = [](const ChooseProfileWindow::ProfileInfoUI* panel, const char* path) {
        const engine::Object* node = panel->GetObject().Find(path);
        const auto* label = node ? node->GetComponent<engine::RichTextLabel>() : nullptr;
        return label ? label->GetText() : std::string("<none>");
    };
    const auto* server_panel = window->ServerInfo();
    const auto* device_panel = window->DeviceInfo();
    ASSERT_NE(server_panel, nullptr);
    ASSERT_NE(device_panel, nullptr);
    EXPECT_EQ(text(server_panel, "Time"), "2023-11-14 22:13:20");
    EXPECT_EQ(text(server_panel, "Diamonds/Textcontent/Text"), "77");
    EXPECT_EQ(text(device_panel, "Diamonds/Textcontent/Text"), "12");
    // The world's name, the level label and the nearest sublevel's display id; a save that passed
    // nothing shows the first sublevel.
    const ZarnSublevel* nearest = zarn->FindNearestSublevel(1013);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(text(server_panel, "Level"), "Sunny Street Level " + nearest->DisplayID());
    EXPECT_EQ(text(device_panel, "Level"), "Sunny Street Level 1-1");
}

TEST_F(AccountProfileTest, AnUploadMeetingAnotherVersionOpensTheChoiceAtOnce) {
    ASSERT_TRUE(server->PutProfile(player, {SaveNamed(player, "server"), 4, false}));
    int raised = 0;
    account->OnProfileConflitingCallback.Connect([&](const Profile& profile) {
        ++raised;
        EXPECT_EQ(profile.version(), 4u);
    });
    SetVersions(5, 3, 3);
    account->CheckSyncProfile();
    EXPECT_TRUE(account->InSyncProfile());
    EXPECT_EQ(storage->SendSyncStorageVersion(), 5u) << "what was sent is noted at once";
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(account->InSyncProfile());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(account->InProfileConfliting());
    EXPECT_NE(ChooseWindow(), nullptr);
    ASSERT_NE(account->LastReceivedServerProfile(), nullptr);
    EXPECT_EQ(account->LastReceivedServerProfile()->version(), 4u);
    EXPECT_EQ(storage->SyncStorageVersion(), 3u);
    EXPECT_TRUE(
        log.Contains("sync: check sync profile, version, mismatch, LastReceivedServerProfile.version = 4, "
                     "c2s.Profile.Version = 5"));
}

TEST_F(AccountProfileTest, TheUploadLeavesTheSignInRecordOut) {
    SetVersions(5, 0, 0);
    account->CheckSyncProfile();
    ASSERT_TRUE(Idle());
    const auto stored = server->Store().ProfileOf(player);
    ASSERT_EQ(stored.version, 5u);
    const nlohmann::json save = nlohmann::json::parse(stored.json);
    ASSERT_TRUE(save.contains("CommonStorage"));
    EXPECT_EQ(save["CommonStorage"]["_playerid"], player);
    EXPECT_FALSE(save["CommonStorage"].contains("_apiauthdata"));
    for (const std::string& secret :
         {Token(), Auth().RefreshToken().value_or(""), Auth().PlayerSecret().value_or("")})
        EXPECT_EQ(stored.json.find(secret), std::string::npos);
    // Nor does the request's log line show the save.
    for (const auto& line : log.Lines()) {
        if (line.text.find("SendRequest[CUpdateProfile]") == std::string::npos) continue;
        EXPECT_EQ(line.text.find("_playerid"), std::string::npos) << line.text;
    }
}

TEST_F(AccountProfileTest, AdoptingAProfileKeepsTheLiveSignInOverTheProfilesStaleOne) {
    // A profile that an older client uploaded with its sign-in record inside.
    nlohmann::json save = nlohmann::json::parse(SaveNamed(player, "server"));
    save["CommonStorage"]["_apiauthdata"] = {{"_token", "stale-token"},
                                             {"_refreshtoken", "stale-refresh"},
                                             {"_playersecret", "stale-secret"},
                                             {"_playerid", "999"},
                                             {"_tokenexpiretime", 1}};
    ASSERT_TRUE(server->PutProfile(player, {save.dump(), 5, false}));
    const std::string token = Token();
    const std::string secret = Auth().PlayerSecret().value_or("");
    SetVersions(2, 0, 0);  // a reinstall: the server's copy is taken
    ASSERT_EQ(Download(), AccountProfileResult::Success);
    EXPECT_EQ(LiveName(), "server");
    EXPECT_EQ(Token(), token);
    EXPECT_EQ(Auth().PlayerSecret(), secret);
    EXPECT_EQ(Auth().PlayerID(), std::to_string(player));
    // Written as such: the stored save holds the live record.
    FlushSave();
    const std::string written = Stored("Storage");
    EXPECT_EQ(written.find("stale-token"), std::string::npos);
    EXPECT_NE(written.find(token), std::string::npos);
    // And the account goes on: the server answers with the live sign-in.
    account->CheckSyncConfig();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(LastStatus("/api/game/config/read"), 200);
    // The found-profile notice's one button takes the player to the lobby.
    ASSERT_TRUE(RunUntil([&] { return Notice()->State() == vexa::WindowUI::WindowState::Opened; }));
    routes.clear();
    Tap(PathOf(Notice()->GetObject()) + "/Content/Bottom/ConfirmButton");
    EXPECT_EQ(routes, std::vector<std::string>{"lobby"});
}

TEST_F(AccountProfileTest, AServerCopyThatCannotBeReadShowsTheDefaultsOfANewSave) {
    ASSERT_TRUE(server->PutProfile(player, {"{broken", 7, false}));
    Cook().SetCookingDiamond(12);
    SetVersions(5, 2, 1);
    ASSERT_EQ(Download(), AccountProfileResult::Confliting);
    ChooseProfileWindow* window = ChooseWindow();
    ASSERT_NE(window, nullptr);
    const engine::Object* diamonds = window->ServerInfo()->GetObject().Find("Diamonds/Textcontent/Text");
    ASSERT_NE(diamonds, nullptr);
    EXPECT_EQ(diamonds->GetComponent<engine::RichTextLabel>()->GetText(),
              std::to_string(vexa::CookStorage().CookingDiamond()));
    const engine::Object* level = window->ServerInfo()->GetObject().Find("Level");
    EXPECT_EQ(level->GetComponent<engine::RichTextLabel>()->GetText(), "Sunny Street Level 1-1");
}

TEST_F(AccountProfileTest, AServerProfileThatIsNoSaveIsRefusedAndTheDevicesStays) {
    ASSERT_TRUE(server->PutProfile(player, {"[1, 2", 5, false}));
    SetVersions(2, 0, 0);
    EXPECT_EQ(Download(), AccountProfileResult::Failed);
    EXPECT_EQ(LiveName(), "device");
    EXPECT_FALSE(account->InProfileConfliting());
    EXPECT_EQ(storage->LocalStorageVersion(), 2u);
    EXPECT_EQ(storage->SyncStorageVersion(), 0u);
    EXPECT_TRUE(log.Contains("is not a save; the device's is kept"));
}

TEST_F(AccountProfileTest, ResolvingOutsideAConflictIsRefused) {
    Profile profile;
    profile.set_json(SaveNamed(player, "server"));
    profile.set_version(9);
    EXPECT_FALSE(account->ResolveProfileConflict(profile, true, nullptr));
    EXPECT_EQ(LiveName(), "device");
    EXPECT_TRUE(log.Contains("ResolveProfileConflict failed, not in profile confliting!"));
}

TEST_F(AccountProfileTest, NothingGoesUpWithoutASignIn) {
    SetVersions(5, 0, 0);
    Auth().SetToken(std::nullopt);
    account->CheckSyncProfile();
    Idle();
    EXPECT_EQ(Requests("/api/game/profile/update"), 0);
    EXPECT_FALSE(account->InSyncProfile());
}

TEST_F(AccountProfileTest, AFailedUploadIsSentAgainByTheNextRun) {
    server->InjectFault("/api/game/profile/update", tools::GameServer::Fault::WithStatus(502));
    SetVersions(5, 0, 0);
    account->CheckSyncProfile();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(account->InSyncProfile());
    EXPECT_EQ(storage->SyncStorageVersion(), 0u);
    account->CheckSyncProfile();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(storage->SyncStorageVersion(), 5u);
    EXPECT_EQ(Requests("/api/game/profile/update"), 2);
}

TEST_F(AccountProfileTest, APlayedLevelGoesUpWithTheNextUploadRun) {
    // The profile upload's own timer: every 30 s of frame time.
    SetVersions(storage->LocalStorageVersion(), 0, 0);
    account->CheckSyncProfile();
    ASSERT_TRUE(Idle());
    const std::uint64_t before = server->Store().ProfileOf(player).version;
    ASSERT_EQ(before, storage->SyncStorageVersion());
    ZarnSublevel* first = nullptr;
    ASSERT_TRUE(zarn->TryGetSublevel(ZarnManager::FirstSublevelID, first));
    zarn->FinishLevel(first->Level());
    RunFrames(8, 0.25f);  // the save is written at its next check point
    ASSERT_TRUE(Settle([&] { return server->Store().ProfileOf(player).version > before; }, 0.25f));
    const nlohmann::json save = nlohmann::json::parse(server->Store().ProfileOf(player).json);
    EXPECT_GE(save["CookStorage"]["_realMaxlevel"].get<int>(), ZarnManager::FirstSublevelID);
}

// The send counter is durable before the upload leaves, as the next sign-in's download reads it when
// the answer is lost; the answer's own counter rides on the store's next sync, and meanwhile a process
// that ends still finds it in the store.
TEST_F(AccountProfileOnDiskTest, AnAnsweredUploadSyncsOnceAndItsVersionIsDurableWithTheNextSave) {
    using vexa::StorageManager;
    engine::KeyValueStore& store = engine.GetKeyValueStore();
    ASSERT_TRUE(store.IsPersistent());
    ASSERT_TRUE(server->PutProfile(player, {SaveNamed(player, "server"), 3, false}));
    SetVersions(5, 3, 3);
    ASSERT_FALSE(store.HasUnsyncedWrites());

    const std::uint64_t syncs = engine::KeyValueStore::SyncCount();
    account->CheckSyncProfile();
    EXPECT_EQ(engine::KeyValueStore::SyncCount() - syncs, 1u);
    EXPECT_FALSE(store.HasUnsyncedWrites()) << "the upload went out with its send counter not durable";
    EXPECT_EQ(StoredCounter(StorageManager::SendSyncStorageVersionKey), 5u);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(server->Store().ProfileOf(player).version, 5u);
    EXPECT_EQ(storage->SyncStorageVersion(), 5u);
    EXPECT_EQ(engine::KeyValueStore::SyncCount() - syncs, 1u) << "the answer's counter synced on its own";
    EXPECT_TRUE(store.HasUnsyncedWrites());
    EXPECT_EQ(StoredCounter(StorageManager::SyncStorageVersionKey), 5u);

    storage->ForceSave();
    EXPECT_FALSE(store.HasUnsyncedWrites());
    EXPECT_EQ(StoredCounter(StorageManager::LocalStorageVersionKey), 6u);
    EXPECT_EQ(StoredCounter(StorageManager::SyncStorageVersionKey), 5u);
    EXPECT_EQ(StoredCounter(StorageManager::SendSyncStorageVersionKey), 5u);
}

}  // namespace
}  // namespace game
