/*
 * Runs timed paid offers: it loads a ladder of rungs from the activity tables, picks the rung a
 * run shows, sells that rung's product and adjusts a saved rung when the run closes. The shared
 * base drives this flow and asks each concrete kind for its rows, saved value, restaurant mode and
 * window. create_config_list has to fill the ladder first, because opening, choosing and showing a
 * rung all read it. A run's storage links the steps: opening writes the chosen rung there, the buy
 * button sets its purchase flag, and closing reads that flag to decide the next saved rung.
 */
#include "game/store/offers/event_pack_activity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/analytics/revenue_param.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/store/offers/event_pack_window.h"

namespace game {

namespace {

// The window opened, filled with the pack's run.
EventPackWindow* show_pack(EventPackWindow* window) {
    // Every pack window opened through here is filled now, because its on_create only wires nodes
    // and buttons. A null window is passed on to the caller.
    if (window) window->Refresh();
    return window;
}

// The row types share no base, so the template relies on equal field names. The values are
// positional and must follow PackRung's declaration order: swapping two fields of the same type
// would still compile.
template <class Row>
PackRung rung_of(const Row& row) {
    return {row.Id, row.MapId, row.OpenDuration, row.OpenInterval, row.ShopConfigID};
}

}  // namespace

// ---- the shared ladder ----

EventPackActivity::EventPackActivity(std::string_view activity_name, std::string_view display_name) {
    // No table is read here: a virtual call from a base constructor would not reach the concrete
    // kind's readers, so loading waits for create_config_list. The pack window finds this activity
    // by the same name.
    _activity_name = std::string(activity_name);
    ActivityDebugDisplayName = std::string(display_name);
}

engine::Task EventPackActivity::on_init(vexa::ParamList param_list) {
    // Disarmed before the base initialisation is awaited, so nothing that runs during the wait
    // finds the flag still on from earlier.
    canOpen = false;
    co_await InnerActivity::on_init(std::move(param_list));
}

// Null without a manager, so callers check it before use. The pointer is not owning, and though
// this method is const the storage is writable: on_closed saves the next rung through it.
vexa::CookStorage* EventPackActivity::cook() const {
    InnerActivityManager* manager = ActivityManager();
    return manager ? manager->Storage().get() : nullptr;
}

// 0 also stands for unavailable storage, so on_opened then chooses a rung as it does for a first
// run.
std::int32_t EventPackActivity::SavedRung() const {
    const vexa::CookStorage* storage = cook();
    return storage ? saved_rung(*storage) : 0;
}

std::vector<InnerActivityConfig> EventPackActivity::create_config_list() {
    // Emptied before reading, so a reload without manager or tables ends in the error below
    // instead of keeping old rungs on offer.
    _ladder.clear();
    _products.clear();
    _table_rows = 0;
    InnerActivityManager* manager = ActivityManager();
    if (const vexa::InneractivityConfigGroup* tables =
            manager ? manager->InneractivityConfigGroup() : nullptr) {
        _ladder = read_ladder(*tables);
        _products = read_products(*tables);
        _table_rows = read_table_rows(*tables);
    }
    if (_ladder.empty()) {
        error("create_config_list: the pack table has no row for {0}; it never opens", _activity_name);
        return {};
    }
    // Every run is kept under the first row, which alone sets how long a run lasts and how long the
    // pause after one is; the other rows only offer their products.
    const PackRung& first = _ladder.front();
    InnerActivityConfig config;
    config.Id = first.Id;
    config.OpenDuration = first.OpenDuration;
    config.OpenInterval = first.OpenInterval;
    // CheckOpen refuses any pack that already has a record unless this is set, so without it the
    // pack's own check could start only the first run.
    config.EnableReopen = true;
    // This is the address of an element of _ladder, so it stays valid only until the ladder is
    // next cleared or refilled.
    config.SetOriginConfig(&first);
    return {config};
}

void EventPackActivity::OpenByActivity() {
    if (ConfigList.empty()) {
        error("OpenByActivity: {0} has no rung to offer", _activity_name);
        return;
    }
    const InnerActivityConfig config = ConfigList.front();
    // Stays null when no run has been recorded under the first row's Id; open_activity then gets
    // the null.
    std::shared_ptr<vexa::ActivityDataStorage> record;
    if (GroupStorage)
        if (const auto* found = GroupStorage->ActivityDataDict().Find(config.Id)) record = *found;
    open_activity(config, record);
}

bool EventPackActivity::CheckOpen(bool /*print_log*/) {
    // A run with time left answers true before any opening condition is tested, so losing the mode
    // or the lobby's flag doesn't make a current run report closed.
    if (CalculateRemainingSeconds() > 0) {
        on_refresh_reminder();
        return true;
    }
    if (!canOpen || ConfigList.empty() || !GroupStorage) return false;
    std::uint64_t latest_end = 0;
    for (const auto& [id, record] : GroupStorage->ActivityDataDict())
        if (record) latest_end = std::max(latest_end, record->EndTimestamp());
    const std::uint64_t now = vexa::Utils::CurrentTimestamp();
    // Unsigned subtraction would wrap to a huge pause if the latest end lay in the future; 0 keeps
    // the pack waiting instead.
    const std::uint64_t since_end = now > latest_end ? now - latest_end : 0;
    const InnerActivityConfig config = ConfigList.front();
    std::shared_ptr<vexa::ActivityDataStorage> record;
    if (const auto* found = GroupStorage->ActivityDataDict().Find(config.Id)) record = *found;
    // The interval is in seconds and the timestamps in milliseconds: an OpenInterval of 3600 asks
    // for 3,600,000 ms since the latest end. Without a record there is no pause to wait for.
    if (record && (!config.EnableReopen || since_end < config.OpenInterval * 1000)) return false;
    if (!in_mode()) return false;
    open_activity(config, record);
    return true;
}

void EventPackActivity::on_opened() {
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage || _ladder.empty()) return;
    std::int32_t rung = SavedRung();
    if (rung == 0) {
        InnerActivityManager* manager = ActivityManager();
        const vexa::CommonStorage* common = manager ? manager->CommonStorage().get() : nullptr;
        // Missing common storage counts as nothing paid, which leads to the first row's Id.
        const std::uint64_t paid = common ? common->RevenueUSDCents() : 0;
        rung = paid == 0 ? _ladder.front().Id : rung_from_purchases(paid);
    }
    // Kept in the run's own storage because ShownRung reads it from there, not from the saved
    // rung.
    run->Storage->SetConfigChooseId(rung);
    log("选中礼包id：{0}", rung);
}

