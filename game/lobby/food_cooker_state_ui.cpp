/*
 * Shows the selected upgrade cell in one of two sub-panels, chosen by whether its item is locked.
 * The outer Refresh makes the choice and hands the cell down; the unlocked panel then fills its
 * texts, experience bar and three before-and-after rows. It also keeps the cell, a detail object
 * and the level-up answer, and its button handlers work from these on a later click, so a change
 * to the item needs another Refresh before the buttons reflect it. Nodes are found in on_create or
 * on use, and missing ones are skipped.
 */
#include "game/lobby/food_cooker_state_ui.h"

#include <algorithm>
#include <string>

#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/analytics/analytics_events.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/cooker_food_upgrade_ui.h"
#include "game/lobby/upgrade_find_exp_window.h"
#include "game/model/level_types.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_upgrade_shop_item_detail.h"

namespace game {

namespace {

// Accepts a null node, so callers can pass optional nodes directly, and leaves a node alone when
// it already has the wanted state.
void set_active(engine::Object* node, bool active) {
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}
void set_text(const engine::Ref<engine::RichTextLabel>& label, const std::string& text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(text);
}
void set_position(engine::Object* node, engine::Vector3 position) {
    if (node) node->GetTransform().SetLocalPosition(position);
}
// The pointer starts as null and the result of TryGetSublevel is ignored, so callers test the
// returned pointer to learn whether the level exists.
ZarnSublevel* unlock_sublevel(const ZarnRestaurantUpgradeItem& item) {
    ZarnSublevel* sublevel = nullptr;
    item.Upgrade().Restaurant().TryGetSublevel(item.UnlockLevelID(), sublevel);
    return sublevel;
}
}  // namespace

// ---- StateInfoUIProgress ----

void StateInfoUIProgress::on_create() {
    _current = find_component<engine::Slider>("UpgradeScheduleGroup/UpgradeScheduleCurrent", nullptr, false);
    _next = find_component<engine::Slider>("UpgradeScheduleGroup/UpgradeScheduleNext", nullptr, false);
    _current_text = find_component<engine::RichTextLabel>("UpgradeScheduleGroup/CurrentText", nullptr, false);
    _next_text = find_component<engine::RichTextLabel>("UpgradeScheduleGroup/NextText", nullptr, false);
    _arrow = GetObject().Find("UpgradeScheduleGroup/ArrowImage");
    // The template carries one sample layout per level, numbered from 1: Example1 serves level 0
    // and Example3 serves level 2. Their slider values and node positions are copied once here, so
    // Refresh only has to apply the stored set for its level.
    for (size_t i = 0; i < _examples.size(); ++i) {
        engine::Object* example = GetObject().Find("UpgradeScheduleGroupExample" + std::to_string(i + 1));
        if (!example) continue;
        Example& e = _examples[i];
        // Set as soon as the sample's root exists. A sample without one of its sliders still
        // counts as present, with that value left at 0.
        e.present = true;
        if (auto* slider = find_component<engine::Slider>("UpgradeScheduleCurrent", example, false)) e.current = slider->Value();
        if (auto* slider = find_component<engine::Slider>("UpgradeScheduleNext", example, false)) e.next = slider->Value();
        if (engine::Object* node = example->Find("CurrentText")) e.current_text = node->GetTransform().LocalPosition();
        if (engine::Object* node = example->Find("NextText")) e.next_text = node->GetTransform().LocalPosition();
        if (engine::Object* node = example->Find("ArrowImage")) e.arrow = node->GetTransform().LocalPosition();
    }
}

// A false `flag` means this row has nothing to improve and hides it whole. Otherwise the numbers
// are set first and the layout second, so a level without a sample still shows the right numbers.
void StateInfoUIProgress::Refresh(bool flag, int level, int from, int to) {
    if (!flag) {
        Hide();
        return;
    }
    Show();
    set_text(_current_text, std::to_string(from));
    set_text(_next_text, std::to_string(to));
    // At the top level there is no next value, so the arrow and the second number disappear and
    // only the current value stays.
    const bool below_top = level < RestaurantConst::MaxUpgradeLevel;
    set_active(_arrow.Get(), below_top);
    if (engine::RichTextLabel* next = _next_text.Get()) set_active(&next->GetObject(), below_top);
    // Levels outside the samples, such as 3 or a negative one, stop here and keep the positions
    // already in place. The range test must come before the index, since the cast to size_t would
    // turn -1 into a huge number.
    if (level < 0 || level >= static_cast<int>(_examples.size()) || !_examples[static_cast<size_t>(level)].present) return;
    const Example& e = _examples[static_cast<size_t>(level)];
    // Set without notifying, because this is display only and should not reach the sliders' change
    // listeners.
    if (engine::Slider* slider = _current.Get()) slider->SetValueWithoutNotify(e.current);
    if (engine::Slider* slider = _next.Get()) slider->SetValueWithoutNotify(e.next);
    if (engine::RichTextLabel* text = _current_text.Get()) set_position(&text->GetObject(), e.current_text);
    if (engine::RichTextLabel* text = _next_text.Get()) set_position(&text->GetObject(), e.next_text);
    set_position(_arrow.Get(), e.arrow);
}

// ---- FoodCookerStateUI ----

void FoodCookerStateUI::on_create() {
    _info = create_ui<StateInfoUI>("__FCStateInfo");
    _locked = create_ui<LockedStateUI>("__FCLockedState");
}

// One panel is hidden whenever the other is shown, so switching between a locked and an unlocked
// cell never leaves both visible. Each is shown before its own Refresh fills it.
void FoodCookerStateUI::Refresh(UpgradeCellUI& cell) {
    StateInfoUI* info = _info.Get();
    LockedStateUI* locked = _locked.Get();
    if (cell.Item().State() != RestaurantUpgradeItemState::Locked) {
        if (locked) locked->Hide();
        if (info) {
            info->Show();
            info->Refresh(cell);
        }
        return;
    }
    // Plays on each refresh with a locked item, including a repeated one for the same cell.
    play_sound("sfx_upgrade_locked");
    if (info) info->Hide();
    if (locked) {
        locked->Show();
        locked->Refresh(cell);
    }
}

void FoodCookerStateUI::Clear() {
    if (StateInfoUI* info = _info.Get()) info->Hide();
    if (LockedStateUI* locked = _locked.Get()) locked->Hide();
}

// Looks its nodes up on every call instead of caching them, so this panel needs no on_create and
// keeps no state between cells.
void FoodCookerStateUI::LockedStateUI::Refresh(UpgradeCellUI& cell) {
    const ZarnRestaurantUpgradeItem& item = cell.Item();
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    if (auto* name = find_component<engine::RichTextLabel>("ShowGroup/BG/NameGroup/NameText", nullptr, false))
        name->SetText(translator.Translate(item.CurrentConfig().Name, {}));
    // The config stores its type as an int, hence the cast of the enum. Food gets the pot icon and
    // any other type gets the box.
    const bool food = item.CurrentConfig().Type == static_cast<int>(vexa::UpgradeConfigType::Food);
    if (auto* image = find_component<engine::Image>("ShowGroup/BG/Group/Image", nullptr, false))
        if (auto sprite = find_sprite("UpgradeAtlas",
                                      food ? "upgrade_Icon_CookerLockPot_1" : "upgrade_Icon_CookerLockBox_1", false))
            image->SetSprite(sprite);
    if (const ZarnSublevel* sublevel = unlock_sublevel(item))
        if (auto* text = find_component<engine::RichTextLabel>("ShowGroup/BG/DescriptionText", nullptr, false))
            text->SetText(translator.Translate("UI_tip_unlock_lv_text", {}) + "\n" + sublevel->DisplayID());
}

void FoodCookerStateUI::StateInfoUI::on_create() {
    _name = find_component<engine::RichTextLabel>("ShowGroup/BG/NameGroup/NameText", nullptr, false);
    _image = find_component<engine::Image>("ShowGroup/BG/Group/Image", nullptr, false);
    // The order coin, time, trench is fixed: Refresh fills these rows by index with the matching
    // detail values.
    _rows[0] = create_ui<StateInfoUIProgress>("ShowGroup/BG/UpgradeInfoGroup/Coin");
    _rows[1] = create_ui<StateInfoUIProgress>("ShowGroup/BG/UpgradeInfoGroup/Time");
    _rows[2] = create_ui<StateInfoUIProgress>("ShowGroup/BG/UpgradeInfoGroup/Trench");
    _exp_slider = find_component<engine::Slider>("InfoGroup/Slider", nullptr, false);
    _exp_text = find_component<engine::RichTextLabel>("InfoGroup/Slider/ExpText", nullptr, false);
    _description = find_component<engine::RichTextLabel>("InfoGroup/DescriptionText", nullptr, false);
    _upgrade_button = register_button("InfoGroup/UpgradeButton", [this] { OnUpgradeClicked(); });
    _video_button = register_button("InfoGroup/RewardedVideoButton", [this] { OnRewardedVideoButtonClicked(); });
    // Only the starting state, from whether an ad is ready. Refresh later adds the condition that
    // the cell is recommended and that the item is below the top level.
    if (engine::Button* video = _video_button.Get())
        set_active(&video->GetObject(),
                   Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::CookerTrial));
}

