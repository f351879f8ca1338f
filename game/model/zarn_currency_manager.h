#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "framework/analytics/item_change_param.h"
#include "framework/core/module.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "game/model/currency_types.h"
#include "game/model/reward_data.h"
#include "game/model/zarn_manager.h"

namespace game {

class GameEventManager;

// The player's wallet: every coin, diamond, energy, key, boost and unlimited timer changes here,
// is written to the game save at once and is reported to the event hub and to analytics. While it
// runs it is installed in the service registry under its own class, for the windows and effects
// that show or change the balances.
class ZarnCurrencyManager : public vexa::Module<ZarnManager> {
public:
    // Wiring set by the owner: the save record (not owned), the configuration group, the event hub
    // (without one, the registry's), whether the membership subscription is active, whether that is
    // known yet (the energy of the time away refills only once it is: to the cap it decides) and
    // whether a sublevel is unlocked.
    void RefreshStorage(vexa::CookStorage* storage) { _storage = storage; }
    vexa::CookStorage* Storage() const { return _storage; }
    void SetGameConfigGroup(const vexa::GameConfigGroup* group);
    void SetEventHub(GameEventManager* hub) { _hub = hub; }
    void SetSubscribedCheck(std::function<bool()> check) { _is_subscribed = std::move(check); }
    void SetSubscriptionKnownCheck(std::function<bool()> check) { _is_subscription_known = std::move(check); }
    void SetSublevelUnlockedCheck(std::function<bool(int)> check) {
        _is_sublevel_unlocked = std::move(check);
    }

    // Coins.
    std::int32_t Coin() const;
    bool AddCoin(std::int32_t count, const vexa::ItemChangeParam& param, bool notify = true);
    bool CostCoin(std::int32_t count, const vexa::ItemChangeParam& param, bool notify = true);
    bool SetCoin(std::int32_t count, const vexa::ItemChangeParam& param, bool notify = true);

    // Diamonds.
    std::int32_t Diamond() const;
    bool AddDiamond(std::int32_t count, const vexa::ItemChangeParam& param, GetWay way = GetWay::Free,
                    bool notify = true);
    bool CostDiamond(std::int32_t count, const vexa::ItemChangeParam& param, bool notify = true);
    bool SetDiamond(std::int32_t count, const vexa::ItemChangeParam& param, GetWay way = GetWay::Free,
                    bool notify = true);

    // Energy.
    std::int32_t Energy() const;
    std::int32_t MaxEnergy() const;
    std::int32_t EnergyRefillTime() const;
    std::int32_t EnergyGemPrice() const;
    bool IsEnergyFull() const;
    bool IsEnergyEmpty() const;
    std::int64_t EnergyRecoverLeftTime() const;
    std::int64_t MilisecondsUntilEnergyFull() const;
    bool AddEnergy(std::int32_t count, const vexa::ItemChangeParam& param, GetWay way = GetWay::Free,
                   bool notify = true);
    bool CostEnergy(std::int32_t count, const vexa::ItemChangeParam& param, bool notify = true);
    bool SetEnergy(std::int32_t num, const vexa::ItemChangeParam& param, GetWay way = GetWay::Free,
                   bool notify = true);
    void AddFullEnergy();
    bool BuyEnergy(vexa::ItemChangeParam& param);

    // Unlimited energy, in milliseconds.
    std::int64_t GetUnlimitedEnergyTime() const;
    bool IsEnergyUnlimited() const { return GetUnlimitedEnergyTime() > 0; }
    void AddUnlimitedEnergyTime(std::int64_t ms);
    void CostUnlimitedEnergyTime(std::int64_t ms);
    bool SetUnlimitedEnergyTime(std::int64_t ms);

    // Keys.
    std::int32_t KeyCount() const;
    std::int32_t TotalKeyCount() const;
    bool AddKey(std::int32_t count);
    bool CostKey(std::int32_t count);
    bool SetKey(std::int32_t count);

    // Boosts, by id or by type.
    std::int32_t GetBoostCount(int boost) const;
    std::int32_t GetBoostCount(BoostType boost) const { return GetBoostCount(static_cast<int>(boost)); }
    bool AddBoostCount(int boost, const vexa::ItemChangeParam& param, std::int32_t count,
                       GetWay way = GetWay::Free);
    bool AddBoostCount(BoostType boost, const vexa::ItemChangeParam& param, std::int32_t count,
                       GetWay way = GetWay::Free) {
        return AddBoostCount(static_cast<int>(boost), param, count, way);
    }
    bool CostBoostCount(int boost, const vexa::ItemChangeParam& param, std::int32_t count);
    bool CostBoostCount(BoostType boost, const vexa::ItemChangeParam& param, std::int32_t count) {
        return CostBoostCount(static_cast<int>(boost), param, count);
    }
    bool SetBoostCount(int boost, const vexa::ItemChangeParam& param, std::int32_t count,
                       GetWay way = GetWay::Free);
    bool SetBoostCount(BoostType boost, const vexa::ItemChangeParam& param, std::int32_t count,
                       GetWay way = GetWay::Free) {
        return SetBoostCount(static_cast<int>(boost), param, count, way);
    }
    std::int32_t BoostBuyCount(int boost) const;
    bool AddBoostBuyCount(int boost, std::int32_t n);
    std::int32_t GetBoostFromIAPCount(int boost) const;
    std::optional<vexa::BoostsConfig> GetBoostConfig(int boost) const;
    bool IsBoostUnlocked(int boost) const;
    bool IsBoostUnlocked(BoostType boost) const { return IsBoostUnlocked(static_cast<int>(boost)); }
    bool IsBoostFreeBuy(int boost) const;
    bool IsBoostFreeBuy(BoostType boost) const { return IsBoostFreeBuy(static_cast<int>(boost)); }
    bool PurchaseBoost(int boost, vexa::ItemChangeParam& param);
    BoostState GetBoostState(const vexa::BoostsConfig& row, std::int32_t& count,
                             std::int32_t& unlimited_time);

