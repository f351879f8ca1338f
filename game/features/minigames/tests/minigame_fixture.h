#pragma once
// The mini-games over the shipped tables and templates (FeatureTablesTest), with the HUD's feature
// registry and scriptable ads, store and membership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/features/minigames/tile_match_manager.h"
#include "game/features/minigames/tile_match_small_windows.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/game_random.h"
#include "game/testing/feature_tables_fixture.h"
#include "game/testing/service_fakes.h"

namespace game::testing {

// The membership as a test sets it, with the subscriber's free games of today.
class FakeMembership : public ScriptedMembership {
public:
    int FreeMatches = 0;
    int FreeMatchesUsed = 0;
    std::vector<std::string> SubscribeButtons;  // the nodes made membership buttons, in order
    vexa::BaseUI* CreateSubscribeButton(vexa::BaseUI&, engine::Object& node) override {
        SubscribeButtons.push_back(node.Name());
        return nullptr;
    }
    int GetFreeMatchCountToday() override { return Subscribed ? FreeMatches : 0; }
    bool FreeMatch() override {
        if (!Subscribed || FreeMatches <= 0) return false;
        --FreeMatches;
        ++FreeMatchesUsed;
        return true;
    }
};

// The store with a purchase that removes the ads, or none.
class MinigameStore : public FakeStore {
public:
    bool RemoveAds = false;
    bool IsRemoveAds() override { return RemoveAds; }
};

class MinigameTest : public FeatureTablesTest {
protected:
    MinigameTest() {
        RegisterMinigameComponents();
        installs.push_back(services.Install<AdsService>(ads));
        installs.push_back(services.Install<StoreService>(store));
        installs.push_back(services.Install<MembershipService>(membership));
        installs.push_back(services.Install<LobbyHudFeatures>(hud));
        installs.push_back(services.Install<LobbyHudFeatureRegistry>(hud));
        installs.push_back(services.Install<GameRandom>(random));
    }

    CoinSpinManager& StartCoinSpin() { return *(spin = &StartSubsystem<CoinSpinManager>()); }
    TileMatchManager& StartTileMatch() { return *(match = &StartSubsystem<TileMatchManager>()); }

    // What the program's end and next start do to a subsystem: it goes, with whatever it held in
    // memory, and a new one starts over the save as it was written.
    template <class M>
    void Restart(M*& manager) {
        const std::string written = storage->SerializeStorage();
        engine.StartTask(*manager, manager->Cleanup());
        RunFrames(2, kFrame);
        engine.Destroy(*manager);
        RunFrames(1, kFrame);
        ASSERT_TRUE(storage->ReplaceStorage(written));
        manager = &StartSubsystem<M>();
    }

    // A window gone with the program: destroyed where it stands, never closed.
    void Kill(vexa::WindowUI& window) {
        engine.Destroy(window.GetObject());
        RunFrames(1, kFrame);
    }
    void Frames(int n, float dt = kFrame) { RunFrames(n, dt); }
    // Engine time of `seconds` in frames of `dt`, the clock moving with them.
    void Play(float seconds, float dt = 0.05f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            clock.Advance(static_cast<std::uint64_t>(dt * 1000.f));
            RunFrames(1, dt);
        }
    }
    template <class T>
    T* Opened(T* window) {
        EXPECT_TRUE(RunUntil([&] { return window && window->State() == vexa::WindowUI::WindowState::Opened; },
                             600, kFrame));
        return window;
    }
    void Coins(int count) { Wallet().SetCoin(count, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG)); }
    void Diamonds(int count) {
        Wallet().SetDiamond(count, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG));
    }

    FakeAds ads;
    MinigameStore store;
    FakeMembership membership;
    LobbyHudFeatureRegistry hud;
    GameRandom random{7};
    CoinSpinManager* spin = nullptr;
    TileMatchManager* match = nullptr;
    std::vector<vexa::ServiceRegistry::Installation> installs;
};

}  // namespace game::testing
