/*
 * Shows one tier of the ladder at a time and drives its claims. PuppyHouseWindow::refresh_level
 * binds the three nodes to the current tier's rows and sets the bar's goal, which Update then
 * approaches. A tap or checkReceive leads to on_box_clicked, which claims through the activity,
 * and the callback given to the reward window schedules the next checkReceive. Nodes keep a
 * snapshot of their claim state, so they must be bound again when the tier changes. The warning
 * window passes the player's choice on to GiveUpChoice.
 */
#include "game/events/mini/puppy_house_windows.h"

#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/localize/localize_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/mini_event_common.h"
#include "game/events/mini/puppy_house_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_tips_window.h"

namespace game {

namespace {

// The bar's share of each house of a tier.
constexpr float kTierWeights[PuppyHouseActivity::kRowsPerTier] = {0.13f, 0.44f, 0.43f};
// The share of the remaining distance the bar covers in one Update: towards 0.5 it goes 0, 0.05,
// 0.095 and so on, slowing as it nears the goal.
constexpr float kApproach = 0.1f;
constexpr engine::Color kLocked{0.5f, 0.5f, 0.5f, 1.f};
constexpr engine::Color kReached{1.f, 1.f, 1.f, 1.f};

}  // namespace

// ---- the window ----

PuppyHouseActivity* PuppyHouseWindow::Activity() const {
    auto* manager = const_cast<PuppyHouseWindow*>(this)->Services().Find<InnerActivityManager>();
    return manager ? manager->GetActivity<PuppyHouseActivity>() : nullptr;
}

void PuppyHouseWindow::on_create() {
    mini_events::BindRoot(*this);
    _timer = find_component<engine::RichTextLabel>("Root/TimeLabel/Text");
    _current = find_component<engine::RichTextLabel>("Root/Current/Text");
    _progress = find_component<engine::Slider>("Root/Progress");
    vexa::LocalizeManager* localize = _localize_manager();
    // Without a localize manager this is false, so the non-English title shows.
    const bool english = localize && localize->GetCurrentLanguage() == "English";
    if (engine::Object* title = GetObject().Find("Root/Title")) title->SetActive(!english);
    if (engine::Object* title = GetObject().Find("Root/Title_en")) title->SetActive(english);
    register_button("Root/GoToButton", [this] { on_goto_clicked(); });
    register_button("Root/CloseButton", [this] { Close(); });
    register_button("Root/InfoButton", [this] {
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<PuppyHouseHelpWindow>(vexa::UILayer::Common);
    });
    // The nodes must exist before refresh_level below, which binds rows to them; the delayed
    // checkReceive in turn relies on the states that binding sets.
    for (int k = 1; k <= PuppyHouseActivity::kRowsPerTier; ++k)
        if (auto* node = create_ui<RewardNodeUI>("Root/RewardContent/Reward_" + std::to_string(k)))
            _nodes.emplace_back(node);
    refresh_level();
    refresh();
    delay_call([this] { checkReceive(); }, kFirstClaimDelay);
}

// Fills each house's weight in turn, with the last one in proportion to the wins made since the
// previous row. With WinCounts 1, 3 and 5 and a streak of 2, the first house gives 0.13 and the
// second 0.44 * (2 - 1) / (3 - 1) = 0.22, so the bar stands at 0.35. A tier that runs past the
// table reads as full.
float PuppyHouseWindow::convert_progress(const std::vector<vexa::PuppyHouseActivityConfig>& rows,
                                         int streak) const {
    PuppyHouseActivity* house = Activity();
    const int tier = house ? house->curLevel : 0;
    float sum = 0.f;
    for (int i = 0; i < PuppyHouseActivity::kRowsPerTier; ++i) {
        const auto at = static_cast<std::size_t>(i + PuppyHouseActivity::kRowsPerTier * tier);
        if (at >= rows.size()) return 1.f;
        const int win = rows[at].WinCount;
        if (streak < win) {
            // The streak restarts with each tier, so its first house measures from 0 and not from
            // the previous tier's last row.
            const int previous = i == 0 ? 0 : rows[at - 1].WinCount;
            const int span = win - previous;
            return sum +
                   kTierWeights[i] *
                       (span > 0 ? static_cast<float>(streak - previous) / static_cast<float>(span) : 1.f);
        }
        sum += kTierWeights[i];
    }
    return 1.f;
}

void PuppyHouseWindow::refresh_level() {
    PuppyHouseActivity* house = Activity();
    // Once the run is over the nodes keep what they last showed.
    if (!house || !house->CurrentActivity()) return;
    house->refresh_level();
    const std::vector<vexa::PuppyHouseActivityConfig>& rows = house->Rows();
    _final_progress = convert_progress(rows, house->Streak());
    // The bar starts from empty each time, so Update fills it visibly up to _final_progress.
    if (engine::Slider* slider = _progress.Get()) slider->SetValueWithoutNotify(0.f);
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        RewardNodeUI* node = _nodes[i].Get();
        if (!node) continue;
        const std::size_t at =
            i + PuppyHouseActivity::kRowsPerTier * static_cast<std::size_t>(house->curLevel);
        if (at < rows.size()) {
            node->GetObject().SetActive(true);
            node->Init(*this, &rows[at], static_cast<int>(at) + 1);
        } else {
            node->GetObject().SetActive(false);
        }
    }
}

