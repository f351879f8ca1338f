/*
 * Decides when the player is asked for consent, a rating or a Facebook binding, and opens the
 * windows for it and for the settings. Starting up registers the manager as a service, picks the
 * settings row that holds the unlock levels and takes hold of the save records, which are fetched
 * again at every storage reset. Consent leads from the window's callback into the first level,
 * unless a bound account has to sign in first. The rating and binding pop-ups pass one common gate
 * and then mark their own record, which holds them back for a day.
 */
#include "game/agreement/agreement_manager.h"

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "framework/analytics/analytics_events.h"
#include "framework/config/config_manager.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/popup_data_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/agreement/bind_fb_window.h"
#include "game/agreement/privacy_window.h"
#include "game/agreement/rate_us_window.h"
#include "game/agreement/setting_window.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_world.h"

namespace game {

AgreementManager::AgreementManager() = default;
// The reset callback holds a bare pointer to this object, so it is cut here too in case on_cleanup
// has not run. After a cleanup this does nothing.
AgreementManager::~AgreementManager() { disconnect_reset(); }

engine::Task AgreementManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init AgreementManager");
    // Registered under three types, so that callers can look up just the interface they need.
    _installation = Services().Install<AgreementManager>(*this);
    _agreement_installation = Services().Install<AgreementService>(*this);
    _settings_installation = Services().Install<SettingsWindowService>(*this);
    // The progression's tables, which it has read before this subsystem's row; the framework's when
    // there is no progression.
    const vexa::GameConfigGroup* game = nullptr;
    if (const ZarnManager* zarn = Services().Find<ZarnManager>()) game = zarn->GameConfigGroup();
    vexa::ConfigManager* configs = Framework() ? Framework()->ConfigManager() : nullptr;
    if (!game && configs) game = configs->SingleConfigGroup<vexa::GameConfigGroup>();
    // Only the first row is used. Without one, the rating and binding pop-ups stay closed and
    // InviteRewardLevel gives null.
    if (game && game->GlobalConfigList && !game->GlobalConfigList->empty())
        _global_config = game->GlobalConfigList->front();
    else
        error("on_init: the game table has no settings row; no pop-up rule can pass");
    if (vexa::StorageManager* storage = storage_manager()) {
        // The storage is remembered along with the id, so that disconnecting reaches the object
        // that issued the id without asking the framework again.
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // Called once by hand, because the callback connected above fires only at a later reset.
    on_reset_storage();
    co_return;
}

// The reset callback goes first, then the services in the reverse order of their installation.
engine::Task AgreementManager::on_cleanup() {
    disconnect_reset();
    _settings_installation.Remove();
    _agreement_installation.Remove();
    _installation.Remove();
    co_return;
}

void AgreementManager::disconnect_reset() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    // Clearing the owner makes a second call harmless, which matters as both the cleanup and the
    // destructor come through here.
    _reset_owner = nullptr;
}

vexa::StorageManager* AgreementManager::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}

vexa::UIManager* AgreementManager::ui_manager() const {
    return Framework() ? Framework()->UIManager() : nullptr;
}

// Looks up both records again and replaces the held pointers, so nothing goes on writing to the
// records from before a reset. A missing record is logged and left null, and the other methods
// test for that.
void AgreementManager::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    _common_storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    if (!_storage || !_common_storage) error("on_reset_storage: no save records; nothing is kept or asked");
}

// Gives the record for one kind of pop-up. Null means there is no common save, which
// after_won_level treats as a reason not to show anything.
std::shared_ptr<vexa::PopupDataStorage> AgreementManager::popup(std::string_view key) const {
    if (!_common_storage) return nullptr;
    return _common_storage->CommonPopupDataDict().EnsureGetValue(std::string(key));
}

// ---- consent ----

bool AgreementManager::TryPopupPrivacy() {
    // False means that no window was opened, either because consent is already stored or because
    // the window failed to open. Without a save record, consent counts as not given and the player
    // is asked.
    if (_storage && _storage->PrivacyAgreed()) return false;
    vexa::UIManager* ui = ui_manager();
    PrivacyWindow* window = ui ? ui->OpenWindow<PrivacyWindow>(vexa::UILayer::Block) : nullptr;
    if (!window) {
        error("TryPopupPrivacy: the consent window cannot open");
        return false;
    }
    // The window may still be open when this manager is gone, so the callback holds a reference it
    // can test instead of a bare pointer.
    engine::Ref<AgreementManager> self(this);
    window->SetAgreeCallback([self] {
        if (AgreementManager* manager = self.Get()) manager->on_privacy_agreed();
    });
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_PRIVACY_POP);
    return true;
}

// Stores the consent twice, in the save and in the key-value store. The second write happens even
// without a save record. Moving on into the game is left to on_privacy_agreed.
void AgreementManager::SetPrivacyAgreed() {
    if (_storage) _storage->SetPrivacyAgreed(true);
    GetEngine().GetKeyValueStore().SetInt(key_GDPR, 1);
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_PRIVACY_ACCEPT);
}

