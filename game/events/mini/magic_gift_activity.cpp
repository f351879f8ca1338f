/*
 * Counts completed levels as points of the current run, turns the points into a tier with its own
 * pack, and completes the run when such a pack is bought. The level signal raises the progress in
 * the run's storage. GetCurProgress computes tier, current and target from that number on each
 * call, and the scheduler, the entry and the purchase all start from its result.
 */
#include "game/events/mini/magic_gift_activity.h"

#include <algorithm>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/analytics/revenue_param.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/magic_gift_window.h"
#include "game/events/mini/mini_event_common.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/monetisation_services.h"

namespace game {

namespace {

constexpr std::int32_t kClaimed = static_cast<std::int32_t>(ActivitySubStatus::Claimed);

// Shows only the child at `index` of `parent`.
void show_only_child(engine::Object* parent, int index) {
    // A null parent is accepted, so callers can pass a failed Find straight in. An index beyond
    // the children hides them all.
    if (!parent) return;
    for (int i = 0; i < parent->ChildCount(); ++i) parent->Child(i)->SetActive(i == index);
}

}  // namespace

MagicGiftActivity::MagicGiftActivity() {
    _activity_name = activity_names::kMagicGift;
    ActivityDebugDisplayName = "魔法礼包";
}

const vexa::InneractivityConfigGroup* MagicGiftActivity::ConfigGroup() const {
    return mini_events::ActivityTables(*this);
}

const std::vector<vexa::MagicGiftActivityConfig>& MagicGiftActivity::Rows() const {
    return mini_events::RowsOf(ConfigGroup(), &vexa::InneractivityConfigGroup::MagicGiftActivityConfigList);
}

engine::Task MagicGiftActivity::on_init(vexa::ParamList param_list) {
    if (auto* hub = Services().Find<GameEventManager>()) {
        const engine::Ref<MagicGiftActivity> self(this);
        // The handler looks up the run at each completed level, so levels completed without a run
        // add nothing. It holds a Ref because the hub keeps the handler apart from this object's
        // lifetime; on_cleanup uses the returned id to disconnect it.
        _completed_id = hub->OnCompletedLevel.Connect([self](ZarnSublevel*) {
            MagicGiftActivity* me = self.Get();
            const InnerActivityData* run = me ? me->CurrentActivity() : nullptr;
            if (run && run->Storage) run->Storage->SetProgress(run->Storage->Progress() + 1);
        });
    } else {
        warning("no event hub: {0} counts nothing", _activity_name);
    }
    co_await InnerActivity::on_init(std::move(param_list));
}

engine::Task MagicGiftActivity::on_cleanup() {
    if (auto* hub = Services().Find<GameEventManager>()) hub->OnCompletedLevel.Disconnect(_completed_id);
    _completed_id = 0;
    co_await InnerActivity::on_cleanup();
}

std::vector<InnerActivityConfig> MagicGiftActivity::create_config_list() {
    if (Rows().empty()) {
        warning("create_config_list: no {0} rows; the event never opens", _activity_name);
        return {};
    }
    // The first row alone decides when the event opens; later rows matter only as tiers. Being a
    // reference, it keeps the address given to SetOriginConfig inside the table.
    const vexa::MagicGiftActivityConfig& first = Rows().front();
    InnerActivityConfig config = mini_events::WeekdayRule(first.Id, first.UnlockLevel, first.OpenDuration,
                                                          first.WeeklyOpenDayList, false);
    config.OpenInterval = first.OpenInterval;
    config.SetOriginConfig(&first);
    return {config};
}

void MagicGiftActivity::on_refresh_reminder() {
    // Only a waiting tier would show the dot, and no tier ever waits.
    HasReminder = false;
}

MagicGiftProgress MagicGiftActivity::GetCurProgress() const {
    const std::vector<vexa::MagicGiftActivityConfig>& rows = Rows();
    MagicGiftProgress progress;
    if (rows.empty()) return progress;
    const InnerActivityData* run = CurrentActivity();
    const int p = run && run->Storage ? run->Storage->Progress() : 0;
    const vexa::MagicGiftActivityConfig* row = &rows.front();
    int base = 0;
    int sum = 0;
    // Each pass adds the previous row's count, so sum is the number of points at which row i
    // starts. Counts of 3, 5 and 7 start the tiers at 0, 3 and 8: p = 4 gives tier 2 with base 3,
    // and so 1 of 5. The last row's count is never added, as no tier follows it.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        sum += rows[i - 1].WInCount;
        if (p >= sum) {
            progress.tier = static_cast<int>(i) + 1;
            row = &rows[i];
            base = sum;
        }
    }
    // The cap matters in the last tier, where points can go on growing: with counts 3, 5 and 7, p
    // = 20 is 12 past base 8 and is shown as 7 of 7.
    progress.current = std::min(p - base, row->WInCount);
    progress.target = row->WInCount;
    return progress;
}

