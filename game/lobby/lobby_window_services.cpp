/*
 * Supplies the fallback behaviour for the lobby's attachment points: factories that make nothing,
 * openers that log a warning and report failure, and map decorations that draw nothing. None of
 * them holds state, and a provider overrides just the calls it supports.
 */
#include "game/lobby/lobby_window_services.h"

#include "framework/core/logger.h"

namespace game {

CandyButtonFactory::~CandyButtonFactory() = default;
vexa::BaseUI* CandyButtonFactory::CreateSmallFoodUI(vexa::BaseUI&, engine::Object&) { return nullptr; }

DailyTaskCardFactory::~DailyTaskCardFactory() = default;
vexa::BaseUI* DailyTaskCardFactory::CreateDailyTaskMiniUI(vexa::BaseUI&, engine::Object&) { return nullptr; }

NewRestaurantWindowOpener::~NewRestaurantWindowOpener() = default;
bool NewRestaurantWindowOpener::Open(ZarnRestaurant&) {
    vexa::Logger::Warning("WorldRestaurantUI: no new restaurant window to open");
    return false;
}

WorldDownloadWindowOpener::~WorldDownloadWindowOpener() = default;
bool WorldDownloadWindowOpener::Open(ZarnWorld&) {
    vexa::Logger::Warning("WorldMapUI: no world download window to open");
    return false;
}

EventMapDecorations::~EventMapDecorations() = default;
// Empty bodies, not pure virtuals, so a provider of pumpkins need not also write the lamps.
void EventMapDecorations::RefreshPumpkin(WorldMapUI&, engine::Object&) {}
void EventMapDecorations::RefreshLamp(WorldMapUI&, engine::Object&) {}
void EventMapDecorations::Tick(WorldMapUI&, float) {}

}  // namespace game
