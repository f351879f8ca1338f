/*
 * Answers what the lobby and the level windows ask of the activities. One object is installed
 * under three service interfaces, and a call finds its kind by name in the manager, so no kind is
 * held here between calls. Window requests let the kind open its window and then hang the caller's
 * follow-up on that window's close. Progress values are read from and written to the save record
 * of the kind's current run. Questions only one kind can answer go through a cast to that kind's
 * answer interface, often with the service interface's own default when the cast fails.
 */
#include "game/liveops/live_ops_services.h"

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "framework/core/logger.h"
#include "framework/gamedata/activity_data_storage.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/base_ui.h"
#include "game/liveops/activity_entry_ui.h"
#include "game/liveops/activity_kind_answers.h"
#include "game/liveops/activity_scheduler_ui.h"
#include "game/liveops/activity_window.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

namespace {

// Runs the chain's follow-up once the window has closed, with whether the player left it to play.
void continue_on_close(ActivityWindow& window, std::function<void(bool)> on_close) {
    // An empty follow-up is not connected, since calling an empty std::function at the close would
    // throw.
    if (!on_close) return;
    // The follow-up moves into the listener because the window closes long after the caller's
    // frame has returned.
    window.OnWindowClose.Connect([on_close = std::move(on_close)](vexa::WindowUI& closed) {
        // The signal hands over the base window type, so the cast is needed to reach ClickedPlay.
        // It is read at the close, not when connecting, and a window of another type counts as not
        // left to play.
        const auto* main_window = dynamic_cast<const ActivityWindow*>(&closed);
        on_close(main_window && main_window->ClickedPlay);
    });
}

// Whether the column already holds a button for the activity.
bool has_entry(const engine::Object& column, const InnerActivity& activity) {
    // Looks at the column's direct children only and compares the kind by address. Children that
    // are null or carry no entry button are passed over.
    for (int i = 0; i < column.ChildCount(); ++i) {
        const engine::Object* child = column.Child(i);
        const auto* entry = child ? child->GetComponent<ActivityEntryUI>() : nullptr;
        if (entry && entry->Activity() == &activity) return true;
    }
    return false;
}

}  // namespace

// The manager builds this object at the end of its start, once the kinds are listed, and drops it
// in its clean-up before removing its own installation. The reference to the manager therefore
// holds for this object's whole life.
LiveOpsServices::LiveOpsServices(InnerActivityManager& manager) : _manager(manager) {
    _installations.push_back(manager.Services().Install<LobbyActivities>(*this));
    _installations.push_back(manager.Services().Install<LevelActivities>(*this));
    _installations.push_back(manager.Services().Install<LobbyActivityState>(*this));
}

LiveOpsServices::~LiveOpsServices() = default;

// The table decides the column of each button, 13 on the left and 9 on the right, and the order in
// which one refresh creates those that are due. A kind that opens later gets its button after the
// ones already made, whatever its row.
const std::vector<ActivityEntryRow>& LiveOpsServices::EntryRows() {
    // Built once at the first call and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<ActivityEntryRow> rows = {
        {true, activity_names::kFestivalRestaurant, "Activity/FestivalRestaurant/FestivalRestaurantButton"},
        {true, activity_names::kFestivalBattlePass, "Activity/FestivalBattlePass/FestivalBattlePassButton"},
        {true, activity_names::kChristmasRestaurant, "Activity/FestivalRestaurant2/FestivalRestaurantButton"},
        {true, activity_names::kChristmasBattlePass, "Activity/FestivalBattlePass2/FestivalBattlePassButton"},
        {true, activity_names::kSpecialRestaurant, "Activity/SpecialRestaurant/SpecialRestaurantButton"},
        {true, activity_names::kSpecialBattlePass, "Activity/SpecialBattlePass/SpecialBattlePassButton"},
        {true, activity_names::kJuniorFund, "Activity/JuniorFund/JuniorFundButton"},
        {true, activity_names::kBattlePass, "Activity/BattlePass/BattlePassButton"},
        {true, activity_names::kWeeklyRank, "Activity/WeeklyRank/WeeklyRankButton"},
        {true, activity_names::kMagicHat, "Activity/MagicHat/MagicHatButton"},
        {true, activity_names::kPuppyHouse, "Activity/PuppyHouse/PuppyHouseButton"},
        {true, activity_names::kFoodRush, "Activity/FoodRush/FoodRushButton"},
        {true, activity_names::kSweetCake, "Activity/SweetCake/SweetCakeButton"},
        {false, activity_names::kFestivalPack, "Activity/FestivalPack/FestivalPackButton"},
        {false, activity_names::kChristmasPack, "Activity/FestivalPack2/FestivalPackButton"},
        {false, activity_names::kSpecialPack, "Activity/SpecialPack/SpecialPackButton"},
        {false, activity_names::kGiftCar, "Activity/GIftCar/GIftCarButton"},
        {false, activity_names::kPiggyBank, "Activity/PiggyBank/PiggyBankButton"},
        {false, activity_names::kOnePlusOne, "Activity/OfferOnePlusOne/OfferOnePlusOneButton"},
        {false, activity_names::kStarterPack, "Activity/StarterPack/StarterPackButton"},
        {false, activity_names::kTimePack, "Activity/TimePack/TimePackButton"},
        {false, activity_names::kMagicGift, "Activity/MagicGift/MagicGiftButton"},
    };
    return rows;
}

