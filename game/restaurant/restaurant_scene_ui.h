#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/rect_transform.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/ui/base_ui.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/level_services.h"
#include "game/restaurant/level_upgrade_levels.h"

namespace engine {
class UiInput;
}  // namespace engine

namespace vexa {
class CookStorage;
class WindowUI;
}  // namespace vexa

namespace game {

class IRestaurantComponent;
class RestaurantAnimationComponent;
class RestaurantCookComponent;
class RestaurantFoodComponent;
class RestaurantScene;
class RestaurantShareData;
class RestaurantTrayComponent;
class SeatUI;

// The playfield of the level being played, made from the map's template: it builds the stations from
// the map tables, works out the upgrade level of every food and area, shows the decorations, keeps the
// seats, turns the player's taps into station taps and double taps, carries food between stations and
// to the guests, prices food and plays the level's flights. Stations, guests, the HUD and the tutorial
// reach each other through it.
class RestaurantSceneUI : public vexa::BaseUI, public RestaurantPlayfield {
public:
    // Two taps on one area at most this far apart (UTC milliseconds) make a double tap.
    static constexpr std::int64_t kDoubleClickMs = 400;
    static constexpr float kProvideFlightSeconds = 0.25f;
    static constexpr float kEffectFlightSeconds = 1.f;

    RestaurantSceneUI();
    ~RestaurantSceneUI() override;

    // ---- set-up and the level's drive ----
    void Init(RestaurantScene& scene);
    void RealTimeTick(float dt) override;
    void Pause() override;
    void Resume() override;
    void Restart() override;
    void ActivateSuperCook() override;
    void ActivateInstantCook() override;
    void ResetBurnCookComponent() override;
    bool InPause() const { return _in_pause; }

    // ---- taps ----
    void SetAllowClick(bool allow) { _allow_click = allow; }
    void SetAllowDoubleClick(bool allow) { _allow_double_click = allow; }
    // With the zero point, this frame's touches from the engine's input, mapped into the tap layer;
    // otherwise `click_position` is already a point of the tap layer (the tutorial's).
    void CheckClickEvent(engine::Vector2 click_position, bool force_check);
    // The point of the tap layer under a screen point; none when it cannot be mapped.
    std::optional<engine::Vector2> ScreenToTapLayer(engine::Vector2 screen_point) const;
    // The tap areas by name, as the taps find them (rectangles in the tap layer's coordinates).
    struct TapArea {
        std::string name;
        engine::Vector2 position;  // the area's pivot in the tap layer
        engine::Rect rect;
    };
    std::vector<TapArea> TapAreas() const;
    // The tap areas under a point of the tap layer, in the order a tap tries them.
    std::vector<std::string> HitAreaNames(engine::Vector2 point) const;
    // The station a tap area reaches; null when none.
    IRestaurantComponent* RegisteredComponent(const std::string& area_name) const;
    // The name of the tap area a station is reached by; empty when it is not tappable.
    std::string TapAreaOf(const IRestaurantComponent& component) const;

    // ---- levels and unlocking ----
    int GetFoodLevel(int food_id) const;
    int CalculateAreaLevel(int area_id, bool only_appearance) const;
    bool CheckFoodUnlock(int food_id) const;
    bool CheckRegionUnlock(int area_id, int level) const;
    bool CheckAreaUnlockForDecoration(int area_id) const;
    bool CheckDecoBind(int type, int value) const;
    IRestaurantComponent* GetAreaById(int area_id) const;
    engine::Vector2 GetAreaWorldPosById(int area_id) const;
    std::vector<int> GetLastUpgradedAreaIds() const;

    // ---- seats and guests ----
    SeatUI* FindEmptySeat();
    bool IsExistEmptySeat() const;
    void TopSeat();
    void SetFixedCustomerPositionIndex(int index) { _fixed_customer_position_index = index; }
    void ResetFixedCustomerPositionIndex() { _fixed_customer_position_index = 0; }
    engine::Object* GetCustomerRoot() const;
    const std::vector<SeatUI*>& Seats() const { return _seat_list; }
    engine::Object* CustomerRoot = nullptr;
    engine::Object* CustomerRootChallengeMode = nullptr;
    engine::Object* FlyFoodRoot = nullptr;
    engine::Object* EffectLandingTransform = nullptr;
    std::vector<engine::Object*> EntryList;
    float ScreenScaleFactor = 1.f;

