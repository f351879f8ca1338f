#pragma once
#include <cstdint>
#include <string_view>

#include "framework/ui/window_ui.h"

namespace game {

// Invites friends through the system share sheet and names the configured invite reward. Nothing in
// the game opens it yet, and nothing rewards an invite.
class InviteFriendWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/InviteFriendWindow";

    // An invite went to the share sheet and the app has not come back to the foreground since.
    bool IsInvitePending() const { return _invite_pending; }

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void send_invite();
    void on_invite_clicked();
    void on_invite_with_diamond_clicked();
    void refresh_reward();

    bool _invite_pending = false;
    std::uint64_t _application_pause_id = 0;  // 0: not listening
};

}  // namespace game
