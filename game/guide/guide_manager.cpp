/*
 * Starts the two tutorials as child modules, the world map's first and the in-level one after it
 * has finished starting, and finds them again by type.
 */
#include "game/guide/guide_manager.h"

#include "framework/core/logger.h"
#include "game/guide/game_guide_manager.h"
#include "game/guide/world_guide_manager.h"

namespace game {

WorldGuideManager* GuideManager::WorldGuide() const { return submodule<WorldGuideManager>(); }
GameGuideManager* GuideManager::GameGuide() const { return submodule<GameGuideManager>(); }

engine::Task GuideManager::on_init(vexa::ParamList) {
    vexa::Logger::Log("abtest: init GuideManager");
    co_await register_submodule<WorldGuideManager>();
    co_await register_submodule<GameGuideManager>();
}

}  // namespace game
