#pragma once

namespace game {

struct RestaurantSceneParam;

// Where the progression manager sends the player. The model knows no scene classes, so the program
// installs the router that does: the lobby behind the start loading scene when entering the game
// (at_start) and behind the loading scene otherwise; a level behind the loading scene with the record
// as its only parameter; the login scene at the start-up's default scene path, behind the plain
// loading scene or, after the account was deleted, behind the loading scene. The default goes nowhere
// and logs an error.
class SceneRouter {
public:
    virtual ~SceneRouter();
    virtual void EnterLobby(bool at_start);
    virtual void EnterLevel(const RestaurantSceneParam& param);
    virtual void EnterLogin();
    virtual void EnterLoginBehindLoading();
    // Whether the current scene is the login scene. Default: it is not.
    virtual bool InLoginScene();
    // Whether the scene before the current one was a level (the lobby was entered straight from
    // one). Default: it was not.
    virtual bool CameFromLevel();
};

}  // namespace game
