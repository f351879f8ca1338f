/*
 * Drives the window that pauses a level and the one that confirms quitting it. Both receive the
 * scene through Init after being opened and keep it as a reference that is checked before use.
 * Going on resumes the scene first and then switches on the boosts picked in the group. Leaving
 * may first pass through a win-streak warning, then opens the confirmation, which reports the quit
 * and asks for the lobby. The sound and music switches keep no state here: they are redrawn from
 * the audio manager.
 */
#include "game/restaurant/restaurant_pause_ui.h"

#include <string>

#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/analytics/item_change_param.h"
#include "framework/audio/audio_manager.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/level_start/boost_group_ui.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/level_window_common.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

namespace {
// The child sp1 stands for on and sp2 for off, so the two are set to opposite states. A missing
// button or child is skipped.
void show_switch(engine::Button* button, bool on) {
    if (!button) return;
    if (engine::Object* sp1 = button->GetObject().Find("sp1")) sp1->SetActive(on);
    if (engine::Object* sp2 = button->GetObject().Find("sp2")) sp2->SetActive(!on);
}
}  // namespace

// ---- pause ----

void RestaurantPauseUI::on_create() {
    if (engine::Object* animated = GetObject().Find("Pause")) Property().CommonAnimationTransform = animated;
    register_button("Pause/Button/ExitButton", [this] { on_exit(); });
    register_button("Pause/Button/ContinueButton", [this] { on_continue(); });
    _sound_button = register_button("Pause/MidUI/SoundButton", [this] { on_sound(); });
    _music_button = register_button("Pause/MidUI/MusicButton", [this] { on_music(); });
    _boost_group_ui = create_ui<BoostGroupUI>("Pause/PropGroup");
    refresh_switches();
}

void RestaurantPauseUI::Init(RestaurantScene& scene) {
    _scene = &scene;
    const engine::Ref<RestaurantPauseUI> self(this);
    // The boost group is created in on_create, so filling it waits until the window exists. The
    // window and the level are looked up again inside, as either may be gone by then.
    WhenCreateAfterShow([self] {
        RestaurantPauseUI* me = self.Get();
        RestaurantScene* level = me ? me->_scene.Get() : nullptr;
        BoostGroupUI* group = me ? me->_boost_group_ui.Get() : nullptr;
        if (!level || !group || !level->IsStarted()) return;
        group->Refresh(level->GetActivedBoostList(), level->LevelParam().Sublevel);
    });
}

void RestaurantPauseUI::on_tick(float) {
    RestaurantScene* scene = _scene.Get();
    // The group is refreshed every tick while the level runs, so it follows changes made while the
    // window is open.
    if (BoostGroupUI* group = _boost_group_ui.Get(); group && scene && scene->IsStarted())
        group->RefreshBySublevel(scene->LevelParam().Sublevel);
}

void RestaurantPauseUI::refresh_switches() {
    vexa::AudioManager* audio = _ui_manager ? _ui_manager->GetAudioManager() : nullptr;
    if (!audio) return;
    show_switch(_music_button.Get(), audio->IsMusicOpen());
    show_switch(_sound_button.Get(), audio->IsSoundOpen());
}

void RestaurantPauseUI::on_music() {
    if (vexa::AudioManager* audio = _ui_manager ? _ui_manager->GetAudioManager() : nullptr)
        audio->SetMusicOpen(!audio->IsMusicOpen());
    refresh_switches();
}

void RestaurantPauseUI::on_sound() {
    if (vexa::AudioManager* audio = _ui_manager ? _ui_manager->GetAudioManager() : nullptr)
        audio->SetSoundOpen(!audio->IsSoundOpen());
    refresh_switches();
}

void RestaurantPauseUI::on_continue() {
    // A second tap while the window closes must not resume or charge again.
    if (State() != WindowState::Opened && State() != WindowState::OpenAnimation) return;
    // For a level that is gone or has not started there is nothing to resume or charge, and the
    // window just closes.
    if (RestaurantScene* scene = _scene.Get(); scene && scene->IsStarted()) {
        scene->Resume();
        if (BoostGroupUI* group = _boost_group_ui.Get()) {
            vexa::ItemChangeParam change(vexa::ItemReason::REASON_PAUSE_LEVEL);
            // The level id is attached to the item change only if there is a sublevel to take it
            // from.
            if (ZarnSublevel* sublevel = scene->LevelParam().Sublevel) change.SetLevelID(sublevel->ID());
            scene->ActivateBoost(group->GetActivatedBoostList(), change);
        }
    }
    Close();
}

void RestaurantPauseUI::on_exit() {
    RestaurantScene* scene = _scene.Get();
    if (!scene || !_ui_manager) return;
    const engine::Ref<RestaurantScene> level(scene);
    // The callback may run later from a warning window, so it captures the manager and a level
    // reference instead of this window.
    vexa::UIManager* ui = _ui_manager;
    auto open_exit = [level, ui] {
        RestaurantScene* s = level.Get();
        if (!s) return;
        if (ExitUI* exit = ui->OpenWindow<ExitUI>(vexa::UILayer::Common)) exit->Init(*s);
    };
    // False means no warning was opened, so the confirmation opens at once. On true the warning
    // holds open_exit and decides whether it runs.
    if (!scene->TryWarningBeforeFail(nullptr, open_exit)) open_exit();
}

// ---- exit ----

void ExitUI::on_create() {
    if (engine::Object* animated = GetObject().Find("Exit")) Property().CommonAnimationTransform = animated;
    register_button("Exit/close", [this] { Close(); });
    register_button("Exit/Button", [this] { on_yes(); });
    _title_text = find_component<engine::RichTextLabel>("Exit/TitleText");
}

void ExitUI::Init(RestaurantScene& scene) {
    _scene = &scene;
    _quitting = false;
    if (!scene.IsStarted()) return;
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    std::string title = ModeLevelTitle(data, translator);
    // Without a mode title the name is built from the translated label and the display id: "Level"
    // and "12" give "Level 12".
    if (title.empty()) {
        title = translator.Translate("&key.UI_common_text_LevelLabel", {});
        if (const ZarnSublevel* sublevel = data.Sublevel()) title += " " + sublevel->DisplayID();
    }
    if (engine::RichTextLabel* label = _title_text.Get()) label->SetText(title);
}

void ExitUI::on_yes() {
    // The quit is reported and the lobby asked for once, however often the button is pressed.
    if (_quitting) return;
    _quitting = true;
    // The quit is reported before the lobby is asked for, while the scene is still there to send
    // its record.
    if (RestaurantScene* scene = _scene.Get()) scene->OnQuit();
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
}

}  // namespace game