    // Unlimited boosts, in milliseconds.
    std::int32_t GetUnlimitedBoostMillisecond(int type);
    std::int32_t GetUnlimitedBoostMillisecond(UnlimitedBoostType type) {
        return GetUnlimitedBoostMillisecond(static_cast<int>(type));
    }
    std::int32_t GetUnlimitedBoostMillisecond(BoostType type) {
        return GetUnlimitedBoostMillisecond(ToUnlimited(type));
    }
    bool AddUnlimitedBoostTime(int type, const vexa::ItemChangeParam& param, std::int64_t ms);
    bool AddUnlimitedBoostTime(UnlimitedBoostType type, const vexa::ItemChangeParam& param, std::int64_t ms) {
        return AddUnlimitedBoostTime(static_cast<int>(type), param, ms);
    }
    bool AddUnlimitedBoostTime(BoostType type, const vexa::ItemChangeParam& param, std::int64_t ms) {
        return AddUnlimitedBoostTime(ToUnlimited(type), param, ms);
    }
    bool CostUnlimitedBoostTime(int type, const vexa::ItemChangeParam& param, std::int64_t ms);
    bool CostUnlimitedBoostTime(UnlimitedBoostType type, const vexa::ItemChangeParam& param,
                                std::int64_t ms) {
        return CostUnlimitedBoostTime(static_cast<int>(type), param, ms);
    }
    bool CostUnlimitedBoostTime(BoostType type, const vexa::ItemChangeParam& param, std::int64_t ms) {
        return CostUnlimitedBoostTime(ToUnlimited(type), param, ms);
    }
    bool SetUnlimitedBoostTime(int type, const vexa::ItemChangeParam& param, std::int64_t ms);
    bool SetUnlimitedBoostTime(UnlimitedBoostType type, const vexa::ItemChangeParam& param, std::int64_t ms) {
        return SetUnlimitedBoostTime(static_cast<int>(type), param, ms);
    }
    bool SetUnlimitedBoostTime(BoostType type, const vexa::ItemChangeParam& param, std::int64_t ms) {
        return SetUnlimitedBoostTime(ToUnlimited(type), param, ms);
    }

    // Rewards.
    void AddReward(const vexa::RewardsConfig* row, std::int32_t value, const vexa::ItemChangeParam& param,
                   GetWay way = GetWay::Free);
    void AddReward(const RewardData& data, const vexa::ItemChangeParam& param, GetWay way = GetWay::Free);
    void AddReward(int reward_id, std::int32_t value, const vexa::ItemChangeParam& param,
                   GetWay way = GetWay::Free);
    void AddRewardList(const std::vector<RewardData>& list, const vexa::ItemChangeParam& param,
                       GetWay way = GetWay::Free);

    // By currency kind.
    std::int32_t GetCurrencyCount(CurrencyType type) const;
    bool CostCurrency(CurrencyType type, std::int32_t count, const vexa::ItemChangeParam& param);
    bool AddCurrency(CurrencyType type, std::int32_t count, const vexa::ItemChangeParam& param,
                     GetWay way = GetWay::Free);
    void PrepareFlyCurrency(CurrencyType type, std::int32_t offset);

    static int ToUnlimited(BoostType type);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_tick(float dt) override;

private:
    // The table's row for a boost, where it stands; null when there is none. A check asked of every
    // boost button each frame reads a field or two, not a copy of the row with its strings.
    const vexa::BoostsConfig* find_boost_config(int boost) const;
    void recover_energy();
    void recover_energy_when_known(std::int32_t energy);
    GameEventManager* hub() const;
    static std::int64_t now();

    vexa::CookStorage* _storage = nullptr;
    const vexa::GameConfigGroup* _game_config_group = nullptr;
    vexa::GlobalConfig _global_config;
    GameEventManager* _hub = nullptr;
    std::function<bool()> _is_subscribed;
    std::function<bool()> _is_subscription_known;
    std::function<bool(int)> _is_sublevel_unlocked;
    vexa::ServiceRegistry::Installation _installation;
};

}  // namespace game
