// The account's replies as the client takes them: a login's and a refresh's sign-in (tokens and their
// expiry), and a profile from the server, taken over as the save with this device's sign-in in place of
// whatever it carried and read by the conflict window as the server's copy. "<reply type>\n<bytes>",
// the type one of SLogin, SRefreshToken, SGetProfile and SUpdateProfile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/json_fields.h"
#include "engine/object.h"
#include "framework/api/proto/api/account.pb.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/framework.h"
#include "framework/gamedata/api_auth_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/save/storage_manager.h"
#include "fuzz/reply_support.h"
#include "game/account/choose_profile_window.h"
#include "game/account/profile_save.h"
#include "game/account/sign_in_reply.h"

namespace {

struct Harness {
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Game");
    // Never started: it only carries the game's save layout, which the save store reads.
    vexa::Framework& framework = root.AddComponent<vexa::Framework>();
    vexa::StorageManager* storage = nullptr;
    vexa::APIAuthDataStorage live;  // the sign-in this device holds
};
Harness* g_harness = nullptr;

void check_expiry(std::uint64_t timestamp, std::uint64_t lifetime, std::uint64_t expiry) {
    fuzz::Check(expiry >= timestamp && expiry - timestamp <= lifetime, "an expiry never wraps round");
}

void take_login(const SLogin& reply) {
    vexa::APIAuthDataStorage record;
    game::TakeSignIn(reply, record);
    check_expiry(reply.timestamp(), reply.expire(), record.TokenExpireTime());
    check_expiry(reply.timestamp(), reply.refresh_expire(), record.RefreshTokenExpireTime());
    fuzz::Check(record.Token() == reply.token() && record.PlayerSecret() == reply.secret(),
                "the reply's sign-in");
    fuzz::Check(record.PlayerID() == std::to_string(reply.player_id()), "the player id in decimal");
}

void take_refresh(const SRefreshToken& reply) {
    vexa::APIAuthDataStorage record = g_harness->live;
    game::TakeRefreshedTokens(reply, record);
    check_expiry(reply.timestamp(), reply.expire(), record.TokenExpireTime());
    check_expiry(reply.timestamp(), reply.refresh_expire(), record.RefreshTokenExpireTime());
    fuzz::Check(record.PlayerID() == g_harness->live.PlayerID(), "a refresh keeps the player");
}

// Taken over as the save, the profile carries this device's sign-in and nothing of its own; what goes
// up again leaves the sign-in out. The conflict window reads it as the server's copy either way.
void take_profile(const Profile& profile) {
    vexa::StorageManager& storage = *g_harness->storage;
    if (const auto save = game::ProfileSaveWithSignIn(profile.json(), g_harness->live);
        save && storage.ReplaceStorage(*save)) {
        const auto common = storage.Storage<vexa::CommonStorage>();
        fuzz::Check(common && common->APIAuthData().Token() == g_harness->live.Token() &&
                        common->APIAuthData().PlayerSecret() == g_harness->live.PlayerSecret(),
                    "the save taken over holds this device's sign-in");
        const auto up = game::ProfileSaveWithoutSignIn(storage.SerializeStorage());
        fuzz::Check(up.has_value(), "the live save is a JSON object");
        engine::JsonDocument document;
        fuzz::Check(document.Parse(*up), "the upload reads");
        fuzz::Check(document.Root().Member("CommonStorage").Member("_apiauthdata").IsMissingOrNull(),
                    "the upload leaves the sign-in out");
    }
    const game::ChooseProfileWindow::SaveCopy copy =
        game::ChooseProfileWindow::ReadServerCopy(storage, profile);
    fuzz::Check(copy.Common && copy.Cook, "the window always has a copy to show");
    fuzz::Check(!game::ChooseProfileWindow::ProfileInfoUI::SaveTimeText(*copy.Common).empty(),
                "the copy's time is shown");
}

void take_read(const SGetProfile& reply) { take_profile(reply.profile()); }
void take_update(const SUpdateProfile& reply) { take_profile(reply.profile()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    fuzz::SilenceProtobufLog();
    g_harness = new Harness();
    Harness& h = *g_harness;
    vexa::InstallGameDataLayout(h.framework.Context());
    auto& storage = h.root.AddComponent<vexa::StorageManager>();
    h.engine.StartTask(storage, storage.Init(&h.framework, {}));
    h.engine.RunFrame(0.f);
    h.storage = &storage;
    h.live.SetToken("device-token");
    h.live.SetRefreshToken("device-refresh-token");
    h.live.SetPlayerID("7");
    h.live.SetPlayerSecret("device-secret");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DispatchReply<SLogin, SRefreshToken, SGetProfile, SUpdateProfile>(
        fuzz::AsText(data, size), &take_login, &take_refresh, &take_read, &take_update);
    return 0;
}
