/*
 * Parses skeleton descriptions and plays their animations in time, telling listeners of events and
 * completed cycles. Parse checks the JSON and sorts each animation's events; the component then
 * keeps its tracks ordered by index, each with a queue whose front entry plays. A step is scaled,
 * then goes through advance, which moves quiet tracks in place and hands the others to
 * advance_track for delays and queue switches, and on to play_entry, which emits. Listeners may
 * change the tracks during an emit, so each change raises _generation, and the playing code
 * compares it before it touches an entry again.
 */
#include "engine/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/animation_clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// A frame longer than this many loops of a short animation reports this many completions.
constexpr int kMaxLoopsPerStep = 64;
// As quiet_until, kNever makes every finite time quiet, while no time lies below kNotQuiet, so it
// forces a full walk in play_entry.
constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr float kNotQuiet = -std::numeric_limits<float>::infinity();

// Without an error string the reason goes to the log instead, so a failure is reported either way.
bool fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    else
        ReportMessage(LogSeverity::Error, reason);
    return false;
}

}  // namespace

// The result is all or nothing: one bad animation, event or skin fails the whole skeleton.
// "events" and "skins" may be absent, "animations" may not.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view json, std::string name,
                                                        std::string* error) {
    // With exceptions turned off, malformed text gives a discarded value, which is tested below.
    const Json doc = Json::parse(json, nullptr, false);
    const std::string where = "Skeleton \"" + name + "\": ";
    if (doc.is_discarded() || !doc.is_object()) return fail(error, where + "not a JSON object"), nullptr;
    auto data = std::make_shared<SkeletonData>();
    data->_name = std::move(name);
    const auto animations = doc.find("animations");
    if (animations == doc.end() || !animations->is_array())
        return fail(error, where + "no \"animations\" list"), nullptr;
    for (const auto& item : *animations) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
            item["name"].get<std::string>().empty())
            return fail(error, where + "an animation has no \"name\""), nullptr;
        Animation animation;
        animation.name = item["name"].get<std::string>();
        const auto duration = item.find("duration");
        if (duration == item.end() || !duration->is_number() || duration->get<double>() < 0.0)
            return fail(error,
                        where + "animation \"" + animation.name + "\" has no \"duration\" of 0 or more"),
                   nullptr;
        animation.duration = duration->get<float>();
        // Looked up before the new animation is added, so it can only match an earlier one. Unique
        // names keep FindAnimation unambiguous.
        if (data->FindAnimation(animation.name))
            return fail(error, where + "animation \"" + animation.name + "\" is listed twice"), nullptr;
        if (auto events = item.find("events"); events != item.end()) {
            if (!events->is_array()) return fail(error, where + "\"events\" is not a list"), nullptr;
            for (const auto& e : *events) {
                if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("time") ||
                    !e["time"].is_number())
                    return fail(error,
                                where + "an event of \"" + animation.name + "\" needs a name and a time"),
                           nullptr;
                const float time = e["time"].get<float>();
                // Both sides were narrowed to float, so an event written with the same number as
                // the duration still counts as inside.
                if (time < 0.f || time > animation.duration)
                    return fail(error, where + "an event of \"" + animation.name + "\" lies outside it"),
                           nullptr;
                animation.events.push_back({e["name"].get<std::string>(), time});
            }
            // play_entry walks the events with an index and stops at the first one still to come,
            // so they must be in time order. The stable sort lets events at the same time fire in
            // the order they were listed.
            std::stable_sort(animation.events.begin(), animation.events.end(),
                             [](const Event& a, const Event& b) { return a.time < b.time; });
        }
        data->_animations.push_back(std::move(animation));
    }
    if (auto skins = doc.find("skins"); skins != doc.end()) {
        if (!skins->is_array()) return fail(error, where + "\"skins\" is not a list"), nullptr;
        for (const auto& skin : *skins) {
            if (!skin.is_string()) return fail(error, where + "a skin name is not text"), nullptr;
            data->_skins.push_back(skin.get<std::string>());
        }
    }
    return data;
}

const SkeletonData::Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& animation : _animations)
        if (animation.name == name) return &animation;
    return nullptr;
}

void SkeletonAnimation::Awake() { GetEngine().GetAnimationClock().Join(*this, *this); }

void SkeletonAnimation::OnDestroy() { GetEngine().GetAnimationClock().Leave(*this); }

// Plays the starting animation one time only: the flag keeps a later enable from restarting it.
// While there is no data the flag stays down, so a later enable can still start it.
void SkeletonAnimation::OnEnable() {
    if (_started_animation || _starting_animation.empty() || !_data) return;
    _started_animation = true;
    SetAnimation(0, _starting_animation, _starting_loop);
}

