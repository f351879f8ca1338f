/*
 * Keeps the player's balances in the save record and funnels changes through a few setters, so
 * adding, spending, buying and rewarding share one set of rules. Add and Cost calls check the
 * amount and then hand a new total to SetCoin, SetDiamond or SetEnergy, which write the save and
 * report the change; boosts and keys work the other way, with their Set methods choosing Add or
 * Cost from the difference. Diamonds, energy and boosts also record how much of the total was paid
 * for or exchanged, and spending takes the free part first. Energy refills from on_tick by a saved
 * clock. RefreshStorage has to supply the record first: without it balances read as zero and
 * nothing is stored.
 */
#include "game/model/zarn_currency_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "framework/analytics/analytics_events.h"
#include "framework/config/config_manager.h"
#include "framework/core/utils.h"
#include "game/model/game_event_manager.h"

namespace game {
namespace {

// The coin store is a dictionary, but Coin() and SetCoin() both use this single entry, so the key
// must stay as it is or saved balances would read as zero.
constexpr const char* kCoinKey = "islandId_1";
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// Every amount is computed in 64 bits and clamped back, so no sum or product overflows.
std::int32_t sat32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, kInt32Min, kInt32Max));
}

// Addition overflows only when both operands have the same sign, so the sign of b alone tells
// which limit to return.
std::int64_t sat_add64(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

// An overflowing product has two non-zero factors, so comparing their signs is enough to pick the
// limit: different signs give the minimum, equal signs the maximum.
std::int64_t sat_mul64(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
    return out;
}

// For the boost dictionaries keyed by the id as text, so id 7 is looked up as "7". The paid and
// exchanged dictionaries are keyed by the number itself and go through find_or.
std::int32_t get_or_zero(const vexa::StorageDictionary<std::string, std::int32_t>& dict, int id) {
    const std::int32_t* value = dict.Find(std::to_string(id));
    return value ? *value : 0;
}

template <class K, class V>
V find_or(const vexa::StorageDictionary<K, V>& dict, const K& key, V fallback) {
    const V* value = dict.Find(key);
    return value ? *value : fallback;
}

}  // namespace

// In milliseconds, which is why times configured or saved in seconds are multiplied by 1000 before
// they are combined with it.
std::int64_t ZarnCurrencyManager::now() { return static_cast<std::int64_t>(vexa::Utils::CurrentTimestamp()); }

// Boosts without an unlimited variant map to None, whose number is then used as an ordinary timer
// key by the calls that take a BoostType.
int ZarnCurrencyManager::ToUnlimited(BoostType type) {
    switch (type) {
        case BoostType::SupperCook:
            return static_cast<int>(UnlimitedBoostType::UnlimitedSupperCook);
        case BoostType::DoubleProfit:
            return static_cast<int>(UnlimitedBoostType::UnlimitedDoubleProfit);
        case BoostType::InstantCook:
            return static_cast<int>(UnlimitedBoostType::UnlimitedInstantCook);
        case BoostType::AddComboTime:
            return static_cast<int>(UnlimitedBoostType::UnlimitedAddComboTime);
        default:
            return static_cast<int>(UnlimitedBoostType::None);
    }
}

// Copies the first global row, so the energy limits and prices stay as they were until this is
// called again. A null group or an empty list resets them to a default GlobalConfig, while the
// boost and reward lookups go on reading through the kept pointer, which must outlive its use
// here.
void ZarnCurrencyManager::SetGameConfigGroup(const vexa::GameConfigGroup* group) {
    _game_config_group = group;
    _global_config = group && group->GlobalConfigList && !group->GlobalConfigList->empty()
                         ? group->GlobalConfigList->front()
                         : vexa::GlobalConfig{};
}

engine::Task ZarnCurrencyManager::on_init(vexa::ParamList) {
    _installation = Services().Install<ZarnCurrencyManager>(*this);
    // A group set by the owner before start-up wins; the shared configuration is only the
    // fallback.
    if (!_game_config_group)
        if (vexa::ConfigManager* configs = _main_module ? _main_module->ConfigManager() : nullptr)
            SetGameConfigGroup(configs->SingleConfigGroup<vexa::GameConfigGroup>());
    co_return;
}

engine::Task ZarnCurrencyManager::on_cleanup() {
    // Ends the registration made in on_init, so the registry no longer hands out this object once
    // it is being torn down.
    _installation.Remove();
    return {};  // no task of its own: the clean-up takes the usual frame
}

// The registry is asked on each call rather than once, so a hub installed later is still found.
// The result may be null, and callers check it before emitting.
GameEventManager* ZarnCurrencyManager::hub() const {
    return _hub ? _hub : Services().Find<GameEventManager>();
}

