#include "engine/animator.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/animation_clock.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/particle_effect.h"
#include "engine/skeleton_animation.h"
#include "engine/skeleton_graphic.h"

namespace engine {

namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr float kNotQuiet = -std::numeric_limits<float>::infinity();

using Json = nlohmann::json;
// Names as views: the document's objects are then searched without measuring each name first.
using namespace std::string_view_literals;

struct Registration {
    std::type_index type;
    std::function<bool(Object&, const AnimationEvent&)> invoke;
};

std::unordered_map<std::string, std::vector<Registration>>& event_table() {
    static std::unordered_map<std::string, std::vector<Registration>> table;
    return table;
}

std::mutex& event_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Optional members as the document's value() reads them: an absent one leaves `out` as it is (the
// fallback), and one of a kind that value() would not convert is refused (false), where value() would
// throw out of the template's build.
bool optional_text(const Json& object, std::string_view key, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end()) return true;
    const auto* text = found->get_ptr<const std::string*>();
    if (text) out = *text;
    return text != nullptr;
}

// Numbers, and true and false as 1 and 0, convert to a number.
template <class T>
bool optional_number(const Json& object, std::string_view key, T& out) {
    const auto found = object.find(key);
    if (found == object.end()) return true;
    if (!found->is_number() && !found->is_boolean()) return false;
    out = found->get<T>();
    return true;
}

bool parse_event(const Json& json, AnimationEvent& out, std::string& error) {
    if (!json.is_object()) return error = "an event is not an object", false;
    const auto time = json.find("time"sv);
    const auto function = json.find("function"sv);
    if (time == json.end() || !time->is_number() || time->get<double>() < 0.0)
        return error = "an event has no \"time\" of 0 or more", false;
    const auto* function_name = function == json.end() ? nullptr : function->get_ptr<const std::string*>();
    if (!function_name || function_name->empty()) return error = "an event has no \"function\"", false;
    out.time = time->get<float>();
    out.function = *function_name;
    if (!optional_text(json, "name"sv, out.name)) return error = "an event's \"name\" is not text", false;
    if (!optional_text(json, "string"sv, out.string_parameter))
        return error = "an event's \"string\" is not text", false;
    if (!optional_number(json, "float"sv, out.float_parameter))
        return error = "an event's \"float\" is not a number", false;
    if (!optional_number(json, "int"sv, out.int_parameter))
        return error = "an event's \"int\" is not a number", false;
    return true;
}

bool parse_state(const Json& json, AnimatorStateData& out, std::string& error) {
    if (!json.is_object()) return error = "a state is not an object", false;
    const auto name = json.find("name"sv);
    const auto* state_name = name == json.end() ? nullptr : name->get_ptr<const std::string*>();
    if (!state_name || state_name->empty()) return error = "a state has no \"name\"", false;
    out.name = *state_name;
    if (auto end = json.find("end"sv); end != json.end()) {
        const auto* end_function = end->get_ptr<const std::string*>();
        if (!end_function) return error = "state \"" + out.name + "\": \"end\" is not text", false;
        out.end_function = *end_function;
    }
    const auto length = json.find("length"sv);
    const auto events = json.find("events"sv);
    if (length == json.end()) {
        if (events != json.end())
            return error = "state \"" + out.name + "\" has events but no clip length", false;
        return true;
    }
    if (!length->is_number() || length->get<double>() < 0.0)
        return error = "state \"" + out.name + "\": \"length\" is not 0 or more", false;
    AnimationClipData clip;
    clip.name = out.name;
    if (!optional_text(json, "clip"sv, clip.name))
        return error = "state \"" + out.name + "\": \"clip\" is not text", false;
    clip.length = length->get<float>();
    if (const auto loop = json.find("loop"sv); loop != json.end()) {
        if (!loop->is_boolean())
            return error = "state \"" + out.name + "\": \"loop\" is not true or false", false;
        clip.loop = loop->get<bool>();
    }
    if (events != json.end()) {
        if (!events->is_array()) return error = "state \"" + out.name + "\": \"events\" is not a list", false;
        clip.events.reserve(events->size());
        for (const auto& e : *events) {
            AnimationEvent event;
            if (!parse_event(e, event, error)) return error = "state \"" + out.name + "\": " + error, false;
            if (event.time > clip.length)
                return error = "state \"" + out.name + "\": an event lies after the clip's end", false;
            clip.events.push_back(std::move(event));
        }
    }
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    out.clip = std::move(clip);
    return true;
}

// The states of a document read into the animator, all of them or (with the reason) none.
bool load_states(Animator& animator, const Json& doc, std::string* error) {
    std::string reason;
    std::vector<AnimatorStateData> parsed;
    if (doc.is_discarded() || !doc.is_array()) {
        reason = "the states are not a JSON list";
    } else {
        parsed.reserve(doc.size());
        for (const auto& item : doc) {
            AnimatorStateData state;
            if (!parse_state(item, state, reason)) break;
            parsed.push_back(std::move(state));
        }
    }
    if (!reason.empty()) {
        if (error) *error = reason;
        return false;
    }
    for (auto& state : parsed) animator.AddState(std::move(state));
    return true;
}

}  // namespace

