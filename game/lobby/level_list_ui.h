#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/ui_scroll_rect.h"
#include "framework/ui/base_ui.h"
#include "game/model/services/world_guide_types.h"

namespace engine {
class Animator;
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class LevelChooseToggleUI;
class LevelChooseUI;
class LevelInfoState1UI;
class LevelInfoState2UI;
class ZarnChallengeLevel;
class ZarnLevel;
class ZarnRestaurant;
class ZarnRound;
class ZarnSublevel;

// One cell of the level list: a level with its number, stars and keys, a locked level, a replay
// level, or the key box that opens the next round or restaurant.
class LevelCellUI : public vexa::BaseUI {
public:
    enum class Kind { KeyBox, Locked, Replay, Normal };

    void Init(ZarnRestaurant& restaurant, ZarnLevel* level, ZarnRound* next_locked_round,
              ZarnRestaurant* next_locked_restaurant, std::function<void(LevelCellUI&)> click_callback);
    // Drops the key-box links once the level is no longer a key box, then redraws.
    void RefreshState();
    void SetSelected(bool selected);
    bool IsSelected() const { return _selected; }
    // The box's count less the keys still in flight towards it.
    void RefreshKeyCount(int sub_keycount);
    void PlayOpenBoxAnimation();
    void PlayAppearAnimation();
    void PlayKeyCollectAnimation();
    void OnClicked();

    Kind CellKind() const;
    ZarnLevel* Level() const { return _level; }
    ZarnRound* NextLockedRound() const { return _next_locked_round; }
    ZarnRestaurant* NextLockedRestaurant() const { return _next_locked_restaurant; }
    bool EnbaleOpenKeyBox() const { return _enable_open_key_box; }
    int KeyCurrent() const { return _key_current; }
    int KeyTarget() const { return _key_target; }
    bool Tappable() const;

    static void VisitFields(engine::FieldVisitor<LevelCellUI> auto&) {}

protected:
    void on_create() override;

private:
    void refresh();
    void draw_key_box();
    void draw_level();
    // The node under the cell's groups, spawned from its template the first time it must show.
    engine::Object* spawn(engine::Ref<engine::Object>& slot, const char* template_path,
                          engine::Object* parent, engine::Vector3 position);
    engine::Object* enabled_group();
    engine::Object* disabled_group();

    ZarnRestaurant* _restaurant = nullptr;  // the progression tree owns the restaurants and levels
    ZarnLevel* _level = nullptr;
    ZarnRound* _next_locked_round = nullptr;
    ZarnRestaurant* _next_locked_restaurant = nullptr;
    bool _enable_open_key_box = false;
    int _key_current = 0;
    int _key_target = 0;
    bool _selected = false;
    std::function<void(LevelCellUI&)> _click_callback;
    engine::Ref<engine::Object> _cell_root, _enabled, _disabled, _ring, _replay_star, _extra_root;
    std::array<engine::Ref<engine::Object>, 3> _stars, _keys;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Animator> _animator;
};

// The level tab: a cell per level of the restaurant's open rounds, three to a row, then the key box;
// the selected level's info below. It flies what a completed level earned, and unlocks rounds and
// restaurants for keys.
class LevelListUI : public vexa::BaseUI {
public:
    static constexpr int CellsPerRow = 3;
    static constexpr int KeyBoxSublevelId = 1031;

    void Init(LevelChooseUI& choose_ui, ZarnRestaurant& restaurant, LevelChooseToggleUI* toggle);
    // Selects the level's cell (the first cell's for none, the last cell when it has none).
    void Focus(ZarnLevel* level, bool move_scollview, int scroll_frames);
    void FocusExtraLevel();
    void DisablePlayButton();
    void EnablePlayButton();
    engine::Task StartFlyReward(ZarnSublevel* complete_sublevel, int key_count, int exp_count,
                                ZarnLevel* focus_level);
    engine::Task StartFlyChallengeModeReward(std::shared_ptr<ZarnChallengeLevel> challenge_level);
    // Puts the touches back that a flight or an unlock switched off.
    void StopFlights();
    // The level-cell tutorials: the first cell whose rule holds gets its guide, then the selected
    // cell's play-button guide.
    engine::Task StartCheckGuide();
    engine::Task CheckFocusGuide();
    // The pre-level boost guide on the info panel.
    engine::Task CheckBoostGuide();
    void TickInfo(float dt);

    const std::vector<engine::Ref<LevelCellUI>>& Cells() const { return _cells; }
    LevelCellUI* SelectedCell() const { return _selected.Get(); }
    LevelInfoState1UI* InfoState1() const { return _info1.Get(); }
    LevelInfoState2UI* InfoState2() const { return _info2.Get(); }
    LevelCellUI* FindCell(const ZarnLevel* level) const;
    LevelCellUI* KeyBoxCell() const;
    ZarnRestaurant* Restaurant() const { return _restaurant; }
    // The content's local y, where a scroll put it.
    float ContentY() const;

    static void VisitFields(engine::FieldVisitor<LevelListUI> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;

private:
    struct Layout {
        std::vector<ZarnLevel*> levels;
        ZarnRound* round = nullptr;            // the key box's round
        ZarnRestaurant* restaurant = nullptr;  // the key box's restaurant, when it opens one
        ZarnLevel* box_level = nullptr;
    };
    Layout walk_rounds() const;
    void build_cells();
    LevelCellUI* add_cell(ZarnLevel* level, ZarnRound* round, ZarnRestaurant* next_restaurant);
    void select_cell(LevelCellUI* cell, bool force);
    // One cell's guide rules in order; true when a guide showed.
    bool check_cell_guide(LevelCellUI& cell, const ZarnSublevel* first_replay);
    bool guide_touch_cell(LevelCellUI& cell, WorldGuideStepType step, int tutorial_id, bool is_save,
                          std::function<void()> extra_action);
    // The guide on a cell whose touch taps the cell and then checks the play-button guide.
    bool show_cell_guide(LevelCellUI& cell, WorldGuideStepType step, int sub_step, int tutorial_id,
                         bool is_save, std::function<void()> extra_action);
    // After a round's box opened: the guide to the first level behind it; false when none showed.
    bool offer_opened_round_guide(LevelCellUI& cell);
    void update_info(LevelCellUI& cell);
    void on_tab(bool on);
    void on_cell_clicked(LevelCellUI& cell);
    void scroll_to_cell(const ZarnLevel* level, int scroll_frames);
    void end_scroll_move();
    void set_touch(bool enabled);
    engine::Task unlock_round(engine::Ref<LevelCellUI> cell);
    engine::Task unlock_restaurant(engine::Ref<LevelCellUI> cell);

    LevelChooseUI* _choose_ui = nullptr;    // the window this list is a part of
    ZarnRestaurant* _restaurant = nullptr;  // owned by the progression tree
    engine::Ref<engine::ScrollRect> _scroll;
    // The scroll view's movement while a move to a cell clamps it; none between moves.
    std::optional<engine::ScrollRect::MovementType> _movement_before_move;
    engine::Ref<engine::RectTransform> _content;
    float _viewport_height = 0.f;
    engine::Ref<LevelInfoState1UI> _info1;
    engine::Ref<LevelInfoState2UI> _info2;
    std::vector<engine::Ref<LevelCellUI>> _cells;
    engine::Ref<LevelCellUI> _selected;
    engine::TweenHandle _scroll_tween;
    bool _touch_off = false;  // this list switched every window's touches off
    bool _unlocking = false;
};

}  // namespace game