void ZarnCurrencyManager::on_tick(float) {
    // A clock of zero or less means no refill period has been started, and without this check the
    // whole time since the epoch would count as time away.
    if (!_storage || _storage->LastAddEnergyTime() <= 0) return;
    // The cap asks the membership, so it comes last: a store full to either cap needs no answer, and
    // most frames the next refill is not due yet.
    const std::int32_t energy = Energy();
    // Compares with the higher of the two caps, so energy between them passes on. With caps of 5
    // and 8, a store of 6 gets through here and is stopped later by MaxEnergy() if there is no
    // subscription.
    if (energy >= std::max(_global_config.MaxUserEnergy, _global_config.MaxUserEnergyInSubscribe)) return;
    if (EnergyRecoverLeftTime() > 0) [[likely]]
        return;
    recover_energy_when_known(energy);
}

// Out of line: a refill is due once in minutes, and the frame's own check, run every frame on cold
// code, then stays a few instructions around the clock's read.
[[gnu::noinline]] void ZarnCurrencyManager::recover_energy_when_known(std::int32_t energy) {
    // A refill to a cap not known yet would spend the time away on the lower one.
    if (_is_subscription_known && !_is_subscription_known()) return;
    // Now the real cap is asked. A full store must not reach recover_energy, which would move the
    // clock without adding anything.
    if (energy < MaxEnergy()) recover_energy();
}

// Grants the refills due since the saved clock in one go, which covers both a running game and a
// long absence.
void ZarnCurrencyManager::recover_energy() {
    const std::int64_t period = static_cast<std::int64_t>(EnergyRefillTime()) * 1000;
    // A refill time of zero or less turns refilling off, and the check also guards the division
    // below.
    if (period <= 0) return;
    const std::int64_t clock = _storage->LastAddEnergyTime();
    const std::int64_t current = now();
    // A clock in the future (device time moved back) gives a negative span: nothing refills.
    if (current <= clock) return;
    // Whole periods only. With a period of 300000 ms and 750000 ms elapsed, n is 2.
    const std::int64_t n = (current - clock) / period;
    if (n < 1) return;
    const std::int64_t amount = std::max<std::int64_t>(_global_config.EnergyRefillAmount, 0);
    const std::int64_t gained = sat_mul64(n, amount);
    const std::int64_t energy = Energy();
    const std::int64_t max = MaxEnergy();
    std::int64_t add = 0;
    if (sat_add64(energy, gained) < max) {
        // Moves the clock by the periods used, not to the present, so the remainder counts towards
        // the next refill: in the 750000 ms case it advances by 600000 and 150000 ms stay
        // credited.
        _storage->SetLastAddEnergyTime(clock + n * period);
        add = gained;
    } else {
        // The cap is reached, so surplus periods are dropped and the clock restarts from now. At 4
        // of 5 with a gain of 3, only 1 is added.
        _storage->SetLastAddEnergyTime(current);
        add = max - energy;
    }
    // The clock is written before this call. SetEnergy does not overwrite it here, because it
    // restarts the clock only when the store falls from full.
    if (add > 0) AddEnergy(sat32(add), vexa::ItemReason::REASON_TIME_ENERGY, GetWay::Free, true);
}

// ---- coins

std::int32_t ZarnCurrencyManager::Coin() const {
    if (!_storage) return 0;
    return find_or(_storage->Coin(), std::string(kCoinKey), 0);
}

bool ZarnCurrencyManager::AddCoin(std::int32_t count, const vexa::ItemChangeParam& param, bool notify) {
    if (count <= 0) return false;
    // Summed in 64 bits before clamping, so a balance near the 32-bit limit stops there instead of
    // wrapping to a negative one.
    return SetCoin(sat32(static_cast<std::int64_t>(Coin()) + count), param, notify);
}

bool ZarnCurrencyManager::CostCoin(std::int32_t count, const vexa::ItemChangeParam& param, bool notify) {
    // A cost above the balance is refused outright; nothing is spent in part.
    if (count <= 0 || Coin() < count) return false;
    return SetCoin(Coin() - count, param, notify);
}

bool ZarnCurrencyManager::SetCoin(std::int32_t count, const vexa::ItemChangeParam& param, bool notify) {
    if (!_storage) return false;
    // A negative target becomes zero here, whereas SetEnergy refuses one.
    count = std::max(count, 0);
    // Must be taken before the write below, because Coin() reads the same entry.
    const std::int32_t change = sat32(static_cast<std::int64_t>(count) - Coin());
    _storage->Coin().Set(kCoinKey, count);
    vexa::AnalyticsEvents::AddItemChangeEvent(vexa::Item::ITEM_COIN, param, change, count);
    // Listeners hear only of real changes, but the analytics event above is sent even when the
    // change is zero.
    if (change != 0 && notify)
        if (GameEventManager* events = hub())
            events->OnCurrencyChanged.Emit(CurrencyType::Coin, count, change);
    return true;
}

