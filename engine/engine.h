#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/fwd.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/time.h"

namespace engine {

class AnimationClock;
class LayoutRunner;
class TaskScheduler;
class TweenRunner;

// The phases of a frame, in the order RunFrame runs them. Input delivery and platform polls hook into
// their phases; the engine's own frame services run in Animate (the animation clock, then the tweens)
// and Layout, each before the hooks of its phase.
enum class FramePhase { Input, Poll, Update, Tasks, LateUpdate, Animate, Layout, EndOfFrame, Sweep, Idle };

// The headless engine: owns the scene graph's root objects, runs the frame and the step-wise tasks,
// and holds the device, screen and application facts. The most recently made engine is the current
// one, which Object::Create, Time and the tasks' waits use.
class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& Current();
    static Engine* CurrentOrNull();

    // One frame: timing, input, polls, updates, tasks, late updates, the frame services in their
    // order (animators, tweens, layout), end-of-frame tasks, and the destroy sweep.
    void RunFrame(float dt);
    const TimeState& Time() const { return _time; }
    void SetTimeScale(float scale) { _time.time_scale = scale < 0.f ? 0.f : scale; }
    FramePhase Phase() const { return _phase; }

    // The application going to the background (true) or coming back (false), as the platform's host
    // reports it: queued, and raised at the start of the next frame, before anything of the frame
    // runs. A frame that raises one lasts at most one frame interval, so the time the application
    // spent away never reaches the game as one long frame.
    void QueueApplicationPause(bool paused) { _queued_pauses.push_back(paused); }
    Signal<bool>& OnApplicationPause() { return _on_application_pause; }
    bool IsApplicationPaused() const { return _application_paused; }
    int TargetFrameRate() const { return _target_frame_rate; }
    void SetTargetFrameRate(int fps) { _target_frame_rate = fps; }

    Object& CreateObject(std::string name, Object* parent = nullptr);
    int RootCount() const { return static_cast<int>(_roots.size()); }
    Object* Root(int index) const;
    // The object at a path whose first name is a root object's ("Root/A/B").
    Object* Find(std::string_view path) const;
    // Marks for destruction at the end of the frame.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // Destroys now, outside frames only: called while a frame runs (from a hook, a task, a callback)
    // it is refused with an error line and destroys nothing; Destroy is the call to use there.
    void DestroyImmediate(Object& object);

    // Runs the task at once up to its first wait; from then on once per frame until it ends or its
    // owner is destroyed.
    TaskId StartTask(Component& owner, Task task);
    TaskId StartTask(Task task);  // owned by nobody: runs until it ends
    void StopTask(TaskId id);
    void StopAllTasks(const Component& owner);
    bool IsTaskRunning(TaskId id) const;
    int RunningTaskCount() const;
    // The behaviours each frame walks for Start, Update and LateUpdate (those whose type defines one).
    int FrameDrivenBehaviourCount() const;

    // Leaves a started behaviour without a late hook out of the next `frames` update walks, for one whose
    // Update only counts the frames' time towards a later moment; called from its own Update. Its place
    // in the order is kept. The rest ends early, before the walk, at the first frame whose scaled delta
    // time is not this frame's, and at once when it is disabled or destroyed or woken (Wake). However it
    // ends, the walks it was left out of are added to `missed`: each had this frame's delta time, and the
    // behaviour makes up for them itself. A behaviour that cannot rest is simply not left out.
    void RestUpdates(Behaviour& behaviour, std::uint32_t frames, std::uint32_t& missed);
    void Wake(Behaviour& behaviour);
    bool IsResting(const Behaviour& behaviour) const;

    using HookId = int;
    HookId AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(HookId id);

    // The device key-value store: in memory until the program gives the engine one on disk.
    KeyValueStore& GetKeyValueStore();
    void SetKeyValueStore(std::unique_ptr<KeyValueStore> store);

    // The frame services, made with the engine and run by every frame in this order.
    AnimationClock& GetAnimationClock() { return *_animation_clock; }
    TweenRunner& GetTweenRunner() { return *_tween_runner; }
    LayoutRunner& GetLayoutRunner() { return *_layout_runner; }
    // The latest layout round in which a node of this engine was stamped (Object::LayoutInputsChanged):
    // while it is earlier than a round the layout runner found nothing to do in, no node has changed since.
    std::uint64_t LastLayoutStamp() const { return _layout_stamped; }

    // The engine's one source of random draws, for every draw of the engine and the layers above
    // that has no source of its own. Seeded with kDefaultRandomSeed until the program (or a test)
    // gives a seed, so the same seed replays the same draws.
    static constexpr std::uint64_t kDefaultRandomSeed = 0x5eed;
    engine::Random& Random() { return *_random; }
    void SetRandomSeed(std::uint64_t seed);
    std::uint64_t RandomSeed() const { return _random_seed; }

