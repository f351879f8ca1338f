/*
 * Draws the points events' window and handles the taps on its boxes. On creation the window reads
 * the activity once for the points, the bar and the boxes; afterwards only the countdown is
 * redrawn on each tick. Each box keeps its own copy of its row's state, chooses its animation from
 * it and passes a claim to the activity, which has the final say. A claim then runs in a fixed
 * order: grant, opening animation with touches off, claim window, and the close of this window if
 * the run is complete.
 */
#include "game/events/mini/point_box_windows.h"

#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/skeleton_animation.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/localize/localize_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/mini_event_common.h"
#include "game/events/mini/point_box_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_tips_window.h"

namespace game {

// Looked up anew on each call and null when the manager or the event is missing, so each caller
// needs an answer for that case.
template <class Kind, class Row>
Kind* PointBoxWindow<Kind, Row>::Activity() const {
    auto* manager = const_cast<PointBoxWindow*>(this)->Services().template Find<InnerActivityManager>();
    return manager ? manager->template GetActivity<Kind>() : nullptr;
}

// Expects the rows in rising order of threshold, as the first one above the points decides. With
// thresholds 10, 30 and 60 and 20 points, the second row is half filled: 1/3 + 0.5/3 = 0.5. Points
// at or past the last threshold give 1, and so does an empty table, which never reaches the
// division by n.
template <class Kind, class Row>
float PointBoxWindow<Kind, Row>::convert_progress(const std::vector<Row>& rows, int current) {
    const auto n = static_cast<float>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].ServeCustomer <= current) continue;
        const int prev = i == 0 ? 0 : rows[i - 1].ServeCustomer;
        const int span = rows[i].ServeCustomer - prev;
        // Two equal neighbouring thresholds, or a first one of 0, would leave a span of zero to
        // divide by.
        const float within = span > 0 ? static_cast<float>(current - prev) / static_cast<float>(span) : 0.f;
        return static_cast<float>(i) / n + within / n;
    }
    return 1.f;
}

template <class Kind, class Row>
void PointBoxWindow<Kind, Row>::on_create() {
    mini_events::BindRoot(*this);
    _timer = this->template find_component<engine::RichTextLabel>("Root/TimeLabel/Text");
    Kind* kind = Activity();
    const int points = kind ? kind->Points() : 0;
    if (auto* current = this->template find_component<engine::RichTextLabel>("Root/Current/Text"))
        current->SetText(std::to_string(points));
    const float value = kind ? convert_progress(kind->Rows(), points) : 0.f;
    if (auto* slider = this->template find_component<engine::Slider>("Root/Progress"))
        slider->SetValueWithoutNotify(value);
    // The arrow travels with the bar: a value of 0.5 puts it at 137.5 on its 275 span.
    if (_look.Arrow)
        if (engine::Object* arrow = this->GetObject().Find("Root/Progress/ArrowContent/Arrow"))
            arrow->GetTransform().SetLocalPosition({0.f, value * kArrowSpan, 0.f});
    if (_look.TitleSwitch) {
        vexa::LocalizeManager* localize = this->_localize_manager();
        // Without a localize manager this is false, so the ordinary title shows.
        const bool english = localize && localize->GetCurrentLanguage() == "English";
        if (engine::Object* title = this->GetObject().Find("Root/Title")) title->SetActive(!english);
        if (engine::Object* title = this->GetObject().Find("Root/Title_en")) title->SetActive(english);
    }
    // Object names count from 1 and rows from 0. A box without a row is hidden but stays in the
    // node list; rows beyond the third get no box.
    for (int k = 1; k <= kBoxes; ++k) {
        auto* node = this->template create_ui<RewardNodeUI>("Root/RewardContent/Reward_" + std::to_string(k));
        if (!node) continue;
        _nodes.emplace_back(node);
        const auto at = static_cast<std::size_t>(k - 1);
        const Row* row = kind && at < kind->Rows().size() ? &kind->Rows()[at] : nullptr;
        if (!row) {
            node->GetObject().SetActive(false);
            continue;
        }
        engine::Object* cake =
            _look.Cakes ? this->GetObject().Find("Root/Cake/Cake" + std::to_string(k)) : nullptr;
        node->Init(*this, row, cake);
    }
    this->register_button("Root/GoToButton", [this] {
        // Set before Close, so the flag already holds while the window is closing.
        this->ClickedPlay = true;
        mini_events::OpenLevelWindow(this->Services());
        this->Close();
    });
    this->register_button("Root/CloseButton", [this] { this->Close(); });
    if (_look.Help) this->register_button("Root/InfoButton", [this] { open_help(); });
    // Drawn once at creation so the label does not show the template's text until the first tick.
    draw_timer();
}

// Asks the activity for the seconds left each time rather than counting ticks down, so the label
// cannot drift from the run.
template <class Kind, class Row>
void PointBoxWindow<Kind, Row>::draw_timer() {
    Kind* kind = Activity();
    const std::int32_t seconds = kind ? kind->CalculateRemainingSeconds() : 0;
    if (engine::RichTextLabel* timer = _timer.Get()) timer->SetText(mini_events::TimerText(seconds));
}

template <class Kind, class Row>
void PointBoxWindow<Kind, Row>::on_tick(float) {
    draw_timer();
}

