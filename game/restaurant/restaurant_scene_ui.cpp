/*
 * Runs the playfield of a restaurant level: seats, stations, decorations, taps, food on the move
 * and the effects that fly over it. Creation collects the template's nodes and flattens the tap
 * areas; Init then takes the scene's data and builds levels, seats, stations and decorations in
 * that order. A touch becomes a point on the tap layer, then a list of area names, then a station
 * from _component_dict, which only unlocked stations enter. Stations pass food on through the
 * methods here, with the running tutorial able to refuse trays and hand-overs. Delayed callbacks
 * hold engine references and check them before use, because a node may be gone by then.
 */
#include "game/restaurant/restaurant_scene_ui.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_input.h"
#include "framework/core/logger.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_utils.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/customer_display.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/order_ui.h"
#include "game/restaurant/resource_names.h"
#include "game/restaurant/restaurant_animation_component.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_food_component.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_tray_component.h"
#include "game/restaurant/seat_ui.h"
#include "game/restaurant/station_animations.h"
#include "game/rewards/fly_effect_ui.h"
#include "platform/clock.h"
#include "platform/format.h"

namespace game {

namespace {

using Ext = RestaurantComponentExtension;

// Gives the child name apply_decorations looks for, such as "Level2" for 2.
std::string level_name(int n) { return "Level" + std::to_string(n); }

// The search starts from the front after each removal, so a match formed by joining the two
// remaining halves is removed as well. An "UltraOven" node is thereby registered under "Oven" and
// shares its tap area.
std::string without_ultra(std::string name) {
    for (size_t at = name.find("Ultra"); at != std::string::npos; at = name.find("Ultra")) name.erase(at, 5);
    return name;
}

// Returns the first row with the id, or null when the table is absent or holds no such row. The
// pointer leads into the table's own vector, so it is good only while that table stays loaded and
// unchanged.
template <class Row>
const Row* find_by_id(const std::optional<std::vector<Row>>& rows, int id) {
    if (!rows) return nullptr;
    for (const Row& row : *rows)
        if (row.Id == id) return &row;
    return nullptr;
}

}  // namespace

RestaurantSceneUI::RestaurantSceneUI() = default;
RestaurantSceneUI::~RestaurantSceneUI() = default;

// ---- creation ----

void RestaurantSceneUI::on_create() {
    engine::Object& self = GetObject();
    CustomerRoot = self.FindChild("NPC");
    CustomerRootChallengeMode = self.FindChild("NPC_challenge_mode");
    FlyFoodRoot = self.FindChild("FlyFoodRoot");
    EffectLandingTransform = self.FindChild("EffectLandingPosition");
    reset_tap_state();
    place_entrances();
    flatten_tap_layer();
}

// With a playfield 1620 wide, entrances 200 wide and template positions of -640 and 640, the path
// is 1280 - 200 = 1080 and ScreenScaleFactor is 1.5. The entrances then move to -910 and 910.
void RestaurantSceneUI::place_entrances() {
    EntryList.clear();
    engine::Object* first = GetObject().Find("NPC/Entrance1");
    engine::Object* second = GetObject().Find("NPC/Entrance2");
    if (!first || !second) {
        error("the map template has no \"NPC/Entrance1\" and \"NPC/Entrance2\"; guests cannot walk in");
        return;
    }
    EntryList = {first, second};
    const auto* own = GetObject().GetComponent<engine::RectTransform>();
    const auto* entrance = first->GetComponent<engine::RectTransform>();
    // Without a rect of its own the playfield is taken to be as wide as the screen.
    const float W = own ? own->Width() : static_cast<float>(GetEngine().GetScreen().width);
    const float w = entrance ? entrance->Width() : 0.f;
    const float x1 = first->GetTransform().LocalPosition().x;
    const float x2 = second->GetTransform().LocalPosition().x;
    // This must be measured from the template's positions, before the entrances are moved below;
    // afterwards the path would follow from W and the factor would say nothing about the template.
    const float path = std::fabs(x1) + std::fabs(x2) - w;
    // A path of zero or less would give an infinite or negative factor, so it falls back to 1.
    ScreenScaleFactor = path > 0.f ? W / path : 1.f;
    // Each entrance then stands just outside its edge of the playfield, whatever the screen's width.
    engine::Vector3 p1 = first->GetTransform().LocalPosition();
    engine::Vector3 p2 = second->GetTransform().LocalPosition();
    p1.x = -(W + w) * 0.5f;
    p2.x = (W + w) * 0.5f;
    first->GetTransform().SetLocalPosition(p1);
    second->GetTransform().SetLocalPosition(p2);
}

// All areas end up as direct children of one root. TapAreas reads local positions, and these can
// be compared with a single tap point only when they share a parent. Only one level of grouping is
// opened.
void RestaurantSceneUI::flatten_tap_layer() {
    _response_list.clear();
    _response_root = GetObject().FindChild("ResponseArea");
    if (!_response_root) {
        error("the map template has no \"ResponseArea\"; nothing can be tapped");
        return;
    }
    std::vector<engine::Object*> children;
    // The children are listed first because ChangeParent below adds to this same root, which would
    // shift the indices and the count of a direct loop.
    for (int i = 0; i < _response_root->ChildCount(); ++i) children.push_back(_response_root->Child(i));
    for (engine::Object* child : children) {
        if (child->ChildCount() == 0) {
            _response_list.emplace_back(child);
            continue;
        }
        // A group only arranges its areas in the template; the taps see the areas themselves.
        std::vector<engine::Object*> areas;
        // Copied for the same reason: each move takes a child out of the group being walked.
        for (int i = 0; i < child->ChildCount(); ++i) areas.push_back(child->Child(i));
        for (engine::Object* area : areas) {
            Ext::ChangeParent(area, _response_root, false);
            _response_list.emplace_back(area);
        }
    }
    // Taps are found by rectangle arithmetic, not by the engine's hit tests.
    _response_root->SetActive(false);
}

// Used at creation and at each restart. An empty area name means that no first tap is waiting for
// its second.
void RestaurantSceneUI::reset_tap_state() {
    _in_pause = false;
    _allow_click = true;
    _allow_double_click = true;
    _last_click_area_name.clear();
    _last_click_time = 0;
}

// ---- Init ----

void RestaurantSceneUI::Init(RestaurantScene& scene) {
    _scene = &scene;
    _data = &scene.GetRestaurantShareData();
    _map_config = scene.MapConfig();
    _level_config = scene.LevelConfig();
    ZarnManager* zarn = scene.Zarn();
    // Without a manager there is no storage, and build_levels then runs without bought upgrades.
    _storage = zarn ? zarn->Storage() : nullptr;
    _flying_food_count = 0;
    _playfield_installation = Services().Install<RestaurantPlayfield>(*this);
    _view_installation = Services().Install<RestaurantSceneUI>(*this);
    // The levels come first because the decorations at the end read them through GetFoodLevel and
    // CalculateAreaLevel.
    build_levels();
    build_seats();
    build_stations();
    apply_decorations();
}

void RestaurantSceneUI::build_levels() {
    if (!_map_config) return;
    // An event level plays with its own row's cooker levels instead of the bought ones.
    std::map<int, int> event_levels;
    const std::vector<int>* ids = nullptr;
    const std::vector<int>* levels = nullptr;
    // The special level is asked before the festival one, so only one event row is ever used.
    if (_data->IsSpecialMode && _data->SpecialLevel()) {
        ids = &_data->SpecialLevel()->GetConfig().CookIdList;
        levels = &_data->SpecialLevel()->GetConfig().CookLevelList;
    } else if (_data->IsFestivalMode && _data->FestivalLevel()) {
        ids = &_data->FestivalLevel()->GetConfig().CookIdList;
        levels = &_data->FestivalLevel()->GetConfig().CookLevelList;
    }
    // Ids and levels are paired by position up to the shorter list. The row counts levels from 1
    // and the rest of the code from 0, so a listed 3 is stored as 2. When an id is listed twice,
    // the later entry wins.
    if (ids)
        for (size_t i = 0; i < ids->size() && i < levels->size(); ++i)
            event_levels[(*ids)[i]] = (*levels)[i] - 1;
    // This stays null when there is no storage or the map has no entry in the upgrade dictionary.
    const vexa::CookUpgradeStorage* upgrades = nullptr;
    if (_storage)
        if (const auto* found = _storage->UpgradeDict().Find(_level_config.MapId)) upgrades = found->get();
    // The event map is passed whenever an event row was found, even if its lists are empty; null
    // alone means an ordinary level.
    _levels.Build(*_map_config, upgrades, ids ? &event_levels : nullptr);
}

void RestaurantSceneUI::build_seats() {
    // Reset before the early return, so a playfield that already has its seats still starts with
    // the index at 0.
    _fixed_customer_position_index = 0;
    if (!_seat_list.empty()) return;  // seats are made once per playfield
    const bool challenge = _data->IsChallengeMode;
    engine::Object* root = challenge ? CustomerRootChallengeMode : CustomerRoot;
    // Seat names count from 1, so a challenge looks for "Seat1" to "Seat5" and other levels for
    // "Seat1" to "Seat4".
    const int count = challenge ? 5 : 4;
    if (!root) {
        error("the map template has no \"{0}\"; guests have nowhere to sit",
              challenge ? "NPC_challenge_mode" : "NPC");
        return;
    }
    for (int n = 1; n <= count; ++n) {
        const std::string name = platform::Format("Seat{0}", n);
        engine::Object* node = root->FindChild(name);
        if (!node) {
            error("the map template has no seat \"{0}\"", name);
            // The level goes on with fewer seats; the list then holds no null that FindEmptySeat
            // would have to skip.
            continue;
        }
        SeatUI* seat = create_ui<SeatUI>(*node);
        seat->Init(*this, _data->IsWeeklyRankMode);
        _seat_list.push_back(seat);
    }
}

// The lists hold plain pointers to components that belong to their nodes. Rows are taken in table
// order, and that order later decides which station is asked first for food.
void RestaurantSceneUI::build_stations() {
    // Everything from an earlier build is dropped first. GetOrAddComponent may return the same
    // component again, which would otherwise be listed twice.
    _component_dict.clear();
    _cook_list.clear();
    _food_list.clear();
    _tray_list.clear();
    // The kept answers of CheckAddChildFood belong to the old tray list and must go with it.
    _kept_tray_writes.reset();
    _kept_takes.clear();
    _animation_list.clear();
    if (!_map_config) return;
    auto node_at = [this](const std::string& path) -> engine::Object* {
        engine::Object* node = path.empty() ? nullptr : GetObject().Find(path);
        if (!node) log("no node \"{0}\" in the map template; that station is not in this level", path);
        return node;
    };
    if (_map_config->DishareaconfigsConfigList)
        for (const auto& row : *_map_config->DishareaconfigsConfigList) {
            engine::Object* node = node_at(row.HungNode);
            if (!node) continue;
            auto& source = node->GetOrAddComponent<RestaurantFoodComponent>();
            source.Init(*this, row);
            // IsUnlock and Level are read after Init. A locked station is passed as -1, which
            // register_station ignores, but it still joins the list below.
            register_station(node->Name(), source, source.IsUnlock ? source.Level : -1);
            _food_list.push_back(&source);
        }
    if (_map_config->TrayareaconfigsConfigList)
        for (const auto& row : *_map_config->TrayareaconfigsConfigList) {
            engine::Object* node = node_at(row.HungNode);
            if (!node) continue;
            auto& tray = node->GetOrAddComponent<RestaurantTrayComponent>();
            tray.Init(*this, row);
            register_station(node->Name(), tray, tray.IsUnlock ? tray.Level : -1);
            _tray_list.push_back(&tray);
        }
    if (_map_config->CookareaconfigsConfigList) {
        // Several cooker rows may name the same figure. Only the first of them sets it up, and its
        // AnimType picks the component; adding the figure again would tick it twice per frame.
        std::set<std::string> seen;
        for (const auto& row : *_map_config->CookareaconfigsConfigList) {
            if (row.AnimNode.empty() || !seen.insert(row.AnimNode).second) continue;
            engine::Object* node = node_at(row.AnimNode);
            if (!node) continue;
            RestaurantAnimationComponent* animation = nullptr;
            switch (static_cast<CookAnimationType>(row.AnimType)) {
                case CookAnimationType::Bottle:
                    animation = &node->GetOrAddComponent<BottleSkeletonAnimationComponent>();
                    break;
                case CookAnimationType::Spoon:
                    animation = &node->GetOrAddComponent<SpoonAnimationComponent>();
                    break;
                case CookAnimationType::BottleAndCup:
                    animation = &node->GetOrAddComponent<BottleAndCupAnimationComponent>();
                    break;
                case CookAnimationType::Sandwich:
                    animation = &node->GetOrAddComponent<SandwichAnimationComponent>();
                    break;
                // Every type without a class of its own gets the static figure, so the node still
                // has a component to set up and tick.
                default:
                    animation = &node->GetOrAddComponent<StaticAnimationComponent>();
                    break;
            }
            animation->SetUp(*this, row.AnimNode);
            _animation_list.push_back(animation);
        }
        // The cookers need a second pass over the table: they bind to their figures at set-up, so
        // all figures must exist by then.
        for (const auto& row : *_map_config->CookareaconfigsConfigList) {
            engine::Object* node = node_at(row.HungNode);
            if (!node) continue;
            auto& cook = node->GetOrAddComponent<RestaurantCookComponent>();
            cook.Init(*this, row, /*is_retry_game=*/false);
            // The boosted and the plain form of a cooker share one tap area, so the marker is
            // taken out of the node's name first.
            register_station(without_ultra(node->Name()), cook, cook.IsUnlock ? cook.Level : -1);
            _cook_list.push_back(&cook);
        }
    }
    // This waits until the list is complete, since a cooker may be triggered by one that comes
    // later in the table. If area 12 has TriggerCooker 5, cooker 12 goes into the list of cooker
    // 5. A cooker that names itself is left out.
    for (RestaurantCookComponent* cook : _cook_list) {
        std::vector<RestaurantCookComponent*> triggered;
        for (RestaurantCookComponent* other : _cook_list)
            if (other != cook && other->Config.TriggerCooker == cook->Config.AreaId)
                triggered.push_back(other);
        cook->BindTriggerCookComponentList(std::move(triggered));
    }
}

// An area made for the exact level is preferred to the general one: an "Oven" at level 2 takes
// "OvenLevel2" if the template has it, otherwise "Oven". A second station arriving at the same key
// replaces the first.
void RestaurantSceneUI::register_station(const std::string& name, IRestaurantComponent& station, int level) {
    // Locked stations stop here, so RegisteredComponent finds nothing for them and taps pass on to
    // other areas.
    if (level < 0) return;
    // The destroyed-node check comes first because the list holds references that may have become
    // empty.
    auto has_area = [this](const std::string& area) {
        return std::any_of(
            _response_list.begin(), _response_list.end(),
            [&](const engine::Ref<engine::Object>& node) { return node && node->Name() == area; });
    };
    const std::string leveled = platform::Format("{0}Level{1}", name, level);
    if (has_area(leveled))
        _component_dict[leveled] = &station;
    else if (has_area(name))
        _component_dict[name] = &station;
    else
        log("station {0} has no tap area; it cannot be tapped", name);
}

// ---- decorations ----

bool RestaurantSceneUI::CheckDecoBind(int type, int value) const {
    // The types come in pairs, each with its opposite: 1 and 2 for a food being unlocked or
    // locked, 3 and 4 for an area. Any other type sets no condition, so a row with unused slots
    // stays visible.
    switch (type) {
        case 1:
            return CheckFoodUnlock(value);
        case 2:
            return !CheckFoodUnlock(value);
        case 3:
            return CheckAreaUnlockForDecoration(value);
        case 4:
            return !CheckAreaUnlockForDecoration(value);
        default:
            return true;
    }
}

// Safe to repeat at any time, as each row's visibility is worked out anew. Restart and
// ActivateSuperCook call it again for that reason.
void RestaurantSceneUI::apply_decorations() {
    if (!_map_config || !_map_config->DecorationbindconfigsConfigList) return;
    for (const auto& row : *_map_config->DecorationbindconfigsConfigList) {
        bool visible = CheckDecoBind(row.UnlockBindType1, row.UnlockBindValue1);
        // At most two further conditions are read, and only where both lists have an entry. All
        // conditions must hold together.
        for (size_t i = 0; i < 2 && i < row.UnlockBindType.size() && i < row.UnlockBindValue.size(); ++i)
            visible = visible && CheckDecoBind(row.UnlockBindType[i], row.UnlockBindValue[i]);
        // Type 1 shows the decoration only with the super cook boost and type 2 only without it;
        // other values ignore the boost.
        if (row.UltraBindType == 1) visible = visible && _data->UseSuperCookBoost;
        if (row.UltraBindType == 2) visible = visible && !_data->UseSuperCookBoost;
        // HungNode may list several paths separated by commas, and only the first is used: "A/B,C"
        // gives "A/B". Without a comma find returns npos, and substr then keeps the whole text.
        const std::string path = row.HungNode.substr(0, row.HungNode.find(','));
        engine::Object* node = path.empty() ? nullptr : GetObject().Find(path);
        if (!node) {
            // One missing node must not leave every later decoration as the template has it.
            warning("decoration {0}: no node \"{1}\" in the map template; skipped", row.DecorationId, path);
            continue;
        }
        node->SetActive(visible);
        // Rows bound to neither a food nor an area leave the loop below untouched, so their level
        // children stay as the template has them.
        int level = 0;
        if (row.UpgradeBindType == 1)
            level = GetFoodLevel(row.UpgradeBindValue);
        else if (row.UpgradeBindType == 2)
            level = CalculateAreaLevel(row.UpgradeBindValue, false);
        else
            continue;
        // Exactly the child of the current level is shown. A locked food or area gives -1, which
        // matches no child, so all of them are hidden.
        for (int n = 0; n <= RestaurantConst::MaxUpgradeLevel; ++n)
            if (engine::Object* child = node->FindChild(level_name(n))) child->SetActive(n == level);
    }
}

// ---- levels and unlocking ----

bool RestaurantSceneUI::CheckFoodUnlock(int food_id) const {
    // Until Init has set the scene, every food counts as locked.
    return _scene && _scene->CheckFoodUnlock(food_id);
}

// The lock is tested first so that callers can tell a locked food, -1, from an unlocked one at
// level 0.
int RestaurantSceneUI::GetFoodLevel(int food_id) const {
    if (!CheckFoodUnlock(food_id)) return -1;
    return _levels.FoodLevel(food_id);
}

// Missing tables or rows mean no restriction. Otherwise the area must have reached the row's Level
// and the current level must lie in the row's range.
bool RestaurantSceneUI::CheckRegionUnlock(int area_id, int level) const {
    if (!_map_config || !_map_config->RegionunlockConfigList) return true;
    const vexa::RegionunlockConfig* row = find_by_id(_map_config->RegionunlockConfigList, area_id);
    if (!row) return true;
    if (level < row->Level) return false;
    vexa::Logger::Log("check unlock, area_id: {0}, level: {1}", area_id, level);
    // An empty or one-sided range does not close the area; the upgrade level alone has then
    // decided.
    if (row->LevelRange.empty()) {
        vexa::Logger::Log("Range is null");
        return true;
    }
    if (row->LevelRange.size() < 2) {
        vexa::Logger::Log("Invalid range size.");
        return true;
    }
    // Both ends count: with a range of 10 to 20, level 20 is open and level 21 is not.
    return row->LevelRange[0] <= _level_config.LevelId && _level_config.LevelId <= row->LevelRange[1];
}

// A cooking area passes when at least one of its ingredients is unlocked, a dish area when its
// supply material is. An area in neither table, such as a tray, passes untested. Without a map
// everything fails.
bool RestaurantSceneUI::food_test_fails(int area_id) const {
    if (!_map_config) return true;
    if (_map_config->CookareaconfigsConfigList)
        for (const auto& row : *_map_config->CookareaconfigsConfigList)
            if (row.AreaId == area_id) {
                // An empty ingredient list has nothing that could be unlocked, so that area fails.
                const bool any = std::any_of(row.IngredientsList.begin(), row.IngredientsList.end(),
                                             [this](int food) { return CheckFoodUnlock(food); });
                if (!any) return true;
                // Only the first row with this id is judged; the dish table below is still
                // checked.
                break;
            }
    if (_map_config->DishareaconfigsConfigList)
        for (const auto& row : *_map_config->DishareaconfigsConfigList)
            if (row.AreaId == area_id) {
                if (!CheckFoodUnlock(row.SupplyMaterial)) return true;
                break;
            }
    return false;
}

bool RestaurantSceneUI::CheckAreaUnlockForDecoration(int area_id) const {
    if (food_test_fails(area_id)) return false;
    // AreaLevel is read only once the food test has passed, as in CalculateAreaLevel, so both
    // apply the same two locks.
    return CheckRegionUnlock(area_id, _levels.AreaLevel(area_id));
}

// Gives -1 whenever the food test or the region closes the area, which is the value station
// registration and decorations take for locked. The second argument has no influence.
int RestaurantSceneUI::CalculateAreaLevel(int area_id, bool) const {
    if (!_scene || food_test_fails(area_id)) return -1;
    const int level = _levels.AreaLevel(area_id);
    return CheckRegionUnlock(area_id, level) ? level : -1;
}

// Cookers are searched first, then food sources, then trays, so an id used twice yields the
// station of the earlier kind. Null means no station with this id was built, for instance because
// its node is absent from the template.
IRestaurantComponent* RestaurantSceneUI::GetAreaById(int area_id) const {
    for (RestaurantCookComponent* cook : _cook_list)
        if (cook->AreaID() == area_id) return cook;
    for (RestaurantFoodComponent* source : _food_list)
        if (source->AreaID() == area_id) return source;
    for (RestaurantTrayComponent* tray : _tray_list)
        if (tray->AreaID() == area_id) return tray;
    return nullptr;
}

// A missing station gives the point (0, 0), which cannot be told from a station standing there;
// ask GetAreaById when the difference matters.
engine::Vector2 RestaurantSceneUI::GetAreaWorldPosById(int area_id) const {
    const IRestaurantComponent* station = GetAreaById(area_id);
    if (!station || !station->Transform()) return {};
    const engine::Vector3 p = station->Transform()->GetTransform().Position();
    return {p.x, p.y};
}

// Links the last bought upgrade items to the areas they raised. An area may appear twice if two
// items name it.
std::vector<int> RestaurantSceneUI::GetLastUpgradedAreaIds() const {
    std::vector<int> out;
    ZarnManager* zarn = _scene ? _scene->Zarn() : nullptr;
    if (!zarn || !_map_config || !_map_config->UpgradeConfigList) return out;
    for (int item : zarn->GetLastRestaurantUpgrade(_data->MapID()))
        for (const vexa::UpgradeConfig& row : *_map_config->UpgradeConfigList) {
            if (row.Id != item) continue;
            for (int area : row.AreaIds)
                if (_levels.AreaLevel(area) == row.Level) out.push_back(area);
        }
    return out;
}

// ---- the level's drive ----

void RestaurantSceneUI::RealTimeTick(float dt) {
    // A pause stops cookers, figures and the polling of touches together.
    if (_in_pause) return;
    // Cookers advance before the figures, and taps come last, so a tap meets the state of the
    // current frame.
    for (RestaurantCookComponent* cook : _cook_list) cook->RealTimeTick(dt);
    for (RestaurantAnimationComponent* animation : _animation_list) animation->RealTimeTick(dt);
    // The zero point asks CheckClickEvent to read this frame's touches instead of a given
    // position.
    CheckClickEvent({}, false);
}

void RestaurantSceneUI::Pause() {
    // The flag stops the tick; the cookers are told as well so that they can hold whatever runs
    // outside it.
    _in_pause = true;
    for (RestaurantCookComponent* cook : _cook_list) cook->Pause();
}

void RestaurantSceneUI::Resume() {
    _in_pause = false;
    for (RestaurantCookComponent* cook : _cook_list) cook->Resume();
}

// Stations are reset, not rebuilt: the lists and tap areas from Init stay valid. The figures are
// cleared before the cookers are reset and bound to them again.
void RestaurantSceneUI::Restart() {
    reset_tap_state();
    _fixed_customer_position_index = 0;
    for (RestaurantFoodComponent* source : _food_list) source->Reset();
    for (RestaurantTrayComponent* tray : _tray_list) tray->Reset();
    for (RestaurantAnimationComponent* animation : _animation_list) {
        animation->ClearBoundCookers();
        animation->Reset();
    }
    for (RestaurantCookComponent* cook : _cook_list) {
        cook->Reset();
        // The figures were emptied above and a cooker binds only at its set-up: without binding it
        // again here, each figure would stand still for the rest of the visit.
        if (cook->AnimationComponent) cook->AnimationComponent->TryBind(*cook, cook->Level);
    }
    apply_decorations();
}

// The decorations read UseSuperCookBoost from the level data. This method does not set that flag,
// so it must be set before the call for them to change.
void RestaurantSceneUI::ActivateSuperCook() {
    for (RestaurantCookComponent* cook : _cook_list) cook->ActivateSuperCook();
    apply_decorations();
}

void RestaurantSceneUI::ActivateInstantCook() {
    for (RestaurantAnimationComponent* animation : _animation_list) animation->Reset();
}

// The argument grows by 0.05 per cooker in list order: 0, 0.05, 0.1 and so on, so no two cookers
// get the same value.
void RestaurantSceneUI::ResetBurnCookComponent() {
    for (size_t i = 0; i < _cook_list.size(); ++i) _cook_list[i]->ResetByBoost(0.05f * static_cast<float>(i));
}

// These four answer false until Init has supplied the level data.
bool RestaurantSceneUI::UseDoubleCoinBoost() const { return _data && _data->UseDoubleCoinBoost; }
bool RestaurantSceneUI::UseAddComboTimeBoost() const { return _data && _data->UseAddComboTimeBoost; }
bool RestaurantSceneUI::UseSuperCookBoost() const {
    // A percentage of exactly -1 switches the boost on as well. The comparison is reliable because
    // -1 has an exact float form.
    return _data && (_data->UseSuperCookBoost || _data->MagicSupperCookPercent == -1.f);
}
bool RestaurantSceneUI::UseInstantBoost() const {
    return _data && (_data->UseInstantBoost || _data->MagicInstantCookPercent == -1.f);
}

// ---- taps ----

std::optional<engine::Vector2> RestaurantSceneUI::ScreenToTapLayer(engine::Vector2 screen_point) const {
    // No result means there is no layer to tap on, and route_touches then drops the touch. The
    // layer is inactive, but only its rect is needed here.
    if (!_response_root) return std::nullopt;
    const auto* rect = _response_root->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return engine::ScreenToLocalInRect(*rect, screen_point, engine::Camera::Ui(GetEngine()));
}

void RestaurantSceneUI::CheckClickEvent(engine::Vector2 click_position, bool force_check) {
    // A forced check passes even while clicks are switched off; the per-frame call from
    // RealTimeTick never forces.
    if (!force_check && !_allow_click) return;
    // A length below 0.00001 counts as no position given, so the exact centre of the layer cannot
    // be passed in this way. A given point is routed as it is and must already be in tap-layer
    // coordinates.
    if (click_position.x * click_position.x + click_position.y * click_position.y >= 1e-10f) {
        route_tap(click_position);
        return;
    }
    const engine::UiInput* input = engine::UiInput::Current(GetEngine());
    // Nearly every frame begins no touch: there is then nothing to copy.
    if (!input || input->TouchesBeganThisFrame().empty()) return;
    route_touches(*input);
}

// Out of line: the frames without a touch then save no registers for the copy and the taps.
[[gnu::noinline]] void RestaurantSceneUI::route_touches(const engine::UiInput& input) {
    // The touches are copied: a tap may open or close something that feeds the input.
    const std::vector<engine::Vector2> touches = input.TouchesBeganThisFrame();
    // Each touch is routed by itself, so two fingers landing in one frame can work two stations.
    for (engine::Vector2 touch : touches)
        if (auto local = ScreenToTapLayer(touch)) route_tap(*local);
}

// Worked out anew for every tap, so areas that were moved or destroyed since the last one are
// handled without any bookkeeping.
std::vector<RestaurantSceneUI::TapArea> RestaurantSceneUI::TapAreas() const {
    std::vector<TapArea> areas;
    areas.reserve(_response_list.size());
    for (const engine::Ref<engine::Object>& ref : _response_list) {
        const engine::Object* node = ref.Get();
        if (!node) continue;
        const auto* rect = node->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const engine::Vector3 at = node->GetTransform().LocalPosition();
        const engine::Vector2 size = rect->Size();
        const engine::Vector2 pivot = rect->Pivot();
        // The lower left corner follows from the pivot: at position (100, 50) with size 80 by 40
        // and a centred pivot it is (60, 30). Scale and rotation are not considered.
        areas.push_back(
            {node->Name(), {at.x, at.y}, {at.x - pivot.x * size.x, at.y - pivot.y * size.y, size.x, size.y}});
    }
    return areas;
}

// The returned pointers lead into storage, so the caller must keep that vector alive and unchanged
// while using them. The nearest area comes first, apart from the rearranged cookies.
std::vector<const RestaurantSceneUI::TapArea*> RestaurantSceneUI::hits(engine::Vector2 p,
                                                                       std::vector<TapArea>& storage) const {
    storage = TapAreas();
    std::vector<const TapArea*> found;
    for (const TapArea& area : storage) {
        const engine::Rect& r = area.rect;
        // The left and bottom edges belong to the area, the right and top ones to its neighbour.
        if (p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height) found.push_back(&area);
    }
    // The square root is left out because only the order of the distances matters. They are
    // measured to the node's position, not to the middle of its rectangle.
    auto distance = [p](const TapArea* a) {
        const float dx = a->position.x - p.x, dy = a->position.y - p.y;
        return dx * dx + dy * dy;
    };
    // The sort is stable, so areas at equal distance keep the order of _response_list and a tap
    // gives the same result each time.
    std::stable_sort(found.begin(), found.end(),
                     [&](const TapArea* a, const TapArea* b) { return distance(a) < distance(b); });
    // Overlapping cookie areas are tried widest first, in the places the cookie areas hold.
    std::vector<size_t> cookie_slots;
    std::vector<const TapArea*> cookies;
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i]->name.find("Cookie") != std::string::npos) {
            cookie_slots.push_back(i);
            cookies.push_back(found[i]);
        }
    std::stable_sort(cookies.begin(), cookies.end(),
                     [](const TapArea* a, const TapArea* b) { return a->rect.width > b->rect.width; });
    // Only cookies trade places. If the order by distance is small cookie, plate, large cookie, it
    // becomes large cookie, plate, small cookie.
    for (size_t i = 0; i < cookie_slots.size(); ++i) found[cookie_slots[i]] = cookies[i];
    return found;
}

