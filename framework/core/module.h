#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/core/base_module.h"

namespace vexa {

// What every Module<T> shares whatever its parent's class: the children by exact class, the enable
// flag, the delayed calls and the two frame walks.
class ModuleCore : public BaseModule {
public:
    struct DelayCallData {
        int ID = 0;
        std::function<void()> Callback;
        float DelaySecond = 0.f;  // remaining; below zero once run out
    };

    engine::Task Init(VexaBehaviour* main_module, ParamList param_list) override;
    engine::Task Cleanup() override;
    void Reset() override;
    void SetEnable(bool enable) final;
    bool IsEnabled() const final { return _enable; }
    int DelayCall(std::function<void()> callback, float escape_second) override;
    bool CancelDelayCall(int id) override;
    void Tick(float dt) final;
    void SecondsTick(float seconds_dt) final;
    void TickDrive(float seconds_dt) { on_tick_drive(seconds_dt); }

    // Whether SecondsTick would return at once while the seconds events stand at `events`.
    bool SecondsIdleAt(std::uint64_t events) const {
        return !_enable || (!_in_walk && _seconds_idle_events == events);
    }
    int PendingDelayCallCount() const { return static_cast<int>(_delay_call_data_dict.size()); }
    int SubmoduleCount() const { return static_cast<int>(_submodule_dict.size()); }
    // Moves on with every change of any module's children on this thread: what submodule() answers
    // anywhere on it cannot change while this stands still.
    static std::uint64_t TreeVersion();

protected:
    virtual void on_tick_drive(float seconds_dt);
    virtual engine::Task on_init(ParamList param_list);
    virtual engine::Task on_cleanup();
    virtual void on_reset() {}
    // A module whose on_seconds_tick does nothing until the seconds events move (a change of the
    // trees, an enable flag or a first delayed call anywhere) may say so: a tree whose every hook says
    // so, with no delayed call left, skips its seconds walks until then.
    virtual bool seconds_hook_idle(std::uint64_t events) const;
    // For a module whose on_tick has nothing to do until something it hears of happens: the tick walks
    // leave it out from sleep_ticks() until wake_ticks(), and a walk under way visits a module woken by
    // an earlier one in it. The seconds walk is not changed.
    void sleep_ticks();
    void wake_ticks();
    bool ticks_asleep() const { return _ticks_asleep; }

    // Adds a child of class ST on this module's object and waits for its start.
    template <class ST>
    engine::Task register_submodule(ParamList param_list = {}) {
        return register_child(typeid(ST), kind_of<ST>(), make_child<ST>(), std::move(param_list),
                              /*silence=*/false);
    }
    // As register_submodule, then disables the child: started, but not ticked until enabled.
    template <class ST>
    engine::Task silence_register_submodule(ParamList param_list = {}) {
        return register_child(typeid(ST), kind_of<ST>(), make_child<ST>(), std::move(param_list),
                              /*silence=*/true);
    }
    // Waits for the child's clean-up, then forgets it; the component stays on the object.
    template <class ST>
    engine::Task deregister_submodule() {
        return deregister_child(kind_of<ST>());
    }

public:
    // The child registered under exactly class ST (a subclass does not count), or null.
    template <class ST>
    ST* submodule() const {
        return static_cast<ST*>(child_of_kind(kind_of<ST>()));
    }

private:
    struct Child {
        ModuleCore* module;
        std::uint32_t kind;
    };
    // One number per module class for the whole program, given when the class is first registered or
    // asked for: a child is then one index away in _child_by_kind, where a list of the children would
    // be searched, and the managers and subsystems are asked for by class several times a frame.
    template <class ST>
    static std::uint32_t kind_of() {
        static const std::uint32_t kind = next_kind();
        return kind;
    }
    static std::uint32_t next_kind();
    ModuleCore* child_of_kind(std::uint32_t kind) const {
        return kind < _child_by_kind.size() ? _child_by_kind[kind] : nullptr;
    }
    // The frame hooks. A class overrides those it needs (an override may be protected); the defaults
    // are private, so nothing but a walk's call of a module whose class has no hook of its own reaches
    // one, and a default that runs clears its bit in _tick_hooks: the walks leave that module out from
    // then on.
    virtual void on_tick(float dt);
    virtual void on_seconds_tick(float seconds_dt);
    enum TickHook : unsigned char { kOnTick = 1, kOnSecondsTick = 2 };
    void drop_hook(TickHook hook);
    template <class ST>
    std::function<ModuleCore&()> make_child() {
        static_assert(std::is_base_of_v<ModuleCore, ST>, "a submodule is a Module<T>");
        return [this]() -> ModuleCore& { return Create<ST>(); };
    }
    virtual void bind_main_module(VexaBehaviour* main_module) = 0;
    engine::Task register_child(std::type_index type, std::uint32_t kind, std::function<ModuleCore&()> make,
                                ParamList param_list, bool silence);
    engine::Task deregister_child(std::uint32_t kind);
    void forget_children();
    void run_delay_calls(float seconds_dt);
    template <class F>
    void guarded(const char* what, F&& call);
    // Logs a hook's or a callback's failure; `e` is null for what is no std::exception.
    [[gnu::cold]] void report_failure(const char* what, const std::exception* e);
    // The walks below an enabled module; a child is entered only while it is enabled.
    void tick_walk(float dt);
    void seconds_tick_walk(float seconds_dt);
    void tick_children_from(size_t first, float dt);
    void seconds_tick_children_from(size_t first, float seconds_dt);

