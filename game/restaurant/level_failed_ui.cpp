/*
 * Shows a failed level's targets and sends the player on to a retry or to the lobby. Opening
 * starts a task that blocks touches for a moment and then hands over to the failure guide, while
 * Init, called after opening, stores the scene, fills the rows and reports the failure. The retry
 * and upgrade handlers share the _leaving flag, so the first accepted press wins. _touch_off
 * remembers that this window holds touches off, so that closing or destroying it can give them
 * back.
 */
#include "game/restaurant/level_failed_ui.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/guide_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/level_retry_ui.h"
#include "game/restaurant/level_window_common.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/format.h"

namespace game {

namespace {
constexpr const char* kTargets = "LevelFailedUI/ui/MiddleBG/Target/";

// A node missing from the prefab is skipped.
void show(engine::Object& self, const char* path, bool active) {
    if (engine::Object* node = self.Find(path)) node->SetActive(active);
}
}  // namespace

// ---- rows ----

void LevelFailedUI::PassTargetUI::Refresh(LevelPassType type, int current, int target) {
    // A level without this target, such as one with no second target, loses the whole row.
    if (type == LevelPassType::None) {
        Hide();
        return;
    }
    Show();
    engine::Object& self = GetObject();
    show(self, "Coin", type == LevelPassType::Coin);
    show(self, "Dish", type == LevelPassType::Dish);
    show(self, "Like", type == LevelPassType::Happy);
    show(self, "ComboCoins", type == LevelPassType::ComboCoin);
    // The label is optional. With current 120 and target 300 it reads "120/300"; a target of 0
    // hides it and leaves just the icon.
    if (auto* text = find_component<engine::RichTextLabel>("Text", nullptr, false)) {
        text->GetObject().SetActive(target > 0);
        if (target > 0) text->SetText(platform::Format("{0}/{1}", current, target));
    }
}

void LevelFailedUI::FailTargetUI::Refresh(LevelFailType type, bool triggered) {
    if (type == LevelFailType::None) {
        Hide();
        return;
    }
    Show();
    engine::Object& self = GetObject();
    show(self, "Throw", type == LevelFailType::Drop);
    show(self, "Scorch", type == LevelFailType::Burnt);
    show(self, "Angry", type == LevelFailType::Leave);
    // Exactly one of the two marks is active: "Lose" once the trigger fired, "Checked" while it
    // did not.
    show(self, "Lose", triggered);
    show(self, "Checked", !triggered);
}

// ---- the window ----

void LevelFailedUI::on_create() {
    Property().UseCommonAnimation = false;
    _title_text = find_component<engine::RichTextLabel>("LevelFailedUI/ui/LevelTitle");
    _retry_button = register_button("LevelFailedUI/Button/RetryButton", [this] { on_retry(); });
    // Both hint nodes hang under the retry button, so without the button they stay null.
    if (engine::Button* retry = _retry_button.Get()) {
        _red_point = retry->GetObject().Find("__RedPoint");
        _upgrade_notice = retry->GetObject().Find("__UpgradeNotice");
    }
    _upgrade_button = register_button("LevelFailedUI/Button/UpgradeButton", [this] { on_upgrade(); });
    const std::string targets = kTargets;
    _main_target = create_ui<PassTargetUI>(targets + "Target1");
    _second_target = create_ui<PassTargetUI>(targets + "Target3");
    _fail_target = create_ui<FailTargetUI>(targets + "Target2");
    vexa::LocalizeManager* localize = _localize_manager();
    // A missing localize manager counts as English, so one of the two title images is always
    // chosen.
    const bool english = !localize || localize->GetCurrentLanguage() == "English";
    show(GetObject(), "LevelFailedUI/ui/Title", !english);
    show(GetObject(), "LevelFailedUI/ui/Title_en", english);
}

void LevelFailedUI::Init(RestaurantScene& scene) {
    // A failure is counted and reported once per window.
    if (_initialised || !scene.IsStarted()) return;
    // Set only once the scene is known to be started, so a call that came too early leaves a later
    // one free to do the work.
    _initialised = true;
    _scene = &scene;
    RestaurantShareData& data = scene.GetRestaurantShareData();
    if (PassTargetUI* row = _main_target.Get())
        row->Refresh(data.PassType, data.CurrentPassValue(), data.PassValue);
    if (PassTargetUI* row = _second_target.Get())
        row->Refresh(data.SecondPassType, data.CurrentSecondPassValue(), data.SecondPassValue);
    // The icon comes from the level's failure rule, but the mark turns to lost for any trigger
    // other than None.
    if (FailTargetUI* row = _fail_target.Get())
        row->Refresh(data.FailType, data.TriggeredFailedType != LevelFailType::None);

    vexa::Translator& translator = Services().Get<vexa::Translator>();
    // A mode's own title wins; an empty one falls back to the common level label plus the
    // sublevel's display ID, or the label alone when there is no sublevel.
    std::string title = ModeLevelTitle(data, translator);
    if (title.empty())
        title = translator.Translate("&key.UI_common_text_LevelLabel", {}) +
                (data.Sublevel() ? data.Sublevel()->DisplayID() : std::string());
    if (engine::RichTextLabel* label = _title_text.Get()) label->SetText(title);
    RefreshUpgradeHints(scene, _red_point.Get(), _upgrade_notice.Get());

    // Counted before the event and the level record go out, so both are sent with the new total
    // already in the share data.
    ++data.LevelFailTimes;
    if (GameEventManager* hub = scene.GameEvent()) hub->OnLevelFailed.Emit(data.Sublevel());
    scene.SendLevelInfo(RestaurantSceneState::Failed);
}

void LevelFailedUI::on_open() {
    play_sound("sfx_lose", /*force_play=*/true, /*loop=*/false);
    GetEngine().StartTask(*this, opening());
}

// The flag changes only together with the manager's state; without a manager neither does.
void LevelFailedUI::set_touch(bool enabled) {
    if (!_ui_manager) return;
    _ui_manager->SetEnableTouch(enabled);
    _touch_off = !enabled;
}

// Holds touches for TouchBlockSeconds (1.4 s) and the rest of that frame, then runs the guide to
// its end.
engine::Task LevelFailedUI::opening() {
    set_touch(false);
    co_await engine::WaitSeconds{TouchBlockSeconds};
    co_await engine::EndOfFrame{};
    set_touch(true);
    // Read after the wait, because Init sets _scene only after the window has been opened.
    RestaurantScene* scene = _scene.Get();
    ZarnRestaurant* restaurant = scene && scene->IsStarted() && scene->LevelParam().Sublevel
                                     ? &scene->LevelParam().Sublevel->Restaurant()
                                     : nullptr;
    engine::Button* retry = _retry_button.Get();
    // The guide may call the action later, so it holds a Ref and does nothing once the window is
    // gone.
    const engine::Ref<LevelFailedUI> self(this);
    std::function<void()> retry_action = [self] {
        if (LevelFailedUI* me = self.Get()) me->on_retry();
    };
    // Made before it is awaited: a temporary inside the co_await expression would be destroyed twice
    // by this compiler.
    engine::Task guide = Services().Get<LevelFailGuides>().StartGuiderOnLevelFailedUI(
        restaurant, retry ? &retry->GetObject() : nullptr, std::move(retry_action));
    co_await std::move(guide);
}

void LevelFailedUI::on_close() {
    // Closed while its opening held the touches off: they must not stay off for every window.
    if (_touch_off) set_touch(true);
}

// Covers a window destroyed without on_close; after a normal close the flag is already down and
// nothing happens twice.
void LevelFailedUI::on_destroy() {
    if (_touch_off) set_touch(true);
}

// Opens and fills the retry window before closing this one, then tells the manager about the
// retry. The last step works through the local scene pointer, not through the closed window.
void LevelFailedUI::on_retry() {
    RestaurantScene* scene = _scene.Get();
    if (_leaving || !scene || !_ui_manager) return;
    // Raised after the checks, so a press that could not be served leaves both buttons working.
    _leaving = true;
    if (auto* retry = _ui_manager->OpenWindow<LevelRetryUI>(vexa::UILayer::Common)) retry->Init(*scene);
    Close();
    if (ZarnManager* zarn = scene->Zarn(); zarn && scene->LevelParam().Sublevel)
        zarn->RetryLevel(scene->LevelParam().Sublevel->Level());
}

void LevelFailedUI::on_upgrade() {
    RestaurantScene* scene = _scene.Get();
    if (_leaving || !scene) return;
    _leaving = true;
    // Set before entering the lobby, since the request for the upgrade page travels in the share
    // data.
    scene->GetRestaurantShareData().IsOpenUpgradeWindow = true;
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
    if (ZarnManager* zarn = scene->Zarn(); zarn && scene->LevelParam().Sublevel)
        zarn->ExitLevel(scene->LevelParam().Sublevel->Level());
}

}  // namespace game
