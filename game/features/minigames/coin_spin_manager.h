#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/coinspin_config_group.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/subsystem_container.h"
#include "game/features/minigames/subtractive_random.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/model/reward_data.h"

namespace vexa {
class CookStorage;
class StorageManager;
}  // namespace vexa

namespace game {

class CoinSpinHud;
class CoinSpinManager;
class CoinSpinWheel;
class ZarnCurrencyManager;
class ZarnManager;

// What a reward box of the wheel grants: its first reward, one reward picked by weight, or all.
enum class CoinSpinRewardType { Reward = 0, WeightRandomOne = 1, All = 2 };

// One cell of a wheel: a reward box with the cell's weight on the wheel. It keeps the rewards it
// made last, which the window shows.
class CoinSpinWheelCell {
public:
    CoinSpinWheelCell(CoinSpinWheel& wheel, int index, std::optional<vexa::CoinspinrewardboxConfig> config,
                      int weight);

    CoinSpinWheel& Wheel() const { return *_wheel; }
    // The position in the wheel's reward list, 0 to count - 1.
    int Index() const { return _index; }
    // The reward box; none when the table has no box of the cell's id.
    const std::optional<vexa::CoinspinrewardboxConfig>& Config() const { return _config; }
    int Weight() const { return _weight; }
    // The box's `Type` (a `CoinSpinRewardType` value, or another that grants nothing); -1 without a box.
    int RewardType() const { return _config ? _config->Type : -1; }
    const std::vector<RewardData>& LastGenerateRewardList() const { return _last_generate_reward_list; }
    // Makes a new reward list from the box (a weighted box takes one draw of the wheel) and keeps it.
    std::vector<RewardData> GenerateReward();

private:
    CoinSpinWheel* _wheel;  // the wheel owns its cells
    int _index;
    std::optional<vexa::CoinspinrewardboxConfig> _config;
    int _weight;
    std::vector<RewardData> _last_generate_reward_list;
};

// One wheel of the coin spin: its cells, the price of the next spin and the spin itself. Each wheel
// draws from a generator of its own, built from the saved seed and advanced by the saved count of
// draws, which every wheel adds to.
class CoinSpinWheel {
public:
    enum class SpinType { OnceInLifeTime = 0, Coin = 1, Free = 2, Ads = 3, Test = 4 };

    CoinSpinWheel(int index, vexa::CoinspinConfig config, CoinSpinManager& coin_spin_manager);
    CoinSpinWheel(const CoinSpinWheel&) = delete;
    CoinSpinWheel& operator=(const CoinSpinWheel&) = delete;

    int Index() const { return _index; }
    const vexa::CoinspinConfig& Config() const { return _config; }
    const std::vector<CoinSpinWheelCell>& CellList() const { return _cell_list; }
    CoinSpinManager& Manager() const { return *_manager; }

    // The coin price of the next coin spin: the price list's entry for the spins counted since the
    // reset, its last entry beyond it; 0 for an empty list.
    int CurrentPrice() const;
    int SpinTimes() const;
    bool hasSpinedLifeTime() const;
    void SetSpinedLifeTime();

    // Pays (a coin spin its price, an ads spin the whole balance), draws a cell and grants its
    // rewards. False, with no cell and nothing drawn, when a coin spin cannot be paid or the wheel
    // has no cell.
    bool Spin(CoinSpinWheelCell*& cell, SpinType spin_type);
    // The draw and the grant of a spin; a test spin draws but grants and counts nothing.
    void GenerateReward(CoinSpinWheelCell*& cell, SpinType spin_type, bool increaseTime);

    // The weighted pick of this wheel's generator: one scaled draw r in 0..sum, then the first entry
    // whose weight is at least what is left of r. An r of 0 picks the first entry even at weight 0.
    // -1, with nothing drawn, for an empty list.
    template <class T, class WeightFunc>
    int RandomIndex(const std::vector<T>& data_list, WeightFunc weight_func) {
        std::vector<int> weights;
        weights.reserve(data_list.size());
        for (const T& entry : data_list) weights.push_back(weight_func(entry));
        return random_index(weights);
    }

    // Builds the generator again from the saved seed and draw count.
    void RebuildRandom();

    static std::string_view SpinTypeName(SpinType spin_type);

private:
    int random_index(std::span<const int> weights);

    int _index;
    vexa::CoinspinConfig _config;
    CoinSpinManager* _manager;  // owns the wheels
    std::vector<CoinSpinWheelCell> _cell_list;
    SubtractiveRandom _random;
};

// The coin spin: a prize wheel whose spins cost coins at a price rising with the spins since the
// last reset, a rolling 24 hours apart; the first spin ever is free. Its draws continue one saved
// sequence, so a restart never changes what the next spin gives.
class CoinSpinManager : public vexa::Subsystem {
public:
    static constexpr std::uint64_t ResetPeriodMs = 86'400'000;

    CoinSpinManager();
    ~CoinSpinManager() override;
    CoinSpinManager(const CoinSpinManager&) = delete;
    CoinSpinManager& operator=(const CoinSpinManager&) = delete;

    const std::vector<std::unique_ptr<CoinSpinWheel>>& WheelList() const { return _wheel_list; }
    // Resets the count of spins when a whole period has passed since the last reset (or the clock
    // went back before it); true when it did.
    bool CheckResetSpinTimes();
    // Spin count 0 and the reset time now.
    void ResetSpinTimes();
    // Milliseconds until the next reset is due, in unsigned arithmetic: once the period has passed
    // this wraps to a huge value, which the countdown shows as zero.
    std::uint64_t CalculateRemainingResetMillisecond() const;
    bool IsUnlocked() const { return true; }

    vexa::CookStorage* Storage() const { return _storage.get(); }
    const vexa::CoinspinConfigGroup* CoinspinConfigGroup() const { return _coinspin_config; }
    const vexa::GameConfigGroup* GameConfig() const { return _game_config; }
    ZarnManager* Zarn() const;
    ZarnCurrencyManager* Wallet() const;
    // The reward row of that id; null when the table has none.
    const vexa::RewardsConfig* FindReward(int id) const;

    // The low 32 bits of the local date and time in 100-nanosecond ticks since 0001-01-01, the seed
    // a new sequence starts from; never 0, which the save keeps for "no seed yet".
    static std::int32_t NewSeed();

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    void on_reset_storage();
    void disconnect_reset();
    void build_wheels();
    vexa::StorageManager* storage_manager() const;

    const vexa::CoinspinConfigGroup* _coinspin_config = nullptr;
    const vexa::GameConfigGroup* _game_config = nullptr;
    std::shared_ptr<vexa::CookStorage> _storage;
    std::vector<std::unique_ptr<CoinSpinWheel>> _wheel_list;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    std::unique_ptr<CoinSpinHud> _hud;
    vexa::ServiceRegistry::Installation _self_installation;
    vexa::ServiceRegistry::Installation _fly_installation;
    LobbyHudFeatureRegistry::Registration _hud_entry;
};

}  // namespace game
