/*
 * Keeps three event battle passes running: it opens a run while the event's restaurant mode is on,
 * feeds it experience from won levels and marks it bought when its product is purchased. Each pass
 * turns a config table into one opening rule and a list of tiers; CheckOpen walks the rules, and
 * the opened record then takes the progress and the purchase. Two passes share one table and one
 * level event and are told apart by map id, while the third has a table and an event of its own. A
 * reopen state kept in the cook storage guards an ended run: CheckOpen starts no new run until
 * that state has moved on from NeedNotice.
 */
#include "game/events/battle_pass/event_battle_passes.h"

#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/events/battle_pass/battle_pass_panels.h"
#include "game/events/battle_pass/battle_pass_window.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_special_level.h"

namespace game {

namespace {

// Compared with the MapId of both table rows and level rows, so these numbers must agree with the
// config data.
constexpr std::int32_t kFestivalMap = 201;
constexpr std::int32_t kChristmasMap = 202;
// Product ids answered when rule_row finds no row for the pass.
constexpr std::int32_t kDefaultFestivalProduct = 77;
constexpr std::int32_t kDefaultSpecialProduct = 69;

// The pointer is borrowed from the manager's storage handle, so callers use it at once and do not
// keep it. Without a manager it is null: the state readers below then answer CanReOpen and the
// writers drop the change.
vexa::CookStorage* cook_storage(const InnerActivity& activity) {
    InnerActivityManager* manager = activity.ActivityManager();
    return manager ? manager->Storage().get() : nullptr;
}

// The save holds the state as a plain number (NeedNotice is 1), so renumbering the enum would
// change the meaning of existing saves.
ReopenBPState as_state(std::int32_t value) { return static_cast<ReopenBPState>(value); }
std::int32_t as_value(ReopenBPState state) { return static_cast<std::int32_t>(state); }

// Null covers both missing tables and a missing list. A list that is present but empty comes back
// non-null, so callers that need a first row must also test for empty.
const std::vector<vexa::FestivalBattlePassActivityConfig>* event_rows(
    const vexa::InneractivityConfigGroup* tables) {
    return tables && tables->FestivalBattlePassActivityConfigList
               ? &*tables->FestivalBattlePassActivityConfigList
               : nullptr;
}

// The key is a parameter because the passes of the shared table number their tiers by different
// columns. The values are matched to the members of BattlePassTier by position, so their order
// here must follow the struct.
template <class Row>
BattlePassTier tier_of(const Row& row, std::int32_t key) {
    return {key,
            row.Experience,
            row.RewardList,
            row.RewardCountList,
            row.BetterRewardList,
            row.BetterRewardCountList};
}

// The result points into the loaded table and is valid only as long as that table is. Table order
// is kept, and a missing table gives an empty list.
std::vector<const vexa::FestivalBattlePassActivityConfig*> rows_of_map(
    const vexa::InneractivityConfigGroup* tables, std::int32_t map_id) {
    std::vector<const vexa::FestivalBattlePassActivityConfig*> rows;
    if (const auto* all = event_rows(tables))
        for (const auto& row : *all)
            if (row.MapId == map_id) rows.push_back(&row);
    return rows;
}

// The first entry of a level row's reward counts: the experience the level gives its pass.
template <class Row>
std::int32_t level_experience(const Row& row) {
    // Counts of {7, 99} give 7; the later entries play no part, and an empty list gives 0.
    return row.RewardCountList.empty() ? 0 : row.RewardCountList.front();
}

}  // namespace

// ---- the event form ----

InnerActivityConfig EventBattlePassCore::event_rule(std::int32_t id) const {
    InnerActivityConfig rule;
    rule.Id = id;
    rule.OpenDuration = kRunSeconds;
    rule.EnableReopen = true;
    return rule;
}

// Returns true only when this very call opened a run; a run that was already open gives false.
bool EventBattlePassCore::CheckOpen(bool) {
    if (!GroupStorage) return false;
    // The loop walks a copy, so it stays valid even if a call made inside it changes ConfigList.
    const std::vector<InnerActivityConfig> rules = ConfigList;
    for (const InnerActivityConfig& rule : rules) {
        std::shared_ptr<vexa::ActivityDataStorage> record;
        // A rule without a record leaves the pointer null, and open_activity receives that null.
        if (const auto* found = GroupStorage->ActivityDataDict().Find(rule.Id)) record = *found;
        // Tested before the mode, so a run that is already open stays open and keeps its reminder
        // fresh after the player leaves the event's mode.
        if (record && record->Status() == static_cast<std::int32_t>(ActivityStatus::Opening)) {
            on_refresh_reminder();
            continue;
        }
        if (!in_mode()) continue;
        // An ended run that has not been shown yet keeps its record: re-opening would reset the
        // rewards it still holds before the player could see them.
        if (ReopenState() == ReopenBPState::NeedNotice) continue;
        // HasNotice passes as well as CanReOpen, so in the mode a new run may follow directly on a
        // shown notice, with no waiting interval here. Returning at once limits a call to one
        // opened run.
        open_activity(rule, record);
        return true;
    }
    return false;
}

ActivityWindow* EventBattlePassCore::OpenMainWindow() {
    vexa::UIManager* ui = pass_ui_manager(*this);
    return ui ? OpenPassWindow(*ui, window_set()) : nullptr;
}

// The pass's own 14 days are not consulted here. The restaurant is looked up by name on each call,
// and one that cannot be found counts as no time left.
std::uint64_t EventBattlePassCore::CalculateRemainingMillisecond() {
    InnerActivityManager* manager = ActivityManager();
    InnerActivity* restaurant = manager ? manager->FindActivity(_restaurant_name) : nullptr;
    return restaurant ? restaurant->CalculateRemainingMillisecond() : 0;
}

// CurActivity also answers the ended run while that is still shown, so a purchase made then marks
// the ended run as bought.
void EventBattlePassCore::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    const InnerActivityData* run = CurActivity();
    if (!run || !run->Storage || purchase.shop_config.Id != GetShopConfigIdNormal()) return;
    // Asked last, so a purchase of another product, or one made without a run, never reaches the
    // once-only check.
    if (take_purchase_once(purchase)) run->Storage->SetIsPurchase(true);
}

