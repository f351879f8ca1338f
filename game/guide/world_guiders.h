#pragma once
#include <array>
#include <functional>
#include <memory>

#include "engine/task.h"
#include "framework/core/module.h"
#include "game/model/services/world_guide_types.h"
#include "game/model/currency_types.h"

namespace engine {
class Object;
class RectTransform;
}  // namespace engine

namespace game {

class LevelInfoState1UI;
class RestaurantShareData;
class WorldGuideManager;
class WorldMainUI;
class WorldUI;

// The lobby chain's `next` as a guide hands it on: called at most once, whichever way the guide ends
// (a touch, a time-out, a hide from elsewhere), or handed to a window that calls it itself.
class ChainNext {
public:
    explicit ChainNext(std::function<void()> next) : _next(std::move(next)) {}
    // Runs `next` unless it already ran or was handed over.
    void Call();
    // Takes `next` away for a flow that promises to call it; empty when it already went.
    std::function<void()> HandOver();
    bool Settled() const { return _settled; }

private:
    std::function<void()> _next;
    bool _settled = false;
};

// The family of world-map guides without rules of its own.
class WorldCommonGuider : public vexa::Module<WorldGuideManager> {
protected:
    engine::Task on_init(vexa::ParamList param_list) override;
};

// The pre-level boost guides: the first boost the player owns and has not been shown, on the level
// info page's boost picker, given free once.
class WorldBoostGuider : public vexa::Module<WorldGuideManager> {
public:
    struct Entry {
        WorldGuideStepType Step;
        BoostType Boost;
        int TutorialId;
    };
    static constexpr std::array<Entry, 4> Entries{{
        {WorldGuideStepType::E_SuperBoost, BoostType::SupperCook, 40},
        {WorldGuideStepType::E_DoubleProfit, BoostType::DoubleProfit, 41},
        {WorldGuideStepType::E_InstantBoost, BoostType::InstantCook, 42},
        {WorldGuideStepType::E_AddComboTime, BoostType::AddComboTime, 43},
    }};

    engine::Task CheckGuide(LevelInfoState1UI* state_ui);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;

private:
    void try_entry(LevelInfoState1UI& state_ui);
};

// The lobby's own guides, taking part in its pop-up chain: the hourly bonus and the boost store
// before the level choice, the play button and the locked second restaurant after early levels.
class WorldCheckGuider : public vexa::Module<WorldGuideManager> {
public:
    // The sublevels whose end the lobby's guides follow, as the shipped tables number them: the play
    // button after the fifth level's first, and the second restaurant's lock after the first of the
    // burger diner's last level. The shipped data rules check both are there.
    static constexpr int PlayButtonGuideSublevelId = 1051;
    static constexpr int LockedRestaurantGuideSublevelId = 1061;

    bool CheckGuideBeforeChooseLevel(WorldUI* world_ui, WorldMainUI* world_main_ui,
                                     std::function<void()> next_callback);
    bool CheckGuide(const RestaurantShareData& data, WorldUI* world_ui, WorldMainUI* world_main_ui,
                    std::function<void()> next_callback);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;

private:
    // Shows a step that holds the chain: `next` is handed on once however the step ends, unless a
    // touch handed it to a window.
    bool show_for_chain(WorldGuideData data, const std::shared_ptr<ChainNext>& next);
    bool check_hourly_bonus(WorldMainUI& hud, const std::shared_ptr<ChainNext>& next);
    bool check_boost_store(WorldMainUI& hud, const std::shared_ptr<ChainNext>& next);
    bool check_play_button(WorldMainUI& hud, const std::shared_ptr<ChainNext>& next);
    bool check_locked_restaurant(WorldUI& world_ui, const std::shared_ptr<ChainNext>& next);
};

}  // namespace game
