/*
 * Fills the three target cards shown before a level, counts the window down to its close and sends
 * the target and boost icons to the HUD. Init writes the cards from the level's config. Nothing
 * counts down until close() arms the window; Update then runs _close_time out, closes the window
 * and, when the level has no magic boosts, starts the flights. The static FlyTarget needs no
 * window: it flies the targets at once and has fly_boosts run a second later. Callbacks that run
 * later hold their HUD nodes and windows as Refs and test them, since those can be gone by then.
 */
#include "game/restaurant/start_game_target_ui.h"

#include <string>

#include "engine/animator.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/tweens.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/core/logger.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_utils.h"
#include "game/restaurant/level_services.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/format.h"

namespace game {

namespace {
// Used twice in a row: from the target flights to the boost flights, and from the boost flights to
// the backdrop's fade-out. The backdrop therefore starts to fade about 2 s after FlyTarget.
constexpr float kBoostFlightDelay = 1.f;
constexpr float kBackdropAlpha = 0.7f;
// The same length serves both fades: the backdrop is dark after 0.13 s, stays so until 1 s, and is
// transparent at about 1.13 s.
constexpr float kBackdropFade = 0.13f;

// A path the template does not have is skipped, so a card may lack any of its icons.
void show(engine::Object& self, const char* path, bool active) {
    if (engine::Object* node = self.Find(path)) node->SetActive(active);
}

std::string fail_icon(LevelFailType type) {
    switch (type) {
        case LevelFailType::Drop:
            return "levelstart_icon_limit_throw";
        case LevelFailType::Burnt:
            return "levelstart_icon_limit_scorch";
        case LevelFailType::Leave:
            return "levelstart_icon_limit_angry";
        default:
            return {};
    }
}

// Reveals a HUD slot when its icon lands. The pointer comes from a Ref read at that moment, so it
// is null if the slot was destroyed during the flight.
void show_target(engine::RectTransform* target) {
    if (target) target->GetObject().SetActive(true);
}

// The start boosts fly to their buff icons over a short dark backdrop.
void fly_boosts(const engine::Ref<RestaurantControllerUI>& hud_ref, vexa::UIManager& ui) {
    RestaurantControllerUI* hud = hud_ref.Get();
    RestaurantScene* scene = hud ? hud->Scene() : nullptr;
    // This runs a second after it was scheduled, so the HUD may have closed meanwhile; nothing is
    // created then.
    if (!scene) return;
    const RestaurantShareData& data = scene->GetRestaurantShareData();
    auto* backdrop = ui.CreateRootUI<EmptyBackgroundUI>(std::string(EmptyBackgroundUI::DefaultPrefabPath),
                                                        vexa::UILayer::CommonUIEffect);
    engine::Ref<EmptyBackgroundUI> backdrop_ref(backdrop);
    if (backdrop) {
        backdrop->BindWindow(*hud);
        if (auto* image = backdrop->GetObject().GetComponent<engine::Image>()) {
            // Starts fully transparent, so the fade runs from 0 up to kBackdropAlpha instead of
            // beginning on the prefab's own colour.
            image->SetColor({0.f, 0.f, 0.f, 0.f});
            engine::Tweens::Fade(*image, kBackdropAlpha, kBackdropFade)->SetEase(engine::Ease::InOutBounce);
        }
    }
    struct Flight {
        bool on;
        BoostType boost;
        const char* sprite;
        const char* line;
    };
    // Ties each boost flag of the level to its HUD buff, the sprite that flies there and the line
    // logged on landing. A new start boost needs a row here and its flag in the condition at the
    // end of FlyTarget, or it will not fly when it is the only one.
    const Flight flights[] = {
        {data.UseSuperCookBoost, BoostType::SupperCook, "reward_icon_ultracooker", "fly level pass"},
        {data.UseDoubleCoinBoost, BoostType::DoubleProfit, "reward_icon_doublecoin", "fly double coin"},
        {data.UseInstantBoost, BoostType::InstantCook, "reward_icon_instantcook", "fly instant cook"},
        {data.UseAddComboTimeBoost, BoostType::AddComboTime, "reward_icon_addcombotime",
         "fly add combo time"},
    };
    RestaurantPlayfield& playfield = scene->Services().Get<RestaurantPlayfield>();
    for (const Flight& flight : flights) {
        if (!flight.on) continue;
        RestaurantControllerUI::BuffUI* buff = hud->FindBuffUI(flight.boost);
        auto* target = buff ? buff->GetObject().GetComponent<engine::RectTransform>() : nullptr;
        const engine::Ref<engine::RectTransform> target_ref(target);
        // The callback gets its own copy of the text and a Ref to the target, so it uses nothing
        // of this loop when the icon lands.
        const std::string line = flight.line;
        playfield.FlyTarget(flight.sprite, target, [target_ref, line] {
            vexa::Logger::Log(line);
            show_target(target_ref.Get());
        });
    }
    ui.DelayCall(
        [backdrop_ref] {
            EmptyBackgroundUI* backdrop = backdrop_ref.Get();
            if (!backdrop) return;
            auto* image = backdrop->GetObject().GetComponent<engine::Image>();
            // The end of the fade is what destroys the backdrop. Without an image there is no fade
            // to wait for, so it goes at once instead of staying on screen.
            if (!image) {
                backdrop->DestroySelf();
                return;
            }
            engine::Tweens::Fade(*image, 0.f, kBackdropFade)
                ->SetEase(engine::Ease::InOutBounce)
                .OnComplete([backdrop_ref] {
                    if (EmptyBackgroundUI* b = backdrop_ref.Get()) b->DestroySelf();
                });
        },
        kBoostFlightDelay);
}
}  // namespace

// ---- one card ----

void StartGameTargetUI::TargetUI::RefreshLevelPass(LevelPassType type, int pass_value) {
    if (type == LevelPassType::None) {
        Hide();
        return;
    }
    // Shown again explicitly, because an earlier refresh with None may have hidden this card.
    Show();
    if (auto* icon = find_component<engine::Image>("Coin", nullptr, false))
        if (auto sprite = find_sprite(
                "CommonAtlas", RestaurantControllerUI::InGameTopUI::LevelPassTypeToImageName(type), false))
            icon->SetSprite(sprite);
    if (auto* text = find_component<engine::RichTextLabel>("QuantityText", nullptr, false))
        text->SetText(std::to_string(pass_value));
}

void StartGameTargetUI::TargetUI::RefreshLevelFailed(LevelFailType type) {
    if (type == LevelFailType::None) {
        Hide();
        return;
    }
    Show();
    engine::Object& self = GetObject();
    // All three icons go off before one comes on, so a card refreshed from Burnt to Drop does not
    // show both.
    show(self, "Angry", false);
    show(self, "Scorch", false);
    show(self, "Throw", false);
    const char* key = nullptr;
    switch (type) {
        case LevelFailType::Drop:
            show(self, "Throw", true);
            key = "&key.UI_no_throw";
            break;
        case LevelFailType::Burnt:
            show(self, "Scorch", true);
            key = "&key.UI_no_burn_food";
            break;
        case LevelFailType::Leave:
            show(self, "Angry", true);
            key = "&key.UI_no_customer_unhappy";
            break;
        default:
            break;
    }
    if (key)
        if (auto* text = find_component<engine::RichTextLabel>("DescText", nullptr, false))
            text->SetText(Services().Get<vexa::Translator>().Translate(key, {}));
}

void StartGameTargetUI::TargetUI::RefreshLimit(int timeout) {
    // A timeout of 0 or less means no time limit and hides the card. A timeout of 90 shows the
    // translated label followed by "90s".
    if (timeout <= 0) {
        Hide();
        return;
    }
    Show();
    show(GetObject(), "Time", true);
    show(GetObject(), "Pepole", false);
    if (auto* text = find_component<engine::RichTextLabel>("DescText", nullptr, false))
        text->SetText(platform::Format(
            "{0} {1}s", Services().Get<vexa::Translator>().Translate("&key.UI_time_limit", {}), timeout));
}

// ---- the window ----

void StartGameTargetUI::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    _button = register_button([this] { on_clicked(); });
    _target_1 = create_ui<TargetUI>("Root/TargetGroup/TargetLayout/Target1");
    _target_2 = create_ui<TargetUI>("Root/TargetGroup/TargetLayout/Target2");
    _target_3 = create_ui<TargetUI>("Root/TargetGroup/TargetLayout/Target3");
    // The wait after close() is as long as the appear clip, unless a tap cuts it to TapCloseDelay.
    // It is set here, before on_open can arm the countdown.
    _close_time =
        ZarnUtils::GetAnimationTime(GetObject().GetComponent<engine::Animator>(), "UITarget_appear");
    _enable_close = false;
}

