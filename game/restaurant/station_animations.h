#pragma once
#include <map>
#include <string>

#include "engine/signal.h"
#include "game/restaurant/restaurant_animation_component.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

// A bottle (with a cup per cooker) that moves to each busy cooker in turn, on animator states.
class BottleAndCupAnimationComponent : public RestaurantAnimationComponent {
public:
    void OnCookStartWork() override { tour_start_work(); }
    void OnCookEndWork() override { tour_end_work(); }
    void Reset() override;
    engine::Animator* CurrentCupAnimator() const { return _current_cup_animator; }

    static void VisitFields(engine::FieldVisitor<BottleAndCupAnimationComponent> auto&) {}

protected:
    bool bind_look(engine::Object& level_node) override;
    void on_real_time_tick(float dt) override { tour_tick(dt); }
    void on_arrive(RestaurantCookComponent& cook) override;
    void on_depart() override;

private:
    engine::Animator* _current_cup_animator = nullptr;
};

// A figure that moves under the cooker it serves, on animator states.
class SandwichAnimationComponent : public RestaurantAnimationComponent {
public:
    void OnCookStartWork() override { tour_start_work(); }
    void OnCookEndWork() override { tour_end_work(); }
    void Reset() override;

    static void VisitFields(engine::FieldVisitor<SandwichAnimationComponent> auto&) {}

protected:
    bool bind_look(engine::Object& level_node) override;
    void on_real_time_tick(float dt) override { tour_tick(dt); }
    void on_arrive(RestaurantCookComponent& cook) override;
    void on_depart() override;
};

// A bottle that visits the busy cookers on a skeletal animation.
class BottleSkeletonAnimationComponent : public RestaurantAnimationComponent {
public:
    void OnCookStartWork() override { tour_start_work(); }
    void OnCookEndWork() override { tour_end_work(); }
    void Reset() override;
    const engine::SkeletonAnimation* Skeleton() const { return _skeleton; }

    static void VisitFields(engine::FieldVisitor<BottleSkeletonAnimationComponent> auto&) {}

protected:
    bool bind_look(engine::Object& level_node) override;
    void on_real_time_tick(float dt) override { tour_tick(dt); }
    void on_arrive(RestaurantCookComponent& cook) override;
    void on_depart() override;

private:
    engine::SkeletonAnimation* _skeleton = nullptr;
    engine::ScopedConnection _complete;
};

// A machine that only switches between an idle and a working loop.
class StaticAnimationComponent : public RestaurantAnimationComponent {
public:
    enum class AnimState { None = 0, Idle = 1, Work = 2 };

    void OnCookStartWork() override { refresh_state(); }
    void OnCookEndWork() override { refresh_state(); }
    void Reset() override;
    AnimState State() const { return _state; }

    static void VisitFields(engine::FieldVisitor<StaticAnimationComponent> auto&) {}

protected:
    bool bind_look(engine::Object& level_node) override;

private:
    void refresh_state();
    AnimState _state = AnimState::None;
};

// A spoon that plays one of three placed animations per cooker it serves; it also keeps its cookers'
// work sounds off.
class SpoonAnimationComponent : public RestaurantAnimationComponent {
public:
    enum class SpoonAnimState { Idel = 0 };
    // The longest the spoon stays at one cooker.
    static constexpr double kMaxVisitSeconds = 2.8;

    void OnCookStartWork() override;
    void OnCookEndWork() override { tour_end_work(); }
    void Reset() override;
    bool DrivesCookerSounds() const override { return true; }
    void PlayAnim(const std::string& key);
    double CurrentLeftTime() const { return _current_left_time; }
    const engine::SkeletonAnimation* Skeleton() const { return _skeleton; }

    static void VisitFields(engine::FieldVisitor<SpoonAnimationComponent> auto&) {}

protected:
    bool bind_look(engine::Object& level_node) override;
    void on_init() override;
    void on_real_time_tick(float dt) override;

private:
    void visit();

    double _current_left_time = 0.0;
    SpoonAnimState _state = SpoonAnimState::Idel;
    int _currnet_animation_index = -1;
    engine::SkeletonAnimation* _skeleton = nullptr;
    std::map<std::string, std::string> _animation_name_dict;
};

}  // namespace game
