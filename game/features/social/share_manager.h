#pragma once
#include <string>

#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/model/services/social_services.h"

namespace vexa {
struct GameConfigGroup;
class VersionManager;
}  // namespace vexa

namespace game {

// Sharing outside the game: a newly opened restaurant (through the social network's app when it is
// installed, else the share sheet) and the invitation of friends (always the share sheet). Each
// share's picture is written to the share folder first, from the built-in source; without one the
// share goes without a picture.
class ShareManager : public vexa::Subsystem, public ShareService {
public:
    // The two addresses a share names: settings of the build.
    struct Settings {
        std::string store_listing_url = "https://play.google.com/store/apps/details?id=com.quorvix.pantrova";
        std::string makers_page_url = "https://www.quorvix.com";
    };
    static constexpr const char* ShareFolderName = "ShareImages/";
    static constexpr const char* SourceFolder = "Upload/Share/";

    ShareManager();
    ~ShareManager() override;
    ShareManager(const ShareManager&) = delete;
    ShareManager& operator=(const ShareManager&) = delete;

    void ShareNewRestaurant(ZarnRestaurant& restaurant) override;
    void SendSystemInvite() override;
    void SetSettings(Settings settings) { _settings = std::move(settings); }

    // Hands one share to the social network's app (the link alone) when it is installed, else to the
    // share sheet.
    void share(const std::string& image_name, const std::string& image_path, const std::string& title,
               const std::string& desc, const std::string& button_text, const std::string& link_url,
               const std::string& image_url, const std::string& page_id, bool fixed_image);
    // Every "%NAME" and "％NAME" in `text` as the game's name.
    std::string replace_app_name(const std::string& text) const;
    // The share folder in the app's temporary cache, made when missing; ends with "/".
    std::string make_sure_root_dir() const;
    // Writes the picture of that name as a JPEG into the share folder from its built-in source;
    // false when there is no source or it cannot be written.
    bool save_image_to_local_path(const std::string& image_name) const;
    bool check_save_image_to_local_path(const std::string& image_path, const std::string& image_name) const;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    // The picture's path once written; empty when it could not be.
    std::string picture(const std::string& image_name) const;
    void share_sheet(const std::string& text, const std::string& picture_path, const std::string& caption);
    std::string translate(const std::string& key, std::vector<std::string> args = {}) const;

    Settings _settings;
    vexa::VersionManager* _version_manager = nullptr;
    const vexa::GameConfigGroup* _game_config_group = nullptr;
    vexa::ServiceRegistry::Installation _installation;
};

}  // namespace game
