#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/service_registry.h"
#include "game/events/event_restaurants/event_restaurant.h"
#include "game/events/event_restaurants/event_restaurant_window_service.h"
#include "game/liveops/inner_activity.h"

namespace vexa {
class CookStorage;
}

namespace game {

// What the three restaurant events share: while a run is open the player may enter the event's
// world; opening the run opens the event's pack, ending it ends the pass and the pack and wipes the
// event's level progress. Until the player first presses play in the event's invitation, its entry
// and its pop-up (once per start of the game) show that invitation; from then on the entry leads
// straight into the event's world. Each event also answers the model's, the lobby's and the passes'
// requests for its restaurant's windows (EventRestaurantWindows), so they open whichever events exist.
class EventRestaurantActivity : public InnerActivity {
public:
    // The event's invitation has popped up by itself since the game started (in memory only).
    bool hasPop = false;

    EventRestaurant Kind() const { return _kind; }
    // The invitation while the event was not yet shown; else the event's world is entered and no
    // window opens.
    ActivityWindow* OpenMainWindow() override;
    float SchedulerProgress() override;
    bool IsShowScheduler() override { return true; }
    void InitSchedulerUI(const SchedulerUIInit& init_callback) override;

protected:
    EventRestaurantActivity(EventRestaurant kind, std::string_view display_name,
                            std::string_view scheduler_template);

    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_opened() override;
    void on_closed(const InnerActivityData& data) override;
    // Nothing of the event waits to be claimed: no red dot.
    void on_refresh_reminder() override { HasReminder = false; }
    bool try_open_notification_window(ActivityWindow*& window) override;

    // Wipes the event's passed levels (and their shown passes) from the save.
    virtual void clear_level_progress(vexa::CookStorage& cook) = 0;
    vexa::CookStorage* cook() const;

private:
    EventRestaurant _kind;
    std::string _scheduler_template;
    EventRestaurantWindows _windows;
    vexa::ServiceRegistry::Installation _mode_windows_installation;
    vexa::ServiceRegistry::Installation _close_windows_installation;
};

// The special restaurant: one run per configuration id, once the player has reached its level.
class SpecialRestaurantActivity final : public EventRestaurantActivity {
public:
    SpecialRestaurantActivity();

protected:
    std::vector<InnerActivityConfig> create_config_list() override;
    void clear_level_progress(vexa::CookStorage& cook) override;
};

// The festival and Christmas restaurants: a run in a yearly window in UTC, from the local year at
// the start of the game. The window's edges are seconds in 64 bits, tested by the event itself, so
// no window overflows in 2038; the engine's rule keeps the level condition.
class SeasonalRestaurantActivity : public EventRestaurantActivity {
public:
    // The window of the year the game started in: a run opens strictly after its start and strictly
    // before its end, in whole UTC seconds.
    std::int64_t WindowStartSeconds() const { return _window_start; }
    std::int64_t WindowEndSeconds() const { return _window_end; }
    bool CheckOpen(bool print_log) override;

protected:
    using EventRestaurantActivity::EventRestaurantActivity;
    std::vector<InnerActivityConfig> create_config_list() override;
    void clear_level_progress(vexa::CookStorage& cook) override;
    // The window of calendar year `year`, as UTC seconds.
    virtual std::pair<std::int64_t, std::int64_t> window_of(int year) const = 0;

private:
    std::int64_t _window_start = 0;
    std::int64_t _window_end = 0;
};

// 15 October 00:00 to 7 November 08:00 UTC.
class FestivalRestaurantActivity final : public SeasonalRestaurantActivity {
public:
    FestivalRestaurantActivity();

protected:
    std::pair<std::int64_t, std::int64_t> window_of(int year) const override;
};

// 15 December 00:00 to 1 January of the next year 08:00 UTC.
class ChristmasRestaurantActivity final : public SeasonalRestaurantActivity {
public:
    ChristmasRestaurantActivity();

protected:
    std::pair<std::int64_t, std::int64_t> window_of(int year) const override;
};

}  // namespace game