// ---- diamonds

std::int32_t ZarnCurrencyManager::Diamond() const { return _storage ? _storage->CookingDiamond() : 0; }

bool ZarnCurrencyManager::AddDiamond(std::int32_t count, const vexa::ItemChangeParam& param, GetWay way,
                                     bool notify) {
    if (count <= 0) return false;
    return SetDiamond(sat32(static_cast<std::int64_t>(Diamond()) + count), param, way, notify);
}

bool ZarnCurrencyManager::CostDiamond(std::int32_t count, const vexa::ItemChangeParam& param, bool notify) {
    if (count <= 0 || Diamond() < count) return false;
    return SetDiamond(Diamond() - count, param, GetWay::Free, notify);
}

// Sets a new total while keeping the paid share. The free share is not stored: it is the total
// minus the paid part, so both fields have to be updated together.
bool ZarnCurrencyManager::SetDiamond(std::int32_t count, const vexa::ItemChangeParam& param, GetWay way,
                                     bool notify) {
    if (!_storage) return false;
    count = std::max(count, 0);
    const std::int64_t total = _storage->CookingDiamond();
    // An unchanged balance counts as success but sends neither an event nor analytics.
    if (count == total) return true;
    const std::int64_t paid = _storage->CookingDiamondPaid();
    if (count < total) {
        std::int64_t d = total - count;
        std::int64_t new_total = total;
        std::int64_t new_paid = paid;
        const std::int64_t free = total - paid;
        // Free diamonds go first. From 100 with 30 paid down to 20, 80 must go: the 70 free ones
        // leave 30, then 10 paid ones leave a total of 20, with 20 paid.
        if (free > 0) {
            const std::int64_t used = std::min(free, d);
            new_total -= used;
            d -= used;
        }
        if (d > 0 && new_paid > 0) {
            const std::int64_t used = std::min(new_paid, d);
            new_paid -= used;
            new_total -= used;
        }
        _storage->SetCookingDiamondPaid(sat32(new_paid));
        _storage->SetCookingDiamond(sat32(new_total));
    } else {
        // Only a Paid gain raises the paid part; a gain by any other way simply enlarges the free
        // remainder. The paid part uses the old total, read before the write.
        if (way == GetWay::Paid) _storage->SetCookingDiamondPaid(sat32(paid + (count - total)));
        _storage->SetCookingDiamond(count);
    }
    const std::int32_t now_total = _storage->CookingDiamond();
    const std::int32_t change = sat32(static_cast<std::int64_t>(now_total) - total);
    if (notify)
        if (GameEventManager* events = hub())
            events->OnCurrencyChanged.Emit(CurrencyType::Diamond, now_total, change);
    vexa::AnalyticsEvents::AddItemChangeEvent(vexa::Item::ITEM_DIAMOND, param, change, now_total);
    return true;
}

// ---- energy

std::int32_t ZarnCurrencyManager::Energy() const { return _storage ? _storage->Energy() : 0; }

// The cap follows the subscription at the moment of the call, so it may differ between two calls.
// With no check set, the ordinary cap applies.
std::int32_t ZarnCurrencyManager::MaxEnergy() const {
    if (_is_subscribed && _is_subscribed()) return _global_config.MaxUserEnergyInSubscribe;
    return _global_config.MaxUserEnergy;
}

std::int32_t ZarnCurrencyManager::EnergyRefillTime() const { return _global_config.EnergyRefillTime; }
std::int32_t ZarnCurrencyManager::EnergyGemPrice() const { return _global_config.EnergyGemPrice; }
bool ZarnCurrencyManager::IsEnergyFull() const { return Energy() >= MaxEnergy(); }
// Zero energy does not count as empty while an unlimited period runs, since CostEnergy then
// charges nothing.
bool ZarnCurrencyManager::IsEnergyEmpty() const { return Energy() <= 0 && !IsEnergyUnlimited(); }

// Milliseconds to the next refill, never negative: zero means it is due, and on_tick acts on that.
std::int64_t ZarnCurrencyManager::EnergyRecoverLeftTime() const {
    if (!_storage) return 0;
    const std::int64_t end =
        sat_add64(_storage->LastAddEnergyTime(), static_cast<std::int64_t>(EnergyRefillTime()) * 1000);
    return std::max<std::int64_t>(sat_add64(end, -now()), 0);
}

