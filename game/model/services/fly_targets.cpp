/*
 * Answers each request for a landing spot with null and never looks at the UIManager passed in.
 * Null is an ordinary answer, so callers must test the pointer before reading a position from it.
 */
#include "game/model/services/fly_targets.h"

namespace game {

CoinSpinFlyTargets::~CoinSpinFlyTargets() = default;
engine::RectTransform* CoinSpinFlyTargets::CoinIcon(vexa::UIManager&) { return nullptr; }

StoreFlyTargets::~StoreFlyTargets() = default;
engine::RectTransform* StoreFlyTargets::DiamondIcon(vexa::UIManager&) { return nullptr; }

// Each counter answers for itself, so a subclass may override some and leave the others null.
LobbyFlyTargets::~LobbyFlyTargets() = default;
engine::RectTransform* LobbyFlyTargets::CoinCounter(vexa::UIManager&) { return nullptr; }
engine::RectTransform* LobbyFlyTargets::DiamondCounter(vexa::UIManager&) { return nullptr; }
engine::RectTransform* LobbyFlyTargets::EnergyCounter(vexa::UIManager&) { return nullptr; }
engine::RectTransform* LobbyFlyTargets::StoreButton(vexa::UIManager&) { return nullptr; }
engine::RectTransform* LobbyFlyTargets::SmallFoodCounter(vexa::UIManager&) { return nullptr; }

}  // namespace game