// Lists the names in the order in which route_tap would try them, including areas without a
// registered station.
std::vector<std::string> RestaurantSceneUI::HitAreaNames(engine::Vector2 point) const {
    std::vector<TapArea> storage;
    std::vector<std::string> names;
    for (const TapArea* area : hits(point, storage)) names.push_back(area->name);
    return names;
}

IRestaurantComponent* RestaurantSceneUI::RegisteredComponent(const std::string& area_name) const {
    // Uses find rather than operator[], which would add an empty entry for each unknown area.
    const auto it = _component_dict.find(area_name);
    return it == _component_dict.end() ? nullptr : it->second;
}

// Searches by address, since the dictionary is keyed by area name. A station that is locked or has
// no tap area gives an empty name.
std::string RestaurantSceneUI::TapAreaOf(const IRestaurantComponent& component) const {
    for (const auto& [name, station] : _component_dict)
        if (station == &component) return name;
    return {};
}

// Null covers both an area without a station and a station kept out by the guide; route_tap treats
// them alike and goes on to the next area.
IRestaurantComponent* RestaurantSceneUI::tappable_component(const std::string& area_name) const {
    IRestaurantComponent* station = RegisteredComponent(area_name);
    // A station the running guide keeps out of its lesson takes no taps at all: not even the feedback
    // of a tap it cannot use, and the guide does not hear it as touched.
    if (station && tutorial().IsAreaIdInBlackList(station->AreaID())) return nullptr;
    return station;
}

