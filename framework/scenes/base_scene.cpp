/*
 * Brackets a scene's life with its music: Init runs the module's own start, lets the frame end and
 * starts the track, while Cleanup runs the module's cleanup, stops the sound and destroys the
 * scene's object. The id kept from PlayMusic links the two, with -1 meaning there is nothing to
 * stop.
 */
#include "framework/scenes/base_scene.h"

#include <any>

#include "engine/engine.h"
#include "framework/audio/audio_manager.h"

namespace vexa {

engine::Task BaseScene::Init(VexaBehaviour* main_module, ParamList param_list) {
    _framework = nullptr;
    if (!param_list.empty()) {
        if (auto* root = std::any_cast<vexa::Framework*>(&param_list.front())) _framework = *root;
        // Taken off whatever its type, so ModuleCore::Init gets the parameters from the second one
        // on.
        param_list.erase(param_list.begin());
    }
    _scene_music_id = -1;
    _clean_all_sound = true;
    co_await ModuleCore::Init(main_module, std::move(param_list));
    co_await engine::EndOfFrame{};
    PlayMusic();
}

engine::Task BaseScene::Cleanup() {
    co_await ModuleCore::Cleanup();
    StopMusic();
    if (_clean_all_sound)
        if (vexa::AudioManager* audio = audio_manager()) audio->StopAllSound();
    engine::Destroy(GetObject());
}

vexa::AudioManager* BaseScene::audio_manager() const {
    vexa::Framework* root = _framework ? _framework : vexa::Framework::Instance();
    return root ? root->AudioManager() : nullptr;
}

void BaseScene::PlayMusic() {
    if (SceneMusicName.empty()) return;
    vexa::AudioManager* audio = audio_manager();
    if (!audio) {
        warning("no audio manager, the music {0} is not played", SceneMusicName);
        return;
    }
    _scene_music_id = audio->PlayMusic(SceneMusicName, 1.f, true, MusicFadeInSeconds, MusicFadeOutSeconds);
}

void BaseScene::PauseMusic() {
    if (SceneMusicName.empty()) return;
    if (vexa::AudioManager* audio = audio_manager()) audio->PauseMusic();
}

void BaseScene::ResumeMusic() {
    if (SceneMusicName.empty()) return;
    if (vexa::AudioManager* audio = audio_manager()) audio->ResumeMusic();
}

void BaseScene::StopMusic() {
    // A negative id means no track was started or it was already stopped, so a second call does
    // nothing.
    if (_scene_music_id < 0) return;
    if (vexa::AudioManager* audio = audio_manager()) audio->StopMusic(_scene_music_id);
    _scene_music_id = -1;
}

}  // namespace vexa
