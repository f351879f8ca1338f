/*
 * Shared base of figures that move from cooker to cooker. TryBind gathers the cookers and sets the
 * look once; after that the tour methods pick visits, count them down and call on_arrive and
 * on_depart. Each visit goes to the working cooker with the least time left, for an equal share of
 * the longest time left. A positive _work_animation_time means that a visit is running. The played
 * list holds positions in CookComponentList, so the order of that list must not change during a
 * tour.
 */
#include "game/restaurant/restaurant_animation_component.h"

#include <algorithm>

#include "engine/animator.h"
#include "engine/object.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_scene_ui.h"

namespace game {

void RestaurantAnimationComponent::SetUp(RestaurantSceneUI& view, std::string animation_node_name) {
    _view = &view;
    AnimationNodeName = std::move(animation_node_name);
}

void RestaurantAnimationComponent::RealTimeTick(float dt) {
    if (!_is_pause) on_real_time_tick(dt);
}

void RestaurantAnimationComponent::TryBind(RestaurantCookComponent& cook_component, int level) {
    if (std::find(CookComponentList.begin(), CookComponentList.end(), &cook_component) ==
        CookComponentList.end())
        CookComponentList.push_back(&cook_component);
    if (_is_init || !_view) return;
    Level = level;
    _played_index_list.clear();
    _origin_position = GetObject().GetTransform().Position();
    _origin_parent = GetObject().Parent();
    engine::Object* normal = GetObject().FindChild("Normal");
    engine::Object* ultra = GetObject().FindChild("Ultra");
    engine::Object* root = normal;
    if (normal && ultra) {
        const bool super = _view->UseSuperCookBoost();
        normal->SetActive(!super);
        ultra->SetActive(super);
        root = super ? ultra : normal;
    } else if (normal) {
        normal->SetActive(true);
    }
    engine::Object* level_node =
        root ? RestaurantComponentExtension::RefreshCurrentLevelTransform(root, Level, "Level") : nullptr;
    if (!level_node || !bind_look(*level_node))
        error("animation {0}: its node lacks what it plays on; it stays still", AnimationNodeName);
    _map_id = _view->Data().MapID();
    // Set even when the look is missing, so the error is reported once and later bindings do not
    // try again.
    _is_init = true;
    on_init();
}

bool RestaurantAnimationComponent::instant_cooking() const { return _view && _view->UseInstantBoost(); }

std::string RestaurantAnimationComponent::state_name(const char* suffix) const {
    return "Map" + std::to_string(_map_id) + suffix;
}

void RestaurantAnimationComponent::play(const char* suffix, bool from_start) const {
    if (!_animator) return;
    if (from_start)
        _animator->Play(state_name(suffix), 0, 0.f);
    else
        _animator->Play(state_name(suffix));
}

// ---- the tour ----

int RestaurantAnimationComponent::next_cooker() const {
    int best = -1;
    float least = 0.f;
    for (size_t i = 0; i < CookComponentList.size(); ++i) {
        const float left = CookComponentList[i]->CalculateLeastWorkTime();
        if (left <= 0.f) continue;
        if (std::find(_played_index_list.begin(), _played_index_list.end(), static_cast<int>(i)) !=
            _played_index_list.end())
            continue;
        // A tie keeps the earlier cooker: with 5, 3 and 3 seconds left, position 1 is chosen.
        if (best < 0 || left < least) {
            best = static_cast<int>(i);
            least = left;
        }
    }
    return best;
}

void RestaurantAnimationComponent::tour_start_work() {
    if (instant_cooking()) return;
    int count = 0;
    float most = 0.f;
    for (RestaurantCookComponent* cook : CookComponentList) {
        const float left = cook->CalculateLeastWorkTime();
        if (left <= 0.f) continue;
        ++count;
        most = std::max(most, left);
    }
    // This also keeps count above zero for the division below.
    if (most <= 0.f) return;
    // With 6 s and 2 s left on two cookers, the gap is 6 / 2 = 3 s. A visit already running is cut
    // to the new gap if it is longer, but is not lengthened.
    _current_gap_animation_time = most / static_cast<float>(count);
    if (_work_animation_time <= 0.f)
        try_start_anim();
    else if (_work_animation_time > _current_gap_animation_time)
        _work_animation_time = _current_gap_animation_time;
}

// A cooker that is out of work leaves the played list, so the tour can visit it again once it has
// new work.
void RestaurantAnimationComponent::tour_end_work() {
    if (instant_cooking()) return;
    for (size_t i = 0; i < CookComponentList.size(); ++i)
        if (CookComponentList[i]->CalculateLeastWorkTime() <= 0.f)
            std::erase(_played_index_list, static_cast<int>(i));
}

void RestaurantAnimationComponent::try_start_anim() {
    const int next = next_cooker();
    if (next < 0) {
        // Reset is empty in this class, so what happens at the end of a tour is up to the
        // override.
        Reset();
        return;
    }
    if (_work_animation_time > 0.f) return;
    _played_index_list.push_back(next);
    _visiting = next;
    _work_animation_time = _current_gap_animation_time;
    RestaurantCookComponent& cook = *CookComponentList[static_cast<size_t>(next)];
    on_arrive(cook);
}

void RestaurantAnimationComponent::tour_tick(float dt) {
    if (_work_animation_time <= 0.f) return;
    const float before = _work_animation_time;
    // Leaving fires in the one frame that crosses the mark: from 0.25 s with a dt of 0.1 the time
    // falls to 0.15. A visit that starts at 0.2 s or less does not fire it.
    if (before > kDepartureSeconds && before - dt <= kDepartureSeconds) on_depart();
    _work_animation_time -= dt;
    if (_work_animation_time <= 0.f) try_start_anim();
}

void RestaurantAnimationComponent::clear_tour() {
    _work_animation_time = 0.f;
    _current_gap_animation_time = 0.f;
    _played_index_list.clear();
    _visiting = -1;
}

}  // namespace game