void PuppyHouseWindow::refresh() {
    PuppyHouseActivity* house = Activity();
    if (engine::RichTextLabel* current = _current.Get())
        current->SetText(std::to_string(house ? house->Streak() : 0));
    const std::int32_t seconds = house ? house->CalculateRemainingSeconds() : -1;
    // A negative count, such as the -1 used without an activity, leaves the old text in place.
    if (engine::RichTextLabel* timer = _timer.Get(); timer && seconds >= 0)
        timer->SetText(mini_events::TimerText(seconds));
}

void PuppyHouseWindow::on_tick(float) { refresh(); }

void PuppyHouseWindow::Update() {
    engine::Slider* slider = _progress.Get();
    if (!slider || mini_events::Approximately(slider->Value(), _final_progress)) return;
    slider->SetValueWithoutNotify(slider->Value() + (_final_progress - slider->Value()) * kApproach);
}

// Claims at most one house per call; on_box_clicked arranges the next call. Hidden nodes are
// skipped because they may still hold the state of a row from an earlier tier.
void PuppyHouseWindow::checkReceive() {
    if (!GetObject().ActiveInHierarchy()) return;
    for (const engine::Ref<RewardNodeUI>& ref : _nodes)
        if (RewardNodeUI* node = ref.Get();
            node && node->GetObject().ActiveInHierarchy() && node->State() == ActivitySubStatus::WaitClaim) {
            node->on_box_clicked();
            return;
        }
}

void PuppyHouseWindow::on_goto_clicked() {
    ClickedPlay = true;
    mini_events::OpenLevelWindow(Services());
    Close();
}

// ---- a house ----

void PuppyHouseWindow::RewardNodeUI::on_create() {
    _house = find_component<engine::Image>("House");
    _complete = GetObject().Find("Complete");
    _tips = find_component<engine::RichTextLabel>("Tips/Text");
}

// Runs again on the same node at each tier change, so the old reward items are cleared first. The
// index is the row's position in the whole table counted from 1, which picks a different house
// picture for each row.
void PuppyHouseWindow::RewardNodeUI::Init(PuppyHouseWindow& window, const vexa::PuppyHouseActivityConfig* row,
                                          int index) {
    _window = &window;
    _row = row;
    PuppyHouseActivity* house = window.Activity();
    _state = row && house ? house->GetStatus(*row) : ActivitySubStatus::None;
    engine::Object* rewards = GetObject().Find("Reward");
    mini_events::ClearChildren(rewards);
    if (row && house && GetUIManager())
        for (const RewardData& reward : house->CreateRewardDataList(*row, false))
            mini_events::AddRewardItem(*GetUIManager(), std::string(RewardPrefabPath), rewards, reward,
                                       "RewardIcon", "Text_Z1");
    if (engine::RichTextLabel* tips = _tips.Get())
        tips->SetText(row ? std::to_string(row->WinCount) : std::string());
    if (engine::Image* image = _house.Get()) {
        image->SetSprite(std::string(HouseAtlas), "156-Puppy House-house-" + std::to_string(index));
        // The native size has to be applied first, since the position below is computed from the
        // resulting height.
        image->SetNativeSize();
        if (auto* rect = image->GetObject().GetComponent<engine::RectTransform>()) {
            engine::Transform& transform = image->GetObject().GetTransform();
            // A height of 101 puts y at -260 and a height of 141 at -240: y rises by half the
            // extra height, which keeps the lower edge level for a picture pivoted at its centre.
            transform.SetLocalPosition(
                {transform.LocalPosition().x, (rect->Height() - 101.f) * 0.5f - 260.f, 0.f});
        }
    }
    refresh();
}