// For callers that expect the kind to exist: a miss writes a warning on each call and answers
// null. Callers for which a missing kind is normal ask the manager directly and stay silent.
InnerActivity* LiveOpsServices::find(const std::string& activity_name) const {
    InnerActivity* activity = _manager.FindActivity(activity_name);
    if (!activity) _manager.warning("no activity named {0}", activity_name);
    return activity;
}

void LiveOpsServices::CheckActivityOpen() {
    // A copy: opening a run raises the open event, whose listeners may reach back in.
    const std::vector<InnerActivity*> kinds = _manager.ActivityList();
    // The answer is dropped, as asking is itself what opens a run that may open. A rule with
    // condition code 6 asks the starter pack on its own, so it does not depend on the pack having
    // had its turn in this loop.
    for (InnerActivity* activity : kinds) activity->CheckOpen(false);
}

// The follow-up is taken over only when the answer is true. On false it is never called, so the
// caller has to carry its chain on itself.
bool LiveOpsServices::PopupMainWindow(InnerActivity* activity, bool ignore_interval,
                                      std::function<void(bool)> on_close) {
    ActivityWindow* window = nullptr;
    // The checks run left to right: no kind, the kind declines, or it agrees without handing back
    // a window. All three count as nothing shown, because there would be no close to wait for.
    if (!activity || !activity->TryPopupMainWindow(window, ignore_interval) || !window) return false;
    continue_on_close(*window, std::move(on_close));
    return true;
}

// Keeps the same contract as PopupMainWindow: false means the follow-up will not run.
bool LiveOpsServices::PopupNotificationWindow(InnerActivity* activity, std::function<void(bool)> on_close) {
    ActivityWindow* window = nullptr;
    if (!activity || !activity->TryPopupNotificationWindow(window) || !window) return false;
    continue_on_close(*window, std::move(on_close));
    return true;
}

// Opens without the kind's popup decision, so no interval is passed. A null kind or a window that
// did not open answers false and leaves the follow-up uncalled.
bool LiveOpsServices::ShowMainWindow(InnerActivity* activity, std::function<void(bool)> on_close) {
    ActivityWindow* window = activity ? activity->OpenMainWindow() : nullptr;
    if (!window) return false;
    continue_on_close(*window, std::move(on_close));
    return true;
}

bool LiveOpsServices::TryPopupMainWindow(const std::string& activity_name, bool ignore_interval,
                                         std::function<void(bool)> on_close) {
    // An unknown name becomes a null kind, which the call answers with false after the warning
    // from find.
    return PopupMainWindow(find(activity_name), ignore_interval, std::move(on_close));
}

bool LiveOpsServices::TryPopupNotificationWindow(const std::string& activity_name, std::function<void(bool)> on_close) {
    return PopupNotificationWindow(find(activity_name), std::move(on_close));
}

bool LiveOpsServices::OpenMainWindow(const std::string& activity_name, std::function<void(bool)> on_close) {
    return ShowMainWindow(find(activity_name), std::move(on_close));
}

bool LiveOpsServices::TryPopupEndedWindow(const std::string& activity_name, std::function<void(bool)> on_close) {
    InnerActivity* activity = find(activity_name);
    // No IsOpen test here, since the run in question is over. Whether there is an ended run to
    // show is left to the kind.
    ActivityWindow* window = activity ? activity->TryPopupEndedWindow() : nullptr;
    if (!window) return false;
    continue_on_close(*window, std::move(on_close));
    return true;
}

