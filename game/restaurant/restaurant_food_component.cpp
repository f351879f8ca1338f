/*
 * Turns one dish-area row into a tappable source whose behaviour follows the kind that Init picks
 * from the food's configuration. One-unit kinds keep no counter: the level node being shown is the
 * unit, so taps, refills and resets all read or set its active state. Init has to run first, as it
 * supplies the playfield and the level node the other methods rely on. Asking and acting share one
 * path, click, so a check and the tap after it follow the same rules.
 */
#include "game/restaurant/restaurant_food_component.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "framework/gamedata/config_extension.h"
#include "game/model/level_types.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_scene_ui.h"

namespace game {

namespace {
using Ext = RestaurantComponentExtension;
std::string level_name(int n) { return "Level" + std::to_string(n); }
}  // namespace

void RestaurantFoodComponent::Init(RestaurantSceneUI& view, const vexa::DishareaconfigsConfig& config) {
    _view = &view;
    Config = config;
    _origin_position = GetObject().GetTransform().Position();
    FoodConfig = _view->FindFood(Config.SupplyMaterial);
    using FCE = vexa::FoodConfigExtension;
    if (!FoodConfig) {
        FoodComponentType = FoodComponentType::None;
        error("food source {0} (area {1}): no Food row {2}; it offers nothing", Config.Id, Config.AreaId,
              Config.SupplyMaterial);
    } else if (FCE::IsOrderFood(FoodConfig)) {
        FoodComponentType = FoodComponentType::OrderFood;
    } else if (FCE::EnableProcess(FoodConfig)) {
        // A processable food that some formula makes is a cooker's product; one that no formula
        // makes can only go into a cooker as raw food.
        FoodComponentType = _view->FindFormulaMaking(FoodConfig->Id) ? FoodComponentType::ProductionFood
                                                                     : FoodComponentType::RawFood;
    } else if (FCE::EnableMerge(FoodConfig) && Config.Limit == -1) {
        // A mergeable food with a Limit other than -1 falls through to None, and its taps then do
        // nothing.
        FoodComponentType = FoodComponentType::ChildFood;
    } else {
        FoodComponentType = FoodComponentType::None;
    }
    _current_level_transform = nullptr;
    _is_flying = false;

    int look = 0;
    // One-unit kinds take their level from the area, the others from the food. Only Level decides
    // whether the source is open; `look` just picks the level node to show.
    if (is_limit_kind()) {
        Level = _view->CalculateAreaLevel(Config.AreaId, false);
        look = _view->CalculateAreaLevel(Config.AreaId, true);
    } else {
        Level = look = _view->GetFoodLevel(Config.SupplyMaterial);
    }
    if (Level < 0) {
        IsUnlock = false;
        GetObject().SetActive(false);
        return;
    }
    IsUnlock = true;
    GetObject().SetActive(true);
    _current_level_transform = Ext::RefreshCurrentLevelTransform(&GetObject(), look, "Level");
    if (!_current_level_transform) {
        error("food source {0} (area {1}): its node has no level node; it offers nothing", Config.Id,
              Config.AreaId);
        IsUnlock = false;
        return;
    }
    if (engine::Object* food = _current_level_transform->FindChild("food")) food->SetActive(true);
    // Here the area has picked the level node, so the food's own level picks the picture inside
    // it: at food level 2, food/Level2 is shown and its siblings are hidden.
    if (is_limit_kind()) {
        const int food_level = _view->GetFoodLevel(Config.SupplyMaterial);
        for (int n = 0; n <= RestaurantConst::MaxUpgradeLevel; ++n)
            if (engine::Object* node = _current_level_transform->Find("food/" + level_name(n)))
                node->SetActive(n == food_level);
    }
    if (engine::Object* statics = _current_level_transform->FindChild("StaticSprites")) {
        statics->SetActive(true);
        // The static sprites follow the level of the area they are bound to, which may differ from
        // this source's own area.
        const int area_level = _view->CalculateAreaLevel(Config.StaticSpritesBindArea, false);
        for (int n = 0; n <= RestaurantConst::MaxUpgradeLevel; ++n)
            if (engine::Object* node = statics->FindChild(level_name(n))) node->SetActive(n == area_level);
    }
    // Comes last because Reset needs IsUnlock and the level node; it leaves a one-unit source
    // empty and any other kind shown.
    Reset();
}

bool RestaurantFoodComponent::is_limit_kind() const {
    return FoodComponentType == FoodComponentType::OrderFood ||
           FoodComponentType == FoodComponentType::ProductionFood;
}

void RestaurantFoodComponent::Reset() {
    if (!IsUnlock) return;
    if (is_limit_kind()) {
        show_unit(false);
        GetObject().GetTransform().SetPosition(_origin_position);
    } else {
        show_unit(true);
    }
}

void RestaurantFoodComponent::show_unit(bool shown) {
    if (!_current_level_transform) return;
    _current_level_transform->SetActive(shown);
    // A source nested in another node disappears entirely while it is empty.
    if (Config.HungNode.find('/') == std::string::npos) return;
    // The nodes' own flags are read, not the parent's, so this also works while the source is
    // hidden: with every level node off the whole source goes off, and showing one brings it back.
    bool any = false;
    for (int n = 0; n <= RestaurantConst::MaxUpgradeLevel; ++n)
        if (engine::Object* node = GetObject().FindChild(level_name(n))) any |= node->ActiveSelf();
    GetObject().SetActive(any);
}

bool RestaurantFoodComponent::HasUnit() const {
    // False for the unlimited kinds even though their node stays shown, so callers must not read
    // it as "nothing to offer" for them.
    return is_limit_kind() && _current_level_transform && _current_level_transform->ActiveSelf();
}

engine::Object* RestaurantFoodComponent::AnchorNode() const {
    if (!is_limit_kind() || !_current_level_transform) return nullptr;
    return _current_level_transform->FindChild("AnchorNode");
}

bool RestaurantFoodComponent::click(bool act) {
    if (!IsUnlock || _is_flying || !FoodConfig) return false;
    const int food = FoodConfig->Id;
    switch (FoodComponentType) {
        case FoodComponentType::OrderFood:
            // The source passes itself along, and this branch does not hide the unit, unlike the
            // production branch below.
            return HasUnit() && _view->TryProvideFood(food, !act, *this);
        case FoodComponentType::ChildFood:
            return act ? _view->TryAddChildFood(food) : _view->CheckAddChildFood(food);
        case FoodComponentType::RawFood:
            return _view->TryAddRawFood(food, !act);
        case FoodComponentType::ProductionFood:
            if (!HasUnit()) return false;
            if (!act) return _view->CheckAddChildFood(food);
            // The unit is emptied only after a tray has accepted the food; a refusal leaves it in
            // place for another tap.
            if (!_view->TryAddChildFood(food)) return false;
            Reset();
            return true;
        default:
            return false;
    }
}

bool RestaurantFoodComponent::CheckEnableTriggerClick() { return click(false); }

bool RestaurantFoodComponent::OnClicked(bool do_scale) {
    if (do_scale) Ext::DoClickScale(*this);
    // The sound, like the scale, comes before the outcome is known, so a refused tap still gets
    // feedback.
    _view->PlaySound("sfx_tap_food", false);
    return click(true);
}

bool RestaurantFoodComponent::OnDoubleClicked(bool do_scale) {
    if (do_scale) Ext::DoDoubleClickScale(*this);
    return false;
}

bool RestaurantFoodComponent::CheckIsLimitFood(int food_id) const {
    return is_limit_kind() && IsUnlock && Config.SupplyMaterial == food_id;
}

bool RestaurantFoodComponent::IsLackLimitFood(int food_id) const {
    // A unit in flight counts as present, which keeps a second cooker from refilling the same
    // source.
    return CheckIsLimitFood(food_id) && !HasUnit() && !_is_flying;
}

bool RestaurantFoodComponent::ShowLimitFood(int food_id, RestaurantCookComponent* cook_component) {
    if (!IsLackLimitFood(food_id)) return false;
    engine::Object* from = cook_component ? cook_component->AnchorNode() : nullptr;
    engine::Object* to = AnchorNode();
    // Without a cooker or either landing point there is nothing to fly between, so the unit
    // appears at once.
    if (!from || !to) {
        _view->PlayFoodSound(food_id);
        show_unit(true);
        return true;
    }
    // Set before the flight starts: until it lands, taps are refused and the source no longer
    // lacks its food.
    _is_flying = true;
    from->SetActive(false);
    engine::Object* parent = GetObject().Parent();
    // A landing point with children is copied with them; an empty one has no picture, so the
    // source's own level node is copied instead. Either original is hidden by now, hence the
    // SetActive(true) on the copy below.
    engine::Object& copy = from->ChildCount() == 0 ? engine::Instantiate(*_current_level_transform, parent)
                                                   : engine::Instantiate(*from, parent);
    if (from->ChildCount() != 0)
        for (int i = 0; i < copy.ChildCount(); ++i) {
            copy.Child(i)->SetActive(true);
            Ext::RefreshCurrentLevelActive(copy.Child(i), Level);
        }
    copy.GetTransform().SetPosition(from->GetTransform().Position());
    copy.SetActive(true);
    // The flight can outlast the source or the copy, so the callback holds references and tests
    // each before use.
    const engine::Ref<RestaurantFoodComponent> self(this);
    const engine::Ref<engine::Object> flying(copy);
    engine::Tweens::MoveTo(copy, to->GetTransform().Position(), kRefillFlightSeconds)
        ->OnComplete([self, flying, food_id] {
            if (engine::Object* node = flying.Get()) {
                node->SetActive(false);
                engine::Destroy(*node);
            }
            RestaurantFoodComponent* source = self.Get();
            if (!source) return;
            source->_view->PlayFoodSound(food_id);
            // The unit is shown before the flag drops, so the source does not count as lacking in
            // between.
            source->show_unit(true);
            source->_is_flying = false;
        });
    return true;
}

void RestaurantFoodComponent::PlayUpgradeAnim() { _view->PlayUpgradeEffect(GetObject()); }

}  // namespace game
