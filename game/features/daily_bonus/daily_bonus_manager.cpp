/*
 * Turns the saved login day and streak into a place in a seven-day cycle and pays that day's
 * reward once per UTC day. The two free helpers work out the streak and a day's state without
 * writing, while the public state query first counts today as a login and stores it. A claim
 * passes through that query, credits the wallet, marks the day and then refreshes the cached
 * reminder, in that order. The lobby reaches the manager through the services and the HUD entry
 * set up in on_init and withdrawn in on_cleanup.
 */
#include "game/features/daily_bonus/daily_bonus_manager.h"

#include <string>

#include "engine/log.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/features/daily_bonus/daily_bonus_window.h"
#include "game/model/currency_types.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "platform/clock.h"

namespace game {

namespace {

// The streak as today's count leaves it, worked out from the saved fields alone.
struct Streak {
    std::int32_t today = 0;
    std::int32_t consecutive = 0;
    bool new_day = false;  // today has not been counted yet
};

// Compares today with the last counted day and writes nothing. With a streak of 3 last counted on
// day 100, day 101 gives 4, day 103 gives 1, and day 98 keeps 3. A save whose last day is 0 has a
// huge gap, so its streak starts at 1.
Streak streak_of(const vexa::CookStorage& save) {
    Streak s;
    s.today = DailyBonusManager::Today();
    // In 32 bits, as the day numbers are kept.
    const std::int32_t gap = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.today) -
                                                       static_cast<std::uint32_t>(save.LastLoginDay()));
    s.new_day = gap >= 1;
    if (gap == 1)
        s.consecutive = save.ConsecutiveLoginDays() + 1;
    else if (gap >= 2)
        s.consecutive = 1;
    else
        s.consecutive = save.ConsecutiveLoginDays();  // the same day, or a clock set back
    return s;
}

// Days of the cycle before the current one read as claimed whether or not their reward was taken,
// so a missed claim cannot be made up later.
DailyBonusManager::BonusState state_of(int day, const Streak& s, const vexa::CookStorage& save) {
    const int current = DailyBonusManager::CycleDay(s.consecutive);
    if (day < current) return DailyBonusManager::BonusState::Claimed;
    if (day > current) return DailyBonusManager::BonusState::WaitToClaim;
    // The comparison is by order, not equality: a claim stored for a day after today, as when the
    // clock was set back, still blocks a new one.
    return save.LastClaimDailyBonusDay() < s.today ? DailyBonusManager::BonusState::CanClaim
                                                   : DailyBonusManager::BonusState::Claimed;
}

}  // namespace

DailyBonusManager::DailyBonusManager() = default;
DailyBonusManager::~DailyBonusManager() = default;

// Integer division drops the part of the day already gone, so the number changes exactly at
// midnight UTC: 172,800,000 ms is day 2, and one millisecond less is day 1.
std::int32_t DailyBonusManager::Today() { return static_cast<std::int32_t>(platform::UtcNowMs() / DayMs); }

int DailyBonusManager::CycleDay(int consecutive) {
    // The remainder 0 stands for the last day of the cycle: 7 and 14 give 7, while 8 gives 1.
    const int c = consecutive % DailyDays;
    return c == 0 ? DailyDays : c;
}

engine::Task DailyBonusManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init DailyBonusManager");
    _self_installation = Services().Install<DailyBonusManager>(*this);
    _popup_installation = Services().Install<DailyBonusPopup>(*this);
    if (LobbyHudFeatureRegistry* hud = Services().Find<LobbyHudFeatureRegistry>())
        _hud_entry = hud->Add(LobbyFeature::DailyBonus, *this);
    // The reminder as today's count will leave it, without counting yet: the play-day event of a new
    // day must reach the achievements, which start after this subsystem.
    if (const std::shared_ptr<vexa::CookStorage> save = storage()) {
        const Streak s = streak_of(*save);
        _has_reminder = false;
        // Passing the uncounted streak to state_of keeps the save untouched. The search ends at
        // the first claimable day, and without a save the flag keeps its default of false.
        for (int day = 1; day <= DailyDays && !_has_reminder; ++day)
            _has_reminder = state_of(day, s, *save) == BonusState::CanClaim;
    }
    co_return;
}

