#pragma once
#include <functional>
#include <vector>

#include "game/model/services/win_streak_services.h"

namespace game {

class MagicHatActivity;
class PuppyHouseActivity;

// The game's WinStreakService while the magic hat runs: the level start's free magic boost and its
// card, and the give-up warnings of the magic hat and the puppy house, the latter found by its
// activity name.
class MiniEventStreaks final : public WinStreakService {
public:
    explicit MiniEventStreaks(MagicHatActivity& magic_hat) : _magic_hat(magic_hat) {}

    bool IsMagicHatOpen() override;
    int MagicHatProgress() override;
    bool OpenMagicHatWarning(std::function<void()> on_exit, std::function<void()> on_continue) override;
    bool IsPuppyHouseOpen() override;
    int PuppyHouseProgress() override;
    bool OpenPuppyHouseWarning(std::function<void()> on_exit, std::function<void()> on_continue) override;
    bool OpenMagicHatCard(const std::vector<BoostType>& activated_boosts, int reward_id,
                          std::function<void()> on_close) override;
    std::vector<int> GetActivateBoostList(const std::vector<BoostType>& activated_boosts,
                                          const ZarnLevel* level) override;

private:
    PuppyHouseActivity* puppy_house() const;

    MagicHatActivity& _magic_hat;
};

}  // namespace game