void FoodCookerStateUI::StateInfoUI::Refresh(UpgradeCellUI& cell) {
    // Kept as a Ref because clicks come later, when the cell may be gone; the handlers test it
    // again.
    _cell = &cell;
    ZarnRestaurantUpgradeItem& item = cell.Item();
    // Built anew for each refresh and held by shared_ptr, so the experience window can keep the
    // detail it was opened with while this panel moves on to another item.
    _detail = std::make_shared<ZarnUpgradeShopItemDetail>(item);
    const vexa::UpgradeConfig& config = item.CurrentConfig();
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    set_text(_name, translator.Translate(config.Name, {}));
    // The atlas depends on the restaurant: ID 1 reads from "Map1Atlas". If no sprite is found, the
    // image is left as it was.
    if (engine::Image* image = _image.Get())
        if (auto sprite = find_sprite("Map" + std::to_string(item.Upgrade().Restaurant().ID()) + "Atlas", config.Image, false))
            image->SetSprite(sprite);
    // A requirement of 0 never allows a level-up. With a requirement of 50, 49 experience gives
    // false and 50 gives true. OnUpgradeClicked uses this stored answer to choose its path.
    _can_level_up = config.CookerExp > 0 && item.CurrentExp() >= config.CookerExp;
    const bool below_top = item.Level() < RestaurantConst::MaxUpgradeLevel;
    engine::Object* upgrade = _upgrade_button.Get() ? &_upgrade_button.Get()->GetObject() : nullptr;
    engine::Object* video = _video_button.Get() ? &_video_button.Get()->GetObject() : nullptr;
    engine::Object* bar = _exp_slider.Get() ? &_exp_slider.Get()->GetObject() : nullptr;
    if (below_top) {
        if (const ZarnSublevel* sublevel = unlock_sublevel(item))
            set_text(_description, _can_level_up ? translator.Translate("UpgradeItem_Tips_Up", {})
                                                 : translator.Translate("UpgradeItem_Tips_EarnExp", {sublevel->DisplayID()}));
        set_active(upgrade, true);
        set_active(bar, true);
        // The fill is capped at 1: 30 of 40 gives 0.75 and 50 of 40 gives 1. A requirement of 0 is
        // handled apart to avoid dividing by zero. The text below is not capped and would read
        // 50/40.
        if (engine::Slider* slider = _exp_slider.Get())
            slider->SetValueWithoutNotify(
                config.CookerExp == 0
                    ? 0.f
                    : std::min(static_cast<float>(item.CurrentExp()) / static_cast<float>(config.CookerExp), 1.f));
        set_text(_exp_text, std::to_string(item.CurrentExp()) + "/" + std::to_string(config.CookerExp));
        set_active(video, cell.IsRecommended &&
                              Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::CookerTrial));
    } else {
        set_text(_description, translator.Translate("UI_hourlybonus_maxlevel_button", {}));
        set_active(upgrade, false);
        // The experience text is a child of the slider, so hiding the bar hides it too.
        set_active(bar, false);
        set_active(video, false);
    }
    const int level = item.Level();
    const ZarnUpgradeShopItemDetail& d = *_detail;
    // Each row gets its own flag, so an upgrade that changes only the price shows one row. The
    // casts on the time values drop any fraction: 4.7 would show as 4.
    if (auto* row = _rows[0].Get()) row->Refresh(d.UpCoin, level, d.CoinFrom, d.CoinTo);
    if (auto* row = _rows[1].Get())
        row->Refresh(d.UpTime, level, static_cast<int>(d.TimeFrom), static_cast<int>(d.TimeTo));
    if (auto* row = _rows[2].Get()) row->Refresh(d.UpTrench, level, d.TrenchFrom, d.TrenchTo);
}