const LevelTutorial& RestaurantSceneUI::tutorial() const { return _tutorial.From(Services()); }

// Tries three readings in turn: a station that can use a single tap, the second half of a double
// tap, and last a tap nobody can use. At most one station reacts, and the guide hears of it after
// the station has acted.
void RestaurantSceneUI::route_tap(engine::Vector2 point) {
    std::vector<TapArea> storage;
    const std::vector<const TapArea*> found = hits(point, storage);
    auto touched = [this](IRestaurantComponent& station) {
        _scene->AddGameGuideEvent(GameGuideEvent(GameGuideEventType::TouchArea, station.AreaID()));
    };
    for (const TapArea* area : found) {
        IRestaurantComponent* station = tappable_component(area->name);
        // Stations that cannot use the tap are passed over, so one lying further back under the
        // same point may take it.
        if (!station || !station->CheckEnableTriggerClick()) continue;
        station->OnClicked(true);
        log("Trigger Component Click: {0}", area->name);
        // An accepted tap can never be the first half of a double tap.
        _last_click_area_name = area->name;
        // Time 0 makes the span since this tap as long as the clock's whole reading, far more than
        // kDoubleClickMs, so keeping the name does no harm.
        _last_click_time = 0;
        touched(*station);
        return;
    }
    const std::uint64_t now = platform::CurrentClock().UtcNowMs();
    if (_allow_double_click && !_last_click_area_name.empty()) {
        // The subtraction is signed because the clock may be set back between taps. The span is
        // then negative and rejected, where an unsigned one would wrap to a huge value.
        const std::int64_t since =
            static_cast<std::int64_t>(now) - static_cast<std::int64_t>(_last_click_time);
        if (since >= 0 && since <= kDoubleClickMs)
            for (const TapArea* area : found) {
                // Both taps must fall on the same area, though it need not be the nearest this
                // time.
                if (area->name != _last_click_area_name) continue;
                IRestaurantComponent* station = tappable_component(area->name);
                if (!station || !station->CheckEnableTriggerDoubleClick()) continue;
                station->OnDoubleClicked(true);
                log("Trigger Component Double Click: {0}", area->name);
                // Forgetting the name keeps a third quick tap from forming another double tap with
                // the second.
                _last_click_area_name.clear();
                _last_click_time = 0;
                touched(*station);
                return;
            }
    }
    // Nobody could use the tap, so the first registered station still gets its click for feedback.
    // Its name and the time are kept, which makes this tap the possible first half of a double
    // tap.
    for (const TapArea* area : found) {
        IRestaurantComponent* station = tappable_component(area->name);
        if (!station) continue;
        station->OnClicked(true);
        touched(*station);
        _last_click_area_name = area->name;
        _last_click_time = now;
        return;
    }
}

