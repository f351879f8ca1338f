#pragma once
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "engine/ref.h"
#include "engine/type_name.h"
#include "framework/core/module.h"
#include "framework/services/single_state.h"

namespace vexa {

// Holds the one current state of its parent entity, ticks it each frame, and switches to another
// state class on request: the old state runs its exit, then the new one is attached and entered.
class SingleStateMachine : public Module<VexaBehaviour> {
public:
    BaseSingleState* CurrentState() const { return _current_state.Get(); }
    // True from a switch's request until its new state is attached.
    bool InSwitchLock() const { return _switch_lock; }

    template <class S>
    void SwitchState(ParamList param_list = {}) {
        static_assert(std::is_base_of_v<BaseSingleState, S>, "a state derives from SingleState");
        if (_switch_lock) {
            refuse(engine::TypeName(typeid(S)));
            return;
        }
        _switch_lock = true;
        GetEngine().StartTask(
            *this,
            switch_state([](engine::Object& entity) -> BaseSingleState& { return entity.AddComponent<S>(); },
                         std::move(param_list)));
    }

protected:
    void on_tick(float dt) override;

private:
    void refuse(const std::string& state_name) const;
    engine::Task switch_state(std::function<BaseSingleState&(engine::Object&)> make, ParamList param_list);

    engine::Ref<BaseSingleState> _current_state;
    bool _switch_lock = false;
};

}  // namespace vexa