std::int64_t ZarnCurrencyManager::MilisecondsUntilEnergyFull() const {
    if (IsEnergyFull()) return 0;
    // The next point is covered by the running period, so only the points after it need a full
    // one. With a cap of 5 and 2 in store, that is the time left plus 2 periods.
    const std::int64_t missing = static_cast<std::int64_t>(MaxEnergy()) - Energy() - 1;
    return sat_add64(EnergyRecoverLeftTime(),
                     sat_mul64(static_cast<std::int64_t>(EnergyRefillTime()) * 1000, missing));
}

bool ZarnCurrencyManager::AddEnergy(std::int32_t count, const vexa::ItemChangeParam& param, GetWay way,
                                    bool notify) {
    if (count <= 0) return false;
    // The sum is not limited to MaxEnergy(), so a reward may lift energy above the cap; refilling
    // then waits until it drops below.
    SetEnergy(sat32(static_cast<std::int64_t>(Energy()) + count), param, way, notify);
    return true;
}

bool ZarnCurrencyManager::CostEnergy(std::int32_t count, const vexa::ItemChangeParam& param, bool notify) {
    if (count <= 0) return false;
    // Succeeds without touching the balance, whatever its size, and sends no event.
    if (IsEnergyUnlimited()) return true;
    if (Energy() < count) return false;
    return SetEnergy(Energy() - count, param, GetWay::Free, notify);
}

// Splits a decrease over three sources, in the order free, exchanged, paid. The free part is
// derived as total minus exchanged minus paid, so a gain must be added to the matching counter as
// well as to the total.
bool ZarnCurrencyManager::SetEnergy(std::int32_t num, const vexa::ItemChangeParam& param, GetWay way,
                                    bool notify) {
    if (num < 0 || !_storage) return false;
    // Read before the balance changes; the last step compares it with the state afterwards.
    const bool was_full = IsEnergyFull();
    const std::int64_t total = _storage->Energy();
    const std::int64_t d = static_cast<std::int64_t>(num) - total;
    if (d < 0) {
        std::int64_t left = -d;
        std::int64_t exchanged = _storage->EnergyExchanged();
        std::int64_t paid = _storage->EnergyPaid();
        std::int64_t new_total = total;
        // Example: 10 in total with 3 exchanged and 2 paid leaves 5 free. Spending 7 takes those 5
        // and then 2 exchanged, leaving 3 in total, 1 exchanged and 2 paid.
        const std::int64_t free = total - exchanged - paid;
        if (free > 0) {
            const std::int64_t used = std::min(free, left);
            new_total -= used;
            left -= used;
        }
        if (left > 0 && exchanged > 0) {
            const std::int64_t used = std::min(exchanged, left);
            exchanged -= used;
            new_total -= used;
            left -= used;
        }
        if (left > 0 && paid > 0) {
            const std::int64_t used = std::min(paid, left);
            paid -= used;
            new_total -= used;
        }
        _storage->SetEnergyExchanged(sat32(exchanged));
        _storage->SetEnergyPaid(sat32(paid));
        _storage->SetEnergy(sat32(std::max<std::int64_t>(new_total, 0)));
    } else if (d > 0) {
        if (way == GetWay::Paid) _storage->SetEnergyPaid(sat32(_storage->EnergyPaid() + d));
        if (way == GetWay::Exchanged) _storage->SetEnergyExchanged(sat32(_storage->EnergyExchanged() + d));
        _storage->SetEnergy(num);
    }
    // Setting the same value is a success that reports nothing.
    if (d != 0) {
        const std::int32_t now_total = _storage->Energy();
        const std::int32_t change = sat32(d);
        if (notify)
            if (GameEventManager* events = hub())
                events->OnCurrencyChanged.Emit(CurrencyType::Energy, now_total, change);
        vexa::AnalyticsEvents::AddItemChangeEvent(vexa::Item::ITEM_ENERGY, param, change, now_total);
    }
    // A full store has no refill running, so dropping below the cap starts a fresh period now.
    // Further spending below the cap leaves the clock alone, or each cost would push the next
    // refill back.
    if (was_full && !IsEnergyFull()) _storage->SetLastAddEnergyTime(now());
    return true;
}

void ZarnCurrencyManager::AddFullEnergy() {
    if (IsEnergyFull()) return;
    AddEnergy(sat32(static_cast<std::int64_t>(MaxEnergy()) - Energy()), vexa::ItemReason::REASON_MEMBERSHIP,
              GetWay::Free, true);
}

// Fills up to the cap for a fixed price, however little is missing. The currency fields are
// written into the caller's param first, so both item-change reports carry them.
bool ZarnCurrencyManager::BuyEnergy(vexa::ItemChangeParam& param) {
    if (IsEnergyFull() || Diamond() < EnergyGemPrice()) return false;
    param.SetCurrency("DIAMOND").SetCurrencyCount(EnergyGemPrice());
    CostDiamond(EnergyGemPrice(), param, true);
    AddEnergy(sat32(static_cast<std::int64_t>(MaxEnergy()) - Energy()), param, GetWay::Exchanged, true);
    return true;
}