// ---- seats ----

SeatUI* RestaurantSceneUI::FindEmptySeat() {
    std::vector<SeatUI*> empty;
    for (SeatUI* seat : _seat_list)
        if (seat->IsEmpty()) empty.push_back(seat);
    if (empty.empty()) return nullptr;
    // With the index at 1 the choice is fixed to the first empty seat in list order; otherwise it
    // is random.
    if (_fixed_customer_position_index == 1) return empty.front();
    // The upper bound is the number of empty seats, so this relies on Range leaving it out: for 3
    // seats the index is 0, 1 or 2.
    return empty[static_cast<size_t>(Services().Get<GameRandom>().Range(0, static_cast<int>(empty.size())))];
}

bool RestaurantSceneUI::IsExistEmptySeat() const {
    return std::any_of(_seat_list.begin(), _seat_list.end(),
                       [](const SeatUI* seat) { return seat->IsEmpty(); });
}

void RestaurantSceneUI::TopSeat() {
    for (SeatUI* seat : _seat_list) seat->TopSeat();
}

engine::Object* RestaurantSceneUI::GetCustomerRoot() const {
    // Weekly rank levels share the challenge root. Before Init there is no level data, and the
    // ordinary root is returned.
    const bool challenge = _data && (_data->IsChallengeMode || _data->IsWeeklyRankMode);
    return challenge ? CustomerRootChallengeMode : CustomerRoot;
}