void AnimationEvents::add(std::string function, std::type_index type, Invoker invoker) {
    std::lock_guard lock(event_mutex());
    auto& list = event_table()[std::move(function)];
    for (auto& registration : list)
        if (registration.type == type) {
            registration.invoke = std::move(invoker);
            return;
        }
    list.push_back({type, std::move(invoker)});
}

bool AnimationEvents::IsRegistered(std::string_view function) {
    std::lock_guard lock(event_mutex());
    return event_table().contains(std::string(function));
}

int AnimationEvents::Send(Object& object, const AnimationEvent& event) {
    std::vector<Registration> targets;
    {
        std::lock_guard lock(event_mutex());
        if (auto found = event_table().find(event.function); found != event_table().end())
            targets = found->second;
    }
    int called = 0;
    for (const auto& registration : targets)
        if (registration.invoke(object, event)) ++called;
    if (called == 0)
        ReportMessage(LogSeverity::Warning, "Animation event \"" + event.function + "\" on \"" +
                                                object.Name() + "\" has no receiver");
    return called;
}

void Animator::Awake() {
    GetEngine().GetAnimationClock().Join(*this, *this);
    // Most animators wait in their copies with no state playing: those rest out of the clock's walk.
    tell_clock();
}

bool Animator::moving() const {
    for (const auto& [index, layer] : _layers)
        if (layer.state && !layer.ended) return true;
    return false;
}

void Animator::tell_clock() { GetEngine().GetAnimationClock().SetResting(*this, !moving()); }

void Animator::OnDestroy() { GetEngine().GetAnimationClock().Leave(*this); }

void Animator::read_states(Animator& animator, const TemplateProperties& p) {
    if (!p.Has("states")) return;
    std::string error;
    // Read from the template's value as it stands, not from its text parsed again.
    if (!load_states(animator, p.GetJsonValue("states"), &error))
        ReportMessage(LogSeverity::Error, "Animator on \"" + animator.GetObject().Name() + "\": " + error);
}

void Animator::play_start_state(Animator& animator, const TemplateProperties& p) {
    if (const std::string start = p.GetString("state"); !start.empty()) animator.Play(start);
}

bool Animator::LoadStates(std::string_view json, std::string* error) {
    return load_states(*this, Json::parse(json, nullptr, false), error);
}

void Animator::AddState(AnimatorStateData state) {
    for (auto& existing : _states)
        if (existing->name == state.name) {
            // Layers point at the state: replace its contents in place.
            *existing = std::move(state);
            for (auto& [index, layer] : _layers)
                if (layer.state == existing.get()) {
                    layer.next_event = 0;
                    layer.time = 0.f;
                    layer.ended = false;
                    layer.quiet_until = kNotQuiet;
                    ++layer.generation;  // a walk over the old events must stop
                }
            tell_clock();
            return;
        }
    _states.push_back(std::make_unique<AnimatorStateData>(std::move(state)));
}

const AnimatorStateData* Animator::FindState(std::string_view name) const {
    for (const auto& state : _states)
        if (state->name == name) return state.get();
    return nullptr;
}

std::vector<AnimationClipData> Animator::Clips() const {
    std::vector<AnimationClipData> out;
    for (const auto& state : _states)
        if (state->clip) out.push_back(*state->clip);
    return out;
}

namespace {
// A state's names are its own (AddState replaces a state of the same name in place), so a layer's
// state is the one its name finds: the frame reads the length from the state, without a search.
float length_of(const AnimatorStateData& state, float default_length) {
    return state.clip ? state.clip->length : default_length;
}
}  // namespace

void Animator::SetDefaultLength(float seconds) {
    _default_length = seconds < 0.f ? 0.f : seconds;
    // A state without clip data lasts the default length.
    for (auto& [index, layer] : _layers) layer.quiet_until = kNotQuiet;
}

float Animator::StateLength(std::string_view name) const {
    const AnimatorStateData* state = FindState(name);
    return state ? length_of(*state, _default_length) : -1.f;
}

bool Animator::Play(std::string_view name, int layer_index, std::optional<float> normalized_time) {
    const AnimatorStateData* state = FindState(name);
    if (!state) {
        ReportMessage(LogSeverity::Warning,
                      "Animator on \"" + GetObject().Name() + "\": no state \"" + std::string(name) + "\"");
        return false;
    }
    Layer& layer = _layers[layer_index];
    if (!normalized_time && layer.state == state && !layer.ended) return true;
    const float length = length_of(*state, _default_length);
    const float start = std::clamp(normalized_time.value_or(0.f), 0.f, 1.f) * length;
    layer.state = state;
    layer.time = start;
    layer.ended = false;
    layer.next_event = 0;
    layer.quiet_until = kNotQuiet;
    ++layer.generation;
    GetEngine().GetAnimationClock().SetResting(*this, false);
    // Events before the start point are passed over; one exactly at it fires with the next advance.
    if (state->clip)
        while (layer.next_event < state->clip->events.size() &&
               state->clip->events[layer.next_event].time < start)
            ++layer.next_event;
    return true;
}

