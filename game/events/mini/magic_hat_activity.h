#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/service_registry.h"
#include "game/events/mini/win_streak_activity.h"
#include "game/model/currency_types.h"

namespace vexa {
struct InneractivityConfigGroup;
struct MagicHatActivityConfig;
}  // namespace vexa

namespace game {

class GameRandom;
class MiniEventStreaks;
class ZarnLevel;

// The magic hat: a win streak whose first tier (the small hat) and second tier (the large hat) give
// one free magic boost, drawn from the tier's list, at the start of every level. A player about to
// give a level up with a streak above 2 is warned first. It answers the game's WinStreakService while
// it runs (for the puppy house too, which it finds by its name).
class MagicHatActivity : public WinStreakActivity {
public:
    // The streak above which a give-up is warned about.
    static constexpr std::int32_t kWarnAbove = 2;
    // The tiers' streaks when the table has fewer than two rows.
    static constexpr std::int32_t kDefaultSmall = 3;
    static constexpr std::int32_t kDefaultLarge = 6;

    MagicHatActivity();
    ~MagicHatActivity() override;

    // The activity tables, null without them.
    const vexa::InneractivityConfigGroup* ConfigGroup() const;
    // The tier rows in table order (empty without a table).
    const std::vector<vexa::MagicHatActivityConfig>& Rows() const;
    // The small and the large hat's streaks.
    std::int32_t SmallThreshold() const;
    std::int32_t LargeThreshold() const;

    // The free magic boost of a start of `level` with `actived_boost_list` chosen: at most one reward
    // row id, drawn from `random` (the game's source when null); empty while the event is not open,
    // no tier is reached or no candidate fits the level.
    std::vector<int> GetActivateBoostList(const std::vector<BoostType>& actived_boost_list,
                                          const ZarnLevel* level, GameRandom* random = nullptr);
    // The tier's candidates for the level, in the order the draw indexes them (the list from its end).
    std::vector<int> Candidates(const vexa::MagicHatActivityConfig& tier,
                                const std::vector<BoostType>& actived_boost_list,
                                const ZarnLevel& level) const;

    ActivityWindow* OpenMainWindow() override;
    // The give-up warning: `exit_callback` carries on giving up, `continue_callback` goes back.
    ActivityWindow* OpenWarning(std::function<void()> exit_callback, std::function<void()> continue_callback);
    float SchedulerProgress() override;
    bool IsShowScheduler() override { return true; }
    void InitSchedulerUI(const SchedulerUIInit& init_callback) override;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_refresh_reminder() override;

private:
    std::unique_ptr<MiniEventStreaks> _streaks;
    vexa::ServiceRegistry::Installation _installation;
};

}  // namespace game
