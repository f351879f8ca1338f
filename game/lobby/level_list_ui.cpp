/*
 * Builds a restaurant's scrolling list of level cells, ending in a key box when a locked round or
 * restaurant comes next, and runs selection, unlocking and reward flights on it. walk_rounds
 * decides what the list holds and add_cell turns that into cells. A tap goes from the cell through
 * its callback to on_cell_clicked, which selects a level or starts an unlock coroutine. The order
 * of _cells is also the grid order used for scrolling. Coroutines hold cells through Refs and look
 * them up again after waits, while _unlocking and _touch_off record what StopFlights must undo.
 */
#include "game/lobby/level_list_ui.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/skeleton_animation.h"
#include "engine/tweens.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/level_info_ui.h"
#include "game/lobby/lobby_notice.h"
#include "game/model/services/progression_windows.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/rewards/fly_effect_ui_extension.h"

namespace game {

namespace {
// Local positions by sublevel index, inside the cell's star group; the middle star sits higher
// than its neighbours.
constexpr std::array<engine::Vector3, 3> kStarPositions = {
    engine::Vector3{-35.4f, 8.2f, 0.f}, engine::Vector3{0.f, 23.f, 0.f}, engine::Vector3{35.4f, 8.2f, 0.f}};
constexpr std::array<engine::Vector3, 3> kKeyPositions = {engine::Vector3{-32.3f, -38.8f, 0.f},
                                                          engine::Vector3{4.2f, -22.2f, 0.f},
                                                          engine::Vector3{41.8f, -36.3f, 0.f}};
constexpr engine::Vector3 kRingPosition{0.f, -4.45f, 0.f};
// Both unlock coroutines wait this long between starting the box animation and their next step.
constexpr float kOpenBoxSeconds = 1.3f;
constexpr float kAppearGapSeconds = 0.15f;
constexpr float kExpFlightSeconds = 1.2f;
constexpr float kChallengeFlightSeconds = 0.8f;
// Equals kFocusScrollFrames at 60 frames a second (10 / 60 = 1/6), so StartFlyReward waits about
// as long as its closing scroll lasts.
constexpr float kAfterFlightSeconds = 1.f / 6.f;
constexpr int kFocusScrollFrames = 10;
constexpr int kKeyBoxScrollFrames = 30;

void set_active(engine::Object* node, bool active) {
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}

// Prefers the RectTransform's world position for UI nodes and falls back to the plain transform
// for nodes without one.
engine::Vector3 world_position(const engine::Object& node) {
    if (const auto* rect = node.GetComponent<engine::RectTransform>()) return rect->WorldPosition();
    return node.GetTransform().Position();
}
}  // namespace

// ---- LevelCellUI ----

void LevelCellUI::on_create() {
    _cell_root = GetObject().Find("__ROOT");
    // A template without a __ROOT child uses the cell object itself, so the spawned groups still
    // have a parent.
    if (!_cell_root.Get()) _cell_root = &GetObject();
    _animator = GetObject().GetComponent<engine::Animator>();
    _button = register_button([this] { OnClicked(); }, false, false);
}

// A non-null round makes this a key box, and a non-null restaurant as well means the box opens the
// next restaurant. It can be called again on a live cell, as unlock_round does, because the
// spawned parts stay in their slots and are reused.
void LevelCellUI::Init(ZarnRestaurant& restaurant, ZarnLevel* level, ZarnRound* next_locked_round,
                       ZarnRestaurant* next_locked_restaurant,
                       std::function<void(LevelCellUI&)> click_callback) {
    _restaurant = &restaurant;
    _level = level;
    _next_locked_round = next_locked_round;
    _next_locked_restaurant = next_locked_restaurant;
    _click_callback = std::move(click_callback);
    refresh();
}

// Turns an opened box into a level cell: once the level has left the KeyBox state, the round and
// restaurant are dropped and the redraw takes the level path. While the level is still a key box,
// both are kept and the box is drawn again.
void LevelCellUI::RefreshState() {
    if (!_level || _level->State() != LevelState::KeyBox) {
        _next_locked_round = nullptr;
        _next_locked_restaurant = nullptr;
    }
    refresh();
}

// The key box test comes first because it depends on the round and not on the level. A null level
// counts as Locked, so Normal and Replay guarantee a level that draw_level may read.
LevelCellUI::Kind LevelCellUI::CellKind() const {
    if (_next_locked_round) return Kind::KeyBox;
    if (!_level || _level->State() == LevelState::Locked) return Kind::Locked;
    const ZarnSublevel* current = _level->CurrentSublevel();
    if (current && current->IsReunlockLevel()) return Kind::Replay;
    return Kind::Normal;
}

bool LevelCellUI::Tappable() const {
    const engine::Button* button = _button.Get();
    return button && button->Interactable();
}

// Creates a part on first use and keeps it in the slot; later calls return that same object. The
// position is applied at creation only, and a reused part may be hidden, so callers activate it
// themselves. Returns null without a parent or UI manager, or if loading fails.
engine::Object* LevelCellUI::spawn(engine::Ref<engine::Object>& slot, const char* template_path,
                                   engine::Object* parent, engine::Vector3 position) {
    if (engine::Object* made = slot.Get()) return made;
    if (!parent || !_ui_manager) return nullptr;
    engine::Object* made = _ui_manager->LoadUIObject(template_path, parent);
    if (!made) return nullptr;
    made->GetTransform().SetLocalPosition(position);
    slot = made;
    return made;
}

engine::Object* LevelCellUI::enabled_group() {
    return spawn(_enabled, "Common/MainUI/EnableState", _cell_root.Get(), {});
}

engine::Object* LevelCellUI::disabled_group() {
    return spawn(_disabled, "Common/MainUI/DisableState", _cell_root.Get(), {});
}

// Redrawing also clears the selection, so a caller that wants the ring back has to select the cell
// again.
void LevelCellUI::refresh() {
    if (_next_locked_round)
        draw_key_box();
    else
        draw_level();
    SetSelected(false);
}

// Compares key totals, not the keys in hand. The count for this world is the total minus the keys
// that earlier worlds produce: with 25 in total, 20 from before and a target of 8 it shows 5/8 and
// stays shut, and at 28 it shows 8/8 and can be opened.
void LevelCellUI::draw_key_box() {
    if (engine::Button* button = _button.Get()) button->SetInteractable(true);
    set_active(_enabled.Get(), false);
    engine::Object* group = disabled_group();
    set_active(group, true);
    ZarnWorld& world = _restaurant->World();
    ZarnManager& zarn = world.Zarn();
    const ZarnCurrencyManager* wallet = zarn.Currency();
    _key_current = (wallet ? wallet->TotalKeyCount() : 0) - zarn.ProduceKeyCountBeforeWorld(world.WorldId());
    _key_target = _next_locked_round->TotalKeyUnlockCost();
    _enable_open_key_box = _key_current >= _key_target;
    // Needs both key values and the disabled group in place, since it writes them into that
    // group's label.
    RefreshKeyCount(0);
    auto* box = group ? group->Find("__Box") : nullptr;
    auto* skeleton = box ? box->GetComponent<engine::SkeletonAnimation>() : nullptr;
    if (engine::Animator* animator = _animator.Get())
        animator->Play(_enable_open_key_box ? "LevelCell_maxbox" : "LevelCell_loop");
    if (skeleton) {
        if (_enable_open_key_box)
            skeleton->SetAnimation(0, "idle", true);
        else
            skeleton->ClearTracks();
    }
}

// Lowers the displayed number without changing the stored count. With 7 keys, a target of 10 and
// an argument of 2 it shows 5/10, and a later call with 0 brings back 7/10.
void LevelCellUI::RefreshKeyCount(int sub_keycount) {
    engine::Object* group = _disabled.Get();
    engine::Object* number = group ? group->Find("__NeedKey/__NeedKeyNumber") : nullptr;
    if (auto* text = number ? number->GetComponent<engine::RichTextLabel>() : nullptr)
        text->SetText(std::to_string(_key_current - sub_keycount) + "/" + std::to_string(_key_target));
}

// Draws one of three looks: locked, replay with its own number root, or normal with stars and
// keys. The parts of the other looks are hidden, not destroyed, because the same cell can change
// its look later.
void LevelCellUI::draw_level() {
    set_active(_disabled.Get(), false);
    engine::Object* group = enabled_group();
    set_active(group, true);
    if (!group) return;
    engine::Object* lock = group->Find("__LockState");
    engine::Object* keys = group->Find("__Keys");
    engine::Object* stars = group->Find("__StarsState");
    const Kind kind = CellKind();
    if (engine::Button* button = _button.Get()) button->SetInteractable(kind != Kind::Locked);
    set_active(lock, kind == Kind::Locked);
    set_active(keys, kind == Kind::Normal);
    set_active(stars, kind == Kind::Normal);
    if (kind == Kind::Replay) {
        if (engine::Object* extra = spawn(_extra_root, "Common/MainUI/ExtraStarRoot", group, {})) {
            set_active(extra, true);
            if (auto* number = extra->Find("__ExtraStarsNum"))
                if (auto* text = number->GetComponent<engine::RichTextLabel>())
                    text->SetText(std::to_string(_level->LevelOrder()));
        }
    } else {
        set_active(_extra_root.Get(), false);
    }
    // Past this point the cell is Normal, so _level is not null.
    if (kind != Kind::Normal) return;
    if (engine::Object* number = stars ? stars->Find("__StarsText") : nullptr)
        if (auto* text = number->GetComponent<engine::RichTextLabel>())
            text->SetText(std::to_string(_level->LevelOrder()));
    const auto& sublevels = _level->SublevelList();
    // A completed sublevel shows its star. An unfinished one shows a key if it gives unlock
    // fragments, so a slot has no star and key together. An index beyond the sublevel list shows
    // neither.
    for (size_t i = 0; i < 3; ++i) {
        const ZarnSublevel* sublevel = i < sublevels.size() ? sublevels[i] : nullptr;
        const bool done = sublevel && sublevel->State() == SublevelState::Completed;
        const bool gives_key = sublevel && !done && sublevel->Config().UnlockFragment > 0;
        if (done) {
            if (engine::Object* star = spawn(_stars[i], "Common/MainUI/Star", stars, kStarPositions[i])) {
                set_active(star, true);
                if (i == 1) star->GetTransform().SetLocalScale({1.f, 1.f, 1.f});
            }
        } else {
            set_active(_stars[i].Get(), false);
        }
        if (gives_key)
            set_active(spawn(_keys[i], "Common/MainUI/Key", keys, kKeyPositions[i]), true);
        else
            set_active(_keys[i].Get(), false);
    }
}

// The ring is created on the first selection. Clearing the selection reads the slot directly, so a
// cell that was never selected doesn't load a ring just to hide it.
void LevelCellUI::SetSelected(bool selected) {
    _selected = selected;
    if (!selected) {
        set_active(_ring.Get(), false);
        return;
    }
    engine::Object* ring = spawn(_ring, "Common/MainUI/SelectLevelCircle", _cell_root.Get(), kRingPosition);
    if (!ring) return;
    set_active(ring, true);
    // First among its siblings, so it is drawn behind the cell.
    ring->SetSiblingIndex(0);
}

void LevelCellUI::PlayOpenBoxAnimation() {
    if (engine::Animator* animator = _animator.Get()) animator->Play("LevelCell_openbox");
    engine::Object* box = _disabled.Get() ? _disabled.Get()->Find("__Box") : nullptr;
    // Played once on track 0, where it takes the place of the looping idle set by draw_key_box.
    if (auto* skeleton = box ? box->GetComponent<engine::SkeletonAnimation>() : nullptr)
        skeleton->SetAnimation(0, "open", false);
}

void LevelCellUI::PlayAppearAnimation() {
    if (engine::Animator* animator = _animator.Get()) animator->Play("LevelCell_appear");
}

void LevelCellUI::PlayKeyCollectAnimation() {
    // This animator sits on the key image inside the box group, separate from the cell's own
    // animator.
    engine::Object* image = _disabled.Get() ? _disabled.Get()->Find("__NeedKey/KeyImage") : nullptr;
    if (auto* animator = image ? image->GetComponent<engine::Animator>() : nullptr)
        animator->Play("Level_Key_collcet");
}

// Guides call this too, so a guided tap follows the same path as a real one. The cell leaves the
// decision to the list's callback.
void LevelCellUI::OnClicked() {
    play_sound("sfx_tap_food");
    if (_click_callback) _click_callback(*this);
}

// ---- LevelListUI ----

void LevelListUI::on_create() {
    _scroll = find_component<engine::ScrollRect>("SelectGroup/ScrollView");
    _content = find_component<engine::RectTransform>("SelectGroup/ScrollView/Viewport/Content");
    if (auto* viewport =
            find_component<engine::RectTransform>("SelectGroup/ScrollView/Viewport", nullptr, false))
        _viewport_height = viewport->Height();
    // The panels exist from here on, but know their list only after Init.
    _info1 = create_ui<LevelInfoState1UI>("InformationGroup/State1");
    _info2 = create_ui<LevelInfoState2UI>("InformationGroup/State2");
}

// A coroutine cut short by the destruction would not reach the lines that give touch back or lift
// the mask.
void LevelListUI::on_destroy() { StopFlights(); }

// Builds the cells without selecting one; the first selection comes from on_tab or from a call to
// Focus.
void LevelListUI::Init(LevelChooseUI& choose_ui, ZarnRestaurant& restaurant, LevelChooseToggleUI* toggle) {
    _choose_ui = &choose_ui;
    _restaurant = &restaurant;
    if (LevelInfoState1UI* info = _info1.Get()) info->Init(*this);
    if (LevelInfoState2UI* info = _info2.Get()) info->Init(*this);
    if (toggle) toggle->Init([this](bool on) { on_tab(on); });
    _selected = nullptr;
    build_cells();
}

// Collects the levels of open rounds up to the first locked round, which becomes the key box. With
// rounds open, hidden, locked, locked, the result is the first round's levels and a box for the
// third. If no round here is locked, the box stands for the first round of the next restaurant,
// provided that one is locked and has rounds.
LevelListUI::Layout LevelListUI::walk_rounds() const {
    Layout layout;
    for (ZarnRound* round : _restaurant->RoundList()) {
        if (round->State() == RoundState::Hidden) continue;
        if (round->State() == RoundState::Locked) {
            layout.round = round;
            break;
        }
        for (ZarnLevel* level : round->LevelList()) layout.levels.push_back(level);
    }
    if (layout.round) {
        // The box carries the round's first level, so after the unlock the same cell can be
        // redrawn as that level. An empty round gives a box with no level.
        layout.box_level = layout.round->LevelList().empty() ? nullptr : layout.round->LevelList().front();
        return layout;
    }
    ZarnRestaurant* next = _restaurant->World().FindNextRestaurant(*_restaurant);
    if (next && next->State() == RestaurantState::Locked && !next->RoundList().empty()) {
        ZarnRound* first = next->RoundList().front();
        layout.round = first;
        layout.restaurant = next;
        layout.box_level = first->LevelList().empty() ? nullptr : first->LevelList().front();
    }
    return layout;
}

// Appends to _cells in the order of creation, which scroll_to_cell relies on to work out a cell's
// row. A cell that could not be created is not stored.
LevelCellUI* LevelListUI::add_cell(ZarnLevel* level, ZarnRound* round, ZarnRestaurant* next_restaurant) {
    engine::RectTransform* content = _content.Get();
    auto* cell =
        create_ui<LevelCellUI>("Common/MainUI/LevelCell", content ? &content->GetObject() : &GetObject());
    if (!cell) return nullptr;
    cell->Init(*_restaurant, level, round, next_restaurant,
               [this](LevelCellUI& tapped) { on_cell_clicked(tapped); });
    _cells.emplace_back(cell);
    return cell;
}

void LevelListUI::build_cells() {
    const Layout layout = walk_rounds();
    for (ZarnLevel* level : layout.levels) add_cell(level, nullptr, nullptr);
    // Added after the levels, so the box is the last cell.
    if (layout.round) add_cell(layout.box_level, layout.round, layout.restaurant);
    // Laid out now, so a scroll straight after sees the final sizes.
    if (engine::RectTransform* content = _content.Get()) content->RebuildLayoutNow();
}

LevelCellUI* LevelListUI::FindCell(const ZarnLevel* level) const {
    for (const auto& ref : _cells)
        if (LevelCellUI* cell = ref.Get(); cell && cell->Level() == level && level) return cell;
    return nullptr;
}

LevelCellUI* LevelListUI::KeyBoxCell() const {
    for (const auto& ref : _cells)
        if (LevelCellUI* cell = ref.Get(); cell && cell->NextLockedRound()) return cell;
    return nullptr;
}

// Without force, choosing the selected cell again does nothing; with it, the info panel is filled
// anew.
void LevelListUI::select_cell(LevelCellUI* cell, bool force) {
    if (!cell) return;
    if (cell == _selected.Get() && !force) return;
    update_info(*cell);
    // The old ring goes off before the new one comes on. In a forced call both can be the same
    // cell, and the reverse order would leave it without a ring.
    if (LevelCellUI* old = _selected.Get()) old->SetSelected(false);
    _selected = cell;
    cell->SetSelected(true);
}

// Hides both panels, then shows the first for an unlocked or reunlocked level and the second for a
// completed one. Key boxes and locked levels get neither. The choose window is told of the
// selection in each case.
void LevelListUI::update_info(LevelCellUI& cell) {
    LevelInfoState1UI* info1 = _info1.Get();
    LevelInfoState2UI* info2 = _info2.Get();
    if (info1) info1->Hide();
    if (info2) info2->Hide();
    ZarnLevel* level = cell.Level();
    const LevelState state = level ? level->State() : LevelState::Locked;
    if (!cell.NextLockedRound() && (state == LevelState::Unlocked || state == LevelState::Reunlocked)) {
        if (info1) {
            info1->Show();
            info1->Refresh(*level);
        }
    } else if (!cell.NextLockedRound() && state == LevelState::Completed) {
        if (info2) info2->Show();
    }
    if (_choose_ui) _choose_ui->OnLevelCellSelected(cell);
}

// A null level means the first cell's level, and a level not in the list means the last cell. The
// selection is forced, so the panel picks up changes even when the cell stays the same.
void LevelListUI::Focus(ZarnLevel* level, bool move_scollview, int scroll_frames) {
    if (_cells.empty()) return;
    if (!level) level = _cells.front().Get() ? _cells.front().Get()->Level() : nullptr;
    LevelCellUI* cell = FindCell(level);
    if (!cell) {
        cell = _cells.back().Get();
        // Replaced along with the cell, otherwise the scroll below would look for a level that
        // isn't in the list.
        level = cell ? cell->Level() : nullptr;
    }
    select_cell(cell, true);
    if (move_scollview) scroll_to_cell(level, scroll_frames);
}

// Opening the tab keeps the earlier selection if there is one, otherwise it takes the restaurant's
// FindLevel. It jumps there without animation.
void LevelListUI::on_tab(bool on) {
    on ? Show() : Hide();
    if (!on) return;
    LevelCellUI* selected = _selected.Get();
    Focus(selected ? selected->Level() : _restaurant->FindLevel(), true, 0);
}

float LevelListUI::ContentY() const {
    const engine::RectTransform* content = _content.Get();
    return content ? content->GetObject().GetTransform().LocalPosition().y : 0.f;
}

// Scrolls so that the cell's row comes to the top, within the content's end. With a step of 120, 8
// rows, a content height of 940 and a viewport of 400, row 2 gives 240. Row 6 is first cut to row
// 5, or 600, and then limited to 940 - 400 = 540.
void LevelListUI::scroll_to_cell(const ZarnLevel* level, int scroll_frames) {
    LevelCellUI* cell = nullptr;
    int index = 0;
    for (size_t i = 0; i < _cells.size(); ++i)
        if (LevelCellUI* c = _cells[i].Get(); c && c->Level() == level) {
            cell = c;
            index = static_cast<int>(i);
            break;
        }
    engine::RectTransform* content = _content.Get();
    if (!cell || !content) return;
    const auto* grid = content->GetObject().GetComponent<engine::GridLayoutGroup>();
    const float step = grid ? grid->CellSize().y + grid->Spacing().y : 0.f;
    const int count = static_cast<int>(_cells.size());
    // Rounds up so that a partly filled last row counts: with 3 cells per row, 7 cells would give
    // (7 + 2) / 3 = 3 rows.
    const int rows = (count + CellsPerRow - 1) / CellsPerRow;
    float height = content->Height();
    // A height this small gives nothing to scroll by, so it is estimated from the rows, including
    // one spacing after the last.
    if (height <= 1.f) height = static_cast<float>(rows) * step;
    const float max_y = std::max(height - _viewport_height, 0.f);
    const int row = index / CellsPerRow;
    // The last three rows share one offset, and a list of three rows or fewer stays at 0.
    const int r = row < rows - 3 ? row : std::max(rows - 3, 0);
    const float y = std::min(static_cast<float>(r) * step, max_y);
    engine::Object& node = content->GetObject();
    // Two moves at once would both write the content's position.
    if (_scroll_tween) _scroll_tween->Kill();
    _scroll_tween = nullptr;
    // A drag during the move must not pull the list past its ends; the mode it had comes back after
    // the move (a move that replaces one under way keeps the mode from before the first).
    if (engine::ScrollRect* scroll = _scroll.Get()) {
        if (!_movement_before_move) _movement_before_move = scroll->Movement();
        scroll->SetMovement(engine::ScrollRect::MovementType::Clamped);
    }
    const engine::Vector3 at = node.GetTransform().LocalPosition();
    if (scroll_frames <= 0) {
        node.GetTransform().SetLocalPosition({at.x, y, at.z});
        // Also ends a move whose tween was just killed, restoring the scroll mode that move had
        // saved.
        end_scroll_move();
        return;
    }
    const engine::Ref<engine::Object> target(&node);
    const engine::Ref<LevelListUI> self(this);
    // Frames are counted at 60 a second, so 30 frames take half a second.
    _scroll_tween = engine::Tweens::Value(
        at.y, y, static_cast<float>(scroll_frames) / 60.f,
        [target](float value) {
            if (engine::Object* moved = target.Get()) {
                // x and z are read afresh at each step, so the move changes y alone.
                const engine::Vector3 p = moved->GetTransform().LocalPosition();
                moved->GetTransform().SetLocalPosition({p.x, value, p.z});
            }
        },
        &node);
    _scroll_tween->OnComplete([self] {
        if (LevelListUI* list = self.Get()) list->end_scroll_move();
    });
}

// An empty _movement_before_move means no move is under way. It is reset even if the scroll rect
// is gone, so the next move saves the mode again.
void LevelListUI::end_scroll_move() {
    if (engine::ScrollRect* scroll = _scroll.Get(); scroll && _movement_before_move)
        scroll->SetMovement(*_movement_before_move);
    _movement_before_move.reset();
}

void LevelListUI::DisablePlayButton() {
    if (LevelInfoState1UI* info = _info1.Get()) info->SetPlayButtonActive(false);
}

void LevelListUI::EnablePlayButton() {
    if (LevelInfoState1UI* info = _info1.Get()) info->SetPlayButtonActive(true);
}

void LevelListUI::TickInfo(float dt) {
    // A hidden panel is not ticked, as its level may no longer be the selected one.
    if (LevelInfoState1UI* info = _info1.Get(); info && info->InShow()) info->Tick(dt);
}

// Remembers that this list turned touch off, so StopFlights gives it back only in that case.
void LevelListUI::set_touch(bool enabled) {
    _touch_off = !enabled;
    if (_ui_manager) _ui_manager->SetEnableTouch(enabled);
}

// Brings touch and the mask back after an interrupted flight or unlock. The flags make a repeated
// call harmless.
void LevelListUI::StopFlights() {
    if (_touch_off) set_touch(true);
    if (_unlocking && _choose_ui) _choose_ui->SetMaskActive(false);
    _unlocking = false;
}

// A cell without a locked round is simply selected. A key box needs enough keys in hand for the
// round's own cost, a different sum from the totals drawn on the box, and otherwise opens the
// find-key window. After that, a round of this restaurant is unlocked directly, while a new
// restaurant must have its resources downloaded first.
void LevelListUI::on_cell_clicked(LevelCellUI& cell) {
    ZarnLevel* level = cell.Level();
    const ZarnSublevel* current = level ? level->CurrentSublevel() : nullptr;
    if (current && current->ID() == KeyBoxSublevelId)
        vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_TAP_MORE_LEVEL_KEYBOX);
    ZarnRound* round = cell.NextLockedRound();
    if (!round) {
        select_cell(&cell, false);
        return;
    }
    if (_unlocking) return;  // one opening at a time
    ZarnManager& zarn = _restaurant->World().Zarn();
    const ZarnCurrencyManager* wallet = zarn.Currency();
    if (!wallet || wallet->KeyCount() < round->GetUnlockKeyCost()) {
        Services().Get<FindKeyWindowService>().Open(*round);
        return;
    }
    const engine::Ref<LevelCellUI> target(&cell);
    ZarnRestaurant* next = cell.NextLockedRestaurant();
    // No restaurant on the cell means that the locked round belongs to the one on display.
    if (!next) {
        GetEngine().StartTask(*this, unlock_round(target));
        return;
    }
    switch (next->ResourceState()) {
        case RestaurantResourceState::Downloading: {
            vexa::CommonWindow::Data data;
            data.Content = "&key.UI_downloading_resources_tip";
            data.Confirm = "&key.UI_button_confirm";
            data.ShowCancel = false;
            data.ShowClose = false;
            if (_ui_manager) _ui_manager->OpenCommonWindow(std::move(data));
            break;
        }
        case RestaurantResourceState::NotReady: {
            vexa::CommonWindow::Data data;
            data.Content = "&key.UI_download_resources_tip";
            data.Confirm = "&key.UI_button_confirm";
            // Confirming just starts the download; the unlock needs another tap on the box once
            // the resources are there.
            data.OnConfirm = [next] { next->StartDownloadResource(); };
            if (_ui_manager) _ui_manager->OpenCommonWindow(std::move(data));
            break;
        }
        case RestaurantResourceState::Downloaded:
            GetEngine().StartTask(*this, unlock_restaurant(target));
            break;
    }
}