engine::Task DailyBonusManager::on_cleanup() {
    // Withdrawn in the reverse order of on_init, so the lobby loses its ways in before the manager
    // itself stops being found.
    _hud_entry.Remove();
    _popup_installation.Remove();
    _self_installation.Remove();
    co_return;
}

std::shared_ptr<vexa::CookStorage> DailyBonusManager::storage() const {
    vexa::StorageManager* manager = Framework() ? Framework()->StorageManager() : nullptr;
    return manager ? manager->Storage<vexa::CookStorage>() : nullptr;
}

ZarnManager* DailyBonusManager::zarn() const { return Services().Find<ZarnManager>(); }

const vexa::GameConfigGroup* DailyBonusManager::tables() const {
    const ZarnManager* progression = zarn();
    return progression ? progression->GameConfigGroup() : nullptr;
}

// Rows are found by position, not by their Id, so the table must be in day order: day 3 reads
// index 2.
const vexa::DailybonusConfig* DailyBonusManager::DayConfig(int day) const {
    const vexa::GameConfigGroup* group = tables();
    if (!group || !group->DailybonusConfigList || day < 1) return nullptr;
    const auto& rows = *group->DailybonusConfigList;
    return static_cast<size_t>(day) <= rows.size() ? &rows[static_cast<size_t>(day - 1)] : nullptr;
}

// Repeated calls on one day change nothing, because the first stores today and leaves a gap of 0.
int DailyBonusManager::CalculateConsecutiveLoginDays() {
    const std::shared_ptr<vexa::CookStorage> save = storage();
    if (!save) return 1;
    const Streak s = streak_of(*save);
    // Listeners run while the old day is still stored, so one that asked for the bonus state from
    // here would find the day new again and raise the event again.
    if (s.new_day)
        if (GameEventManager* hub = Services().Find<GameEventManager>())
            hub->OnPlayTotalDay.Emit(s.consecutive);
    // An earlier day is stored too when the clock was set back. Returning to the true date three
    // days later is then a gap of 3, and the streak restarts at 1.
    save->SetLastLoginDay(s.today);
    save->SetConsecutiveLoginDays(s.consecutive);
    return s.consecutive;
}

// Not a plain read: it may raise the play-day event and writes the save. The streak is then worked
// out again from what was just stored.
DailyBonusManager::BonusState DailyBonusManager::GetDailyBonusState(int day) {
    CalculateConsecutiveLoginDays();
    const std::shared_ptr<vexa::CookStorage> save = storage();
    if (!save) return BonusState::WaitToClaim;
    return state_of(day, streak_of(*save), *save);
}

bool DailyBonusManager::any_claimable() {
    for (int day = 1; day <= DailyDays; ++day)
        if (GetDailyBonusState(day) == BonusState::CanClaim) return true;
    return false;
}

// HasReminder answers from this cached flag, so midnight alone does not change it; it waits for
// the next claim, pop-up check, debug step or start.
void DailyBonusManager::refresh_reminder() { _has_reminder = any_claimable(); }

