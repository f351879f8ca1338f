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

// How the coin spin works. It closes on its close button or on a tap outside its panel.
class CoinSpinInfoWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/CoinSpin/CoinSpinInformationPanel";
    static void VisitFields(engine::FieldVisitor<CoinSpinInfoWindow> auto&) {}

protected:
    void on_create() override;
};

// The rewards of a spin in a list of their own; a second after they are shown the close button flies
// them to their counters and closes.
class CoinSpinRewardWindow : public MinigameRewardWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/CoinSpin/CoinSpinReward";
    static constexpr std::string_view CellPrefabPath = "CoinGames/CoinSpin/CoinSpinRewardCell";
    static constexpr float CloseDelay = 1.f;

    void Init(std::vector<RewardData> reward_data_list);
    bool CloseEnabled() const { return _enable_close; }
    static void VisitFields(engine::FieldVisitor<CoinSpinRewardWindow> auto&) {}

protected:
    void on_create() override;
    void on_close() override;

private:
    void on_close_clicked();

    engine::Ref<engine::Object> _content_rt;
    bool _enable_close = false;
};

// The notice that coins are short: a way to the levels that earn coins and, where a video can be
// watched, a spin for a video instead.
class CoinSpinCoinNotEnoughWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/CoinSpin/CoinSpinCoinNotEnough";

    CoinSpinCoinNotEnoughWindow* Init(int coin_count, std::function<void()> ads_success_callback);
    static void VisitFields(engine::FieldVisitor<CoinSpinCoinNotEnoughWindow> auto&) {}

protected:
    void on_create() override;

private:
    void on_play_level_clicked();
    void on_ads_clicked();

    engine::Ref<engine::Object> _ads_button;
    engine::Ref<engine::RichTextLabel> _ads_count_text;
    std::function<void()> _ads_success_callback;
};

}  // namespace game
