#pragma once
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"
#include "game/events/event_restaurants/event_restaurant.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class BoostGroupUI;
class LevelTargetUI;
class ZarnRestaurant;
struct RestaurantSceneParam;

// The level panel of an event restaurant: the next event level to play with its targets, its reward
// count and the boost pickers; its play button starts that level in the event's mode.
class EventModeUI : public vexa::WindowUI {
public:
    // Shows the restaurant's current event level.
    void Init(ZarnRestaurant& restaurant);
    ZarnRestaurant* Restaurant() const { return _restaurant; }
    // The start record of the current event level with the boosts picked; false, with nothing
    // filled, when the restaurant has no level left or its row names no sublevel of the world.
    bool MakeParam(RestaurantSceneParam& param);
    // The play button: starts the current event level (once; the panel closes with the scene).
    void onPlayClicked();

protected:
    explicit EventModeUI(EventRestaurant kind) : _kind(kind) {}
    void on_create() override;

private:
    EventRestaurant _kind;
    ZarnRestaurant* _restaurant = nullptr;  // owned by the progression tree
    engine::Ref<BoostGroupUI> _boostUI;
    engine::Ref<LevelTargetUI> _target1, _target2, _mode;
    engine::Ref<engine::RichTextLabel> _title_text, _level_text, _count_text;
    engine::Ref<engine::Object> _contentPanel;
    bool _started = false;
};

class SpecialModeUI final : public EventModeUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/SpecialRestaurant/SpecialModeUI";
    SpecialModeUI() : EventModeUI(EventRestaurant::Special) {}
};

class FestivalModeUI final : public EventModeUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/FestivalRestaurant/FestivalModeUI";
    FestivalModeUI() : EventModeUI(EventRestaurant::Festival) {}
};

class ChristmasModeUI final : public EventModeUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/FestivalRestaurant2/FestivalModeUI";
    ChristmasModeUI() : EventModeUI(EventRestaurant::Christmas) {}
};

}  // namespace game
