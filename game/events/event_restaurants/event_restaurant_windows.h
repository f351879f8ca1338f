#pragma once
#include <string_view>

#include "game/events/event_restaurants/event_restaurant.h"
#include "game/liveops/activity_window.h"

namespace game {

class InnerActivity;

// The invitation of an event restaurant, shown by the event's entry or pop-up until the player first
// presses play: its play button marks the event shown and enters the event's world.
class EventRestaurantWindow : public ActivityWindow {
public:
    // The event the window invites to, null when it is gone.
    InnerActivity* Activity() const;

protected:
    explicit EventRestaurantWindow(EventRestaurant kind) : _kind(kind) {}
    void on_create() override;

private:
    void on_playnow_clicked();

    EventRestaurant _kind;
};

class SpecialRestaurantWindow final : public EventRestaurantWindow {
public:
    static constexpr std::string_view DefaultPrefabPath =
        "Activity/SpecialRestaurant/SpecialRestaurantWindow";
    SpecialRestaurantWindow() : EventRestaurantWindow(EventRestaurant::Special) {}
};
class FestivalRestaurantWindow final : public EventRestaurantWindow {
public:
    static constexpr std::string_view DefaultPrefabPath =
        "Activity/FestivalRestaurant/FestivalRestaurantWindow";
    FestivalRestaurantWindow() : EventRestaurantWindow(EventRestaurant::Festival) {}
};
class ChristmasRestaurantWindow final : public EventRestaurantWindow {
public:
    static constexpr std::string_view DefaultPrefabPath =
        "Activity/FestivalRestaurant2/FestivalRestaurantWindow";
    ChristmasRestaurantWindow() : EventRestaurantWindow(EventRestaurant::Christmas) {}
};

// Shown in place of the level panel once every level of the event restaurant is passed: it leads
// back to the world the player came from, or to the event's battle pass.
class EventResultWindow : public vexa::WindowUI {
protected:
    explicit EventResultWindow(EventRestaurant kind) : _kind(kind) {}
    void on_create() override;

private:
    void on_exit();
    void on_claim();

    EventRestaurant _kind;
};

class SpecialResultWindow final : public EventResultWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/SpecialRestaurant/SpecialResultWindow";
    SpecialResultWindow() : EventResultWindow(EventRestaurant::Special) {}
};
class FestivalResultWindow final : public EventResultWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/FestivalRestaurant/FestivalResultWindow";
    FestivalResultWindow() : EventResultWindow(EventRestaurant::Festival) {}
};
class ChristmasResultWindow final : public EventResultWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/FestivalRestaurant2/FestivalResultWindow";
    ChristmasResultWindow() : EventResultWindow(EventRestaurant::Christmas) {}
};

}  // namespace game
