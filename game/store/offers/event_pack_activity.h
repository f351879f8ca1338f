#pragma once
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "game/liveops/activity_kind_answers.h"
#include "game/liveops/inner_activity.h"

namespace vexa {
class CookStorage;
struct FestivalPackActivityConfig;
struct InneractivityConfigGroup;
struct SpecialPackActivityConfig;
}  // namespace vexa

namespace game {

// One rung of a pack's ladder: a row of the special or the festival pack table.
struct PackRung {
    std::int32_t Id = 0;
    std::int32_t MapId = 0;
    std::uint64_t OpenDuration = 0;  // seconds
    std::uint64_t OpenInterval = 0;  // seconds
    std::int32_t ShopConfigID = 0;
};

// What the special, festival and Christmas packs share: a paid ladder offered while its restaurant
// event runs. A run shows one rung; the saved rung moves up after a run in which the buy button was
// pressed and down after one in which it was not; buying a product of the table completes the run.
// Every run is kept under the first row, which alone sets a run's length and the pause between runs.
// The restaurant event opens the pack (OpenByActivity) and ends it; the pack's own check opens a run
// only once the lobby has armed it (canOpen) and only in its restaurant's mode.
class EventPackActivity : public InnerActivity, public EventPackAnswers {
public:
    // Whether the pack's own check may start a run; set only by the lobby, kept in memory only.
    bool canOpen = false;
    void SetCanOpen(bool value) override { canOpen = value; }

    // Starts a run at once, whatever the pack's own conditions (the restaurant event opening); with
    // no rung in the table nothing opens and an error is logged.
    void OpenByActivity();
    bool CheckOpen(bool print_log) override;
    ActivityWindow* OpenMainWindow() override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;

    // The kind's ladder (its PackShopConfig rows), in table order.
    const std::vector<PackRung>& Ladder() const { return _ladder; }
    // The rungs the saved rung moves between: the ladder's, or the whole shared table's.
    std::int32_t RungCount() const { return _table_rows; }
    // The 0-based ladder position the window shows for `rung`, -1 without a ladder.
    virtual int ShownPosition(std::int32_t rung) const = 0;
    // The rung the current run shows, null without a run or a ladder (logged).
    const PackRung* ShownRung() const;
    // The rung saved for the next run (0 until a run has closed).
    std::int32_t SavedRung() const;

    // The buy button: the run counts as bought-into from here on, whatever the store then says, and
    // the shown rung's product is bought through the store.
    void Purchase();

protected:
    EventPackActivity(std::string_view activity_name, std::string_view display_name);

    engine::Task on_init(vexa::ParamList param_list) override;
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_opened() override;
    void on_closed(const InnerActivityData& data) override;
    void on_refresh_reminder() override { HasReminder = false; }

    // The kind's rows and the products that complete its run, read from the activity tables.
    virtual std::vector<PackRung> read_ladder(const vexa::InneractivityConfigGroup& tables) const = 0;
    virtual std::set<std::int32_t> read_products(const vexa::InneractivityConfigGroup& tables) const = 0;
    virtual std::int32_t read_table_rows(const vexa::InneractivityConfigGroup& tables) const = 0;
    virtual std::int32_t saved_rung(const vexa::CookStorage& cook) const = 0;
    virtual void save_rung(vexa::CookStorage& cook, std::int32_t rung) = 0;
    // Whether the pack's restaurant mode is on.
    virtual bool in_mode() = 0;
    // The pack window of the kind, opened.
    virtual ActivityWindow* open_window(vexa::UIManager& ui) = 0;

private:
    // A paying player's first rung: the row whose product price is nearest below the paid total.
    std::int32_t rung_from_purchases(std::uint64_t paid_cents) const;
    vexa::CookStorage* cook() const;

    std::vector<PackRung> _ladder;
    std::set<std::int32_t> _products;
    std::int32_t _table_rows = 0;
};

// The special restaurant's pack: its own table, the shown rung clamped into the ladder.
class SpecialPackActivity final : public EventPackActivity {
public:
    SpecialPackActivity();
    bool IsSpecialActivity() override { return true; }
    int ShownPosition(std::int32_t rung) const override;

protected:
    std::vector<PackRung> read_ladder(const vexa::InneractivityConfigGroup& tables) const override;
    std::set<std::int32_t> read_products(const vexa::InneractivityConfigGroup& tables) const override;
    std::int32_t read_table_rows(const vexa::InneractivityConfigGroup& tables) const override;
    std::int32_t saved_rung(const vexa::CookStorage& cook) const override;
    void save_rung(vexa::CookStorage& cook, std::int32_t rung) override;
    bool in_mode() override;
    ActivityWindow* open_window(vexa::UIManager& ui) override;
};

// The packs of the shared festival table: the festival pack (map 201) and the Christmas pack (map
// 202). The saved rung runs over the whole table of both maps, the shown row is the rung modulo the
// kind's own rows, and a product of either map completes the run.
class FestivalTablePackActivity : public EventPackActivity {
public:
    int ShownPosition(std::int32_t rung) const override;

protected:
    FestivalTablePackActivity(std::string_view activity_name, std::string_view display_name,
                              std::int32_t map_id);
    std::vector<PackRung> read_ladder(const vexa::InneractivityConfigGroup& tables) const override;
    std::set<std::int32_t> read_products(const vexa::InneractivityConfigGroup& tables) const override;
    std::int32_t read_table_rows(const vexa::InneractivityConfigGroup& tables) const override;

private:
    std::int32_t _map_id;
};

class FestivalPackActivity final : public FestivalTablePackActivity {
public:
    static constexpr std::int32_t MapId = 201;
    FestivalPackActivity();
    bool IsFestivalActivity() override { return true; }

protected:
    std::int32_t saved_rung(const vexa::CookStorage& cook) const override;
    void save_rung(vexa::CookStorage& cook, std::int32_t rung) override;
    bool in_mode() override;
    ActivityWindow* open_window(vexa::UIManager& ui) override;
};

class ChristmasPackActivity final : public FestivalTablePackActivity {
public:
    static constexpr std::int32_t MapId = 202;
    ChristmasPackActivity();
    bool IsChristmasActivity() override { return true; }

protected:
    std::int32_t saved_rung(const vexa::CookStorage& cook) const override;
    void save_rung(vexa::CookStorage& cook, std::int32_t rung) override;
    bool in_mode() override;
    ActivityWindow* open_window(vexa::UIManager& ui) override;
};

}  // namespace game
