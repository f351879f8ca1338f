/*
 * Offers two shares to the rest of the game through ShareService, installed at init and withdrawn
 * at cleanup. Each one translates its texts, has picture() turn a packaged pixmap into a JPEG in
 * the share folder, and passes the resulting path on. share chooses between the Facebook app and
 * the platform's share sheet, while the invitation goes straight to the sheet. A picture that
 * cannot be made gives an empty path, and the share goes ahead all the same.
 */
#include "game/features/social/share_manager.h"

#include <filesystem>

#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/resource.h"
#include "engine/resources.h"
#include "framework/assets/version_manager.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/translator.h"
#include "game/account/account_manager.h"
#include "game/account/facebook_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "platform/image_files.h"
#include "platform/share_sheet.h"

namespace game {

namespace {

constexpr const char* kPictureMime = "image/*";

// The search resumes after the inserted text, so a replacement that itself contains the searched
// text is not expanded again and the loop ends. from must not be empty.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

ShareManager::ShareManager() = default;
ShareManager::~ShareManager() = default;

engine::Task ShareManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init ShareManager");
    _installation = Services().Install<ShareService>(*this);
    _version_manager = Framework() ? Framework()->VersionManager() : nullptr;
    // Read once, here: if no ZarnManager is installed at this point, the group stays null and the
    // invitation speaks of 0 diamonds.
    if (const ZarnManager* zarn = Services().Find<ZarnManager>())
        _game_config_group = zarn->GameConfigGroup();
    co_return;
}

engine::Task ShareManager::on_cleanup() {
    _installation.Remove();
    co_return;
}

std::string ShareManager::translate(const std::string& key, std::vector<std::string> args) const {
    return Services().Get<vexa::Translator>().Translate(key, args);
}

std::string ShareManager::replace_app_name(const std::string& text) const {
    const std::string name = translate("&key.NAME");
    std::string replaced = text;
    replace_all(replaced, "%NAME", name);
    // Spelled as UTF-8 bytes. The last escape ends at N, which is no hex digit; a word starting
    // with A to F would be swallowed into it.
    replace_all(replaced, "\xef\xbc\x85NAME", name);  // the full-width percent sign
    return replaced;
}

// ShareFolderName ends with a slash and joining the paths keeps it, so callers can append a bare
// file name. A folder that cannot be made is only logged, and the path is returned all the same.
std::string ShareManager::make_sure_root_dir() const {
    const std::string root =
        (std::filesystem::path(GetEngine().GetApplication().temporary_cache_path) / ShareFolderName).string();
    std::string error;
    // The call needs this-> because the local string error hides the logging method.
    if (!engine::files::CreateDirectories(root, &error)) this->error("make_sure_root_dir: {0}", error);
    return root;
}

bool ShareManager::save_image_to_local_path(const std::string& image_name) const {
    // A built-in resource, packaged with the program outside every bundle.
    const auto source = engine::Resources::Load<engine::TextAsset>(SourceFolder + image_name);
    if (!source) return false;
    const std::optional<platform::RgbImage> pixels = platform::ReadPortablePixmap(source->Text());
    const std::optional<std::string> jpeg = pixels ? platform::EncodeJpeg(*pixels) : std::nullopt;
    if (!jpeg) {
        error("save_image_to_local_path: the source of {0} is no picture", image_name);
        return false;
    }
    std::string failure;
    if (!engine::files::WriteAllText(make_sure_root_dir() + image_name + ".jpg", *jpeg, &failure)) {
        error("save_image_to_local_path: {0}", failure);
        return false;
    }
    return true;
}

bool ShareManager::check_save_image_to_local_path(const std::string&, const std::string&) const {
    return true;
}

// The path is returned only after a successful write, so a file left in the folder by an earlier
// share is not handed on when this one fails.
std::string ShareManager::picture(const std::string& image_name) const {
    const std::string path = make_sure_root_dir() + image_name + ".jpg";
    if (save_image_to_local_path(image_name)) return path;
    warning("no picture {0} to share; the share goes without one", image_name);
    return {};
}

void ShareManager::share_sheet(const std::string& text, const std::string& picture_path,
                               const std::string& caption) {
    log("share sheet: \"{0}\", picture {1}, caption \"{2}\"", text,
        picture_path.empty() ? "none" : picture_path, caption);
    platform::CurrentShareSheet().SharePictureAndText({text, picture_path, true, caption, kPictureMime});
}

void ShareManager::share(const std::string& /*image_name*/, const std::string& image_path,
                         const std::string& title, const std::string& desc,
                         const std::string& /*button_text*/, const std::string& link_url,
                         const std::string& /*image_url*/, const std::string& /*page_id*/,
                         bool /*fixed_image*/) {
    const vexa::NativeManager* native = Framework() ? Framework()->NativeManager() : nullptr;
    const AccountManager* account = Services().Find<AccountManager>();
    FacebookManager* facebook = account ? account->GetFacebookManager() : nullptr;
    // The native manager, the installed app and a FacebookManager are all needed; lacking any one
    // leads to the share sheet, where desc and the link make up the caption on separate lines.
    if (native && native->IsFacebookInstalled() && facebook) {
        log("link share: {0}", link_url);
        facebook->ShareLink(link_url, "", "", "");
        return;
    }
    share_sheet(title, image_path, desc + "\r\n" + link_url);
}

// Restaurant 3 reads the source share_map_3 and writes share_map_3.jpg. The remote address is only
// logged; the picture shared is the local file.
void ShareManager::ShareNewRestaurant(ZarnRestaurant& restaurant) {
    const std::string name = "share_map_" + std::to_string(restaurant.ID());
    const std::string title = replace_app_name(translate("&key.UI_share_unlock_restaurant_title"));
    const std::string desc = translate("&key.UI_share_unlock_restaurant_msg");
    if (_version_manager)
        log("image_url: " + _version_manager->GetRemoteFileUrl("upload/share/" + name + ".jpg"));
    share(name, picture(name), title, desc, "", _settings.store_listing_url, "", "", false);
}

void ShareManager::SendSystemInvite() {
    const std::string name = "share_invite";
    // Takes the first row of the global config; with no group, no list or an empty list the title
    // is given 0.
    const int diamonds = _game_config_group && _game_config_group->GlobalConfigList &&
                                 !_game_config_group->GlobalConfigList->empty()
                             ? _game_config_group->GlobalConfigList->front().InviteRewardDiamond
                             : 0;
    const std::string title =
        replace_app_name(translate("&key.UI_social_invite_share_title", {std::to_string(diamonds)}));
    const std::string msg = translate("&key.UI_social_invite_share_msg");
    // Never the social network's app: an invitation names the makers' page, not the store.
    share_sheet(title, picture(name), msg + "\r\n" + _settings.makers_page_url);
}

}  // namespace game
