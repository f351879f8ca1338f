#include "framework/scenes/scene_manager.h"

#include <any>

#include "engine/engine.h"
#include "engine/type_name.h"
#include "framework/audio/audio_manager.h"
#include "framework/scenes/base_loading_scene.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"

namespace vexa {

Framework* SceneManager::framework() const { return _main_module ? _main_module : Framework::Instance(); }

std::string SceneManager::default_scene_path() const {
    Framework* root = framework();
    return root ? root->Context().DefaultScenePath : std::string();
}

std::string SceneManager::default_loading_scene_path() const {
    Framework* root = framework();
    return root ? root->Context().DefaultLoadingScenePath : std::string();
}

void SceneManager::on_cleanup_scene() {
    Framework* root = framework();
    if (UIManager* ui = root ? root->UIManager() : nullptr) ui->OnCleanupScene();
}

void SceneManager::start(engine::Task change) { GetEngine().StartTask(*this, std::move(change)); }

engine::Object& SceneManager::spawn(const std::string& path) {
    Framework* root = framework();
    engine::Object* parent = root ? root->Context().SceneRoot : nullptr;
    ObjectPoolManager* pool = root ? root->ObjectPoolManager() : nullptr;
    if (engine::Object* made = pool ? pool->Spawn(path, parent) : nullptr) return *made;
    // A scene without its template still runs, on a bare object, so the game does not stop here.
    error("cannot spawn the scene template [{0}], using an empty object", path);
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return parent ? parent->CreateChild(std::move(name)) : GetEngine().CreateObject(std::move(name));
}

engine::Task SceneManager::load_scene(std::type_index scene_type, SceneMaker make_scene,
                                      LoadingSceneMaker make_loading, std::string scene_path,
                                      std::string loading_scene_path, ParamList param_list) {
    if (_changing) {
        warning("a scene change is running, the change to {0} is ignored", engine::TypeName(scene_type));
        co_return;
    }
    _changing = true;
    // A change whose scene fails to start ends the whole task; the next change must still be allowed.
    // Its loading scene is taken away with it, so that the half-started scene is the only one left.
    struct ChangeGuard {
        engine::Ref<SceneManager> manager;
        bool finished = false;
        ~ChangeGuard() {
            SceneManager* alive = manager.Get();
            if (!alive) return;
            alive->_changing = false;
            if (finished) return;
            alive->error("a scene change ended before it finished");
            if (BaseLoadingScene* stale = alive->_current_loading_scene.Get())
                engine::Destroy(stale->GetObject());
            alive->_current_loading_scene = nullptr;
        }
    } guard{engine::Ref<SceneManager>(this)};

    ParamList start_params;
    start_params.reserve(param_list.size() + 1);
    start_params.emplace_back(framework());
    for (std::any& param : param_list) start_params.push_back(std::move(param));

    BaseScene* old_scene = _current_scene.Get();
    if (old_scene) {
        _previous_scene_type = std::type_index(typeid(*old_scene));
        old_scene->SetEnable(false);
    }

    BaseLoadingScene* loading = make_loading(spawn(loading_scene_path));
    _current_loading_scene = loading;
    co_await loading->Init(this, start_params);

    if (old_scene) {
        on_cleanup_scene();
        co_await old_scene->Cleanup();
        _current_scene = nullptr;
    }

    if (BaseLoadingScene* current = _current_loading_scene.Get()) co_await current->LoadingProcess();

    BaseScene* scene = make_scene(spawn(scene_path));
    _current_scene = scene;
    co_await scene->Init(this, std::move(start_params));

    if (BaseLoadingScene* taken = _current_loading_scene.Get()) {
        _current_loading_scene = nullptr;
        co_await taken->Cleanup();
    }
    guard.finished = true;
}

void SceneManager::on_tick(float dt) {
    if (BaseLoadingScene* loading = _current_loading_scene.Get())
        loading->Tick(dt);
    else if (BaseScene* scene = _current_scene.Get())
        scene->Tick(dt);
}

// The hook hands the seconds tick on to one of the two scenes, and does nothing while each scene there
// is idle or disabled. A scene comes in disabled, and enabling it moves the events on; one that goes
// only leaves the other, which was idle too.
bool SceneManager::seconds_hook_idle(std::uint64_t events) const {
    const BaseLoadingScene* loading = _current_loading_scene.Get();
    const BaseScene* scene = _current_scene.Get();
    return (!loading || loading->SecondsIdleAt(events)) && (!scene || scene->SecondsIdleAt(events));
}

void SceneManager::on_seconds_tick(float seconds_dt) {
    if (BaseLoadingScene* loading = _current_loading_scene.Get())
        loading->SecondsTick(seconds_dt);
    else if (BaseScene* scene = _current_scene.Get())
        scene->SecondsTick(seconds_dt);
}

}  // namespace vexa