// ---- food moves between stations ----

bool RestaurantSceneUI::CheckContainLimitFoodArea(int food_id) const {
    return std::any_of(_food_list.begin(), _food_list.end(), [food_id](RestaurantFoodComponent* source) {
        return source->CheckIsLimitFood(food_id);
    });
}

bool RestaurantSceneUI::CheckContainTrayArea(int food_id) const {
    return std::any_of(_tray_list.begin(), _tray_list.end(), [food_id](RestaurantTrayComponent* tray) {
        return tray->EnableProcessByCook(food_id);
    });
}

// Asked before a tray is offered food, so a refusal by the guide leaves the tray untouched.
bool RestaurantSceneUI::tray_may_take(const RestaurantTrayComponent& tray, int food_id) const {
    return tutorial().CheckIfCanAddChildFood(tray.AreaID(), food_id);
}

// An auto-starting machine asks every frame while it waits, and the trays seldom change meanwhile.
bool RestaurantSceneUI::CheckAddChildFood(int food_id) const {
    // Answers whether TryAddChildFood would find a tray, without placing anything.
    if (_tray_list.empty()) return false;
    const LevelTutorial& guide = tutorial();
    // While the guide may refuse, the answer depends on its progress as well, which the count of
    // tray writes does not reflect. It is therefore asked afresh each time and not kept.
    if (guide.MayRefuseChildFood()) return trays_take(guide, food_id);
    // A different count means some tray has changed what it can take, so every kept answer is
    // dropped, not just the one for this food.
    if (_kept_tray_writes != RestaurantTrayComponent::TakingWrites()) {
        _kept_tray_writes = RestaurantTrayComponent::TakingWrites();
        _kept_takes.clear();
    }
    // One entry per food: a new one is added only after this search has failed. A refusal is kept
    // just like an acceptance.
    for (const KeptTake& kept : _kept_takes)
        if (kept.food == food_id) return kept.takes;
    // Asking changes no tray's taking state: the answer holds for the states just noted.
    const bool takes = trays_take(guide, food_id);
    _kept_takes.push_back({food_id, takes});
    return takes;
}

