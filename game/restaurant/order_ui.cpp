/*
 * Shows a customer's order as a bubble of food icons with a patience bar, and ticks the icons off
 * as dishes arrive. Init stores the view and turns the bubble, and must come before BindCustomer,
 * which builds the icons through that view. ProvideFood marks an icon finished and starts its
 * check animation; Tick then runs down the icon's delay, hides it, and hides the bubble once no
 * icon is left waiting. Icons point at the customer's own order entries and at the food rows, so
 * both must stay in place while the icons exist.
 */
#include "game/restaurant/order_ui.h"

#include <algorithm>
#include <set>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "game/model/restaurant_share_data.h"
#include "game/restaurant/resource_names.h"
#include "game/restaurant/restaurant_component_extension.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "platform/format.h"

namespace game {

namespace {

using Ext = RestaurantComponentExtension;

// Matches the text anywhere in the name, so numbered or prefixed variants count as well.
bool is_static_sprite(const engine::Object& node) {
    return node.Name().find("StaticSprites") != std::string::npos;
}

// A food's static sprites follow the level of whatever the station rows bind them to.
void static_sprite_step(engine::Object& node, int food_id, RestaurantSceneUI& view) {
    node.SetActive(true);
    const vexa::MapconfigConfigGroup* map = view.MapConfig();
    if (!map) return;
    if (map->TrayareaconfigsConfigList)
        for (const auto& tray : *map->TrayareaconfigsConfigList) {
            // The first tray supplying the food decides, even if it binds nothing, because the
            // loop breaks after it. A bound food takes precedence over a bound area.
            if (std::find(tray.SupplyMaterials.begin(), tray.SupplyMaterials.end(), food_id) ==
                tray.SupplyMaterials.end())
                continue;
            if (tray.StaticSpritesBindFood > 0)
                Ext::RefreshCurrentLevelActive(&node, view.GetFoodLevel(tray.StaticSpritesBindFood));
            else if (tray.StaticSpritesBindArea > 0)
                Ext::RefreshCurrentLevelActive(&node,
                                               view.CalculateAreaLevel(tray.StaticSpritesBindArea, false));
            break;
        }
    if (map->DishareaconfigsConfigList)
        for (const auto& dish : *map->DishareaconfigsConfigList) {
            // Dish areas are checked after the trays, so a dish row with a bound area has the last
            // word on the node's level.
            if (dish.SupplyMaterial != food_id) continue;
            if (dish.StaticSpritesBindArea > 0)
                Ext::RefreshCurrentLevelActive(&node,
                                               view.CalculateAreaLevel(dish.StaticSpritesBindArea, false));
            break;
        }
}

engine::Image* bar(engine::Object& root, const char* path) {
    engine::Object* node = root.Find(path);
    return node ? node->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// ---- one icon ----

void OrderUI::FoodUI::Init(const Customer::FoodData& food_data, const vexa::FoodConfig& config,
                           RestaurantSceneUI& view) {
    // Kept as an address, not a copy: FindFoodNode identifies the icon by comparing this pointer.
    FoodData = &food_data;
    Config = &config;
    Finished = false;
    DelayHideTime = 0.f;
    engine::Object& self = GetObject();
    if (engine::Object* checked = self.FindChild("Checked")) checked->SetActive(false);
    engine::Object* scale = self.FindChild("Scale");
    if (!scale) return;
    scale->SetActive(true);
    // A food without ingredients has one look per upgrade level. At level 2, "Level2" and its
    // children are switched on and the other level nodes off.
    if (config.Ingredients.empty()) {
        const int level = view.GetFoodLevel(config.Id);
        for (int l = 0; l <= RestaurantConst::MaxUpgradeLevel; ++l) {
            engine::Object* node = scale->FindChild("Level" + std::to_string(l));
            if (!node) continue;
            node->SetActive(l == level);
            // The children are set one by one, so a child the template left switched off shows
            // too.
            for (int i = 0; i < node->ChildCount(); ++i) node->Child(i)->SetActive(l == level);
        }
        for (int i = 0; i < scale->ChildCount(); ++i)
            if (is_static_sprite(*scale->Child(i))) static_sprite_step(*scale->Child(i), config.Id, view);
        if (engine::Object* food = scale->FindChild("food")) {
            food->SetActive(true);
            Ext::RefreshCurrentLevelActive(food, level);
        }
        return;
    }
    // An assembled dish starts from a clean slate: static sprites on, "layout" on but with its
    // children off, the rest off. This has to come before the ingredients turn their nodes on.
    for (int i = 0; i < scale->ChildCount(); ++i) {
        engine::Object& child = *scale->Child(i);
        if (is_static_sprite(child)) {
            static_sprite_step(child, config.Id, view);
        } else if (child.Name() == "layout") {
            child.SetActive(true);
            for (int k = 0; k < child.ChildCount(); ++k) child.Child(k)->SetActive(false);
        } else {
            child.SetActive(false);
        }
    }
    // Names of the nodes the order really uses; the pass over the exclusive nodes below depends on
    // it being complete.
    std::set<std::string> shown;
    for (int ingredient : config.Ingredients) {
        const vexa::FoodConfig* row = view.FindFood(ingredient);
        // An ingredient drawn with a different order template has no nodes here, so it is passed
        // over.
        if (!row || row->OrderPrefab != config.OrderPrefab) continue;
        // One ingredient may name several nodes, and each is shown at that ingredient's level.
        for (const std::string& name : Ext::SplitNames(row->OrderHungPoint)) {
            engine::Object* node = scale->FindChild(name);
            if (!node) continue;
            shown.insert(name);
            node->SetActive(true);
            Ext::RefreshCurrentLevelActive(node, view.GetFoodLevel(ingredient));
        }
    }
    const vexa::MapconfigConfigGroup* map = view.MapConfig();
    if (!map || !map->FoodConfigList) return;
    // Settles pairs of nodes that exclude each other. If a row hangs on "lid" and names "open" as
    // its mutex, an order with "lid" shown hides "open", and one without it shows "open" at the
    // level of the row's food. The row's whole hung point must equal the node's name, so a row
    // listing several nodes does not match here.
    for (int i = 0; i < scale->ChildCount(); ++i) {
        const engine::Object& child = *scale->Child(i);
        if (is_static_sprite(child)) continue;
        const auto row =
            std::find_if(map->FoodConfigList->begin(), map->FoodConfigList->end(),
                         [&](const vexa::FoodConfig& f) { return f.OrderHungPoint == child.Name(); });
        if (row == map->FoodConfigList->end() || row->MutexHungPoint.empty()) continue;
        engine::Object* mutex = scale->FindChild(row->MutexHungPoint);
        // A node naming itself is skipped, as it would otherwise switch itself off.
        if (!mutex || mutex == &child) continue;
        if (shown.count(child.Name())) {
            mutex->SetActive(false);
        } else {
            mutex->SetActive(true);
            Ext::RefreshCurrentLevelActive(mutex, view.GetFoodLevel(row->Id));
        }
    }
}

// ---- the bubble ----

void OrderUI::on_create() {
    // Nodes the template lacks stay null, and the methods below check before using them.
    engine::Object& self = GetObject();
    _green_bar = bar(self, "ProgressBar/GreenBar");
    _yellow_bar = bar(self, "ProgressBar/YellowBar");
    _red_bar = bar(self, "ProgressBar/RedBar");
    _light_rt = self.Find("ProgressBar/light");
    if (_light_rt) _light_rt->SetActive(false);
    _praise_rt = self.FindChild("praise");
    _food_root = self.FindChild("FoodFrame");
    _background = self.FindChild("Background");
    _background_weekly_rank = self.FindChild("Background_WeeklyRank");
    if (!_food_root) error("the order bubble has no \"FoodFrame\"; its icons go on the bubble itself");
}

void OrderUI::Init(RestaurantSceneUI& view, bool is_weekly_rank_mode) {
    _restaurant_controller_ui = &view;
    _is_praise = view.Data().PassType == LevelPassType::Happy;
    if (_background_weekly_rank) _background_weekly_rank->SetActive(is_weekly_rank_mode);
    const vexa::MapInWorldConfig& world = view.Scene().WorldMapConfig();
    const float margin = static_cast<float>(world.OrderMarginX);
    engine::Transform& t = GetObject().GetTransform();
    // With a margin of 120, a flipped map puts the bubble at x = -120 unturned, the others at x =
    // 120 turned by half a circle. Rotate adds to the present rotation, so Init should run once
    // per bubble.
    if (world.OrderFlipX) {
        t.SetLocalPosition({-margin, 0.f, 0.f});
        return;
    }
    t.SetLocalPosition({margin, 0.f, 0.f});
    // The bubble points the other way; its icons and mark, turned too, still read the right way round.
    t.Rotate({0.f, 1.f, 0.f}, 180.f);
    if (_food_root) _food_root->GetTransform().Rotate({0.f, 1.f, 0.f}, 180.f);
    if (_praise_rt) _praise_rt->GetTransform().Rotate({0.f, 1.f, 0.f}, 180.f);
}

void OrderUI::BindCustomer(Customer& customer) {
    _customer = &customer;
    // Cleared before the icons are destroyed, so it does not point at one of them afterwards.
    _last_provided_food = nullptr;
    for (FoodUI* icon : _food_list) destroy_ui(icon, true, true);
    _food_list.clear();
    RestaurantSceneUI* view = _restaurant_controller_ui;
    // Without Init the old icons are gone and no new ones are made.
    if (!view) return;
    // The playfield, and with it the bubble, is made before the level's target is filled in: read
    // here, the praise mark follows this level's target and not the one played before it.
    _is_praise = view->Data().PassType == LevelPassType::Happy;
    engine::Object* root = _food_root ? _food_root : &GetObject();
    for (const Customer::FoodData& entry : customer.FoodDataList) {
        const vexa::FoodConfig* row = view->FindFood(entry.FoodID);
        if (!row) {
            error("error when find food, id = {0}", entry.FoodID);
            continue;
        }
        // An entry skipped here or below has no icon: Tick does not wait for it and FindFoodNode
        // returns null for it.
        if (row->OrderPrefab.empty()) continue;
        // The name becomes part of a resource path, so it is checked before the path is built. Map
        // 201 with "Order/Soup" would give "Map/Map201/Order/Soup".
        if (!IsResourceName(row->OrderPrefab, /*folders=*/true)) {
            error("OrderUI: food {0} names the order template \"{1}\", which is no resource name; no icon",
                  entry.FoodID, row->OrderPrefab);
            continue;
        }
        const std::string path = platform::Format("Map/Map{0}/{1}", view->Data().MapID(), row->OrderPrefab);
        log("OrderUI: food full path is {0}", path);
        FoodUI* icon = create_ui<FoodUI>(path, root);
        if (!icon) continue;
        icon->Init(entry, *row, *view);
        _food_list.push_back(icon);
    }
}

void OrderUI::Show() {
    play_sound("sfx_order_show");
    BaseUI::Show();
    if (_restaurant_controller_ui)
        _restaurant_controller_ui->Scene().AddGameGuideEvent(
            GameGuideEvent(GameGuideEventType::CustomerShowOrder, 0));
}

// An order without icons hides at the first tick.
void OrderUI::Tick(float dt) {
    bool waiting = false;
    for (FoodUI* icon : _food_list) {
        if (!icon->Finished) {
            waiting = true;
        } else if (icon->DelayHideTime > 0.f) {
            // The tick that uses up the delay still counts as waiting: 0.05 left and a dt of 0.1
            // give -0.05, and the icon hides on the next tick.
            icon->DelayHideTime -= dt;
            waiting = true;
        } else {
            icon->Hide();
        }
    }
    if (!waiting) Hide();
}

void OrderUI::ProvideFood(int food_id, bool extra_provide) {
    // Takes the first unfinished icon of the food, so an order with the same dish twice needs two
    // calls. Without a match the call does nothing.
    const auto it = std::find_if(_food_list.begin(), _food_list.end(), [food_id](const FoodUI* icon) {
        return icon->Config && icon->Config->Id == food_id && !icon->Finished;
    });
    if (it == _food_list.end()) return;
    FoodUI& icon = **it;
    // Finished at once, even if the check mark is delayed, so a second call within that 0.1 s
    // picks the next icon.
    icon.Finish();
    _last_provided_food = &icon;
    const engine::Ref<OrderUI> self(this);
    // BindCustomer may destroy the icon during the delay, hence the Ref instead of the plain
    // pointer.
    const engine::Ref<FoodUI> marked(&icon);
    auto check = [self, marked] {
        OrderUI* bubble = self.Get();
        FoodUI* food = marked.Get();
        if (bubble && food) bubble->play_checked(*food);
    };
    if (extra_provide)
        delay_call(check, 0.1f);
    else
        check();
}

// The icon swells to double size and back in 0.2 s altogether, and then its food picture is
// swapped for the check mark.
void OrderUI::play_checked(FoodUI& food) {
    engine::Object& node = food.GetObject();
    Ext::DoScale(&node, false);
    const engine::Ref<OrderUI> self(this);
    const engine::Ref<engine::Object> icon(node);
    engine::SequenceHandle check = engine::Tweens::NewSequence();
    check->Append(engine::Tweens::ScaleTo(node, 2.f, 0.1f));
    check->Append(engine::Tweens::ScaleTo(node, 1.f, 0.1f));
    check->AppendCallback([self, icon] {
        engine::Object* n = icon.Get();
        OrderUI* bubble = self.Get();
        if (!n || !bubble) return;
        // Leaves just the "Checked" child on. FoodUI::Init sets the opposite state, with "Checked"
        // off and "Scale" on.
        for (int i = 0; i < n->ChildCount(); ++i) n->Child(i)->SetActive(n->Child(i)->Name() == "Checked");
        bubble->play_sound("sfx_order_get");
        if (bubble->_restaurant_controller_ui)
            bubble->_restaurant_controller_ui->PlaySound("sfx_order_get", false);
    });
}

void OrderUI::SetStage(CustomerPatienceStage stage) {
    // Decided before the switch, so each stage other than Happy takes the mark away, including
    // those that leave the bars alone. It also needs a bound customer who still waits for food.
    if (_praise_rt)
        _praise_rt->SetActive(stage == CustomerPatienceStage::Happy && _is_praise && _customer &&
                              !_customer->IsAllFoodProvided());
    engine::Image* shown = nullptr;
    switch (stage) {
        case CustomerPatienceStage::Upset:
        case CustomerPatienceStage::Normal:
            shown = _yellow_bar;
            break;
        case CustomerPatienceStage::Happy:
            shown = _green_bar;
            break;
        case CustomerPatienceStage::Angry:
            shown = _red_bar;
            break;
        default:
            // A stage without a colour keeps the bar that is showing.
            return;
    }
    for (engine::Image* each : {_green_bar, _yellow_bar, _red_bar})
        if (each) each->GetObject().SetActive(each == shown);
}

// All three bars get the same fill, hidden ones included, so a change of stage shows the right
// length immediately.
void OrderUI::SetProgress(float fraction) {
    for (engine::Image* each : {_green_bar, _yellow_bar, _red_bar})
        if (each) each->SetFillAmount(fraction);
}

void OrderUI::PlaySmallFoodEffect() {
    if (!_light_rt) return;
    _light_rt->SetActive(true);
    // Starting at time 0 replays the flash from its beginning on each call.
    if (auto* animator = _light_rt->GetComponent<engine::Animator>())
        animator->Play("OrderFrame_full", 0, 0.f);
    const engine::Ref<engine::Object> light(_light_rt);
    delay_call(
        [light] {
            if (engine::Object* node = light.Get()) node->SetActive(false);
        },
        1.f);
}

// Lasts until SetStage next decides on the mark.
void OrderUI::HidePraise() {
    if (_praise_rt) _praise_rt->SetActive(false);
}

// Compares addresses, not food ids, so two portions of one dish are told apart. Pass an element of
// the bound customer's FoodDataList; a copy finds nothing.
engine::Object* OrderUI::FindFoodNode(const Customer::FoodData& food_data) const {
    for (FoodUI* icon : _food_list)
        if (icon->FoodData == &food_data) return &icon->GetObject();
    return nullptr;
}

// Replaces the remaining time of icons still counting down: 0.3 left and seconds of 1 give 1.
// Icons at 0 or below are left alone.
void OrderUI::SetFoodCheckedDelayTime(float seconds) {
    for (FoodUI* icon : _food_list)
        if (icon->DelayHideTime > 0.f) icon->DelayHideTime = seconds;
}

}  // namespace game