void PuppyHouseWindow::RewardNodeUI::refresh() {
    // Waiting and claimed houses share the bright colour; only the Complete mark tells them apart.
    if (engine::Image* image = _house.Get())
        image->SetColor(_state == ActivitySubStatus::None ? kLocked : kReached);
    if (engine::Object* complete = _complete.Get()) complete->SetActive(_state == ActivitySubStatus::Claimed);
}

void PuppyHouseWindow::RewardNodeUI::on_box_clicked() {
    PuppyHouseWindow* window = _window.Get();
    PuppyHouseActivity* house = window ? window->Activity() : nullptr;
    vexa::UIManager* ui = GetUIManager();
    if (!_row || !house || !ui) return;
    // A house that is not waiting previews its rewards beside TipsNode, or beside the node itself
    // if that child is missing.
    if (_state != ActivitySubStatus::WaitClaim) {
        auto* tips = ui->OpenWindow<CommonRewardTipsWindow>(vexa::UILayer::Common);
        engine::Object* anchor = GetObject().Find("TipsNode");
        if (tips)
            tips->Init(house->CreateRewardDataList(*_row, false),
                       (anchor ? *anchor : GetObject()).GetTransform().Position());
        return;
    }
    std::vector<RewardData> rewards;
    bool all_claimed = false;
    // TryClaimReward asks for the status afresh, so an outdated _state here grants nothing.
    if (!house->TryClaimReward(*_row, rewards, all_claimed, false)) return;
    _state = ActivitySubStatus::Claimed;
    // Read before window->refresh_level, which may bind this node to a row of the next tier and
    // overwrite both _row and _state. Ids 3, 6 and so on end a tier, in step with TierOf.
    const bool tier_done = _row->Id % PuppyHouseActivity::kRowsPerTier == 0;
    if (tier_done) {
        // The streak must be cleared before the level moves on; otherwise the old streak would
        // make rows of the next tier wait at once.
        house->ClearProgress();
        window->refresh_level();
    }
    refresh();
    // The callback can run after the window is gone, so it holds a Ref and looks the window up
    // again, both here and after the delay.
    const engine::Ref<PuppyHouseWindow> owner(window);
    auto after = [owner, all_claimed] {
        PuppyHouseWindow* w = owner.Get();
        if (!w) return;
        if (all_claimed) {
            w->Close();
            return;
        }
        w->delay_call(
            [owner] {
                if (PuppyHouseWindow* again = owner.Get()) again->checkReceive();
            },
            kNextClaimDelay);
    };
    if (auto* claim = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
        claim->Init(std::move(rewards), nullptr, after);
    else
        after();
}

// ---- the warning ----

void PuppyHouseWarning::on_create() {
    mini_events::BindRoot(*this);
    register_button("Root/BottomGroup/ExitButton", [this] {
        // The choice is made before Close, because on_close reports Continue for every way of
        // closing.
        _choice.Exit();
        Close();
    });
    register_button("Root/BottomGroup/ContinueButton", [this] {
        _choice.Continue();
        Close();
    });
}

PuppyHouseWarning* PuppyHouseWarning::Init(std::function<void()> exit_callback,
                                           std::function<void()> continue_callback) {
    _choice.Set(std::move(exit_callback), std::move(continue_callback));
    return this;
}

void PuppyHouseWarning::on_close() { _choice.Continue(); }

}  // namespace game