bool DailyBonusManager::ClaimBonusAtDay(int day, int ratio, std::optional<RewardData>& reward) {
    reward.reset();
    if (day <= 0 || day > DailyDays) return false;
    if (GetDailyBonusState(day) != BonusState::CanClaim || GetDailyBonusState(day) != BonusState::CanClaim)
        return false;
    const std::shared_ptr<vexa::CookStorage> save = storage();
    if (!save) return false;
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYBONUS_CLAIM_REWARD,
                                        /*is_auto=*/false, std::to_string(day), std::to_string(ratio));
    RewardData granted;
    const vexa::DailybonusConfig* row = DayConfig(day);
    if (!row) error("ClaimBonusAtDay: no Dailybonus row for day {0}; nothing is granted", day);
    // Reward 30 with ratio 2 gives 60; a missing row gives 0.
    granted.Count = row ? ratio * row->Reward : 0;
    const ZarnManager* progression = zarn();
    ZarnCurrencyManager* wallet = progression ? progression->Currency() : nullptr;
    const vexa::GameConfigGroup* group = tables();
    const vexa::ItemChangeParam change(vexa::ItemReason::REASON_DAILY_BONUS, day);
    // Config only describes the reward to the caller. The wallet is credited from the bonus row,
    // so a rewards table without a match still pays.
    auto first_reward_row = [&](auto matches) -> std::optional<vexa::RewardsConfig> {
        if (group && group->RewardsConfigList)
            for (const vexa::RewardsConfig& r : *group->RewardsConfigList)
                if (matches(r)) return r;
        return std::nullopt;
    };
    // For a boost day Arg1 is the boost's id, used both to find the rewards row and to credit the
    // wallet.
    if (row && row->Type == static_cast<int>(BonusType::Boost)) {
        granted.Config =
            first_reward_row([&](const vexa::RewardsConfig& r) { return r.BoostId == row->Arg1; });
        if (wallet) wallet->AddBoostCount(row->Arg1, change, granted.Count, GetWay::Free);
    } else if (row && row->Type == static_cast<int>(BonusType::Diamond)) {
        granted.Config = first_reward_row([](const vexa::RewardsConfig& r) { return r.Type == 1; });
        if (wallet) wallet->AddDiamond(granted.Count, change, GetWay::Free, /*notify=*/true);
    }
    if (row && !wallet) error("ClaimBonusAtDay: no wallet; day {0} grants nothing", day);
    // Marked claimed whatever the row grants, so a row of another type does not stay claimable.
    save->SetLastClaimDailyBonusDay(Today());
    // The claim day has to be stored first, since the refresh reads it to see that today is used
    // up.
    refresh_reminder();
    reward = std::move(granted);
    // True means that the day is now marked claimed, not that something was paid; the caller has
    // to look at Config.
    return true;
}

bool DailyBonusManager::TryOpenDailyBonus(vexa::WindowUI*& window) {
    window = nullptr;
    const bool ready = Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::DailyBonus);
    bool claimable = false;
    const vexa::GameConfigGroup* group = tables();
    const ZarnManager* progression = zarn();
    const int unlock_level = group && group->GlobalConfigList && !group->GlobalConfigList->empty()
                                 ? group->GlobalConfigList->front().DailyBonusUnlockLevel
                                 : 0;
    // Below the unlock level this check neither counts the login nor changes the reminder.
    if (progression && progression->IsSublevelUnlocked(unlock_level)) {
        claimable = any_claimable();
        _has_reminder = claimable;
    }
    // Video readiness is tested only after the reminder was updated, so the HUD shows a claimable
    // day even when the pop-up stays away.
    if (!claimable || !ready) return false;
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYBONUS_POPUP, /*is_auto=*/true);
    window = open_window();
    return window != nullptr;
}

vexa::WindowUI* DailyBonusManager::OpenWindow() { return open_window(); }

DailyBonusWindow* DailyBonusManager::open_window() {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    return ui ? ui->OpenWindow<DailyBonusWindow>(vexa::UILayer::Common) : nullptr;
}

void DailyBonusManager::DebugToNextDay() {
    const std::shared_ptr<vexa::CookStorage> save = storage();
    if (!save) return;
    // The last login day is left alone, so once today is counted the raised streak stands. A
    // streak of 1 becomes 2 and the last claim day becomes 1.
    save->SetConsecutiveLoginDays(save->ConsecutiveLoginDays() + 1);
    // Far below any real day number, so that today's cycle day becomes claimable.
    save->SetLastClaimDailyBonusDay(save->ConsecutiveLoginDays() - 1);
    refresh_reminder();
}

void DailyBonusManager::DebugToReset() {
    const std::shared_ptr<vexa::CookStorage> save = storage();
    if (!save) return;
    save->SetConsecutiveLoginDays(1);
    save->SetLastClaimDailyBonusDay(0);
    refresh_reminder();
}

}  // namespace game