// Unlocks the round in the model first, then plays the box animation and redraws the list in
// place. A refusal therefore comes before anything on screen has changed.
engine::Task LevelListUI::unlock_round(engine::Ref<LevelCellUI> target) {
    LevelCellUI* cell = target.Get();
    ZarnRound* round = cell ? cell->NextLockedRound() : nullptr;
    if (!round) co_return;
    if (!_restaurant->World().Zarn().UnlockRound(*round, false)) {
        // Refused (no longer locked, or the keys cannot be paid): the player is told, the box stays.
        warning("the unlock of round {0} was refused", round->Config().Id);
        ShowLobbyNotice(_ui_manager, "&key.UI_unlock_round_failed_tip", /*confirm_only=*/true);
        co_return;
    }
    _unlocking = true;
    // Covers the window while the cells are being reused, and _unlocking makes on_cell_clicked
    // ignore key boxes meanwhile.
    if (_choose_ui) _choose_ui->SetMaskActive(true);
    if (LevelCellUI* old = _selected.Get()) old->SetSelected(false);
    // Cleared because the cells are about to be given new contents; Focus selects again at the
    // end.
    _selected = nullptr;
    if (LevelInfoState1UI* info = _info1.Get()) info->Hide();
    if (LevelInfoState2UI* info = _info2.Get()) info->Hide();
    cell->PlayOpenBoxAnimation();
    co_await engine::WaitSeconds{kOpenBoxSeconds};
    // The Ref is read again because the cell may have been destroyed during the wait. Its level
    // has left the KeyBox state, so it now draws as a level.
    if (LevelCellUI* opened = target.Get()) opened->RefreshState();

    // The cells again in place: the old ones redrawn in order, each new level appearing in turn.
    const Layout layout = walk_rounds();
    // Counts the cells matched to levels so far. Four levels and a box make five cells; if the
    // round adds three levels, the five are redrawn, the old box as the fifth level, and two new
    // cells appear 0.15 seconds apart.
    size_t used = 0;
    for (ZarnLevel* level : layout.levels) {
        if (used < _cells.size()) {
            if (LevelCellUI* old = _cells[used].Get()) {
                old->Init(*_restaurant, level, nullptr, nullptr,
                          [this](LevelCellUI& tapped) { on_cell_clicked(tapped); });
                old->RefreshState();
            }
            ++used;
            continue;
        }
        if (LevelCellUI* made = add_cell(level, nullptr, nullptr)) {
            made->Show();
            made->PlayAppearAnimation();
        }
        ++used;
        co_await engine::WaitSeconds{kAppearGapSeconds};
    }
    // Added after the new levels, so that the next box is last again.
    if (layout.round) add_cell(layout.box_level, layout.round, layout.restaurant);
    if (engine::RectTransform* content = _content.Get()) content->RebuildLayoutNow();
    if (_choose_ui) _choose_ui->SetMaskActive(false);
    _unlocking = false;
    if (LevelCellUI* opened = target.Get())
        if (!offer_opened_round_guide(*opened)) Focus(opened->Level(), false, 0);
    co_await engine::NextFrame{};
}

