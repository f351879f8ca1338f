/*
 * Decides whether the player counts as a member, hands out the per-day allowances and runs the
 * daily reward exchange with the game server. An unanswered earlier claim is sent again first;
 * otherwise a query asks whether today is claimed, then the claim goes out, and its success grants
 * the items, marks the date and opens the reward window. These steps share one finish object, so
 * the caller's wait ends whichever step is the last. Per-date state lives in the save record,
 * while the server's word on the subscription lives in memory until a save reset or a membership
 * purchase clears it.
 */
#include "game/store/membership_mgr.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "framework/analytics/item_change_param.h"
#include "framework/api/proto/api/subscription.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/assets/version_manager.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/popup_data_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/account/api_manager.h"
#include "game/model/reward_data.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/store/error_code_names.h"
#include "game/store/membership_windows.h"
#include "game/store/store_manager.h"
#include "platform/clock.h"
#include "platform/format.h"

namespace game {

namespace {

using vexa::Logger;

// The server's own refusals of a claim: asked again, it would refuse again. Any other failure may
// have left the claim recorded (a lost answer, a time-out, a failure on the server's side).
bool refused_for_good(ErrorCode code) { return code == PARAMETER_ERROR || code == PAYMENT_NOT_EXISTS_ERROR; }

std::int64_t now_seconds() { return static_cast<std::int64_t>(vexa::Utils::CurrentTimestamp() / 1000); }

}  // namespace

// The exchange's finish, called once whichever way the exchange ends.
struct MembershipMgr::Finish {
    explicit Finish(LobbyNext callback) : _callback(std::move(callback)) {}
    void operator()() {
        // The callback is taken out before it runs, so a second call, even one made from inside
        // the callback, finds nothing to do. An empty callback is passed over in the same way.
        if (auto callback = std::exchange(_callback, nullptr)) callback();
    }

private:
    LobbyNext _callback;
};

MembershipMgr::MembershipMgr() = default;
MembershipMgr::~MembershipMgr() { disconnect(); }

engine::Task MembershipMgr::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init MembershipMgr");
    _service_installation = Services().Install<MembershipService>(*this);
    _popup_installation = Services().Install<MembershipPopup>(*this);
    _self_installation = Services().Install<MembershipMgr>(*this);
    if (vexa::StorageManager* storage = storage_manager()) {
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // The handler above serves later resets, so the record is fetched once by hand here; until
    // then _storage is null.
    on_reset_storage();
    // A membership bought in this run makes the server's earlier "no" out of date.
    if (StoreManager* shop = store()) {
        _store = shop;
        _purchase_id = shop->OnPurchaseSuccessCallback.Connect([this](const VerifiedPurchase& purchase) {
            if (purchase.shop_config.ProductType == StoreManager::MembershipProduct)
                _server_says_member.reset();
        });
    }
    if (!api()) error("on_init: no game server client; the member reward cannot be claimed");
    co_return;
}

engine::Task MembershipMgr::on_cleanup() {
    disconnect();
    _service_installation.Remove();
    _popup_installation.Remove();
    _self_installation.Remove();
    co_return;
}

// Works on the objects that were connected to, not on whatever the services return now. Both
// references are cleared, so the second run, from the destructor after on_cleanup, does nothing.
void MembershipMgr::disconnect() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
    if (StoreManager* shop = _store.Get()) shop->OnPurchaseSuccessCallback.Disconnect(_purchase_id);
    _store = nullptr;
}

// Runs at start-up and after a storage reset. The server's answer is dropped with the old record
// because it was given for that record's PlayerID; until a new one comes, the receipt decides.
void MembershipMgr::on_reset_storage() {
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    _server_says_member.reset();
    if (!_storage) error("on_reset_storage: no account save record; the membership keeps nothing");
}

vexa::StorageManager* MembershipMgr::storage_manager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}
const ZarnManager* MembershipMgr::zarn() const { return Services().Find<ZarnManager>(); }
const vexa::GameConfigGroup* MembershipMgr::tables() const {
    const ZarnManager* progression = zarn();
    return progression ? progression->GameConfigGroup() : nullptr;
}
StoreManager* MembershipMgr::store() const { return Services().Find<StoreManager>(); }
APIManager* MembershipMgr::api() const {
    return Container() ? Container()->Subsystem<APIManager>() : nullptr;
}

// ---- dates ----

