#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/api/proto/api/mail.pb.h"
#include "framework/core/scheduler_float.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/model/reward_data.h"

namespace vexa {
class CookStorage;
class StorageManager;
}  // namespace vexa

namespace game {

class AccountManager;
class APIManager;

// One mail of the list as the server sent it.
class MailData {
public:
    explicit MailData(Mail mail) : _mail(std::move(mail)) {}
    const Mail& GetMail() const { return _mail; }
    // The texts in `language`; else in English; else the mail's own.
    const MailInfo& GetLocalizeInfo(const std::string& language) const;

private:
    Mail _mail;
};

// The player's server mailbox: the list fetched after each sign-in and whenever the mail window opens,
// at most once every two seconds, and the claim of one mail, whose rewards are granted once the server
// has taken the claim.
class MailManager : public vexa::Subsystem, public LobbyHudFeatureRegistry::Entry {
public:
    static constexpr float RequestInterval = 2.f;

    MailManager();
    ~MailManager() override;
    MailManager(const MailManager&) = delete;
    MailManager& operator=(const MailManager&) = delete;

    void RequestMailList();
    void ClaimMail(const std::string& mail_id);
    const std::vector<MailData>& MailList() const { return _mail_list; }
    // Raised whenever the list changes.
    engine::Signal<> MailRefreshCallback;

    bool HasReminder() override { return !_mail_list.empty(); }
    vexa::WindowUI* OpenWindow() override;
    bool IsMailRead(const std::string& mail_id) const;
    // Marks the mail read: its new-mail marker goes.
    void MarkMailRead(const std::string& mail_id);
    // A reward of a mail as its row of the rewards table names it; none when no row is named so.
    std::optional<RewardData> ToRewardData(const Reward& reward) const;
    // The language the mails are shown in.
    std::string CurrentLanguage() const;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    void on_reset_storage();
    void disconnect();
    APIManager* api() const;

    vexa::SchedulerFloat _request_scheduler;
    std::vector<MailData> _mail_list;
    std::shared_ptr<vexa::CookStorage> _storage;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    engine::Ref<AccountManager> _account_manager;
    engine::Signal<>::Id _auth_id = 0;
    vexa::ServiceRegistry::Installation _self_installation;
    LobbyHudFeatureRegistry::Registration _hud_entry;
};

}  // namespace game
