#pragma once
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "framework/core/vexa_behaviour.h"
#include "game/restaurant/i_restaurant_component.h"

namespace engine {
class Animator;
}

namespace game {

class RestaurantCookComponent;
class RestaurantSceneUI;

// A figure that serves the cookers of one animation node of the map (a bottle, a spoon, a sandwich, a
// machine): the cookers bind to it at their set-up and report when they start and end work; it only
// decides where it stands and what it plays, never the game's state. The playfield ticks it after the
// cookers and resets it when the instant-cook boost starts.
class RestaurantAnimationComponent : public vexa::VexaBehaviour, public IRestaurantComponent {
public:
    // Seconds before the end of a visit at which the figure leaves.
    static constexpr float kDepartureSeconds = 0.2f;

    // Set by the playfield when it adds the component.
    void SetUp(RestaurantSceneUI& view, std::string animation_node_name);
    std::string AnimationNodeName;
    std::vector<RestaurantCookComponent*> CookComponentList;
    int Level = 0;

    // A cooker's set-up binds it (once); the first binding fixes the figure's level and look.
    virtual void TryBind(RestaurantCookComponent& cook_component, int level);
    virtual void OnCookStartWork() {}
    virtual void OnCookEndWork() {}
    // A cooker bound to this figure leaves its work sound to it.
    virtual bool DrivesCookerSounds() const { return false; }
    // A new attempt of the level: no cooker stays bound.
    void ClearBoundCookers() { CookComponentList.clear(); }

    // ---- the station (never registered for taps) ----
    int AreaID() const override { return 0; }
    void StartWork() override {}
    bool IsWork() override { return false; }
    void Reset() override {}
    bool IsIdle() override { return false; }
    void Pause() override { _is_pause = true; }
    void Resume() override { _is_pause = false; }
    void RealTimeTick(float dt) final;
    engine::Object* Transform() const override { return nullptr; }
    engine::Object* FlyTransform() const override { return nullptr; }
    bool IsPaused() const { return _is_pause; }
    bool IsInit() const { return _is_init; }

    // The visit under way, for the tests and the tutorial: the cooker's position in CookComponentList
    // (-1 at rest) and the seconds left there.
    int VisitedIndex() const { return _visiting; }
    float WorkAnimationTime() const { return _work_animation_time; }

    static void VisitFields(engine::FieldVisitor<RestaurantAnimationComponent> auto&) {}

protected:
    virtual void on_init() {}
    virtual void on_real_time_tick(float) {}
    // What the figure needs on its node (an animator, a skeleton); false (reported) when it is missing.
    virtual bool bind_look(engine::Object& level_node) = 0;

    // ---- the visiting tour of the bottle-and-cup, sandwich and skeleton-bottle figures ----
    void tour_start_work();
    void tour_end_work();
    // The next visit: the working cooker with the least time left not yet visited in this tour;
    // back to rest when there is none.
    void try_start_anim();
    void tour_tick(float dt);
    void clear_tour();
    // The working cooker with the least work left not yet visited; -1 when none.
    int next_cooker() const;
    virtual void on_arrive(RestaurantCookComponent&) {}
    virtual void on_depart() {}
    // The animator state of this map with `suffix`.
    std::string state_name(const char* suffix) const;
    void play(const char* suffix, bool from_start) const;
    bool instant_cooking() const;

    RestaurantSceneUI* _view = nullptr;
    bool _is_pause = false;
    bool _is_init = false;
    engine::Object* _origin_parent = nullptr;
    engine::Vector3 _origin_position;
    engine::Animator* _animator = nullptr;
    std::vector<int> _played_index_list;
    float _work_animation_time = 0.f;
    float _current_gap_animation_time = 0.f;
    int _visiting = -1;
    int _map_id = 0;
};

}  // namespace game