void SkeletonAnimation::read_skeleton(SkeletonAnimation& skeleton, const TemplateProperties& p) {
    if (!p.Has("skeleton")) return;
    std::string error;
    auto data = SkeletonData::Parse(p.GetJson("skeleton"), p.GetString("skeleton_name", "skeleton"), &error);
    // A skeleton that does not parse is reported and leaves the component's data as it was.
    if (data)
        skeleton.SetData(std::move(data));
    else
        ReportMessage(LogSeverity::Error, error);
}

void SkeletonAnimation::SetData(std::shared_ptr<const SkeletonData> data) {
    // Entries point into the animations of the old data, so they must go before it is released.
    // Raising the generation here also stops a play_entry whose listener made this call.
    ClearTracks();
    _data = std::move(data);
}

const SkeletonData::Animation* SkeletonAnimation::find(std::string_view name) const {
    const SkeletonData::Animation* animation = _data ? _data->FindAnimation(name) : nullptr;
    if (!animation)
        ReportMessage(LogSeverity::Warning, "SkeletonAnimation on \"" + GetObject().Name() +
                                                "\": no animation \"" + std::string(name) + "\"");
    return animation;
}

// Replaces whatever plays or waits on the track. The name is looked up first, so an unknown one
// leaves the track alone.
bool SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
    const SkeletonData::Animation* animation = find(name);
    if (!animation) return false;
    ++_generation;
    TrackData& data = this->track(track);
    data.entries.clear();
    Entry entry;
    entry.animation = animation;
    entry.loop = loop;
    entry.time = 0.f;
    data.entries.push_back(entry);
    return true;
}

// Queues behind the entries already there. Behind another entry the delay is kept and read by
// advance_track when that entry's turn to end comes.
bool SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    const SkeletonData::Animation* animation = find(name);
    if (!animation) return false;
    ++_generation;
    TrackData& data = this->track(track);
    Entry entry;
    entry.animation = animation;
    entry.loop = loop;
    entry.delay = delay;
    // On an empty track nothing comes before the entry, so the delay becomes a negative time that
    // counts up to 0: a delay of 0.5 starts it at -0.5. A delay of 0 or less starts it at once.
    if (data.entries.empty()) entry.time = delay > 0.f ? -delay : 0.f;
    data.entries.push_back(entry);
    return true;
}

// Moves the playing entry without firing what lies between. For a loop of length 2, time 5 gives a
// local time of 1 and 2 completions, and the next event is the first at 1 or later. Without
// looping, time 5 gives 1 completion, so the end is not announced again. An entry still waiting
// out its delay starts at once.
bool SkeletonAnimation::SetTrackTime(int track, float seconds) {
    TrackData* found = find_track(track);
    if (!found || found->entries.empty()) return false;
    Entry& current = found->entries.front();
    current.time = seconds < 0.f ? 0.f : seconds;
    const auto& events = current.animation->events;
    const float duration = current.animation->duration;
    const float local = current.loop && duration > 0.f ? std::fmod(current.time, duration) : current.time;
    current.completions = current.loop && duration > 0.f
                              ? static_cast<int>(current.time / duration)
                              : (duration > 0.f && current.time >= duration ? 1 : 0);
    // Events at the new time itself fire with the next advance, as they do for a fresh entry.
    current.quiet_until = kNotQuiet;
    current.next_event = 0;
    while (current.next_event < events.size() && events[current.next_event].time < local)
        ++current.next_event;
    ++_generation;
    return true;
}

bool SkeletonAnimation::SetSkin(std::string_view name) {
    const auto& skins = _data ? _data->Skins() : std::vector<std::string>{};
    // Without data the list is empty, so every name is refused. A refused name leaves the current
    // skin in place.
    if (std::find(skins.begin(), skins.end(), name) == skins.end()) {
        ReportMessage(LogSeverity::Warning, "SkeletonAnimation on \"" + GetObject().Name() +
                                                "\": no skin \"" + std::string(name) + "\"");
        return false;
    }
    _skin = std::string(name);
    return true;
}

void SkeletonAnimation::ClearTracks() {
    ++_generation;
    _tracks.clear();
}

void SkeletonAnimation::ClearTrack(int track) {
    ++_generation;
    if (const TrackData* found = find_track(track)) _tracks.erase(_tracks.begin() + (found - _tracks.data()));
}

const SkeletonAnimation::TrackData* SkeletonAnimation::find_track(int index) const {
    // The tracks are sorted by index, so the search can stop at the first larger one.
    for (const TrackData& data : _tracks) {
        if (data.index == index) return &data;
        if (data.index > index) break;
    }
    return nullptr;
}

// Finds the track or inserts it in order of index, which find_track relies on. An insert may move
// the other tracks, so references to them do not survive it.
SkeletonAnimation::TrackData& SkeletonAnimation::track(int index) {
    auto at = _tracks.begin();
    while (at != _tracks.end() && at->index < index) ++at;
    if (at != _tracks.end() && at->index == index) return *at;
    TrackData& made = *_tracks.insert(at, TrackData{});
    made.index = index;
    return made;
}

