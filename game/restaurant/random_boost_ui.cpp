/*
 * Plays a timed reveal over a set of icons. Init stores the target index and starts the roll,
 * Update shows the next icon at a fixed interval, and land stops on the target, shows the light
 * and the close button and swaps the rolling sound for a closing one. The icons shown on the way
 * follow a plain counter that knows nothing of the target, so the last change can jump over
 * several icons. on_create collects the images that Init checks its index against, so it has to
 * run first.
 */
#include "game/restaurant/random_boost_ui.h"

#include "engine/time.h"
#include "engine/tweens.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "framework/scenes/base_scene.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/ui_manager.h"

namespace game {

namespace {
constexpr float kPunchStep = 0.1f;
constexpr float kLightTurn = 2.f;
constexpr float kMusicBackDelay = 0.2f;
}  // namespace

void RandomBoostUI::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) Property().CommonAnimationTransform = root;
    // An image on the Boosts node itself is left out: counting it would shift the indexes, and
    // hiding it in show_only would hide the icons below it.
    if (engine::Object* boosts = GetObject().Find("Root/Boosts"))
        for (engine::Image* image : boosts->GetComponentsInChildren<engine::Image>(true))
            if (&image->GetObject() != boosts) _images.emplace_back(image);
    _light = GetObject().Find("Root/Light");
    if (engine::Object* light = _light.Get()) light->SetActive(false);
    _close_button = register_button("CloseButton", [this] { Close(); });
    if (engine::Button* close = _close_button.Get()) close->GetObject().SetActive(false);
}

void RandomBoostUI::Init(int prop_index) {
    const int count = static_cast<int>(_images.size());
    // With no images at all the index becomes 0, which is still outside the list, so land has to
    // check the bound again.
    if (prop_index < 0 || prop_index >= count) {
        warning("boost index {0} is outside the {1} images; the first is shown", prop_index, count);
        prop_index = 0;
    }
    _propIndex = prop_index;
    _roll_on = true;
    _tick = 0.f;
    _totalTicks = 0.f;
    _counter = 0;
    delay_call([this] { set_music_paused(true); }, 0.f);
    play_sound("sfx_ads_rolling", /*force_play=*/true, /*loop=*/true, _roll_sound_id);
}

void RandomBoostUI::show_only(int index) {
    for (size_t k = 0; k < _images.size(); ++k)
        if (engine::Image* image = _images[k].Get())
            image->GetObject().SetActive(static_cast<int>(k) == index);
}

void RandomBoostUI::Update() {
    if (!_roll_on) return;
    const float dt = engine::Time::DeltaTime();
    log("_randomPropIndex = {0}, dt = {1}", _counter, dt);
    _tick += dt;
    _totalTicks += dt;
    // One step per frame at most: a long frame does not skip icons.
    if (_tick > AnimInterval) {
        // The remainder is kept, so the steps hold their average pace: two frames of 0.05 s make
        // 0.10, one step is taken and 0.02 carries over.
        _tick -= AnimInterval;
        // The counter is raised before it is used, so the first step shows index 1 when there are
        // two or more images.
        ++_counter;
        if (!_images.empty())
            show_only(static_cast<int>(_counter % static_cast<std::int32_t>(_images.size())));
    }
    // Landing comes after the step, so in the last frame the target icon replaces the one the step
    // has just shown.
    if (_totalTicks > Limit) land();
}

void RandomBoostUI::land() {
    _roll_on = false;
    show_only(_propIndex);
    if (_propIndex < static_cast<int>(_images.size()))
        if (engine::Image* image = _images[_propIndex].Get()) {
            engine::Object& icon = image->GetObject();
            auto punch = engine::Tweens::NewSequence();
            punch->Append(engine::Tweens::ScaleTo(icon, 1.3f, kPunchStep));
            punch->Append(engine::Tweens::ScaleTo(icon, 1.f, kPunchStep));
            punch->Append(engine::Tweens::ScaleTo(icon, 0.9f, kPunchStep));
            punch->Append(engine::Tweens::ScaleTo(icon, 1.f, kPunchStep));
        }
    if (engine::Object* light = _light.Get()) {
        light->SetActive(true);
        engine::Tweens::RotateZBy(*light, 360.f, kLightTurn)->SetEase(engine::Ease::Linear).SetLoops(-1);
    }
    if (engine::Button* close = _close_button.Get()) close->GetObject().SetActive(true);
    stop_sound(_roll_sound_id);
    // -1 means that no roll sound is playing, which keeps on_close from stopping it a second time.
    _roll_sound_id = -1;
    play_sound("sfx_ads_ding", /*force_play=*/true);
    delay_call([this] { set_music_paused(false); }, kMusicBackDelay);
}

void RandomBoostUI::set_music_paused(bool paused) {
    vexa::Framework* framework = _ui_manager ? _ui_manager->Framework() : nullptr;
    vexa::SceneManager* scenes = framework ? framework->SceneManager() : nullptr;
    vexa::BaseScene* scene = scenes ? scenes->CurrentScene() : nullptr;
    // The flag is set before the scene is checked, so it follows the last request even when there
    // is no scene to act on.
    _music_paused = paused;
    if (!scene) return;
    if (paused)
        scene->PauseMusic();
    else
        scene->ResumeMusic();
}

void RandomBoostUI::on_close() {
    // Closed before the music came back (its delayed call goes with the window): it comes back now.
    if (_music_paused) set_music_paused(false);
    if (_roll_sound_id >= 0) stop_sound(_roll_sound_id);
    _roll_sound_id = -1;
}

}  // namespace game