    // ---- food moves between stations ----
    bool CheckContainLimitFoodArea(int food_id) const;
    bool CheckContainTrayArea(int food_id) const;
    bool CheckAddChildFood(int food_id) const;
    bool TryAddChildFood(int food_id, const std::function<void(RestaurantTrayComponent*)>& callback = {});
    bool TryAddRawFood(int food_id, bool only_check,
                       const std::function<void(RestaurantCookComponent*)>& callback = {});
    bool AddLimitFood(RestaurantCookComponent* cook_component, int food_id, int gather_count,
                      const std::function<void(RestaurantFoodComponent*)>& callback = {});
    bool AddProductionFood(RestaurantCookComponent* cook_component, int food_id, int gather_count,
                           const std::function<void(RestaurantTrayComponent*)>& callback = {});
    bool IsLackLimitFood(int food_id,
                         const std::function<void(RestaurantFoodComponent*)>& callback = {}) const;
    // Food thrown away: the trash sound.
    void ThrowFood(engine::Object* food_node, int food_id, const std::function<void()>& callback = {});
    // A double tap threw the station's food away: the tutorial hears it, the station empties, and a
    // level that forbids throwing food away fails.
    void ThrowAway(IRestaurantComponent& station, engine::Object* food_node, int food_id);

    // ---- hand-over and prices ----
    // Sends a finished food from `component` to the waiting guest that should get it: false (the
    // station keeps its food) when no guest wants it.
    bool TryProvideFood(int food_id, bool only_check, IRestaurantComponent& component);
    // Dishes in the air toward guests.
    bool HasFoodFlying() const { return _flying_food_count > 0; }
    int FlyingFoodCount() const { return _flying_food_count; }
    int CalculateFoodPrice(int food_id) const;

    // ---- effects ----
    void FlySmallFood(Customer& customer, std::function<void()> callback);
    void FlyBigFood(std::function<void()> callback);
    void FlyCoin(Customer& customer, std::function<void()> callback);
    void FlyDish(Customer& customer, std::function<void()> callback);
    void FlyLike(Customer& customer, std::function<void()> callback);
    void FlyActivity(Customer& customer, const std::string& template_path, engine::Vector3 target,
                     std::function<void()> callback);
    void FlyTarget(const std::string& target_image_name, engine::Object& target,
                   std::function<void()> callback);
    // The same flights as the HUD and the target window ask for them through the playfield service;
    // without a guest or a target there is nothing to fly, and each calls back at once.
    void FlyCoin(Customer* guest, std::function<void()> on_arrived) override;
    void FlyDish(Customer* guest, std::function<void()> on_arrived) override;
    void FlyLike(Customer* guest, std::function<void()> on_arrived) override;
    void FlyActivity(Customer* guest, const std::string& template_path, engine::Vector3 target,
                     std::function<void()> on_arrived) override;
    void FlyTarget(const std::string& image_name, engine::RectTransform* target,
                   std::function<void()> on_arrived) override;
    // The upgrade effect over a station, gone after 2 s of real time.
    void PlayUpgradeEffect(engine::Object& station);
    int PlaySound(const std::string& sound_name, bool loop);
    bool StopSound(int sound_id);
    bool PlayFoodSound(int food_id);

    // ---- what the stations and guests read ----
    RestaurantScene& Scene() const { return *_scene; }
    RestaurantShareData& Data() const { return *_data; }
    const vexa::MapconfigConfigGroup* MapConfig() const { return _map_config; }
    const vexa::LevelConfig& LevelConfig() const { return _level_config; }
    bool UseDoubleCoinBoost() const;
    bool UseAddComboTimeBoost() const;
    bool UseSuperCookBoost() const;
    bool UseInstantBoost() const;
    const vexa::FoodConfig* FindFood(int food_id) const;
    const vexa::FormulaConfig* FindFormula(int formula_id) const;
    // The formula whose output is the food; null when none makes it.
    const vexa::FormulaConfig* FindFormulaMaking(int food_id) const;
    // A node of the map's template by its path from the playfield; null when it has none.
    engine::Object* FindMapNode(const std::string& path) const;
    void ReportTableProblem(const std::string& problem) const;
    void DelayCall(std::function<void()> callback, float seconds);
    vexa::UIManager* GetUIMgr() const { return _ui_manager; }

