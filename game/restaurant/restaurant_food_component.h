#pragma once
#include "engine/component_fields.h"
#include "engine/math.h"
#include "framework/core/vexa_behaviour.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/kitchen_types.h"

namespace game {

class RestaurantCookComponent;
class RestaurantSceneUI;

// A food source of the kitchen: one dish-area row offering one food. A tap serves its ready food,
// adds its ingredient to a tray, loads its raw food into a cooker or moves a cooker's product onto a
// tray. Sources of ready foods and of cooker products hold one unit at a time, refilled by no-input
// cookers with a short flight.
class RestaurantFoodComponent : public vexa::VexaBehaviour, public IRestaurantComponent {
public:
    static constexpr float kRefillFlightSeconds = 0.25f;

    void Init(RestaurantSceneUI& restaurant_controller_ui, const vexa::DishareaconfigsConfig& config);

    int AreaID() const override { return Config.AreaId; }
    void Reset() override;
    void RealTimeTick(float) override {}
    void PlayUpgradeAnim() override;
    engine::Object* Transform() const override { return &GetObject(); }
    engine::Object* AnchorNode() const override;
    void RecoverDropFood(int) override {}
    bool CheckEnableTriggerClick() override;
    bool OnClicked(bool do_scale) override;
    bool OnDoubleClicked(bool do_scale) override;

    // A one-unit source of this food, open in this level.
    bool CheckIsLimitFood(int food_id) const;
    // That, with no unit shown and none flying in.
    bool IsLackLimitFood(int food_id) const;
    // Refills the source from the cooker (a flight when both have landing points); false when it does
    // not lack the food. The refill counts at once, before the flight ends.
    bool ShowLimitFood(int food_id, RestaurantCookComponent* cook_component);
    // For one-unit sources: the unit is there to take.
    bool HasUnit() const;
    bool IsFlying() const { return _is_flying; }

    bool IsUnlock = false;
    int Level = 0;
    vexa::DishareaconfigsConfig Config;
    const vexa::FoodConfig* FoodConfig = nullptr;  // held by the configuration manager
    game::FoodComponentType FoodComponentType = game::FoodComponentType::None;

    static void VisitFields(engine::FieldVisitor<RestaurantFoodComponent> auto&) {}

private:
    bool is_limit_kind() const;
    void show_unit(bool shown);
    bool click(bool act);

    RestaurantSceneUI* _view = nullptr;
    engine::Object* _current_level_transform = nullptr;
    bool _is_flying = false;
    engine::Vector3 _origin_position;
};

}  // namespace game
