#pragma once
#include <functional>
#include <string_view>

#include "framework/ui/window_ui.h"

namespace game {

// Asks for the acceptance of the privacy terms. It has no close button and no click-outside area:
// agreeing is the only way on.
class PrivacyWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/PrivacyPolicy";

    // What agreeing leads to once the window is closing; may be empty.
    void SetAgreeCallback(std::function<void()> action) { _agreeCallback = std::move(action); }

protected:
    void on_create() override;

private:
    void on_agree_clicked();
    void on_privacy_clicked();

    std::function<void()> _agreeCallback;
};

}  // namespace game