void StartGameTargetUI::on_open() {
    // The appear clip's end allows the close. A window whose template has no such clip would never
    // close and never start play: it allows its close at once and counts the default length.
    auto* animator = GetObject().GetComponent<engine::Animator>();
    if (animator && animator->FindState("UITarget_appear")) {
        animator->Play("UITarget_appear");
    } else {
        warning("no \"UITarget_appear\" clip; the window closes after {0} s", _close_time);
        close();
    }
}

void StartGameTargetUI::Init(RestaurantScene& scene) {
    // Kept as a Ref and looked up again when the window closes, which can be many frames later.
    _scene = &scene;
    const vexa::LevelConfig& level = scene.LevelConfig();
    if (TargetUI* card = _target_1.Get())
        card->RefreshLevelPass(static_cast<LevelPassType>(level.LevelPassType), level.LevelPassValue);
    if (TargetUI* card = _target_2.Get())
        card->RefreshLevelFailed(static_cast<LevelFailType>(level.LevelFailType));
    if (TargetUI* card = _target_3.Get()) card->RefreshLimit(level.Timeout);
}

// Only arms the countdown. The window really closes in Update, through the base class's Close(),
// whose name differs just in its capital.
void StartGameTargetUI::close() { _enable_close = true; }

void StartGameTargetUI::on_clicked() {
    // Taps during the appear animation are ignored, as close() has not armed the window yet.
    if (!_enable_close) return;
    // With the button off, further taps cannot set the countdown back to 0.1 s and so hold the
    // window open.
    if (engine::Button* button = _button.Get()) button->SetInteractable(false);
    _close_time = TapCloseDelay;
}

