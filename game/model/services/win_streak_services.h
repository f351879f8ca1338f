#pragma once
#include <functional>
#include <vector>

#include "game/model/currency_types.h"

namespace game {

class ZarnLevel;

// The two win-streak events that a level start and a give-up touch: the magic hat (its free magic
// boost is revealed by a card when play starts; its streak is warned about before a give-up) and the
// puppy house (warned about likewise). Default: neither is open and nothing opens.
class WinStreakService {
public:
    virtual ~WinStreakService();
    virtual bool IsMagicHatOpen();
    // The magic hat's current streak.
    virtual int MagicHatProgress();
    // The magic hat's give-up warning: `on_exit` carries on with the give-up, `on_continue` goes back.
    // False when it could not open.
    virtual bool OpenMagicHatWarning(std::function<void()> on_exit, std::function<void()> on_continue);
    virtual bool IsPuppyHouseOpen();
    virtual int PuppyHouseProgress();
    virtual bool OpenPuppyHouseWarning(std::function<void()> on_exit, std::function<void()> on_continue);
    // The card revealing the magic boost of reward row `reward_id`; `on_close` runs once when it is
    // dismissed. False when it could not open.
    virtual bool OpenMagicHatCard(const std::vector<BoostType>& activated_boosts, int reward_id,
                                  std::function<void()> on_close);
    // The magic hat's free magic boost for a start of `level` (none known: null) with those boosts,
    // as reward row ids; empty while the event is not open or the streak earns none.
    virtual std::vector<int> GetActivateBoostList(const std::vector<BoostType>& activated_boosts,
                                                  const ZarnLevel* level);
};

}  // namespace game