    // The tree below a module that is driven, in walk order, kept from one frame to the next while no
    // module anywhere gains or loses a child: one pass over a list instead of a recursion per module.
    // A hook that changes the tree hands the rest of the walk back to the recursion, from the place it
    // had reached. Each walk steps only through the modules that had something to do in it when last
    // looked at, below enabled modules only; a hook that changes what the marks rest on hands the rest
    // of the walk to a pass over every module.
    struct WalkEntry {
        ModuleCore* module;
        std::uint32_t end;     // the entry after this module's subtree
        std::uint32_t parent;  // the parent's entry (the first entry's own for itself)
        std::uint32_t slot;    // its place among the parent's children
    };
    // A marked entry: the module itself beside its place in _walk, so that a walk reaches the hook
    // without going through the entry.
    struct LiveEntry {
        ModuleCore* module;
        std::uint32_t at;
    };
    void refresh_walk();
    void rebuild_walk();
    void mark_ticks();
    void tick_every_module_from(std::size_t first, std::uint64_t version, float dt);
    void mark_seconds_work();
    template <class Works>
    void list_live(std::vector<LiveEntry>& list, Works&& works);
    void seconds_walk(float seconds_dt);
    void note_if_idle(std::uint64_t events);
    void seconds_tick_every_module_from(std::size_t first, std::uint64_t version, float seconds_dt);
    bool seconds_tick_at(std::size_t at, std::uint64_t version, float seconds_dt);
    void append_walk(std::vector<WalkEntry>& walk, std::uint32_t parent, std::uint32_t slot);
    void tick_rest(std::size_t at, float dt);
    void seconds_tick_rest(std::size_t at, bool hook_done, float seconds_dt);
    void climb_tick(std::size_t at, float dt);
    void climb_seconds_tick(std::size_t at, float seconds_dt);

    std::vector<Child> _submodule_dict;       // registration order; the children live on this object
    std::vector<ModuleCore*> _child_by_kind;  // the same children by kind_of; null where none
    std::vector<WalkEntry> _walk;
    // The entries of _walk below enabled modules only that had an awake on_tick (mark_ticks), or an
    // on_seconds_tick or delayed calls (mark_seconds_work), when last looked at, in walk order. A module
    // wakes only through wake_ticks, gains its first call only through DelayCall and is enabled only
    // through SetEnable, each of which moves on a version the marks are checked against.
    std::vector<LiveEntry> _awake_walk;
    std::vector<LiveEntry> _seconds_walk;
    std::vector<unsigned char> _live_marks;          // list_live's own, kept for its room
    std::uint64_t _walk_tree_version = 0;            // of the trees when _walk was made; 0 for never
    // t_seconds_events when the seconds marks were made: it moves on exactly with what they rest on, a
    // change of the trees (after which _walk is made again), a first delayed call and an enable flag.
    std::uint64_t _walk_seconds_events = 0;
    std::uint64_t _walk_sleep_version = 0;         // of the tick sleeps when the tick marks were made
    std::uint64_t _walk_ticks_enable_version = 0;  // of the enable flags when the tick marks were made
    // t_seconds_events when a whole seconds walk last ran no hook but those that said they were idle
    // (seconds_hook_idle) and left no delayed call anywhere below; 0 for never. Hooks are only ever
    // dropped, so while the events stand still so does that.
    std::uint64_t _seconds_idle_events = 0;
    bool _in_walk = false;
    bool _enable = false;
    bool _ticks_asleep = false;
    unsigned char _tick_hooks = kOnTick | kOnSecondsTick;  // until a default hook has run
    std::vector<DelayCallData> _delay_call_data_dict;      // insertion order
    std::vector<DelayCallData> _delay_call_spare;          // keeps its capacity between walks
    int _newest_delay_call_id = 0;
};

// A look-up through the module trees (a submodule, or a chain of them from a root that stays) asked
// again only when the trees on this thread have changed since its last answer: for a caller that asks
// the same question every frame.
template <class T>
class KeptModule {
public:
    template <class LookUp>
    T* Get(LookUp&& look_up) {
        const std::uint64_t now = ModuleCore::TreeVersion();
        if (_version != now) [[unlikely]] {
            _module = look_up();
            _version = now;
        }
        return _module;
    }

private:
    std::uint64_t _version = 0;  // of the trees at the last answer; 0 for never (they start at 1)
    T* _module = nullptr;
};

// A module whose parent is of class T.
template <class T>
class Module : public ModuleCore {
protected:
    T* _main_module = nullptr;  // not owned; null when the parent given to Init is not a T

private:
    void bind_main_module(VexaBehaviour* main_module) override {
        _main_module = dynamic_cast<T*>(main_module);
    }
};

}  // namespace vexa