// ---- unlimited energy

std::int64_t ZarnCurrencyManager::GetUnlimitedEnergyTime() const {
    if (!_storage) return 0;
    // The save holds the end in seconds; the saturated product keeps a huge value from wrapping
    // into the past.
    const std::int64_t end = sat_mul64(_storage->UnlimitEnergyEndUTCTimeInSeconds(), 1000);
    return std::max<std::int64_t>(sat_add64(end, -now()), 0);
}

void ZarnCurrencyManager::AddUnlimitedEnergyTime(std::int64_t ms) {
    if (!_storage) return;
    // Counts from now plus what is left, so an expired period is not extended from its old end.
    // With 30 s left, adding 60000 ms ends 90 s from now. The division drops the part of a second.
    _storage->SetUnlimitEnergyEndUTCTimeInSeconds(sat_add64(sat_add64(now(), GetUnlimitedEnergyTime()), ms) /
                                                  1000);
}

void ZarnCurrencyManager::CostUnlimitedEnergyTime(std::int64_t ms) {
    if (!_storage) return;
    // Taking off more than is left puts the end in the past, which GetUnlimitedEnergyTime reads as
    // zero.
    _storage->SetUnlimitEnergyEndUTCTimeInSeconds(sat_add64(sat_add64(now(), GetUnlimitedEnergyTime()), -ms) /
                                                  1000);
}

bool ZarnCurrencyManager::SetUnlimitedEnergyTime(std::int64_t ms) {
    if (!_storage) return false;
    // Replaces the remaining time rather than adding to it; zero ends the period.
    _storage->SetUnlimitEnergyEndUTCTimeInSeconds(sat_add64(now(), ms) / 1000);
    return true;
}

// ---- keys

std::int32_t ZarnCurrencyManager::KeyCount() const { return _storage ? _storage->FragmentCount() : 0; }
std::int32_t ZarnCurrencyManager::TotalKeyCount() const {
    return _storage ? _storage->TotalFragmentCount() : 0;
}

bool ZarnCurrencyManager::AddKey(std::int32_t count) {
    if (count < 0 || !_storage) return false;
    _storage->SetFragmentCount(sat32(static_cast<std::int64_t>(KeyCount()) + count));
    // The lifetime total grows with each gain, and CostKey leaves it alone, so it can exceed the
    // keys held.
    _storage->SetTotalFragmentCount(sat32(static_cast<std::int64_t>(TotalKeyCount()) + count));
    return true;
}

bool ZarnCurrencyManager::CostKey(std::int32_t count) {
    if (count < 0 || !_storage || KeyCount() < count) return false;
    _storage->SetFragmentCount(KeyCount() - count);
    return true;
}

bool ZarnCurrencyManager::SetKey(std::int32_t count) {
    const std::int64_t diff = static_cast<std::int64_t>(count) - KeyCount();
    if (diff == 0) return false;
    // Goes through AddKey or CostKey, so raising the count also raises the lifetime total. A
    // negative target asks for more keys than are held, and CostKey refuses it.
    return diff > 0 ? AddKey(sat32(diff)) : CostKey(sat32(-diff));
}

// ---- boosts

std::int32_t ZarnCurrencyManager::GetBoostCount(int boost) const {
    return _storage ? get_or_zero(_storage->BoostsData(), boost) : 0;
}

// Besides the total, which counts boosts from every source, a paid or exchanged gain is added to
// its own dictionary, so that CostBoostCount can tell the free ones apart.
bool ZarnCurrencyManager::AddBoostCount(int boost, const vexa::ItemChangeParam& param, std::int32_t count,
                                        GetWay way) {
    if (count <= 0 || !_storage) return false;
    if (way == GetWay::Paid)
        _storage->BoostsDataPaid().Set(
            boost, sat32(static_cast<std::int64_t>(find_or(_storage->BoostsDataPaid(), boost, 0)) + count));
    if (way == GetWay::Exchanged)
        _storage->BoostsDataExchanged().Set(
            boost,
            sat32(static_cast<std::int64_t>(find_or(_storage->BoostsDataExchanged(), boost, 0)) + count));
    const std::string key = std::to_string(boost);
    const std::int32_t total = sat32(static_cast<std::int64_t>(GetBoostCount(boost)) + count);
    _storage->BoostsData().Set(key, total);
    // Counted by reason, not by way, and not reduced when boosts are spent: IsBoostUnlocked relies
    // on it to keep a bought boost usable before its level is reached.
    if (param.Reason == vexa::ItemReason::REASON_IAP)
        _storage->BoostsFromIAPData().Set(
            key, sat32(static_cast<std::int64_t>(GetBoostFromIAPCount(boost)) + count));
    vexa::AnalyticsEvents::AddItemChangeEvent(static_cast<vexa::Item>(boost), param, count, total);
    return true;
}

