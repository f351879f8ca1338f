#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/animation_clock.h"
#include "engine/key_value_store.h"
#include "engine/layout_runner.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "engine/task_scheduler.h"
#include "engine/tween_runner.h"
#include "engine/type_name.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// The id a removed hook's slot is marked with until the frame ends; ids given start at 1.
constexpr Engine::HookId kRemovedHook = 0;

void report_hook_failure(const char* hook, const Component& component, const std::exception* e) {
    std::string message = std::string("Engine: ") + hook + " of " + TypeName(typeid(component)) + " on \"" +
                          component.GetObject().Name() +
                          "\" failed: " + (e ? e->what() : "unknown exception");
    ReportMessage(LogSeverity::Error, message);
}

const char* phase_name(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "input";
        case FramePhase::Poll:
            return "poll";
        case FramePhase::Update:
            return "update";
        case FramePhase::Tasks:
            return "task";
        case FramePhase::LateUpdate:
            return "late update";
        case FramePhase::Animate:
            return "animation and tween";
        case FramePhase::Layout:
            return "layout";
        case FramePhase::EndOfFrame:
            return "end-of-frame";
        case FramePhase::Sweep:
            return "destroy sweep";
        case FramePhase::Idle:
            break;
    }
    return "idle";
}

// Runs one component hook; an exception from it is logged and goes no further, so one faulty
// behaviour does not end the frame for the others.
template <class F>
void guarded(const char* hook, const Component& component, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        report_hook_failure(hook, component, &e);
    } catch (...) {
        report_hook_failure(hook, component, nullptr);
    }
}
}  // namespace

Engine::Engine()
    : _tasks(std::make_unique<TaskScheduler>(*this)),
      _animation_clock(std::make_unique<AnimationClock>()),
      _tween_runner(std::make_unique<TweenRunner>()),
      _layout_runner(std::make_unique<LayoutRunner>()),
      _random(std::make_unique<engine::Random>(kDefaultRandomSeed)) {
    _previous_current = g_current;
    g_current = this;
}

Engine::~Engine() {
    _tearing_down = true;
    _tasks->Clear();
    for (auto& root : _roots) call_destroy_hooks(*root);
    _roots.clear();
    _tasks->Clear();  // destroy hooks may have started tasks
    if (g_current == this) g_current = _previous_current;
}