// Only adds buttons: one whose activity has closed since is not removed here. Calling it again is
// harmless, because a kind already in its column is skipped.
void LiveOpsServices::RefreshActivityColumns(vexa::UIManager& ui, engine::Object& left_column,
                                             engine::Object& right_column) {
    for (const ActivityEntryRow& row : EntryRows()) {
        // Asked without find, as a kind that is not built would otherwise log a warning at each
        // refresh.
        InnerActivity* activity = _manager.FindActivity(row.ActivityName);
        engine::Object& column = row.Left ? left_column : right_column;
        if (!activity || !activity->IsOpen() || has_entry(column, *activity)) continue;
        // The new button is given its kind at once, since has_entry and FindActivityEntry
        // recognise a button by the kind it reports. If the template fails, the error is logged,
        // the loop goes on with the next row, and a later refresh tries again.
        if (auto* entry = activity->CreateEntryUI(ui, std::string(row.TemplatePath), column))
            entry->Init(activity);
        else
            _manager.error("no entry button template {0}", row.TemplatePath);
    }
}

// ---- the level windows ----

bool LiveOpsServices::IsFoodRushOpen() {
    InnerActivity* rush = _manager.FindActivity(activity_names::kFoodRush);
    return rush && rush->IsOpen();
}

bool LiveOpsServices::IsChristmasRestaurantOpen() { return IsOpen(activity_names::kChristmasRestaurant); }

int LiveOpsServices::AddPiggyBankReward() {
    InnerActivity* activity = find(activity_names::kPiggyBank);
    auto* bank = dynamic_cast<PiggyBankAnswers*>(activity);
    if (!bank) return LevelActivities::AddPiggyBankReward();
    // Only an open bank takes a drop: none while a restaurant mode is on, though its run goes on.
    return activity->IsOpen() ? bank->AddReward() : 0;
}

bool LiveOpsServices::OpenPiggyBankCollect(int reward) {
    auto* bank = dynamic_cast<PiggyBankAnswers*>(find(activity_names::kPiggyBank));
    // Unlike AddPiggyBankReward, this does not ask whether the bank is open; the bank itself
    // decides.
    return bank ? bank->OpenCollect(reward) : LevelActivities::OpenPiggyBankCollect(reward);
}

// True for a listed kind even while it is shut; IsOfferOnePlusOneOpen tells whether it is running.
bool LiveOpsServices::HasOfferOnePlusOne() { return Exists(activity_names::kOnePlusOne); }

bool LiveOpsServices::IsOfferOnePlusOneOpen() { return IsOpen(activity_names::kOnePlusOne); }

bool LiveOpsServices::CanOpenOfferOnePlusOne() {
    auto* offer = dynamic_cast<OnePlusOneAnswers*>(find(activity_names::kOnePlusOne));
    return offer ? offer->CanOpen() : LevelActivities::CanOpenOfferOnePlusOne();
}

void LiveOpsServices::OpenOfferOnePlusOne(bool bigger_bundle) {
    // Without a kind that can answer, nothing opens and the caller is not told.
    if (auto* offer = dynamic_cast<OnePlusOneAnswers*>(find(activity_names::kOnePlusOne)))
        offer->Open(bigger_bundle);
}

bool LiveOpsServices::IsWeeklyRankOpen() {
    InnerActivity* rank = _manager.FindActivity(activity_names::kWeeklyRank);
    return rank && rank->IsOpen();
}

ActivitySubStatus LiveOpsServices::GetWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig& row) {
    // The weekly rank's claim calls go to a service of its own, fetched anew each time so that no
    // pointer to it is kept here.
    return _manager.Services().Get<WeeklyRankLevelRewards>().GetClaimState(row);
}

void LiveOpsServices::UpdateWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig& row,
                                                 ActivitySubStatus state) {
    _manager.Services().Get<WeeklyRankLevelRewards>().UpdateClaimState(row, state);
}

bool LiveOpsServices::TryClaimWeeklyRankReward(const vexa::WeeklyRankActivityConfig& row,
                                               std::vector<RewardData>& rewards) {
    return _manager.Services().Get<WeeklyRankLevelRewards>().TryClaimReward(row, rewards);
}

// ---- the chain's own activity checks ----

bool LiveOpsServices::Exists(const std::string& activity_name) {
    // Asked of kinds that may not be built: a missing one is an answer, not a fault worth a warning.
    return _manager.FindActivity(activity_name) != nullptr;
}

