#pragma once
#include <cstdint>
#include <memory>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/subsystem_container.h"

namespace vexa {
class CookStorage;
class StorageManager;
}  // namespace vexa

namespace game {

class ZarnCurrencyManager;
class ZarnManager;

// The candy maker: it makes a batch of small-food boosts ready on a timer set by its level, which
// the player raises with diamonds; while the timer runs the batch can be bought at once for a price
// that falls with the time left. The level and the next collect time live in the save.
class HourlyBonusManager : public vexa::Subsystem {
public:
    // The small-food boost this maker produces.
    static constexpr int SmallFoodBoostId = 6;
    // The price of a wait that no price band covers: more than any wallet holds.
    static constexpr int NoPrice = 2147483647;
    static constexpr std::int64_t HourMs = 3'600'000;

    HourlyBonusManager();
    ~HourlyBonusManager() override;
    HourlyBonusManager(const HourlyBonusManager&) = delete;
    HourlyBonusManager& operator=(const HourlyBonusManager&) = delete;

    bool ShouldShowHourlyBonusIcon() const;
    int GetMaxLevel() const;
    int GetHourlyBonusLevel() const;
    vexa::HourlybonusConfig CurrentConfig() const { return GetOneTaskCfg(GetHourlyBonusLevel()); }
    vexa::HourlybonusConfig GetNextLevelConfig() const { return GetOneTaskCfg(GetHourlyBonusLevel() + 1); }
    // The row of that level; a row of zeros when the table has none.
    vexa::HourlybonusConfig GetOneTaskCfg(int id) const;
    std::int64_t GetHourlyBonusTime() const;
    // Milliseconds until the next collect; negative when it is overdue.
    std::int64_t GetRefreshTime() const;
    int GetRewardNum() const { return CurrentConfig().ProduceCount; }
    int SmallMagicFoodMaxCount() const { return CurrentConfig().SmallMagicFoodMaxCount; }
    // One collect of the current batch: refused while the timer runs unless paid for (the caller
    // pays). Restarts the timer from now.
    bool GetReward(bool use_diamond);
    // Raises the maker's level for the next level's diamond price; false when the wallet refuses.
    bool UpLevel();
    // The diamonds that skip a wait of `milliseconds`.
    int GetItNowDiamondNumber(std::int64_t milliseconds) const;
    void DebugForwardHourlyBonusTime();

    // The small-food row of the boosts table; null without one.
    const vexa::BoostsConfig* SmallFoodBoostConfig() const;
    ZarnCurrencyManager* Wallet() const;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    void on_reset_storage();
    void disconnect_reset();
    vexa::StorageManager* storage_manager() const;
    ZarnManager* zarn() const;

    const vexa::GameConfigGroup* _game_config = nullptr;
    std::shared_ptr<vexa::CookStorage> _storage;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    vexa::ServiceRegistry::Installation _installation;
};

}  // namespace game
