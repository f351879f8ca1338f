#pragma once
#include <array>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Button;
class RichTextLabel;
}  // namespace engine

namespace game {

class BoostGroupUI;
class LevelListUI;
class LevelStarUI;
class LevelTargetUI;
class ZarnLevel;

// The selected open level's panel: its numbers and difficulty, a marker per sublevel, the targets and
// limits of the sublevel to play, the boost picker, and the play button that starts it.
class LevelInfoState1UI : public vexa::BaseUI {
public:
    void Init(LevelListUI& level_list_ui);
    void Refresh(ZarnLevel& level);
    // Keeps the boost buttons in step with the wallet while the window is open.
    void Tick(float dt);
    // Checks the energy, then hands the level with its picked boosts to the scene manager.
    void OnPlayClicked();
    void SetPlayButtonActive(bool active);

    ZarnLevel* Level() const { return _level; }
    BoostGroupUI* BoostGroup() const { return _boost_group.Get(); }
    engine::Button* PlayButton() const { return _play_button.Get(); }

    static void VisitFields(engine::FieldVisitor<LevelInfoState1UI> auto&) {}

protected:
    void on_create() override;

private:
    ZarnLevel* _level = nullptr;  // owned by the progression tree
    LevelListUI* _list = nullptr;  // the list that owns this panel
    engine::Ref<BoostGroupUI> _boost_group;
    engine::Ref<engine::Button> _play_button;
    engine::Ref<engine::RichTextLabel> _title, _hard_title, _very_hard_title;
    engine::Ref<engine::Object> _normal, _hard, _very_hard;
    std::array<engine::Ref<LevelStarUI>, 3> _stars;
    engine::Ref<LevelTargetUI> _pass_target, _fail_target, _limit_target;
};

// The panel of a completed level: a text pointing at the replay levels and a button that finds one.
class LevelInfoState2UI : public vexa::BaseUI {
public:
    void Init(LevelListUI& level_list_ui);
    static void VisitFields(engine::FieldVisitor<LevelInfoState2UI> auto&) {}

protected:
    void on_create() override;

private:
    LevelListUI* _list = nullptr;  // the list that owns this panel
};

}  // namespace game