bool LiveOpsServices::IsOpen(const std::string& activity_name) {
    InnerActivity* activity = _manager.FindActivity(activity_name);
    // A missing kind counts as shut, so callers need not ask Exists first.
    return activity && activity->IsOpen();
}

// Null when the kind is missing, has no current run, or the run has no record. The pointer is
// borrowed from the run's shared record, and records are bound again when the save is reset, so
// use it at once and do not store it.
vexa::ActivityDataStorage* LiveOpsServices::current_record(const std::string& activity_name) const {
    InnerActivity* activity = find(activity_name);
    const InnerActivityData* run = activity ? activity->CurrentActivity() : nullptr;
    return run ? run->Storage.get() : nullptr;
}

int LiveOpsServices::GetAnimationProgress(const std::string& activity_name) {
    InnerActivity* activity = find(activity_name);
    return activity ? activity->GetAnimtaionProgress() : 0;
}

void LiveOpsServices::SetProgressAnimationPlayed(const std::string& activity_name) {
    if (InnerActivity* activity = find(activity_name)) activity->SetProgressAnimationPlayed();
}

int LiveOpsServices::Progress(const std::string& activity_name) {
    const vexa::ActivityDataStorage* record = current_record(activity_name);
    // Zero can mean no progress or no run at all; a caller that must tell them apart has to ask
    // IsOpen as well.
    return record ? record->Progress() : 0;
}

int LiveOpsServices::AnimateProgress(const std::string& activity_name) {
    const vexa::ActivityDataStorage* record = current_record(activity_name);
    return record ? record->AnimateProgress() : 0;
}

void LiveOpsServices::SetAnimateProgress(const std::string& activity_name, int value) {
    // Without a current run the value is dropped silently apart from any warning by find, and the
    // next read gives 0.
    if (vexa::ActivityDataStorage* record = current_record(activity_name)) record->SetAnimateProgress(value);
}

int LiveOpsServices::RandomCheckCount(const std::string& activity_name) {
    const vexa::ActivityDataStorage* record = current_record(activity_name);
    return record ? record->RandomCheckCount() : 0;
}

void LiveOpsServices::SetRandomCheckCount(const std::string& activity_name, int value) {
    if (vexa::ActivityDataStorage* record = current_record(activity_name)) record->SetRandomCheckCount(value);
}

bool LiveOpsServices::HasRewardWaitClaim(const std::string& activity_name) {
    InnerActivity* activity = find(activity_name);
    return activity && activity->HasRewardWaitClaim();
}

int LiveOpsServices::PuppyHouseCurrentLevel() {
    auto* house = dynamic_cast<PuppyHouseAnswers*>(find(activity_names::kPuppyHouse));
    return house ? house->CurrentLevel() : LobbyActivityState::PuppyHouseCurrentLevel();
}

bool LiveOpsServices::IsBattlePassPurchased() {
    InnerActivity* pass = find(activity_names::kBattlePass);
    // Asks for the shown run, not the current one used by current_record, so the two need not be
    // the same run. A run without a record counts as not purchased.
    const InnerActivityData* shown = pass ? pass->ShownActivity() : nullptr;
    return shown && shown->Storage && shown->Storage->IsPurchase();
}

bool LiveOpsServices::TryOpenFestivalPassCloseWindow(bool christmas, vexa::WindowUI*& window) {
    auto* pass = dynamic_cast<PassCloseWindowAnswers*>(
        find(christmas ? activity_names::kChristmasBattlePass : activity_names::kFestivalBattlePass));
    // Written on each path, so the caller's earlier pointer cannot be mistaken for a window opened
    // now.
    window = pass ? pass->TryOpenCloseWindow() : nullptr;
    return window != nullptr;
}

// True only when the pack's window is really up. A false answer does not prove that no run was
// opened, because the window can fail after CheckOpen has succeeded.
bool LiveOpsServices::ArmEventPack(const std::string& activity_name, vexa::WindowUI*& window) {
    window = nullptr;
    InnerActivity* activity = find(activity_name);
    auto* pack = dynamic_cast<EventPackAnswers*>(activity);
    if (!pack) return false;
    // Must come before CheckOpen, so that the pack's open decision already sees the permission.
    // Nothing here takes it back when a later step fails.
    pack->SetCanOpen(true);
    if (!activity->CheckOpen(false)) return false;
    ActivityWindow* opened = activity->OpenMainWindow();
    if (!opened) return false;
    window = opened;
    return true;
}