std::string MembershipMgr::LocalDate(std::uint64_t utc_ms) {
    // The offset is added first and the sum is then split as if it were UTC, which yields the
    // local calendar day. At 22:30 UTC with an offset of +2 hours the sum is 00:30 of the next
    // day, so the next day's date is returned.
    const std::int64_t local =
        static_cast<std::int64_t>(utc_ms) + platform::CurrentClock().LocalOffsetMs(utc_ms);
    const platform::CivilTime day = platform::CivilFromUnixMs(local);
    // Month 3 is written "03". The claim history, the sent claims and both free-use counters are
    // looked up by this text, so a changed format would no longer find what is already saved.
    return platform::Format("{0:D4}-{1:D2}-{2:D2}", day.year, day.month, day.day);
}

std::int64_t MembershipMgr::StandardOffsetHours(std::uint64_t utc_ms) {
    // Daylight saving only ever adds to the offset, so the smaller of midwinter's and midsummer's (in
    // either hemisphere) is the zone's standard offset.
    const int year = platform::CivilFromUnixMs(static_cast<std::int64_t>(utc_ms)).year;
    const auto at = [year](int month) {
        return static_cast<std::uint64_t>(platform::UnixMsFromCivil({year, month, 1, 12, 0, 0, 0}));
    };
    const platform::Clock& clock = platform::CurrentClock();
    // With +1 hour in January and +2 in July the minimum is 3,600,000 ms, giving 1; with +11 in
    // January and +10 in July the result is 10.
    const std::int64_t standard = std::min(clock.LocalOffsetMs(at(1)), clock.LocalOffsetMs(at(7)));
    return standard / 3'600'000;  // toward zero: +5:30 is 5
}

// ---- questions ----

bool MembershipMgr::IsSubscribed() {
    const StoreManager* shop = store();
    // The receipt is a precondition: a yes from the server cannot make a member of a player whose
    // store shows no subscription.
    if (!shop || !shop->IsMembershipSubscribed()) return false;
    // The receipt says so; once the server has said otherwise in this run, the server holds.
    return _server_says_member.value_or(true);
}

bool MembershipMgr::IsSubscriptionKnown() {
    const StoreManager* shop = store();
    // A missing store counts as known, so a caller that waits for the answer is not held up by it;
    // IsSubscribed then says no.
    return !shop || shop->IsInitialized() || shop->InitTimes() > 0;
}

bool MembershipMgr::IsMembershipUnlocked() {
    const vexa::GameConfigGroup* config = tables();
    const ZarnManager* progression = zarn();
    if (!config || !config->GlobalConfigList || config->GlobalConfigList->empty() || !progression)
        return false;
    // The comparison is strict: with an unlock level of 10 the membership stays locked at
    // MaxLevel() 10 and opens at 11.
    return config->GlobalConfigList->front().MembershipUnlockLevel < progression->MaxLevel();
}

bool MembershipMgr::IsMembershipPopupUnlocked() const {
    const vexa::GameConfigGroup* config = tables();
    const ZarnManager* progression = zarn();
    if (!config || !config->GlobalConfigList || config->GlobalConfigList->empty() || !progression)
        return false;
    // Inclusive here, so a pop-up level of 10 is met at MaxLevel() 10.
    return progression->MaxLevel() >= config->GlobalConfigList->front().MembershipPopupUnlockLevel;
}

bool MembershipMgr::CanClaimedToday() {
    const bool subscribed = IsSubscribed();
    bool claimed = false;
    if (_storage)
        _storage->MembershipClaimHistory().TryGetValue(LocalDate(vexa::Utils::CurrentTimestamp()), claimed);
    const bool can = subscribed && !claimed;
    Logger::Log("IAP: membership, CanClaimedToday = {0} (subscribed {1}, claimed {2})", can, subscribed,
                claimed);
    return can;
}

// What the members get a number of each local day.
struct MembershipMgr::FreeUse {
    const char* name;  // as the log names it
    int per_day;
    vexa::StorageDictionary<std::string, std::int32_t>& (vexa::CommonStorage::*history)();
};
const MembershipMgr::FreeUse MembershipMgr::kFreeRevives{"FreeRevive", FreeRevivesPerDay,
                                                         &vexa::CommonStorage::MembershipFreeReviveHistory};
const MembershipMgr::FreeUse MembershipMgr::kFreeMatches{"FreeMatch", FreeMatchesPerDay,
                                                         &vexa::CommonStorage::MembershipFreeMatchHistory};

// A day without an entry reads as 0, so the allowance renews with the local date and needs no
// reset step.
int MembershipMgr::used_today(const FreeUse& use) {
    if (!_storage) return 0;
    std::int32_t used = 0;
    ((*_storage).*use.history)().TryGetValue(LocalDate(vexa::Utils::CurrentTimestamp()), used);
    return used;
}

