#pragma once
#include <string>
#include <string_view>

#include "framework/ui/window_ui.h"

namespace game {

// Asks the player to rate the game in the store. Either answer ends the question for good; closing
// it keeps it for another day.
class RateUsWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/RateUs";

protected:
    void on_create() override;

private:
    void on_first_clicked();
    void on_later_clicked();
    bool closing() const { return State() == WindowState::CloseAnimation || State() == WindowState::Closed; }
    std::string max_level_text() const;
};

}  // namespace game
