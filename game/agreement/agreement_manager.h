#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/subsystem_container.h"
#include "game/model/services/agreement_services.h"

namespace vexa {
class CommonStorage;
class CookStorage;
class PopupDataStorage;
class StorageManager;
class UIManager;
}  // namespace vexa

namespace game {

class ZarnSublevel;

// Owns the player's acceptance of the privacy terms and the rules of the pop-ups that ask something
// of the player (rate the app, connect the social account, like the game's page). While it runs it
// answers the game's pop-up checks and opens the settings window for whoever asks through the
// registry.
class AgreementManager : public vexa::Subsystem, public AgreementService, public SettingsWindowService {
public:
    // The device key written at acceptance.
    static constexpr std::string_view key_GDPR = "GDPR";
    // The pop-up records of the save.
    static constexpr std::string_view key_BindFacebook = "BindFacebook";
    static constexpr std::string_view key_RateUs = "RateUs";
    static constexpr std::string_view key_LikeUs = "LikeUs";
    // A pop-up record in this state was answered and is never offered again.
    static constexpr std::int32_t PopupStateFinished = 1;

    AgreementManager();
    ~AgreementManager() override;
    AgreementManager(const AgreementManager&) = delete;
    AgreementManager& operator=(const AgreementManager&) = delete;

    // The save records of the moment (re-read on every save reset); null without a save.
    vexa::CookStorage* Storage() const { return _storage.get(); }
    vexa::CommonStorage* CommonStorage() const { return _common_storage.get(); }
    // The game table's settings row, taken at start; null when the table has none.
    const vexa::GlobalConfig* GlobalConfig() const { return _global_config ? &*_global_config : nullptr; }

    bool TryPopupPrivacy() override;
    void SetPrivacyAgreed();
    bool TryPopupRateUs(vexa::WindowUI*& window) override;
    bool TryPopupBindFacebook(vexa::WindowUI*& window) override;
    bool TryPopupLikeUs(vexa::WindowUI*& window) override;
    void SetRateUsFinished();
    void SetBindFacebookFinished();
    void SetLikeUsFinished();
    // The sublevel the invite window names; null when the model has none.
    ZarnSublevel* InviteRewardLevel() const;

    // The settings window, on the Common layer.
    vexa::WindowUI* Open() override;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    void on_reset_storage();
    void disconnect_reset();
    vexa::StorageManager* storage_manager() const;
    vexa::UIManager* ui_manager() const;
    // The named pop-up record, made on first look-up; null without a save.
    std::shared_ptr<vexa::PopupDataStorage> popup(std::string_view key) const;
    // The common part of the two pop-ups shown after a won level.
    bool after_won_level(int unlock_level, std::string_view key) const;
    static void mark_shown(vexa::PopupDataStorage& record);
    void on_privacy_agreed();
    void enter_first_level();

    std::shared_ptr<vexa::CookStorage> _storage;
    std::shared_ptr<vexa::CommonStorage> _common_storage;
    std::optional<vexa::GlobalConfig> _global_config;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    vexa::ServiceRegistry::Installation _installation;
    vexa::ServiceRegistry::Installation _agreement_installation;
    vexa::ServiceRegistry::Installation _settings_installation;
};

}  // namespace game
