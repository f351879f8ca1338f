#pragma once
#include "game/model/services/live_ops_services.h"
#include "game/model/services/progression_windows.h"

namespace vexa {
class UIManager;
}

namespace game {

class InnerActivity;

// Opens the event restaurants' level panels, result windows and close windows for the model, the
// lobby and the passes, on the Common layer of the owning activity's window manager.
class EventRestaurantWindows : public EventModeWindows, public EventPassCloseWindows {
public:
    explicit EventRestaurantWindows(const InnerActivity& owner) : _owner(&owner) {}

    void OpenSpecialModeWindow(ZarnRestaurant& restaurant) override;
    void OpenSpecialResultWindow() override;
    void OpenFestivalModeWindow(ZarnRestaurant& restaurant) override;
    void OpenFestivalResultWindow() override;
    void OpenChristmasModeWindow(ZarnRestaurant& restaurant) override;
    void OpenChristmasResultWindow() override;
    vexa::WindowUI* OpenCloseWindow(bool christmas) override;

private:
    vexa::UIManager* ui() const;
    template <class Panel>
    void open_panel(ZarnRestaurant& restaurant);
    template <class Window>
    Window* open();

    const InnerActivity* _owner;
};

}  // namespace game