bool ZarnCurrencyManager::CostBoostCount(int boost, const vexa::ItemChangeParam& param, std::int32_t count) {
    if (count <= 0 || !_storage || GetBoostCount(boost) < count) return false;
    auto& exchanged_dict = _storage->BoostsDataExchanged();
    auto& paid_dict = _storage->BoostsDataPaid();
    // Missing entries are created as zero so the indexed reads below find one.
    if (!exchanged_dict.ContainsKey(boost)) exchanged_dict.Set(boost, 0);
    if (!paid_dict.ContainsKey(boost)) paid_dict.Set(boost, 0);
    std::int64_t total = GetBoostCount(boost);
    std::int64_t exchanged = exchanged_dict[boost];
    std::int64_t paid = paid_dict[boost];
    std::int64_t c = count;
    // The same order as for energy. With 5 held, 2 exchanged and 1 paid, spending 3 takes the 2
    // free and 1 exchanged, leaving 2 held, 1 exchanged and 1 paid.
    const std::int64_t free = total - exchanged - paid;
    if (free > 0) {
        const std::int64_t used = std::min(free, c);
        total -= used;
        c -= used;
    }
    if (c > 0 && exchanged > 0) {
        const std::int64_t used = std::min(exchanged, c);
        exchanged -= used;
        total -= used;
        c -= used;
    }
    if (c > 0 && paid > 0) {
        const std::int64_t used = std::min(paid, c);
        paid -= used;
        total -= used;
    }
    exchanged_dict.Set(boost, sat32(exchanged));
    paid_dict.Set(boost, sat32(paid));
    _storage->BoostsData().Set(std::to_string(boost), sat32(total));
    // Sent for any successful decrease, so lowering the count through SetBoostCount also reaches
    // listeners as a use.
    if (GameEventManager* events = hub()) events->OnUseBoost.Emit(boost, count);
    vexa::AnalyticsEvents::AddItemChangeEvent(static_cast<vexa::Item>(boost), param, -count, sat32(total));
    return true;
}

bool ZarnCurrencyManager::SetBoostCount(int boost, const vexa::ItemChangeParam& param, std::int32_t count,
                                        GetWay way) {
    const std::int64_t diff = static_cast<std::int64_t>(count) - GetBoostCount(boost);
    if (diff == 0) return false;
    return diff > 0 ? AddBoostCount(boost, param, sat32(diff), way)
                    : CostBoostCount(boost, param, sat32(-diff));
}

std::int32_t ZarnCurrencyManager::BoostBuyCount(int boost) const {
    return _storage ? get_or_zero(_storage->BoostsBuyData(), boost) : 0;
}

bool ZarnCurrencyManager::AddBoostBuyCount(int boost, std::int32_t n) {
    if (n <= 0 || !_storage) return false;
    _storage->BoostsBuyData().Set(std::to_string(boost),
                                  sat32(static_cast<std::int64_t>(BoostBuyCount(boost)) + n));
    return true;
}

std::int32_t ZarnCurrencyManager::GetBoostFromIAPCount(int boost) const {
    return _storage ? get_or_zero(_storage->BoostsFromIAPData(), boost) : 0;
}

// The pointer leads into the configuration's own list, so it must not be kept beyond a change to
// that list; GetBoostConfig returns a copy for callers that need to hold the row.
const vexa::BoostsConfig* ZarnCurrencyManager::find_boost_config(int boost) const {
    if (!_game_config_group || !_game_config_group->BoostsConfigList) return nullptr;
    for (const auto& row : *_game_config_group->BoostsConfigList)
        if (row.Id == boost) return &row;
    return nullptr;
}

std::optional<vexa::BoostsConfig> ZarnCurrencyManager::GetBoostConfig(int boost) const {
    if (const vexa::BoostsConfig* row = find_boost_config(boost)) return *row;
    return std::nullopt;
}

bool ZarnCurrencyManager::IsBoostUnlocked(int boost) const {
    const vexa::BoostsConfig* row = find_boost_config(boost);
    if (!row) return false;
    // Without a sublevel check set, no level counts as unlocked, and only boosts bought through
    // IAP are open.
    const bool level_unlocked = _is_sublevel_unlocked && _is_sublevel_unlocked(row->UnlockLevel);
    return level_unlocked || GetBoostFromIAPCount(boost) > 0;
}

