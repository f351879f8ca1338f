#include "game/model/services/scene_router.h"

#include "framework/core/logger.h"

namespace game {

// The texts name the progression manager, the one caller, so that the line leads to the request.
SceneRouter::~SceneRouter() = default;

void SceneRouter::EnterLobby(bool) { vexa::Logger::Error("ZarnManager: no scene router to enter the lobby"); }

void SceneRouter::EnterLevel(const RestaurantSceneParam&) {
    vexa::Logger::Error("ZarnManager: no scene router to enter the level");
}

void SceneRouter::EnterLogin() {
    vexa::Logger::Error("ZarnManager: no scene router to enter the login scene");
}

void SceneRouter::EnterLoginBehindLoading() {
    vexa::Logger::Error("ZarnManager: no scene router to enter the login scene");
}

bool SceneRouter::InLoginScene() { return false; }

bool SceneRouter::CameFromLevel() { return false; }

}  // namespace game