engine::Object* LiveOpsServices::FindActivityEntry(engine::Object& column, const std::string& activity_name) {
    // Inactive entries count too: an entry scrolled out of view still takes its flight.
    for (int i = 0; i < column.ChildCount(); ++i) {
        engine::Object* child = column.Child(i);
        const auto* entry = child ? child->GetComponent<ActivityEntryUI>() : nullptr;
        // Matches by name, where has_entry matches by address, and returns the child node itself
        // and not its button component.
        if (entry && entry->Activity() && entry->Activity()->ActivityName() == activity_name) return child;
    }
    return nullptr;
}

// Null when the node has no entry button, the button names no target, or the target has no
// RectTransform, so callers must be ready to skip the flight.
engine::RectTransform* LiveOpsServices::EntryFlyTarget(engine::Object& entry) {
    const auto* button = entry.GetComponent<ActivityEntryUI>();
    engine::Object* target = button ? button->FlyTarget() : nullptr;
    return target ? target->GetComponent<engine::RectTransform>() : nullptr;
}

void LiveOpsServices::PlayEntryAnimation(engine::Object& entry, int amount) {
    if (auto* button = entry.GetComponent<ActivityEntryUI>()) button->PlayAnimation(amount);
}

bool LiveOpsServices::CheckWeeklyRankFinishState(LobbyNext next) {
    // The follow-up is handed over to the weekly rank's lobby service and is not called here.
    return _manager.Services().Get<WeeklyRankLobby>().CheckActivityFinishState(std::move(next));
}

int LiveOpsServices::PiggyBankRewardEnd() {
    InnerActivity* bank = _manager.FindActivity(activity_names::kPiggyBank);
    // The run is read only while the bank is open. With a shut bank, no run, or a row of another
    // type, which OriginConfig logs as an error, the interface's default is returned.
    const InnerActivityData* run = bank && bank->IsOpen() ? bank->CurrentActivity() : nullptr;
    const auto* row = run ? run->OriginConfig<vexa::PiggyBankActivityConfig>() : nullptr;
    return row ? row->RewardEnd : LobbyActivityState::PiggyBankRewardEnd();
}

bool LiveOpsServices::IsBattlePassOpen() {
    InnerActivity* pass = _manager.FindActivity(activity_names::kBattlePass);
    return pass && pass->IsOpen();
}

int LiveOpsServices::BattlePassLevelExp() {
    if (!IsBattlePassOpen()) return 0;
    const vexa::InneractivityConfigGroup* tables = _manager.InneractivityConfigGroup();
    if (!tables || !tables->BattlePassActivityConfigList || tables->BattlePassActivityConfigList->empty()) return 0;
    // Taken from the table's first row, whichever rule started the open run. With AddExp 20 there
    // and 30 in the second row the answer is 20, and it is 0 while the pass is shut or the table
    // is empty.
    return tables->BattlePassActivityConfigList->front().AddExp;
}

bool LiveOpsServices::ShowActivityScheduler(vexa::UIManager& ui, engine::Object& parent) {
    return ShowScheduler(ui, parent, _manager.ActivityList());
}

// The list must hold no null, as its members are used unchecked. The manager's list meets this,
// because it adds a kind only after finding it registered.
bool LiveOpsServices::ShowScheduler(vexa::UIManager& ui, engine::Object& parent,
                                    const std::vector<InnerActivity*>& kinds) {
    std::vector<InnerActivity*> shown;
    for (InnerActivity* activity : kinds)
        if (activity->IsOpen() && activity->IsShowScheduler()) shown.push_back(activity);
    // Decided before the strip is created, so a window with nothing to show gets no empty strip.
    if (shown.empty()) return false;
    // The strip belongs to the window's node and goes with the window.
    auto* strip = vexa::BaseUI::Create<ActivitySchedulerUI>(std::string(ActivitySchedulerUI::DefaultPrefabPath),
                                                            &parent, ui, nullptr);
    if (!strip) {
        vexa::Logger::Error("LiveOpsServices: no scheduler strip template {0}", ActivitySchedulerUI::DefaultPrefabPath);
        return false;
    }
    // The strip receives the kinds in the order of the list given, which for ShowActivityScheduler
    // is the manager's creation order.
    strip->Init(shown);
    return true;
}

}  // namespace game
