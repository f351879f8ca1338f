#pragma once
#include <vector>

#include "engine/component_fields.h"
#include "framework/ui/base_ui.h"
#include "game/restaurant/customer.h"

namespace engine {
class Image;
}

namespace game {

class RestaurantSceneUI;

// The order bubble over a seat: the guest's foods as icons drawn at the player's level of each food,
// a patience bar in three colours, a praise mark for happy-guest targets, and a check on each served
// food.
class OrderUI : public vexa::BaseUI {
public:
    // A served icon stays this long before it goes.
    static constexpr float kCheckedSeconds = 0.8f;

    // One icon of the bubble, made from the food's order template.
    class FoodUI : public vexa::BaseUI {
    public:
        void Init(const Customer::FoodData& food_data, const vexa::FoodConfig& config,
                  RestaurantSceneUI& view);
        void Finish() {
            Finished = true;
            DelayHideTime = kCheckedSeconds;
        }
        const Customer::FoodData* FoodData = nullptr;  // the entry of the guest's order
        const vexa::FoodConfig* Config = nullptr;
        bool Finished = false;
        float DelayHideTime = 0.f;

        // A flight's copy of an icon is only a picture: it carries no entry.
        static void VisitFields(engine::FieldVisitor<FoodUI> auto&) {}
    };

    void Init(RestaurantSceneUI& view, bool is_weekly_rank_mode);
    void BindCustomer(Customer& customer);
    void Show() override;
    void Tick(float dt);
    void ProvideFood(int food_id, bool extra_provide);
    void SetStage(CustomerPatienceStage stage);
    void SetProgress(float fraction);
    void PlaySmallFoodEffect();
    void HidePraise();
    engine::Object* FindFoodNode(const Customer::FoodData& food_data) const;
    void SetFoodCheckedDelayTime(float seconds);

    FoodUI* LastProvidedFood() const { return _last_provided_food; }
    engine::Object* PraiseTransform() const { return _praise_rt; }
    const std::vector<FoodUI*>& Foods() const { return _food_list; }
    engine::Image* GreenBar() const { return _green_bar; }
    engine::Image* YellowBar() const { return _yellow_bar; }
    engine::Image* RedBar() const { return _red_bar; }

    static void VisitFields(engine::FieldVisitor<OrderUI> auto&) {}

protected:
    void on_create() override;

private:
    void play_checked(FoodUI& food);

    RestaurantSceneUI* _restaurant_controller_ui = nullptr;
    engine::Image* _green_bar = nullptr;
    engine::Image* _yellow_bar = nullptr;
    engine::Image* _red_bar = nullptr;
    engine::Object* _light_rt = nullptr;
    engine::Object* _praise_rt = nullptr;
    engine::Object* _food_root = nullptr;
    engine::Object* _background = nullptr;
    engine::Object* _background_weekly_rank = nullptr;
    std::vector<FoodUI*> _food_list;
    FoodUI* _last_provided_food = nullptr;
    Customer* _customer = nullptr;
    bool _is_praise = false;
};

}  // namespace game
