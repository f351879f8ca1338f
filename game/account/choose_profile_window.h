#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

class Profile;

namespace engine {
class RichTextLabel;
}
namespace vexa {
class CommonStorage;
class CookStorage;
class StorageManager;
}  // namespace vexa

namespace game {

// Lets the player choose between the server's copy of the save and the device's when the two differ
// and the versions cannot decide. The conflict ends only through one of its two panels.
class ChooseProfileWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/ChooseProfile";

    // One copy of the save: its save time, its progress and its free diamonds; a tap chooses it.
    class ProfileInfoUI : public vexa::BaseUI {
    public:
        void Refresh(const vexa::CommonStorage& common, const vexa::CookStorage& cook);
        std::function<void()> OnClick;

        // The time text of a copy: its last save's time in UTC, "yyyy-MM-dd HH:mm:ss".
        static std::string SaveTimeText(const vexa::CommonStorage& common);

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::RichTextLabel> _time_text;
        engine::Ref<engine::RichTextLabel> _level_text;
        engine::Ref<engine::RichTextLabel> _diamond_text;
    };

    ChooseProfileWindow();
    ~ChooseProfileWindow() override;

    // The server's copy as the window reads it from a profile: the two root records, each with the
    // defaults of a new save where the profile's JSON cannot be read.
    struct SaveCopy {
        std::shared_ptr<vexa::CommonStorage> Common;
        std::shared_ptr<vexa::CookStorage> Cook;
    };
    static SaveCopy ReadServerCopy(const vexa::StorageManager& storage, const Profile& server_profile);

    // Keeps the server's profile and fills both panels.
    ChooseProfileWindow* Init(const Profile& server_profile);
    ProfileInfoUI* ServerInfo() const { return _server_info.Get(); }
    ProfileInfoUI* DeviceInfo() const { return _device_info.Get(); }

protected:
    void on_create() override;

private:
    void choose(bool use_server);

    std::unique_ptr<Profile> _server_profile;
    engine::Ref<ProfileInfoUI> _server_info;
    engine::Ref<ProfileInfoUI> _device_info;
};

}  // namespace game
