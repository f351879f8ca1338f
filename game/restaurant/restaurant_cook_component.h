#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "framework/core/vexa_behaviour.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "game/restaurant/game_guide_event.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/kitchen_types.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

class RestaurantAnimationComponent;
class RestaurantSceneUI;

// A cooker of the kitchen: it turns time into food through up to three timed phases. A raw-processing
// cooker is loaded with a raw food and cooks it, maybe needing a turn-over, maybe burning; a no-input
// cooker makes its food by itself and hands it to food sources, trays or, by a tap, to a guest.
class RestaurantCookComponent : public vexa::VexaBehaviour, public IRestaurantComponent {
public:
    // Phases of the current food: cooking, then done and holding (or the second side of a turn-over
    // food), then done and holding after a turn-over; -1 is idle.
    static constexpr int kIdlePhase = -1;

    void Init(RestaurantSceneUI& restaurant_scene_ui, const vexa::CookareaconfigsConfig& config,
              bool is_retry_game);

    // ---- the station ----
    int AreaID() const override { return Config.AreaId; }
    void StartWork() override;
    bool IsWork() override;
    void Reset() override;
    bool IsIdle() override { return _phase_index == kIdlePhase; }
    void Pause() override;
    void Resume() override;
    void RealTimeTick(float dt) override;
    void PlayUpgradeAnim() override;
    engine::Object* Transform() const override { return &GetObject(); }
    engine::Object* AnchorNode() const override;
    void RecoverDropFood(int food_id) override;
    bool CheckEnableTriggerClick() override;
    bool OnClicked(bool do_scale) override;
    bool CheckEnableTriggerDoubleClick() override;
    bool OnDoubleClicked(bool do_scale) override;

    // ---- cooking ----
    // A raw food is offered: true when this idle raw-processing cooker takes it (and, unless only
    // checking, starts cooking it). Even a check makes the idle cooker show that food.
    bool StartProcessRawFoodWork(int food_id, bool only_check);
    bool IsProcessRawMachine() const;
    bool IsNeedTurnOver() const { return _phase_time_data[2] != -1.f; }
    bool IsTurnOver() const { return IsNeedTurnOver() && _is_turn_overed; }
    // Seconds of work left in the current phase; 0 when not working.
    float CalculateLeastWorkTime();
    // The super-cook boost switched on in play: the look and the times change, the food stays.
    void ActivateSuperCook();
    // A second chance after burnt food: a raw-processing cooker that is not working starts its time
    // at `start_time`.
    void ResetByBoost(float start_time);
    // The tutorial makes the food done at once.
    void InstantWorkForGameGuide();
    // Off, every refresh sets every node of the look again instead of only what changed: the plain
    // look that the kept one is checked against.
    void SetKeepsLook(bool keeps) {
        _keeps_look = keeps;
        _shown_look.reset();
    }
    // 1 start, 2 stop, 3 resume, 4 pause (keeping the id). A cooker bound to a spoon leaves its work
    // sound to the spoon unless the call comes from it.
    void SwitchWorkSound(int state, bool from_animation_component) {
        // A working cooker asks for its sound every frame: once it plays, or with none to play, whoever
        // drives it has nothing to start, and the frame makes no call for it.
        if (state == 1 && (_work_sound_id != -1 || _work_sound.empty())) return;
        switch_work_sound(state, from_animation_component);
    }
    void ResetSound(bool clear);

    engine::Vector3 AnimationNodePosition() const;
    // The node a sandwich figure stands under while it serves this cooker; null otherwise.
    engine::Object* AnimationNodeParentNode() const;
    engine::Animator* FindCupAnimator() const;
    void BindTriggerCookComponentList(std::vector<RestaurantCookComponent*> list);

    // ---- read-only state ----
    bool IsUnlock = false;
    bool IsPause = false;
    bool IsOverCooked = false;
    int Level = 0;
    vexa::CookareaconfigsConfig Config;
    game::CookComponentType CookComponentType = game::CookComponentType::None;
    RestaurantAnimationComponent* AnimationComponent = nullptr;  // on a sibling node of the playfield
    const vexa::FoodConfig* CurrentFoodConfig = nullptr;         // held by the configuration manager
    int PhaseIndex() const { return _phase_index; }
    float EscapeTime() const { return _escape_time; }
    // The current food's phase times in seconds; -1 marks a missing phase.
    const std::array<float, 3>& PhaseTimes() const { return _phase_time_data; }
    // The configuration lacked something this cooker needs: it was reported and stays idle.
    bool IsBroken() const { return _broken; }
    // The formula of the phase before the current one; null in phase 0 or idle.
    const vexa::FormulaConfig* PreviousFormula() const;
    const vexa::FormulaConfig& FirstFormula() const { return _formula_config_list[0]; }

