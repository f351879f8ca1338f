#pragma once
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace game {

// Asks the player to like the game's page on the social network, and grants an hour of unlimited
// energy through the reward window a moment after the page was opened.
class LikeUsWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/LikeUs";
    // The wait between opening the page and the reward.
    static constexpr float RewardDelaySeconds = 2.f;

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void on_first_clicked();
    void on_reward();
    void release_waiting();

    // The window manager whose busy window this holds between the page and the reward.
    engine::Ref<vexa::UIManager> _waiting;
};

}  // namespace game
