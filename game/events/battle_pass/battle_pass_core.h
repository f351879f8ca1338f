#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "game/liveops/inner_activity.h"
#include "game/model/reward_data.h"

namespace vexa {
class UIManager;
struct GameConfigGroup;
struct InneractivityConfigGroup;
}  // namespace vexa

namespace game {

class GameEventManager;

// One tier of a battle pass as every pass and window sees it, whichever table row it came from.
struct BattlePassTier {
    std::int32_t Id = 0;  // the tier key: the row's Id, or its ProgressId for the Christmas pass
    std::int32_t Experience = 0;
    std::vector<int> RewardList;
    std::vector<int> RewardCountList;
    std::vector<int> BetterRewardList;
    std::vector<int> BetterRewardCountList;
};

// The grace state of a pass after its run ended, saved as a 32-bit integer.
enum class ReopenBPState : std::int32_t {
    CanReOpen = 0,   // no grace period: a new run may start
    NeedNotice = 1,  // a run ended and the ended pass must be shown once
    HasNotice = 2,   // it has been shown; the grace period lasts until the next start
};

// What the four battle passes share: tiers bought with cumulative experience, a free and a paid
// track kept per tier in the run record, claims through the wallet, the red dot, the buy-notice
// tiers, the lobby's fly-effect progress, the scheduler slot and the grace period in which an ended
// run stays shown (CurActivity) so that it can still be claimed and bought.
class BattlePassCore : public InnerActivity {
public:
    using ReopenBPState = game::ReopenBPState;

    // The pass's tiers in table order (its config_list), empty until started or when the table
    // was refused.
    const std::vector<BattlePassTier>& config_list() const { return _tiers; }
    const BattlePassTier* finalConfig() const { return _tiers.empty() ? nullptr : &_tiers.back(); }
    // The run the pass shows and acts on: the ended run during the grace period, else the current.
    const InnerActivityData* CurActivity() const;
    virtual ReopenBPState ReopenState() const = 0;
    virtual void SetReopenState(ReopenBPState state) = 0;

    // Rebuilds LastActivity from the saved records while a grace period lasts.
    void RefresLastActivity();
    // T(key): the experience at which the tier is reached.
    std::int32_t GetTotalExperience(std::int32_t key);
    // The tier's state on a track of `data` (the shown run when null); records a newly reached tier.
    ActivitySubStatus GetStatus(const BattlePassTier& config, bool isNormal,
                                const InnerActivityData* data = nullptr);
    bool TryClaimReward(const BattlePassTier& config, std::vector<RewardData>& reward_list,
                        bool& all_reward_claimed, bool isNormal);
    bool check_any_reward_wait_claim();
    bool check_any_reward_wait_claim(const InnerActivityData& data);
    // The tier a window should bring into view.
    std::int32_t check_any_reward_wait_claim_level();
    // Grants rewards of the pass through the wallet (activity reason, the pass's name, free).
    void GrantRewards(const std::vector<RewardData>& rewards);
    // Takes the waiting endless rewards and marks them claimed; the caller grants them.
    std::vector<RewardData> GetRewardList();
    std::vector<RewardData> CreateRewardDataList(const BattlePassTier& config, bool isNormal) const;
    void RefreshProgress();
    void RefreshCanGetReward(const InnerActivityData* data);
    // Whether to offer the buy notice now; records every listed tier it used.
    bool CanPopNotice();
    virtual std::int32_t GetShopConfigIdNormal() const = 0;
    // Whether the product is one of the pass's own (its windows refresh on those).
    virtual bool IsPassProduct(std::int32_t shop_config_id) const {
        return shop_config_id == GetShopConfigIdNormal();
    }

    // The lobby's questions: the shown run is CurActivity, and a reward waits by the tiers' states.
    const InnerActivityData* ShownActivity() const override { return CurActivity(); }
    bool HasRewardWaitClaim() override { return check_any_reward_wait_claim(); }

    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override;
    float SchedulerProgress() override;
    bool IsShowScheduler() override { return true; }
    void InitSchedulerUI(const SchedulerUIInit& init_callback) override;

    std::map<std::int32_t, std::int32_t> totalExperienceDict;
    std::int32_t level = 0;  // the tier in progress; beyond the final key in the endless part
    const BattlePassTier* curConfig = nullptr;
    std::optional<InnerActivityData> LastActivity;
    std::int32_t curExperience = 0;
    float curPercent = 0.f;
    std::vector<std::int32_t> canGetIdList;
    std::vector<std::int32_t> canGetRewardList;
    std::vector<std::int32_t> canGetRewardCountList;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void on_opened() override;
    void on_closed(const InnerActivityData& data) override;
    void on_refresh_reminder() override;

    // The pass's tiers from its table, in table order.
    virtual std::vector<BattlePassTier> build_tiers() const = 0;
    // The tier ids of the buy notice.
    virtual std::vector<std::int32_t> popup_level_list() const = 0;
    // Hooks the pass's level event on the hub; answers the connection to drop at clean-up.
    virtual std::uint64_t subscribe_level_event(GameEventManager& hub) = 0;
    virtual void unsubscribe_level_event(GameEventManager& hub, std::uint64_t id) = 0;
    // Whether an ended run goes into the grace period.
    virtual bool enters_grace(const InnerActivityData& run);
    // Adds experience to the current run (never to an ended one).
    void add_progress(std::int32_t experience);
    // The tables of the manager, null before it started.
    const vexa::InneractivityConfigGroup* activity_tables() const;
    const vexa::GameConfigGroup* game_tables() const;

    bool _endless = false;  // the regular pass: tiers go on beyond the final row
    std::string _scheduler_template;
    // Makes the pass's own entry button class on the loaded template.
    std::function<ActivityEntryUI*(vexa::UIManager&, const std::string&, engine::Object&)> _make_entry;

private:
    // The table must hold at least two tiers and a final tier that costs something: a final cost of
    // 0 or less would make the endless part of the progress never end.
    bool accept_tiers(const std::vector<BattlePassTier>& tiers) const;
    vexa::ActivityDataStorage* shown_record() const;

    std::vector<BattlePassTier> _tiers;
    engine::Ref<GameEventManager> _hub;
    std::uint64_t _level_event_id = 0;
};

// The window manager the pass windows open on, null before the framework runs.
vexa::UIManager* pass_ui_manager(const InnerActivity& activity);

// The row the first open rule was built from, as Row; null when there is none.
template <class Row>
const Row* rule_row(const std::vector<InnerActivityConfig>& rules) {
    if (rules.empty()) return nullptr;
    const auto* row = std::any_cast<const Row*>(&rules.front().OriginConfig);
    return row ? *row : nullptr;
}

}  // namespace game