// ---- a box ----

template <class Kind, class Row>
void PointBoxWindow<Kind, Row>::RewardNodeUI::on_create() {
    _box = this->template find_component<engine::SkeletonAnimation>("BoxFigure", nullptr, false);
    this->register_button("BoxButton", [this] { on_box_clicked(); });
}

// All fields are set before refresh, which does nothing without a row and a window. The row is a
// plain pointer into the config table, so that table must outlive the box.
template <class Kind, class Row>
void PointBoxWindow<Kind, Row>::RewardNodeUI::Init(PointBoxWindow& window, const Row* row,
                                                   engine::Object* cake) {
    _window = &window;
    _row = row;
    _cake = cake;
    Kind* kind = window.Activity();
    _state = row && kind ? kind->GetStatus(*row) : ActivitySubStatus::None;
    refresh();
}

template <class Kind, class Row>
void PointBoxWindow<Kind, Row>::RewardNodeUI::refresh() {
    PointBoxWindow* window = _window.Get();
    if (!_row || !window) return;
    // The cake appears as soon as the threshold is reached and stays after the claim.
    if (window->_look.Cakes)
        if (engine::Object* cake = _cake.Get()) cake->SetActive(_state != ActivitySubStatus::None);
    if (window->_look.ClaimedMark) {
        if (_box.Get()) _box->GetObject().SetActive(_state != ActivitySubStatus::Claimed);
        if (engine::Object* complete = this->GetObject().Find("Complete"))
            complete->SetActive(_state == ActivitySubStatus::Claimed);
    }
    // The name is built from the row's Id, not the box's position: Id 2 plays "lv2idle" while
    // waiting, "lv2open_idle" once claimed and "lv2idlejz" before it is reached. The box figure
    // therefore needs animations for the Ids used in the table.
    const char* suffix = _state == ActivitySubStatus::WaitClaim ? "idle"
                         : _state == ActivitySubStatus::Claimed ? "open_idle"
                                                                : "idlejz";
    _playing = "lv" + std::to_string(_row->Id) + suffix;
    if (engine::SkeletonAnimation* box = _box.Get()) box->SetAnimation(0, _playing, true);
}

// A box hidden for lack of a row was never initialised, so it has no row and a tap on it ends at
// the null check.
template <class Kind, class Row>
void PointBoxWindow<Kind, Row>::RewardNodeUI::on_box_clicked() {
    PointBoxWindow* window = _window.Get();
    Kind* kind = window ? window->Activity() : nullptr;
    vexa::UIManager* ui = this->GetUIManager();
    if (!_row || !kind || !ui) return;
    // A box that does not wait, whether locked or already claimed, only shows what it holds,
    // placed at TipsNode or at the box itself when that node is missing.
    if (_state != ActivitySubStatus::WaitClaim) {
        auto* tips = ui->template OpenWindow<CommonRewardTipsWindow>(vexa::UILayer::Common);
        engine::Object* anchor = this->GetObject().Find("TipsNode");
        if (tips)
            tips->Init(kind->CreateRewardDataList(*_row, false),
                       (anchor ? *anchor : this->GetObject()).GetTransform().Position());
        return;
    }
    std::vector<RewardData> rewards;
    bool all_claimed = false;
    // The activity checks the row again, so a stale waiting state here cannot pay twice. The
    // rewards are granted in this call, before the animation, and closing the window early does
    // not lose them.
    if (!kind->TryClaimReward(*_row, rewards, all_claimed, false)) return;
    if (engine::SkeletonAnimation* box = _box.Get())
        box->SetAnimation(0, "lv" + std::to_string(_row->Id) + "open", false);
    // Touches stay off while the box opens, since the box's own state remains WaitClaim until the
    // delay ends.
    ui->SetEnableTouch(false);
    // The box or the window may be destroyed during the delay, so the callback holds both through
    // Refs and checks each before use.
    const engine::Ref<RewardNodeUI> self(this);
    const engine::Ref<PointBoxWindow> owner(window);
    // On the window manager's clock, so the touches come back even if the window goes first.
    ui->DelayCall(
        [self, owner, ui, all_claimed, rewards = std::move(rewards)]() mutable {
            // Comes first and under no condition, because nothing else in this flow turns the
            // touches back on.
            ui->SetEnableTouch(true);
            if (RewardNodeUI* node = self.Get()) {
                node->_state = ActivitySubStatus::Claimed;
                node->refresh();
            }
            // Handed to the claim window when that opens, or called at once when it does not, so a
            // completed event's window is closed either way.
            auto after = [owner, all_claimed] {
                if (PointBoxWindow* w = owner.Get(); w && all_claimed) w->Close();
            };
            if (auto* claim = ui->template OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
                claim->Init(std::move(rewards), nullptr, after);
            else
                after();
        },
        kOpenSeconds);
}

// The template's bodies are in this file, so a further kind of window needs its own line here to
// link.
template class PointBoxWindow<SweetCakeActivity, vexa::SweetCakeActivityConfig>;
template class PointBoxWindow<FoodRushActivity, vexa::FoodRushActivityConfig>;

void SweetCakeWindow::open_help() {
    if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<SweetCakeHelpWindow>(vexa::UILayer::Common);
}

}  // namespace game
