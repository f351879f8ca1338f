/*
 * Fetches the player's mails from the server and grants what a claimed mail carries. A successful
 * login leads to RequestMailList, whose reply replaces _mail_list; MailRefreshCallback then tells
 * listeners that there is something new to show. Read marks are kept apart from the mails, by mail
 * id in the cook storage, so they outlast each replacement of the list. Replies arrive later, so
 * their handlers hold a Ref to the manager and do nothing once it is gone.
 */
#include "game/features/mail/mail_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "framework/analytics/item_change_param.h"
#include "framework/api/enum_extension.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/localize/localize_manager.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/account_manager.h"
#include "game/account/api_manager.h"
#include "game/features/mail/mail_window.h"
#include "game/model/currency_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/claim_reward_window.h"

namespace game {

// Tries the asked language, then "en", then the mail's own default text: asking for "fr" where
// only "de" and "en" exist gives "en". The reference points into this mail, so it must not be kept
// across a refresh, which destroys the list's elements.
const MailInfo& MailData::GetLocalizeInfo(const std::string& language) const {
    const auto& locale = _mail.locale_mail_infos();
    if (const auto found = locale.find(language); found != locale.end()) return found->second;
    if (const auto english = locale.find("en"); english != locale.end()) return english->second;
    return _mail.mail_info();
}

MailManager::MailManager() = default;
// Covers a manager destroyed without on_cleanup; after a cleanup the Refs are already null and
// this does nothing.
MailManager::~MailManager() { disconnect(); }

engine::Task MailManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init MailManager");
    _self_installation = Services().Install<MailManager>(*this);
    _mail_list.clear();
    // Without an account manager no mail is ever requested, as RequestMailList gives up on a null
    // _account_manager.
    if (AccountManager* account = Services().Find<AccountManager>()) {
        _account_manager = engine::Ref<AccountManager>(account);
        // The handler captures a bare this, so it has to be disconnected before the manager dies;
        // disconnect() sees to that.
        _auth_id = account->OnAuthSuccessCallback.Connect([this] { RequestMailList(); });
    }
    // Full from the start, so the first request goes out at once.
    _request_scheduler.Init(RequestInterval);
    _request_scheduler.EscapeValue = RequestInterval;
    if (vexa::StorageManager* storage = Framework() ? Framework()->StorageManager() : nullptr) {
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // The callback only reports later resets, so the storage is picked up here for the first time.
    on_reset_storage();
    if (LobbyHudFeatureRegistry* hud = Services().Find<LobbyHudFeatureRegistry>())
        _hud_entry = hud->Add(LobbyFeature::Mail, *this);
    co_return;
}

engine::Task MailManager::on_cleanup() {
    disconnect();
    _hud_entry.Remove();
    _self_installation.Remove();
    co_return;
}

// An owner that is already gone is skipped. Clearing the Refs makes a second call harmless, which
// matters because both on_cleanup and the destructor come here.
void MailManager::disconnect() {
    if (AccountManager* account = _account_manager.Get()) account->OnAuthSuccessCallback.Disconnect(_auth_id);
    _account_manager = nullptr;
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
}

void MailManager::on_tick(float dt) {
    // Once due, the wait stays so until the next request starts it again, which wakes the ticks.
    if (_request_scheduler.Tick(dt, false)) sleep_ticks();
}

// Takes the storage afresh, so that read marks are not looked up through a pointer from before the
// reset. Without a framework _storage stays null and each mail counts as unread.
void MailManager::on_reset_storage() {
    vexa::StorageManager* storage = Framework() ? Framework()->StorageManager() : nullptr;
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    _mail_list.clear();
}

APIManager* MailManager::api() const { return Container() ? Container()->Subsystem<APIManager>() : nullptr; }

vexa::WindowUI* MailManager::OpenWindow() {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    return ui ? ui->OpenWindow<MailWindow>(vexa::UILayer::Common) : nullptr;
}

std::string MailManager::CurrentLanguage() const {
    const vexa::LocalizeManager* localize = Framework() ? Framework()->LocalizeManager() : nullptr;
    return localize && localize->LocalName() ? *localize->LocalName() : std::string("en");
}

// A mail with no entry is unread, and so is one whose entry is 0.
bool MailManager::IsMailRead(const std::string& mail_id) const {
    const std::int32_t* state = _storage ? _storage->MailStateDict().Find(mail_id) : nullptr;
    return state && *state != 0;
}

// Emits only on the change from unread to read. The mark is set before the callback, so a listener
// that marks the same mail again ends there instead of looping.
void MailManager::MarkMailRead(const std::string& mail_id) {
    if (_storage && !IsMailRead(mail_id)) {
        _storage->MailStateDict().Set(mail_id, 1);
        MailRefreshCallback.Emit();
    }
}

// A request made while logged out or before the interval has passed is dropped, not queued; the
// caller has to ask again.
void MailManager::RequestMailList() {
    const AccountManager* account = _account_manager.Get();
    APIManager* client = api();
    if (!account || !account->IsLogin() || !client || !_request_scheduler.IsArrived()) return;
    // The wait restarts at sending, not at the reply, so a failed request uses up its interval
    // too.
    _request_scheduler.Reset();
    // on_tick went to sleep when the last wait ran out; without this the new wait would not
    // advance and later requests would stay blocked.
    wake_ticks();
    const engine::Ref<MailManager> self(this);
    client->Send<CListMails, SListMails>(
        CListMails(),
        [self](const SListMails& reply) {
            MailManager* mail = self.Get();
            if (!mail) return;
            mail->_mail_list.clear();
            for (const Mail& m : reply.mails()) mail->_mail_list.emplace_back(m);
            mail->MailRefreshCallback.Emit();
        },
        [self](ErrorCode code, const std::string& message) {
            // A failure leaves the previous list in place and emits nothing.
            if (const MailManager* mail = self.Get())
                mail->error("ListMail error: [{0}], {1}", vexa::EnumExtension::CodeName(code), message);
        });
}

// Looks the reward up by its type against the row's Name, the first match winning. Missing tables
// and an unknown type both give nullopt, which ClaimMail logs and skips.
std::optional<RewardData> MailManager::ToRewardData(const Reward& reward) const {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    if (!tables || !tables->RewardsConfigList) return std::nullopt;
    for (const vexa::RewardsConfig& row : *tables->RewardsConfigList)
        if (row.Name == reward.reward_type()) {
            RewardData data;
            data.Config = row;
            data.Count = static_cast<std::int32_t>(reward.reward_value());
            return data;
        }
    return std::nullopt;
}

// Nothing changes locally until the server has accepted the claim. The rewards are then read from
// the mail held in the list, not from the reply.
void MailManager::ClaimMail(const std::string& mail_id) {
    APIManager* client = api();
    if (!client) return;
    CClaimMail request;
    request.set_mail_id(mail_id);
    const engine::Ref<MailManager> self(this);
    client->Send<CClaimMail, SClaimMail>(
        request,
        [self, mail_id](const SClaimMail&) {
            MailManager* mail = self.Get();
            if (!mail) return;
            // The list may have been replaced meanwhile: a mail no longer there grants nothing.
            const auto found =
                std::find_if(mail->_mail_list.begin(), mail->_mail_list.end(),
                             [&](const MailData& m) { return m.GetMail().mail_id() == mail_id; });
            if (found == mail->_mail_list.end()) return;
            // A copy, because the mail is still read after the wallet and the window have been
            // called, and either could lead to a change of the list.
            const Mail claimed = found->GetMail();
            std::vector<RewardData> rewards;
            // One unknown reward does not hold up the others: of three with one unknown, two are
            // granted.
            for (const Reward& reward : claimed.rewards()) {
                if (std::optional<RewardData> data = mail->ToRewardData(reward))
                    rewards.push_back(std::move(*data));
                else
                    mail->error("ClaimMail error, not found RewardId: {0}", reward.reward_id());
            }
            // A mail without usable rewards skips the wallet and the window but is still removed
            // below.
            if (!rewards.empty()) {
                const ZarnManager* zarn = mail->Services().Find<ZarnManager>();
                if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr)
                    wallet->AddRewardList(
                        rewards,
                        vexa::ItemChangeParam(vexa::ItemReason::REASON_MAIL, claimed.mail_info().title()),
                        GetWay::Free);
                else
                    mail->error("ClaimMail: no wallet; the mail's rewards are not granted");
                vexa::UIManager* ui = mail->Framework() ? mail->Framework()->UIManager() : nullptr;
                if (auto* window = ui ? ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common) : nullptr)
                    window->Init(rewards, nullptr, nullptr);
            }
            // A questionnaire stays until the next list.
            if (claimed.mail_type() == QUESTIONNAIRE) return;
            // Searches by id again instead of erasing found, which would dangle if the list had
            // changed since.
            std::erase_if(mail->_mail_list,
                          [&](const MailData& m) { return m.GetMail().mail_id() == mail_id; });
            // Comes after the removal, so listeners see the list without the claimed mail.
            mail->MailRefreshCallback.Emit();
        },
        [self](ErrorCode code, const std::string& message) {
            // The mail stays in the list, so the claim can be tried again.
            if (const MailManager* mail = self.Get())
                mail->error("ClaimMail error: [{0}], {1}", vexa::EnumExtension::CodeName(code), message);
        });
}

}  // namespace game
