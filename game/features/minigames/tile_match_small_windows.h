#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"
#include "game/features/minigames/minigame_reward_window.h"
#include "game/model/reward_data.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

// The offer of extra seconds once the tile match's time ran out: the one free continue of a
// player's life, or a continue for diamonds; giving up ends the game.
class TileMatchTapToPlayContinue : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/TileMatch/TileMatchPayToContinue";

    void Init(std::function<void()> continueCallback, std::function<void()> giveUpCallback, int extraSeconds,
              int price);
    static void VisitFields(engine::FieldVisitor<TileMatchTapToPlayContinue> auto&) {}

protected:
    void on_create() override;

private:
    void on_continue();
    void on_give_up();

    engine::Ref<engine::Object> _freeToPlay;
    engine::Ref<engine::Object> _payToPlay;
    engine::Ref<engine::RichTextLabel> _priceText;
    engine::Ref<engine::RichTextLabel> _infoText;
    std::function<void()> _continueCallback;
    std::function<void()> _giveUpCallback;
    int _price = 0;
    bool _answered = false;
};

// The end of a tile-match game: the level reached and the rewards granted for it, flown to their
// counters on claim.
class TileMatchClaimRewardWindow : public MinigameRewardWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/TileMatch/TileMatchClaimReward";
    static constexpr std::string_view ItemPrefabPath = "CoinGames/TileMatch/TileMatchClaimRewardItem";

    TileMatchClaimRewardWindow* Init(int level, std::vector<RewardData> reward_data_list,
                                     std::function<void()> close_callback);
    static void VisitFields(engine::FieldVisitor<TileMatchClaimRewardWindow> auto&) {}

protected:
    void on_create() override;
    void on_close() override;

private:
    void on_claim();

    engine::Ref<engine::Object> _content_rt;
    engine::Ref<engine::Object> _reward_rt;
    engine::Ref<engine::RichTextLabel> _levelText;
    engine::Ref<engine::RichTextLabel> _levelInfoText;
    std::function<void()> _close_callback;
    int _fill_generation = 0;  // a newer Init replaces a fill still waiting for the open
    bool _claimed = false;
};

// How the tile match is played. A tap anywhere closes it, but only once its own animation has told
// it that it finished.
class TileMatchHelpWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/TileMatch/TileMatchHelp";
    static constexpr std::string_view AppearState = "TileMatchHelp_appear";

    // Called by the template's animation at its end.
    void OnAnimationFinished() { _animation_finished = true; }
    bool AnimationFinished() const { return _animation_finished; }
    static void VisitFields(engine::FieldVisitor<TileMatchHelpWindow> auto&) {}

protected:
    void on_create() override;
    void on_open() override;

private:
    void on_tap();

    bool _animation_finished = false;
};

// The rewards each level can give. It closes on its close button or on a tap outside its panel.
class TileMatchInfoPanel : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/TileMatch/TileMatchInfoPanel";
    static void VisitFields(engine::FieldVisitor<TileMatchInfoPanel> auto&) {}

protected:
    void on_create() override;
};

// The animation events of the mini-games' templates.
void RegisterMinigameComponents();

}  // namespace game