// ---- the map passes ----

MapBattlePassCore::MapBattlePassCore(std::int32_t map_id, bool keyed_by_progress)
    : _map_id(map_id), _keyed_by_progress(keyed_by_progress) {}

// The flag is true for map 202 and false for map 201.
vexa::WindowUI* MapBattlePassCore::OpenCloseWindow() {
    return Services().Get<EventPassCloseWindows>().OpenCloseWindow(_map_id == kChristmasMap);
}

// Once the state has moved on to HasNotice this answers null, so asking again does not bring the
// window back.
vexa::WindowUI* MapBattlePassCore::TryOpenCloseWindow() {
    return ReopenState() == ReopenBPState::NeedNotice ? OpenCloseWindow() : nullptr;
}

// The map is tested first because the keys of the two passes overlap: both may have a tier 1, and
// a row of the other map would otherwise match the wrong tier.
const BattlePassTier* MapBattlePassCore::FindTier(const vexa::FestivalBattlePassActivityConfig& row) const {
    if (row.MapId != _map_id) return nullptr;
    // Must choose the same column as build_tiers, or rows would no longer find their tiers.
    const std::int32_t key = _keyed_by_progress ? row.ProgressId : row.Id;
    for (const BattlePassTier& tier : config_list())
        if (tier.Id == key) return &tier;
    return nullptr;
}

// None is not proof of a foreign row: the base class also gives it for a tier that is locked or
// not reached.
ActivitySubStatus MapBattlePassCore::GetStatus(const vexa::FestivalBattlePassActivityConfig& row,
                                               bool isNormal, const InnerActivityData* data) {
    const BattlePassTier* tier = FindTier(row);
    return tier ? BattlePassCore::GetStatus(*tier, isNormal, data) : ActivitySubStatus::None;
}

// Has to run before anything reads _map_rows; create_config_list sees to that. The answer is the
// unfiltered table because the rule is taken from its first row, whichever map that row belongs
// to.
const std::vector<vexa::FestivalBattlePassActivityConfig>* MapBattlePassCore::collect_map_rows() {
    _map_rows = rows_of_map(activity_tables(), _map_id);
    return event_rows(activity_tables());
}

// Filters the table afresh instead of using _map_rows, so the tiers do not depend on
// create_config_list having run first.
std::vector<BattlePassTier> MapBattlePassCore::build_tiers() const {
    const auto rows = rows_of_map(activity_tables(), _map_id);
    std::vector<BattlePassTier> tiers;
    tiers.reserve(rows.size());  // a tier moves its four lists on each regrowth
    for (const auto* row : rows)
        tiers.push_back(tier_of(*row, _keyed_by_progress ? row->ProgressId : row->Id));
    return tiers;
}

// Only the first row of the map is consulted; lists on later rows have no effect.
std::vector<std::int32_t> MapBattlePassCore::popup_level_list() const {
    return _map_rows.empty() ? std::vector<std::int32_t>{} : _map_rows.front()->PopupLevelList;
}