void StartGameTargetUI::Update() {
    if (!_enable_close) return;
    // After a tap at frames of 0.04 s, 0.1 goes to 0.06, 0.02 and then below 0, so the third frame
    // closes the window.
    _close_time -= engine::Time::DeltaTime();
    if (_close_time > 0.f) return;
    // Disarmed before closing, so a later Update cannot close the window or start the flights a
    // second time.
    _enable_close = false;
    Close();
    RestaurantScene* scene = _scene.Get();
    // _scene and _ui_manager are still read after Close(), so the window must not lose them inside
    // that call. With magic boosts in the level no flight starts here, and the static FlyTarget
    // has to be called from elsewhere.
    if (scene && scene->LevelParam().MagicBoostList.empty()) FlyTarget();
}

void StartGameTargetUI::FlyTarget() {
    if (RestaurantScene* scene = _scene.Get(); scene && _ui_manager) FlyTarget(*scene, *_ui_manager);
}

void StartGameTargetUI::FlyTarget(RestaurantScene& scene, vexa::UIManager& ui) {
    auto* hud = ui.FindWindow<RestaurantControllerUI>(std::string(RestaurantControllerUI::DefaultPrefabPath));
    RestaurantControllerUI::InGameTopUI* top = hud ? hud->InGameTop() : nullptr;
    // Without the HUD, its top bar or a started level nothing flies, and the slots are not
    // revealed by this call either.
    if (!hud || !top || !scene.IsStarted()) return;
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    RestaurantPlayfield& playfield = scene.Services().Get<RestaurantPlayfield>();

    engine::RectTransform* level_type = hud->LevelTypeTargetRT();
    if (!scene.IsTimeType()) {
        // A level that is not timed has no icon to wait for, so its slot shows at once. In a timed
        // level the slot appears only when the icon lands on it.
        show_target(level_type);
    } else {
        const engine::Ref<engine::RectTransform> target(level_type);
        playfield.FlyTarget("levelstart_icon_goal_time_2", level_type, [target] {
            vexa::Logger::Log("fly time out finished ");
            show_target(target.Get());
        });
    }
    if (data.PassType != LevelPassType::None) {
        const engine::Ref<engine::RectTransform> target(hud->GoalRT());
        playfield.FlyTarget(RestaurantControllerUI::InGameTopUI::LevelPassTypeToImageName(data.PassType),
                            hud->GoalRT(), [target] {
                                vexa::Logger::Log("fly level pass");
                                show_target(target.Get());
                            });
    }
    if (data.FailType != LevelFailType::None) {
        const engine::Ref<engine::RectTransform> target(top->LimitRT());
        playfield.FlyTarget(fail_icon(data.FailType), top->LimitRT(), [target] {
            vexa::Logger::Log("fly time out finished ");
            show_target(target.Get());
        });
    }
    // One delayed call serves all boosts. With none in use it is not scheduled, so no backdrop
    // darkens the screen for nothing.
    if (data.UseSuperCookBoost || data.UseInstantBoost || data.UseDoubleCoinBoost ||
        data.UseAddComboTimeBoost) {
        // Scheduled on the window manager for the HUD, not on this window, which is gone by then: the
        // boosts fly whether this window ran the flight as it closed or the level ran it later.
        const engine::Ref<RestaurantControllerUI> hud_ref(hud);
        // The manager runs the delayed call itself, so a plain pointer to it is captured, while
        // the HUD can close within that second and is held as a Ref.
        vexa::UIManager* manager = &ui;
        ui.DelayCall([hud_ref, manager] { fly_boosts(hud_ref, *manager); }, kBoostFlightDelay);
    }
}

}  // namespace game
