#pragma once
#include <memory>
#include <string_view>

namespace vexa {
class CookStorage;
class ServiceRegistry;
}  // namespace vexa

namespace game {

class EventRestaurantManager;
class ZarnFestivalLevel;
class ZarnRestaurant;
class ZarnSpecialLevel;

// The three event restaurants, each a world of its own with its mode, event, pass, pack and windows.
enum class EventRestaurant { Special, Festival, Christmas };

// What differs between them, beyond their classes.
struct EventRestaurantFacts {
    EventRestaurant Kind;
    int WorldId;
    std::string_view ActivityName;   // the restaurant event
    std::string_view PassName;       // its battle pass
    std::string_view PackName;       // its pack
    std::string_view TipsKey;        // the invitation's text, with the restaurant's name
    std::string_view LevelTitleKey;  // the level panel's title, before the level's name
};

const EventRestaurantFacts& FactsOf(EventRestaurant kind);

// The restaurant's mode manager, null when none is installed.
EventRestaurantManager* FindModeManager(vexa::ServiceRegistry& services, EventRestaurant kind);
// Whether the restaurant's mode is on (off without its manager).
bool InMode(vexa::ServiceRegistry& services, EventRestaurant kind);

// The event's shown flag: the player pressed play in the event's invitation during this run, so the
// event's entry leads straight into its world.
bool ShownFlag(const vexa::CookStorage& cook, EventRestaurant kind);
void SetShownFlag(vexa::CookStorage& cook, EventRestaurant kind, bool shown);

// The first event level of the restaurant not yet passed, or null: its row's id, level number,
// display name, reward counts, targets, sublevel and speed, whichever table it came from.
struct CurrentEventLevel {
    std::shared_ptr<ZarnSpecialLevel> Special;
    std::shared_ptr<ZarnFestivalLevel> Festival;
    explicit operator bool() const { return Special || Festival; }
};
CurrentEventLevel FindCurrentEventLevel(ZarnRestaurant& restaurant, EventRestaurant kind);

}  // namespace game