bool MembershipMgr::can_use_today(const FreeUse& use) {
    const bool can = IsSubscribed() && used_today(use) < use.per_day;
    Logger::Log("IAP: membership, Can{0}Today = {1}", use.name, can);
    return can;
}

int MembershipMgr::left_today(const FreeUse& use) {
    // A non-member has none left; a member who has used one of three revives has 3 - 1 = 2.
    const int left = IsSubscribed() ? use.per_day - used_today(use) : 0;
    Logger::Log("IAP: membership, Get{0}CountToday = {1}", use.name, left);
    return left;
}

// Checks before it counts, so this path does not push the stored number past per_day: with 3 a
// day, the third use stores 3 and the fourth is refused.
bool MembershipMgr::use_today(const FreeUse& use) {
    // Refused without a change when none is left: the caller grants nothing then.
    if (!_storage || !can_use_today(use)) return false;
    ((*_storage).*use.history)().Set(LocalDate(vexa::Utils::CurrentTimestamp()), used_today(use) + 1);
    Logger::Log("IAP: membership, {0} = True", use.name);
    return true;
}

bool MembershipMgr::CanFreeReviveToday() { return can_use_today(kFreeRevives); }
int MembershipMgr::GetFreeReviveCountToday() { return left_today(kFreeRevives); }
bool MembershipMgr::FreeRevive() { return use_today(kFreeRevives); }
bool MembershipMgr::CanFreeMatchToday() { return can_use_today(kFreeMatches); }
int MembershipMgr::GetFreeMatchCountToday() { return left_today(kFreeMatches); }
bool MembershipMgr::FreeMatch() { return use_today(kFreeMatches); }

// ---- windows ----

vexa::PopupDataStorage* MembershipMgr::popup_record() {
    if (!_storage) return nullptr;
    // The record is created on the first request. The bare pointer is good while the save's
    // dictionary holds the record, so use it at once and do not keep it across a storage reset.
    const auto record = _storage->CommonPopupDataDict().EnsureGetValue(
        std::string(key_Membership), [] { return std::make_shared<vexa::PopupDataStorage>(); });
    return record.get();
}

bool MembershipMgr::TryPopupMembershipWindow(vexa::WindowUI*& window) {
    window = nullptr;
    if (!IsMembershipPopupUnlocked() || IsSubscribed()) return false;
    // Without a save to keep the pop-up's time in it would come at every visit.
    vexa::PopupDataStorage* record = popup_record();
    if (!record) return false;
    // One clock reading serves both the interval test and the saved time. The wait is a full 24
    // hours, not until the next local day: a pop-up shown at 20:00 is still held back at 08:00 the
    // next morning.
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    // Unsigned on purpose: a clock set back before the last pop-up counts as long past it.
    if (now - record->LastPopupTimestamp() < PopupIntervalMs) return false;
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    MembershipWindow* opened = ui ? ui->OpenWindow<MembershipWindow>(vexa::UILayer::Common) : nullptr;
    if (!opened) {
        error("TryPopupMembershipWindow: the membership window cannot be made");
        return false;
    }
    // Written after the window has opened, so a failed opening does not use up the interval and
    // the next visit can try again.
    record->SetLastPopupTimestamp(now);
    record->SetPopupTimes(record->PopupTimes() + 1);
    window = opened;
    return true;
}

// Opens on request: neither the unlock level nor the pop-up interval is tested, and the pop-up
// record is left as it is.
vexa::WindowUI* MembershipMgr::OpenMembershipWindow() {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    MembershipWindow* window = ui ? ui->OpenWindow<MembershipWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        error("OpenMembershipWindow: the membership window cannot be made");
        return nullptr;
    }
    window->Init();
    return window;
}

vexa::BaseUI* MembershipMgr::CreateSubscribeButton(vexa::BaseUI& host, engine::Object& node) {
    vexa::UIManager* ui = host.GetUIManager();
    if (!ui) return nullptr;
    return vexa::BaseUI::Create<SubscribeButtonUI>(node, *ui, false, host.RootUI());
}

// ---- the daily reward ----

bool MembershipMgr::RequestClaimDailyMembershipReward(LobbyNext finish) {
    if (!IsSubscribed()) return false;
    auto done = std::make_shared<Finish>(std::move(finish));
    // A claim whose answer never came is asked again first: the server answers it as it was.
    if (const auto unanswered = unanswered_claim()) {
        Logger::Log("IAP: membership, the claim of {0} is asked again", unanswered->first);
        // This call deals with the older claim alone; today's reward has to be asked for by a
        // later call. The saved date and time are passed on unchanged.
        send_claim(unanswered->first, unanswered->second, std::move(done));
        return true;
    }
    Logger::Log("IAP: membership, request daily reward");
    // From here the answer is true even if the client or the save is missing; finish has then
    // already run before this function returns.
    request_read(std::move(done));
    return true;
}

