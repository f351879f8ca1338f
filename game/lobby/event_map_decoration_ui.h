#pragma once
#include <functional>
#include <string>

#include "engine/component_fields.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Graphic;
class Object;
}  // namespace engine

namespace game {

class GameRandom;
class ZarnWorld;

// The event worlds' progress drawn on the map itself: on the festival map 15 pumpkins that light
// yellow, then green, and a title bar that fills; on the Christmas map 20 lamps that light yellow,
// then green. The level just passed is animated, everything else is set at once; a tap on any of
// them opens the event's level window. On the festival map a random pumpkin shakes now and then.
// It sits on the decoration root of the map panel.
class EventMapDecorationUI : public vexa::BaseUI {
public:
    static constexpr int FestivalWorldId = 201;
    static constexpr int ChristmasWorldId = 202;
    // The level number of an event with no level left to play or to show.
    static constexpr int AbsentLevel = 41;
    static constexpr int Pumpkins = 15;
    static constexpr int Lamps = 20;
    static constexpr float FirstShakeLimit = 2.f;

    // From the first restaurant of `world`: its current event level and the passed one not yet shown.
    void RefreshPumpkin(ZarnWorld& world);
    void RefreshLamp(ZarnWorld& world);
    // `current` and `shown` are event level numbers (AbsentLevel for none); `open` is what a tap does.
    void RefreshPumpkin(int current, int shown, std::function<void()> open);
    void RefreshLamp(int current, int shown, std::function<void()> open);
    // The festival map's shake timer; `world_id` is the map's world (only 201 shakes).
    void OnTick(float dt, int world_id, GameRandom& random);

    float ShakeTime() const { return _time; }
    float ShakeTimeLimit() const { return _time_limit; }
    int LastShaken() const { return _last_shaken; }

    static std::string PumpkinPath(int k);
    static std::string LampPath(int j);

    static void VisitFields(engine::FieldVisitor<EventMapDecorationUI> auto&) {}

private:
    engine::Object* node(const std::string& path) const;
    engine::Graphic* graphic(const std::string& path) const;
    void set_alpha(const std::string& path, float alpha);
    void set_shown(const std::string& path, bool shown);
    void fade_in_later(const std::string& path, float delay, float duration);
    void jump(const std::string& pumpkin);
    void yellow_pass(int current, int shown);
    void green_pass(int current, int shown);
    void title(int current, int shown);

    float _time = 0.f;
    float _time_limit = FirstShakeLimit;
    int _last_shaken = 0;
};

}  // namespace game
