#pragma once
#include <string_view>

#include "framework/ui/window_ui.h"
#include "game/account/account_types.h"

namespace game {

// Offers to connect the player's social-network account. Whatever the binding's result, the offer
// is not made again by its rule.
class BindFBWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/BindFBWindow";

    // True while a binding it started waits for its result.
    bool IsBinding() const { return _binding; }

protected:
    void on_create() override;

private:
    void on_first_clicked();
    void on_later_clicked();
    void on_bind_result(AccountOperationResult result);

    bool _binding = false;
};

}  // namespace game
