#include "framework/core/module.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/engine.h"
#include "engine/type_name.h"

namespace vexa {

namespace {
// Counts every change of any module's children on this thread (every module tree lives on the thread
// that drives it), so that a driven module knows whether the walk it kept still holds.
thread_local std::uint64_t t_tree_version = 1;
// Moves on whenever a module's ticks go to sleep or wake, so that a walk that marked where awake hooks
// lie knows whether its marks still hold.
thread_local std::uint64_t t_sleep_version = 1;
// Moves on whenever a module is enabled or disabled, so that a walk that marked the modules below
// enabled ones knows whether its marks still hold.
thread_local std::uint64_t t_enable_version = 1;
// What a walk under way looks at after each hook, one number for each walk: the tick walk's moves on
// with every change of the trees, the sleeps and wakes and the enable flags, the seconds walk's with
// every change of the trees, the first delayed calls (a module with none gaining one) and the enable
// flags. While it stands still, the marks the walk follows still say which modules it reaches; the tick
// walk then asks the versions above which of them moved, the seconds walk makes its marks again.
thread_local std::uint64_t t_tick_events = 1;
thread_local std::uint64_t t_seconds_events = 1;

void note_tree_change() {
    ++t_tree_version;
    ++t_tick_events;
    ++t_seconds_events;
}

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

}  // namespace

template <class F>
void ModuleCore::guarded(const char* what, F&& call) {
    // One faulty hook or callback is logged and skipped; the walk goes on with the rest of the tree.
    try {
        call();
    } catch (const std::exception& e) {
        report_failure(what, &e);
    } catch (...) {
        report_failure(what, nullptr);
    }
}

void ModuleCore::report_failure(const char* what, const std::exception* e) {
    if (e)
        error("{0} exception: {1}", what, e->what());
    else
        error("{0} exception: unknown", what);
}

engine::Task ModuleCore::Init(VexaBehaviour* main_module, ParamList param_list) {
    bind_main_module(main_module);
    wake_ticks();                   // a module started again has its hook run until it says otherwise
    _delay_call_data_dict.clear();  // pending calls of an earlier run are dropped
    _newest_delay_call_id = 0;
    engine::Task started = on_init(std::move(param_list));
    if (started)
        co_await started;
    else
        co_await engine::NextFrame{};
    SetEnable(true);
}

engine::Task ModuleCore::Cleanup() {
    SetEnable(false);
    for (size_t i = 0; i < _submodule_dict.size(); ++i) co_await _submodule_dict[i].module->Cleanup();
    forget_children();
    engine::Task cleaned = on_cleanup();
    if (cleaned)
        co_await cleaned;
    else
        co_await engine::NextFrame{};
}

void ModuleCore::SetEnable(bool enable) {
    if (_enable == enable) return;
    _enable = enable;
    ++t_enable_version;
    ++t_tick_events;
    ++t_seconds_events;
}

bool ModuleCore::seconds_hook_idle(std::uint64_t) const { return false; }

void ModuleCore::Reset() {
    for (size_t i = 0; i < _submodule_dict.size(); ++i) _submodule_dict[i].module->Reset();
    guarded("on_reset", [this] { on_reset(); });
}

int ModuleCore::DelayCall(std::function<void()> callback, float escape_second) {
    const int id = ++_newest_delay_call_id;
    if (_delay_call_data_dict.empty()) ++t_seconds_events;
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
    if (_walk_sleep_version != t_sleep_version || _walk_ticks_enable_version != t_enable_version)
        mark_ticks();
    const std::uint64_t version = t_tree_version;
    const std::uint64_t events = t_tick_events;
    // The marks are made only above, so the list stays where it is for the whole walk. The hooks run
    // inside one guard, which a failing hook leaves with its failure logged: the walk then goes on
    // after it as after any other hook, and the guard is not set up again for every hook.
    const LiveEntry* at = _awake_walk.data();
    const LiveEntry* const end = at + _awake_walk.size();
    while (at != end) {
        try {
            for (; at != end; ++at) {
                at->module->on_tick(dt);
                if (t_tick_events != events) break;
            }
        } catch (const std::exception& e) {
            at->module->report_failure("on_tick", &e);
        } catch (...) {
            at->module->report_failure("on_tick", nullptr);
        }
        if (at == end) return;
        if (t_tick_events == events) {
            ++at;
            continue;
        }
        if (t_tree_version != version) return tick_rest(at->at, dt);
        // Once a hook puts a module to sleep, wakes, enables or disables one, the marks no longer say
        // which modules the whole walk would reach, and the rest of this walk visits every module.
        return tick_every_module_from(at->at + 1, version, dt);
    }
}

// Goes on from `at` as the whole walk does: the modules above it were looked at already.
void ModuleCore::tick_every_module_from(std::size_t at, std::uint64_t version, float dt) {
    while (at < _walk.size()) {
        const WalkEntry& entry = _walk[at];
        ModuleCore& module = *entry.module;
        if (at > 0 && !module.IsEnabled()) {
            at = entry.end;
            continue;
        }
        if ((module._tick_hooks & kOnTick) && !module._ticks_asleep) {
            module.guarded("on_tick", [&] { module.on_tick(dt); });
            if (t_tree_version != version) return tick_rest(at, dt);
        }
        ++at;
    }
}

void ModuleCore::SecondsTick(float seconds_dt) {
    if (!_enable) return;
    if (_in_walk) return seconds_tick_walk(seconds_dt);
    // The last whole walk met no hook and left no delayed call below, and since then nothing has
    // changed the tree or an enable flag or given a module its first call: this walk would do nothing.
    // A scene's tree spends most of a level so. The walk itself is out of line, so that this answer
    // saves no registers.
    if (_seconds_idle_events == t_seconds_events) return;
    seconds_walk(seconds_dt);
}

[[gnu::noinline]] void ModuleCore::seconds_walk(float seconds_dt) {
    const WalkGuard guard(_in_walk);
    refresh_walk();
    if (_walk_seconds_events != t_seconds_events) mark_seconds_work();
    const std::uint64_t version = t_tree_version;
    const std::uint64_t events = t_seconds_events;
    for (const LiveEntry entry : _seconds_walk) {
        ModuleCore& module = *entry.module;
        if (!module._delay_call_data_dict.empty()) {
            module.run_delay_calls(seconds_dt);
            if (t_seconds_events != events && t_tree_version != version)
                return seconds_tick_rest(entry.at, /*hook_done=*/false, seconds_dt);
        }
        if (module._tick_hooks & kOnSecondsTick)
            module.guarded("on_seconds_tick", [&] { module.on_seconds_tick(seconds_dt); });
        if (t_seconds_events == events) continue;
        if (t_tree_version != version) return seconds_tick_rest(entry.at, /*hook_done=*/true, seconds_dt);
        // Once a hook or a call gives a module its first delayed call, or enables or disables one, the
        // marks no longer say which modules the whole walk would reach with work, and the rest of this
        // walk visits every module.
        return seconds_tick_every_module_from(entry.at + 1, version, seconds_dt);
    }
    note_if_idle(events);
}

// The walk ran to its end with the events standing still, so the marks still hold: a module off them
// had no call when they were made and has gained none since. A hook counts as idle only where its
// module says it does nothing until the events move (seconds_hook_idle).
[[gnu::noinline]] void ModuleCore::note_if_idle(std::uint64_t events) {
    for (const LiveEntry entry : _seconds_walk) {
        if (!entry.module->_delay_call_data_dict.empty()) return;
        if ((entry.module->_tick_hooks & kOnSecondsTick) && !entry.module->seconds_hook_idle(events)) return;
    }
    _seconds_idle_events = events;
}

// Goes on from `at` as the whole walk does: the modules above it were looked at already.
void ModuleCore::seconds_tick_every_module_from(std::size_t at, std::uint64_t version, float seconds_dt) {
    while (at < _walk.size()) {
        const WalkEntry& entry = _walk[at];
        if (at > 0 && !entry.module->IsEnabled()) {
            at = entry.end;
            continue;
        }
        if (!seconds_tick_at(at, version, seconds_dt)) return;
        ++at;
    }
}

// The delayed calls and the hook of the module at `at`; false once a change of the tree has handed the
// rest of the walk to the recursion.
bool ModuleCore::seconds_tick_at(std::size_t at, std::uint64_t version, float seconds_dt) {
    ModuleCore& module = *_walk[at].module;
    if (!module._delay_call_data_dict.empty()) {
        module.run_delay_calls(seconds_dt);
        if (t_tree_version != version) {
            seconds_tick_rest(at, /*hook_done=*/false, seconds_dt);
            return false;
        }
    }
    if (!(module._tick_hooks & kOnSecondsTick)) return true;
    module.guarded("on_seconds_tick", [&] { module.on_seconds_tick(seconds_dt); });
    if (t_tree_version == version) return true;
    seconds_tick_rest(at, /*hook_done=*/true, seconds_dt);
    return false;
}

void ModuleCore::refresh_walk() {
    if (_walk_tree_version != t_tree_version) [[unlikely]]
        rebuild_walk();
}

// This and the marks below are made again only after a change, a few thousand times in a run against
// one walk a frame: out of line, the walks' own code stays a few lines that lie together.
[[gnu::noinline]] void ModuleCore::rebuild_walk() {
    _walk.clear();
    append_walk(_walk, 0, 0);
    _walk_tree_version = t_tree_version;
    _walk_seconds_events = 0;
    _walk_sleep_version = 0;
}

// Depth first, each module's children in registration order: the order of the recursion.
void ModuleCore::append_walk(std::vector<WalkEntry>& walk, std::uint32_t parent, std::uint32_t slot) {
    const auto at = static_cast<std::uint32_t>(walk.size());
    walk.push_back({this, 0, parent, slot});
    for (size_t i = 0; i < _submodule_dict.size(); ++i)
        _submodule_dict[i].module->append_walk(walk, at, static_cast<std::uint32_t>(i));
    walk[at].end = static_cast<std::uint32_t>(walk.size());
}

[[gnu::noinline]] void ModuleCore::mark_ticks() {
    list_live(_awake_walk, [](const ModuleCore& module) {
        return (module._tick_hooks & kOnTick) && !module._ticks_asleep;
    });
    _walk_sleep_version = t_sleep_version;
    _walk_ticks_enable_version = t_enable_version;
}

[[gnu::noinline]] void ModuleCore::mark_seconds_work() {
    list_live(_seconds_walk, [](const ModuleCore& module) {
        return (module._tick_hooks & kOnSecondsTick) || !module._delay_call_data_dict.empty();
    });
    _walk_seconds_events = t_seconds_events;
}

// The entries the whole walk reaches (the first always; any other while it and every module above it
// up to the first are enabled) whose module `works`, in walk order. Parents come before their
// children in the walk, so one pass forward carries each module's reach down.
template <class Works>
void ModuleCore::list_live(std::vector<LiveEntry>& list, Works&& works) {
    std::vector<unsigned char>& live = _live_marks;
    live.assign(_walk.size(), 0);
    list.clear();
    for (std::size_t at = 0; at < _walk.size(); ++at) {
        const WalkEntry& entry = _walk[at];
        const ModuleCore& module = *entry.module;
        if (at > 0 && !(live[entry.parent] && module._enable)) continue;
        live[at] = 1;
        if (works(module)) list.push_back({entry.module, static_cast<std::uint32_t>(at)});
    }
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
    if ((_tick_hooks & kOnTick) && !_ticks_asleep) guarded("on_tick", [&] { on_tick(dt); });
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

// Reached only through a walk's call (the defaults are private): the module's class has no hook of its
// own. The tree's version moves on so the kept walks are made again without it; the walk that called it
// hands the rest of itself to the recursion, which visits the same modules in the same order.
void ModuleCore::on_tick(float) { drop_hook(kOnTick); }
void ModuleCore::on_seconds_tick(float) { drop_hook(kOnSecondsTick); }

void ModuleCore::sleep_ticks() {
    if (_ticks_asleep) return;
    _ticks_asleep = true;
    ++t_sleep_version;
    ++t_tick_events;
}

void ModuleCore::wake_ticks() {
    if (!_ticks_asleep) return;
    _ticks_asleep = false;
    ++t_sleep_version;
    ++t_tick_events;
}

void ModuleCore::drop_hook(TickHook hook) {
    _tick_hooks = static_cast<unsigned char>(_tick_hooks & ~hook);
    note_tree_change();
}

std::uint64_t ModuleCore::TreeVersion() { return t_tree_version; }

engine::Task ModuleCore::on_init(ParamList) { return {}; }
engine::Task ModuleCore::on_cleanup() { return {}; }

std::uint32_t ModuleCore::next_kind() {
    // Module trees live on one thread each, but tests may name classes first on several.
    static std::atomic<std::uint32_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed);
}

engine::Task ModuleCore::register_child(std::type_index type, std::uint32_t kind,
                                        std::function<ModuleCore&()> make, ParamList param_list,
                                        bool silence) {
    if (child_of_kind(kind)) {
        error("register_submodule: {0} is already registered", engine::TypeName(type));
        co_return;
    }
    ModuleCore& child = make();
    _submodule_dict.push_back({&child, kind});
    if (kind >= _child_by_kind.size()) _child_by_kind.resize(kind + 1, nullptr);
    _child_by_kind[kind] = &child;
    note_tree_change();
    co_await child.Init(this, std::move(param_list));
    if (silence) child.SetEnable(false);
}

engine::Task ModuleCore::deregister_child(std::uint32_t kind) {
    ModuleCore* child = child_of_kind(kind);
    if (!child) co_return;
    co_await child->Cleanup();
    std::erase_if(_submodule_dict, [child](const Child& c) { return c.module == child; });
    if (child_of_kind(kind) == child) _child_by_kind[kind] = nullptr;
    note_tree_change();
}

void ModuleCore::forget_children() {
    _submodule_dict.clear();
    _child_by_kind.clear();
    note_tree_change();
}

}  // namespace vexa
