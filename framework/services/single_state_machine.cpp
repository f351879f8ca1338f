#include "framework/services/single_state_machine.h"

#include "engine/engine.h"

namespace vexa {

void SingleStateMachine::refuse(const std::string& state_name) const {
    Logger::Error("SingleStateMachine[{0}] in switch lock, can not switch to state[{1}]",
                  _main_module ? _main_module->ClassName() : std::string("NULL"), state_name);
}

engine::Task SingleStateMachine::switch_state(std::function<BaseSingleState&(engine::Object&)> make,
                                              ParamList param_list) {
    if (BaseSingleState* current = _current_state.Get()) {
        co_await current->Exit();
        _current_state = nullptr;
    }
    engine::Object& entity = _main_module ? _main_module->GetObject() : GetObject();
    BaseSingleState& state = make(entity);
    _current_state = state;
    // Released before the entry: the new state is ticked, and may be switched away from, while its
    // entry still runs.
    _switch_lock = false;
    ParamList enter_params;
    enter_params.emplace_back(_main_module);
    enter_params.emplace_back(std::move(param_list));
    // The entry is the state's own task, so that a switch away during it, which destroys the state,
    // ends the entry too instead of resuming it on a freed component.
    GetEngine().StartTask(state, state.Enter(this, std::move(enter_params)));
}

void SingleStateMachine::on_tick(float dt) {
    if (_switch_lock) return;
    if (BaseSingleState* state = _current_state.Get()) state->Tick(dt);
}

}  // namespace vexa
