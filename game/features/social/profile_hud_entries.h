#pragma once
#include <vector>

#include "game/lobby/lobby_hud_features.h"

namespace vexa {
class Framework;
}

namespace game {

// The HUD's profile and star leaderboard buttons, which open their windows on the Common layer. The
// program owns it and adds both entries to the HUD's feature registry at its start.
class ProfileHudEntries {
public:
    explicit ProfileHudEntries(vexa::Framework& framework) : _player_info(framework), _star_rank(framework) {}
    [[nodiscard]] std::vector<LobbyHudFeatureRegistry::Registration> AddTo(LobbyHudFeatureRegistry& hud);

private:
    class PlayerInfoEntry : public LobbyHudFeatureRegistry::Entry {
    public:
        explicit PlayerInfoEntry(vexa::Framework& framework) : _framework(&framework) {}
        vexa::WindowUI* OpenWindow() override;

    private:
        vexa::Framework* _framework;
    };
    class StarRankEntry : public LobbyHudFeatureRegistry::Entry {
    public:
        explicit StarRankEntry(vexa::Framework& framework) : _framework(&framework) {}
        vexa::WindowUI* OpenWindow() override;

    private:
        vexa::Framework* _framework;
    };

    PlayerInfoEntry _player_info;
    StarRankEntry _star_rank;
};

}  // namespace game
