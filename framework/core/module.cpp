#include "framework/core/module.h"

#include <exception>

#include "engine/engine.h"
#include "engine/type_name.h"

namespace vexa {

template <class F>
void ModuleCore::guarded(const char* what, F&& call) {
    // One faulty hook or callback is logged and skipped; the walk goes on with the rest of the tree.
    try {
        call();
    } catch (const std::exception& e) {
        error("{0} exception: {1}", what, e.what());
    } catch (...) {
        error("{0} exception: unknown", what);
    }
}

engine::Task ModuleCore::Init(VexaBehaviour* main_module, ParamList param_list) {
    bind_main_module(main_module);
    _delay_call_data_dict.clear();  // pending calls of an earlier run are dropped
    _newest_delay_call_id = 0;
    engine::Task started = on_init(std::move(param_list));
    if (started)
        co_await started;
    else
        co_await engine::NextFrame{};
    _enable = true;
}

engine::Task ModuleCore::Cleanup() {
    _enable = false;
    for (size_t i = 0; i < _submodule_dict.size(); ++i) co_await _submodule_dict[i].module->Cleanup();
    _submodule_dict.clear();
    engine::Task cleaned = on_cleanup();
    if (cleaned)
        co_await cleaned;
    else
        co_await engine::NextFrame{};
}

void ModuleCore::Reset() {
    for (size_t i = 0; i < _submodule_dict.size(); ++i) _submodule_dict[i].module->Reset();
    guarded("on_reset", [this] { on_reset(); });
}

int ModuleCore::DelayCall(std::function<void()> callback, float escape_second) {
    const int id = ++_newest_delay_call_id;
    _delay_call_data_dict.push_back({id, std::move(callback), escape_second});
    return id;
}

bool ModuleCore::CancelDelayCall(int id) {
    for (auto it = _delay_call_data_dict.begin(); it != _delay_call_data_dict.end(); ++it) {
        if (it->ID != id) continue;
        _delay_call_data_dict.erase(it);
        return true;
    }
    return false;
}

void ModuleCore::Tick(float dt) {
    if (_enable) tick_walk(dt);
}

void ModuleCore::SecondsTick(float seconds_dt) {
    if (_enable) seconds_tick_walk(seconds_dt);
}

// By index and with the flag read at each step: a hook may register children (visited in this walk)
// or disable a module that comes later.
void ModuleCore::tick_walk(float dt) {
    if (_tick_hooks & kOnTick) guarded("on_tick", [&] { on_tick(dt); });
    for (size_t i = 0; i < _submodule_dict.size(); ++i) {
        ModuleCore* child = _submodule_dict[i].module;
        if (child->_enable) child->tick_walk(dt);
    }
}

void ModuleCore::seconds_tick_walk(float seconds_dt) {
    if (!_delay_call_data_dict.empty()) run_delay_calls(seconds_dt);
    if (_tick_hooks & kOnSecondsTick) guarded("on_seconds_tick", [&] { on_seconds_tick(seconds_dt); });
    for (size_t i = 0; i < _submodule_dict.size(); ++i) {
        ModuleCore* child = _submodule_dict[i].module;
        if (child->_enable) child->seconds_tick_walk(seconds_dt);
    }
}

void ModuleCore::run_delay_calls(float seconds_dt) {
    // Walk a taken table: a callback may add calls (first visited by the next walk) or cancel ones
    // (an entry already taken is still visited in this walk).
    std::vector<DelayCallData> taken = std::exchange(_delay_call_data_dict, std::move(_delay_call_spare));
    _delay_call_data_dict.clear();
    for (DelayCallData& entry : taken) {
        if (entry.DelaySecond < 0.f) {
            if (entry.Callback) guarded("delay call", entry.Callback);
            continue;
        }
        entry.DelaySecond -= seconds_dt;
        _delay_call_data_dict.push_back(std::move(entry));
    }
    taken.clear();
    if (taken.capacity() > _delay_call_spare.capacity()) _delay_call_spare = std::move(taken);
}

void ModuleCore::on_tick_drive(float seconds_dt) {
    Tick(seconds_dt);
    SecondsTick(seconds_dt);
}

engine::Task ModuleCore::on_init(ParamList) { return {}; }
engine::Task ModuleCore::on_cleanup() { return {}; }

engine::Task ModuleCore::register_child(std::type_index type, std::function<ModuleCore&()> make,
                                        ParamList param_list, bool silence) {
    if (find_child(type)) {
        error("register_submodule: {0} is already registered", engine::TypeName(type));
        co_return;
    }
    ModuleCore& child = make();
    _submodule_dict.push_back({type, &child});
    co_await child.Init(this, std::move(param_list));
    if (silence) child.SetEnable(false);
}

engine::Task ModuleCore::deregister_child(std::type_index type) {
    BaseModule* child = find_child(type);
    if (!child) co_return;
    co_await child->Cleanup();
    std::erase_if(_submodule_dict, [child](const Child& c) { return c.module == child; });
}

BaseModule* ModuleCore::find_child(std::type_index type) const {
    for (const Child& c : _submodule_dict)
        if (c.type == type) return c.module;
    return nullptr;
}

}  // namespace vexa
