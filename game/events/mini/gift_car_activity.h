#pragma once
#include <cstdint>
#include <vector>

#include "engine/signal.h"
#include "game/liveops/inner_activity.h"
#include "game/model/reward_data.h"

namespace vexa {
class CookStorage;
struct GiftCarActivityConfig;
struct InneractivityConfigGroup;
}  // namespace vexa

namespace game {

// The gift car: an endless train of gift nodes, paid (bought through the store) or free (claimed
// with a tap, some only once an earlier node was received). Node ids 1 to E use the table's rows in
// order; later ids repeat its looping part. Each run draws one reward set per row and keeps it; nodes
// past the table draw theirs when first needed. A run ends only when its time is over.
class GiftCarActivity : public InnerActivity {
public:
    GiftCarActivity();

    const vexa::InneractivityConfigGroup* ConfigGroup() const;
    const std::vector<vexa::GiftCarActivityConfig>& Rows() const;

    // The first row with loop 1 (0 without one) and the last row.
    int loopStartIndex = 0;
    int loopEndIndex = 0;
    void RefreshLoopInfo();

    // The row node `id` uses; null (logged) for an id the table cannot give a row, as a table
    // without a usable looping part leaves some.
    const vexa::GiftCarActivityConfig* GetConfigById(int id) const;
    // Draws and stores node `id`'s reward set (nothing for a row without sets).
    void AddRandomReward(int id);
    // Node `id`'s reward set, drawn first when missing; -1 (logged) when it has none.
    int GetRewardId(int id);
    bool HasReceive(int id) const;
    void SetStatus(int id);
    // The node ids the window looks at run from 1 to this less one.
    int GetShowProgress() const;
    // Node `configId`'s rewards; empty (logged) when its set cannot be found.
    std::vector<RewardData> CreateRewardDataList(const vexa::GiftCarActivityConfig& row, int configId);
    // Grants node `configId`'s set and marks it received; true, `all_reward_claimed` always false.
    bool TryClaimReward(const vexa::GiftCarActivityConfig& row, std::vector<RewardData>& reward_list,
                        bool& all_reward_claimed, int configId);

    // Buys paid node `id`: the node is kept as the one being bought in the run's record, so the
    // purchase claims it whenever the store reports it, with the window open or not, after a restart too.
    void Purchase(int id);
    // The node bought and not yet claimed, 0 for none.
    int PendingNode() const;
    // A node claimed by its purchase, with what it granted: the window's train moves on.
    engine::Signal<int, const std::vector<RewardData>&> OnNodePurchased;

    ActivityWindow* OpenMainWindow() override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_opened() override;
    // The first pop-up of a run opens the window; later ones only while HasReminder, which the gift
    // car never sets.
    bool try_open_notification_window(ActivityWindow*& window) override;

private:
    vexa::CookStorage* cook() const;
};

}  // namespace game
