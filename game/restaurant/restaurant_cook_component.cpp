/*
 * Drives one cooker of the restaurant: it sets the cooker up from a config row, advances a phase
 * clock, answers taps and keeps nodes, progress bars and sounds in step with that state. Init must
 * come first, since it stores the view, picks the food and its formulas, derives the machine type
 * and leaves the cooker idle. StartWork enters phase 0, and RealTimeTick then moves the clock
 * through cooking, an optional turn-over, holding and burning, with refresh_display turning phase
 * and clock into what is seen. Tap methods run the same code as a dry run or for real, chosen by
 * one flag. A locked cooker or one with an incomplete row stays inert, because the entry points
 * that start, advance or serve food test both conditions.
 */
#include "game/restaurant/restaurant_cook_component.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/c_restaurant.h"
#include "game/restaurant/restaurant_animation_component.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/restaurant/restaurant_tag.h"
#include "platform/format.h"

namespace game {

namespace {

using Ext = RestaurantComponentExtension;

// Builds the node name of an upgrade level, so 1 gives "Level1". The names must agree with
// kFoodLevelNames below, because both are used to find the same kind of child node.
std::string level_name(int n) { return "Level" + std::to_string(n); }

// The food of each upgrade level under a phase's "food" node, spelled once: every reset of an idle
// cooker looks them all up.
constexpr std::array<std::string_view, RestaurantConst::MaxUpgradeLevel + 1> kFoodLevelNames{
    "Level0", "Level1", "Level2"};
// An array with too few initialisers still compiles and fills the rest with empty names, so a
// larger MaxUpgradeLevel would go unnoticed without this check.
static_assert(RestaurantConst::MaxUpgradeLevel == 2, "a food level name for each upgrade level");

// Accepts null, because many of the nodes looked up in Init are optional and their pointers are
// used here untested.
void set_active(engine::Object* node, bool active) {
    if (node) node->SetActive(active);
}

// The node and each of its direct children shown or hidden together.
void set_active_with_children(engine::Object* node, bool active) {
    // Goes one level deep: grandchildren keep their own active flag, which is what leaves the
    // Level choice made by filter_by_level in place when a whole phase is shown again.
    if (!node) return;
    node->SetActive(active);
    for (int i = 0; i < node->ChildCount(); ++i) node->Child(i)->SetActive(active);
}

bool contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The last part of a node path: the name of the node itself.
std::string last_part(const std::string& path) {
    // "Kitchen/Grill" gives "Grill", and a path with no slash is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- set-up ----

void RestaurantCookComponent::Init(RestaurantSceneUI& restaurant_scene_ui,
                                   const vexa::CookareaconfigsConfig& config, bool is_retry_game) {
    _view = &restaurant_scene_ui;
    Config = config;
    // Forgetting the remembered look makes the next working frame switch all its nodes, and the
    // cached phase data has to go because its times depend on the level and on the boost
    // percentages.
    _shown_look.reset();
    _phase_data_dict.clear();
    _broken = false;
    // Must be read before refresh_supply_material replaces CurrentFoodConfig. On a retry the
    // cooker keeps the food it had; 0 means the row's default food is used.
    const int retry_food = is_retry_game && CurrentFoodConfig ? CurrentFoodConfig->Id : 0;

    // A negative level means the area is locked. The mask is still refreshed on that path, since
    // its node is a sibling of the cooker and is not hidden along with it.
    Level = _view->CalculateAreaLevel(Config.AreaId, false);
    if (Level < 0) {
        IsUnlock = false;
        GetObject().SetActive(false);
        refresh_strip_mask();
        return;
    }
    GetObject().SetActive(true);
    IsUnlock = true;

    engine::Object* root = variant_root(GetObject());
    if (!check_configuration(root)) {
        // An incomplete row must not take the level down: the cooker stays idle and inert.
        _broken = true;
        _phase_index = kIdlePhase;
        return;
    }
    // Reached only after check_configuration has found a root with at least one level node; the
    // result is dereferenced on the next line.
    _current_level_transform =
        Ext::RefreshCurrentLevelTransform(root, _view->CalculateAreaLevel(Config.AreaId, true), "Level");
    engine::Object& level = *_current_level_transform;
    _idle = level.FindChild("Idle");
    _work = level.FindChild("Work");
    _cirle_progress = level.FindChild("CookProgress");
    _over_cooked = level.FindChild("Overcooked");
    _turn_over = level.FindChild("TurnOver");
    _phase_index = kIdlePhase;
    _phase_transform_list.clear();
    if (_work)
        for (int p = 0; p <= RestaurantConst::MaxPhase; ++p)
            if (engine::Object* phase = _work->FindChild("Phase" + std::to_string(p)))
                _phase_transform_list.push_back(phase);

    // The order matters: the phase nodes must be listed already so that their food can be
    // filtered, and choose_type reads the first formula that this call loads.
    refresh_supply_material(retry_food != 0 ? retry_food : Config.SupplyMaterial);
    choose_type();
    _is_auto_start = Config.AutoStart == 1;

    // Cleared on each Init because the bars belong to the level node chosen this time. They stay
    // null for other bar styles, for which choose_bar reports nothing to show.
    _green_bar = _yellow_bar = _red_bar = nullptr;
    if (Config.ProgressBarStyle == 1) {
        set_active(_cirle_progress, true);
        if (_cirle_progress) {
            auto bar = [this](const char* path) -> engine::Image* {
                engine::Object* node = _cirle_progress->Find(path);
                return node ? node->GetComponent<engine::Image>() : nullptr;
            };
            _green_bar = bar("GreenBar/bar");
            _yellow_bar = bar("YellowBar/bar");
            _red_bar = bar("RedBar/bar");
        }
    } else {
        set_active(_cirle_progress, false);
    }
    // Puts the clock, flags and look into the idle state. ActivateSuperCook counts on this and
    // writes its saved phase back after Init returns.
    Reset();

    AnimationComponent = nullptr;
    _animation_node = nullptr;
    if (!Config.AnimNode.empty()) {
        _animation_node = level.FindChild("AnimNode");
        // The first component whose node name matches the row wins, and it is then bound to this
        // cooker at its level.
        for (RestaurantAnimationComponent* animation : _view->AnimationComponentList())
            if (animation->AnimationNodeName == Config.AnimNode) {
                AnimationComponent = animation;
                break;
            }
        if (AnimationComponent) AnimationComponent->TryBind(*this, Level);
    }
    _work_sound.clear();
    // The row holds a comma-separated list with one sound per level. With "a,b", level 1 plays
    // "b", while level 2 has no entry of its own and falls back to "a".
    if (!Config.AudioWork.empty()) {
        std::vector<std::string> sounds;
        std::stringstream in(Config.AudioWork);
        for (std::string part; std::getline(in, part, ',');) sounds.push_back(part);
        if (!sounds.empty())
            _work_sound = static_cast<int>(sounds.size()) > Level ? sounds[Level] : sounds.front();
    }
}

// Tests everything the later code indexes or looks up without a test of its own, so Init can stop
// before any of it is used. A new lookup that relies on the row being complete belongs here too.
bool RestaurantCookComponent::check_configuration(engine::Object* root) {
    std::string problem;
    auto missing = [&problem](std::string text) {
        // Only the first problem is kept, so the report names the earliest one found.
        if (problem.empty()) problem = std::move(text);
    };
    if (!root) {
        missing("its node has no \"Normal\"");
    } else {
        bool has_level = false;
        for (int n = 0; n <= RestaurantConst::MaxUpgradeLevel; ++n)
            has_level = has_level || root->FindChild(level_name(n));
        if (!has_level) missing("its \"" + root->Name() + "\" has no level node");
    }
    if (Config.SupplyMaterialList.empty()) missing("it supplies no food");
    const std::vector<int>* phase_lists[3] = {&Config.PhaseFormulaId1_List, &Config.PhaseFormulaId2_List,
                                              &Config.PhaseFormulaId3_List};
    for (size_t i = 0; i < Config.SupplyMaterialList.size(); ++i) {
        const int food = Config.SupplyMaterialList[i];
        if (!_view->FindFood(food)) missing(platform::Format("no Food row {0}", food));
        for (int p = 0; p < 3; ++p) {
            // The three formula lists run parallel to SupplyMaterialList. A list that is too short
            // counts as 0, meaning the food has no such phase; that is accepted for the second and
            // third phase but not for the first.
            const int formula = i < phase_lists[p]->size() ? (*phase_lists[p])[i] : 0;
            if (formula <= 0) {
                if (p == 0) missing(platform::Format("food {0} has no cooking formula", food));
                continue;
            }
            if (!_view->FindFormula(formula))
                missing(platform::Format("no Formula row {0} (food {1}, phase {2})", formula, food, p));
            // refresh_supply_material reads PhaseTime[p][Level] for each positive formula, so both
            // indexes are proved here. Level cannot be negative, as Init has already returned for
            // a locked area.
            if (static_cast<size_t>(p) >= Config.PhaseTime.size() ||
                static_cast<size_t>(Level) >= Config.PhaseTime[p].size())
                missing(platform::Format("PhaseTime has no time for phase {0} at level {1}", p, Level));
        }
    }
    if (problem.empty()) return true;
    // Init can run again on a retry or a boost, and the flag keeps the same component from
    // repeating its report.
    if (!_broken_reported) {
        _broken_reported = true;
        error("cooker {0} (area {1}, node {2}) cannot work and stays idle: {3}", Config.Id, Config.AreaId,
              Config.HungNode, problem);
    }
    return false;
}

// With both variants present, the super boost decides which one is shown. A node without "Normal"
// yields null: check_configuration reports that for the cooker itself, and refresh_strip_mask then
// has no level to pick.
engine::Object* RestaurantCookComponent::variant_root(engine::Object& node) const {
    engine::Object* normal = node.FindChild("Normal");
    engine::Object* ultra = node.FindChild("Ultra");
    if (normal && ultra) {
        const bool super = _view->UseSuperCookBoost();
        normal->SetActive(!super);
        ultra->SetActive(super);
        return super ? ultra : normal;
    }
    if (normal) normal->SetActive(true);
    return normal;
}

// Makes a food the current one, loading its formulas and times and showing its nodes. A food that
// is not on the supply list changes nothing. The machine type is not derived again here, so it
// remains the one Init chose from the starting food.
void RestaurantCookComponent::refresh_supply_material(int food_id) {
    const auto at = std::find(Config.SupplyMaterialList.begin(), Config.SupplyMaterialList.end(), food_id);
    if (at == Config.SupplyMaterialList.end()) return;
    CurrentFoodConfig = _view->FindFood(food_id);
    // Each food's phases are worked out once and then reused until Init clears the cache, so a
    // change in the boost percentages does not reach a cached food before the next Init.
    auto cached = _phase_data_dict.find(food_id);
    if (cached == _phase_data_dict.end()) {
        const size_t i = static_cast<size_t>(at - Config.SupplyMaterialList.begin());
        const std::vector<int>* lists[3] = {&Config.PhaseFormulaId1_List, &Config.PhaseFormulaId2_List,
                                            &Config.PhaseFormulaId3_List};
        const RestaurantShareData& data = _view->Data();
        // One factor per phase: the instant percentage scales the first time and the super
        // percentage the third. The middle factor is exactly 1 so that a configured -1, tested for
        // by equality in tick_phase, survives the multiplication.
        const float factors[3] = {data.GetInstantBoostPercent(), 1.f, data.GetSuperCookBoostPercent()};
        PhaseData phases;
        for (int p = 0; p < 3; ++p) {
            const int formula = i < lists[p]->size() ? (*lists[p])[i] : 0;
            if (formula <= 0) continue;
            if (const vexa::FormulaConfig* row = _view->FindFormula(formula)) phases.formulas[p] = *row;
            // A configured time of 10 with a factor of 0.8 gives 8 seconds of that phase's clock,
            // which RealTimeTick feeds with dt.
            phases.times[p] = static_cast<float>(Config.PhaseTime[p][Level]) * factors[p];
        }
        cached = _phase_data_dict.emplace(food_id, std::move(phases)).first;
    }
    _phase_time_data = cached->second.times;
    _formula_config_list = cached->second.formulas;

    // The nodes are filtered here rather than per frame, as the choice depends on the food and its
    // level and not on the clock.
    if (_idle) filter_node(_idle, "food");
    if (_over_cooked) filter_node(_over_cooked, "food");
    for (engine::Object* phase : _phase_transform_list) {
        filter_node(phase, "food");
        filter_node(phase, "foodmask");
    }
    refresh_strip_mask();
}

void RestaurantCookComponent::choose_type() {
    // A first formula with ingredients marks a cooker that must be given raw food; without them
    // the machine makes its product from nothing. The suffix tells where the product goes. The
    // tests are ordered: direct serving of a combined dish wins over the limited food area, which
    // wins over the tray.
    const vexa::FormulaConfig& f0 = _formula_config_list[0];
    if (!f0.Ingredients.empty()) {
        if (Config.IsCombinedFoodCook && Config.IsDirectServeToCustomer != 0)
            CookComponentType = CookComponentType::ProcessRawMachine_SelfArea;
        else if (_view->CheckContainLimitFoodArea(f0.Output))
            CookComponentType = CookComponentType::ProcessRawMachine_FoodArea;
        else
            CookComponentType = CookComponentType::ProcessRawMachine_TrayArea;
    } else if (_view->CheckContainLimitFoodArea(f0.Output)) {
        CookComponentType = CookComponentType::NoInputMachine_FoodArea;
    } else if (_view->CheckContainTrayArea(f0.Output)) {
        CookComponentType = CookComponentType::NoInputMachine_TrayArea;
    } else {
        CookComponentType = CookComponentType::NoInputMachine_SelfArea;
    }
}

bool RestaurantCookComponent::IsProcessRawMachine() const {
    return CookComponentType == CookComponentType::ProcessRawMachine_TrayArea ||
           CookComponentType == CookComponentType::ProcessRawMachine_SelfArea ||
           CookComponentType == CookComponentType::ProcessRawMachine_FoodArea;
}

// ---- display ----

void RestaurantCookComponent::filter_node(engine::Object* root, const std::string& name) {
    // For a plain food, the named child shows just the node of that food's level. For a combined
    // cooker each child is one part, matched by name to a food row's hung point, and is filled
    // only if the current dish contains it. A root without the named child is left alone.
    engine::Object* node = root->FindChild(name);
    if (!node) return;
    // The filter switches nodes behind refresh_display's back, so the remembered look no longer
    // describes them.
    _shown_look.reset();
    node->SetActive(true);
    if (!Config.IsCombinedFoodCook) {
        if (CurrentFoodConfig) filter_by_level(node, CurrentFoodConfig->Id, true);
        return;
    }
    const vexa::MapconfigConfigGroup* map = _view->MapConfig();
    for (int i = 0; i < node->ChildCount(); ++i) {
        engine::Object* part = node->Child(i);
        const vexa::FoodConfig* food = nullptr;
        if (map && map->FoodConfigList)
            for (const vexa::FoodConfig& row : *map->FoodConfigList)
                if (row.FoodHungPoint == part->Name() && !row.Price.empty()) {
                    food = &row;
                    break;
                }
        // A part that matches no priced food of this map is hidden whole. A matched part outside
        // the dish stays active itself but has all its level nodes switched off.
        if (!food) {
            part->SetActive(false);
            continue;
        }
        part->SetActive(true);
        // Ingredients of the current dish are compared by food id, so with no current food each
        // part counts as absent.
        const bool in_dish = CurrentFoodConfig && contains(CurrentFoodConfig->Ingredients, food->Id);
        filter_by_level(part, food->Id, in_dish);
    }
}

void RestaurantCookComponent::filter_by_level(engine::Object* node, int food_id, bool show) {
    // The level is that of the food, which is separate from the cooker's own Level. Missing level
    // nodes are skipped by the helper.
    const int level = _view->GetFoodLevel(food_id);
    for (int n = 0; n <= RestaurantConst::MaxUpgradeLevel; ++n)
        set_active_with_children(node->FindChild(level_name(n)), show && n == level);
}

// Finds the mask beside the cooker by name: a HungNode of "Kitchen/Grill" looks for "GrillMask"
// under the same parent. It is switched off here and comes back with the next unpaused
// RealTimeTick of a working cooker.
void RestaurantCookComponent::refresh_strip_mask() {
    engine::Object* parent = GetObject().Parent();
    _strip_mask = parent ? parent->FindChild(last_part(Config.HungNode) + "Mask") : nullptr;
    if (!_strip_mask) return;
    _strip_mask->SetActive(false);
    if (!IsUnlock || _broken) return;
    engine::Object* root = variant_root(*_strip_mask);
    if (!root) return;
    engine::Object* shown = nullptr;
    engine::Object* last = nullptr;
    for (int n = 0; n <= RestaurantConst::MaxUpgradeLevel; ++n) {
        engine::Object* node = root->FindChild(level_name(n));
        if (!node) continue;
        node->SetActive(n == Level);
        if (n == Level) shown = node;
        last = node;
    }
    // A mask need not have art for each level. With Level0 and Level1 present and the cooker at
    // level 2, the last one found, Level1, is shown instead.
    if (!shown && last) {
        last->SetActive(true);
        shown = last;
    }
    if (shown) filter_node(shown, "foodmask");
}

// Turns phase and clock into visible nodes. The caller may pass boosts it has just asked for; null
// makes choose_bar ask the view again.
void RestaurantCookComponent::refresh_display(const Boosts* known) {
    if (!IsUnlock || _broken) return;
    // The burnt look stays until the food is thrown away.
    if (IsProcessRawMachine() && IsOverCooked) return;
    if (_phase_index == kIdlePhase) {
        show_idle_look();
        return;
    }
    const float t0 = _phase_time_data[0];
    const BarChoice bar = choose_bar(known);
    // Gathers what decides which nodes are active: the phase, the turn-over prompt and the chosen
    // bar. The fill fraction is left out on purpose, since it changes on nearly every frame and
    // would defeat the comparison.
    const ShownLook look{_phase_index, _phase_index == 0 && !IsTurnOver() && _escape_time > t0, bar.shown,
                         bar.image};
    // A cooking frame mostly shows what the frame before showed: only the bar's fill moves.
    if (!_keeps_look || _shown_look != look) show_look(look, bar.image);
    if (bar.shown && bar.image) bar.image->SetFillAmount(bar.fraction);
}

// The idle and the changed look are out of line: a frame that only moves the bar's fill then saves
// no registers for them.
[[gnu::noinline]] void RestaurantCookComponent::show_idle_look() {
    // Without this, a cooker that goes idle and then returns to the same working look would
    // compare equal and keep its idle nodes.
    _shown_look.reset();
    reset_idle_skeletons();
    for (engine::Object* phase : _phase_transform_list) phase->SetActive(false);
    set_active(_idle, true);
    set_active(_work, false);
    set_active(_over_cooked, false);
    set_active(_cirle_progress, false);
    set_active(_turn_over, false);
}

// Applies a working look in full and remembers it last, so that refresh_display can skip this on
// later frames with an equal look.
[[gnu::noinline]] void RestaurantCookComponent::show_look(const ShownLook& look, engine::Image* bar) {
    for (size_t k = 0; k < _phase_transform_list.size(); ++k)
        set_active_with_children(_phase_transform_list[k], static_cast<int>(k) == _phase_index);
    set_active(_idle, false);
    set_active(_over_cooked, false);
    set_active(_work, true);
    set_active(_cirle_progress, true);
    set_active(_turn_over, look.turn_over);
    // The progress node was switched on just above, so a look without a bar has to switch it off
    // again.
    if (Config.ProgressBarStyle == 1) {
        if (look.bar_shown)
            show_bar(bar);
        else
            set_active(_cirle_progress, false);
    }
    _shown_look = look;
}

// Picks the bar and its fill without touching any node. Green measures cooking and is hidden under
// the instant boost; yellow and red measure the wait before burning and are hidden under the super
// boost, which stops that clock in tick_phase.
RestaurantCookComponent::BarChoice RestaurantCookComponent::choose_bar(const Boosts* known) const {
    if (Config.ProgressBarStyle != 1) return {};
    const float t0 = _phase_time_data[0], t1 = _phase_time_data[1], t2 = _phase_time_data[2];
    const bool instant = known ? known->instant : _view->UseInstantBoost();
    const bool super = known ? known->super : _view->UseSuperCookBoost();
    const BarChoice hidden{};
    auto green = [this](float fraction) { return BarChoice{true, _green_bar, fraction}; };
    auto warn = [this](float fraction) {
        // The warning turns red at three quarters: with a limit of 8, a wait of 5 gives 0.625 and
        // yellow, a wait of 6 gives 0.75 and red.
        return BarChoice{true, fraction < 0.75f ? _yellow_bar : _red_bar, fraction};
    };
    switch (_phase_index) {
        case 0:
            // Still cooking the first side, or a food that needs no turning. A zero time shows a
            // full bar instead of dividing by zero.
            if (!IsNeedTurnOver() || _is_turn_overed || _escape_time <= t0)
                return instant ? hidden : green(t0 > 0.f ? _escape_time / t0 : 1.f);
            // Food waiting to be turned stays in phase 0 with its clock running on past t0, so the
            // wait is the part beyond it. With t0 at 4, t2 at 8 and the clock at 10, the fill is
            // 6/8.
            return super ? hidden : warn(t2 > 0.f ? (_escape_time - t0) / t2 : 1.f);
        case 1:
            // A time of -1 means the finished food has no holding limit, so there is nothing to
            // measure.
            if (t1 == -1.f) return hidden;
            // Phase 1 has two meanings: the second side is cooking if the food was turned,
            // otherwise the food is done and waiting.
            if (IsTurnOver()) return instant ? hidden : green(t1 > 0.f ? _escape_time / t1 : 1.f);
            return super ? hidden : warn(t1 > 0.f ? _escape_time / t1 : 1.f);
        default:
            return super ? hidden : warn(t2 > 0.f ? _escape_time / t2 : 1.f);
    }
}

void RestaurantCookComponent::show_bar(engine::Image* bar) {
    // Switches the parent of each bar image, as the image is the "bar" child inside its coloured
    // node. A null choice hides all three.
    for (engine::Image* each : {_green_bar, _yellow_bar, _red_bar})
        if (each && each->GetObject().Parent()) each->GetObject().Parent()->SetActive(each == bar);
}

void RestaurantCookComponent::reset_idle_skeletons() {
    auto reset = [](engine::Object* node, bool rebuild_too) {
        if (!node) return;
        auto one = [rebuild_too](engine::Object* n) {
            // Most nodes carry no tag: it is looked up once for both names.
            const RestaurantTag* tag = n->GetComponent<RestaurantTag>();
            if (tag && (tag->Tag == CRestaurant::Tag_ResetAnimation ||
                        (rebuild_too && tag->Tag == "RebuildSkeletonObj")))
                Ext::ResetSkeletonAnimation(n);
        };
        one(node);
        for (int i = 0; i < node->ChildCount(); ++i) one(node->Child(i));
    };
    // A skeleton's reset runs no listener and moves no node, so each "food" node found before the
    // resets is still the one a look-up by path would find for each of its levels.
    engine::Object* const over_food = _over_cooked ? _over_cooked->FindChild("food") : nullptr;
    // Sized for one entry per phase node; Init adds at most MaxPhase + 1 of them, and at() would
    // throw if that ever stopped being true.
    std::array<engine::Object*, RestaurantConst::MaxPhase + 1> phase_food{};
    for (size_t k = 0; k < _phase_transform_list.size(); ++k)
        phase_food.at(k) = _phase_transform_list[k]->FindChild("food");
    for (const std::string_view level : kFoodLevelNames) {
        if (_over_cooked) reset(over_food ? over_food->FindChild(level) : nullptr, true);
        for (size_t k = 0; k < _phase_transform_list.size(); ++k)
            reset(phase_food[k] ? phase_food[k]->FindChild(level) : nullptr, true);
    }
    // The "disappear" nodes are reset by the animation tag alone; the rebuild tag counts only for
    // the food nodes above.
    for (engine::Object* phase : _phase_transform_list) reset(phase->FindChild("disappear"), false);
}

// ---- work ----

void RestaurantCookComponent::Reset() {
    // Returns the cooker to idle but leaves the current food and its formulas selected, so
    // StartWork can follow at once.
    if (!IsUnlock || _broken) return;
    set_active(_current_level_transform, true);
    _escape_time = 0.f;
    _phase_index = kIdlePhase;
    IsPause = false;
    // Must be cleared before refresh_display, which leaves the look of burnt raw food untouched
    // and would never bring the idle look back.
    IsOverCooked = false;
    refresh_display();
    ResetSound(true);
    _is_turn_overed = false;
}

// Starts from a clean state whatever went before. The nodes still show the idle look on return;
// the working look follows from the next tick_phase.
void RestaurantCookComponent::StartWork() {
    if (!IsUnlock || _broken) return;
    Reset();
    _phase_index = 0;
    if (AnimationComponent) AnimationComponent->OnCookStartWork();
    raise(GameGuideEvent(GameGuideEventType::AreaWorkStart, Config.AreaId));
    play_once(Config.AudioBegin);
}

bool RestaurantCookComponent::IsWork() {
    // Burnt food waits to be thrown away; it is not being cooked.
    if (IsOverCooked) return false;
    // Turned food is being worked on only during phase 1. Unturned food counts until its clock
    // reaches the first time, so food waiting to be turned is not working and can take the tap
    // that turns it.
    if (IsTurnOver()) return _phase_index == 1;
    return _phase_index == 0 && _escape_time < _phase_time_data[0];
}

float RestaurantCookComponent::CalculateLeastWorkTime() {
    if (!IsWork() || _phase_index < 0) return 0.f;
    // The time left in the running phase: a time of 5 with the clock at 2 leaves 3. The test above
    // also keeps a negative idle index out of the array.
    return _phase_time_data[_phase_index] - _escape_time;
}

bool RestaurantCookComponent::StartProcessRawFoodWork(int food_id, bool only_check) {
    if (!IsUnlock || _broken || !IsProcessRawMachine() || !IsIdle()) return false;
    if (!contains(Config.SupplyMaterialList, food_id)) return false;
    // Runs for a mere check as well, so asking about another food already selects it and changes
    // the shown nodes.
    if (!CurrentFoodConfig || CurrentFoodConfig->Id != food_id) refresh_supply_material(food_id);
    if (!only_check) {
        // A raw-food cooker's tick goes no further than this flag, so the clock advances only once
        // it is true.
        _is_auto_raw_food_ready_work = _is_auto_start;
        StartWork();
    }
    return true;
}

void RestaurantCookComponent::RealTimeTick(float dt) {
    if (!IsUnlock || _broken || IsPause) return;
    set_active(_strip_mask, true);
    if (IsProcessRawMachine() && !_is_auto_raw_food_ready_work) return;
    // Burnt food does not cook on: it waits, burnt, until it is thrown away.
    if (IsOverCooked) return;
    // Half the cookers of a frame stand idle, and many of the others hold their done food: neither
    // takes a working frame's set-up.
    if (_phase_index != kIdlePhase && !holds_food_unchanged()) tick_phase(dt);
    // Comes after the phase step on purpose: a machine that has just delivered and reset itself
    // can begin its next round within the same tick.
    if (_is_auto_start && IsIdle() && starts_by_itself()) auto_start();
}

// Phase 0 cooks and, for food that needs turning, also waits for the turn. Phase 1 then cooks the
// second side, or holds food that needed no turning. Phase 2 holds turned food. Each change of
// phase sets the clock back to zero.
[[gnu::noinline]] void RestaurantCookComponent::tick_phase(float dt) {
    const float t0 = _phase_time_data[0], t1 = _phase_time_data[1], t2 = _phase_time_data[2];
    const bool instant = _view->UseInstantBoost();
    const bool super = _view->UseSuperCookBoost();
    // The look is shown with the boosts just asked unless a notice went out meanwhile, whose
    // listeners might use one; a sound started meanwhile changes none.
    const Boosts boosts{instant, super};
    switch (_phase_index) {
        case 0: {
            bool told = false;
            if (_escape_time <= t0) {
                if (instant) {
                    // The instant boost ignores dt and adds a sixth of the time per tick, so
                    // cooking ends after six or seven ticks, depending on rounding.
                    _escape_time += t0 / 6.f;
                } else {
                    _escape_time += dt;
                    SwitchWorkSound(1, false);
                }
                // Reached only while the clock has not passed t0 before this step, so the
                // turn-over notice goes out on the crossing tick and not on each tick of the wait.
                if (_escape_time > t0 && IsNeedTurnOver()) {
                    raise(GameGuideEvent(GameGuideEventType::AreaBeginTurnOver, Config.AreaId));
                    told = true;
                }
            }
            refresh_display(told ? nullptr : &boosts);
            // Tested again rather than joined with an else, so the tick that crosses the limit
            // also acts on it.
            if (_escape_time > t0) {
                SwitchWorkSound(2, false);
                if (IsNeedTurnOver() && _is_turn_overed) {
                    _escape_time = 0.f;
                    _phase_index = 1;
                } else if (IsNeedTurnOver()) {
                    // The super boost freezes the wait, and with it the burning. Otherwise, with
                    // t0 at 5 and t2 at 8, the food burns once the clock is past 13.
                    if (!super) _escape_time += dt;
                    if (_escape_time - t0 > t2) {
                        _escape_time = 0.f;
                        switch_to_overcooked(false);
                        refresh_display();
                    }
                } else {
                    finish_phase(1);
                }
            }
            break;
        }
        case 1:
            if (t1 == -1.f) {
                // Delivering the product or telling the animation may run other code that uses up
                // a boost, so the boosts read at the start are dropped if either happened.
                refresh_display(switch_to_done() ? nullptr : &boosts);
                break;
            }
            refresh_display(&boosts);
            if (IsNeedTurnOver()) {
                if (instant) {
                    _escape_time += t1 / 6.f;
                } else {
                    _escape_time += dt;
                    SwitchWorkSound(1, false);
                }
                if (_escape_time > t1) {
                    SwitchWorkSound(2, false);
                    finish_phase(2);
                }
            } else {
                if (!super) _escape_time += dt;
                if (_escape_time > t1) {
                    // Set back before the switch because a machine's own product does not burn:
                    // its holding time starts over and the refresh draws it so. Raw food does
                    // burn, and the refresh then leaves its burnt look alone.
                    _escape_time = 0.f;
                    switch_to_overcooked(false);
                    refresh_display();
                }
            }
            break;
        case 2:
            refresh_display(&boosts);
            if (IsNeedTurnOver()) {
                if (!super) _escape_time += dt;
                if (_escape_time > t2) {
                    _escape_time = 0.f;
                    switch_to_overcooked(false);
                    refresh_display();
                }
            }
            break;
        default:
            break;
    }
}

// Out of line: the idle cookers that start nothing then save no registers for it.
[[gnu::noinline]] void RestaurantCookComponent::auto_start() {
    // Starts through OnClicked, so linked cookers are handled as for a tap, though without the
    // press animation. Raw-food cookers fall through to the default, as they need
    // StartProcessRawFoodWork to name a food.
    const int product = _formula_config_list[0].Output;
    switch (CookComponentType) {
        case CookComponentType::NoInputMachine_SelfArea:
            OnClicked(false);
            break;
        case CookComponentType::NoInputMachine_TrayArea:
            if (_view->CheckAddChildFood(product)) OnClicked(false);
            break;
        case CookComponentType::NoInputMachine_FoodArea:
            if (_view->IsLackLimitFood(product)) OnClicked(false);
            break;
        default:
            break;
    }
}

// Moves to the next phase and announces it. The new phase and clock are set first, so that the
// redraw and any listener of the two notices see the finished state.
void RestaurantCookComponent::finish_phase(int phase) {
    _escape_time = 0.f;
    _phase_index = phase;
    play_once(Config.AudioEnd);
    refresh_display();
    raise(GameGuideEvent(GameGuideEventType::AreaWorkFinished, Config.AreaId));
    raise(GameGuideEvent(GameGuideEventType::FoodDone, CurrentFoodConfig ? CurrentFoodConfig->Id : 0));
}

// Delivers the product of a machine that feeds the tray or the limited food area and goes back to
// idle. The other types keep their phase, so their food waits to be taken. Returns whether
// anything was called that might have changed a boost.
bool RestaurantCookComponent::switch_to_done() {
    const int product = _formula_config_list[0].Output;
    bool acted = false;
    if (CookComponentType == CookComponentType::NoInputMachine_TrayArea) {
        _view->AddProductionFood(this, product, Config.AutoGatherCount);
        Reset();
        acted = true;
    } else if (CookComponentType == CookComponentType::NoInputMachine_FoodArea) {
        _view->AddLimitFood(this, product, Config.AutoGatherCount);
        Reset();
        acted = true;
    }
    if (AnimationComponent) {
        AnimationComponent->OnCookEndWork();
        acted = true;
    }
    return acted;
}

void RestaurantCookComponent::show_burnt_look() {
    // These nodes are switched without show_look, so the remembered look must not be trusted
    // afterwards.
    _shown_look.reset();
    set_active(_idle, false);
    set_active(_work, false);
    set_active(_turn_over, false);
    set_active(_cirle_progress, false);
    set_active(_over_cooked, true);
}

// Burns the current food. With is_switch_half_way set, the burnt state is only being restored, as
// after ActivateSuperCook, so neither the burn nor a level failure is announced a second time.
void RestaurantCookComponent::switch_to_overcooked(bool is_switch_half_way) {
    // Only raw food burns; a machine's own product just starts its holding time again.
    if (IsOverCooked || !IsProcessRawMachine()) return;
    show_burnt_look();
    IsOverCooked = true;
    _is_turn_overed = true;
    if (!is_switch_half_way) {
        const int food = CurrentFoodConfig ? CurrentFoodConfig->Id : 0;
        RestaurantShareData& data = _view->Data();
        GameGuideEvent burn(GameGuideEventType::FoodBurn, food);
        burn.BurnFoodId = food;
        burn.BurnAreaId = Config.AreaId;
        if (data.FailType == LevelFailType::Burnt || data.FailType == LevelFailType::All) {
            // Stored before the failure notice is raised, so that a listener can already read the
            // cause. The failure goes out ahead of the burn notice.
            data.TriggeredFailedType = LevelFailType::Burnt;
            GameGuideEvent failed(GameGuideEventType::LevelFailed, 2);
            failed.BurnFoodId = food;
            failed.BurnAreaId = Config.AreaId;
            raise(std::move(failed));
        }
        raise(std::move(burn));
    }
    if (!Config.AudioBurnt.empty()) _burnt_sound_id = _view->PlaySound(Config.AudioBurnt, false);
}

// ---- taps ----

bool RestaurantCookComponent::click_idle(bool act) {
    // Decides whether a tap can start an idle machine, and starts it only if act is set. An
    // auto-starting machine needs room for its product first; one started by hand does not.
    const int product = _formula_config_list[0].Output;
    bool start = false;
    switch (CookComponentType) {
        case CookComponentType::NoInputMachine_SelfArea:
            start = true;
            break;
        case CookComponentType::NoInputMachine_TrayArea:
            start = !_is_auto_start || _view->CheckAddChildFood(product);
            break;
        case CookComponentType::NoInputMachine_FoodArea:
            start = !_is_auto_start || _view->IsLackLimitFood(product);
            break;
        default:
            return false;
    }
    if (start && act) StartWork();
    return start;
}

bool RestaurantCookComponent::click_busy(bool act) {
    // Null during phase 0, when no phase has been completed and there is nothing to hand out.
    const vexa::FormulaConfig* previous = PreviousFormula();
    const bool working = IsWork();
    // Played for each real tap on a busy cooker, including one that turns out to do nothing.
    if (act) _view->PlaySound("sfx_tap_food", false);
    switch (CookComponentType) {
        case CookComponentType::ProcessRawMachine_TrayArea:
            if (!working && IsNeedTurnOver() && !_is_turn_overed && !IsOverCooked) {
                // The tap just sets the flag. tick_phase sees it on its next run, moves to phase 1
                // and restarts the clock for the second side.
                if (act) _is_turn_overed = true;
                return true;
            }
            if (working || IsOverCooked || !previous) return false;
            if (!act) return _view->CheckAddChildFood(previous->Output);
            // The cooker is emptied only after the tray has accepted the food; a refusal leaves it
            // cooked and waiting, with its clock still running.
            if (!_view->TryAddChildFood(previous->Output)) return false;
            Reset();
            return true;
        case CookComponentType::ProcessRawMachine_SelfArea:
            if (working || IsOverCooked || !previous || Config.IsDirectServeToCustomer == 0) return false;
            // The negated flag asks for a check only. The cooker is passed along and is not reset
            // here, unlike in the tray case.
            return _view->TryProvideFood(previous->Output, !act, *this);
        case CookComponentType::NoInputMachine_FoodArea:
            if (working || IsOverCooked || !_view->IsLackLimitFood(_formula_config_list[0].Output))
                return false;
            if (act) Reset();
            return true;
        case CookComponentType::NoInputMachine_SelfArea:
            if (working || !CurrentFoodConfig) return false;
            return _view->TryProvideFood(CurrentFoodConfig->Id, !act, *this);
        default:
            return false;
    }
}

// The product on the cooker comes from the phase before the current one: phase 1 holds the output
// of formula 0, phase 2 that of formula 1.
const vexa::FormulaConfig* RestaurantCookComponent::PreviousFormula() const {
    if (_phase_index <= 0) return nullptr;
    return &_formula_config_list[static_cast<size_t>(_phase_index - 1)];
}

// Asks the click methods themselves with act off, so the answer follows the same conditions as a
// real tap.
bool RestaurantCookComponent::CheckEnableTriggerClick() {
    if (!IsUnlock || _broken) return false;
    return IsIdle() ? click_idle(false) : click_busy(false);
}

bool RestaurantCookComponent::OnClicked(bool do_scale) {
    // Linked cookers that can react are tapped first, through their own OnClicked, so their links
    // are followed as well. They get no press animation.
    for (RestaurantCookComponent* other : _trigger_cook_component_list)
        if (other != this && other->CheckEnableTriggerClick()) other->OnClicked(false);
    if (do_scale) {
        Ext::DoScale(_bind_scale_node, false);
        Ext::DoClickScale(*this);
        Ext::DoScale(_strip_mask, true);
    }
    if (!IsUnlock || _broken) return false;
    return IsIdle() ? click_idle(true) : click_busy(true);
}

bool RestaurantCookComponent::CheckEnableTriggerDoubleClick() {
    // A double tap throws food away, so there must be food that is not cooking. Tray and food-area
    // cookers allow it only for burnt food, while a self-area cooker also gives up food that is
    // merely done.
    if (!IsUnlock || _broken || IsIdle() || IsWork()) return false;
    const bool burnt_raw = (CookComponentType == CookComponentType::ProcessRawMachine_TrayArea ||
                            CookComponentType == CookComponentType::ProcessRawMachine_FoodArea) &&
                           IsOverCooked;
    return burnt_raw || CookComponentType == CookComponentType::ProcessRawMachine_SelfArea;
}

bool RestaurantCookComponent::OnDoubleClicked(bool do_scale) {
    for (RestaurantCookComponent* other : _trigger_cook_component_list)
        if (other != this && other->CheckEnableTriggerDoubleClick()) other->OnDoubleClicked(false);
    if (do_scale) {
        Ext::DoScale(_bind_scale_node, false);
        Ext::DoDoubleClickScale(*this);
        Ext::DoScale(_strip_mask, true);
    }
    // Tested after the linked cookers were handled, as their actions may have changed this one's
    // state.
    if (!CheckEnableTriggerDoubleClick()) return false;
    const int food = CurrentFoodConfig ? CurrentFoodConfig->Id : 0;
    _view->ThrowAway(*this, _over_cooked ? _over_cooked->FindChild("food") : nullptr, food);
    return true;
}

// ---- pause, boosts, tutorial, sounds ----

void RestaurantCookComponent::Pause() {
    // Stops the sounds but keeps their ids. Resume reads a kept work-sound id as the sign that the
    // loop was playing and starts it again.
    IsPause = true;
    refresh_display();
    ResetSound(false);
    if (AnimationComponent) AnimationComponent->Pause();
}

void RestaurantCookComponent::Resume() {
    IsPause = false;
    refresh_display();
    SwitchWorkSound(3, false);
    if (AnimationComponent) AnimationComponent->Resume();
}

// Rebuilds the cooker for the super boost in the middle of its work. Init picks the other
// variant's nodes and the new times but resets the progress, so phase, clock and turn are saved
// first and put back afterwards.
void RestaurantCookComponent::ActivateSuperCook() {
    if (!_view) return;
    const int phase = _phase_index;
    const float escape = _escape_time;
    const bool burnt = IsOverCooked;
    const bool turned = _is_turn_overed;
    // Config is passed to a method that assigns it to Config. That works because Init copies the
    // row before changing anything in it; clearing Config first would lose the row.
    Init(*_view, Config, true);
    if (!IsUnlock || _broken) return;
    _phase_index = phase;
    _escape_time = escape;
    _is_turn_overed = turned;
    refresh_display();
    // Init cleared the burnt flag, so the state is entered again, this time without its notices.
    if (burnt) switch_to_overcooked(true);
}

void RestaurantCookComponent::ResetByBoost(float start_time) {
    // Touches only raw-food cookers that are not cooking, so progress on a running phase is not
    // lost.
    if (IsProcessRawMachine() && !IsWork()) _escape_time = start_time;
}

void RestaurantCookComponent::InstantWorkForGameGuide() {
    if (!IsUnlock || _broken) return;
    // Reset also lifts a pause, without which the tick below would return at once. The zero dt
    // adds no holding time, so the finished state is only shown or delivered.
    Reset();
    _phase_index = 1;
    RealTimeTick(0.f);
}

void RestaurantCookComponent::RecoverDropFood(int) {
    if (!IsUnlock || _broken || !IsProcessRawMachine()) return;
    // Puts burnt food back directly, with no burn or failure notice. Phase 1 makes the cooker
    // count as occupied, which CheckEnableTriggerDoubleClick requires before the food can be
    // thrown away.
    show_burnt_look();
    IsOverCooked = true;
    _is_turn_overed = true;
    _phase_index = 1;
    if (!Config.AudioBurnt.empty()) _burnt_sound_id = _view->PlaySound(Config.AudioBurnt, false);
}

void RestaurantCookComponent::switch_work_sound(int state, bool from_animation_component) {
    // An animation that drives the sounds itself has priority; requests from the cooker are then
    // ignored.
    if (!from_animation_component && AnimationComponent && AnimationComponent->DrivesCookerSounds()) return;
    // State 1 starts the loop unless one is held, 2 stops it and forgets the id, 3 plays it again
    // if an id is still held, and 4 stops it but keeps the id. An id of -1 means that no loop is
    // held.
    switch (state) {
        case 1:
            if (_work_sound_id == -1 && !_work_sound.empty())
                _work_sound_id = _view->PlaySound(_work_sound, true);
            break;
        case 2:
            if (_work_sound_id != -1) {
                _view->StopSound(_work_sound_id);
                _work_sound_id = -1;
            }
            break;
        case 3:
            if (_work_sound_id != -1) _work_sound_id = _view->PlaySound(_work_sound, true);
            break;
        case 4:
            if (_work_sound_id != -1) _view->StopSound(_work_sound_id);
            break;
        default:
            break;
    }
}

void RestaurantCookComponent::ResetSound(bool clear) {
    // Clearing forgets the ids for good; otherwise they are kept for Resume.
    SwitchWorkSound(clear ? 2 : 4, false);
    if (_burnt_sound_id != -1) {
        _view->StopSound(_burnt_sound_id);
        if (clear) _burnt_sound_id = -1;
    }
}

void RestaurantCookComponent::PlayUpgradeAnim() { _view->PlayUpgradeEffect(GetObject()); }

// ---- nodes ----

engine::Object* RestaurantCookComponent::AnchorNode() const {
    // Only the two types that deliver their own product to another area have an anchor.
    if (CookComponentType != CookComponentType::NoInputMachine_FoodArea &&
        CookComponentType != CookComponentType::NoInputMachine_TrayArea)
        return nullptr;
    return _current_level_transform ? _current_level_transform->FindChild("AnchorNode") : nullptr;
}

engine::Vector3 RestaurantCookComponent::AnimationNodePosition() const {
    return _animation_node ? _animation_node->GetTransform().Position() : engine::Vector3{};
}

engine::Object* RestaurantCookComponent::AnimationNodeParentNode() const {
    if (Config.AnimNode.empty() || Config.AnimType != static_cast<int>(CookAnimationType::Sandwich))
        return nullptr;
    // The node is looked up on the map by name: a HungNode of "Kitchen/Toaster" asks for
    // "ToasterAnimNode".
    return _view->FindMapNode(last_part(Config.HungNode) + "AnimNode");
}

engine::Animator* RestaurantCookComponent::FindCupAnimator() const {
    if (!_work) return nullptr;
    const int level = CurrentFoodConfig ? _view->GetFoodLevel(CurrentFoodConfig->Id) : 0;
    // The cup of the food's own level is preferred; one placed directly under Phase0 serves when
    // that is absent or has no animator.
    if (engine::Object* cup = _work->Find("Phase0/food/" + level_name(level) + "/water"))
        if (auto* animator = cup->GetComponent<engine::Animator>()) return animator;
    if (engine::Object* cup = _work->Find("Phase0/water"))
        if (auto* animator = cup->GetComponent<engine::Animator>()) return animator;
    return nullptr;
}

void RestaurantCookComponent::BindTriggerCookComponentList(std::vector<RestaurantCookComponent*> list) {
    // Holds plain pointers and frees none of them, so the linked cookers must stay alive for as
    // long as this one can be tapped. The list may contain this cooker, which the tap methods
    // skip.
    _trigger_cook_component_list = std::move(list);
}

void RestaurantCookComponent::raise(GameGuideEvent event) const {
    _view->Scene().AddGameGuideEvent(std::move(event));
}

void RestaurantCookComponent::play_once(const std::string& sound) const {
    if (!sound.empty()) _view->PlaySound(sound, false);
}

}  // namespace game
