#pragma once
#include <cstdint>
#include <vector>

#include "engine/signal.h"
#include "game/events/mini/mini_event_panels.h"
#include "game/liveops/inner_activity.h"

namespace engine {
class Image;
class RichTextLabel;
}  // namespace engine
namespace vexa {
struct InneractivityConfigGroup;
struct MagicGiftActivityConfig;
}  // namespace vexa

namespace game {

class ZarnSublevel;

// Where a run of the magic gift stands: the points into the current tier, the tier's count, and
// the tier's number (1 for the first).
struct MagicGiftProgress {
    int current = 0;
    int target = 0;
    int tier = 1;
};

// The magic gift: every completed level adds a point; the tiers start at the running sums of their
// WInCount, each offering its own pack, and buying the pack of any tier completes the run.
class MagicGiftActivity : public InnerActivity {
public:
    MagicGiftActivity();

    const vexa::InneractivityConfigGroup* ConfigGroup() const;
    const std::vector<vexa::MagicGiftActivityConfig>& Rows() const;
    // The tier of the current run's points (needs a run: without one, the first tier at 0).
    MagicGiftProgress GetCurProgress() const;
    ActivitySubStatus GetStatus(const vexa::MagicGiftActivityConfig& row) const;
    // Buys the pack of the tier the run stands in.
    void Purchase();

    ActivityWindow* OpenMainWindow() override;
    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override;
    float SchedulerProgress() override;
    bool IsShowScheduler() override { return true; }
    void InitSchedulerUI(const SchedulerUIInit& init_callback) override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_refresh_reminder() override;

private:
    engine::Signal<ZarnSublevel*>::Id _completed_id = 0;
};

// The magic gift's lobby button: the tier's icon and its progress.
class MagicGiftActivityEntry : public FlyEntryUI {
public:
    // The tier at which the entry shows "max".
    static constexpr int kMaxTier = 4;

protected:
    void on_create() override;
};

}  // namespace game
