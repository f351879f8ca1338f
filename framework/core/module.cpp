#include "framework/core/module.h"

#include <exception>

#include "engine/engine.h"
#include "engine/type_name.h"

namespace vexa {

namespace {
// Counts every change of any module's children on this thread (every module tree lives on the thread
// that drives it), so that a driven module knows whether the walk it kept still holds.
thread_local std::uint64_t t_tree_version = 1;

// Marks a module's kept walk as in use for the length of a scope.
class WalkGuard {
public:
    explicit WalkGuard(bool& flag) : _flag(flag) { _flag = true; }
    ~WalkGuard() { _flag = false; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    bool& _flag;
};

// Visits each enabled module of a kept walk in order, passing over a disabled module's subtree; `visit`
// answers true once it has handed the rest of the walk to the recursion. The list stays as it is for
// the whole loop: a change of the tree ends the loop, and a nested drive of the module takes the
// recursion.
template <class Entry, class Visit>
void walk_list(const std::vector<Entry>& walk, Visit&& visit) {
    const Entry* const entries = walk.data();
    const std::size_t size = walk.size();
    for (std::size_t at = 0; at < size;) {
        const Entry& entry = entries[at];
        if (at > 0 && !entry.module->IsEnabled()) {
            at = entry.end;
            continue;
        }
        if (visit(at, *entry.module)) return;
        ++at;
    }
}
}  // namespace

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
    ++t_tree_version;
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
    if (!_enable) return;
    // Driven again from inside its own walk: the kept list is in use, so the recursion does it.
    if (_in_walk) return tick_walk(dt);
    const WalkGuard guard(_in_walk);
    refresh_walk();
    const std::uint64_t version = t_tree_version;
    walk_list(_walk, [&](std::size_t at, ModuleCore& module) {
        if (!(module._tick_hooks & kOnTick)) return false;
        module.guarded("on_tick", [&] { module.on_tick(dt); });
        if (t_tree_version == version) return false;
        tick_rest(at, dt);
        return true;
    });
}

void ModuleCore::SecondsTick(float seconds_dt) {
    if (!_enable) return;
    if (_in_walk) return seconds_tick_walk(seconds_dt);
    const WalkGuard guard(_in_walk);
    refresh_walk();
    const std::uint64_t version = t_tree_version;
    walk_list(_walk, [&](std::size_t at, ModuleCore& module) {
        if (!module._delay_call_data_dict.empty()) {
            module.run_delay_calls(seconds_dt);
            if (t_tree_version != version) {
                seconds_tick_rest(at, /*hook_done=*/false, seconds_dt);
                return true;
            }
        }
        if (!(module._tick_hooks & kOnSecondsTick)) return false;
        module.guarded("on_seconds_tick", [&] { module.on_seconds_tick(seconds_dt); });
        if (t_tree_version == version) return false;
        seconds_tick_rest(at, /*hook_done=*/true, seconds_dt);
        return true;
    });
}

void ModuleCore::refresh_walk() {
    if (_walk_tree_version == t_tree_version) return;
    _walk.clear();
    append_walk(_walk, 0, 0);
    _walk_tree_version = t_tree_version;
}

// Depth first, each module's children in registration order: the order of the recursion.
void ModuleCore::append_walk(std::vector<WalkEntry>& walk, std::uint32_t parent, std::uint32_t slot) {
    const auto at = static_cast<std::uint32_t>(walk.size());
    walk.push_back({this, 0, parent, slot});
    for (size_t i = 0; i < _submodule_dict.size(); ++i)
        _submodule_dict[i].module->append_walk(walk, at, static_cast<std::uint32_t>(i));
    walk[at].end = static_cast<std::uint32_t>(walk.size());
}

// What the recursion would still do once the module at `at` has run its own hook: its children, then
// the later children of each module above it.
void ModuleCore::tick_rest(std::size_t at, float dt) {
    _walk[at].module->tick_children_from(0, dt);
    climb_tick(at, dt);
}

void ModuleCore::climb_tick(std::size_t at, float dt) {
    while (at != 0) {
        const WalkEntry& entry = _walk[at];
        _walk[entry.parent].module->tick_children_from(entry.slot + 1, dt);
        at = entry.parent;
    }
}

void ModuleCore::seconds_tick_rest(std::size_t at, bool hook_done, float seconds_dt) {
    ModuleCore* module = _walk[at].module;
    if (!hook_done && (module->_tick_hooks & kOnSecondsTick))
        module->guarded("on_seconds_tick", [&] { module->on_seconds_tick(seconds_dt); });
    module->seconds_tick_children_from(0, seconds_dt);
    climb_seconds_tick(at, seconds_dt);
}

void ModuleCore::climb_seconds_tick(std::size_t at, float seconds_dt) {
    while (at != 0) {
        const WalkEntry& entry = _walk[at];
        _walk[entry.parent].module->seconds_tick_children_from(entry.slot + 1, seconds_dt);
        at = entry.parent;
    }
}

// By index and with the flag read at each step: a hook may register children (visited in this walk)
// or disable a module that comes later.
void ModuleCore::tick_walk(float dt) {
    if (_tick_hooks & kOnTick) guarded("on_tick", [&] { on_tick(dt); });
    tick_children_from(0, dt);
}

void ModuleCore::tick_children_from(size_t first, float dt) {
    for (size_t i = first; i < _submodule_dict.size(); ++i) {
        ModuleCore* child = _submodule_dict[i].module;
        if (child->_enable) child->tick_walk(dt);
    }
}

void ModuleCore::seconds_tick_walk(float seconds_dt) {
    if (!_delay_call_data_dict.empty()) run_delay_calls(seconds_dt);
    if (_tick_hooks & kOnSecondsTick) guarded("on_seconds_tick", [&] { on_seconds_tick(seconds_dt); });
    seconds_tick_children_from(0, seconds_dt);
}

void ModuleCore::seconds_tick_children_from(size_t first, float seconds_dt) {
    for (size_t i = first; i < _submodule_dict.size(); ++i) {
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
    ++t_tree_version;
    co_await child.Init(this, std::move(param_list));
    if (silence) child.SetEnable(false);
}

engine::Task ModuleCore::deregister_child(std::type_index type) {
    BaseModule* child = find_child(type);
    if (!child) co_return;
    co_await child->Cleanup();
    std::erase_if(_submodule_dict, [child](const Child& c) { return c.module == child; });
    ++t_tree_version;
}

BaseModule* ModuleCore::find_child(std::type_index type) const {
    // A type's name is one string in the program, so its address finds the child at once; the full
    // comparison, which reads the names of the children passed on the way, only where that fails.
    for (const Child& c : _submodule_dict)
        if (c.type.name() == type.name()) return c.module;
    for (const Child& c : _submodule_dict)
        if (c.type == type) return c.module;
    return nullptr;
}

}  // namespace vexa