std::optional<std::pair<std::string, std::int64_t>> MembershipMgr::unanswered_claim() {
    if (!_storage) return std::nullopt;
    auto& sent = _storage->MembershipClaimsSent();
    const std::int64_t now = now_seconds();
    std::optional<std::pair<std::string, std::int64_t>> oldest;
    for (const std::string& date : sent.Keys()) {
        std::int64_t at = 0;
        sent.TryGetValue(date, at);
        bool granted = false;
        _storage->MembershipClaimHistory().TryGetValue(date, granted);
        // Claims already granted and those more than 172,800 seconds old are dropped; one exactly
        // that old is still asked.
        if (granted || now - at > ClaimRetrySeconds) {
            Logger::Log("IAP: membership, the claim of {0} is not asked again", date);
            sent.Remove(date);
            continue;
        }
        // The earlier time wins: of claims sent at 500 and 300 the one at 300 is returned, so they
        // are worked off oldest first, one per request.
        if (!oldest || at < oldest->second) oldest = std::make_pair(date, at);
    }
    return oldest;
}

void MembershipMgr::request_read(std::shared_ptr<Finish> finish) {
    APIManager* client = api();
    if (!client || !_storage) {
        on_error(NETWORK_ERROR, "no game server client");
        (*finish)();
        return;
    }
    const std::uint64_t now_ms = vexa::Utils::CurrentTimestamp();
    ReqQuerySubstitution request;
    request.set_player_id(_storage->PlayerID());
    request.set_app_id(APIManager::AppID);
    request.set_product_id(std::string(productId));
    request.set_timestamp(now_ms / 1000);
    request.set_timezone(StandardOffsetHours(now_ms));
    const std::string today = LocalDate(now_ms);
    // The reply may come after the manager is gone. The callbacks hold this reference instead of a
    // bare this and share finish, so the caller's wait ends even then.
    engine::Ref<MembershipMgr> self(this);
    client->Send<ReqQuerySubstitution, RespQuerySubstitution>(
        request,
        [self, finish, today](const RespQuerySubstitution& reply) {
            MembershipMgr* membership = self.Get();
            if (!membership) return (*finish)();
            Logger::Log("IAP: membership, response, claim count = {0}", reply.claimcount());
            // A successful reply counts as a yes whatever the claim count; the server's no arrives
            // through the error callback.
            membership->_server_says_member = true;
            // Claimed today already (on another device): nothing is marked here, so a later visit asks again.
            if (reply.claimcount() != 0) return (*finish)();
            membership->send_claim(today, now_seconds(), finish);
        },
        [self, finish](ErrorCode code, const std::string& message) {
            if (MembershipMgr* membership = self.Get()) membership->on_error(code, message);
            (*finish)();
        });
}

void MembershipMgr::send_claim(const std::string& date, std::int64_t timestamp_s,
                               std::shared_ptr<Finish> finish) {
    // Serves first claims and repeats. A repeat writes its note again with the old time, so asking
    // again does not lengthen the two days in which it may be asked.
    APIManager* client = api();
    if (!client || !_storage) {
        on_error(NETWORK_ERROR, "no game server client");
        (*finish)();
        return;
    }
    // Noted before it goes: a claim the server records and whose answer is lost is asked again later.
    _storage->MembershipClaimsSent().Set(date, timestamp_s);
    vexa::Framework::SetStorageDirty(true);
    Logger::Log("IAP: membership, NotifyDailyRewardClaimed");
    // Time and zone are those of the claim's own moment, not of now: a claim noted at second 1,000
    // is repeated with timestamp 1,000 and the standard offset worked out for 1,000,000 ms.
    const std::uint64_t at_ms = static_cast<std::uint64_t>(timestamp_s) * 1000;
    ReqClaimSubstitution request;
    request.set_player_id(_storage->PlayerID());
    request.set_app_id(APIManager::AppID);
    request.set_platform(APIManager::GetPlatform());
    request.set_country(_storage->Country().value_or(""));
    if (vexa::VersionManager* versions = Framework() ? Framework()->VersionManager() : nullptr)
        request.set_client_version(versions->GetDisplayVersion());
    request.set_product_id(std::string(productId));
    request.set_timestamp(static_cast<std::uint64_t>(timestamp_s));
    request.set_timezone(StandardOffsetHours(at_ms));
    engine::Ref<MembershipMgr> self(this);
    client->Send<ReqClaimSubstitution, RespClaimSubstitution>(
        request,
        [self, finish, date](const RespClaimSubstitution&) {
            MembershipMgr* membership = self.Get();
            if (!membership) return (*finish)();
            membership->_server_says_member = true;
            // The claimed date goes along, not the date of the answer: yesterday's claim answered
            // today marks yesterday, and today's reward stays open.
            membership->ClaimMembershipReward(date, finish);
        },
        [self, finish, date](ErrorCode code, const std::string& message) {
            if (MembershipMgr* membership = self.Get()) {
                // After PARAMETER_ERROR the note below must go, or unanswered_claim would pick it
                // ahead of today's claim until it grew too old. After NETWORK_ERROR it stays for a
                // repeat.
                membership->on_error(code, message);
                if (refused_for_good(code) && membership->_storage)
                    membership->_storage->MembershipClaimsSent().Remove(date);
            }
            (*finish)();
        });
}

