#pragma once
#include "engine/component_fields.h"
#include "framework/ui/base_ui.h"

namespace game {

class Customer;
class OrderUI;
class RestaurantSceneUI;

// One seat of the playfield with its order bubble; a guest holds it from seating until it walks out.
class SeatUI : public vexa::BaseUI {
public:
    static constexpr const char* kOrderFramePath = "Common/Base/OrderFrame";

    void Init(RestaurantSceneUI& view, bool is_weekly_rank_mode);
    // Logs and changes nothing when the seat is taken.
    void BindCustomer(Customer& customer);
    // The bubble keeps its icons until the next guest.
    void UnbindCustomer();
    // Draws the seat over the other seats.
    void TopSeat();

    bool IsEmpty() const { return _customer == nullptr; }
    Customer* GetCustomer() const { return _customer; }
    OrderUI* GetOrderUI() const { return _order_ui; }

    static void VisitFields(engine::FieldVisitor<SeatUI> auto&) {}

protected:
    void on_create() override;

private:
    RestaurantSceneUI* _view = nullptr;
    OrderUI* _order_ui = nullptr;  // a child of the seat
    Customer* _customer = nullptr;
};

}  // namespace game
