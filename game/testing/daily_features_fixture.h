#pragma once
// The daily features over the shipped tables and templates (FeatureTablesTest), with the HUD's feature
// registry and scriptable ads and store.
#include <vector>

#include "game/lobby/lobby_hud_features.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/testing/feature_tables_fixture.h"
#include "game/testing/service_fakes.h"

namespace game::testing {

class DailyFeaturesTest : public FeatureTablesTest {
protected:
    static constexpr std::uint64_t kDay = 86'400'000;

    DailyFeaturesTest() {
        installs.push_back(services.Install<AdsService>(ads));
        installs.push_back(services.Install<StoreService>(store));
        installs.push_back(services.Install<LobbyHudFeatures>(hud));
        installs.push_back(services.Install<LobbyHudFeatureRegistry>(hud));
    }

    // Wins the sublevels of world 1's first restaurant up to and including `last_level_id`, in order.
    void WinUpTo(int last_level_id) {
        zarn->UnlockRound(*zarn->GetRestaurant(1)->RoundList().front(), /*force=*/true);
        for (ZarnLevel* level : zarn->GetRestaurant(1)->LevelList())
            for (ZarnSublevel* sublevel : level->SublevelList()) {
                if (sublevel->ID() > last_level_id) return;
                if (sublevel->State() != SublevelState::Completed) zarn->FinishLevel(*level);
            }
    }

    template <class T>
    bool WaitOpened(T* window) {
        return RunUntil([&] { return window && window->State() == vexa::WindowUI::WindowState::Opened; }, 600,
                        kFrame);
    }
    void Frames(int n) { RunFrames(n, kFrame); }
    std::uint64_t Now() const { return clock.UtcNowMs(); }

    FakeAds ads;
    FakeStore store;
    LobbyHudFeatureRegistry hud;
    std::vector<vexa::ServiceRegistry::Installation> installs;
};

}  // namespace game::testing
