#include "app/game.h"

#include "engine/engine.h"
#include "engine/time.h"
#include "framework/storage_registry.h"

namespace game {

void Game::Awake() {
    _instance = this;
    _framework = &Create<vexa::Framework>();
    GetEngine().StartTask(*this, init_game());
}

void Game::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void Game::Update() {
    // From the first frame on, also while the start-up is still running.
    _framework->TickDrive(engine::Time::DeltaTime());
}

vexa::FrameworkContext Game::make_context() {
    vexa::FrameworkContext context;
    context.ProjectName = ProjectName;
    context.ConfigJsonRoot = "Config";
    context.ConfigRegistryPath = "Config/Common/registry";
    static const vexa::StorageRegistry storage_registry;  // CommonStorage, then CookStorage
    context.StorageRegistry = &storage_registry;
    context.DefaultScenePath = "Prefab/Scene/EmptyScene";
    context.DefaultLoadingScenePath = "Prefab/Scene/EmptyScene";
    return context;
}

engine::Task Game::init_game() { co_await _framework->Init(make_context(), this); }

}  // namespace game
