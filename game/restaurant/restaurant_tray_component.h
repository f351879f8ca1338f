#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/component_fields.h"
#include "framework/core/vexa_behaviour.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/kitchen_types.h"

namespace game {

class RestaurantCookComponent;
class RestaurantSceneUI;

// A tray of the kitchen, where the player builds a dish: ingredients from food sources and cookers
// start a dish on it or turn its dish into a bigger one, by the recipes and their priorities. A tap
// serves the dish (or loads it into a cooker); a double tap throws it away.
class RestaurantTrayComponent : public vexa::VexaBehaviour, public IRestaurantComponent {
public:
    static constexpr float kFlightSeconds = 0.25f;
    // Two foods landing within this many milliseconds bounce the tray once, uniformly.
    static constexpr std::uint64_t kTogetherMs = 10;

    void Init(RestaurantSceneUI& restaurant_controller_ui, const vexa::TrayareaconfigsConfig& config);

    int AreaID() const override { return Config.AreaId; }
    void Reset() override;
    bool IsWork() override { return false; }
    void PlayUpgradeAnim() override;
    engine::Object* Transform() const override { return &GetObject(); }
    engine::Object* AnchorNode() const override;
    void RecoverDropFood(int food_id) override;
    bool CheckEnableTriggerClick() override;
    bool OnClicked(bool do_scale) override;
    bool CheckEnableTriggerDoubleClick() override;
    bool OnDoubleClicked(bool do_scale) override;

    // Whether the tray takes the food now (and, unless only checking, takes it). A food from a
    // cooker that delivers by itself flies from the cooker when both have landing points.
    bool TryAddChildFood(int child_food_id, bool only_check, RestaurantCookComponent* cook_component);
    // TryAddChildFood's check alone: what the idle machines ask every frame, without the set-up of
    // the whole hand-over around it.
    bool TakesChildFood(int child_food_id);
    // A no-input cooker may deliver this food onto the tray.
    bool EnableProcessByCook(int food_id) const;
    bool IsFlying() const { return _is_flying; }
    // Moves on with every write of any tray's unlock flag, dish or flight, and whenever any tray is set
    // up again, which may bring other tables: while it stays, every tray's TakesChildFood answers stay
    // too. Whether a tray keeps its answers changes none of them.
    static std::uint64_t TakingWrites() { return s_taking_writes; }
    // Off, every question is worked out from the tables again: the plain answer that the kept ones
    // are checked against.
    void SetKeepsAnswers(bool keeps) { _keeps_answers = keeps; }

private:
    static inline std::uint64_t s_taking_writes = 0;

public:
    CountedField<bool, s_taking_writes> IsUnlock = false;
    int Level = 0;
    vexa::TrayareaconfigsConfig Config;
    game::TrayComponentType TrayComponentType = game::TrayComponentType::None;
    // The dish on the tray; 0 when empty.
    CountedField<int, s_taking_writes> CurrentFoodID = 0;

    static void VisitFields(engine::FieldVisitor<RestaurantTrayComponent> auto&) {}

private:
    void fly_from(RestaurantCookComponent& cook_component, int dish);
    void refresh_display();
    void refresh_static_sprite(engine::Object& node);
    void do_elastic();
    bool click(bool act);
    // The dishes that hold `child`, in table order; looked up once per food, as the cookers ask every
    // frame whether a tray would take their product and the tables do not change in a level.
    const std::vector<const vexa::FoodConfig*>& parents_of(int child);
    // The dish the tray holds once it takes `child`; 0 when it does not take it. Idle machines ask
    // every frame whether a tray would take their product, and the answer hangs only on the dish
    // already there and on the level's tables: it is kept per food until the dish changes.
    int dish_taking(int child);
    int answer_dish_taking(int child);  // worked out, and kept when answers are kept
    int work_out_dish_taking(int child);

    RestaurantSceneUI* _view = nullptr;
    std::vector<const vexa::FoodConfig*> _children_food_config_list;
    std::map<int, std::vector<const vexa::FoodConfig*>> _parents_by_child;
    struct Answer {
        int child = 0;
        int dish = 0;
    };
    std::vector<Answer> _answers;  // for the dish `_answers_for`
    int _answers_for = -1;
    bool _keeps_answers = true;
    engine::Object* _current_level_transform = nullptr;
    CountedField<bool, s_taking_writes> _is_flying = false;
    std::uint64_t _last_elastic_time = 0;
};

}  // namespace game