    const std::vector<RestaurantCookComponent*>& CookComponentList() const { return _cook_list; }
    const std::vector<RestaurantFoodComponent*>& FoodComponentList() const { return _food_list; }
    const std::vector<RestaurantTrayComponent*>& TrayComponentList() const { return _tray_list; }
    const std::vector<RestaurantAnimationComponent*>& AnimationComponentList() const {
        return _animation_list;
    }

    static void VisitFields(engine::FieldVisitor<RestaurantSceneUI> auto&) {}

protected:
    void on_create() override;

private:
    void flatten_tap_layer();
    void place_entrances();
    void build_levels();
    void build_seats();
    void build_stations();
    void register_station(const std::string& node_name, IRestaurantComponent& station, int level);
    void apply_decorations();
    void reset_tap_state();
    void route_tap(engine::Vector2 point);
    void route_touches(const engine::UiInput& input);
    // The station a tap area passes taps to now: null when none, or when the running guide blocks it.
    IRestaurantComponent* tappable_component(const std::string& area_name) const;
    bool tray_may_take(const RestaurantTrayComponent& tray, int food_id) const;
    // CheckAddChildFood worked out: whether a tray the guide allows takes the food now.
    bool trays_take(const LevelTutorial& guide, int food_id) const;
    const LevelTutorial& tutorial() const;
    std::vector<const TapArea*> hits(engine::Vector2 point, std::vector<TapArea>& storage) const;
    bool food_test_fails(int area_id) const;
    // An effect of the level made as a root panel above the HUD; null when its template cannot be made.
    template <class T>
    T* create_effect(const std::string& path);
    void fly_sprite(const std::string& path, engine::Vector3 from, engine::Vector3 to,
                    std::function<void()> callback);

    RestaurantScene* _scene = nullptr;
    RestaurantShareData* _data = nullptr;
    vexa::CookStorage* _storage = nullptr;
    const vexa::MapconfigConfigGroup* _map_config = nullptr;
    vexa::LevelConfig _level_config;
    engine::Object* _response_root = nullptr;
    std::vector<engine::Ref<engine::Object>> _response_list;
    std::map<std::string, IRestaurantComponent*> _component_dict;
    std::vector<SeatUI*> _seat_list;  // "Seat1" first; children of the playfield
    int _fixed_customer_position_index = 0;
    bool _in_pause = false;
    bool _allow_click = true;
    bool _allow_double_click = true;
    std::string _last_click_area_name;
    std::uint64_t _last_click_time = 0;
    std::vector<RestaurantCookComponent*> _cook_list;
    std::vector<RestaurantFoodComponent*> _food_list;
    std::vector<RestaurantTrayComponent*> _tray_list;
    std::vector<RestaurantAnimationComponent*> _animation_list;
    LevelUpgradeLevels _levels;  // every food's and area's upgrade level in this level
    int _flying_food_count = 0;
    mutable std::set<std::string> _reported_problems;
    mutable vexa::KeptService<LevelTutorial> _tutorial;  // asked every frame by waiting machines
    // The waiting machines' tray check, by food: kept while no guide may hold a tray back and no
    // tray's taking state has been written since the answers were worked out.
    struct KeptTake {
        int food = 0;
        bool takes = false;
    };
    mutable std::optional<std::uint64_t> _kept_tray_writes;  // RestaurantTrayComponent::TakingWrites
    mutable std::vector<KeptTake> _kept_takes;
    vexa::ServiceRegistry::Installation _playfield_installation;
    vexa::ServiceRegistry::Installation _view_installation;
};

}  // namespace game
