/*
 * Feeds BattlePassCore with the data of the regular pass and decides when a run may open. The
 * table plays two parts: its first row carries the settings that become the single opening rule,
 * and its rows in order become the tiers. Level wins, experience bundles and the better product
 * all end as progress in a run's record, from which the core works out level and rewards. The
 * reopen state lives in the save rather than in this object, so it outlasts a restart and can hold
 * back the next run.
 */
#include "game/events/battle_pass/battle_pass_activity.h"

#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/events/battle_pass/battle_pass_panels.h"
#include "game/events/battle_pass/battle_pass_set.h"
#include "game/events/battle_pass/battle_pass_window.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

namespace {

// Used when the rule's row is missing or its ShopConfigID list is too short: 57 stands in for
// entry 0, 58 for entry 1.
constexpr std::int32_t kDefaultNormalProduct = 57;
constexpr std::int32_t kDefaultBetterProduct = 58;

}  // namespace

BattlePassActivity::BattlePassActivity() {
    _activity_name = activity_names::kBattlePass;
    ActivityDebugDisplayName = "BattlePass";
    // Lets the core count levels past the final tier, and makes GetStatus leave that tier to the
    // final box.
    _endless = true;
    _scheduler_template = "Activity/BattlePass/BattlePassScheduler";
    _make_entry = &MakePassEntry<BattlePassActivityEntry>;
}

// Without a manager or a save this answers CanReOpen, which callers treat as no grace period.
ReopenBPState BattlePassActivity::ReopenState() const {
    InnerActivityManager* manager = ActivityManager();
    const vexa::CookStorage* save = manager ? manager->Storage().get() : nullptr;
    return save ? static_cast<ReopenBPState>(save->ReopenBattlePassState()) : ReopenBPState::CanReOpen;
}

// Without a save the new state is dropped, and ReopenState goes on answering CanReOpen.
void BattlePassActivity::SetReopenState(ReopenBPState state) {
    InnerActivityManager* manager = ActivityManager();
    if (vexa::CookStorage* save = manager ? manager->Storage().get() : nullptr)
        save->SetReopenBattlePassState(static_cast<std::int32_t>(state));
}

const vexa::BattlePassActivityConfig* BattlePassActivity::FirstRow() const {
    const vexa::InneractivityConfigGroup* tables = activity_tables();
    if (!tables || !tables->BattlePassActivityConfigList || tables->BattlePassActivityConfigList->empty())
        return nullptr;
    return &tables->BattlePassActivityConfigList->front();
}

// Table order must be kept: the core sums the costs in this order and takes the last entry as the
// final tier.
std::vector<BattlePassTier> BattlePassActivity::build_tiers() const {
    std::vector<BattlePassTier> tiers;
    const vexa::InneractivityConfigGroup* tables = activity_tables();
    if (!tables || !tables->BattlePassActivityConfigList) return tiers;
    tiers.reserve(
        tables->BattlePassActivityConfigList->size());  // a tier moves its four lists on each regrowth
    for (const vexa::BattlePassActivityConfig& row : *tables->BattlePassActivityConfigList)
        tiers.push_back({row.Id, row.Experience, row.RewardList, row.RewardCountList, row.BetterRewardList,
                         row.BetterRewardCountList});
    return tiers;
}

// The rule takes the first row's Id, and RefresLastActivity later matches stored records to the
// rule by that Id. An empty list means there is no rule to open by.
std::vector<InnerActivityConfig> BattlePassActivity::create_config_list() {
    const vexa::BattlePassActivityConfig* first = FirstRow();
    if (!first) return {};
    InnerActivityConfig rule;
    rule.Id = first->Id;
    rule.OpenTypeList = std::vector<std::int32_t>{1};
    rule.OpenParamList = {first->UnlockLevel};
    rule.OpenConditionOr = false;
    rule.OpenDuration = first->Duration;
    rule.OpenInterval = first->OpenInterval;
    rule.EnableReopen = true;
    rule.CompletedTimesLimit = 0;
    // Every weekday, so a re-opening waits only for the interval.
    rule.ReopenTypeList = std::vector<std::int32_t>{8, 8, 8, 8, 8, 8, 8};
    // One parameter for each entry above. A day can match only one of the seven, so they are
    // joined by "or"; asking for all at once could not be met.
    rule.ReopenParamList = {0, 1, 2, 3, 4, 5, 6};
    rule.ReopenConditionOr = true;
    rule.SetOriginConfig(first);
    return {rule};
}

bool BattlePassActivity::CheckOpen(bool print_log) {
    // No run starts during a grace period; a run still going is answered by the base.
    if (CalculateRemainingSeconds() <= 0 && ReopenState() != ReopenBPState::CanReOpen) return false;
    return InnerActivity::CheckOpen(print_log);
}

ActivityWindow* BattlePassActivity::OpenMainWindow() {
    vexa::UIManager* ui = pass_ui_manager(*this);
    return ui ? OpenPassWindow(*ui, RegularPassSet()) : nullptr;
}

