#pragma once
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/animation_clock.h"
#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/object.h"
#include "engine/signal.h"
#include "engine/time.h"

namespace engine {

// One event of a clip: at `time` seconds it calls the operation `function` on the object.
struct AnimationEvent {
    float time = 0.f;
    std::string name;      // the clip's own label ("Key_collect")
    std::string function;  // the registered operation it calls ("OnKeyCollected")
    std::string string_parameter;
    float float_parameter = 0.f;
    int int_parameter = 0;
};

// The operations animation events may call, by name, per component type: a fixed table filled in code,
// so a clip's text can only reach what code put in it.
class AnimationEvents {
public:
    template <class T>
    static void Register(std::string function, std::function<void(T&, const AnimationEvent&)> call) {
        static_assert(std::is_base_of_v<Component, T>);
        add(std::move(function), typeid(T),
            [call = std::move(call)](Object& object, const AnimationEvent& event) {
                T* target = object.GetComponent<T>();
                if (!target) return false;
                call(*target, event);
                return true;
            });
    }
    template <class T>
    static void Register(std::string function, void (T::*method)()) {
        Register<T>(std::move(function),
                    std::function<void(T&, const AnimationEvent&)>(
                        [method](T& target, const AnimationEvent&) { (target.*method)(); }));
    }
    static bool IsRegistered(std::string_view function);
    // Calls the operation on every component of `object` that registered it; how many were called.
    // None is reported as a warning.
    static int Send(Object& object, const AnimationEvent& event);

private:
    using Invoker = std::function<bool(Object&, const AnimationEvent&)>;
    static void add(std::string function, std::type_index type, Invoker invoker);
};

// A clip's facts: its length, whether it loops, its events in time order.
struct AnimationClipData {
    std::string name;
    float length = 0.f;
    bool loop = false;
    std::vector<AnimationEvent> events;
};

// A state of the controller: its clip (absent when the state has no clip data) and the operation
// called when a clip that does not loop has played to its end.
struct AnimatorStateData {
    std::string name;
    std::optional<AnimationClipData> clip;
    std::string end_function;
};

// Plays named states of a template-given controller on layers, advancing with the frame's scaled
// time, firing the clips' events and each state's end event. Nothing is drawn; the state, its time
// and the fired events are observable.
class Animator : public Behaviour, public Animated {
public:
    static constexpr float kDefaultLength = 0.5f;

    struct Fired {
        std::string state;
        std::string function;
        int layer = 0;
    };

    void Awake() override;
    void OnDestroy() override;
    void Advance(const TimeState& time) override;

    // A copy has the controller's states but plays none until told to.
    static void VisitFields(FieldVisitor<Animator> auto& v) {
        v.Field("default_length", &Animator::_default_length, &Animator::SetDefaultLength);
        v.Field("speed", &Animator::_speed, &Animator::SetSpeed);
        v.Field(&Animator::_states, &Animator::read_states);
        v.Property(&Animator::play_start_state);
    }

    // `states` is a JSON array: [{"name": "Open", "clip": "WindowOpen", "length": 0.3, "loop": false,
    // "end": "OnOpenEnd", "events": [{"time": 0.1, "name": "Key_collect", "function": "OnKeyCollected",
    // "string": "", "float": 0, "int": 0}]}]. A state without "length" has no clip data and lasts the
    // default length. False, with the reason in `error`, when the text breaks that form.
    bool LoadStates(std::string_view json, std::string* error = nullptr);
    void AddState(AnimatorStateData state);
    const AnimatorStateData* FindState(std::string_view name) const;
    // The clips of the controller, in the order the states were given.
    std::vector<AnimationClipData> Clips() const;
    // The length a state plays for: its clip's, or the default length without clip data; -1 for an
    // unknown state.
    float StateLength(std::string_view state) const;
    float DefaultLength() const { return _default_length; }
    void SetDefaultLength(float seconds);

    // Plays the state on the layer. Without a normalised time it starts from the beginning, unless
    // that state is already playing on the layer, which then continues. False (and a warning) for a
    // state the controller does not have.
    bool Play(std::string_view state, int layer = 0, std::optional<float> normalized_time = {});

    std::string CurrentState(int layer = 0) const;
    float StateTime(int layer = 0) const;
    float NormalizedTime(int layer = 0) const;
    // True while a state plays on the layer and has not reached its end (looping states never do).
    bool IsPlaying(int layer = 0) const;
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed < 0.f ? 0.f : speed; }

    const std::vector<Fired>& FiredEvents() const { return _fired; }
    void ClearFiredEvents() { _fired.clear(); }
    // Raised when a state that does not loop reaches its end: state name, layer.
    Signal<const std::string&, int>& StateEnded() { return _state_ended; }

private:
    struct Layer {
        const AnimatorStateData* state = nullptr;
        float time = 0.f;
        size_t next_event = 0;
        bool ended = false;
        std::uint64_t generation = 0;
        // Times below this fire nothing: the next event's time or the state's end, as the last
        // advance found them. Only that advance sets it; whatever else moves the layer resets it.
        float quiet_until = -std::numeric_limits<float>::infinity();
    };
    // "states": the controller's states, as LoadStates takes them.
    static void read_states(Animator& animator, const TemplateProperties& p);
    // "state": the state the template's copy starts playing.
    static void play_start_state(Animator& animator, const TemplateProperties& p);
    void fire(int layer, const AnimatorStateData& state, const AnimationEvent& event);
    bool advance_layer(int index, float dt);
    // A frame of an animator on several layers.
    void advance_layers(float dt);
    // Whether some layer plays a state that has not ended: without one, an advance does nothing.
    bool moving() const;
    // Rests it in the animation clock's walk, or wakes it, as `moving` says.
    void tell_clock();

    std::vector<std::unique_ptr<AnimatorStateData>> _states;
    std::map<int, Layer> _layers;
    std::vector<Fired> _fired;
    Signal<const std::string&, int> _state_ended;
    float _default_length = kDefaultLength;
    float _speed = 1.f;
};

// Puts the animation, audio, camera, particle and skeleton components in the template table and their
// event operations nowhere yet (game code registers those).
void RegisterAnimationComponents();

}  // namespace engine