    Device& GetDevice() { return _device; }
    Screen& GetScreen() { return _screen; }
    Application& GetApplication() { return _application; }

private:
    friend class Object;
    friend class Behaviour;
    friend class TaskScheduler;
    struct Hook {
        HookId id;
        // On the heap, so a hook that adds hooks while it runs stays where it is as the list grows.
        std::unique_ptr<std::function<void()>> run;
    };
    // A list per phase: most hooks are polls, and each of the frame's six walks passes over its own.
    using HookLists = std::array<std::vector<Hook>, static_cast<size_t>(FramePhase::Idle) + 1>;
    void run_hooks(FramePhase phase);
    [[gnu::noinline]] void walk_hooks(std::vector<Hook>& hooks);
    void run_frame_services();
    [[gnu::noinline]] void run_updates(bool late);
    template <bool kLate>
    void walk_updates();
    void sweep();
    void destroy_now(Object& object);
    void call_destroy_hooks(Object& object);
    void register_behaviour(Behaviour& behaviour);
    void unregister_behaviour(Behaviour& behaviour);
    void refresh_enabled(Behaviour& behaviour);
    void set_enable_notified(Behaviour& behaviour, bool enabled);
    void set_awake_hooks(size_t slot, unsigned char hooks);
    void wake_rested();
    void end_rest(size_t slot);
    void settle_rests(std::uint32_t visited);
    void walk_update(size_t slot, bool late);
    void refresh_enabled_tree(Object& object);
    std::unique_ptr<Object> take_root(Object& object);
    void add_root(std::unique_ptr<Object> object);

    // The queued pauses, raised in order; true when one was raised.
    bool raise_application_pauses();

    TimeState _time;
    FramePhase _phase = FramePhase::Idle;
    std::vector<bool> _queued_pauses;
    bool _application_paused = false;
    Signal<bool> _on_application_pause;
    int _target_frame_rate = 60;
    Device _device;
    Screen _screen;
    Application _application;
    std::unique_ptr<TaskScheduler> _tasks;
    std::unique_ptr<KeyValueStore> _key_value_store;
    // Before the roots: components leave them as they are destroyed.
    std::unique_ptr<AnimationClock> _animation_clock;
    std::unique_ptr<TweenRunner> _tween_runner;
    std::unique_ptr<LayoutRunner> _layout_runner;
    std::uint64_t _layout_stamped = 0;  // see LastLayoutStamp
    std::unique_ptr<engine::Random> _random;
    std::uint64_t _random_seed = kDefaultRandomSeed;
    std::vector<std::unique_ptr<Object>> _roots;
    // The behaviours whose type defines Start, Update or LateUpdate, in creation order; null where one
    // was destroyed.
    std::vector<Behaviour*> _behaviours;
    // Beside each, its type's frame hooks while it was last told it is enabled, 0 otherwise. Most listed
    // behaviours stand in closed windows and pooled copies: the walks pass over those here, without
    // reaching into each behaviour and its object to ask.
    std::vector<unsigned char> _awake_hooks;
    // Where the non-zero ones lie, in list order: the walks step from one to the next, past the many
    // asleep. Bumped with each change of it, so a walk finds its place again after a hook changed it.
    std::vector<std::uint32_t> _awake_slots;
    std::uint64_t _awake_changes = 0;
    // How many of them have a late hook: the late walk is entered only while some do.
    std::size_t _awake_late_hooks = 0;
    // Resting behaviours (RestUpdates) keep their hooks beside them with this bit added and are out of
    // the awake slots.
    static constexpr unsigned char kResting = 0x80;
    struct Rest {
        Behaviour* behaviour;
        std::uint64_t since;  // the frame of its last visit
        std::uint64_t until;  // the last frame it is left out of
        float delta_time;
        std::uint32_t* missed;
    };
    std::vector<Rest> _rests;
    // The earliest end of those rests, and the delta time they share, unless a frame should look at each:
    // only then is the list walked before the update walk.
    std::uint64_t _rests_until = 0;
    float _rests_dt = 0.f;
    // Rests ended during the update walk, at their slots: whether the walk had passed them by then is
    // known when the call that ended them returns.
    struct Unsettled {
        std::uint32_t slot;
        std::uint32_t frames;  // since its last visit, this one included
        std::uint32_t* missed;
    };
    std::vector<Unsettled> _unsettled;
    bool _walking_updates = false;
    int _behaviour_holes = 0;
    std::vector<Ref<Object>> _pending_objects;
    std::vector<Ref<Component>> _pending_components;
    HookLists _hooks;
    HookId _next_hook_id = 1;
    bool _removed_hooks = false;
    int _hook_walks = 0;  // run_hooks calls under way, a frame run from inside a hook among them
    bool _tearing_down = false;
    Engine* _previous_current = nullptr;
};

// Marks an object or a component for destruction at the end of the frame.
void Destroy(Object& object);
void Destroy(Component& component);

}  // namespace engine