// Example: products at 4.99, 9.99 and 19.99 and a paid total of 1200 cents. The gaps are 701 and
// 201, the third costs too much, so the result is 2. The result is a 1-based ladder position, and
// 0 (nothing affordable) shows the first row in both kinds of ShownPosition.
std::int32_t EventPackActivity::rung_from_purchases(std::uint64_t paid_cents) const {
    InnerActivityManager* manager = ActivityManager();
    const vexa::GameConfigGroup* game = manager ? manager->GameConfigGroup() : nullptr;
    if (!game) return 0;
    // In cents both: the row whose product costs the most that the player's paid total still covers,
    // the first such row on a tie; none when every product costs more than the player ever paid.
    std::int32_t rung = 0;
    std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t i = 0; i < _ladder.size(); ++i) {
        const vexa::ShopConfig* shop = vexa::ConfigExtension::GetShopConfig(*game, _ladder[i].ShopConfigID);
        if (!shop) {
            error("rung_from_purchases: no Shop row {0} for rung {1}", _ladder[i].ShopConfigID, i + 1);
            continue;
        }
        // Rounded, not truncated: a price such as 4.99 can be stored slightly low, and cutting
        // 498.99 would give 498. Negative prices become 0 first, since they can't be represented
        // in the unsigned type.
        const auto price =
            static_cast<std::uint64_t>(std::llround(std::max(0.0, static_cast<double>(shop->Price)) * 100.0));
        // The first test must stay first: it keeps the unsigned subtraction from wrapping. The >=
        // keeps the earlier row on equal gaps.
        if (price > paid_cents || paid_cents - price >= best) continue;
        best = paid_cents - price;
        rung = static_cast<std::int32_t>(i) + 1;
    }
    return rung;
}

