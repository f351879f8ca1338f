/*
 * Builds and runs one upgrade page together with its cells. Opening the page's tab refreshes every
 * cell, which may start an unlock reveal, and then selects one of them; the selected cell fills
 * the detail panel. A tap travels from the cell to the page, which clears the old selection before
 * it sets the new one. After an upgrade the cell redraws its pips first and then has the page work
 * out the recommendation again, because the redraw can clear that badge. Cells hold raw pointers
 * to their item, page and panel, set in Init.
 */
#include "game/lobby/cooker_food_upgrade_ui.h"

#include <algorithm>
#include <string>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/tweens.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/food_cooker_state_ui.h"
#include "game/lobby/level_choose_ui.h"
#include "game/model/level_types.h"
#include "game/model/services/guide_services.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_restaurant_upgrade_item.h"

namespace game {

namespace {
constexpr const char* kEffectPath = "Effect/FX_Firwork_Yellow";
constexpr float kEffectSeconds = 2.f;
constexpr float kEffectDelay = 0.1f;
constexpr float kUnlockEffectDelay = 0.3f;
// The two waits add up to 0.98 s of the 1 s in UnlockedTime, which leaves 0.02 s for the last wait
// of the reveal. Keep their sum at or below UnlockedTime, or that last wait turns negative.
constexpr float kUnlockFirstWait = 0.79f;
constexpr float kUnlockSecondWait = 0.19f;
constexpr float kBlinkSeconds = 1.f;

void set_active(engine::Object* node, bool active) {
    // Accepts a null node and skips the call when the node is already in the wanted state.
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}
// Reads the node's own flag, so a node under a hidden parent still counts as shown. Callers that
// care about a parent must test it too.
bool shown(const engine::Ref<engine::Object>& node) { return node.Get() && node.Get()->ActiveSelf(); }
}  // namespace

// ---- UpgradeCellUI ----

void UpgradeCellUI::on_create() {
    engine::Object& self = GetObject();
    _cell = self.Find("Cell");
    _ring = self.Find("Cell/SelectedState");
    _cooker_box = self.Find("Cell/Cookerbox");
    _food_lid = self.Find("Cell/CookerLid");
    _recommend = self.Find("Cell/Recommend");
    _pip_group = self.Find("Cell/LevelGroup/EnabledState");
    _notice = self.Find("Cell/UpgradeNotice");
    _image = find_component<engine::Image>("Cell/CookerImage", nullptr, false);
    // The scene nodes are named from 1, while the array counts from 0: _pips[0] is node "1".
    for (size_t i = 0; i < _pips.size(); ++i)
        _pips[i] = self.Find("Cell/LevelGroup/EnabledState/GradeEnabledGroup/" + std::to_string(i + 1));
    _animator = find_component<engine::Animator>("Cell", nullptr, false);
    register_button("Cell", [this] {
        play_sound("sfx_tap_food");
        if (_page) _page->OnCellClicked(*this, false);
    }, false, false);
}

// A blink loops without end, so it has to be killed before the pip it colours goes away.
void UpgradeCellUI::on_destroy() { stop_blinks(); }

void UpgradeCellUI::play(const char* state) {
    engine::Animator* animator = _animator.Get();
    // A state asked for while the cell is inactive in the scene is dropped, not queued.
    if (animator && animator->GetObject().ActiveInHierarchy()) animator->Play(state);
}

void UpgradeCellUI::Init(ZarnRestaurantUpgradeItem& item, CookerFoodUpgradeUI& page, FoodCookerStateUI* detail) {
    _item = &item;
    _page = &page;
    _detail = detail;
    // Everything starts hidden, so that the code below turns on just what the item's state calls
    // for. Hiding the ring also deselects the cell, since the ring is where the selection is kept.
    for (const auto* node : {&_ring, &_cooker_box, &_food_lid, &_recommend, &_pip_group, &_notice})
        set_active(node->Get(), false);
    if (engine::Image* image = _image.Get()) set_active(&image->GetObject(), false);
    // An item that is not yet Unlocked, NewUnlock included, shows a lid for a food or a box for a
    // cooker. A newly unlocked one keeps it until the reveal takes it away.
    const bool food = item.CurrentConfig().Type == static_cast<int>(vexa::UpgradeConfigType::Food);
    if (item.State() == RestaurantUpgradeItemState::Unlocked)
        draw_level_state();
    else
        set_active(food ? _food_lid.Get() : _cooker_box.Get(), true);
}

void UpgradeCellUI::draw_level_state() { _item->IsOneTimeUpgraded() ? draw_trial() : draw_normal(); }

// Draws what the normal and trial looks share. shown_level picks the pips and may run ahead of the
// item's real level, while the notice and the badge go by the real level.
void UpgradeCellUI::draw_pips(int shown_level) {
    if (engine::Image* image = _image.Get()) {
        // Restaurant 3 reads from "Map3Atlas". If the sprite is not found, the image keeps the one
        // it had and is still shown.
        const std::string atlas = "Map" + std::to_string(_item->Upgrade().Restaurant().ID()) + "Atlas";
        if (auto sprite = find_sprite(atlas, _item->CurrentConfig().Image, false)) image->SetSprite(sprite);
        set_active(&image->GetObject(), true);
    }
    set_active(_pip_group.Get(), true);
    // Ends an earlier trial's blink and restores full colour, so that a pip caught halfway through
    // a fade does not stay faint.
    stop_blinks();
    // Pip i + 1 shows from level i upwards: level 0 lights one pip, level 2 all three, and a
    // negative level none.
    for (size_t i = 0; i < _pips.size(); ++i) set_active(_pips[i].Get(), shown_level >= static_cast<int>(i));
    const bool below_top = _item->Level() < RestaurantConst::MaxUpgradeLevel;
    set_active(_notice.Get(), below_top && _item->EnableUpgradeByExp());
    // Below the top level the badge waits for the next recommendation.
    if (below_top) set_active(_recommend.Get(), false);
}

void UpgradeCellUI::draw_normal() { draw_pips(_item->Level()); }

void UpgradeCellUI::draw_trial() {
    const int level = _item->Level();
    // Shows one pip more than the level has earned. At level 0 this passes 1, so pips 1 and 2 show
    // and pip 2 blinks; at level 1 it passes 2, and pip 3 blinks.
    draw_pips(std::max(level + 1, 1));
    const size_t blink = level == 0 ? 0 : 1;  // pip 2 at level 0, pip 3 at level 1
    engine::Object* pip = _pips[blink + 1].Get();
    auto* graphic = pip ? pip->GetComponent<engine::Graphic>() : nullptr;
    // At the top level there is no further level to try, so nothing blinks.
    if (!graphic || level >= RestaurantConst::MaxUpgradeLevel) return;
    _blinks[blink] = engine::Tweens::ColorTo(*graphic, engine::Color{1.f, 1.f, 1.f, 0.f}, kBlinkSeconds);
    _blinks[blink]->SetLoops(-1, engine::LoopType::Yoyo);
}

// The blink at index i belongs to pip i + 2, which sits at _pips[i + 1]. Colours are reset even
// where no blink was running.
void UpgradeCellUI::stop_blinks() {
    for (size_t i = 0; i < _blinks.size(); ++i) {
        if (_blinks[i]) _blinks[i]->Kill();
        _blinks[i] = nullptr;
        engine::Object* pip = _pips[i + 1].Get();
        if (auto* graphic = pip ? pip->GetComponent<engine::Graphic>() : nullptr)
            graphic->SetColor(engine::Color{1.f, 1.f, 1.f, 1.f});
    }
}

bool UpgradeCellUI::PipBlinking(int pip) const {
    // Pip 1 never blinks, so just 2 and 3 map to a slot, at pip - 2.
    if (pip < 2 || pip > 3) return false;
    const engine::TweenHandle& blink = _blinks[static_cast<size_t>(pip - 2)];
    return blink && !blink->IsKilled();
}

std::array<bool, 3> UpgradeCellUI::PipsShown() const {
    // The group's flag is combined with each pip's own, because hiding the group leaves the pips'
    // flags as they were.
    const bool group = shown(_pip_group);
    return {group && shown(_pips[0]), group && shown(_pips[1]), group && shown(_pips[2])};
}

bool UpgradeCellUI::RecommendShown() const { return shown(_recommend); }
bool UpgradeCellUI::UpgradeNoticeShown() const { return shown(_notice); }

void UpgradeCellUI::Refresh() {
    if (!_item) return;
    switch (_item->State()) {
        case RestaurantUpgradeItemState::NewUnlock:
            GetEngine().StartTask(*this, unlock_animation());
            break;
        case RestaurantUpgradeItemState::Locked:
            play("Idle");
            break;
        case RestaurantUpgradeItemState::Unlocked:
            break;
    }
}

// Runs the reveal under the window's mask, from the animation through two timed sounds to the swap
// of lid or box for picture and pips. Without an animator it just marks the item as introduced.
engine::Task UpgradeCellUI::unlock_animation() {
    if (!_animator.Get()) {
        _item->SetIntroduced();
        co_return;
    }
    if (_page) _page->SetMaskActive(true);
    co_await engine::EndOfFrame{};
    const bool food = _item->CurrentConfig().Type == static_cast<int>(vexa::UpgradeConfigType::Food);
    play(food ? "CookerUnlock_2" : "CookerUnlock_1");
    delay_call([this] { PlayUpgradeVFXEffect(); }, kUnlockEffectDelay);
    // Comes before the waits, so the mark does not depend on the reveal reaching its end.
    _item->SetIntroduced();
    co_await engine::WaitSeconds{kUnlockFirstWait};
    play_sound("sfx_upgrade");
    co_await engine::WaitSeconds{kUnlockSecondWait};
    play_sound("sfx_upgrade_unlock");
    co_await engine::WaitSeconds{UnlockedTime - kUnlockFirstWait - kUnlockSecondWait};
    set_active(_cooker_box.Get(), false);
    set_active(_food_lid.Get(), false);
    draw_normal();
    // The panel describes the selected cell, so another cell's reveal must not overwrite it.
    if (IsSelected() && _detail) _detail->Refresh(*this);
    if (_page) _page->SetMaskActive(false);
}

void UpgradeCellUI::RefreshRecommend(const ZarnRestaurantUpgradeItem* item) {
    // Compares addresses. A null item, meaning no recommendation, matches no initialised cell and
    // so clears the badge on each.
    IsRecommended = item == _item;
    set_active(_recommend.Get(), IsRecommended);
}

void UpgradeCellUI::SetSelected(bool value) {
    if (value) play("Cooker_Pressed");
    set_active(_ring.Get(), value);
    if (value && _detail) _detail->Refresh(*this);
}

bool UpgradeCellUI::IsSelected() const { return shown(_ring); }

void UpgradeCellUI::OnUpgrade() {
    play_sound("sfx_upgrade_confirm");
    play("Upgrade");
    draw_level_state();
    // Forced, because the upgraded cell is often the selected one already, and an unforced click
    // would return before the panel is refreshed.
    if (_page) _page->OnCellClicked(*this, true);
    // Must follow the redraw above, which hides the badge below the top level. The -1 keeps the
    // recommend level already stored.
    if (_page) _page->RefreshUpgradeSign(-1);
    delay_call([this] { PlayUpgradeVFXEffect(); }, kEffectDelay);
}

void UpgradeCellUI::OnOneTimeOffUpgrade() {
    play_sound("sfx_upgrade_confirm");
    play("Upgrade");
    draw_trial();
    delay_call([this] { PlayUpgradeVFXEffect(); }, kEffectDelay);
}

void UpgradeCellUI::PlayUpgradeVFXEffect() {
    engine::Object* root = _cell.Get() ? _cell.Get() : &GetObject();
    engine::Object* effect = _ui_manager ? _ui_manager->LoadUIObject(kEffectPath, root) : nullptr;
    if (!effect) return;
    // A Ref instead of a raw pointer, since the effect may be gone, for example with its parent
    // cell, before the two seconds are up.
    const engine::Ref<engine::Object> made(effect);
    delay_call([made] {
        if (engine::Object* e = made.Get()) engine::Destroy(*e);
    }, kEffectSeconds);
}

// ---- CookerFoodUpgradeUI ----

void CookerFoodUpgradeUI::Init(LevelChooseUI& choose_ui, ZarnRestaurant& restaurant, LevelChooseToggleUI* toggle_ui,
                               FoodCookerStateUI* food_cooker_state_ui, vexa::UpgradeConfigType config_type) {
    _choose_ui = &choose_ui;
    _restaurant = &restaurant;
    _toggle = toggle_ui;
    _detail = food_cooker_state_ui;
    _config_type = config_type;
    if (_toggle) _toggle->Init([this](bool on) { on_tab(on); });
    if (ZarnRestaurantUpgrade* upgrade = restaurant.Upgrade())
        for (ZarnRestaurantUpgradeItem* item : upgrade->ItemList()) {
            // Each page takes just the items of its own kind from the shared upgrade set. Cells
            // are appended, so Init is meant to run once per page.
            if (item->CurrentConfig().Type != static_cast<int>(config_type)) continue;
            auto* cell = create_ui<UpgradeCellUI>("Common/MainUI/FoodCookerCell", "SelectGroup/ScrollView/Viewport/Content");
            if (!cell) continue;
            cell->Init(*item, *this, _detail);
            _cells.emplace_back(cell);
        }
    _selected = nullptr;
}

void CookerFoodUpgradeUI::on_tab(bool on) {
    if (!on) {
        Hide();
        return;
    }
    Show();
    // Refreshing comes before selecting, so reveals are already started when the panel is filled.
    for (const auto& cell : _cells)
        if (UpgradeCellUI* c = cell.Get()) c->Refresh();
    UpgradeCellUI* pick = nullptr;
    for (const auto& cell : _cells)
        if (UpgradeCellUI* c = cell.Get(); c && c->IsSelected()) {
            pick = c;
            break;
        }
    // With no earlier choice the first cell is picked. The click below is forced, as the shared
    // panel may still show another page's item even when this page's selection has not changed.
    if (!pick && !_cells.empty()) pick = _cells.front().Get();
    // A restaurant without items of this kind shows an empty page and a blank detail panel.
    if (pick)
        OnCellClicked(*pick, true);
    else if (_detail)
        _detail->Clear();
    // Owned by the page: leaving the window stops the walkthrough's wait.
    GetEngine().StartTask(*this, Services().Get<WorldGuideFlows>().StartGuiderForceHighlightCooker(
                                     this, UpgradeCellUI::UnlockedTime));
}

engine::Task CookerFoodUpgradeUI::StartCheckGuide(ZarnSublevel* sublevel) {
    if (_config_type != vexa::UpgradeConfigType::Cooker) co_return;  // only the cooker page guides
    engine::Task guides = Services().Get<WorldGuideFlows>().StartCookerPageGuides(this, sublevel);
    co_await std::move(guides);
}

void CookerFoodUpgradeUI::OnCellClicked(UpgradeCellUI& cell, bool force) {
    // A second tap on the selected cell does nothing; force runs the selection again to redraw the
    // panel.
    if (&cell == _selected.Get() && !force) return;
    if (UpgradeCellUI* old = _selected.Get(); old && old != &cell) old->SetSelected(false);
    _selected = &cell;
    cell.SetSelected(true);
}

void CookerFoodUpgradeUI::RefreshUpgradeSign(int selected_level) {
    // The stored level begins at INT_MAX, so until a real level is passed in, -1 searches with
    // that.
    if (selected_level != -1) _recommend_level = selected_level;
    ZarnRestaurantUpgrade* upgrade = _restaurant ? _restaurant->Upgrade() : nullptr;
    if (!upgrade) return;
    const ZarnRestaurantUpgradeItem* recommended = upgrade->FindRecommendUpgradeItem(_config_type, _recommend_level);
    if (_toggle) _toggle->RefreshRedPoint(recommended != nullptr, upgrade->HasEnableLevelUpItem(_config_type));
    for (const auto& cell : _cells)
        if (UpgradeCellUI* c = cell.Get()) c->RefreshRecommend(recommended);
}

void CookerFoodUpgradeUI::SetMaskActive(bool active) {
    if (_choose_ui) _choose_ui->SetMaskActive(active);
}

}  // namespace game