    // A template may give the node that pulses with the cooker; the rest is set up by Init.
    static void VisitFields(engine::FieldVisitor<RestaurantCookComponent> auto& v) {
        v.Field("bind_scale_node", &RestaurantCookComponent::_bind_scale_node);
    }

private:
    struct PhaseData {
        std::array<float, 3> times{-1.f, -1.f, -1.f};
        std::array<vexa::FormulaConfig, 3> formulas;
    };
    // Everything the configuration must give; false (reported once) when something is missing.
    bool check_configuration(engine::Object* root);
    void refresh_supply_material(int food_id);
    void choose_type();
    void filter_node(engine::Object* root, const std::string& name);
    void filter_by_level(engine::Object* node, int food_id, bool show);
    void refresh_strip_mask();
    engine::Object* variant_root(engine::Object& node) const;
    // The boosts that decide a working cooker's bar, as the playfield answers them.
    struct Boosts {
        bool instant = false;
        bool super = false;
    };
    // `known`: the boosts the caller has just asked, when nothing can have changed them since; null
    // to ask the playfield.
    void refresh_display(const Boosts* known = nullptr);
    void show_idle_look();
    void reset_idle_skeletons();
    // A frame of a working phase, and an idle auto-starting cooker's ask for its next start.
    void tick_phase(float dt);
    // Only the machines that take no input start by themselves; the others ask nothing while idle.
    bool starts_by_itself() const {
        return CookComponentType == CookComponentType::NoInputMachine_SelfArea ||
               CookComponentType == CookComponentType::NoInputMachine_TrayArea ||
               CookComponentType == CookComponentType::NoInputMachine_FoodArea;
    }
    void auto_start();
    // The bar a working cooker shows and how full; not shown when the progress is hidden or the
    // cooker has no bar.
    struct BarChoice {
        bool shown = false;
        engine::Image* image = nullptr;
        float fraction = 0.f;
    };
    BarChoice choose_bar(const Boosts* known) const;
    void show_bar(engine::Image* bar);
    void hide_bars();
    void finish_phase(int phase);
    // Whether it did anything beyond the look: a hand-over, a reset or the figure's notice.
    bool switch_to_done();
    void switch_work_sound(int state, bool from_animation_component);
    void switch_to_overcooked(bool is_switch_half_way);
    void show_burnt_look();
    void raise(GameGuideEvent event) const;
    void play_once(const std::string& sound) const;
    bool click_idle(bool act);
    bool click_busy(bool act);

    RestaurantSceneUI* _view = nullptr;
    engine::Object* _current_level_transform = nullptr;
    bool _is_auto_raw_food_ready_work = false;
    bool _is_auto_start = false;
    bool _is_turn_overed = false;
    float _escape_time = 0.f;
    engine::Object* _idle = nullptr;
    engine::Object* _work = nullptr;
    engine::Object* _over_cooked = nullptr;
    engine::Object* _turn_over = nullptr;
    engine::Object* _cirle_progress = nullptr;
    engine::Object* _bind_scale_node = nullptr;
    engine::Object* _strip_mask = nullptr;
    engine::Image* _green_bar = nullptr;
    engine::Image* _yellow_bar = nullptr;
    engine::Image* _red_bar = nullptr;
    int _phase_index = kIdlePhase;
    std::array<float, 3> _phase_time_data{-1.f, -1.f, -1.f};
    std::array<vexa::FormulaConfig, 3> _formula_config_list;
    std::vector<engine::Object*> _phase_transform_list;
    // The working look last set on the nodes, so that a frame showing the same again sets only the
    // bar's fill. Forgotten by everything else here that shows or hides a node of the cooker.
    struct ShownLook {
        int phase = kIdlePhase;
        bool turn_over = false;
        bool bar_shown = false;
        const engine::Image* bar = nullptr;
        bool operator==(const ShownLook&) const = default;
    };
    void show_look(const ShownLook& look, engine::Image* bar);
    // A done food held without a holding time shows no bar, whatever the boosts.
    static constexpr ShownLook kHeldLook{1, false, false, nullptr};
    // Held so, with no figure to tell and no tray or food source to hand it to, and with that look
    // already on its nodes, a done food makes its cooker's frame change nothing until it is taken.
    bool holds_food_unchanged() const {
        return _phase_index == 1 && _phase_time_data[1] == -1.f && !AnimationComponent &&
               CookComponentType != CookComponentType::NoInputMachine_TrayArea &&
               CookComponentType != CookComponentType::NoInputMachine_FoodArea && _keeps_look &&
               _shown_look == kHeldLook;
    }
    std::optional<ShownLook> _shown_look;
    bool _keeps_look = true;
    std::map<int, PhaseData> _phase_data_dict;
    std::vector<RestaurantCookComponent*> _trigger_cook_component_list;
    engine::Object* _animation_node = nullptr;
    int _burnt_sound_id = -1;
    int _work_sound_id = -1;
    std::string _work_sound;
    bool _broken = false;
    bool _broken_reported = false;
};

}  // namespace game