// Applies the same guide test as the placing methods, but asks TakesChildFood, which only looks.
bool RestaurantSceneUI::trays_take(const LevelTutorial& guide, int food_id) const {
    return std::any_of(
        _tray_list.begin(), _tray_list.end(), [&guide, food_id](RestaurantTrayComponent* tray) {
            return guide.CheckIfCanAddChildFood(tray->AreaID(), food_id) && tray->TakesChildFood(food_id);
        });
}

// The food goes to the first tray in list order that accepts it, and later trays are not asked.
// The callback learns which tray it was.
bool RestaurantSceneUI::TryAddChildFood(int food_id,
                                        const std::function<void(RestaurantTrayComponent*)>& callback) {
    for (RestaurantTrayComponent* tray : _tray_list)
        if (tray_may_take(*tray, food_id) && tray->TryAddChildFood(food_id, false, nullptr)) {
            if (callback) callback(tray);
            return true;
        }
    return false;
}

// The first cooker that accepts ends the search. With only_check the cooker is merely asked, but
// the callback still runs, so it must not assume that work has begun.
bool RestaurantSceneUI::TryAddRawFood(int food_id, bool only_check,
                                      const std::function<void(RestaurantCookComponent*)>& callback) {
    for (RestaurantCookComponent* cook : _cook_list)
        if (cook->StartProcessRawFoodWork(food_id, only_check)) {
            if (callback) callback(cook);
            return true;
        }
    return false;
}

// Collects up to gather_count portions, at most one from each source. With 3 wanted and two
// willing sources the result is still true; a count of 0 gives false.
bool RestaurantSceneUI::AddLimitFood(RestaurantCookComponent* cook, int food_id, int gather_count,
                                     const std::function<void(RestaurantFoodComponent*)>& callback) {
    int taken = 0;
    for (RestaurantFoodComponent* source : _food_list) {
        if (taken >= gather_count) break;
        if (!source->ShowLimitFood(food_id, cook)) continue;
        // Told only about the first source, so the caller reacts once however many portions are
        // gathered.
        if (taken == 0 && callback) callback(source);
        ++taken;
    }
    return taken > 0;
}

// Works like AddLimitFood, but over the trays: each accepts at most one portion, the guide may
// hold a tray back, and the cooker is passed along as the giver.
bool RestaurantSceneUI::AddProductionFood(RestaurantCookComponent* cook, int food_id, int gather_count,
                                          const std::function<void(RestaurantTrayComponent*)>& callback) {
    int taken = 0;
    for (RestaurantTrayComponent* tray : _tray_list) {
        if (taken >= gather_count) break;
        if (!tray_may_take(*tray, food_id) || !tray->TryAddChildFood(food_id, false, cook)) continue;
        if (taken == 0 && callback) callback(tray);
        ++taken;
    }
    return taken > 0;
}

// Stops at the first source that reports the lack, and hands that one to the callback.
bool RestaurantSceneUI::IsLackLimitFood(int food_id,
                                        const std::function<void(RestaurantFoodComponent*)>& callback) const {
    for (RestaurantFoodComponent* source : _food_list)
        if (source->IsLackLimitFood(food_id)) {
            if (callback) callback(source);
            return true;
        }
    return false;
}

// Plays the sound and reports back at once. The food node is not touched here; in ThrowAway the
// station's Reset follows.
void RestaurantSceneUI::ThrowFood(engine::Object*, int, const std::function<void()>& callback) {
    PlaySound("sfx_trash", false);
    if (callback) callback();
}

// The drop is announced before the station is reset, so listeners hear of it while the food is
// still there.
void RestaurantSceneUI::ThrowAway(IRestaurantComponent& station, engine::Object* food_node, int food_id) {
    GameGuideEvent drop(GameGuideEventType::DropFood, food_id);
    drop.DropFoodId = food_id;
    drop.DropAreaId = station.AreaID();
    _scene->AddGameGuideEvent(std::move(drop));
    ThrowFood(food_node, food_id);
    station.Reset();
    // Only levels that fail on a drop, or on anything, go further; elsewhere throwing food away
    // ends with the reset.
    if (_data->FailType != LevelFailType::Drop && _data->FailType != LevelFailType::All) return;
    // Set before the LevelFailed event goes out, so a listener already finds the reason.
    // RestaurantScene::check_result refuses a pass once it is set.
    _data->TriggeredFailedType = LevelFailType::Drop;
    GameGuideEvent failed(GameGuideEventType::LevelFailed, 1);
    failed.DropFoodId = food_id;
    failed.DropAreaId = station.AreaID();
    _scene->AddGameGuideEvent(std::move(failed));
}

// ---- hand-over ----

bool RestaurantSceneUI::TryProvideFood(int food_id, bool only_check, IRestaurantComponent& component) {
    // Held back by the running guide, the station keeps its food as if nobody wanted it.
    if (!tutorial().CheckIfCanProvideFood(component.AreaID(), food_id)) return false;
    Customer* customer = nullptr;
    Customer::FoodData* entry = nullptr;
    if (!Services().Get<RestaurantCustomers>().FindMatchOrder(food_id, customer, entry) || !customer ||
        !entry)
        return false;
    // A check leaves before anything changes: the station keeps its food and the order stays open.
    if (only_check) return true;
    // Both ends of the flight are looked up before the station is reset and the entry is marked,
    // while the icon and the food are still in place.
    engine::Object* icon = customer->FindFoodNode(*entry);
    engine::Object* from = component.FlyTransform();
    component.Reset();
    // Marked at departure, not at landing, so the entry already reads as provided while the food
    // is in the air.
    entry->IsProvided = true;
    ++_flying_food_count;
    _scene->AddGameGuideEvent(GameGuideEvent(GameGuideEventType::ProvideFood, food_id));

    // The flight is counted until it has landed, whatever the landing does: a guest whose hand-over
    // fails must not keep the level from settling.
    struct Landing {
        Landing(engine::Ref<RestaurantSceneUI> v, FoodFlight f) : view(std::move(v)), flight(std::move(f)) {}
        // A copy would land the flight when it goes: made in place, never copied.
        Landing(const Landing&) = delete;
        Landing& operator=(const Landing&) = delete;
        engine::Ref<RestaurantSceneUI> view;
        FoodFlight flight;
        bool landed = false;
        void land() {
            // The explicit call and the destructor both come here, and the flag keeps the counter
            // from being lowered twice.
            if (landed) return;
            landed = true;
            flight.Land();
            // The playfield may have been destroyed during the flight, and its counter with it.
            if (RestaurantSceneUI* v = view.Get()) --v->_flying_food_count;
        }
        ~Landing() { land(); }
    };
    auto landing = std::make_shared<Landing>(engine::Ref<RestaurantSceneUI>(this), _scene->BeginFoodFlight());
    // The position in the list is kept instead of the entry's address, because the list may be
    // reallocated during the flight. The third entry gives index 2, which is checked against the
    // list's size on arrival.
    const std::size_t index = static_cast<std::size_t>(entry - customer->FoodDataList.data());
    // The guest may leave and be destroyed before the food arrives. The plain customer pointer is
    // used only while this weak pointer has not expired.
    const std::weak_ptr<const bool> guest_life = customer->Life();
    // Runs on arrival, or directly when there is nothing to fly. Exceptions end here so that land
    // is still reached at once and none escapes into the tween.
    auto hand_over = [landing, customer, guest_life, index](engine::Object* copy) {
        try {
            if (copy) copy->SetActive(false);
            if (!guest_life.expired() && index < customer->FoodDataList.size())
                customer->ProvideFood(customer->FoodDataList[index], false);
        } catch (const std::exception& e) {
            vexa::Logger::Error("RestaurantSceneUI: handing food over failed: {0}", e.what());
        } catch (...) {
            vexa::Logger::Error("RestaurantSceneUI: handing food over failed");
        }
        landing->land();
    };
    if (!icon || !FlyFoodRoot || !from) {
        // Nothing to fly: the food arrives at once.
        hand_over(nullptr);
        return true;
    }
    // The guest's own icon is cloned and started from the station; the original stays in the
    // order. The target is read once, so the flight does not follow a guest who moves.
    engine::Object& copy = engine::Instantiate(*icon, FlyFoodRoot);
    copy.GetTransform().SetPosition(from->GetTransform().Position());
    copy.SetActive(true);
    // The tween's callback holds this reference, not the raw pointer, since the copy may be
    // destroyed before it arrives.
    const engine::Ref<engine::Object> flying(copy);
    engine::Tweens::MoveTo(copy, icon->GetTransform().Position(), kProvideFlightSeconds)
        ->OnComplete([hand_over, flying] { hand_over(flying.Get()); });
    return true;
}

