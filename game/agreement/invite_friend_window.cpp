/*
 * Shows the configured invite reward and sends invites through the system share sheet. Both invite
 * buttons take the same path through send_invite. The reward texts are filled once, at creation,
 * from the agreement manager's settings and level. Sending marks an invite as pending, and a
 * listener on the engine's pause event clears the mark when the app resumes; on_destroy removes
 * that listener.
 */
#include "game/agreement/invite_friend_window.h"

#include <string>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/ui_text.h"
#include "framework/core/service_registry.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "game/agreement/agreement_manager.h"
#include "game/model/services/social_services.h"
#include "game/model/zarn_sublevel.h"

namespace game {

void InviteFriendWindow::on_create() {
    if (engine::Object* node = GetObject().Find("Root")) Property().CommonAnimationTransform = node;
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Root");
    register_button("Root/BottomGroup/InviteButton", [this] { on_invite_clicked(); });
    register_button("Root/BottomGroup/InviteButtonDiamond", [this] { on_invite_with_diamond_clicked(); });
    register_button("Root/CloseButton", [this] { Close(); });
    refresh_reward();
    // The share sheet takes the app to the background; coming back ends the invite under way.
    const engine::Ref<InviteFriendWindow> self(this);
    _application_pause_id = GetEngine().OnApplicationPause().Connect([self](bool paused) {
        if (InviteFriendWindow* window = self.Get(); window && !paused) window->_invite_pending = false;
    });
}

void InviteFriendWindow::on_destroy() {
    // An id of 0 means nothing was connected; resetting it below keeps a repeated call from
    // disconnecting twice.
    if (_application_pause_id != 0) GetEngine().OnApplicationPause().Disconnect(_application_pause_id);
    _application_pause_id = 0;
}

void InviteFriendWindow::refresh_reward() {
    const AgreementManager* manager = Services().Find<AgreementManager>();
    const vexa::GlobalConfig* config = manager ? manager->GlobalConfig() : nullptr;
    // Without the manager or its settings row the reward reads 0. With 50 configured, the two
    // counters show "50" and "+50".
    const int diamonds = config ? config->InviteRewardDiamond : 0;
    if (auto* count = find_component<engine::RichTextLabel>("Root/MidImage/DiamondCount"))
        count->SetText(std::to_string(diamonds));
    if (auto* plus =
            find_component<engine::RichTextLabel>("Root/BottomGroup/InviteButtonDiamond/DiamondCount"))
        plus->SetText(std::string("+").append(std::to_string(diamonds)));
    vexa::LocalizeManager* localize = _localize_manager();
    // The counters above are plain numbers and are set in any case; only the two sentences below
    // need the localization manager.
    if (!localize) return;
    if (auto* reward = find_component<vexa::LocalizeTextLabel>("Root/MidImage/Text1")) {
        const platform::FormatArg values[] = {platform::FormatArg(diamonds)};
        reward->SetLocalizeTextWithFormats("&key.UI_social_invite_reward_msg", *localize, {}, values);
    }
    if (auto* howto = find_component<vexa::LocalizeTextLabel>("Root/DescText")) {
        const ZarnSublevel* level = manager ? manager->InviteRewardLevel() : nullptr;
        // When there is no level the sentence is still set, with an empty string in the level's
        // place.
        const platform::FormatArg values[] = {
            platform::FormatArg(level ? level->DisplayID() : std::string())};
        howto->SetLocalizeTextWithFormats("&key.UI_social_invite_howto_msg", *localize, {}, values);
    }
}

void InviteFriendWindow::send_invite() {
    // Set before the share call, so that a pause and resume during the call find the mark already
    // there and clear it.
    _invite_pending = true;
    Services().Get<ShareService>().SendSystemInvite();
}

void InviteFriendWindow::on_invite_clicked() { send_invite(); }

void InviteFriendWindow::on_invite_with_diamond_clicked() { send_invite(); }

}  // namespace game