// A window that fails to open, or is of another type, leaves the state at NeedNotice, so a later
// call tries again.
ActivityWindow* BattlePassActivity::TryPopupEndedWindow() {
    if (ReopenState() != ReopenBPState::NeedNotice) return nullptr;
    auto* window = dynamic_cast<BattlePassWindow*>(OpenMainWindow());
    if (!window) return nullptr;
    window->SetEndNodeActive(true);
    // HasNotice still keeps a new run from starting; the next on_init turns it into CanReOpen.
    SetReopenState(ReopenBPState::HasNotice);
    return window;
}

std::vector<std::int32_t> BattlePassActivity::popup_level_list() const {
    const vexa::BattlePassActivityConfig* first = FirstRow();
    return first ? first->PopupLevelList : std::vector<std::int32_t>{};
}

std::int32_t BattlePassActivity::GetShopConfigIdNormal() const {
    const auto* row = rule_row<vexa::BattlePassActivityConfig>(ConfigList);
    return row && !row->ShopConfigID.empty() ? row->ShopConfigID[0] : kDefaultNormalProduct;
}

// The better product is entry 1, so a row that lists a single product still gives the default
// here.
std::int32_t BattlePassActivity::GetShopConfigIdBetter() const {
    const auto* row = rule_row<vexa::BattlePassActivityConfig>(ConfigList);
    return row && row->ShopConfigID.size() >= 2 ? row->ShopConfigID[1] : kDefaultBetterProduct;
}

bool BattlePassActivity::IsPassProduct(std::int32_t shop_config_id) const {
    return shop_config_id == GetShopConfigIdNormal() || shop_config_id == GetShopConfigIdBetter();
}

namespace {
// The count at `index` of the bundle row of that shop row; 0 without one.
std::int32_t bundle_count(const vexa::GameConfigGroup* tables, std::int32_t shop_config_id,
                          std::size_t index) {
    const vexa::BundleConfig* bundle =
        tables ? vexa::ConfigExtension::GetBundleConfigByShopId(*tables, shop_config_id) : nullptr;
    // The index counts from 0: a bundle with one count answers 0 for index 1.
    return bundle && bundle->BundleItemCountList.size() > index ? bundle->BundleItemCountList[index] : 0;
}
}  // namespace

std::int32_t BattlePassActivity::BetterProductExperience() const {
    return bundle_count(game_tables(), GetShopConfigIdBetter(), 1);
}

void BattlePassActivity::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    const vexa::ShopConfig& shop_config = purchase.shop_config;
    // CurActivity, not CurrentActivity: in the grace period a purchase goes to the ended run,
    // which opens its paid track afterwards.
    const InnerActivityData* run = CurActivity();
    // Tested before take_purchase_once, so a purchase that this pass cannot apply is not taken
    // here.
    if (!run || !run->Storage || !IsPassProduct(shop_config.Id)) return;
    // The better product's bonus must come once per purchase, however often it is reported.
    if (!take_purchase_once(purchase)) return;
    vexa::ActivityDataStorage& record = *run->Storage;
    if (shop_config.Id == GetShopConfigIdNormal()) record.SetIsPurchase(true);
    if (shop_config.Id == GetShopConfigIdBetter()) {
        record.SetIsPurchase(true);
        // The bonus adds to what was earned: progress 120 and a bundle count of 300 give 420.
        // Level and claimable rewards follow at the next RefreshProgress.
        record.SetProgress(record.Progress() + BetterProductExperience());
    }
}

bool BattlePassActivity::AddBattlePassExperience(int experience) {
    // add_progress reports nothing when there is no run, so the check is made here to give the
    // caller a true answer.
    if (experience <= 0 || !IsOpen()) return false;
    add_progress(experience);
    return true;
}

engine::Task BattlePassActivity::on_init(vexa::ParamList param_list) {
    // Installed before the base start, which waits a frame. From here on the pass can be found as
    // a service, and IsOpen decides whether it takes experience.
    _experience_installation = Services().Install<BattlePassExperience>(*this);
    co_await BattlePassCore::on_init(std::move(param_list));
}

engine::Task BattlePassActivity::on_cleanup() {
    // Removed before the base clean-up, so that no bundle is sent to a pass that is being taken
    // down.
    _experience_installation.Remove();
    co_await BattlePassCore::on_cleanup();
}

// Each win adds the first row's AddExp, whatever the level was. No open check is needed, as
// add_progress ignores a win without a current run.
void BattlePassActivity::OnCompletedLevel(ZarnSublevel*) {
    const vexa::BattlePassActivityConfig* first = FirstRow();
    if (first) add_progress(first->AddExp);
}

std::uint64_t BattlePassActivity::subscribe_level_event(GameEventManager& hub) {
    // The lambda holds a bare `this`, so the returned id must be disconnected before the pass is
    // destroyed; the core keeps the id and does so in on_cleanup.
    return hub.OnCompletedLevel.Connect([this](ZarnSublevel* level) { OnCompletedLevel(level); });
}

void BattlePassActivity::unsubscribe_level_event(GameEventManager& hub, std::uint64_t id) {
    hub.OnCompletedLevel.Disconnect(id);
}

}  // namespace game