int RestaurantSceneUI::CalculateFoodPrice(int food_id) const {
    // Prices come from the scene, so what is shown here matches what the order is scored with.
    return _scene ? _scene->CalculateFoodPrice(food_id) : 0;
}

// ---- effects and sounds ----

template <class T>
T* RestaurantSceneUI::create_effect(const std::string& path) {
    // Null means the effect cannot be shown, and callers must still run their callback. Without a
    // UI manager this is silent; a failed creation is reported.
    if (!_ui_manager) return nullptr;
    T* effect = _ui_manager->CreateRootUI<T>(path, vexa::UILayer::CommonUIEffect);
    if (!effect) {
        ReportTableProblem("the effect \"" + path + "\" could not be made");
        return nullptr;
    }
    // The HUD may have no window, and the effect is then used unbound.
    if (const vexa::WindowUI* hud = Services().Get<RestaurantHud>().Window()) effect->BindWindow(*hud);
    return effect;
}

// Shared by the small food, dish, praise and activity flights. Only x and y of both points are
// used.
void RestaurantSceneUI::fly_sprite(const std::string& path, engine::Vector3 from, engine::Vector3 to,
                                   std::function<void()> callback) {
    FlyEffectUI* effect = create_effect<FlyEffectUI>(path);
    if (!effect) {
        // The flight's end still happens: the level never waits on a missing picture.
        if (callback) callback();
        return;
    }
    effect->Show();
    const engine::Ref<FlyEffectUI> flying(effect);
    effect->Init({from.x, from.y}, {to.x, to.y}, kEffectFlightSeconds, 0.f,
                 [flying, callback = std::move(callback)] {
                     // The effect is removed before the callback runs, so the callback is free to
                     // tear down the scene.
                     if (FlyEffectUI* e = flying.Get()) e->DestroySelf();
                     if (callback) callback();
                 });
}

namespace {
// A missing node yields the origin, so an absent HUD element gives a misplaced flight rather than
// a crash.
engine::Vector3 position_of(const engine::Object* node) {
    return node ? node->GetTransform().Position() : engine::Vector3{};
}
engine::Vector3 position_of(const engine::RectTransform* rect) {
    return rect ? position_of(&rect->GetObject()) : engine::Vector3{};
}
// Prefers the food served last, then the order bubble, and falls back to the origin for a guest
// without an order.
engine::Vector3 last_served(Customer& customer) {
    OrderUI* order = customer.GetOrderUI();
    if (order && order->LastProvidedFood()) return position_of(&order->LastProvidedFood()->GetObject());
    return order ? position_of(&order->GetObject()) : engine::Vector3{};
}
}  // namespace

// Flies from the HUD's button to the guest's seat, the opposite direction to the dish and praise
// flights, which end at the goal display.
void RestaurantSceneUI::FlySmallFood(Customer& customer, std::function<void()> callback) {
    engine::RectTransform* button = Services().Get<RestaurantHud>().SmallFoodRT();
    engine::Object* seat = customer.GetSeatUI() ? &customer.GetSeatUI()->GetObject() : nullptr;
    fly_sprite("Effect/SmallFood", position_of(button), position_of(seat), std::move(callback));
}

void RestaurantSceneUI::FlyDish(Customer& customer, std::function<void()> callback) {
    fly_sprite("Effect/FlyDish", last_served(customer), position_of(Services().Get<RestaurantHud>().GoalRT()),
               std::move(callback));
}

void RestaurantSceneUI::FlyLike(Customer& customer, std::function<void()> callback) {
    fly_sprite("Effect/FlyPraise", last_served(customer),
               position_of(Services().Get<RestaurantHud>().GoalRT()), std::move(callback));
}

void RestaurantSceneUI::FlyActivity(Customer& customer, const std::string& template_path,
                                    engine::Vector3 target, std::function<void()> callback) {
    fly_sprite(template_path, last_served(customer), target, std::move(callback));
}

void RestaurantSceneUI::FlyBigFood(std::function<void()> callback) {
    CommonEffectUI* effect = create_effect<CommonEffectUI>("Effect/Bigfood");
    if (!effect) {
        if (callback) callback();
        return;
    }
    engine::Object* node = effect->GetObject().FindChild("Bigfood");
    engine::Animator* animator = node ? node->GetComponent<engine::Animator>() : nullptr;
    float seconds = animator ? animator->StateLength("Bigfood") : -1.f;
    // A missing animator or a negative length is replaced by one second, so the callback is never
    // scheduled with a negative delay.
    if (seconds < 0.f) seconds = 1.f;
    if (animator) animator->Play("Bigfood", 0, 0.f);
    const engine::Ref<CommonEffectUI> made(effect);
    DelayCall(
        [made, callback = std::move(callback)] {
            if (CommonEffectUI* e = made.Get()) e->DestroySelf();
            if (callback) callback();
        },
        seconds);
}

// Plays the world's pay effect at the guest for a second, then sends two or three coins to the
// goal display. The callback runs once per coin, so the caller must expect several calls.
void RestaurantSceneUI::FlyCoin(Customer& customer, std::function<void()> callback) {
    const std::string& pay_effect = _scene->WorldConfig().PayEffect;
    CommonEffectUI* effect = nullptr;
    // The name comes from a table and becomes part of a resource path, so it is checked first. A
    // bad name costs only the pay effect; the coins still fly.
    if (IsResourceName(pay_effect))
        effect = create_effect<CommonEffectUI>("Effect/" + pay_effect);
    else
        ReportTableProblem("the world's coin effect \"" + pay_effect + "\" is no resource name");
    engine::Vector3 at{};
    // The guest gives only the x; the height comes from the landing node, so all payments burst on
    // the same line.
    if (CustomerDisplay* display = customer.Display()) at.x = position_of(&display->GetObject()).x;
    at.y = position_of(EffectLandingTransform).y;
    at.z = 0.f;
    PlaySound("sfx_earn_money", false);
    const engine::Ref<RestaurantSceneUI> self(this);
    // Used with and without the pay effect. It holds the playfield by reference, and if that is
    // gone neither coins nor callbacks follow.
    auto burst = [self, at, callback = std::move(callback)](engine::Vector3 from) {
        RestaurantSceneUI* view = self.Get();
        if (!view) return;
        // With the upper bound left out, as in FindEmptySeat, this gives 2 or 3 coins.
        const int coins = view->Services().Get<GameRandom>().Range(2, 4);
        // The counter is shared because each coin's closure is a separate copy and outlives this
        // call.
        auto landed = std::make_shared<int>(0);
        engine::RectTransform* goal = view->Services().Get<RestaurantHud>().GoalRT();
        for (int i = 0; i < coins; ++i) {
            FlyEffectUI* coin = view->create_effect<FlyEffectUI>("Effect/FlyCoin");
            auto land = [self, landed, coins, callback](FlyEffectUI* flown) {
                ++*landed;
                // The collect sound comes with the next-to-last coin, so it ends with the last.
                if (*landed == coins - 1)
                    if (RestaurantSceneUI* v = self.Get()) v->PlaySound("sfx_collect_2", false);
                if (flown) flown->DestroySelf();
                if (callback) callback();
            };
            // A coin that could not be made counts as landed at once, so the sound and the
            // callbacks still come in full number.
            if (!coin) {
                land(nullptr);
                continue;
            }
            coin->Show();
            const engine::Ref<FlyEffectUI> flying(coin);
            const engine::Vector3 to = position_of(goal);
            // Each coin takes 0.15 seconds longer than the one before: 0.6, 0.75 and 0.9, so they
            // arrive one after another.
            coin->Init({from.x, from.y}, {to.x, to.y}, 0.6f + 0.15f * static_cast<float>(i), 0.f,
                       [flying, land] { land(flying.Get()); });
        }
    };
    if (!effect) {
        burst(at);
        return;
    }
    effect->GetObject().GetTransform().SetPosition(at);
    engine::Animator* animator = effect->GetObject().GetComponent<engine::Animator>();
    if (animator) animator->Play("CharecterCoin", 0, 0.f);
    const float seconds = 1.f;
    const engine::Ref<CommonEffectUI> made(effect);
    DelayCall(
        [made, burst] {
            // If the effect was destroyed during the wait, the coins start from the origin
            // instead.
            engine::Vector3 from{};
            if (CommonEffectUI* e = made.Get()) {
                from = e->GetObject().GetTransform().Position();
                e->DestroySelf();
            }
            burst(from);
        },
        seconds);
}