bool ZarnCurrencyManager::IsBoostFreeBuy(int boost) const {
    if (!IsBoostUnlocked(boost)) return false;
    const vexa::BoostsConfig* row = find_boost_config(boost);
    // The offer ends with the first recorded purchase, since PurchaseBoost raises the buy count.
    return row && row->IsFreeinTutorial != 0 && BoostBuyCount(boost) == 0;
}

bool ZarnCurrencyManager::PurchaseBoost(int boost, vexa::ItemChangeParam& param) {
    const auto row = GetBoostConfig(boost);
    if (!row) return false;
    param.SetCurrency("DIAMOND").SetCurrencyCount(row->CostDiamond);
    // Payment comes before the grant, so a refusal leaves the buy count and the boosts unchanged.
    // CostDiamond also refuses a price of zero or less, and then nothing is granted.
    if (!CostDiamond(row->CostDiamond, param, true)) return false;
    AddBoostBuyCount(boost, 1);
    AddBoostCount(boost, param, row->BuyCount, GetWay::Exchanged);
    return true;
}

// Fills both output values whatever the state. A running unlimited timer wins over the lock and
// the count, so a locked boost with time left is reported as UnlimitedInTime.
BoostState ZarnCurrencyManager::GetBoostState(const vexa::BoostsConfig& row, std::int32_t& count,
                                              std::int32_t& unlimited_time) {
    count = GetBoostCount(row.Id);
    unlimited_time = GetUnlimitedBoostMillisecond(ToUnlimited(static_cast<BoostType>(row.Id)));
    if (unlimited_time > 0) return BoostState::UnlimitedInTime;
    if (IsBoostUnlocked(row.Id)) return count <= 0 ? BoostState::NeedBuy : BoostState::Enough;
    return BoostState::Locked;
}

// ---- unlimited boosts

std::int32_t ZarnCurrencyManager::GetUnlimitedBoostMillisecond(int type) {
    if (!_storage) return 0;
    const std::int64_t current = now();
    const std::int64_t* start = _storage->UnlimitedBoostsStart().Find(type);
    // The start is kept, so AddUnlimitedBoostTime also refuses new time until the clock has passed
    // it again.
    if (start && current < *start) {
        _storage->UnlimitedBoosts().Set(type, 0);
        error("时间异常,重置无限道具时间");
    }
    // Looked up after the possible reset, so a cleared timer already gives zero in the same call.
    const std::int64_t* end = _storage->UnlimitedBoosts().Find(type);
    if (!end || *end == 0) return 0;
    // Clamped to 32 bits, so more than about 24.8 days left is reported as 2147483647 ms.
    return sat32(std::max<std::int64_t>(sat_add64(*end, -current), 0));
}

bool ZarnCurrencyManager::AddUnlimitedBoostTime(int type, const vexa::ItemChangeParam& param,
                                                std::int64_t ms) {
    if (ms <= 0 || !_storage) return false;
    auto& ends = _storage->UnlimitedBoosts();
    auto& starts = _storage->UnlimitedBoostsStart();
    if (!ends.ContainsKey(type)) ends.Set(type, 0);
    if (!starts.ContainsKey(type)) starts.Set(type, 0);
    const std::int64_t current = now();
    if (current < starts[type]) return false;
    // The latest grant becomes the reference for the check against a clock set back.
    starts.Set(type, current);
    // A running timer is extended and an expired one restarts from now. At 50000, adding 5000
    // gives 55000 for an end of 10000, but 65000 for an end of 60000.
    ends.Set(type, sat_add64(std::max(ends[type], current), ms));
    vexa::AnalyticsEvents::AddItemChangeEvent(static_cast<vexa::Item>(type), param, sat32(ms),
                                              GetUnlimitedBoostMillisecond(type));
    return true;
}

bool ZarnCurrencyManager::CostUnlimitedBoostTime(int type, const vexa::ItemChangeParam& param,
                                                 std::int64_t ms) {
    if (ms <= 0 || !_storage) return false;
    auto& ends = _storage->UnlimitedBoosts();
    if (!ends.ContainsKey(type)) ends.Set(type, 0);
    // The end may fall before now or below zero; the reader clamps it, and the next grant starts
    // from the present.
    ends.Set(type, sat_add64(ends[type], -ms));
    vexa::AnalyticsEvents::AddItemChangeEvent(static_cast<vexa::Item>(type), param, sat32(-ms),
                                              GetUnlimitedBoostMillisecond(type));
    return true;
}

