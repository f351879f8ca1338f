/*
 * Draws the seven days of the login bonus and carries out today's claim, plain or doubled by a
 * video. Refresh asks the manager for the streak, hands the cells their row and state, and keeps
 * the current day and its state for the button handlers. A claim hides the buttons, sends the
 * reward flying from the day's icon and passes Refresh on as the flight's callback, so the window
 * is redrawn from the manager's state rather than patched by hand.
 */
#include "game/features/daily_bonus/daily_bonus_window.h"

#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/translator.h"
#include "game/model/services/monetisation_services.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "platform/format.h"

namespace game {

namespace {

// An empty reference is skipped, so callers need not test their nodes.
void set_active(const engine::Ref<engine::Object>& node, bool active) {
    if (engine::Object* n = node.Get()) n->SetActive(active);
}

}  // namespace

// ---- one day ----

void DailyBonusItem::on_create() {
    _bg_can_claim = GetObject().Find("Root/Content/bg_can_claim");
    _bg_can_not_claim = GetObject().Find("Root/Content/bg_can_not_claim");
    _reward_icon = find_component<engine::Image>("Root/Content/RewardIcon");
    _reward_amount = find_component<engine::RichTextLabel>("Root/Content/RewardAmount");
    _day_text = find_component<engine::RichTextLabel>("Root/Content/DayText");
    _completed_sign = GetObject().Find("Root/CompletedSign");
}

// A null row, from a table shorter than the cycle, shows the amount as x0 and leaves the icon as
// it was.
void DailyBonusItem::Refresh(const vexa::DailybonusConfig* row, int day, int current_day,
                             DailyBonusManager::BonusState state) {
    log("day = {0}, current day = {1}, state = {2}", day, current_day, static_cast<int>(state));
    const bool today = day == current_day;
    const bool claimable_look = today && state != DailyBonusManager::BonusState::Claimed;
    set_active(_bg_can_claim, claimable_look);
    set_active(_bg_can_not_claim, !claimable_look);
    // With current day 3, days 1 and 2 carry the sign whether or not they were claimed, and day 3
    // gets it once its claim is made.
    set_active(_completed_sign,
               day < current_day || (today && state == DailyBonusManager::BonusState::Claimed));
    if (engine::Image* icon = _reward_icon.Get(); icon && row) {
        icon->SetSprite(find_sprite("UIDailyBonus", row->Image));
        // The native size is the sprite's own, so it is set after the sprite.
        icon->SetNativeSize();
    }
    if (engine::RichTextLabel* amount = _reward_amount.Get())
        amount->SetText("x" + std::to_string(row ? row->Reward : 0));
    if (engine::RichTextLabel* text = _day_text.Get())
        text->SetText(
            Services().Get<vexa::Translator>().Translate("&key.UI_daily_bonus_day", {std::to_string(day)}));
}

// ---- the window ----

void DailyBonusWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) Property().CommonAnimationTransform = root;
    _day_ui_list.clear();
    // Cells are added in day order because Refresh and claim_bonus look them up at index day - 1.
    for (int day = 1; day <= DailyBonusManager::DailyDays; ++day)
        _day_ui_list.emplace_back(create_ui<DailyBonusItem>("Root/Day" + std::to_string(day)));
    _button_double_claim = GetObject().Find("Root/Button/RewardedVideoGroup/DoubleBonusButton");
    _button_claim = GetObject().Find("Root/Button/RewardedVideoGroup/NextButton");
    _normal_button_claim = GetObject().Find("Root/Button/Normal/NextButton");
    _claim_text = find_component<engine::RichTextLabel>("Root/Button/Normal/NextButton/Text");
    _rv_group = GetObject().Find("Root/Button/RewardedVideoGroup");
    _normal_group = GetObject().Find("Root/Button/Normal");
    register_button("Root/Button/RewardedVideoGroup/DoubleBonusButton",
                    [this] { on_double_claim_clicked(); });
    register_button("Root/Button/RewardedVideoGroup/NextButton", [this] { on_claim_clicked(); });
    register_button("Root/Button/Normal/NextButton", [this] { on_claim_clicked(); });
    // Comes last, as it fills in the cells and nodes found above.
    Refresh();
}

