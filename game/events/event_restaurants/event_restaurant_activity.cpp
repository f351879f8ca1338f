/*
 * Runs the life cycle of the three event restaurants as activities: when they may open, what opens
 * and closes with them, and which window or world their entry leads to. EventRestaurantActivity
 * holds the shared flow and picks names, ids and managers by kind, while subclasses supply the
 * configuration and wipe their own level progress. The seasonal pair adds a calendar window, which
 * create_config_list computes and CheckOpen later tests. The shown flag in the CookStorage decides
 * whether an entry opens the invitation or goes straight into the game, and closing the event
 * resets it.
 */
#include "game/events/event_restaurants/event_restaurant_activity.h"

#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/events/event_restaurants/event_restaurant_windows.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/store/offers/event_pack_activity.h"
#include "platform/clock.h"

namespace game {

namespace {

constexpr std::int32_t kReachedLevel = 1;  // the open condition: the highest won sublevel reaches p

// The clock works in milliseconds while the windows are kept in seconds, hence the division.
// Months count from 1, so 10 is October.
std::int64_t utc_seconds(int year, int month, int day, int hour) {
    return platform::UnixMsFromCivil({year, month, day, hour}) / 1000;
}

}  // namespace

// ---- what the three events share ----

EventRestaurantActivity::EventRestaurantActivity(EventRestaurant kind, std::string_view display_name,
                                                 std::string_view scheduler_template)
    : _kind(kind), _scheduler_template(scheduler_template), _windows(*this) {
    _activity_name = std::string(FactsOf(kind).ActivityName);
    ActivityDebugDisplayName = std::string(display_name);
}

engine::Task EventRestaurantActivity::on_init(vexa::ParamList param_list) {
    // Allows one new automatic popup after each initialisation.
    hasPop = false;
    // Both window services are installed before the base initialisation is awaited, so they can
    // already be found while it runs. The two handles are kept because on_cleanup removes the
    // services through them, in reverse order.
    _mode_windows_installation = Services().Install<EventModeWindows>(_windows);
    _close_windows_installation = Services().Install<EventPassCloseWindows>(_windows);
    co_await InnerActivity::on_init(std::move(param_list));
}

engine::Task EventRestaurantActivity::on_cleanup() {
    _close_windows_installation.Remove();
    _mode_windows_installation.Remove();
    co_return;
}

// Null while the activity has no manager or the manager has no storage, so callers have to test
// the result.
vexa::CookStorage* EventRestaurantActivity::cook() const {
    InnerActivityManager* manager = ActivityManager();
    return manager ? manager->Storage().get() : nullptr;
}

void EventRestaurantActivity::on_opened() {
    InnerActivityManager* manager = ActivityManager();
    auto* pack =
        manager ? dynamic_cast<EventPackActivity*>(manager->FindActivity(FactsOf(_kind).PackName)) : nullptr;
    // The cast also yields null when an activity of that name exists but is not an
    // EventPackActivity, so both cases end in the error. The restaurant event stays open either
    // way.
    if (pack)
        pack->OpenByActivity();
    else
        error("on_opened: no pack {0} to open", FactsOf(_kind).PackName);
}

void EventRestaurantActivity::on_closed(const InnerActivityData&) {
    // The pass first, then the pack, both as ended by time.
    close_companions(ActivityStatus::TimeEnd);
    vexa::CookStorage* storage = cook();
    // The companions are closed by now even if there is no save to reset.
    if (!storage) return;
    SetShownFlag(*storage, _kind, false);
    // Has to come before RefreshStorage below, which would otherwise reread the progress that is
    // about to be wiped.
    clear_level_progress(*storage);
    // The restaurant's level objects follow the wiped save at once.
    if (ZarnManager* zarn = Services().Find<ZarnManager>())
        if (ZarnRestaurant* restaurant = zarn->GetRestaurant(FactsOf(_kind).WorldId))
            restaurant->RefreshStorage();
}

// A null result does not always mean failure: it is also returned when the player is sent directly
// into the event's world and no window is needed.
ActivityWindow* EventRestaurantActivity::OpenMainWindow() {
    const vexa::CookStorage* storage = cook();
    // Missing storage counts as not shown, so the entry falls back to the invitation window.
    if (storage && ShownFlag(*storage, _kind)) {
        if (EventRestaurantManager* manager = FindModeManager(Services(), _kind))
            manager->EnterGame();
        else
            error("OpenMainWindow: no mode manager for world {0}", FactsOf(_kind).WorldId);
        return nullptr;
    }
    InnerActivityManager* manager = ActivityManager();
    vexa::Framework* framework = manager ? manager->Framework() : nullptr;
    vexa::UIManager* ui = framework ? framework->UIManager() : nullptr;
    if (!ui) return nullptr;
    switch (_kind) {
        case EventRestaurant::Special:
            return ui->OpenWindow<SpecialRestaurantWindow>(vexa::UILayer::Common);
        case EventRestaurant::Festival:
            return ui->OpenWindow<FestivalRestaurantWindow>(vexa::UILayer::Common);
        case EventRestaurant::Christmas:
            break;
    }
    return ui->OpenWindow<ChristmasRestaurantWindow>(vexa::UILayer::Common);
}

bool EventRestaurantActivity::try_open_notification_window(ActivityWindow*& window) {
    window = nullptr;
    const vexa::CookStorage* storage = cook();
    // The shown flag is tested here as well because OpenMainWindow would then enter the world, and
    // an automatic popup must not pull the player into a game.
    if (hasPop || (storage && ShownFlag(*storage, _kind))) return false;
    window = OpenMainWindow();
    // Set even if no window came up, so a failed attempt is not repeated until on_init runs again.
    hasPop = true;
    return window != nullptr;
}

float EventRestaurantActivity::SchedulerProgress() {
    const InnerActivityData* run = CurrentActivity();
    // Without a current run or its storage there is no progress to read, so the result is zero.
    if (!run || !run->Storage) return 0.f;
    const auto p = static_cast<float>(run->Storage->Progress());
    if (p < 4.f) return p / 3.f;
    if (p > 6.f) return 1.f;
    return (p - 3.f) / 6.f;
}

void EventRestaurantActivity::InitSchedulerUI(const SchedulerUIInit& init_callback) {
    // The template needs no further setup, so the callback gets an empty function instead of a
    // null one. The caller may pass an empty init_callback, which is skipped.
    if (init_callback) init_callback(_scheduler_template, [](vexa::BaseUI*) {});
}

// ---- the special restaurant ----

SpecialRestaurantActivity::SpecialRestaurantActivity()
    : EventRestaurantActivity(EventRestaurant::Special, "活动餐厅",
                              "Activity/SpecialRestaurant/SpecialRestaurantScheduler") {}

std::vector<InnerActivityConfig> SpecialRestaurantActivity::create_config_list() {
    InnerActivityManager* manager = ActivityManager();
    const vexa::InneractivityConfigGroup* tables = manager ? manager->InneractivityConfigGroup() : nullptr;
    if (!tables || !tables->SpecialRestaurantActivityConfigList ||
        tables->SpecialRestaurantActivityConfigList->empty()) {
        error("create_config_list: the SpecialRestaurantActivity table has no row; the event never opens");
        return {};
    }
    // Only the first row counts; later rows are ignored. It is bound by reference so that
    // SetOriginConfig gets the address of the table's own row and not of a local that ends with
    // this call.
    const vexa::SpecialRestaurantActivityConfig& row = tables->SpecialRestaurantActivityConfigList->front();
    InnerActivityConfig config;
    config.Id = row.Id;
    // The type and parameter lists belong together by position. With an UnlockLevel of 20, the
    // event can open once the highest won sublevel reaches 20.
    config.OpenTypeList = std::vector<std::int32_t>{kReachedLevel};
    config.OpenParamList = {row.UnlockLevel};
    config.OpenDuration = row.OpenDuration;
    config.EnableReopen = false;  // a configuration id runs once
    config.SetOriginConfig(&row);
    return {config};
}

void SpecialRestaurantActivity::clear_level_progress(vexa::CookStorage& storage) {
    storage.PassedSpecialLevels().Clear();
}

// ---- the festival and Christmas restaurants ----

std::vector<InnerActivityConfig> SeasonalRestaurantActivity::create_config_list() {
    // The local year when the game starts picks the window, whose dates are in UTC: a start on
    // 1 January before 08:00 UTC already looks at the December to come.
    std::tie(_window_start, _window_end) = window_of(platform::LocalNow().year);
    InnerActivityManager* manager = ActivityManager();
    const vexa::InneractivityConfigGroup* tables = manager ? manager->InneractivityConfigGroup() : nullptr;
    if (!tables || !tables->FestivalRestaurantActivityConfigList ||
        tables->FestivalRestaurantActivityConfigList->empty()) {
        error("create_config_list: the FestivalRestaurantActivity table has no row; the event never opens");
        return {};
    }
    // Both seasonal events read the same first row, so they share its id.
    const vexa::FestivalRestaurantActivityConfig& row = tables->FestivalRestaurantActivityConfigList->front();
    InnerActivityConfig config;
    config.Id = row.Id;
    config.OpenTypeList = std::vector<std::int32_t>{kReachedLevel};
    config.OpenParamList = {row.UnlockLevel};
    // Lasts as long as the whole window, in seconds; the OpenDuration column is not used here. The
    // Festival window of 23 days and 8 hours gives 2,016,000.
    config.OpenDuration = static_cast<std::uint64_t>(_window_end - _window_start);
    // The row's id is the same every year, so without reopening the event could not run again in a
    // later season.
    config.EnableReopen = true;
    config.SetOriginConfig(&row);
    return {config};
}

// Relies on the window stored by create_config_list, which must have run before. The window is not
// recomputed here, so it keeps the year that was current at that time.
bool SeasonalRestaurantActivity::CheckOpen(bool print_log) {
    // A run with time left skips the calendar test and is judged by the base class alone.
    if (CalculateRemainingSeconds() > 0) return InnerActivity::CheckOpen(print_log);
    const auto now = static_cast<std::int64_t>(vexa::Utils::CurrentTimestamp() / 1000);
    // Both ends are excluded: the event is still closed in the exact second the window starts and
    // closed again in the second it ends.
    if (now <= _window_start || now >= _window_end) {
        if (print_log)
            log("{0} 活动未开启: outside its window {1} to {2}", ActivityDebugDisplayName, _window_start,
                _window_end);
        return false;
    }
    return InnerActivity::CheckOpen(print_log);
}

// The two seasonal events share a configuration row but not their progress, so only the lists of
// the closing event may be cleared. Each has a passed list and a passed-show list, and both go
// together.
void SeasonalRestaurantActivity::clear_level_progress(vexa::CookStorage& storage) {
    if (Kind() == EventRestaurant::Christmas) {
        storage.PassedChristmasLevels().Clear();
        storage.PassedShowChristmasLevels().Clear();
    } else {
        storage.PassedFestivalLevels().Clear();
        storage.PassedShowFestivalLevels().Clear();
    }
}

FestivalRestaurantActivity::FestivalRestaurantActivity()
    : SeasonalRestaurantActivity(EventRestaurant::Festival, "节日餐厅",
                                 "Activity/FestivalRestaurant/FestivalRestaurantScheduler") {}

std::pair<std::int64_t, std::int64_t> FestivalRestaurantActivity::window_of(int year) const {
    // From 15 October 00:00 to 7 November 08:00 UTC, within one year.
    return {utc_seconds(year, 10, 15, 0), utc_seconds(year, 11, 7, 8)};
}

ChristmasRestaurantActivity::ChristmasRestaurantActivity()
    : SeasonalRestaurantActivity(EventRestaurant::Christmas, "圣诞节",
                                 "Activity/FestivalRestaurant2/FestivalRestaurantScheduler") {}

std::pair<std::int64_t, std::int64_t> ChristmasRestaurantActivity::window_of(int year) const {
    // The end falls in the following year: for 2024 the window runs from 15 December 2024 00:00 to
    // 1 January 2025 08:00 UTC, which is 1,497,600 seconds.
    return {utc_seconds(year, 12, 15, 0), utc_seconds(year + 1, 1, 1, 8)};
}

}  // namespace game