// Both map passes hear the same event, so the map test is what keeps their experience apart. A won
// level of map 202 with counts {7, 99} adds 7 to the Christmas pass and nothing to the festival
// pass.
void MapBattlePassCore::OnCompletedLevel(ZarnFestivalLevel* level) {
    if (level && level->GetConfig().MapId == _map_id) add_progress(level_experience(level->GetConfig()));
}

// The handler captures this, so the returned id must go back through unsubscribe_level_event
// before the pass is destroyed.
std::uint64_t MapBattlePassCore::subscribe_level_event(GameEventManager& hub) {
    return hub.OnCompletedFestivalLevel.Connect(
        [this](ZarnFestivalLevel* level) { OnCompletedLevel(level); });
}

void MapBattlePassCore::unsubscribe_level_event(GameEventManager& hub, std::uint64_t id) {
    hub.OnCompletedFestivalLevel.Disconnect(id);
}

// ---- festival ----

FestivalBattlePassActivity::FestivalBattlePassActivity() : MapBattlePassCore(kFestivalMap, false) {
    // AddBattlePassKinds registers the maker under the same name, so the two must change together.
    // The restaurant name below must be that of the event whose remaining time the pass reports.
    _activity_name = activity_names::kFestivalBattlePass;
    ActivityDebugDisplayName = "节日餐厅BattlePass";
    _restaurant_name = activity_names::kFestivalRestaurant;
    _scheduler_template = "Activity/FestivalBattlePass2/FestivalBattlePassScheduler";
    _make_entry = &MakePassEntry<FestivalBattlePassActivityEntry>;
}

// Without a save the answer is CanReOpen, which does not hold CheckOpen back.
ReopenBPState FestivalBattlePassActivity::ReopenState() const {
    const vexa::CookStorage* save = cook_storage(*this);
    return save ? as_state(save->ReopenFestivalBattlePassState()) : ReopenBPState::CanReOpen;
}

void FestivalBattlePassActivity::SetReopenState(ReopenBPState state) {
    if (vexa::CookStorage* save = cook_storage(*this))
        save->SetReopenFestivalBattlePassState(as_value(state));
}

bool FestivalBattlePassActivity::in_mode() { return Services().Get<RestaurantModes>().IsFestivalMode(); }

// The rows are collected before the empty test, so an empty table also clears _map_rows. No rule
// then means that CheckOpen has nothing to open.
std::vector<InnerActivityConfig> FestivalBattlePassActivity::create_config_list() {
    const auto* all = collect_map_rows();
    if (!all || all->empty()) return {};
    // The rule comes from the table's first row whatever its map.
    InnerActivityConfig rule = event_rule(all->front().Id);
    rule.SetOriginConfig(&all->front());
    return {rule};
}

// Reads the product from the rule's row, which is the first of the whole table and not necessarily
// one of map 201.
std::int32_t FestivalBattlePassActivity::GetShopConfigIdNormal() const {
    const auto* row = rule_row<vexa::FestivalBattlePassActivityConfig>(ConfigList);
    return row ? row->ShopConfigID1 : kDefaultFestivalProduct;
}

// ---- Christmas ----

ChristmasBattlePassActivity::ChristmasBattlePassActivity() : MapBattlePassCore(kChristmasMap, true) {
    // Must equal the name the maker is registered under, as for the festival pass.
    _activity_name = activity_names::kChristmasBattlePass;
    ActivityDebugDisplayName = "圣诞节BattlePass";
    _restaurant_name = activity_names::kChristmasRestaurant;
    _scheduler_template = "Activity/FestivalBattlePass2/FestivalBattlePassScheduler";
    _make_entry = &MakePassEntry<ChristmasBattlePassActivityEntry>;
}

ReopenBPState ChristmasBattlePassActivity::ReopenState() const {
    const vexa::CookStorage* save = cook_storage(*this);
    return save ? as_state(save->ReopenChristmasBattlePassState()) : ReopenBPState::CanReOpen;
}

void ChristmasBattlePassActivity::SetReopenState(ReopenBPState state) {
    if (vexa::CookStorage* save = cook_storage(*this))
        save->SetReopenChristmasBattlePassState(as_value(state));
}

bool ChristmasBattlePassActivity::in_mode() { return Services().Get<RestaurantModes>().IsChristmasMode(); }

// The id need not be one of the tier keys: if the table begins with a row whose ProgressId is 0,
// the rule's id is 0 while the tiers are numbered from 1.
std::vector<InnerActivityConfig> ChristmasBattlePassActivity::create_config_list() {
    const auto* all = collect_map_rows();
    if (!all || all->empty()) return {};
    // The rule's id is the first table row's ProgressId whatever its map.
    InnerActivityConfig rule = event_rule(all->front().ProgressId);
    rule.SetOriginConfig(&all->front());
    return {rule};
}