DailyBonusManager* DailyBonusWindow::manager() const { return Services().Find<DailyBonusManager>(); }

void DailyBonusWindow::show(const engine::Ref<engine::Object>& node, bool shown) { set_active(node, shown); }

void DailyBonusWindow::Refresh() {
    DailyBonusManager* bonus = manager();
    if (!bonus) return;
    // Counting today comes before the cells are drawn, so they all compare themselves with the
    // same current day.
    _current_day = DailyBonusManager::CycleDay(bonus->CalculateConsecutiveLoginDays());
    for (int day = 1; day <= DailyBonusManager::DailyDays; ++day)
        if (DailyBonusItem* cell = _day_ui_list[static_cast<size_t>(day - 1)].Get())
            cell->Refresh(bonus->DayConfig(day), day, _current_day, bonus->GetDailyBonusState(day));
    _state = bonus->GetDailyBonusState(_current_day);
    // Brings back the claim buttons that claim_bonus hid; which of them is seen depends on the
    // group shown below.
    show(_button_claim, true);
    show(_normal_button_claim, true);
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    const bool can_claim = _state == DailyBonusManager::BonusState::CanClaim;
    if (engine::RichTextLabel* text = _claim_text.Get())
        text->SetText(
            translator.Translate(can_claim ? "&key.UI_button_claim_text" : "&key.UI_button_ok", {}));
    // The ads service is asked only when there is something to claim. Exactly one group is then
    // shown, so after the claim the normal button remains, with its OK text.
    const bool video =
        can_claim && Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::DailyBonus);
    show(_rv_group, video);
    show(_normal_group, !video);
}

// The same button claims or closes, going by the state of the last Refresh; the manager checks the
// claim again against the save.
void DailyBonusWindow::on_claim_clicked() {
    if (_state == DailyBonusManager::BonusState::CanClaim)
        claim_bonus(1);
    else
        Close();
}

void DailyBonusWindow::on_double_claim_clicked() {
    // The callback may run after the window is gone, so it holds a reference that it tests, not
    // the bare pointer.
    const engine::Ref<DailyBonusWindow> self(this);
    Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::DailyBonus, [self] {
        if (DailyBonusWindow* window = self.Get()) window->claim_bonus(2);
    });
}

void DailyBonusWindow::claim_bonus(int ratio) {
    DailyBonusManager* bonus = manager();
    std::optional<RewardData> reward;
    // A refusal leaves the window as it is. If midnight passes while day 3 is shown and unclaimed,
    // the streak moves to day 4, day 3 reads as claimed and the tap pays nothing.
    if (!bonus || !bonus->ClaimBonusAtDay(_current_day, ratio, reward)) return;
    // Hidden until the callback redraws the window, so the buttons cannot be tapped again during
    // the flight.
    show(_button_claim, false);
    show(_normal_button_claim, false);
    show(_button_double_claim, false);
    const engine::Ref<DailyBonusWindow> self(this);
    auto refresh = [self] {
        if (DailyBonusWindow* window = self.Get()) window->Refresh();
    };
    // The index is in range because _current_day starts at 1 and Refresh sets it from CycleDay.
    DailyBonusItem* cell = _day_ui_list[static_cast<size_t>(_current_day - 1)].Get();
    engine::Image* icon = cell ? cell->RewardIcon() : nullptr;
    auto* from = icon ? icon->GetObject().GetComponent<engine::RectTransform>() : nullptr;
    vexa::UIManager* ui = GetUIManager();
    // Without a start point or a reward to show there is no flight to call back, so the redraw
    // happens at once. A day of an unknown kind ends here, as its Config is empty.
    if (!ui || !from || !reward || !reward->Config) {
        refresh();
        return;
    }
    FlyEffectUIExtension::FlyReward(*ui, from->WorldPosition(), &*reward->Config, reward->Count, {}, 0.8f,
                                    std::move(refresh));
}

}  // namespace game