// Plays the animation before the model is asked, unlike unlock_round, since success closes the
// window and leaves no list to redraw. Touch is turned off for the wait in place of the mask.
engine::Task LevelListUI::unlock_restaurant(engine::Ref<LevelCellUI> target) {
    LevelCellUI* cell = target.Get();
    ZarnRestaurant* next = cell ? cell->NextLockedRestaurant() : nullptr;
    if (!next) co_return;
    _unlocking = true;
    set_touch(false);
    cell->PlayOpenBoxAnimation();
    co_await engine::WaitSeconds{kOpenBoxSeconds};
    // Restored before the unlock, so neither the refusal nor the closing has to clean up.
    set_touch(true);
    _unlocking = false;
    if (!_restaurant->World().Zarn().UnlockRestaurant(*next)) {
        // Refused: the player is told, and the window stays on the locked restaurant's box.
        warning("the unlock of restaurant {0} was refused", next->ID());
        // Puts the box back to its normal look after the opening animation; its level is still a
        // key box, so it keeps its round and restaurant.
        if (LevelCellUI* box = target.Get()) box->RefreshState();
        ShowLobbyNotice(_ui_manager, "&key.UI_unlock_restaurant_failed_tip", /*confirm_only=*/true);
        co_return;
    }
    if (_choose_ui) _choose_ui->Close();
}

