/*
 * Runs a kitchen tray: it holds one dish id and works out from the level's food and formula tables
 * which dish an added ingredient turns it into. Init comes first, as it sets the view, tables and
 * level node the other methods use. An accepted ingredient changes CurrentFoodID at once; the tray
 * then either bounces and redraws or starts a flight that does both on landing. During a flight,
 * ingredients, taps and double taps are refused. Answers to "would you take this food" are kept
 * until the dish changes, so repeated questions cost a short scan.
 */
#include "game/restaurant/restaurant_tray_component.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "framework/gamedata/config_extension.h"
#include "game/model/level_types.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "platform/clock.h"

namespace game {

namespace {

using Ext = RestaurantComponentExtension;
using FCE = vexa::FoodConfigExtension;

bool contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

void RestaurantTrayComponent::Init(RestaurantSceneUI& view, const vexa::TrayareaconfigsConfig& config) {
    _view = &view;
    Config = config;
    // Config and the tables are not counted fields, so the counter is moved by hand; otherwise
    // callers comparing TakingWrites would hold on to answers from the earlier set-up.
    ++s_taking_writes;
    // The cooker flag wins when both flags are set.
    if (Config.IsTrayDishFromCooker != 0)
        TrayComponentType = TrayComponentType::ProcessByCook_ToOrder;
    else if (Config.IsCombinedRawFood != 0)
        TrayComponentType = TrayComponentType::CombinedRawFood_ToMachine;
    else
        TrayComponentType = TrayComponentType::Normal_ToOrder;
    _is_flying = false;
    _last_elastic_time = platform::CurrentClock().UtcNowMs();
    // Parents and answers come from the previous tables and must go before new ones are read. An
    // empty tray has id 0, so -1 makes the first question start a fresh list. Without a map the
    // food list stays empty and every ingredient is refused.
    _children_food_config_list.clear();
    _parents_by_child.clear();
    _answers.clear();
    _answers_for = -1;
    if (const vexa::MapconfigConfigGroup* map = _view->MapConfig())
        _children_food_config_list = vexa::ConfigExtension::CreateChildrenConfigList(*map);
    Level = _view->CalculateAreaLevel(Config.AreaId, false);
    // A negative level hides the whole tray; the missing level node below only locks it and leaves
    // the object's active state alone.
    if (Level < 0) {
        IsUnlock = false;
        GetObject().SetActive(false);
        return;
    }
    _current_level_transform = Ext::RefreshCurrentLevelTransform(&GetObject(), Level, "Level");
    if (!_current_level_transform) {
        error("tray {0} (area {1}): its node has no level node; it takes nothing", Config.Id, Config.AreaId);
        IsUnlock = false;
        return;
    }
    IsUnlock = true;
    GetObject().SetActive(true);
    Reset();
}

void RestaurantTrayComponent::Reset() {
    if (!IsUnlock) return;
    if (_current_level_transform) _current_level_transform->SetActive(true);
    CurrentFoodID = 0;
    refresh_display();
}

// Sets the dish with no recipe check, sound or bounce. Kept answers need no clearing here, as
// dish_taking compares ids at the next question.
void RestaurantTrayComponent::RecoverDropFood(int food_id) {
    if (!IsUnlock) return;
    CurrentFoodID = food_id;
    refresh_display();
}

engine::Object* RestaurantTrayComponent::AnchorNode() const {
    return _current_level_transform ? _current_level_transform->FindChild("AnchorNode") : nullptr;
}

// Checks only the tray's kind and its supply list; whether the present dish or a flight stands in
// the way is for TakesChildFood to say.
bool RestaurantTrayComponent::EnableProcessByCook(int food_id) const {
    return IsUnlock && TrayComponentType == TrayComponentType::ProcessByCook_ToOrder &&
           contains(Config.SupplyMaterials, food_id);
}

// ---- dish assembly ----

bool RestaurantTrayComponent::TakesChildFood(int child) {
    return IsUnlock && !_is_flying && dish_taking(child) != 0;
}

bool RestaurantTrayComponent::TryAddChildFood(int child, bool only_check, RestaurantCookComponent* cook) {
    if (only_check) return TakesChildFood(child);
    if (!IsUnlock || _is_flying) return false;
    // The old id is remembered because the next write replaces it, and it tells a newly started
    // dish from a grown one.
    const int was = CurrentFoodID;
    const int dish = dish_taking(child);
    if (dish == 0) return false;
    CurrentFoodID = dish;
    // Only a dish started on an empty tray flies, and only with anchors on both sides. The dish id
    // is already set by then, while the flight flag holds off further changes; sound, bounce and
    // redraw wait for the landing.
    if (was == 0 && cook && cook->AnchorNode() && AnchorNode()) {
        fly_from(*cook, CurrentFoodID);
        return true;
    }
    if (was == 0) _view->PlayFoodSound(CurrentFoodID);
    do_elastic();
    refresh_display();
    return true;
}

// Looks for an answer valid for the present dish and works one out on a miss. A change of
// CurrentFoodID, from whichever method, empties the list here, so writers of the dish need not
// know about it.
int RestaurantTrayComponent::dish_taking(int child) {
    if (_answers_for != CurrentFoodID) {
        _answers.clear();
        _answers_for = CurrentFoodID;
    }
    if (_keeps_answers)
        for (const Answer& answer : _answers)
            if (answer.child == child) return answer.dish;
    return answer_dish_taking(child);
}

// Out of the kept answers' way: nearly every ask finds its answer kept.
[[gnu::noinline]] int RestaurantTrayComponent::answer_dish_taking(int child) {
    const int dish = work_out_dish_taking(child);
    // A refusal is kept as dish 0 too, so a food the tray cannot take is not worked out again on
    // each question.
    if (_keeps_answers) _answers.push_back({child, dish});
    return dish;
}

// Say food 1 comes to an empty tray: dish 10 with ingredients {1} is the answer if SupplyMaterials
// lists 10. If food 2 then comes, dish 12 with {1, 2} is the answer, provided dish 10 may merge
// and the formula of 12 allows 2 to join {1}.
int RestaurantTrayComponent::work_out_dish_taking(int child) {
    const bool placeable = std::any_of(_children_food_config_list.begin(), _children_food_config_list.end(),
                                       [child](const vexa::FoodConfig* food) { return food->Id == child; });
    if (!placeable || !_view->MapConfig()) return 0;
    const std::vector<const vexa::FoodConfig*>& parents = parents_of(child);

    if (CurrentFoodID == 0) {
        // Only the first single-ingredient dish in list order counts; if it is not supplied here,
        // a later one is not tried.
        const auto dish = std::find_if(parents.begin(), parents.end(), [](const vexa::FoodConfig* food) {
            return food->Ingredients.size() == 1;
        });
        if (dish == parents.end() || !contains(Config.SupplyMaterials, (*dish)->Id)) return 0;
        return (*dish)->Id;
    }

    const vexa::FoodConfig* current = _view->FindFood(CurrentFoodID);
    // A dish takes each ingredient once, so a repeated one is refused before any parent is looked
    // at.
    if (!current || !FCE::EnableMerge(current) || contains(current->Ingredients, child)) return 0;
    for (const vexa::FoodConfig* parent : parents) {
        // This asks only that nothing already on the tray is lost. With {1, 2} there and 3 coming,
        // a parent {1, 2, 3, 4} passes as well; the formula check below decides whether 3 may go
        // in now. The first parent to pass both wins.
        const bool holds_all =
            std::all_of(current->Ingredients.begin(), current->Ingredients.end(),
                        [parent](int part) { return contains(parent->Ingredients, part); });
        if (!holds_all) continue;
        const vexa::FormulaConfig* formula = _view->FindFormula(parent->FormulaId);
        if (!formula) {
            // Reported once however often the question comes: a kept answer loses no line.
            _view->ReportTableProblem("Food " + std::to_string(parent->Id) +
                                      ": a dish grown on trays needs a Formula row for its FormulaId " +
                                      std::to_string(parent->FormulaId));
            continue;
        }
        if (!vexa::FormulaConfigExtension::EnableInsertChildFood(*formula, current->Ingredients, child))
            continue;
        return parent->Id;
    }
    return 0;
}

// The caller must have checked that the map exists, since it is dereferenced here. Empty results
// are stored too, and the returned reference survives later insertions because std::map does not
// move its elements.
const std::vector<const vexa::FoodConfig*>& RestaurantTrayComponent::parents_of(int child) {
    auto found = _parents_by_child.find(child);
    if (found == _parents_by_child.end())
        found =
            _parents_by_child
                .emplace(child, vexa::ConfigExtension::FindParentFoodConfigList(*_view->MapConfig(), child))
                .first;
    return found->second;
}

// Needs anchors on both the cooker and the tray, and CurrentFoodID already set to the dish.
void RestaurantTrayComponent::fly_from(RestaurantCookComponent& cook, int dish) {
    _is_flying = true;
    engine::Object* from = cook.AnchorNode();
    from->SetActive(false);
    engine::Object* parent = GetObject().Parent();
    engine::Object* copy = nullptr;
    if (from->ChildCount() == 0) {
        // With nothing under the cooker's anchor to copy, the tray's own level node is drawn with
        // the new dish and copied. The redraw must precede the copy, or the copy would show the
        // old state; the original is hidden until landing so the dish is not seen twice.
        refresh_display();
        _current_level_transform->SetActive(false);
        copy = &engine::Instantiate(*_current_level_transform, parent);
    } else {
        copy = &engine::Instantiate(*from, parent);
        // A copy of the cooker's food is shown at the tray's level. In this case the tray itself
        // is not redrawn until the landing.
        for (int i = 0; i < copy->ChildCount(); ++i) {
            copy->Child(i)->SetActive(true);
            Ext::RefreshCurrentLevelActive(copy->Child(i), Level);
        }
    }
    copy->GetTransform().SetPosition(from->GetTransform().Position());
    copy->SetActive(true);
    // The tray or the copy may be destroyed before the flight ends, so the callback holds
    // references it can test instead of plain pointers.
    const engine::Ref<RestaurantTrayComponent> self(this);
    const engine::Ref<engine::Object> flying(copy);
    engine::Tweens::MoveTo(*copy, AnchorNode()->GetTransform().Position(), kFlightSeconds)
        ->OnComplete([self, flying, dish] {
            try {
                if (engine::Object* node = flying.Get()) {
                    node->SetActive(false);
                    engine::Destroy(*node);
                }
                RestaurantTrayComponent* tray = self.Get();
                if (!tray) return;
                // Cleared before the sound, bounce and redraw, so that an exception in one of them
                // does not leave the tray refusing everything.
                tray->_is_flying = false;
                tray->_view->PlayFoodSound(dish);
                tray->do_elastic();
                tray->refresh_display();
            } catch (const std::exception& e) {
                vexa::Logger::Error("RestaurantTrayComponent: a food's landing failed: {0}", e.what());
            }
        });
}

// ---- taps ----

bool RestaurantTrayComponent::click(bool act) {
    // Serves both the check and the real tap: with act false the view is asked only to check, and
    // the tray stays as it is.
    if (!IsUnlock || _is_flying) return false;
    const vexa::FoodConfig* dish = CurrentFoodID != 0 ? _view->FindFood(CurrentFoodID) : nullptr;
    if (!dish) return false;
    if (TrayComponentType == TrayComponentType::CombinedRawFood_ToMachine) {
        if (!FCE::EnableProcess(dish) || !_view->TryAddRawFood(dish->Id, !act)) return false;
        // Emptied only after the view has accepted the food; a refused tap keeps the dish.
        if (act) Reset();
        return true;
    }
    if (!FCE::EnableProvide(dish)) return false;
    return _view->TryProvideFood(dish->Id, !act, *this);
}

bool RestaurantTrayComponent::CheckEnableTriggerClick() { return click(false); }

bool RestaurantTrayComponent::OnClicked(bool do_scale) {
    // Scale and sounds come before the outcome is known, so a refused tap still gets a response.
    if (do_scale) Ext::DoClickScale(*this);
    _view->PlaySound("sfx_tap_food", false);
    _view->PlaySound("sfx_tap_plate", false);
    return click(true);
}

bool RestaurantTrayComponent::CheckEnableTriggerDoubleClick() {
    // Unlike a single tap, this does not ask whether the dish can be served or cooked: an
    // unfinished one can be thrown away too.
    return IsUnlock && !_is_flying && CurrentFoodID != 0;
}

bool RestaurantTrayComponent::OnDoubleClicked(bool do_scale) {
    if (do_scale) Ext::DoDoubleClickScale(*this);
    if (!CheckEnableTriggerDoubleClick()) return false;
    _view->ThrowAway(*this, nullptr, CurrentFoodID);
    return true;
}

void RestaurantTrayComponent::PlayUpgradeAnim() { _view->PlayUpgradeEffect(GetObject()); }

// ---- display ----

void RestaurantTrayComponent::refresh_display() {
    if (!_current_level_transform) return;
    engine::Object& level = *_current_level_transform;
    level.SetActive(true);
    engine::Object* scale = nullptr;
    for (int i = 0; i < level.ChildCount(); ++i) {
        engine::Object& child = *level.Child(i);
        if (child.Name().find("StaticSprites") != std::string::npos) {
            refresh_static_sprite(child);
        } else if (child.Name() == "Scale") {
            scale = &child;
            child.SetActive(true);
            for (int k = 0; k < child.ChildCount(); ++k) {
                engine::Object& part = *child.Child(k);
                if (part.Name() == "layout") {
                    part.SetActive(true);
                    for (int j = 0; j < part.ChildCount(); ++j) part.Child(j)->SetActive(false);
                } else if (part.Name().find("StaticSprites") != std::string::npos) {
                    refresh_static_sprite(part);
                } else {
                    part.SetActive(false);
                }
            }
        }
    }
    if (!scale) return;
    std::set<std::string> drawn;
    const vexa::FoodConfig* dish = CurrentFoodID != 0 ? _view->FindFood(CurrentFoodID) : nullptr;
    if (dish)
        for (int ingredient : dish->Ingredients) {
            const vexa::FoodConfig* part = _view->FindFood(ingredient);
            // An ingredient drawn for another order prefab than the dish's has no part to show
            // here.
            if (!part || part->OrderPrefab != dish->OrderPrefab) continue;
            for (const std::string& name : Ext::SplitNames(part->FoodHungPoint)) {
                engine::Object* node = scale->FindChild(name);
                if (!node) continue;
                node->SetActive(true);
                Ext::RefreshCurrentLevelActive(node, _view->GetFoodLevel(ingredient));
                drawn.insert(name);
            }
        }
    const vexa::MapconfigConfigGroup* map = _view->MapConfig();
    if (!map || !map->FoodConfigList) return;
    for (int k = 0; k < scale->ChildCount(); ++k) {
        const engine::Object& part = *scale->Child(k);
        if (part.Name().find("StaticSprites") != std::string::npos || drawn.count(part.Name())) continue;
        const auto food =
            std::find_if(map->FoodConfigList->begin(), map->FoodConfigList->end(),
                         [&](const vexa::FoodConfig& row) { return row.FoodHungPoint == part.Name(); });
        // A part left undrawn may name an alternative in MutexHungPoint. On an empty tray nothing
        // is drawn, so every part with such a name gets its alternative shown. The row is matched
        // on its whole FoodHungPoint, not on split names.
        if (food == map->FoodConfigList->end() || food->MutexHungPoint.empty()) continue;
        if (engine::Object* alternative = scale->FindChild(food->MutexHungPoint)) {
            alternative->SetActive(true);
            Ext::RefreshCurrentLevelActive(alternative, _view->GetFoodLevel(food->Id));
        }
    }
}

void RestaurantTrayComponent::refresh_static_sprite(engine::Object& node) {
    node.SetActive(true);
    // A bound food takes precedence over a bound area; with neither, the node is shown and its
    // level nodes are left untouched.
    if (Config.StaticSpritesBindFood > 0)
        Ext::RefreshCurrentLevelActive(&node, _view->GetFoodLevel(Config.StaticSpritesBindFood));
    else if (Config.StaticSpritesBindArea > 0)
        Ext::RefreshCurrentLevelActive(&node, _view->CalculateAreaLevel(Config.StaticSpritesBindArea, false));
}

void RestaurantTrayComponent::do_elastic() {
    engine::Object* scale = _current_level_transform ? _current_level_transform->FindChild("Scale") : nullptr;
    if (!scale) return;
    const std::uint64_t now = platform::CurrentClock().UtcNowMs();
    // Running tweens are ended first, as they would write over the starting scale set next.
    engine::Tweens::Kill(*scale);
    scale->GetTransform().SetLocalScale({0.9f, 1.1f, 0.f});
    engine::SequenceHandle bounce = engine::Tweens::NewSequence();
    // A bounce 5 ms after the last one takes the short even form, 3 steps of 0.13 s; at 10 ms or
    // more it takes the squash and stretch, 4 steps of 0.11 s.
    if (now - _last_elastic_time < kTogetherMs) {
        for (float size : {1.1f, 0.9f, 1.f})
            bounce->Append(engine::Tweens::ScaleTo(*scale, size, 0.13f)
                               ->SetEase(engine::Ease::InOutCubic)
                               .shared_from_this());
    } else {
        const engine::Vector3 steps[] = {
            {1.1f, 0.9f, 1.f}, {0.95f, 1.05f, 1.f}, {1.05f, 0.95f, 1.f}, {1.f, 1.f, 1.f}};
        for (const engine::Vector3& size : steps)
            bounce->Append(engine::Tweens::ScaleTo(*scale, size, 0.11f));
    }
    _last_elastic_time = now;
}

}  // namespace game