Engine& Engine::Current() {
    assert(g_current && "no engine has been made");
    return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

bool Engine::raise_application_pauses() {
    if (_queued_pauses.empty()) return false;
    bool raised = false;
    for (bool paused : std::exchange(_queued_pauses, {})) {
        if (paused == _application_paused) continue;
        _application_paused = paused;
        raised = true;
        try {
            _on_application_pause.Emit(paused);
        } catch (const std::exception& e) {
            ReportMessage(LogSeverity::Error,
                          std::string("Engine: an application pause listener failed: ") + e.what());
        }
    }
    return raised;
}

void Engine::RunFrame(float dt) {
    if (dt < 0.f) dt = 0.f;
    if (raise_application_pauses()) {
        const float interval = 1.f / static_cast<float>(_target_frame_rate > 0 ? _target_frame_rate : 60);
        if (dt > interval) dt = interval;
    }
    _time.unscaled_delta_time = dt;
    _time.delta_time = dt * _time.time_scale;
    _time.time += _time.delta_time;
    _time.unscaled_time += dt;
    ++_time.frame_count;

    run_hooks(_phase = FramePhase::Input);
    run_hooks(_phase = FramePhase::Poll);
    _phase = FramePhase::Update;
    run_updates(/*late=*/false);
    run_hooks(FramePhase::Update);
    _phase = FramePhase::Tasks;
    // Most frames of a level run no task: the resume, with its set-up, is entered only when some run.
    if (!_tasks->Empty()) _tasks->Resume(/*end_of_frame=*/false);
    _phase = FramePhase::LateUpdate;
    // Few behaviour types define a late hook, and a late walk with none awake would only pass over
    // every awake slot to find that out.
    if (_awake_late_hooks > 0) run_updates(/*late=*/true);
    run_frame_services();
    _phase = FramePhase::EndOfFrame;
    if (!_tasks->Empty()) _tasks->Resume(/*end_of_frame=*/true);
    run_hooks(FramePhase::EndOfFrame);
    _phase = FramePhase::Sweep;
    sweep();
    _tasks->Collect();
    _phase = FramePhase::Idle;
    if (_removed_hooks && _hook_walks == 0) {
        for (auto& hooks : _hooks)
            std::erase_if(hooks, [](const Hook& hook) { return hook.id == kRemovedHook; });
        _removed_hooks = false;
    }
}

void Engine::run_hooks(FramePhase phase) {
    // Most phases have no hook: the walk, with its guard and handler, is entered only for a list that
    // has some, so the frame does not set it up in each of its empty phases only to find nothing.
    std::vector<Hook>& hooks = _hooks[static_cast<size_t>(phase)];
    if (!hooks.empty()) walk_hooks(hooks);
}

void Engine::walk_hooks(std::vector<Hook>& hooks) {
    // By index: a hook may add or remove hooks; those added run from the next frame on. While any walk
    // runs a removed hook is only marked, so no list grows shorter than it was when its walk began.
    const size_t count = hooks.size();
    ++_hook_walks;
    struct Done {
        int& walks;
        ~Done() { --walks; }
    } done{_hook_walks};
    for (size_t i = 0; i < count; ++i) {
        assert(count <= hooks.size());
        if (hooks[i].id == kRemovedHook) continue;
        // Called where it lies, without a count of its own taken and given back each time: a hook
        // removed meanwhile (itself among them) is only marked until the frame ends, and one added
        // moves the list but not the hook it points at.
        std::function<void()>& run = *hooks[i].run;
        try {
            run();
        } catch (const std::exception& e) {
            ReportMessage(LogSeverity::Error, std::string("Engine: a frame hook failed: ") + e.what());
        }
    }
}

// In a fixed order, whichever was used first: an animation event may start a tween that moves this
// frame, and the layout sees this frame's animated and tweened sizes, so no sibling is a frame late.
void Engine::run_frame_services() {
    auto guarded_service = [](const char* service, auto&& run) {
        try {
            run();
        } catch (const std::exception& e) {
            ReportMessage(LogSeverity::Error, std::string("Engine: the ") + service + " failed: " + e.what());
        }
    };
    _phase = FramePhase::Animate;
    if (!_animation_clock->Empty())
        guarded_service("animation clock", [this] { _animation_clock->Advance(_time); });
    if (!_tween_runner->Empty()) guarded_service("tweens", [this] { _tween_runner->Advance(_time); });
    run_hooks(FramePhase::Animate);
    _phase = FramePhase::Layout;
    if (!_layout_runner->Empty()) guarded_service("layout", [this] { _layout_runner->Run(); });
    run_hooks(FramePhase::Layout);
}

[[gnu::always_inline]] inline void Engine::walk_update(size_t slot, bool late) {
    // An awake slot holds a behaviour last told it is enabled, which it is exactly while it is active
    // and enabled: that is asked again only after its Start, which may have changed it.
    Behaviour* b = _behaviours[slot];
    assert(b && b->_enable_notified && (b->_destroyed || b->IsActiveAndEnabled()));
    if (b->_destroyed) return;
    if (late) {
        // Its first frame starts with Start and Update.
        if (!(b->_frame_hooks & Behaviour::kLateUpdate) || !b->_started) return;
        guarded("LateUpdate", *b, [b] { b->LateUpdate(); });
        return;
    }
    if (!b->_started) {
        b->_started = true;
        if (b->_frame_hooks & Behaviour::kStart) guarded("Start", *b, [b] { b->Start(); });
        if (!b->_enable_notified) return;
    }
    if (b->_frame_hooks & Behaviour::kUpdate) guarded("Update", *b, [b] { b->Update(); });
}

template <bool kLate>
[[gnu::always_inline]] inline void Engine::walk_updates() {
    // Only behaviours that define a hook are in the list, and only the awake ones are visited. Those
    // made during the walk are reached from the next frame on.
    // One not last told it is enabled is not active and enabled either, as every change of those
    // delivers its notice at once. The first walk starts the behaviours with only a late hook too.
    // A hook may wake or put to sleep others: after a call that changed the awake list, the walk goes
    // on from the first awake slot after the one it visited, so each is taken as it now stands.
    // Every slot listed at the start is one of the `count` there were, so the bound of those is looked
    // for only after a change, and an unchanged walk steps from slot to slot with nothing else to ask.
    const size_t count = _behaviours.size();
    std::uint64_t changes = _awake_changes;
    const std::uint32_t* at = _awake_slots.data();
    const std::uint32_t* end = at + _awake_slots.size();
    while (at != end) {
        const std::uint32_t slot = *at;
        assert(slot < count);
        walk_update(slot, kLate);
        if (_awake_changes == changes) {
            ++at;
            continue;
        }
        changes = _awake_changes;
        if (!_unsettled.empty()) settle_rests(slot);
        const auto after = std::upper_bound(_awake_slots.begin(), _awake_slots.end(), slot);
        const auto made = std::lower_bound(after, _awake_slots.end(), count);
        at = _awake_slots.data() + (after - _awake_slots.begin());
        end = _awake_slots.data() + (made - _awake_slots.begin());
    }
}

void Engine::run_updates(bool late) {
    // Each walk is a loop of its own, so neither asks at every behaviour which walk it is.
    if (late) {
        walk_updates<true>();
        return;
    }
    if (!_rests.empty() && (_time.frame_count > _rests_until || _time.delta_time != _rests_dt)) wake_rested();
    const bool outer = std::exchange(_walking_updates, true);
    walk_updates<false>();
    _walking_updates = outer;
}

void Engine::RestUpdates(Behaviour& behaviour, std::uint32_t frames, std::uint32_t& missed) {
    const int slot = behaviour._engine_slot;
    if (frames == 0 || slot < 0 || behaviour._destroyed || !behaviour._started) return;
    const unsigned char hooks = _awake_hooks[static_cast<size_t>(slot)];
    // A late hook would be left out as well, and the late walk's count of them would have to follow.
    if (hooks == 0 || (hooks & (kResting | Behaviour::kLateUpdate))) return;
    _awake_hooks[static_cast<size_t>(slot)] = hooks | kResting;
    const auto index = static_cast<std::uint32_t>(slot);
    _awake_slots.erase(std::lower_bound(_awake_slots.begin(), _awake_slots.end(), index));
    ++_awake_changes;
    const std::uint64_t frame = _time.frame_count;
    const std::uint64_t until = frame + frames;
    if (_rests.empty()) {
        _rests_until = until;
        _rests_dt = _time.delta_time;
    } else if (_time.delta_time != _rests_dt) {
        _rests_until = 0;  // the next walk looks at each
    } else {
        _rests_until = std::min(_rests_until, until);
    }
    _rests.push_back({&behaviour, frame, until, _time.delta_time, &missed});
}

void Engine::Wake(Behaviour& behaviour) {
    if (!IsResting(behaviour)) return;
    const auto slot = static_cast<size_t>(behaviour._engine_slot);
    set_awake_hooks(slot, static_cast<unsigned char>(_awake_hooks[slot] & ~kResting));
}

bool Engine::IsResting(const Behaviour& behaviour) const {
    const int slot = behaviour._engine_slot;
    return slot >= 0 && (_awake_hooks[static_cast<size_t>(slot)] & kResting) != 0;
}

// Before the walk: a rest that is due, or whose delta time this frame no longer has, ends here, so the
// behaviour is visited in its place this frame.
void Engine::wake_rested() {
    const std::uint64_t frame = _time.frame_count;
    // What stays has this frame's delta time.
    _rests_until = ~std::uint64_t{0};
    _rests_dt = _time.delta_time;
    for (size_t i = 0; i < _rests.size();) {
        const Rest rest = _rests[i];
        if (frame <= rest.until && _time.delta_time == rest.delta_time) {
            _rests_until = std::min(_rests_until, rest.until);
            ++i;
            continue;
        }
        *rest.missed += static_cast<std::uint32_t>(frame - 1 - rest.since);
        _rests[i] = _rests.back();
        _rests.pop_back();
        const auto slot = static_cast<std::uint32_t>(rest.behaviour->_engine_slot);
        _awake_hooks[slot] = static_cast<unsigned char>(_awake_hooks[slot] & ~kResting);
        _awake_slots.insert(std::lower_bound(_awake_slots.begin(), _awake_slots.end(), slot), slot);
        ++_awake_changes;
    }
}

// A rest ended by a change of the behaviour's state: it missed every frame since its last visit up to
// this one, and this one too once the walk of this frame has passed its place.
void Engine::end_rest(size_t slot) {
    const Behaviour* behaviour = _behaviours[slot];
    const auto it =
        std::find_if(_rests.begin(), _rests.end(), [&](const Rest& r) { return r.behaviour == behaviour; });
    assert(it != _rests.end());
    const Rest rest = *it;
    *it = _rests.back();
    _rests.pop_back();
    _awake_hooks[slot] = static_cast<unsigned char>(_awake_hooks[slot] & ~kResting);
    // The walk looks at what changed after each call, and settles the ones it ended there.
    ++_awake_changes;
    // The frames since its last visit, this one included.
    const auto frames = static_cast<std::uint32_t>(_time.frame_count - rest.since);
    switch (_phase) {
        case FramePhase::Input:
        case FramePhase::Poll:
            *rest.missed += frames - 1;
            return;
        case FramePhase::Update:
            if (_walking_updates) {
                _unsettled.push_back({static_cast<std::uint32_t>(slot), frames, rest.missed});
                return;
            }
            break;
        default:
            break;
    }
    *rest.missed += frames;
}

void Engine::settle_rests(std::uint32_t visited) {
    for (const Unsettled& rest : _unsettled)
        *rest.missed += rest.slot < visited ? rest.frames : rest.frames - 1;
    _unsettled.clear();
}

Object& Engine::CreateObject(std::string name, Object* parent) {
    auto object = std::make_unique<Object>(*this, std::move(name));
    Object& ref = *object;
    ref._parent = parent;
    ref._active_in_hierarchy = !parent || parent->_active_in_hierarchy;
    if (parent) {
        parent->_children.push_back(std::move(object));
        parent->LayoutInputsChanged();
    } else {
        _roots.push_back(std::move(object));
    }
    return ref;
}

Object* Engine::Root(int index) const {
    if (index < 0 || index >= RootCount()) return nullptr;
    return _roots[static_cast<size_t>(index)].get();
}

Object* Engine::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : _roots) {
        if (root->Name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        if (Object* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Engine::Destroy(Object& object) {
    if (object._destroyed) return;
    object._destroyed = true;
    object.LayoutInputsChanged();
    _pending_objects.emplace_back(object);
}

void Engine::Destroy(Component& component) {
    if (component._destroyed) return;
    component._destroyed = true;
    ++detail::t_tree_edits;
    // A remembered answer may be this component (as any of its types): the object asks again.
    component.GetObject()._lookup.Clear();
    component.GetObject().LayoutInputsChanged();
    if (IsRect(component)) RectSizesChanged();  // a marked rect is no parent's any more
    _pending_components.emplace_back(component);
}

void Engine::DestroyImmediate(Object& object) {
    // A frame walks behaviours, tasks, animated parts, tweens, layout controllers and hooks by
    // pointer or index; freeing a node under any of them would leave the walk on freed memory.
    if (_phase != FramePhase::Idle || _tearing_down) {
        ReportMessage(
            LogSeverity::Error,
            "Engine.DestroyImmediate: \"" + object.Name() + "\" is not destroyed " +
                (_tearing_down ? std::string("while the engine is torn down")
                               : std::string("during the frame's ") + phase_name(_phase) + " walk") +
                "; Destroy marks it for the end of the frame");
        return;
    }
    object._destroyed = true;
    destroy_now(object);
}

void Engine::sweep() {
    // Destroy hooks may destroy more; keep going until nothing is left marked.
    while (!_pending_objects.empty() || !_pending_components.empty()) {
        auto objects = std::move(_pending_objects);
        _pending_objects.clear();
        for (auto& ref : objects)
            if (Object* o = ref.Get()) destroy_now(*o);
        auto components = std::move(_pending_components);
        _pending_components.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            if (auto* b = c->as_behaviour(); b && b->_enable_notified) {
                set_enable_notified(*b, false);
                guarded("OnDisable", *b, [b] { b->OnDisable(); });
            }
            guarded("OnDestroy", *c, [c] { c->OnDestroy(); });
            _tasks->StopAll(*c);
            if (auto* b = c->as_behaviour()) unregister_behaviour(*b);
            c->GetObject().detach_component(*c).reset();
        }
    }
    if (_behaviour_holes > 0 && _phase == FramePhase::Sweep) {
        size_t kept = 0;
        _awake_slots.clear();
        for (size_t i = 0; i < _behaviours.size(); ++i) {
            if (!_behaviours[i]) continue;
            _behaviours[kept] = _behaviours[i];
            _awake_hooks[kept] = _awake_hooks[i];
            _behaviours[kept]->_engine_slot = static_cast<int>(kept);
            if (_awake_hooks[kept] != 0 && !(_awake_hooks[kept] & kResting))
                _awake_slots.push_back(static_cast<std::uint32_t>(kept));
            ++kept;
        }
        _behaviours.resize(kept);
        _awake_hooks.resize(kept);
        ++_awake_changes;
        _behaviour_holes = 0;
    }
}

void Engine::call_destroy_hooks(Object& object) {
    object._destroyed = true;
    // With no component due a visit, no hook would run among them, nor could one add a component.
    if (object._destroy_visits != 0) {
        // By index: a hook may add components or children, which are destroyed with the rest.
        for (size_t i = 0; i < object._components.size(); ++i) {
            Component* c = object._components[i].get();
            if (auto* b = c->as_behaviour(); b && b->_enable_notified) {
                set_enable_notified(*b, false);
                guarded("OnDisable", *b, [b] { b->OnDisable(); });
            }
            // A type that does not define the hook has the empty one: its call is left out.
            if (c->_destroy_hook) guarded("OnDestroy", *c, [c] { c->OnDestroy(); });
            // A task's owner was asked for its life token when the task started, so a component
            // without one owns no task: the walk over every running task is left out for the others.
            if (c->_life) _tasks->StopAll(*c);
        }
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        // A leaf with nothing due is only marked: most of a tree's nodes are such leaves.
        if (Object& child = *object._children[i]; child._destroy_visits == 0 && child._children.empty())
            child._destroyed = true;
        else
            call_destroy_hooks(child);
    }
}

void Engine::destroy_now(Object& object) {
    call_destroy_hooks(object);
    std::unique_ptr<Object> owned = object._parent ? object._parent->detach_child(object) : take_root(object);
    owned.reset();
}

void Engine::register_behaviour(Behaviour& behaviour) {
    if (!behaviour.in_frame()) return;  // nothing for the frame to call
    behaviour._engine_slot = static_cast<int>(_behaviours.size());
    _behaviours.push_back(&behaviour);
    _awake_hooks.push_back(0);
    set_awake_hooks(_awake_hooks.size() - 1, behaviour._enable_notified ? behaviour._frame_hooks : 0);
}

void Engine::unregister_behaviour(Behaviour& behaviour) {
    if (_tearing_down) return;
    const int slot = behaviour._engine_slot;
    if (slot < 0 || slot >= static_cast<int>(_behaviours.size()) || _behaviours[slot] != &behaviour) return;
    set_awake_hooks(static_cast<size_t>(slot), 0);
    _behaviours[slot] = nullptr;
    behaviour._engine_slot = -1;
    ++_behaviour_holes;
}

void Engine::refresh_enabled(Behaviour& behaviour) {
    if (!behaviour.enable_notice_due()) return;
    set_enable_notified(behaviour, !behaviour._enable_notified);
    if (behaviour._enable_notified)
        guarded("OnEnable", behaviour, [&] { behaviour.OnEnable(); });
    else
        guarded("OnDisable", behaviour, [&] { behaviour.OnDisable(); });
}

// Set before the notice is delivered, so the frame services already walk (or pass over) the
// behaviour when its OnEnable or OnDisable acts on it.
void Engine::set_enable_notified(Behaviour& behaviour, bool enabled) {
    assert(behaviour._enable_notified != enabled && "each call delivers the other notice");
    behaviour._enable_notified = enabled;
    // An enabled notice is one the destroy walk takes back.
    behaviour._object->note_destroy_visits(enabled ? 1 : -1);
    if (const int slot = behaviour._engine_slot; slot >= 0)
        set_awake_hooks(static_cast<size_t>(slot), enabled ? behaviour._frame_hooks : 0);
    if (behaviour._notice_listeners & Behaviour::kAnimationClock)
        _animation_clock->set_awake(behaviour, enabled);
    if (behaviour._notice_listeners & Behaviour::kLayoutRunner) _layout_runner->set_awake(behaviour, enabled);
}

void Engine::set_awake_hooks(size_t slot, unsigned char hooks) {
    unsigned char before = _awake_hooks[slot];
    bool was_awake = before != 0;
    if (before & kResting) {
        // Any change of what it was told ends its rest; it was out of the awake slots meanwhile.
        end_rest(slot);
        before = static_cast<unsigned char>(before & ~kResting);
        was_awake = false;
    }
    _awake_hooks[slot] = hooks;
    if ((before ^ hooks) & Behaviour::kLateUpdate) {
        if (hooks & Behaviour::kLateUpdate)
            ++_awake_late_hooks;
        else
            --_awake_late_hooks;
    }
    if (was_awake == (hooks != 0)) return;
    const auto index = static_cast<std::uint32_t>(slot);
    const auto at = std::lower_bound(_awake_slots.begin(), _awake_slots.end(), index);
    if (hooks != 0)
        _awake_slots.insert(at, index);
    else
        _awake_slots.erase(at);
    ++_awake_changes;
}

// A behaviour is told it is enabled only while its object is active in the hierarchy, and told it is
// disabled as soon as an object above it goes inactive: so below an inactive child every behaviour
// was disabled before and stays so, and that subtree is not walked.
void Engine::refresh_enabled_tree(Object& object) {
    for (size_t i = 0; i < object._components.size(); ++i)
        if (auto* b = object._components[i]->as_behaviour()) refresh_enabled(*b);
    for (size_t i = 0; i < object._children.size(); ++i)
        if (Object& child = *object._children[i]; child._active_self) refresh_enabled_tree(child);
}

std::unique_ptr<Object> Engine::take_root(Object& object) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == _roots.end()) return nullptr;
    std::unique_ptr<Object> out = std::move(*it);
    _roots.erase(it);
    return out;
}