void MembershipMgr::on_error(ErrorCode code, const std::string& message) {
    Logger::Error("{0}, {1}", message, ErrorCodeName(code));
    // From here IsSubscribed says no despite the receipt. Other codes prove nothing about the
    // subscription and leave the last answer standing.
    if (code == PAYMENT_NOT_EXISTS_ERROR) _server_says_member = false;
}

void MembershipMgr::ClaimMembershipReward(const std::string& date, std::shared_ptr<Finish> finish) {
    Logger::Log("IAP: membership, ClaimMembershipReward");
    // Without a save the grant could not be recorded, and a repeated answer could not be told from
    // a first one, so nothing is granted.
    if (!_storage) return (*finish)();
    _storage->MembershipClaimsSent().Remove(date);
    bool granted = false;
    _storage->MembershipClaimHistory().TryGetValue(date, granted);
    if (granted) {
        // The server answered a claim again that this device has granted already.
        Logger::Log("IAP: membership, the reward of {0} was granted before", date);
        return (*finish)();
    }
    const vexa::GameConfigGroup* config = tables();
    const ZarnManager* progression = zarn();
    if (config && config->MembershipConfigList && !config->MembershipConfigList->empty() &&
        config->RewardsConfigList) {
        const vexa::MembershipConfig& row = config->MembershipConfigList->front();
        const std::vector<RewardData> rewards = RewardData::CreateList(
            row.MembershipItemList, row.MembershipItemCountList, *config->RewardsConfigList, false);
        if (ZarnCurrencyManager* wallet = progression ? progression->Currency() : nullptr)
            wallet->AddRewardList(rewards, vexa::ItemChangeParam(vexa::ItemReason::REASON_MEMBERSHIP),
                                  GetWay::Free);
    } else {
        error("ClaimMembershipReward: no Membership row; nothing is granted");
    }
    // Marked before the window is made, so the day counts as claimed however the window ends; the
    // window shows the reward and does not grant it.
    _storage->MembershipClaimHistory().Set(date, true);
    vexa::Framework::SetStorageDirty(true);
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    auto* window = ui ? ui->OpenWindow<MembershipRewardWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        error("ClaimMembershipReward: the reward window cannot be made");
        return (*finish)();
    }
    window->Init([finish] {
        Logger::Log("IAP: fly reward callback.");
        (*finish)();
    });
}

#if QB_DEBUG_TOOLS
void MembershipMgr::DebugClearMembershipRewardToday(std::function<void()> callback) {
    if (APIManager* client = api()) {
        ReqDeleteSubstitution request;
        if (_storage) request.set_player_id(_storage->PlayerID());
        request.set_app_id(APIManager::AppID);
        request.set_product_id(std::string(productId));
        client->Send<ReqDeleteSubstitution, RespDeleteSubstitution>(
            request,
            [callback](const RespDeleteSubstitution&) {
                Logger::Log("delete succeed");
                if (callback) callback();
            },
            [callback](ErrorCode code, const std::string& message) {
                Logger::Log("{0}, {1}", message, ErrorCodeName(code));
                if (callback) callback();
            });
    } else if (callback) {
        callback();
    }
    // Without waiting for the server: this device forgets today's claim at once.
    if (!_storage) return;
    const std::string today = LocalDate(vexa::Utils::CurrentTimestamp());
    // Both records must go: the history entry would keep CanClaimedToday false, and a leftover
    // note would make the next request repeat the old claim.
    _storage->MembershipClaimHistory().Remove(today);
    _storage->MembershipClaimsSent().Remove(today);
    vexa::Framework::SetStorageDirty(false);
}
#endif

}  // namespace game
