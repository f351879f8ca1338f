#pragma once
#include <vector>

#include "game/liveops/inner_activity.h"

namespace vexa {
struct TimePackActivityConfig;
}

namespace game {

// The time-limited pack: a paid bundle offered for a while when the player reaches one of the
// configured sublevels, at most once for each value of the highest passed sublevel. Its table's rows
// come in threes, one three per listed sublevel: the bundle for players who never paid, for payers
// below the middle row's spending threshold, and for those at or above it. Every run is kept under
// the first row, which alone holds the open conditions and the run's length; the run records which
// row it offers. Buying the product of any row completes the run.
class TimePackActivity final : public InnerActivity {
public:
    TimePackActivity();

    bool CheckOpen(bool print_log) override;
    ActivityWindow* OpenMainWindow() override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;

    // The row the current run offers, null without a run or when the table lacks it (logged).
    const vexa::TimePackActivityConfig* OfferedRow() const;
    // The buy button: the offered row's product through the store.
    void Purchase();

protected:
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_opened() override;
    void on_refresh_reminder() override { HasReminder = false; }

private:
    const std::vector<vexa::TimePackActivityConfig>* rows() const;
    // The 0-based table position of the row for the level reached and the player's purchases.
    int chosen_row() const;
};

}  // namespace game
