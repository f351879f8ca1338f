/*
 * Animates the kitchen's figures and machines according to the work of the cookers bound to them.
 * The two bottles and the sandwich leave the choice of cooker to the base class's tour and supply
 * what happens on arrival, on departure and at rest. The static machine and the spoon decide for
 * themselves from their cookers' remaining work time. In each class bind_look finds the animator
 * or skeleton and returns false when there is none. A _visiting index below 0 means that no cooker
 * is being served, which the delayed steps check before they play anything.
 */
#include "game/restaurant/station_animations.h"

#include <algorithm>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/skeleton_animation.h"
#include "engine/tweens.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_scene_ui.h"

namespace game {

namespace {

engine::Animator* own_animator(engine::Object& node) { return node.GetComponent<engine::Animator>(); }

// Cups are optional: a cooker without one, or a bottle that has not visited yet, passes null here.
void play_cup(engine::Animator* cup, const std::string& state) {
    if (cup) cup->Play(state, 0, 0.f);
}

}  // namespace

// ---- bottle and cup ----

bool BottleAndCupAnimationComponent::bind_look(engine::Object&) {
    // The animator sits on the figure's own object, so the level node passed in is not used.
    _animator = own_animator(GetObject());
    return _animator != nullptr;
}

void BottleAndCupAnimationComponent::Reset() {
    clear_tour();
    GetObject().GetTransform().SetPosition(_origin_position);
    play("_drink_idle", true);
    play_cup(_current_cup_animator, state_name("_drink_water_idle"));
}

void BottleAndCupAnimationComponent::on_arrive(RestaurantCookComponent& cook) {
    GetObject().GetTransform().SetPosition(cook.AnimationNodePosition());
    play("_drink_move", true);
    // Cleared before the search, so that if this cooker has no cup, the later work and departure
    // steps do not animate the cup of the cooker visited before.
    _current_cup_animator = nullptr;
    // Goes through every bound cooker, not just the new one, because the cup left behind must
    // return to idle while this cooker's cup starts to move.
    for (RestaurantCookComponent* bound : CookComponentList) {
        engine::Animator* cup = bound->FindCupAnimator();
        if (!cup) continue;
        if (bound == &cook) {
            _current_cup_animator = cup;
            play_cup(cup, state_name("_drink_water_move"));
        } else {
            play_cup(cup, state_name("_drink_water_idle"));
        }
    }
    const engine::Ref<BottleAndCupAnimationComponent> self(this);
    // The move state plays for kDepartureSeconds before the work state takes over. By then the
    // bottle may be destroyed or its visit over, hence the Ref and the test of _visiting.
    _view->DelayCall(
        [self] {
            BottleAndCupAnimationComponent* me = self.Get();
            if (!me || me->_visiting < 0) return;
            me->play("_drink_work", true);
            play_cup(me->_current_cup_animator, me->state_name("_drink_water_work"));
        },
        kDepartureSeconds);
}

void BottleAndCupAnimationComponent::on_depart() {
    play("_drink_move2", true);
    // Uses the cup that on_arrive chose, so it acts on the cooker being left only while no other
    // arrival comes first.
    play_cup(_current_cup_animator, state_name("_drink_water_move2"));
}

// ---- sandwich ----

bool SandwichAnimationComponent::bind_look(engine::Object&) {
    _animator = own_animator(GetObject());
    return _animator != nullptr;
}

void SandwichAnimationComponent::Reset() {
    clear_tour();
    // on_arrive may have put the figure under a cooker, so its first parent is restored here. The
    // position is set after that, so it holds whatever the change of parent did to it.
    RestaurantComponentExtension::ChangeParent(&GetObject(), _origin_parent, true);
    GetObject().GetTransform().SetPosition(_origin_position);
    play("_drink_idle", false);
}

void SandwichAnimationComponent::on_arrive(RestaurantCookComponent& cook) {
    // A cooker without such a node leaves the figure under its present parent; it is then only
    // moved.
    if (engine::Object* under = cook.AnimationNodeParentNode())
        RestaurantComponentExtension::ChangeParent(&GetObject(), under, true);
    GetObject().GetTransform().SetPosition(cook.AnimationNodePosition());
    play("_drink_move", false);
    const engine::Ref<SandwichAnimationComponent> self(this);
    _view->DelayCall(
        [self] {
            if (SandwichAnimationComponent* me = self.Get(); me && me->_visiting >= 0)
                me->play("_drink_work", false);
        },
        kDepartureSeconds);
}

void SandwichAnimationComponent::on_depart() { play("_drink_move2", false); }

// ---- skeleton bottle ----

bool BottleSkeletonAnimationComponent::bind_look(engine::Object&) {
    // The bottle's skeleton is the one of its resting look, whatever the boost shows.
    engine::Object* normal = GetObject().Find("Normal/Level" + std::to_string(Level));
    _skeleton = normal ? normal->GetComponent<engine::SkeletonAnimation>() : nullptr;
    if (_skeleton) {
        const engine::Ref<BottleSkeletonAnimationComponent> self(this);
        // "jiu_in" plays once, and its end starts the loop. The name test keeps the end of any
        // other animation, "jiu_loop" included, from starting the loop afresh, and the _visiting
        // test keeps a bottle whose visit is over from going into it.
        _complete = engine::ScopedConnection(
            _skeleton->Complete(), _skeleton->Complete().Connect([self](int track, const std::string& name) {
                BottleSkeletonAnimationComponent* me = self.Get();
                if (me && track == 0 && name == "jiu_in" && me->_visiting >= 0)
                    me->_skeleton->SetAnimation(0, "jiu_loop", true);
            }));
    }
    return _skeleton != nullptr;
}

void BottleSkeletonAnimationComponent::Reset() {
    clear_tour();
    GetObject().GetTransform().SetPosition(_origin_position);
    if (_skeleton) _skeleton->SetAnimation(0, "jiu", true);
}

void BottleSkeletonAnimationComponent::on_arrive(RestaurantCookComponent& cook) {
    GetObject().GetTransform().SetPosition(cook.AnimationNodePosition());
    // Must not loop: the handler connected in bind_look waits for this animation to complete
    // before it starts "jiu_loop".
    if (_skeleton) _skeleton->SetAnimation(0, "jiu_in", false);
}

void BottleSkeletonAnimationComponent::on_depart() {
    if (_skeleton) _skeleton->SetAnimation(0, "jiu_over", true);
}

// ---- static machine ----

bool StaticAnimationComponent::bind_look(engine::Object&) {
    _animator = own_animator(GetObject());
    return _animator != nullptr;
}

void StaticAnimationComponent::refresh_state() {
    // Under instant cooking the machine keeps the look it has, whatever its cookers do.
    if (instant_cooking()) return;
    // One busy cooker is enough. With 3 s left on one and 0 on another the machine works; it goes
    // idle when a refresh finds both at 0.
    const bool working =
        std::any_of(CookComponentList.begin(), CookComponentList.end(),
                    [](RestaurantCookComponent* cook) { return cook->CalculateLeastWorkTime() > 0.f; });
    const AnimState wanted = working ? AnimState::Work : AnimState::Idle;
    // Called at every start and end of work, so without this test a second cooker starting would
    // restart the loop already playing.
    if (wanted == _state) return;
    play(working ? "_drink_work" : "_drink_idle", true);
    _state = wanted;
}

void StaticAnimationComponent::Reset() { play("_drink_idle", true); }

// ---- spoon ----

bool SpoonAnimationComponent::bind_look(engine::Object& level_node) {
    // Unlike the other figures here, the spoon takes its skeleton from the level node, so its look
    // depends on the node passed in.
    _skeleton = level_node.GetComponent<engine::SkeletonAnimation>();
    return _skeleton != nullptr;
}

void SpoonAnimationComponent::on_init() {
    // The keys "1" to "3" are a cooker's place in CookComponentList plus one, as visit() builds
    // them; the values must match the animation names in the skeleton.
    _animation_name_dict = {{"idle", "idle"}, {"1", "zhongjian"}, {"2", "zuoshang2"}, {"3", "youxia"}};
}

void SpoonAnimationComponent::PlayAnim(const std::string& key) {
    const auto name = _animation_name_dict.find(key);
    if (!_skeleton || name == _animation_name_dict.end()) return;
    _skeleton->SetAnimation(0, name->second, true);
    _skeleton->Update(0.f);
}

void SpoonAnimationComponent::OnCookStartWork() {
    if (instant_cooking()) return;
    const bool working =
        std::any_of(CookComponentList.begin(), CookComponentList.end(),
                    [](RestaurantCookComponent* cook) { return cook->CalculateLeastWorkTime() > 0.f; });
    // A stay in progress is not cut short. Another cooker that starts meanwhile is considered when
    // on_real_time_tick ends the stay and calls visit().
    if (working && _current_left_time <= 0.0) visit();
}

void SpoonAnimationComponent::visit() {
    const int next = next_cooker();
    if (next < 0) {
        Reset();
        return;
    }
    _played_index_list.push_back(next);
    _currnet_animation_index = next;
    _visiting = next;
    RestaurantCookComponent& cook = *CookComponentList[static_cast<size_t>(next)];
    // The stay ends with the cooker's work or at the limit: 5 s left gives 2.8, 1.2 s left gives
    // 1.2. The type is spelled out because the two arguments are a float and a double.
    _current_left_time = std::min<double>(cook.CalculateLeastWorkTime(), kMaxVisitSeconds);
    cook.SwitchWorkSound(2, true);
    // Three placed animations carry the spoon to its first three cookers; a fourth gets none.
    if (next <= 2) PlayAnim(std::to_string(next + 1));
}

void SpoonAnimationComponent::on_real_time_tick(float dt) {
    const double before = _current_left_time;
    _current_left_time -= dt;
    // Only the tick that takes the time from above 0 to 0 or below moves the spoon on: 0.1 less a
    // tick of 0.25 does. A resting spoon goes on counting below 0 without starting a visit, which
    // OnCookStartWork still reads as free.
    if (before > 0.0 && _current_left_time <= 0.0) visit();
}

void SpoonAnimationComponent::Reset() {
    // Ends running tweens first, so none of them moves the spoon away from the position restored
    // below.
    engine::Tweens::Kill(GetObject());
    _current_left_time = 0.0;
    clear_tour();
    _currnet_animation_index = -1;
    GetObject().GetTransform().SetPosition(_origin_position);
    _state = SpoonAnimState::Idel;
    PlayAnim("idle");
    for (RestaurantCookComponent* cook : CookComponentList) cook->SwitchWorkSound(2, true);
}

}  // namespace game
