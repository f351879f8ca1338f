/*
 * Lets a window play a rewarded video and turns the video's reward into one prize drawn by weight.
 * Claim starts the video through the ads rules; on_reward checks the row, lets the window's own
 * draw_index walk the weights, pays the wallet and opens the reward window, whose close closes
 * this one. The walks are free functions that depend on nothing but their arguments. A window
 * grants at most once, and a failure before the grant leaves it open for another claim.
 */
#include "game/store/ads/ads_reward_windows.h"

#include <limits>
#include <numeric>
#include <string>

#include "engine/rect_transform.h"
#include "framework/analytics/item_change_param.h"
#include "framework/core/logger.h"
#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/model/currency_types.h"
#include "game/model/reward_data.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/ads/logic_ads_manager.h"

namespace game {

namespace {

using vexa::Logger;

// The weights' total; 0 (logged) when there is nothing to draw from, or more than a draw can reach.
int draw_total(const std::vector<int>& weights) {
    // Added up as long long, so that large weights cannot overflow before the range test below.
    const long long sum = std::accumulate(weights.begin(), weights.end(), 0LL);
    if (weights.empty() || sum <= 0 || sum > std::numeric_limits<int>::max()) {
        Logger::Error("AdsRewardWindow: the reward weights ({0} of them) sum to {1}; nothing is drawn",
                      weights.size(), sum);
        return 0;
    }
    return static_cast<int>(sum);
}

}  // namespace

// With weights 3, 5, 2 a draw of 3 stays on row 0, since 3 is at least 3. A draw of 4 leaves 1 and
// takes row 1, and a draw of 9 leaves 6, then 1, and takes row 2.
int AdsBoxRewardIndex(const std::vector<int>& weights, int r) {
    if (draw_total(weights) <= 0) return -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] >= r) return static_cast<int>(i);
        r -= weights[i];
    }
    return -1;  // r beyond the weights: no row
}

// The weight is taken off first and the sign tested after. With weights 3, 5, 2 a draw of 2 falls
// to -1 on row 0, while a draw of 3 falls to 0, goes on to -5 and takes row 1. A row of weight 0
// cannot turn the rest negative, so it is never drawn.
int AdsDiamondRewardIndex(const std::vector<int>& weights, int r, int* remaining) {
    if (draw_total(weights) <= 0) return -1;
    int index = -1;
    for (std::size_t i = 0; i < weights.size() && r >= 0; ++i) {
        r -= weights[i];
        index = static_cast<int>(i);
    }
    if (remaining) *remaining = r;
    return r < 0 ? index : -1;  // still not below 0: r was beyond the weights
}

int AdsDiamondWindow::draw_index(const std::vector<int>& weights, int r) const {
    log("Random: before weight = {0}", r);
    // Starts as r because the walk leaves it unwritten when it refuses the weights.
    int remaining = r;
    const int index = AdsDiamondRewardIndex(weights, r, &remaining);
    log("Random: weight = {0}, rewardIndex = {1}", remaining, index);
    return index;
}

void AdsRewardWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) Property().CommonAnimationTransform = root;
    Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Root");
    register_button("Root/Button", [this] { Claim(); });
    register_button("Root/Close", [this] { Close(); });
}

void AdsRewardWindow::Claim() {
    if (_granted) return;
    LogicAdsManager* ads = Services().Find<LogicAdsManager>();
    if (!ads) {
        error("Claim: no ads rules; no video can be shown");
        return;
    }
    // The window may be gone by the time the video pays out, so the callback holds a Ref and tests
    // it instead of keeping a bare pointer.
    const engine::Ref<AdsRewardWindow> self(this);
    ads->QuickShowRewardedVideo(_placement,
                                LogicAdsManager::RewardCallback([self](const vexa::RewardVideoConfig* row) {
                                    if (AdsRewardWindow* window = self.Get()) window->on_reward(row);
                                }));
}

void AdsRewardWindow::on_reward(const vexa::RewardVideoConfig* row) {
    if (_granted) return;
    if (!row) {
        error("on_reward: {0} has no row in the ads configuration any more; nothing is granted",
              ToString(_placement));
        return;
    }
    const int sum = draw_total(row->RewardWeightList);
    if (sum <= 0) return;  // nothing to draw from: no prize, the window stays
    const int index = draw_index(row->RewardWeightList, Services().Get<GameRandom>().Range(0, sum));
    const auto at = static_cast<std::size_t>(index);
    // Checked before anything is granted: the weights and the two reward lists are separate and
    // may differ in length, and a refused draw comes back as -1.
    if (index < 0 || at >= row->RewardList.size() || at >= row->RewardCountList.size()) {
        error(
            "on_reward: {0}'s row {1} draws row {2}, which its reward lists do not hold; nothing is granted",
            ToString(_placement), row->Id, index);
        return;
    }
    // Set before the wallet and the reward window are touched, so a reward reported again, even
    // from inside those calls, grants nothing more.
    _granted = true;
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    RewardData reward;
    reward.Count = row->RewardCountList[at];
    if (tables && tables->RewardsConfigList)
        for (const vexa::RewardsConfig& candidate : *tables->RewardsConfigList)
            if (candidate.Id == row->RewardList[at]) {
                reward.Config = candidate;
                break;
            }
    // The count still goes to the wallet without its configuration; the log names the missing
    // reward.
    if (!reward.Config) error("on_reward: reward {0} has no row in the Rewards table", row->RewardList[at]);
    if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr)
        wallet->AddReward(
            reward, vexa::ItemChangeParam(vexa::ItemReason::REASON_ADS, std::string(ToString(_placement))),
            GetWay::Free);
    else
        error("on_reward: no wallet; the prize is not granted");
    vexa::UIManager* ui = GetUIManager();
    ClaimRewardWindow* shown = ui ? ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common) : nullptr;
    // With no reward window there is no close to wait for, so this window closes itself.
    if (!shown) {
        Close();
        return;
    }
    shown->Init(reward, nullptr);
    shown->OnWindowClose.Connect([self = engine::Ref<AdsRewardWindow>(this)](vexa::WindowUI&) {
        if (AdsRewardWindow* window = self.Get()) window->Close();
    });
}

}  // namespace game