// Fires the events and completions of the entry's play from track time `from` to `to`.
void SkeletonAnimation::play_entry(int index, Entry& entry, float from, float to) {
    (void)from;
    // Most frames of a skeleton reach neither an event nor a cycle's end.
    if (to < entry.quiet_until) return;
    // Set before the walk so that any early way out, through a listener or the loop limit, leaves
    // the next frame to walk in full.
    entry.quiet_until = kNotQuiet;
    // A listener may clear or replace the track, leaving `entry` and `animation` dangling. After
    // an emit they are used again only if the generation is unchanged.
    const std::uint64_t generation = _generation;
    const auto& animation = *entry.animation;
    // The name a listener hears is a copy, made only when there is something to tell: a listener may
    // replace the skeleton's data, and most frames of a skeleton tell nothing.
    const auto complete = [&] { _complete.Emit(index, std::string(animation.name)); };
    const float duration = animation.duration;
    // Without a length there are no cycles to count, so such an animation completes a single time,
    // even when looping.
    if (duration <= 0.f) {
        if (entry.completions == 0) {
            ++entry.completions;
            complete();
        }
        return;
    }
    // Cycles beyond the limit wait for the next frame, because completions counts only those told.
    // A step of 20 over a loop of 0.25 spans 80 cycles: 64 are told now and 16 are left over.
    for (int loops = 0; loops < kMaxLoopsPerStep; ++loops) {
        // Track time is not wrapped for a loop, so the cycle's start comes from the count. With
        // duration 2 and 3 completions, an event at 0.5 is due at 6.5.
        const float cycle_start = static_cast<float>(entry.loop ? entry.completions : 0) * duration;
        const float cycle_end = cycle_start + duration;
        float event_at = kNever;
        for (;;) {
            if (entry.next_event >= animation.events.size()) {
                event_at = kNever;
                break;
            }
            event_at = cycle_start + animation.events[entry.next_event].time;
            // The bound is inclusive: an event exactly at `to` fires now, and one at the cycle's
            // end fires before the completion.
            if (!(event_at <= std::min(to, cycle_end))) break;
            // The index moves on before the emit, so the event cannot fire twice, and the name is
            // copied because a listener may release the data.
            const std::string event = animation.events[entry.next_event++].name;
            _event.Emit(index, std::string(animation.name), event);
            if (_generation != generation || IsDestroyed()) return;
        }
        if (to < cycle_end) {
            // Nothing happens before the next event or the cycle's end, whichever is first. At
            // time 0.6 of a cycle of 2 with an event at 1.5, frames stay quiet until 1.5.
            entry.quiet_until = std::min(event_at, cycle_end);
            return;
        }
        if (!entry.loop) {
            // Played out: later times fire nothing, events past its end included.
            entry.quiet_until = kNever;
            if (entry.completions == 0) {
                entry.completions = 1;
                complete();
            }
            return;
        }
        // The next cycle is set up before listeners hear of this one. If `to` is exactly the
        // cycle's end, the next pass still fires events at time 0 of the new cycle.
        ++entry.completions;
        entry.next_event = 0;
        complete();
        if (_generation != generation || IsDestroyed()) return;
    }
}

// Spends `delta` on one track. Each pass either switches to the next queued entry and carries the
// rest of the time over, or ends the frame.
void SkeletonAnimation::advance_track(int index, float delta) {
    const std::uint64_t generation = _generation;
    float remaining = delta;
    for (int step = 0; step < kMaxLoopsPerStep; ++step) {
        TrackData* found = find_track(index);
        if (!found || found->entries.empty()) return;
        auto& entries = found->entries;
        Entry& current = entries.front();
        if (current.time < 0.f) {
            // Counts the delay up to 0. From -0.5, a step of 0.2 leaves -0.3, while a step of 0.7
            // starts the entry with 0.2 still to play.
            if (remaining < -current.time) {
                current.time += remaining;
                return;
            }
            remaining += current.time;
            current.time = 0.f;
        }
        if (entries.size() > 1) {
            const Entry& next = entries[1];
            // A positive delay counts from the current entry's start, any other from the end of
            // its first cycle. With duration 2, a delay of 0.5 switches at 0.5, 0 at 2 and -0.5 at
            // 1.5.
            const float start =
                std::max(0.f, next.delay > 0.f ? next.delay : current.animation->duration + next.delay);
            if (current.time + remaining >= start) {
                // Zero when the current entry is already past the switch point. With duration 2,
                // delay 0, time 1.9 and 0.3 to play, the current entry gets 0.1, completes, and
                // the next one starts with 0.2.
                const float step_time = std::max(0.f, start - current.time);
                play_entry(index, current, current.time, current.time + step_time);
                if (_generation != generation || IsDestroyed()) return;
                remaining -= step_time;
                entries.pop_front();
                entries.front().time = 0.f;
                continue;
            }
        }
        const float from = current.time;
        // Stored before any listener runs, so Track shows the new time during an emit. Afterwards
        // the entry may be gone.
        current.time += remaining;
        // The quiet frame of play_entry, without the call.
        if (current.time < current.quiet_until) return;
        play_entry(index, current, from, current.time);
        return;
    }
}

