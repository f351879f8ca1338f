/*
 * Ties the lobby HUD's profile and star ranking features to their windows: AddTo registers one
 * entry per feature, and an entry's OpenWindow asks the framework's UI manager for the window.
 */
#include "game/features/social/profile_hud_entries.h"

#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/features/social/player_info_window.h"
#include "game/features/social/star_rank_window.h"

namespace game {

std::vector<LobbyHudFeatureRegistry::Registration> ProfileHudEntries::AddTo(LobbyHudFeatureRegistry& hud) {
    std::vector<LobbyHudFeatureRegistry::Registration> added;
    added.push_back(hud.Add(LobbyFeature::PlayerInfo, _player_info));
    added.push_back(hud.Add(LobbyFeature::StarRank, _star_rank));
    return added;
}

vexa::WindowUI* ProfileHudEntries::PlayerInfoEntry::OpenWindow() {
    // Looked up on each call, not kept; with no manager the result is null.
    vexa::UIManager* ui = _framework->UIManager();
    return ui ? ui->OpenWindow<PlayerInfoWindow>(vexa::UILayer::Common) : nullptr;
}

vexa::WindowUI* ProfileHudEntries::StarRankEntry::OpenWindow() {
    vexa::UIManager* ui = _framework->UIManager();
    return ui ? ui->OpenWindow<StarRankWindow>(vexa::UILayer::Common) : nullptr;
}

}  // namespace game
