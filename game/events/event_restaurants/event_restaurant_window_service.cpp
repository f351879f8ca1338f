/*
 * Turns requests for an event restaurant's windows into calls on the window manager. Each public
 * method picks a window class and goes through open, which finds the manager, opens the window and
 * logs a failure. Level panels are then given their restaurant, and close windows are told to list
 * their rewards, before control returns to the caller.
 */
#include "game/events/event_restaurants/event_restaurant_window_service.h"

#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/events/event_restaurants/event_mode_ui.h"
#include "game/events/event_restaurants/event_restaurant_close_window.h"
#include "game/events/event_restaurants/event_restaurant_windows.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"

namespace game {

// The manager is looked up at each call through the owning activity, which must outlive this
// object. A missing link anywhere on the way gives null.
vexa::UIManager* EventRestaurantWindows::ui() const {
    InnerActivityManager* manager = _owner->ActivityManager();
    vexa::Framework* framework = manager ? manager->Framework() : nullptr;
    return framework ? framework->UIManager() : nullptr;
}

// Window must have a DefaultPrefabPath, which names it in the error. Null means it did not open,
// and callers test for that.
template <class Window>
Window* EventRestaurantWindows::open() {
    vexa::UIManager* manager = ui();
    Window* window = manager ? manager->OpenWindow<Window>(vexa::UILayer::Common) : nullptr;
    if (!window) vexa::Logger::Error("EventRestaurantWindows: {0} did not open", Window::DefaultPrefabPath);
    return window;
}

// Init runs only on a panel that opened, so a failed open leaves the restaurant untouched.
template <class Panel>
void EventRestaurantWindows::open_panel(ZarnRestaurant& restaurant) {
    if (Panel* panel = open<Panel>()) panel->Init(restaurant);
}

void EventRestaurantWindows::OpenSpecialModeWindow(ZarnRestaurant& restaurant) {
    open_panel<SpecialModeUI>(restaurant);
}
void EventRestaurantWindows::OpenSpecialResultWindow() { open<SpecialResultWindow>(); }
void EventRestaurantWindows::OpenFestivalModeWindow(ZarnRestaurant& restaurant) {
    open_panel<FestivalModeUI>(restaurant);
}
void EventRestaurantWindows::OpenFestivalResultWindow() { open<FestivalResultWindow>(); }
void EventRestaurantWindows::OpenChristmasModeWindow(ZarnRestaurant& restaurant) {
    open_panel<ChristmasModeUI>(restaurant);
}
void EventRestaurantWindows::OpenChristmasResultWindow() { open<ChristmasResultWindow>(); }

vexa::WindowUI* EventRestaurantWindows::OpenCloseWindow(bool christmas) {
    EventRestaurantCloseWindow* window = nullptr;
    if (christmas)
        window = open<ChristmasRestaurantCloseWindow>();
    else
        window = open<FestivalRestaurantCloseWindow>();
    if (window) window->refresh();
    return window;
}

}  // namespace game