namespace {
// The quiet frame of advance_track, on a track in hand: its one entry has started and the step
// reaches neither an event nor a cycle's end. Then it only moves the entry's time, and no listener
// runs; otherwise it does nothing and answers false.
template <class Track>
bool quiet_step(Track& track, float delta) {
    // One entry, told without the deque's size, which sums over its blocks: the entry after the
    // first is the end.
    auto& entries = track.entries;
    // A queued entry may be due to take over, which only advance_track handles.
    if (entries.empty() || std::next(entries.begin()) != entries.end()) return false;
    auto& current = entries.front();
    if (current.time < 0.f) return false;
    const float time = current.time + delta;
    if (!(time < current.quiet_until)) return false;
    current.time = time;
    return true;
}
}  // namespace

void SkeletonAnimation::advance(float delta) {
    // Most skeletons play on one track: that one needs no list of the tracks taken before any runs.
    if (_tracks.size() == 1) {
        TrackData& data = _tracks.front();
        if (data.entries.empty() || IsDestroyed()) return;
        if (!quiet_step(data, delta)) advance_track(data.index, delta);
        return;
    }
    if (_tracks.size() > kListedInPlace) {
        advance_listed(0, delta);
        return;
    }
    // No listener runs in a quiet step, so the tracks stand as they stood when the frame began: the
    // quiet ones are stepped where they lie until one needs the long way, which takes the rest.
    if (IsDestroyed()) return;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        TrackData& data = _tracks[i];
        if (data.entries.empty() || quiet_step(data, delta)) continue;
        // Starts at this track, as those before it have already had their step.
        advance_listed(i, delta);
        return;
    }
}

[[gnu::noinline]] void SkeletonAnimation::advance_listed(size_t first, float delta) {
    // The tracks from `first` on are taken before any runs, as a listener may add or clear some. A
    // skeleton has a few: they are listed without an allocation.
    if (_tracks.size() <= kListedInPlace) {
        // Indices rather than pointers are kept, since a listener may move the tracks.
        // advance_track looks each one up again and passes over a track that has been cleared.
        int indices[kListedInPlace];
        size_t count = 0;
        for (size_t i = first; i < _tracks.size(); ++i)
            if (!_tracks[i].entries.empty()) indices[count++] = _tracks[i].index;
        for (size_t i = 0; i < count; ++i) {
            if (IsDestroyed()) return;
            advance_track(indices[i], delta);
        }
        return;
    }
    // This list covers all tracks whatever `first` is; with this many tracks advance passes 0.
    std::vector<int> indices = Tracks();
    for (int index : indices) {
        if (IsDestroyed()) return;
        advance_track(index, delta);
    }
}

void SkeletonAnimation::Update(float delta) {
    advance(delta * _time_scale);
    // Rises with each step, even when no track plays.
    ++_apply_count;
}

void SkeletonAnimation::Advance(const TimeState& time) {
    if (IsDestroyed()) return;
    advance(time.delta_time * _time_scale);
    ++_apply_count;
}

// Fills a snapshot in _views and returns its address. It does not follow the track, and the next
// call for the same track overwrites it.
const SkeletonAnimation::TrackState* SkeletonAnimation::Track(int track) const {
    const TrackData* found = find_track(track);
    if (!found || found->entries.empty()) return nullptr;
    const Entry& current = found->entries.front();
    TrackState& view = _views[track];
    view.animation = current.animation->name;
    view.loop = current.loop;
    view.duration = current.animation->duration;
    // An entry still waiting out its delay shows as time 0.
    const float time = std::max(0.f, current.time);
    // At track time 5 with duration 2, a loop shows 1 and a single play stays at 2.
    view.time =
        current.loop && view.duration > 0.f ? std::fmod(time, view.duration) : std::min(time, view.duration);
    view.queued = static_cast<int>(found->entries.size()) - 1;
    return &view;
}

// The indices come out in ascending order, as the tracks are stored, leaving out tracks with
// nothing to play.
std::vector<int> SkeletonAnimation::Tracks() const {
    std::vector<int> out;
    for (const TrackData& data : _tracks)
        if (!data.entries.empty()) out.push_back(data.index);
    return out;
}

void RegisterSkeletonAnimationComponent() {
    ComponentFactory::Register<SkeletonAnimation>("SkeletonAnimation");
}

}  // namespace engine