// With enough experience the item is upgraded at once; otherwise the window about missing
// experience opens and receives a callback for the upgrade.
void FoodCookerStateUI::StateInfoUI::OnUpgradeClicked() {
    UpgradeCellUI* cell = _cell.Get();
    if (!cell) return;
    ZarnRestaurantUpgradeItem& item = cell->Item();
    if (_can_level_up) {
        // Recorded for the tap, before the upgrade is tried, so the event does not depend on
        // UpgradeByExp succeeding.
        if (item.ID() == DrinkItemId && item.Upgrade().Restaurant().ID() == DrinkItemRestaurantId)
            vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_UPGRADE_COOKER_TAP_UPGRADE_DRINK);
        // The cell is told only after the item reports success, so a refused upgrade triggers no
        // reaction there.
        if (item.UpgradeByExp()) cell->OnUpgrade();
        return;
    }
    auto* window = _ui_manager ? _ui_manager->OpenWindow<UpgradeFindExpWindow>(vexa::UILayer::Common) : nullptr;
    if (!window || !_detail) return;
    // Holds the cell the window was opened for. Reading _cell in the callback instead could notify
    // another cell if the panel has been refreshed meanwhile.
    const engine::Ref<UpgradeCellUI> target(cell);
    window->Init(_detail, [target] {
        if (UpgradeCellUI* c = target.Get()) c->OnUpgrade();
    });
}

// The target is fixed before the video starts and tested again in the callback, since the cell can
// disappear or the selection can change in between. The item takes the one-time upgrade first, so
// the cell is notified when the change is already in place.
void FoodCookerStateUI::StateInfoUI::OnRewardedVideoButtonClicked() {
    const engine::Ref<UpgradeCellUI> target(_cell.Get());
    if (!target.Get()) return;
    Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::CookerTrial, [target] {
        UpgradeCellUI* cell = target.Get();
        if (!cell) return;
        cell->Item().SetOneTimeUpgrade();
        cell->OnOneTimeOffUpgrade();
    });
}

}  // namespace game