// Unlike the festival pass this takes the first row of its own map, since the product differs by
// map. It depends on collect_map_rows having run and answers 0 until then.
std::int32_t ChristmasBattlePassActivity::GetShopConfigIdNormal() const {
    return _map_rows.empty() ? 0 : _map_rows.front()->ShopConfigID1;
}

// ---- special ----

SpecialBattlePassActivity::SpecialBattlePassActivity() {
    _activity_name = activity_names::kSpecialBattlePass;
    ActivityDebugDisplayName = "活动餐厅BattlePass";
    _restaurant_name = activity_names::kSpecialRestaurant;
    _scheduler_template = "Activity/SpecialBattlePass/SpecialBattlePassScheduler";
    _make_entry = &MakePassEntry<SpecialBattlePassActivityEntry>;
}

// Saved like the other passes' states, so an ended pass that still holds rewards is shown again
// after a restart.
ReopenBPState SpecialBattlePassActivity::ReopenState() const {
    const vexa::CookStorage* save = cook_storage(*this);
    return save ? as_state(save->ReopenSpecialBattlePassState()) : ReopenBPState::CanReOpen;
}

void SpecialBattlePassActivity::SetReopenState(ReopenBPState state) {
    if (vexa::CookStorage* save = cook_storage(*this)) save->SetReopenSpecialBattlePassState(as_value(state));
}

bool SpecialBattlePassActivity::in_mode() { return Services().Get<RestaurantModes>().IsSpecialMode(); }

// Goes past the event passes' constant true to the regular rule, so a bought run with nothing left
// to claim ends without a notice.
bool SpecialBattlePassActivity::enters_grace(const InnerActivityData& run) {
    return BattlePassCore::enters_grace(run);
}

// Takes the whole table with no map filter; a missing table gives no tiers.
std::vector<BattlePassTier> SpecialBattlePassActivity::build_tiers() const {
    std::vector<BattlePassTier> tiers;
    const vexa::InneractivityConfigGroup* tables = activity_tables();
    if (!tables || !tables->SpecialBattlePassActivityConfigList) return tiers;
    tiers.reserve(tables->SpecialBattlePassActivityConfigList->size());
    for (const auto& row : *tables->SpecialBattlePassActivityConfigList)
        tiers.push_back(tier_of(row, row.Id));
    return tiers;
}

std::vector<InnerActivityConfig> SpecialBattlePassActivity::create_config_list() {
    const vexa::InneractivityConfigGroup* tables = activity_tables();
    // All three tests are needed before front(), which is undefined on an empty list.
    if (!tables || !tables->SpecialBattlePassActivityConfigList ||
        tables->SpecialBattlePassActivityConfigList->empty())
        return {};
    const auto& first = tables->SpecialBattlePassActivityConfigList->front();
    InnerActivityConfig rule = event_rule(first.Id);
    rule.SetOriginConfig(&first);
    return {rule};
}

std::int32_t SpecialBattlePassActivity::GetShopConfigIdNormal() const {
    const auto* row = rule_row<vexa::SpecialBattlePassActivityConfig>(ConfigList);
    return row ? row->ShopConfigID1 : kDefaultSpecialProduct;
}

std::vector<std::int32_t> SpecialBattlePassActivity::popup_level_list() const {
    const vexa::InneractivityConfigGroup* tables = activity_tables();
    if (!tables || !tables->SpecialBattlePassActivityConfigList ||
        tables->SpecialBattlePassActivityConfigList->empty())
        return {};
    return tables->SpecialBattlePassActivityConfigList->front().PopupLevelList;
}

// No map is compared here: each level raised by the special event counts.
void SpecialBattlePassActivity::OnCompletedLevel(ZarnSpecialLevel* level) {
    if (level) add_progress(level_experience(level->GetConfig()));
}

// Connects to a different event than the map passes, so the id is only good for the matching
// disconnect below. It too must be released before the pass is destroyed.
std::uint64_t SpecialBattlePassActivity::subscribe_level_event(GameEventManager& hub) {
    return hub.OnCompletedSpecialLevel.Connect([this](ZarnSpecialLevel* level) { OnCompletedLevel(level); });
}

void SpecialBattlePassActivity::unsubscribe_level_event(GameEventManager& hub, std::uint64_t id) {
    hub.OnCompletedSpecialLevel.Disconnect(id);
}

}  // namespace game
