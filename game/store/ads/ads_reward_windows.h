#pragma once
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "framework/ui/window_ui.h"
#include "game/model/services/monetisation_services.h"

namespace vexa {
struct RewardVideoConfig;
}

namespace game {

// The reward box's walk over the weights for a draw r in [0, sum): the first row whose weight is at
// least what is left of r. It favours the first row by one chance in the sum and slights the last by
// one (weights 1, 1, 1 never draw the last). -1, logged, for weights that sum to nothing.
int AdsBoxRewardIndex(const std::vector<int>& weights, int r);
// The diamond gift's walk: the first row at which the running total of the weights exceeds r, so
// each row is drawn by exactly its weight; `remaining` gets what is left of r. -1, logged, for weights
// that sum to nothing.
int AdsDiamondRewardIndex(const std::vector<int>& weights, int r, int* remaining = nullptr);

// A window that offers a random prize of its placement's row for watching a rewarded video: the
// claim plays the video, and its reward draws a row by weight, grants it through the wallet and shows
// it in the shared reward window, whose close closes this one. Without a video, or a video closed
// early, the window stays for another try.
class AdsRewardWindow : public vexa::WindowUI {
public:
    LogicRewardedVideoPlacement Placement() const { return _placement; }
    // Plays the video (the claim button's action).
    void Claim();

protected:
    explicit AdsRewardWindow(LogicRewardedVideoPlacement placement) : _placement(placement) {}
    void on_create() override;
    // The drawn row for the draw r in [0, sum of the weights).
    virtual int draw_index(const std::vector<int>& weights, int r) const = 0;

private:
    void on_reward(const vexa::RewardVideoConfig* row);

    LogicRewardedVideoPlacement _placement;
    bool _granted = false;  // one prize per window, whatever the video reports
};

// The reward box the lobby offers after a level.
class AdsBoxWindow final : public AdsRewardWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Ads/AdsBoxWindow";
    AdsBoxWindow() : AdsRewardWindow(LogicRewardedVideoPlacement::RewardBoxFromLevel) {}
    static void VisitFields(engine::FieldVisitor<AdsBoxWindow> auto&) {}

protected:
    int draw_index(const std::vector<int>& weights, int r) const override {
        return AdsBoxRewardIndex(weights, r);
    }
};

// The diamond gift the store window offers when it closes.
class AdsDiamondWindow final : public AdsRewardWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Ads/AdsDiamondWindow";
    AdsDiamondWindow() : AdsRewardWindow(LogicRewardedVideoPlacement::CloseStore) {}
    static void VisitFields(engine::FieldVisitor<AdsDiamondWindow> auto&) {}

protected:
    int draw_index(const std::vector<int>& weights, int r) const override;
};

}  // namespace game
