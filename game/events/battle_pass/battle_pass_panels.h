#pragma once
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"
#include "game/liveops/activity_entry_ui.h"

namespace engine {
class RichTextLabel;
}

namespace game {

// A pass's help page: one tap anywhere closes it, but only once its opening animation has ended.
class BattlePassHelpBase : public vexa::WindowUI {
public:
    // Called by the template's opening animation at its end.
    void OnAnimationFinished() { _animation_finished = true; }
    bool AnimationFinished() const { return _animation_finished; }

protected:
    void on_create() override;

private:
    bool _animation_finished = false;
};

// An in-level counter of pass experience, with a target for fly effects and a short pulse.
class BattlePassGameUIBase : public vexa::BaseUI {
public:
    void Refresh(int count);
    // The label read back; 0 when it is not a number.
    int GetCount() const;
    engine::Object* GetTarget() const { return _target.Get(); }
    void PlayScaleAnim();

protected:
    void on_create() override;

private:
    engine::Ref<engine::RichTextLabel> _text;
    engine::Ref<engine::Object> _target;
    engine::Ref<engine::Object> _coin_star;
    engine::Vector3 _start_scale{1.f, 1.f, 1.f};
};

#define QB_PASS_PANEL(Class, Base) \
    class Class : public Base {};
#define QB_PASS_HELP(Class, path)                                   \
    class Class : public BattlePassHelpBase {                       \
    public:                                                         \
        static constexpr std::string_view DefaultPrefabPath = path; \
    };

QB_PASS_PANEL(BattlePassActivityEntry, FlyEntryUI)
QB_PASS_PANEL(FestivalBattlePassActivityEntry, FlyEntryUI)
QB_PASS_PANEL(ChristmasBattlePassActivityEntry, FlyEntryUI)
QB_PASS_PANEL(SpecialBattlePassActivityEntry, FlyEntryUI)
QB_PASS_PANEL(BattlePassGameUI, BattlePassGameUIBase)
QB_PASS_PANEL(FestivalBattlePassGameUI, BattlePassGameUIBase)
QB_PASS_PANEL(ChristmasBattlePassGameUI, BattlePassGameUIBase)
QB_PASS_PANEL(SpecialBattlePassGameUI, BattlePassGameUIBase)
QB_PASS_HELP(BattlePassHelpWindow, "Activity/BattlePass/BattlePassHelp")
QB_PASS_HELP(FestivalBattlePassHelpWindow, "Activity/FestivalBattlePass/FestivalBattlePassHelp")
QB_PASS_HELP(ChristmasBattlePassHelpWindow, "Activity/FestivalBattlePass2/FestivalBattlePassHelp")
QB_PASS_HELP(SpecialBattlePassHelpWindow, "Activity/SpecialBattlePass/SpecialBattlePassHelp")

#undef QB_PASS_PANEL
#undef QB_PASS_HELP

// Makes a pass's entry button of class Entry on the template under the column.
template <class Entry>
ActivityEntryUI* MakePassEntry(vexa::UIManager& ui, const std::string& template_path,
                               engine::Object& column) {
    return vexa::BaseUI::Create<Entry>(template_path, &column, ui, nullptr);
}

}  // namespace game
