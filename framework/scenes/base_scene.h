#pragma once
#include <string>

#include "framework/core/module.h"
#include "framework/scenes/scene_manager.h"

namespace vexa {

class AudioManager;

// The base of every scene: a module under the scene manager on an engine object of its own, with the
// root's handle and the scene's background music.
class BaseScene : public Module<SceneManager> {
public:
    static constexpr float MusicFadeInSeconds = 0.64f;
    static constexpr float MusicFadeOutSeconds = 0.32f;

    // The first parameter is the root; the rest reach on_init. The music starts at the end of the frame
    // in which on_init finished.
    engine::Task Init(VexaBehaviour* main_module, ParamList param_list) override;
    // Ends with the scene's object destroyed, with every component on it.
    engine::Task Cleanup() override;

    void PlayMusic();
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    int GetSceneMusicId() const { return _scene_music_id; }

    // The root handed in as the first start parameter; null when it was not a Framework.
    vexa::Framework* Framework() const { return _framework; }
    // Set by the concrete scene in its on_init; empty for none.
    std::string SceneMusicName;

protected:
    int _scene_music_id = -1;
    bool _clean_all_sound = false;

private:
    vexa::AudioManager* audio_manager() const;

    vexa::Framework* _framework = nullptr;
};

}  // namespace vexa
