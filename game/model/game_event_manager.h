#pragma once
#include <map>
#include <string>

#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/model/currency_types.h"

namespace game {

class ZarnSublevel;
class ZarnSpecialLevel;
class ZarnFestivalLevel;
class InnerActivity;
class Customer;

// The game-wide event hub: producers (the wallet, level results, customers, live-ops, the store)
// raise these callbacks and features subscribe to them. Listeners run inside the raise, in the
// order they subscribed; the lists are never cleared, not on a scene change nor a save reset. While
// it runs it is installed in the service registry under its own class.
class GameEventManager : public vexa::Subsystem {
public:
    engine::Signal<CurrencyType, int> OnPrepareFlyCurrency;             // type, count to show first
    engine::Signal<CurrencyType, int, int> OnCurrencyChanged;           // type, current count, change
    engine::Signal<int> OnAddComboCoin;                                 // combo coins of the level
    engine::Signal<int> OnAddTipCoin;                                   // tip coins of the level
    engine::Signal<int, int> OnUseBoost;                                // boost id, count spent
    engine::Signal<const std::map<int, int>&> OnCompletedCombo;         // combo length → times reached
    engine::Signal<int> OnServedCustomer;                               // customers served
    engine::Signal<int> OnReceivedLike;                                 // happiness reached
    engine::Signal<int> OnPlayTotalDay;                                 // never raised
    engine::Signal<const std::map<std::string, int>&> OnCompletedFood;  // food name → dishes served
    engine::Signal<ZarnSublevel*> OnCompletedLevel;
    engine::Signal<ZarnSublevel*> OnLevelFailed;
    engine::Signal<InnerActivity*> OnActivityOpened;
    engine::Signal<ZarnSpecialLevel*> OnCompletedSpecialLevel;
    engine::Signal<ZarnFestivalLevel*> OnCompletedFestivalLevel;
    engine::Signal<Customer*> RobotEvent_CustomerOrder;
    engine::Signal<Customer*> RobotEvent_CustomerLeave;
    engine::Signal<Customer*, int> RobotEvent_ProvideFood;  // customer, food id

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    vexa::ServiceRegistry::Installation _installation;
};

}  // namespace game
