#pragma once
#include <any>
#include <type_traits>
#include <utility>

#include "engine/engine.h"
#include "engine/task.h"
#include "framework/core/base_module.h"
#include "framework/core/logger.h"
#include "framework/core/vexa_behaviour.h"

namespace vexa {

class SingleStateMachine;

// The base of every state of a SingleStateMachine: a component on the machine's entity, entered and
// left as tasks and ticked while it is the current state.
class BaseSingleState : public VexaBehaviour {
public:
    virtual engine::Task Enter(SingleStateMachine* state_machine, ParamList param_list) = 0;
    virtual engine::Task Exit() = 0;
    virtual void Tick(float dt) = 0;
};

// A state working on an entity of class T. Enter is given [the entity, the switch's parameters].
template <class T>
class SingleState : public BaseSingleState {
public:
    engine::Task Enter(SingleStateMachine* state_machine, ParamList param_list) override {
        Logger::Log("{0} Enter", ClassName());
        _state_machine = state_machine;
        _entity = param_list.empty() ? nullptr : entity_of(param_list[0]);
        ParamList params;
        if (param_list.size() > 1)
            if (auto* given = std::any_cast<ParamList>(&param_list[1])) params = std::move(*given);
        co_await on_enter(std::move(params));
    }
    // Runs the exit hook, then destroys this state (at the end of the frame).
    engine::Task Exit() override {
        Logger::Log("{0} Exit", ClassName());
        co_await on_exit();
        GetEngine().Destroy(*this);
    }
    void Tick(float dt) override { on_tick(dt); }

protected:
    virtual engine::Task on_enter(ParamList /*param_list*/) { co_await engine::NextFrame{}; }
    virtual engine::Task on_exit() { co_await engine::NextFrame{}; }
    virtual void on_tick(float /*dt*/) {}

    SingleStateMachine* _state_machine = nullptr;  // on the same entity: lives as long as the state
    T* _entity = nullptr;                          // none when the machine's parent is not a T

private:
    static T* entity_of(const std::any& value) {
        if (auto* direct = std::any_cast<T*>(&value)) return *direct;
        if constexpr (std::is_polymorphic_v<T>)
            if (auto* behaviour = std::any_cast<VexaBehaviour*>(&value)) return dynamic_cast<T*>(*behaviour);
        return nullptr;
    }
};

}  // namespace vexa
