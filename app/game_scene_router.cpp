/*
 * Turns requests for a place in the game into scene loads, and answers where the player is or came
 * from. Each method asks the framework for the scene manager afresh and tolerates its absence: the
 * Enter methods then do nothing and the queries answer false. The template arguments name the
 * scene to load and, where given, the loading scene shown meanwhile.
 */
#include "app/game_scene_router.h"

#include <typeinfo>

#include "framework/framework.h"
#include "framework/scenes/scene_manager.h"
#include "game/loading/loading_scenes.h"
#include "game/lobby/lobby_scene.h"
#include "game/login/login_scene.h"
#include "game/model/restaurant_scene_param.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

void GameSceneRouter::EnterLobby(bool at_start) {
    vexa::SceneManager* scenes = _framework.SceneManager();
    if (!scenes) return;
    // Entering the game fetches missing world bundles behind the start loading scene.
    if (at_start)
        scenes->StartLoadScene<LobbyScene, InitLoadingScene>();
    else
        scenes->StartLoadScene<LobbyScene, LoadingScene>();
}

void GameSceneRouter::EnterLevel(const RestaurantSceneParam& param) {
    vexa::SceneManager* scenes = _framework.SceneManager();
    if (!scenes) return;
    // The level's parameters travel inside the ParamList to the new scene.
    scenes->StartLoadScene<RestaurantScene, LoadingScene>(vexa::ParamList{param});
}

void GameSceneRouter::EnterLogin() {
    // Behind the plain loading scene, which shows nothing: the login window is the first thing seen.
    if (vexa::SceneManager* scenes = _framework.SceneManager()) scenes->StartLoadScene<LoginScene>();
}

void GameSceneRouter::EnterLoginBehindLoading() {
    if (vexa::SceneManager* scenes = _framework.SceneManager()) scenes->StartLoadScene<LoginScene, LoadingScene>();
}

bool GameSceneRouter::InLoginScene() {
    vexa::SceneManager* scenes = _framework.SceneManager();
    return scenes && dynamic_cast<LoginScene*>(scenes->CurrentScene()) != nullptr;
}

bool GameSceneRouter::CameFromLevel() {
    vexa::SceneManager* scenes = _framework.SceneManager();
    // Compares the exact type, so a class derived from RestaurantScene would not count, unlike the
    // dynamic_cast in InLoginScene. The type pointer is null-checked before it is read.
    return scenes && scenes->PreviousSceneType() && *scenes->PreviousSceneType() == typeid(RestaurantScene);
}

}  // namespace game
