/*
 * Runs the boost picker shown before a level: it reads each boost's state and count from the
 * wallet, draws the buttons and turns presses into a selection. The group binds each button to its
 * config row and works out what depends on all buttons together, then lets each one redraw itself.
 * A press changes only the button's own flags and asks the group to redraw. Wallet values are
 * copied into the buttons by RefreshBySublevel, so they are only as fresh as its last call.
 */
#include "game/level_start/boost_group_ui.h"

#include <algorithm>
#include <string>

#include "engine/rect_transform.h"
#include "engine/tweens.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/core/utils.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/level_start/boost_tip_window.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"

namespace game {

namespace {
// A path the layout lacks is skipped without an error.
void show(engine::Object& self, const char* path, bool active) {
    if (engine::Object* node = self.Find(path)) node->SetActive(active);
}

constexpr float kPulseStep = 0.1f;
constexpr float kRecommendGrow = 0.1f;
}  // namespace

// ---- the group ----

void BoostGroupUI::on_create() {
    // Without the manager or its tables no row is found, and every button ends up hidden.
    ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    for (size_t i = 0; i < Boosts.size(); ++i) {
        // The position in Boosts picks the node, so Boosts[0] sits on "PropsGroup/Prop1"; the two
        // orders must stay in step.
        const std::string path = "PropsGroup/Prop" + std::to_string(i + 1);
        const vexa::BoostsConfig* row = nullptr;
        if (tables && tables->BoostsConfigList)
            for (const vexa::BoostsConfig& r : *tables->BoostsConfigList)
                if (r.Id == static_cast<int>(Boosts[i])) row = &r;
        BoostUI* button = create_ui<BoostUI>(path);
        if (!button) continue;
        if (!row) {
            // A button that cannot say what it costs or when it unlocks is not offered.
            error("no Boosts row {0}; its button is hidden", Boosts[i]);
            button->Hide();
            continue;
        }
        button->bind(*this, *row);
        // Only bound buttons are stored. A hidden one leaves its slot empty, so the other slots
        // still line up with Boosts and lookups give null for it.
        _buttons[i] = button;
    }
    _tip_button = find_component<engine::RectTransform>("Button", nullptr, false);
    register_button(
        "Button", [this] { open_tip(); }, /*check_error=*/false);
}

// A boost with unlimited time counts as active without being selected. The list follows the order
// of Boosts and holds each boost at most once.
std::vector<BoostType> BoostGroupUI::GetActivatedBoostList() const {
    std::vector<BoostType> list;
    for (size_t i = 0; i < Boosts.size(); ++i)
        if (const BoostUI* button = _buttons[i].Get())
            if (button->Selected || button->BoostState == game::BoostState::UnlimitedInTime)
                list.push_back(Boosts[i]);
    return list;
}

void BoostGroupUI::RefreshBySublevel(ZarnSublevel* sublevel) {
    // The pointer is kept for later redraws, which ask it for recommendations; null turns the
    // badges off.
    _sublevel = sublevel;
    // Without a wallet the buttons keep their previous state and count, and are still redrawn.
    if (ZarnCurrencyManager* wallet = Services().Find<ZarnCurrencyManager>())
        for (auto& ref : _buttons)
            if (BoostUI* button = ref.Get(); button && button->Config)
                button->BoostState = wallet->GetBoostState(*button->Config, button->BoostCount,
                                                           button->UnlimitedBoostMillisecond);
    redraw();
}

// Adds `activated` to the current selection and never clears what was selected before. Boosts
// without a button are ignored.
void BoostGroupUI::Refresh(const std::vector<BoostType>& activated, ZarnSublevel* sublevel) {
    for (BoostType boost : activated)
        if (BoostUI* button = FindBoostUI(boost)) button->Selected = true;
    RefreshBySublevel(sublevel);
    // Locks every selected button, including those the player had picked by hand: a further press
    // pulses but no longer unselects.
    for (auto& ref : _buttons)
        if (BoostUI* button = ref.Get(); button && button->Selected) button->EnableUnselect = false;
    redraw();
}

// Null for a boost outside Boosts and for one whose button was hidden for lack of a config row.
BoostGroupUI::BoostUI* BoostGroupUI::FindBoostUI(BoostType boost) const {
    for (size_t i = 0; i < Boosts.size(); ++i)
        if (Boosts[i] == boost) return _buttons[i].Get();
    return nullptr;
}

void BoostGroupUI::ActiveFreeGuide(BoostType boost) {
    using vexa::FTEEvent;
    switch (boost) {
        case BoostType::SupperCook:
            vexa::AnalyticsEvents::AddFTEEvent(FTEEvent::FTE_EVENT_ULTRA_COOKER_FTE_POP);
            break;
        case BoostType::DoubleProfit:
            vexa::AnalyticsEvents::AddFTEEvent(FTEEvent::FTE_EVENT_DOUBLE_PRICE_FTE_POP);
            break;
        case BoostType::InstantCook:
            vexa::AnalyticsEvents::AddFTEEvent(FTEEvent::FTE_EVENT_INSTANT_COOK_FTE_POP);
            break;
        case BoostType::AddComboTime:
            vexa::AnalyticsEvents::AddFTEEvent(FTEEvent::FTE_EVENT_COMBO_BOOST_FTE_POP);
            break;
        // A boost without an event of its own is still made free below.
        default:
            break;
    }
    if (BoostUI* button = FindBoostUI(boost)) button->IsFree = true;
    // Switches the recommendation badges off for the whole group, even while a sublevel is set.
    _recommend_off = true;
    redraw();
}

void BoostGroupUI::redraw(bool afresh) {
    // Needs a pass of its own before any drawing, because a single unlimited boost removes the
    // badge from all buttons, including those earlier in the list.
    bool any_unlimited = false;
    for (auto& ref : _buttons)
        if (BoostUI* button = ref.Get(); button && button->IsUnlimited()) any_unlimited = true;
    const bool with_sublevel = _sublevel != nullptr && !_recommend_off;
    for (auto& ref : _buttons) {
        BoostUI* button = ref.Get();
        if (!button || !button->Config) continue;
        // The sublevel is asked only when `with_sublevel` holds, which also guards against a null
        // `_sublevel`.
        const bool recommended =
            with_sublevel && _sublevel->IsBoostRecommend(static_cast<BoostType>(button->Config->Id));
        button->redraw(with_sublevel, any_unlimited, recommended, afresh);
    }
}

void BoostGroupUI::open_tip() {
    if (!_ui_manager) return;
    auto* tip = _ui_manager->OpenWindow<BoostTipWindow>(vexa::UILayer::Common);
    if (!tip) return;
    engine::RectTransform* anchor = _tip_button.Get();
    // Without the tip button the window is placed at the group's own position.
    tip->Init(anchor ? anchor->GetTransform().Position() : GetTransform().Position());
}

// ---- one button ----

void BoostGroupUI::BoostUI::on_create() {
    _recommend = find_component<engine::RectTransform>("Recommend", nullptr, false);
    // Read while the badge still has its layout width; later the grow animation starts it at 0,
    // and this value is its target.
    if (engine::RectTransform* badge = _recommend.Get()) _recommend_width = badge->Width();
    register_button([this] { on_clicked(); }, /*check_error=*/false);
}

// Until this has run the button is inert: presses return early, and the group's refresh and redraw
// pass it over.
void BoostGroupUI::BoostUI::bind(BoostGroupUI& group, const vexa::BoostsConfig& row) {
    _group = &group;
    Config = row;
}

void BoostGroupUI::BoostUI::redraw(bool with_sublevel, bool any_unlimited, bool recommended, bool afresh) {
    const bool locked = BoostState == game::BoostState::Locked;
    const bool badge = with_sublevel && !any_unlimited && !Selected && !locked && recommended;
    // The snapshot has to hold everything the drawing depends on; an input left out could change
    // without the button being redrawn. The remaining time is part of it, so a running countdown
    // redraws at each new value.
    const Drawn now{BoostState, BoostCount, UnlimitedBoostMillisecond, Selected, IsFree, badge};
    // The nodes are this button's own: as drawn, they show it still.
    if (!afresh && _drawn == now) return;
    _drawn = now;

    engine::Object& self = GetObject();
    const bool unlimited = IsUnlimited();
    show(self, "UnlimitedStateBgGroup", unlimited);
    show(self, "UnlimitedStateImage", unlimited);
    show(self, "UnlimitedState", unlimited);
    if (unlimited)
        if (auto* time = find_component<engine::RichTextLabel>("UnlimitedState/TimeText", nullptr, false))
            time->SetText(vexa::Utils::FormatMillisecondToTimeString(UnlimitedBoostMillisecond, false));
    show(self, "BoostLock", locked);
    show(self, "Boost", !locked);
    show(self, "Bg", !locked);

    if (engine::RectTransform* node = _recommend.Get()) {
        // Grows only when the badge appears. If the count goes from 2 to 3 while the badge stays,
        // the button is redrawn but the animation does not start again.
        if (badge && !_recommend_shown) {
            node->GetObject().SetActive(true);
            node->SetWidth(0.f);
            engine::Tweens::Width(*node, _recommend_width, kRecommendGrow);
        } else if (!badge) {
            // A grow animation still running would go on changing the width, so it is stopped
            // before the full width is restored.
            engine::Tweens::Kill(node->GetObject());
            node->SetWidth(_recommend_width);
            node->GetObject().SetActive(false);
        }
    }
    _recommend_shown = badge;

    show(self, "checked", Selected);
    show(self, "Free", IsFree);
    const bool counted = BoostState == game::BoostState::Enough || BoostState == game::BoostState::NeedBuy;
    // The number gives way to the free mark and the check mark, and locked or unlimited boosts
    // show none.
    show(self, "Number", !IsFree && counted && !Selected);
    // A count of 3 reads "3", and 0 reads "+".
    if (auto* count = find_component<engine::RichTextLabel>("Number/Text", nullptr, false))
        count->SetText(BoostCount > 0 ? std::to_string(BoostCount) : std::string("+"));
}

void BoostGroupUI::BoostUI::pulse() {
    engine::Object& self = GetObject();
    // A quick second press would otherwise start from a half-scaled button; stopping and resetting
    // to 1 makes every pulse run 1, 0.9, 1, 1.05, 1, in four steps of 0.1.
    engine::Tweens::Kill(self);
    self.GetTransform().SetLocalScale({1.f, 1.f, 1.f});
    auto sequence = engine::Tweens::NewSequence();
    sequence->Append(engine::Tweens::ScaleTo(self, 0.9f, kPulseStep));
    sequence->Append(engine::Tweens::ScaleTo(self, 1.f, kPulseStep));
    sequence->Append(engine::Tweens::ScaleTo(self, 1.05f, kPulseStep));
    sequence->Append(engine::Tweens::ScaleTo(self, 1.f, kPulseStep));
}

// Lets the boost guide play a press through the same path as a real one.
void BoostGroupUI::BoostUI::TriggerClicked() { on_clicked(); }

void BoostGroupUI::BoostUI::on_clicked() {
    if (!Config || !_group) return;
    pulse();
    // An unlimited boost is active without selection, so the press only explains that. A free one
    // goes on, so that the guide's press can select it.
    if (IsUnlimited() && !IsFree) {
        if (_ui_manager) {
            vexa::CommonWindow::Data notice;
            notice.Content = "&key.UI_winstreak_tip_boost_noneed";
            notice.ShowClose = false;
            notice.ShowCancel = false;
            _ui_manager->OpenCommonWindow(std::move(notice));
        }
        return;
    }
    if (BoostState == game::BoostState::Locked) {
        Services().Get<LevelNoticeWindow>().Open(Config->UnlockLevel);
        return;
    }
    if (!Selected) {
        // The second case covers a free boost whose state is not Enough, such as one with
        // unlimited time, provided at least one is owned.
        if (BoostState == game::BoostState::Enough || (IsFree && BoostCount >= 1)) {
            Selected = true;
            // A selection made by a press can be undone by the next one, until Refresh locks it or
            // the button becomes free.
            EnableUnselect = true;
        } else {
            Services().Get<StoreService>().OpenStoreWindow(RevenuePlacement::BuyBoost, StorePageType::Boost,
                                                           StoreFocusType::Boost);
        }
    } else if (!IsFree && EnableUnselect) {
        Selected = false;
    }
    // The whole group is redrawn rather than this button alone, because the badge depends on
    // values that only the group works out.
    _group->redraw();
}

}  // namespace game