void AgreementManager::on_privacy_agreed() {
    // A bound account that came to the login scene to sign in, not for the consent, signs in first:
    // entering the first level here would skip the sign-in and play on as nobody.
    const AccountManager* account = Services().Find<AccountManager>();
    // Both tokens have to be missing: a bound account that still has a refresh token goes straight
    // on to the first level.
    const bool must_sign_in = account && (account->IsBindFacebook() || account->IsBindApple()) &&
                              !account->IsTokenAvailable() && !account->IsRefreshTokenAvailable();
    if (must_sign_in) {
        log("the privacy terms are accepted; the bound account signs in before playing");
        return;
    }
    enter_first_level();
}

// Finds the first level of the first round in world 1. A missing world, a missing round or an
// empty level list all leave Sublevel null, which ends in a logged error instead of a call to
// EnterLevel.
void AgreementManager::enter_first_level() {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    if (!zarn) {
        error("enter_first_level: no progression manager to enter the first level with");
        return;
    }
    zarn->EnterWorld(1);
    ZarnWorld* world = zarn->GetWorld(1);
    ZarnRound* round = world ? world->FirstRound() : nullptr;
    RestaurantSceneParam param;
    param.Sublevel =
        round && !round->LevelList().empty() ? round->LevelList().front()->CurrentSublevel() : nullptr;
    if (!param.Sublevel) {
        error("enter_first_level: world 1 has no first level to play");
        return;
    }
    zarn->EnterLevel(param);
}

// ---- pop-ups after a won level ----

bool AgreementManager::after_won_level(int unlock_level, std::string_view key) const {
    vexa::ShareDataManager* shared = Framework() ? Framework()->ShareDataManager() : nullptr;
    if (!shared || shared->Data<RestaurantShareData>()->State() != RestaurantSceneState::Completed)
        return false;
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    if (!zarn || !zarn->IsSublevelUnlocked(unlock_level)) return false;
    const auto record = popup(key);
    if (!record || record->State() == PopupStateFinished) return false;
    // Unsigned on purpose: a clock set back before the last show gives a huge difference and passes.
    return vexa::Utils::CurrentTimestamp() - record->LastPopupTimestamp() >= vexa::Utils::DayMillisecond;
}

// Restarts the one-day wait that after_won_level checks, and counts the show.
void AgreementManager::mark_shown(vexa::PopupDataStorage& record) {
    record.SetLastPopupTimestamp(vexa::Utils::CurrentTimestamp());
    record.SetPopupTimes(record.PopupTimes() + 1);
}

bool AgreementManager::TryPopupRateUs(vexa::WindowUI*& window) {
    // Cleared first, so the caller finds null after every false return and not a window from an
    // earlier call.
    window = nullptr;
    if (!_global_config || !after_won_level(_global_config->RateUsUnlockLevel, key_RateUs)) return false;
    vexa::UIManager* ui = ui_manager();
    RateUsWindow* opened = ui ? ui->OpenWindow<RateUsWindow>(vexa::UILayer::Common) : nullptr;
    // Returns before the record is marked, so a window that failed to open does not use up the day
    // and can be tried again.
    if (!opened) return false;
    if (const auto record = popup(key_RateUs)) mark_shown(*record);
    window = opened;
    return true;
}

bool AgreementManager::TryPopupBindFacebook(vexa::WindowUI*& window) {
    window = nullptr;
    const AccountManager* account = Services().Find<AccountManager>();
    // An account that is already bound is turned away before the gate, whatever its pop-up record
    // says.
    if (!account || account->IsBindFacebook()) return false;
    if (!_global_config || !after_won_level(_global_config->FacebookLoginUnlockLevel, key_BindFacebook))
        return false;
    vexa::UIManager* ui = ui_manager();
    BindFBWindow* opened = ui ? ui->OpenWindow<BindFBWindow>(vexa::UILayer::Common) : nullptr;
    if (!opened) return false;
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_BINDFACEBOOK_POPUP, /*is_auto=*/true,
                                        "lobby");
    if (const auto record = popup(key_BindFacebook)) mark_shown(*record);
    window = opened;
    return true;
}

bool AgreementManager::TryPopupLikeUs(vexa::WindowUI*& window) {
    window = nullptr;
    return false;
}

// A finished record fails the gate from then on, however many days go by.
void AgreementManager::SetRateUsFinished() {
    if (const auto record = popup(key_RateUs)) record->SetState(PopupStateFinished);
}

void AgreementManager::SetBindFacebookFinished() {
    if (const auto record = popup(key_BindFacebook)) record->SetState(PopupStateFinished);
}

void AgreementManager::SetLikeUsFinished() {
    if (const auto record = popup(key_LikeUs)) record->SetState(PopupStateFinished);
}

ZarnSublevel* AgreementManager::InviteRewardLevel() const {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    ZarnSublevel* sublevel = nullptr;
    // The sublevel is read only after the lookup has succeeded; a missing progression, settings
    // row or level gives null, which the caller must test for.
    if (!zarn || !_global_config || !zarn->TryGetSublevel(_global_config->InviteRewardLevel, sublevel))
        return nullptr;
    return sublevel;
}

// Opens the settings window whenever asked, without the gate the pop-ups go through. The result is
// null when there is no UI manager.
vexa::WindowUI* AgreementManager::Open() {
    vexa::UIManager* ui = ui_manager();
    return ui ? ui->OpenWindow<SettingWindow>(vexa::UILayer::Common) : nullptr;
}

}  // namespace game