// Flies the exp and key rewards from the completed level's cell, then moves on to the next level.
// The exp flight is started and left to run, while the key flight is waited for. Without a reward
// or a matching cell it returns at once, with no focus change.
engine::Task LevelListUI::StartFlyReward(ZarnSublevel* complete_sublevel, int key_count, int exp_count,
                                         ZarnLevel* focus_level) {
    if (key_count <= 0 && exp_count <= 0) co_return;
    LevelCellUI* cell = complete_sublevel ? FindCell(&complete_sublevel->Level()) : nullptr;
    if (!cell || !_ui_manager) co_return;
    const engine::Ref<LevelCellUI> from(cell);
    const engine::Ref<LevelCellUI> box(KeyBoxCell());
    const engine::Vector3 start = world_position(cell->GetObject());
    if (exp_count > 0) {
        // Without a food toggle the target stays at the starting point.
        engine::Vector3 target = start;
        if (_choose_ui && _choose_ui->FoodToggle())
            target = world_position(_choose_ui->FoodToggle()->GetObject());
        // Offset when keys fly as well, since both flights start from the same cell.
        const engine::Vector3 label = key_count > 0 ? engine::Vector3{0.f, 0.5f, 0.f} : engine::Vector3{};
        const engine::Ref<LevelListUI> self(this);
        FlyEffectUIExtension::CreateFlySprite(
            *_ui_manager, find_sprite("LevelChooseAtlas", "icon_exp"), {40.f, 42.f}, exp_count, start, target,
            label, kExpFlightSeconds,
            [self](bool) {
                if (LevelListUI* me = self.Get()) me->play_sound("sfx_add_exp");
            },
            1.f);
    }
    if (key_count > 0 && box.Get()) {
        set_touch(false);
        // The stored count already includes the new keys, so they are held back until the flight
        // ends. With 7 stored and 2 flying it shows 5, then 7 after the call with 0.
        box.Get()->RefreshKeyCount(key_count);
        scroll_to_cell(complete_sublevel ? &complete_sublevel->Level() : nullptr, 0);
        const engine::Ref<LevelListUI> self(this);
        LevelCellUI* box_cell = box.Get();
        // Made before the wait: a temporary inside a co_await expression is not safe to destroy.
        std::function<void()> scroll_start = [self, box] {
            if (LevelListUI* me = self.Get(); me && box.Get())
                me->scroll_to_cell(box.Get()->Level(), kKeyBoxScrollFrames);
        };
        std::function<void()> collected = [box] {
            if (LevelCellUI* b = box.Get()) b->PlayKeyCollectAnimation();
        };
        engine::Task flight = FlyEffectUIExtension::FlyKeyCollected(
            _ui_manager, start, engine::Ref<engine::Object>(&box_cell->GetObject()), std::move(scroll_start),
            std::move(collected));
        co_await std::move(flight);
        // Read through the Ref again, as the box may have gone during the flight.
        if (LevelCellUI* b = box.Get()) b->RefreshKeyCount(0);
        set_touch(true);
    }
    LevelCellUI* box_cell = box.Get();
    // If the box can now be opened, the view stays with it. Otherwise the next level is selected
    // without moving, and the separate call scrolls there over 10 frames.
    if ((!box_cell || !box_cell->EnbaleOpenKeyBox()) && focus_level) {
        Focus(focus_level, false, 0);
        scroll_to_cell(focus_level, kFocusScrollFrames);
        co_await engine::WaitSeconds{kAfterFlightSeconds};
    }
}

