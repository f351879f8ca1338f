#pragma once

namespace engine {
class RectTransform;
}
namespace vexa {
class UIManager;
}

namespace game {

// The counters a flying reward lands on live in the windows of other features; each feature answers
// for its own, null while its window is not open. Default: none is open.

// The coin-spin window's coin icon.
class CoinSpinFlyTargets {
public:
    virtual ~CoinSpinFlyTargets();
    virtual engine::RectTransform* CoinIcon(vexa::UIManager& ui);
};

// The store window's diamond icon.
class StoreFlyTargets {
public:
    virtual ~StoreFlyTargets();
    virtual engine::RectTransform* DiamondIcon(vexa::UIManager& ui);
};

// The lobby's top bar and buttons.
class LobbyFlyTargets {
public:
    virtual ~LobbyFlyTargets();
    virtual engine::RectTransform* CoinCounter(vexa::UIManager& ui);
    virtual engine::RectTransform* DiamondCounter(vexa::UIManager& ui);
    virtual engine::RectTransform* EnergyCounter(vexa::UIManager& ui);
    virtual engine::RectTransform* StoreButton(vexa::UIManager& ui);
    // The candy counter.
    virtual engine::RectTransform* SmallFoodCounter(vexa::UIManager& ui);
};

}  // namespace game
