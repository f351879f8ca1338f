/*
 * Fills the strip's slots with the activities that have the most time left and keeps each slot's
 * countdown and progress fill moving. The strip's Init sorts the caller's list and hands one
 * activity to each slot. The slot's Init then asks the activity for its content panel, and Update
 * eases the fill every frame and refreshes the countdown on a one-second scheduler. Reading the
 * remaining time can itself end an expired run, so a refresh may change the activity as well as
 * the text.
 */
#include "game/liveops/activity_scheduler_ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/time.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/core/utils.h"
#include "game/liveops/activity_window.h"
#include "game/liveops/inner_activity.h"
#include "game/model/zarn_utils.h"
#include "platform/format.h"

namespace game {

namespace {

constexpr float kFillStep = 0.02f;  // of the distance left, per frame
constexpr std::int32_t kDaySeconds = 86'400;

// The tolerance grows with the larger value: near 1 it is about 0.000001. The tiny absolute floor
// matters when both values are 0, where a purely relative tolerance would be 0 and the strict
// comparison would call equal values different.
bool approximately(float a, float b) {
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.f * std::numeric_limits<float>::min());
    return std::fabs(b - a) < tolerance;
}

}  // namespace

void ActivitySchedulerUI::on_create() {
    _activity_ui_list.clear();
    // Node names count from 1 while the list counts from 0, so list entry 0 is "Root/Activity_1".
    for (int i = 1; i <= SlotCount; ++i)
        _activity_ui_list.emplace_back(create_ui<ActivitySchedulerActivityUI>(platform::Format("Root/Activity_{0}", i)));
}

ActivitySchedulerUI* ActivitySchedulerUI::Init(std::vector<InnerActivity*>& activity_list) {
    // The remaining time is asked once per activity: asking may close an expired run.
    std::vector<std::pair<std::int32_t, InnerActivity*>> keyed;
    keyed.reserve(activity_list.size());
    for (InnerActivity* activity : activity_list)
        keyed.emplace_back(activity ? activity->CalculateRemainingSeconds() : 0, activity);
    // Equal times keep the caller's order. A null activity counts as 0 and sinks to the end with
    // the expired ones: 7200, null, 90000 becomes 90000, 7200, null. The caller's own list is
    // rewritten in that order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) activity_list[i] = keyed[i].second;

    for (std::size_t i = 0; i < _activity_ui_list.size(); ++i) {
        ActivitySchedulerActivityUI* slot = _activity_ui_list[i].Get();
        if (!slot) continue;
        if (i < activity_list.size() && activity_list[i]) {
            // Must come before the slot's Init, whose refresh hides the slot again when no whole
            // second is left. The other order would show an ended activity.
            slot->GetObject().SetActive(true);
            slot->Init(activity_list[i]);
        } else {
            slot->GetObject().SetActive(false);
        }
    }
    return this;
}

// ---- one slot ----

void ActivitySchedulerUI::ActivitySchedulerActivityUI::on_create() {
    _progress_image = find_component<engine::Image>("ProgressImage");
    _timer_text = find_component<engine::RichTextLabel>("TimerGroup/TimerText");
    _content_rt = GetObject().Find("Content");
    if (!_content_rt) error("not found [Content] in [{0}]", GetObject().Name());
    register_button("ScheduleButton", [this] { on_clicked(); });
    _update_scheduler.Init(1.f);
}

void ActivitySchedulerUI::ActivitySchedulerActivityUI::Init(InnerActivity* activity) {
    _activity = activity;
    // The fill starts empty and heads for the activity's progress only after a second, so the
    // player sees it grow.
    engine::Ref<ActivitySchedulerActivityUI> self(this);
    // The handle reads null if the slot is gone when the second is over. The activity is looked up
    // at that moment too, so a slot given another activity meanwhile takes the progress of the new
    // one.
    delay_call(
        [self] {
            ActivitySchedulerActivityUI* slot = self.Get();
            if (InnerActivity* shown = slot ? slot->_activity.Get() : nullptr)
                slot->_final_progress = shown->SchedulerProgress();
        },
        1.f);
    if (engine::Image* image = _progress_image.Get()) image->SetFillAmount(0.f);
    // The kind decides whether it has a panel: it calls back with a template path, and the panel
    // is built under "Content". A kind that keeps the base InitSchedulerUI does not call back, and
    // no panel is made.
    if (activity)
        activity->InitSchedulerUI([this](const std::string& template_path,
                                         std::function<void(vexa::BaseUI*)> on_created) {
            auto* panel = create_ui<ActivitySchedulerActivityContent>(template_path, _content_rt.Get());
            if (panel && on_created) on_created(panel);
        });
    // Sets the timer text at once, without waiting for the first tick, and hides a slot that has
    // no activity or no time left.
    refresh();
}

void ActivitySchedulerUI::ActivitySchedulerActivityUI::refresh() {
    InnerActivity* activity = _activity.Get();
    const std::int32_t seconds = activity ? activity->CalculateRemainingSeconds() : 0;
    // Seconds are cut down, so a run with 999 ms left already counts as 0 and its slot hides just
    // before the run itself ends.
    if (seconds <= 0) {
        GetObject().SetActive(false);
        return;
    }
    // Exactly one day still shows as 24:00:00.
    const std::string text = seconds > kDaySeconds ? vexa::Utils::FormatSecondToTimeString(seconds, false)
                                                   : ZarnUtils::GetTimeString("%hh:%mm:%ss", seconds);
    if (engine::RichTextLabel* label = _timer_text.Get()) label->SetText(text);
}

void ActivitySchedulerUI::ActivitySchedulerActivityUI::Update() {
    // Each frame covers a fiftieth of the remaining distance, so the fill slows as it nears its
    // goal: from 0 towards 0.5 it goes to 0.01, then 0.0198.
    if (engine::Image* image = _progress_image.Get(); image && !approximately(image->FillAmount(), _final_progress))
        image->SetFillAmount(image->FillAmount() + (_final_progress - image->FillAmount()) * kFillStep);
    if (_update_scheduler.Tick(engine::Time::DeltaTime(), true)) refresh();
}

void ActivitySchedulerUI::ActivitySchedulerActivityUI::on_clicked() {
    InnerActivity* activity = _activity.Get();
    if (!activity) return;
    // Sent as a player's tap (is_auto false) and before the window opens. A tap leaves the
    // record's pop-up time and count alone, so it does not use up or delay an automatic pop-up.
    activity->SendActivityEvent(vexa::ActivityBI::ACTIVITY_EVENT_MAIN_WINDOW_POPUP, false);
    if (ActivityWindow* window = activity->OpenMainWindow()) activity->WatchMainWindowClose(*window);
}

}  // namespace game
