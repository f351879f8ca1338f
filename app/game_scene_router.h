#pragma once
#include "game/model/services/scene_router.h"

namespace vexa {
class Framework;
}

namespace game {

// The program's scene router: the model asks for places, this loads the scene classes that the
// program links.
class GameSceneRouter : public SceneRouter {
public:
    // `framework` is the entry behaviour's root, on the same object: it lives as long as the router.
    explicit GameSceneRouter(vexa::Framework& framework) : _framework(framework) {}

    void EnterLobby(bool at_start) override;
    void EnterLevel(const RestaurantSceneParam& param) override;
    void EnterLogin() override;
    void EnterLoginBehindLoading() override;
    bool InLoginScene() override;
    bool CameFromLevel() override;

private:
    vexa::Framework& _framework;
};

}  // namespace game