// The pointer forms serve callers that know only the RestaurantPlayfield interface. A null guest
// has no position to fly from, so the base class handles it; the other pointer forms do the same.
void RestaurantSceneUI::FlyCoin(Customer* guest, std::function<void()> on_arrived) {
    if (guest)
        FlyCoin(*guest, std::move(on_arrived));
    else
        RestaurantPlayfield::FlyCoin(guest, std::move(on_arrived));
}

void RestaurantSceneUI::FlyDish(Customer* guest, std::function<void()> on_arrived) {
    if (guest)
        FlyDish(*guest, std::move(on_arrived));
    else
        RestaurantPlayfield::FlyDish(guest, std::move(on_arrived));
}

void RestaurantSceneUI::FlyLike(Customer* guest, std::function<void()> on_arrived) {
    if (guest)
        FlyLike(*guest, std::move(on_arrived));
    else
        RestaurantPlayfield::FlyLike(guest, std::move(on_arrived));
}

void RestaurantSceneUI::FlyActivity(Customer* guest, const std::string& template_path, engine::Vector3 target,
                                    std::function<void()> on_arrived) {
    if (guest)
        FlyActivity(*guest, template_path, target, std::move(on_arrived));
    else
        RestaurantPlayfield::FlyActivity(guest, template_path, target, std::move(on_arrived));
}

void RestaurantSceneUI::FlyTarget(const std::string& image_name, engine::RectTransform* target,
                                  std::function<void()> on_arrived) {
    if (target)
        FlyTarget(image_name, target->GetObject(), std::move(on_arrived));
    else
        RestaurantPlayfield::FlyTarget(image_name, target, std::move(on_arrived));
}

void RestaurantSceneUI::FlyTarget(const std::string& target_image_name, engine::Object& target,
                                  std::function<void()> callback) {
    // The target is hidden while its picture is on the way, and arrive shows it again. Each way
    // out of this method must therefore lead to arrive.
    target.SetActive(false);
    FlyTargetUI* effect = create_effect<FlyTargetUI>("Effect/FlyTarget");
    const engine::Ref<engine::Object> shown(target);
    const engine::Ref<RestaurantSceneUI> self(this);
    auto arrive = [self, shown, callback = std::move(callback)] {
        if (RestaurantSceneUI* view = self.Get()) view->PlaySound("sfx_collect_2", false);
        if (engine::Object* node = shown.Get()) node->SetActive(true);
        if (callback) callback();
    };
    // Without the effect the arrival happens at once, so the target does not stay hidden.
    if (!effect) {
        arrive();
        return;
    }
    effect->SetFlyEffectImage(target_image_name);
    effect->Show();
    const engine::Ref<FlyTargetUI> flying(effect);
    const engine::Vector3 to = target.GetTransform().Position();
    // The picture starts at the point (0, 0) and flies to where the target stood at this moment.
    effect->Init({0.f, 0.f}, {to.x, to.y}, kEffectFlightSeconds, 0.f, [flying, arrive] {
        if (FlyTargetUI* e = flying.Get()) e->DestroySelf();
        arrive();
    });
}

void RestaurantSceneUI::PlayUpgradeEffect(engine::Object& station) {
    if (!_ui_manager) return;
    engine::Object* effect = _ui_manager->LoadUIObject("Effect/FX_Firwork_Yellow", &station);
    if (!effect) return;
    // The effect hangs under the station and may be destroyed with it before the two seconds are
    // over, so the reference is checked.
    const engine::Ref<engine::Object> made(effect);
    DelayCall(
        [made] {
            if (engine::Object* node = made.Get()) engine::Destroy(*node);
        },
        2.f);
}

// Returns the id that StopSound takes, or -1 when the name is refused or play_sound leaves the id
// unset.
int RestaurantSceneUI::PlaySound(const std::string& sound_name, bool loop) {
    vexa::Logger::Log("PlaySound, Name: {0}", sound_name);
    if (!IsResourceName(sound_name)) {
        ReportTableProblem("the sound \"" + sound_name + "\" is no resource name; it is not played");
        return -1;
    }
    int id = -1;
    play_sound(sound_name, false, loop, id);
    return id;
}

bool RestaurantSceneUI::StopSound(int sound_id) {
    // Negative ids are turned away here, so the result of a failed PlaySound can be passed on
    // without a check.
    if (sound_id < 0) return false;
    stop_sound(sound_id);
    return true;
}

bool RestaurantSceneUI::PlayFoodSound(int food_id) {
    const vexa::FoodConfig* food = FindFood(food_id);
    const std::string sound = food ? food->Audio : std::string();
    vexa::Logger::Log("PlaySound, Name: {0}, Sound: {1}", food_id, sound);
    // A food without a row and a food without a sound are both silent, and neither is reported.
    if (sound.empty()) return false;
    return PlaySound(sound, false) > 0;
}

// ---- look-ups ----

const vexa::FoodConfig* RestaurantSceneUI::FindFood(int food_id) const {
    return _map_config ? find_by_id(_map_config->FoodConfigList, food_id) : nullptr;
}

const vexa::FormulaConfig* RestaurantSceneUI::FindFormula(int formula_id) const {
    return _map_config ? find_by_id(_map_config->FormulaConfigList, formula_id) : nullptr;
}

// Searches by product instead of by id. If several formulas make the same food, the first in the
// table is returned.
const vexa::FormulaConfig* RestaurantSceneUI::FindFormulaMaking(int food_id) const {
    if (!_map_config || !_map_config->FormulaConfigList) return nullptr;
    for (const vexa::FormulaConfig& row : *_map_config->FormulaConfigList)
        if (row.Output == food_id) return &row;
    return nullptr;
}

engine::Object* RestaurantSceneUI::FindMapNode(const std::string& path) const {
    // An empty path means no node here; it is not passed on to Find.
    return path.empty() ? nullptr : GetObject().Find(path);
}

void RestaurantSceneUI::ReportTableProblem(const std::string& problem) const {
    // The set remembers each text, so a faulty row that is met again and again is written to the
    // log once.
    if (_reported_problems.insert(problem).second) error("map tables: {0}", problem);
}

void RestaurantSceneUI::DelayCall(std::function<void()> callback, float seconds) {
    delay_call(std::move(callback), seconds);
}

}  // namespace game
