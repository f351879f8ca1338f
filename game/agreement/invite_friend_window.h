#pragma once
#include <string_view>

#include "framework/ui/window_ui.h"

namespace game {

// Invites friends through the system share sheet and names the configured invite reward. Nothing in
// the game opens it yet, and nothing rewards an invite.
class InviteFriendWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/InviteFriendWindow";

protected:
    void on_create() override;

private:
    void on_invite_clicked();
    void on_invite_with_diamond_clicked();
    void refresh_reward();
};

}  // namespace game
