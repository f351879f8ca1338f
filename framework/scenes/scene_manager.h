#pragma once
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/object.h"
#include "framework/core/module.h"
#include "framework/framework.h"

namespace vexa {

class BaseScene;
class BaseLoadingScene;

// Shows one scene at a time and changes scenes: a loading scene goes up first, the old scene is cleaned
// up behind it, the loading scene does its work, the new scene starts and the loading scene goes away.
// The scenes are not children in the module table: the manager ticks them itself.
class SceneManager : public Module<Framework> {
public:
    // Starts a change and returns at once. The forms name the scene class, optionally the loading-scene
    // class (BaseLoadingScene otherwise), and optionally the two template paths (the start-up defaults
    // otherwise); the parameters reach both scenes' starts.
    template <class S, class L = BaseLoadingScene>
    void StartLoadScene(ParamList param_list = {}) {
        start(LoadScene<S, L>(default_scene_path(), default_loading_scene_path(), std::move(param_list)));
    }
    template <class S, class L = BaseLoadingScene>
    void StartLoadScene(std::string scene_path, ParamList param_list = {}) {
        start(LoadScene<S, L>(std::move(scene_path), default_loading_scene_path(), std::move(param_list)));
    }
    template <class S, class L>
    void StartLoadScene(std::string scene_path, std::string loading_scene_path, ParamList param_list = {}) {
        start(LoadScene<S, L>(std::move(scene_path), std::move(loading_scene_path), std::move(param_list)));
    }

    // The task of one change; awaited directly by a caller that must wait for the change to end. While
    // another change runs it does nothing but warn: a second change would leave two loading scenes and
    // clean up a scene that is still starting.
    template <class S, class L>
    engine::Task LoadScene(std::string scene_path, std::string loading_scene_path,
                           ParamList param_list = {}) {
        return load_scene(
            typeid(S),
            [](engine::Object& object) -> BaseScene* {
                S* scene = object.GetComponent<S>();
                return scene ? scene : &object.AddComponent<S>();
            },
            [](engine::Object& object) -> BaseLoadingScene* {
                L* scene = object.GetComponent<L>();
                return scene ? scene : &object.AddComponent<L>();
            },
            std::move(scene_path), std::move(loading_scene_path), std::move(param_list));
    }

    // The scene shown or being started; null before the first change.
    BaseScene* CurrentScene() const { return _current_scene.Get(); }
    // The class of the scene that was current when the last change began; none before.
    const std::optional<std::type_index>& PreviousSceneType() const { return _previous_scene_type; }
    // The loading scene while a change runs, else null.
    BaseLoadingScene* CurrentLoadingScene() const { return _current_loading_scene.Get(); }
    bool IsChangingScene() const { return _changing; }

protected:
    void on_tick(float dt) override;
    void on_seconds_tick(float seconds_dt) override;
    bool seconds_hook_idle(std::uint64_t events) const override;

private:
    using SceneMaker = std::function<BaseScene*(engine::Object&)>;
    using LoadingSceneMaker = std::function<BaseLoadingScene*(engine::Object&)>;

    engine::Task load_scene(std::type_index scene_type, SceneMaker make_scene, LoadingSceneMaker make_loading,
                            std::string scene_path, std::string loading_scene_path, ParamList param_list);
    void start(engine::Task change);
    // Closes the windows and panels that are not kept across scene changes.
    void on_cleanup_scene();
    engine::Object& spawn(const std::string& path);
    Framework* framework() const;
    std::string default_scene_path() const;
    std::string default_loading_scene_path() const;

    engine::Ref<BaseScene> _current_scene;
    engine::Ref<BaseLoadingScene> _current_loading_scene;
    std::optional<std::type_index> _previous_scene_type;
    bool _changing = false;
};

}  // namespace vexa