std::string Animator::CurrentState(int layer) const {
    auto found = _layers.find(layer);
    return found != _layers.end() && found->second.state ? found->second.state->name : std::string();
}

float Animator::StateTime(int layer) const {
    auto found = _layers.find(layer);
    return found != _layers.end() ? found->second.time : 0.f;
}

float Animator::NormalizedTime(int layer) const {
    auto found = _layers.find(layer);
    if (found == _layers.end() || !found->second.state) return 0.f;
    const float length = length_of(*found->second.state, _default_length);
    return length > 0.f ? found->second.time / length : 1.f;
}

bool Animator::IsPlaying(int layer) const {
    auto found = _layers.find(layer);
    return found != _layers.end() && found->second.state && !found->second.ended;
}

void Animator::fire(int layer, const AnimatorStateData& state, const AnimationEvent& event) {
    _fired.push_back({state.name, event.function, layer});
    AnimationEvents::Send(GetObject(), event);
}

// False when an event handler played another state on the layer, which then owns it.
bool Animator::advance_layer(int index, float dt) {
    Layer* layer = &_layers[index];
    // Most frames of a state reach neither an event nor its end.
    if (const float time = layer->time + dt; time < layer->quiet_until) {
        layer->time = time;
        return true;
    }
    layer->quiet_until = kNotQuiet;
    const AnimatorStateData* state = layer->state;
    const std::uint64_t generation = layer->generation;
    auto still_ours = [&] {
        layer = &_layers[index];
        return layer->generation == generation && !IsDestroyed();
    };
    const float length = length_of(*state, _default_length);
    const bool loop = state->clip && state->clip->loop && length > 0.f;
    const std::vector<AnimationEvent>* events = state->clip ? &state->clip->events : nullptr;
    layer->time += dt;
    // A long frame over a short looping clip wraps a bounded number of times.
    for (int wraps = 0; wraps < 64; ++wraps) {
        const float until = std::min(layer->time, length);
        while (events && layer->next_event < events->size() && (*events)[layer->next_event].time <= until) {
            const AnimationEvent event = (*events)[layer->next_event++];
            fire(index, *state, event);
            if (!still_ours()) return false;
        }
        if (layer->time < length) {
            const bool more = events && layer->next_event < events->size();
            layer->quiet_until = std::min(more ? (*events)[layer->next_event].time : kNever, length);
            return true;
        }
        if (!loop) break;
        layer->time -= length;
        layer->next_event = 0;
    }
    if (loop) {
        layer->time = std::fmod(layer->time, length);
        return true;
    }
    layer->time = length;
    layer->ended = true;
    // Before the end's handlers, which may play again.
    if (!moving()) GetEngine().GetAnimationClock().SetResting(*this, true);
    if (!state->end_function.empty()) {
        AnimationEvent end;
        end.time = length;
        end.name = state->name;
        end.function = state->end_function;
        fire(index, *state, end);
        if (!still_ours()) return false;
    }
    const std::string name = state->name;
    _state_ended.Emit(name, index);
    return true;
}

void Animator::Advance(const TimeState& time) {
    if (IsDestroyed()) return;
    const float dt = time.delta_time * _speed;
    // Most animators play on one layer: that one needs no list of the layers taken before any runs.
    if (_layers.size() == 1) {
        auto& [index, layer] = *_layers.begin();
        if (!layer.state || layer.ended) return;
        // The quiet frame of advance_layer, on the layer in hand: the layer is not looked up again.
        if (const float time = layer.time + dt; time < layer.quiet_until) {
            layer.time = time;
            return;
        }
        advance_layer(index, dt);
        return;
    }
    // Many animators have no layer yet: they pay nothing more.
    if (!_layers.empty()) advance_layers(dt);
}

[[gnu::noinline]] void Animator::advance_layers(float dt) {
    // The layers are taken before any runs, as a handler may play on another one.
    std::vector<int> indices;
    for (const auto& [index, layer] : _layers)
        if (layer.state && !layer.ended) indices.push_back(index);
    for (int index : indices) {
        if (IsDestroyed()) return;
        advance_layer(index, dt);
    }
}

void RegisterAnimationComponents() {
    ComponentFactory::Register<Animator>("Animator");
    RegisterCameraComponent();
    RegisterAudioSourceComponent();
    RegisterParticleEffectComponent();
    RegisterSkeletonAnimationComponent();
    RegisterSkeletonGraphicComponent();
}

}  // namespace engine