bool ZarnCurrencyManager::SetUnlimitedBoostTime(int type, const vexa::ItemChangeParam& param,
                                                std::int64_t ms) {
    const std::int64_t left = GetUnlimitedBoostMillisecond(type);
    // Only the difference from the time left is passed on, so the timer ends up at about ms from
    // now.
    if (ms > left) return AddUnlimitedBoostTime(type, param, ms - left);
    if (ms < left) return CostUnlimitedBoostTime(type, param, left - ms);
    return false;
}

// ---- rewards

void ZarnCurrencyManager::AddReward(const vexa::RewardsConfig* row, std::int32_t value,
                                    const vexa::ItemChangeParam& param, GetWay way) {
    if (!row) return;
    // Seconds become milliseconds in 64 bits, so a long grant cannot overflow.
    const std::int64_t ms = static_cast<std::int64_t>(value) * 1000;
    switch (static_cast<RewardType>(row->Type)) {
        case RewardType::Gem:
            AddDiamond(value, param, way, true);
            break;
        case RewardType::Coin:
            AddCoin(value, param, true);
            break;
        case RewardType::Energy:
            AddEnergy(value, param, way, true);
            break;
        case RewardType::InfinityEnergy:
            // AddUnlimitedEnergyTime has no check of its own and would shorten the period for a
            // negative value; AddUnlimitedBoostTime below rejects zero and less itself.
            if (ms > 0) AddUnlimitedEnergyTime(ms);
            break;
        case RewardType::Boost:
            AddBoostCount(row->BoostId, param, value, way);
            break;
        case RewardType::UnlimitedBoost:
            AddUnlimitedBoostTime(row->BoostId, param, ms);
            break;
        // An unknown reward type grants nothing and logs nothing.
        default:
            break;
    }
}

void ZarnCurrencyManager::AddReward(const RewardData& data, const vexa::ItemChangeParam& param, GetWay way) {
    // A reward without a configuration row becomes a null pointer, which the overload above
    // ignores.
    AddReward(data.Config ? &*data.Config : nullptr, data.Count, param, way);
}

void ZarnCurrencyManager::AddReward(int reward_id, std::int32_t value, const vexa::ItemChangeParam& param,
                                    GetWay way) {
    if (_game_config_group && _game_config_group->RewardsConfigList)
        for (const auto& row : *_game_config_group->RewardsConfigList)
            if (row.Id == reward_id) return AddReward(&row, value, param, way);
    error("AddReward error, not found RewardsConfig: reawrd_id={0}", reward_id);
}

void ZarnCurrencyManager::AddRewardList(const std::vector<RewardData>& list,
                                        const vexa::ItemChangeParam& param, GetWay way) {
    // Granted one by one in list order, so each reward sends its own events and one that cannot be
    // granted does not stop the rest.
    for (const auto& data : list) AddReward(data, param, way);
}

// ---- by currency kind

std::int32_t ZarnCurrencyManager::GetCurrencyCount(CurrencyType type) const {
    switch (type) {
        case CurrencyType::Coin:
            return Coin();
        case CurrencyType::Diamond:
            return Diamond();
        case CurrencyType::Energy:
            return Energy();
    }
    // Reached for a value outside the three kinds handled above, which counts as an empty balance.
    return 0;
}

bool ZarnCurrencyManager::CostCurrency(CurrencyType type, std::int32_t count,
                                       const vexa::ItemChangeParam& param) {
    switch (type) {
        case CurrencyType::Coin:
            return CostCoin(count, param, true);
        case CurrencyType::Diamond:
            return CostDiamond(count, param, true);
        case CurrencyType::Energy:
            return CostEnergy(count, param, true);
    }
    return false;
}

bool ZarnCurrencyManager::AddCurrency(CurrencyType type, std::int32_t count,
                                      const vexa::ItemChangeParam& param, GetWay way) {
    switch (type) {
        case CurrencyType::Coin:
            return AddCoin(count, param, true);
        case CurrencyType::Diamond:
            return AddDiamond(count, param, way, true);
        case CurrencyType::Energy:
            // The way matters for diamonds and energy, which track their sources; the coin case
            // drops it because coins have no such split.
            return AddEnergy(count, param, way, true);
    }
    return false;
}

// Call it after the gain is stored: it only reads the balance and tells listeners what to show.
void ZarnCurrencyManager::PrepareFlyCurrency(CurrencyType type, std::int32_t offset) {
    if (offset <= 0) return;
    GameEventManager* events = hub();
    if (!events) return;
    const std::int32_t count = GetCurrencyCount(type);
    // First the balance as it was before the gain, then the real one with a change of zero. With
    // 120 coins and an offset of 20, listeners get 100 and then 120.
    events->OnPrepareFlyCurrency.Emit(type, std::max(0, count - offset));
    events->OnCurrencyChanged.Emit(type, count, 0);
}

}  // namespace game