void EventPackActivity::on_closed(const InnerActivityData& data) {
    // The pause before the pack's own check counts from the actual end (a bought run ends early).
    if (data.Storage) data.Storage->SetEndTimestamp(vexa::Utils::CurrentTimestamp());
    vexa::CookStorage* storage = cook();
    // With no rows the step up below would be capped at 0 and overwrite the saved rung, so it is
    // left alone.
    if (!storage || RungCount() <= 0) return;
    // From the saved rung, not the run's: the saved one is 0 until the first close, so the rung
    // chosen from the purchases holds for the first run only.
    const std::int32_t saved = saved_rung(*storage);
    const bool bought_into = data.Storage && data.Storage->IsPurchase();
    // With three rungs, a bought run moves 2 to 3 and leaves 3 at 3; an unbought one moves 2 to 1
    // and leaves 1 at 1. From the initial 0 both outcomes save 1.
    const std::int32_t next = bought_into ? std::min(saved + 1, RungCount()) : std::max(saved - 1, 1);
    save_rung(*storage, next);
    log("下一次choose：{0}", next);
}

const PackRung* EventPackActivity::ShownRung() const {
    const InnerActivityData* run = CurrentActivity();
    if (!run || !run->Storage) return nullptr;
    const int position = ShownPosition(run->Storage->ConfigChooseId());
    // Catches the -1 that ShownPosition gives for an empty ladder before it is used as an index.
    if (position < 0 || position >= static_cast<int>(_ladder.size())) {
        error("ShownRung: {0} has no rung to show", _activity_name);
        return nullptr;
    }
    // Points into _ladder, so callers should use it at once and not keep it across a table reload.
    return &_ladder[static_cast<std::size_t>(position)];
}

ActivityWindow* EventPackActivity::OpenMainWindow() {
    InnerActivityManager* manager = ActivityManager();
    vexa::Framework* framework = manager ? manager->Framework() : nullptr;
    vexa::UIManager* ui = framework ? framework->UIManager() : nullptr;
    return ui ? open_window(*ui) : nullptr;
}

void EventPackActivity::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    if (!CurrentActivity()) return;
    if (_products.count(purchase.shop_config.Id)) CompleteCurrentActivity(true);
}

void EventPackActivity::Purchase() {
    const InnerActivityData* run = CurrentActivity();
    const PackRung* rung = ShownRung();
    if (!run || !run->Storage || !rung) return;
    // Set before the store is called, because a successful purchase completes the run and
    // on_closed reads this flag to pick the next rung.
    run->Storage->SetIsPurchase(true);
    const vexa::ActivityParam activity(_activity_name, false, "", 0);
    Services().Get<StoreService>().Purchase(
        rung->ShopConfigID, MakeRevenueParam(RevenuePlacement::Activity, rung->ShopConfigID, &activity));
}

// ---- the special pack ----

SpecialPackActivity::SpecialPackActivity()
    : EventPackActivity(activity_names::kSpecialPack, "活动餐厅礼包") {}

// With three rows, rungs 0 and 1 give position 0, rung 2 gives 1, and 3 or more give 2. The empty
// case needs its own answer, as the clamp would yield 0 there.
int SpecialPackActivity::ShownPosition(std::int32_t rung) const {
    const int rows = static_cast<int>(Ladder().size());
    if (rows == 0) return -1;
    return std::max(std::min(static_cast<int>(rung), rows), 1) - 1;
}

// Table order is kept because rung numbers are positions in it: reordering rows changes what a
// saved rung means.
std::vector<PackRung> SpecialPackActivity::read_ladder(const vexa::InneractivityConfigGroup& tables) const {
    std::vector<PackRung> rungs;
    if (tables.SpecialPackActivityConfigList)
        for (const vexa::SpecialPackActivityConfig& row : *tables.SpecialPackActivityConfigList)
            rungs.push_back(rung_of(row));
    return rungs;
}

std::set<std::int32_t> SpecialPackActivity::read_products(
    const vexa::InneractivityConfigGroup& tables) const {
    std::set<std::int32_t> ids;
    for (const PackRung& rung : read_ladder(tables)) ids.insert(rung.ShopConfigID);
    return ids;
}

// Equal to the ladder's length, so the highest saved rung is exactly the last row shown.
std::int32_t SpecialPackActivity::read_table_rows(const vexa::InneractivityConfigGroup& tables) const {
    return static_cast<std::int32_t>(read_ladder(tables).size());
}

// Each kind reads and writes its own field of the storage, so one pack's rung never moves
// another's.
std::int32_t SpecialPackActivity::saved_rung(const vexa::CookStorage& cook) const {
    return cook.SpecialPackConfigChooseId();
}
void SpecialPackActivity::save_rung(vexa::CookStorage& cook, std::int32_t rung) {
    cook.SetSpecialPackConfigChooseId(rung);
}
bool SpecialPackActivity::in_mode() { return Services().Get<RestaurantModes>().IsSpecialMode(); }
ActivityWindow* SpecialPackActivity::open_window(vexa::UIManager& ui) {
    return show_pack(ui.OpenWindow<SpecialPackWindow>(vexa::UILayer::Common));
}