// Taking the shared pointer by value keeps the challenge level, and the config row read from it,
// alive while the coroutine runs.
engine::Task LevelListUI::StartFlyChallengeModeReward(std::shared_ptr<ZarnChallengeLevel> challenge_level) {
    if (!challenge_level || !_ui_manager) co_return;
    const vexa::GameConfigGroup* tables = _restaurant->World().Zarn().GameConfigGroup();
    const auto& row = challenge_level->GetConfig();
    for (size_t i = 0; i < row.RewardList.size(); ++i) {
        const vexa::RewardsConfig* reward = nullptr;
        if (tables && tables->RewardsConfigList)
            for (const vexa::RewardsConfig& r : *tables->RewardsConfigList)
                if (r.Id == row.RewardList[i]) reward = &r;
        // Rewards and counts are paired by index, and a reward without a count gets 0.
        const int count = i < row.RewardCountList.size() ? row.RewardCountList[i] : 0;
        const engine::Ref<LevelListUI> self(this);
        FlyEffectUIExtension::FlyReward(*_ui_manager, {}, reward, count, {}, kChallengeFlightSeconds, [self] {
            if (LevelListUI* me = self.Get()) me->log("challenge mode reward fly finished");
        });
    }
    // Returns control after 1/6 of a second while the 0.8-second flights go on by themselves.
    co_await engine::WaitSeconds{kAfterFlightSeconds};
}

// Called by the completed level's panel. Jumps to a replay level if there is one, otherwise offers
// to go to the restaurant's FindMaxLevel.
void LevelListUI::FocusExtraLevel() {
    if (ZarnLevel* replay = _restaurant->FindReunlockLevel()) {
        Focus(replay, true, 0);
        return;
    }
    vexa::CommonWindow::Data data;
    data.Content = "&key.UI_game_level_tips_1";
    data.Confirm = "&key.UI_gallery_go_level";
    data.ShowCancel = false;
    // The dialog can be confirmed after the list is gone, so the callback holds a Ref and checks
    // it.
    const engine::Ref<LevelListUI> self(this);
    data.OnConfirm = [self] {
        LevelListUI* me = self.Get();
        if (!me) return;
        if (ZarnLevel* level = me->_restaurant->FindMaxLevel()) me->Focus(level, true, 0);
    };
    if (_ui_manager) _ui_manager->OpenCommonWindow(std::move(data));
}

}  // namespace game
