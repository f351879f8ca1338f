/*
 * Ties a seat to its order bubble and its guest: creation makes the bubble, Init sets it up and
 * hides it, and binding a guest passes that guest on to it.
 */
#include "game/restaurant/seat_ui.h"

#include "engine/object.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/order_ui.h"

namespace game {

void SeatUI::on_create() {
    _customer = nullptr;
    _order_ui = create_ui<OrderUI>(kOrderFramePath, &GetObject());
    if (_order_ui)
        _order_ui->GetObject().GetTransform().SetLocalPosition({});
    else
        error("seat {0}: the order bubble \"{1}\" could not be made", GetObject().Name(), kOrderFramePath);
}

void SeatUI::Init(RestaurantSceneUI& view, bool is_weekly_rank_mode) {
    _view = &view;
    // A seat whose bubble could not be made still binds and releases guests; only the order
    // display is missing.
    if (!_order_ui) return;
    _order_ui->Init(view, is_weekly_rank_mode);
    _order_ui->Hide();
}

void SeatUI::BindCustomer(Customer& customer) {
    if (_customer) {
        error("BindCustomer Erorr: Customer Already Exist");
        return;
    }
    _customer = &customer;
    if (_order_ui) _order_ui->BindCustomer(customer);
}

void SeatUI::UnbindCustomer() { _customer = nullptr; }

void SeatUI::TopSeat() { GetObject().SetAsLastSibling(); }

}  // namespace game
