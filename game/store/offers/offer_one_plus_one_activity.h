#pragma once
#include <string>
#include <vector>

#include "game/liveops/activity_entry_ui.h"
#include "game/liveops/activity_kind_answers.h"
#include "game/liveops/inner_activity.h"

namespace vexa {
struct BundleConfig;
struct OfferOnePlusOneActivityConfig;
}  // namespace vexa

namespace game {

// The buy-one-get-one offer: a bundle whose contents the store delivers twice, in a smaller (first
// row) and a bigger (second row) variant. Its own check never opens a run: the level-completed window
// rolls after a won level and opens one of the two variants with a fresh record, whichever row passed
// the check. Buying the current run's own product completes the run.
class OfferOnePlusOneActivity final : public InnerActivity, public OnePlusOneAnswers {
public:
    // The fewest items of a bundle the offer can show: its window shows the first three twice.
    static constexpr std::size_t kShownItems = 3;

    OfferOnePlusOneActivity();

    // The first and the second rule; null (logged) when the table lacks the row.
    const InnerActivityConfig* GetSmallerBundle() const;
    const InnerActivityConfig* GetBiggerBundle() const;

    // Whether a variant could open now; it never opens one.
    bool CheckOpen(bool print_log) override;
    ActivityWindow* OpenMainWindow() override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;
    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override;

    // OnePlusOneAnswers, for the level-completed window. Open opens nothing, with an error, when
    // the variant's row is missing or its bundle cannot be shown.
    bool CanOpen() override { return CheckOpen(false); }
    void Open(bool bigger_bundle) override;

    // The current run's row and its bundle, null without a run or a bundle the offer can show
    // (fewer than three items: logged).
    const vexa::OfferOnePlusOneActivityConfig* CurrentRow() const;
    const vexa::BundleConfig* OfferedBundle() const;
    // The buy button: the current run's product, when the offer can show its bundle.
    void Purchase();

protected:
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_refresh_reminder() override { HasReminder = false; }

private:
    const InnerActivityConfig* bundle_rule(std::size_t position, const char* which) const;
    // The row's bundle when the window can show it, else null (logged).
    const vexa::BundleConfig* offerable_bundle(const vexa::OfferOnePlusOneActivityConfig& row) const;
};

// The offer's button in the lobby's right-hand column: the engine's entry, as a kind of its own.
class OfferOnePlusOneActivityEntry final : public ActivityEntryUI {};

}  // namespace game
