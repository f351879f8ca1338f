#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/api/fwd.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/monetisation_services.h"

namespace vexa {
class CommonStorage;
class PopupDataStorage;
class StorageManager;
struct GameConfigGroup;
}  // namespace vexa

namespace game {

class APIManager;
class StoreManager;
class ZarnManager;

// The membership: whether the player holds the subscription (the store's receipt until the game
// server has answered, the server's answer after), the member reward of each local day claimed
// through the server, the free second chances and tile-match games per local day, and the offer's
// pop-up. It keeps only local-date counters and the pop-up record in the save. A claim sent to the
// server is noted before it goes and forgotten when answered, so a claim whose answer was lost is
// asked again, answered by the server as it was, and granted once. Installed as MembershipService and
// MembershipPopup; the last subsystem of the start-up.
class MembershipMgr : public vexa::Subsystem, public MembershipService, public MembershipPopup {
public:
    // Sent in every request to the server in place of the bought product's id.
    static constexpr std::string_view productId = "com.quorvix.pantrova.fake_membership_product_id";
    static constexpr std::string_view key_Membership = "Membership";
    static constexpr int FreeRevivesPerDay = 3;
    static constexpr int FreeMatchesPerDay = 1;
    static constexpr std::uint64_t PopupIntervalMs = 86'400'000;
    // A claim left unanswered longer than this is not asked again: the server answers no older one.
    static constexpr std::int64_t ClaimRetrySeconds = 2 * 86'400;

    MembershipMgr();
    ~MembershipMgr() override;
    MembershipMgr(const MembershipMgr&) = delete;
    MembershipMgr& operator=(const MembershipMgr&) = delete;

    // MembershipService.
    bool IsSubscribed() override;
    // Once the store has initialised or answered its first start with a failure (it then goes on
    // trying, and the player counts as no member until it has initialised).
    bool IsSubscriptionKnown() override;
    bool IsMembershipUnlocked() override;
    int GetFreeReviveCountToday() override;
    bool FreeRevive() override;
    int GetFreeMatchCountToday() override;
    bool FreeMatch() override;
    vexa::WindowUI* OpenMembershipWindow() override;
    vexa::BaseUI* CreateSubscribeButton(vexa::BaseUI& host, engine::Object& node) override;

    // MembershipPopup.
    bool TryPopupMembershipWindow(vexa::WindowUI*& window) override;
    bool CanClaimedToday() override;
    // The daily reward exchange with the server. True when it started: `finish` is then called exactly
    // once when it is over (after the reward window closes, or at once when nothing is granted); false
    // (not subscribed) calls nothing.
    bool RequestClaimDailyMembershipReward(LobbyNext finish) override;

    bool CanClaim() { return IsSubscribed(); }
    bool IsMembershipPopupUnlocked() const;
    bool CanFreeReviveToday();
    bool CanFreeMatchToday();
#if QB_DEBUG_TOOLS
    // Forgets today's claim on the server and on this device; `callback` when the server answered.
    void DebugClearMembershipRewardToday(std::function<void()> callback);
#endif

    // The device clock's local date of a UTC time, "yyyy-MM-dd".
    static std::string LocalDate(std::uint64_t utc_ms);
    // The whole hours of the device zone's standard offset (daylight saving left out), toward zero.
    static std::int64_t StandardOffsetHours(std::uint64_t utc_ms);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    struct Finish;

    void on_reset_storage();
    void disconnect();
    void request_read(std::shared_ptr<Finish> finish);
    void send_claim(const std::string& date, std::int64_t timestamp_s, std::shared_ptr<Finish> finish);
    void ClaimMembershipReward(const std::string& date, std::shared_ptr<Finish> finish);
    void on_error(ErrorCode code, const std::string& message);
    // The oldest claim sent and not answered that the server would still answer; stale ones are dropped.
    std::optional<std::pair<std::string, std::int64_t>> unanswered_claim();
    struct FreeUse;
    static const FreeUse kFreeRevives;
    static const FreeUse kFreeMatches;
    int used_today(const FreeUse& use);
    bool can_use_today(const FreeUse& use);
    int left_today(const FreeUse& use);
    bool use_today(const FreeUse& use);
    // The pop-up's saved record, made on first use; null without a save.
    vexa::PopupDataStorage* popup_record();

    vexa::StorageManager* storage_manager() const;
    const vexa::GameConfigGroup* tables() const;
    const ZarnManager* zarn() const;
    StoreManager* store() const;
    APIManager* api() const;

    std::shared_ptr<vexa::CommonStorage> _storage;
    // What the game server last said of the player's subscription in this run: none before it has
    // answered, when the receipt alone decides.
    std::optional<bool> _server_says_member;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    engine::Ref<StoreManager> _store;
    engine::Signal<const VerifiedPurchase&>::Id _purchase_id = 0;
    vexa::ServiceRegistry::Installation _service_installation;
    vexa::ServiceRegistry::Installation _popup_installation;
    vexa::ServiceRegistry::Installation _self_installation;
};

}  // namespace game
