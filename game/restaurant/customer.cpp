#include "game/restaurant/customer.h"

namespace game {

Customer::~Customer() = default;

float Customer::PatienceProcess() const { return 1.f - PatienceScheduler.Percent(); }

void Customer::AddComboEffect(int, const vexa::ComboconfigConfig&) {}

}  // namespace game