void Engine::add_root(std::unique_ptr<Object> object) { _roots.push_back(std::move(object)); }

TaskId Engine::StartTask(Component& owner, Task task) { return _tasks->Start(&owner, std::move(task)); }
TaskId Engine::StartTask(Task task) { return _tasks->Start(nullptr, std::move(task)); }
void Engine::StopTask(TaskId id) { _tasks->Stop(id); }
void Engine::StopAllTasks(const Component& owner) { _tasks->StopAll(owner); }
bool Engine::IsTaskRunning(TaskId id) const { return _tasks->IsRunning(id); }
int Engine::RunningTaskCount() const { return _tasks->RunningCount(); }

int Engine::FrameDrivenBehaviourCount() const {
    return static_cast<int>(_behaviours.size()) - _behaviour_holes;
}

Engine::HookId Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    const HookId id = _next_hook_id++;
    if (hook)
        _hooks[static_cast<size_t>(phase)].push_back(
            {id, std::make_unique<std::function<void()>>(std::move(hook))});
    return id;
}

void Engine::RemoveFrameHook(HookId id) {
    if (id == kRemovedHook) return;
    // While no hook runs the slot goes at once.
    if (_hook_walks == 0) {
        for (auto& hooks : _hooks) std::erase_if(hooks, [id](const Hook& hook) { return hook.id == id; });
        return;
    }
    // Mark the slot rather than erase it: the hook walk may be running, the hook itself among them.
    // Marked slots go when the frame ends.
    for (auto& hooks : _hooks)
        for (auto& hook : hooks)
            if (hook.id == id) {
                hook.id = kRemovedHook;
                _removed_hooks = true;
            }
}

KeyValueStore& Engine::GetKeyValueStore() {
    if (!_key_value_store) _key_value_store = std::make_unique<KeyValueStore>(":memory:");
    return *_key_value_store;
}

void Engine::SetKeyValueStore(std::unique_ptr<KeyValueStore> store) { _key_value_store = std::move(store); }

void Engine::SetRandomSeed(std::uint64_t seed) {
    *_random = engine::Random(seed);
    _random_seed = seed;
}

void Destroy(Object& object) { object.GetEngine().Destroy(object); }
void Destroy(Component& component) { component.GetEngine().Destroy(component); }

}  // namespace engine
