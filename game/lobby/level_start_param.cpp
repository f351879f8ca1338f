/*
 * Gathers what a level starts with from a sublevel and its picked boosts, asking the wallet and
 * the win-streak service about the same list.
 */
#include "game/lobby/level_start_param.h"

#include <utility>

#include "framework/core/service_registry.h"
#include "game/model/services/win_streak_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_sublevel.h"

namespace game {

RestaurantSceneParam MakeLevelStartParam(vexa::ServiceRegistry& services, ZarnSublevel& sublevel,
                                         std::vector<BoostType> activated) {
    RestaurantSceneParam param;
    param.Sublevel = &sublevel;
    // Without a wallet, or with no unlimited time left, the free list stays empty.
    if (ZarnCurrencyManager* wallet = services.Find<ZarnCurrencyManager>())
        for (BoostType boost : activated)
            if (wallet->GetUnlimitedBoostMillisecond(boost) > 0) param.FreeBoostList.push_back(boost);
    param.MagicBoostList = services.Get<WinStreakService>().GetActivateBoostList(activated, &sublevel.Level());
    // Moved last, because both steps above still read the list.
    param.ActivedBoostList = std::move(activated);
    return param;
}

}  // namespace game