ActivitySubStatus MagicGiftActivity::GetStatus(const vexa::MagicGiftActivityConfig& row) const {
    const InnerActivityData* run = CurrentActivity();
    // A missing run, storage or entry reads as None. Unlike the junior fund's GetStatus, this one
    // writes nothing to the store.
    const std::int32_t* state = run && run->Storage ? run->Storage->SubStatusDict().Find(row.Id) : nullptr;
    return state && *state == kClaimed ? ActivitySubStatus::Claimed : ActivitySubStatus::None;
}

float MagicGiftActivity::SchedulerProgress() {
    if (!CurrentActivity()) return 0.f;
    const MagicGiftProgress progress = GetCurProgress();
    return progress.target > 0 ? static_cast<float>(progress.current) / static_cast<float>(progress.target)
                               : 1.f;
}

void MagicGiftActivity::InitSchedulerUI(const SchedulerUIInit& init_callback) {
    if (!init_callback) return;
    // The tier is captured by value, so the content shows the tier of this call even if more
    // points arrive before it is built. Tiers count from 1 and children from 0.
    const int tier = GetCurProgress().tier;
    init_callback(std::string(MagicGiftWindow::SchedulerPrefabPath), [tier](vexa::BaseUI* content) {
        show_only_child(content ? &content->GetObject() : nullptr, tier - 1);
    });
}

void MagicGiftActivity::Purchase() {
    const MagicGiftProgress progress = GetCurProgress();
    const auto at = static_cast<std::size_t>(progress.tier - 1);
    // An empty table leaves the tier at 1, so `at` is 0 and fails the size test. The run is
    // checked as well because GetCurProgress answers even without one.
    if (!CurrentActivity() || at >= Rows().size()) return;
    const int shop = Rows()[at].ShopConfigID;
    const vexa::ActivityParam activity(_activity_name, false, "", 0);
    Services().Get<StoreService>().Purchase(shop,
                                            MakeRevenueParam(RevenuePlacement::Activity, shop, &activity));
}

void MagicGiftActivity::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    // The callback receives the purchase and not a tier, so the match below goes by shop id; a
    // purchase that matches no row leaves the run open.
    if (!CurrentActivity()) return;
    const std::vector<vexa::MagicGiftActivityConfig>& rows = Rows();
    // Any tier's pack completes the run; the store has granted the pack's contents itself.
    if (std::any_of(rows.begin(), rows.end(),
                    [&](const auto& row) { return row.ShopConfigID == purchase.shop_config.Id; }))
        CompleteCurrentActivity(true);
}

ActivityWindow* MagicGiftActivity::OpenMainWindow() {
    vexa::UIManager* ui = mini_events::UI(*this);
    return ui ? ui->OpenWindow<MagicGiftWindow>(vexa::UILayer::Common) : nullptr;
}

ActivityEntryUI* MagicGiftActivity::CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                                  engine::Object& column) {
    return vexa::BaseUI::Create<MagicGiftActivityEntry>(template_path, &column, ui, nullptr);
}

// ---- the entry ----

void MagicGiftActivityEntry::on_create() {
    FlyEntryUI::on_create();
    auto* manager = Services().Find<InnerActivityManager>();
    const MagicGiftActivity* gift = manager ? manager->GetActivity<MagicGiftActivity>() : nullptr;
    const MagicGiftProgress progress = gift ? gift->GetCurProgress() : MagicGiftProgress{};
    // Max goes by the tier number here, not by the target, so a change in the number of tiers must
    // reach kMaxTier too.
    const bool max = progress.tier == kMaxTier;
    if (auto* text = find_component<engine::RichTextLabel>("ProgressNode/Progress", nullptr, false))
        text->SetText(max ? std::string("max")
                          : std::to_string(progress.current) + "/" + std::to_string(progress.target));
    if (auto* bar = find_component<engine::Image>("ProgressNode/Bar", nullptr, false))
        bar->SetFillAmount(max || progress.target <= 0
                               ? 1.f
                               : static_cast<float>(progress.current) / static_cast<float>(progress.target));
    show_only_child(GetObject().Find("Icon"), progress.tier - 1);
}

}  // namespace game