// ---- the festival and Christmas packs ----

FestivalTablePackActivity::FestivalTablePackActivity(std::string_view activity_name,
                                                     std::string_view display_name, std::int32_t map_id)
    : EventPackActivity(activity_name, display_name), _map_id(map_id) {}

// If the table has six rows and three are this kind's, saved rungs 1 to 6 pass over its rows
// twice; rung 4 gives 4 % 3 = 1, the second row.
int FestivalTablePackActivity::ShownPosition(std::int32_t rung) const {
    const int rows = static_cast<int>(Ladder().size());
    if (rows == 0) return -1;
    // Modulo the kind's own rows, over a rung that counts the whole table: rungs 1, 2 and 3 of three
    // rows show the second, the third and the first row.
    const int position = static_cast<int>(rung) % rows;
    // The C++ remainder keeps the sign of the rung: -1 % 3 is -1, which becomes 2 here.
    return position < 0 ? position + rows : position;
}

std::vector<PackRung> FestivalTablePackActivity::read_ladder(
    const vexa::InneractivityConfigGroup& tables) const {
    std::vector<PackRung> rungs;
    // Rows of the other map are dropped, so ladder positions count only this kind's rows. A
    // missing table gives an empty ladder, which create_config_list reports.
    if (tables.FestivalPackActivityConfigList)
        for (const vexa::FestivalPackActivityConfig& row : *tables.FestivalPackActivityConfigList)
            if (row.MapId == _map_id) rungs.push_back(rung_of(row));
    return rungs;
}

std::set<std::int32_t> FestivalTablePackActivity::read_products(
    const vexa::InneractivityConfigGroup& tables) const {
    std::set<std::int32_t> ids;
    if (tables.FestivalPackActivityConfigList)
        for (const vexa::FestivalPackActivityConfig& row : *tables.FestivalPackActivityConfigList)
            ids.insert(row.ShopConfigID);
    return ids;
}

// Not filtered by map, so it can exceed the ladder's length; ShownPosition's modulo brings the
// rung back into range. A missing table gives 0, and on_closed then saves nothing.
std::int32_t FestivalTablePackActivity::read_table_rows(const vexa::InneractivityConfigGroup& tables) const {
    return tables.FestivalPackActivityConfigList
               ? static_cast<std::int32_t>(tables.FestivalPackActivityConfigList->size())
               : 0;
}

// MapId is a compile-time constant, so it can be handed to the base before this object is built.
FestivalPackActivity::FestivalPackActivity()
    : FestivalTablePackActivity(activity_names::kFestivalPack, "节日餐厅礼包", MapId) {}
std::int32_t FestivalPackActivity::saved_rung(const vexa::CookStorage& cook) const {
    return cook.FestivalPackConfigChooseId();
}
void FestivalPackActivity::save_rung(vexa::CookStorage& cook, std::int32_t rung) {
    cook.SetFestivalPackConfigChooseId(rung);
}
bool FestivalPackActivity::in_mode() { return Services().Get<RestaurantModes>().IsFestivalMode(); }
ActivityWindow* FestivalPackActivity::open_window(vexa::UIManager& ui) {
    return show_pack(ui.OpenWindow<FestivalPackWindow>(vexa::UILayer::Common));
}

ChristmasPackActivity::ChristmasPackActivity()
    : FestivalTablePackActivity(activity_names::kChristmasPack, "圣诞节餐厅礼包", MapId) {}
std::int32_t ChristmasPackActivity::saved_rung(const vexa::CookStorage& cook) const {
    return cook.ChristmasPackConfigChooseId();
}
void ChristmasPackActivity::save_rung(vexa::CookStorage& cook, std::int32_t rung) {
    cook.SetChristmasPackConfigChooseId(rung);
}
bool ChristmasPackActivity::in_mode() { return Services().Get<RestaurantModes>().IsChristmasMode(); }
// The window type has to belong to the same kind: the window looks its activity up by its own
// name, not through this object.
ActivityWindow* ChristmasPackActivity::open_window(vexa::UIManager& ui) {
    return show_pack(ui.OpenWindow<ChristmasPackWindow>(vexa::UILayer::Common));
}

}  // namespace game
