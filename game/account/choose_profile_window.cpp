/*
 * Shows two copies of a save side by side, the server's read from the profile's JSON and the
 * device's from live storage, and hands the player's tap to the account manager as the decision.
 * on_create has to bind the panels before Init can fill them, and a panel that was not bound is
 * skipped. Init also keeps a copy of the profile, which the first tap uses up, so taps do nothing
 * in a window that was never given one.
 */
#include "game/account/choose_profile_window.h"

#include <algorithm>
#include <string>

#include "engine/ui_text.h"
#include "framework/api/proto/api/profile.pb.h"
#include "framework/core/service_registry.h"
#include "framework/core/utils.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/localize/localize_manager.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {

// The first sublevel stands for every save that has not passed it.
constexpr int kFirstSublevel = 1011;

}  // namespace

void ChooseProfileWindow::ProfileInfoUI::on_create() {
    _time_text = find_component<engine::RichTextLabel>("Time");
    _level_text = find_component<engine::RichTextLabel>("Level");
    _diamond_text = find_component<engine::RichTextLabel>("Diamonds/Textcontent/Text");
    // OnClick is read when the tap comes, not here, because the window assigns it only after
    // create_ui has returned the panel.
    register_button("Button", [this] {
        if (OnClick) OnClick();
    });
}

void ChooseProfileWindow::ProfileInfoUI::Refresh(const vexa::CommonStorage& common,
                                                 const vexa::CookStorage& cook) {
    if (engine::RichTextLabel* time = _time_text.Get()) time->SetText(SaveTimeText(common));
    if (engine::RichTextLabel* diamonds = _diamond_text.Get())
        diamonds->SetText(std::to_string(cook.CookingDiamond()));
    engine::RichTextLabel* level = _level_text.Get();
    if (!level) return;
    // Anything up to 1011 is shown as 1011: a new save's 0 becomes 1011, while 1012 is kept as it
    // is.
    const int level_id = cook.MaxLevel() < kFirstSublevel + 1 ? kFirstSublevel : cook.MaxLevel();
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const ZarnSublevel* sublevel = zarn ? zarn->FindNearestSublevel(level_id) : nullptr;
    vexa::UIManager* ui = GetUIManager();
    vexa::LocalizeManager* localize = ui ? ui->GetLocalizeManager() : nullptr;
    // The label is blanked rather than left alone, so it cannot go on showing text from the prefab
    // or from an earlier Refresh.
    if (!sublevel || !localize) {
        level->SetText(std::string());
        return;
    }
    // The world's id completes the text's key: world 3 is looked up as "&key.UI_world_name3".
    const int world_id = sublevel->Restaurant().World().WorldId();
    level->SetText(localize->GetLocalString("&key.UI_world_name" + std::to_string(world_id)) + " " +
                   localize->GetLocalString("&key.UI_common_text_LevelLabel") + " " + sublevel->DisplayID());
}

std::string ChooseProfileWindow::ProfileInfoUI::SaveTimeText(const vexa::CommonStorage& common) {
    return vexa::Utils::TimestampToTimeString(static_cast<std::int64_t>(common.SaveTimestamp()),
                                              "yyyy-MM-dd HH:mm:ss");
}

ChooseProfileWindow::SaveCopy ChooseProfileWindow::ReadServerCopy(const vexa::StorageManager& storage,
                                                                  const Profile& server_profile) {
    // An unreadable profile shows the defaults of a new save.
    engine::JsonDocument document;
    std::string why;
    const std::string& json = server_profile.json();
    // The order matters: an empty text is not parsed, and the root is looked at only after a parse
    // that succeeded. A text such as "[]" parses but is no object, so it falls back as well.
    const bool parsed = !json.empty() && document.Parse(json, &why) && document.Root().IsObject();
    if (!parsed) document.Parse("{}", &why);
    return {storage.ParseStorage<vexa::CommonStorage>(document.Root()),
            storage.ParseStorage<vexa::CookStorage>(document.Root())};
}

// Defined here and not in the header, which only forward-declares Profile: the unique_ptr member
// needs the full type to destroy it.
ChooseProfileWindow::ChooseProfileWindow() = default;
ChooseProfileWindow::~ChooseProfileWindow() = default;

void ChooseProfileWindow::on_create() {
    if (engine::Object* root = GetObject().Find("ChooseProgress")) Property().CommonAnimationTransform = root;
    _server_info = create_ui<ProfileInfoUI>("ChooseProgress/Progress1");
    _device_info = create_ui<ProfileInfoUI>("ChooseProgress/Progress2");
    if (ProfileInfoUI* server = _server_info.Get()) server->OnClick = [this] { choose(true); };
    if (ProfileInfoUI* device = _device_info.Get()) device->OnClick = [this] { choose(false); };
}

ChooseProfileWindow* ChooseProfileWindow::Init(const Profile& server_profile) {
    // Kept before any early return, so that a tap can still settle the conflict when there is no
    // storage and the panels stay unfilled.
    _server_profile = std::make_unique<Profile>(server_profile);
    vexa::UIManager* ui = GetUIManager();
    vexa::StorageManager* storage = ui && ui->Framework() ? ui->Framework()->StorageManager() : nullptr;
    if (!storage) return this;
    const auto device_common = storage->Storage<vexa::CommonStorage>();
    const auto device_cook = storage->Storage<vexa::CookStorage>();
    // The device's panel needs both records; if either is missing it is left as created, and the
    // server's panel is still filled below.
    if (ProfileInfoUI* device = _device_info.Get(); device && device_common && device_cook)
        device->Refresh(*device_common, *device_cook);
    const SaveCopy server_copy = ReadServerCopy(*storage, server_profile);
    if (ProfileInfoUI* server = _server_info.Get()) server->Refresh(*server_copy.Common, *server_copy.Cook);
    return this;
}

void ChooseProfileWindow::choose(bool use_server) {
    // Taken out first: a second tap while the window closes chooses nothing more.
    const std::unique_ptr<Profile> profile = std::move(_server_profile);
    if (!profile) return;
    // The local variable owns the profile until this function returns, so the reference passed on
    // stays valid for the whole call.
    if (AccountManager* account = Services().Find<AccountManager>())
        account->ResolveProfileConflict(*profile, use_server, nullptr);
    else
        warning("choose: no account subsystem to settle the conflict");
    Close();
}

}  // namespace game
