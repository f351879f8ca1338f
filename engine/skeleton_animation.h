#pragma once
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation_clock.h"
#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/signal.h"

namespace engine {

// A skeleton's animations (name, length, timed events) and skins, read from its small JSON file:
// {"animations": [{"name": "idle", "duration": 1.5, "events": [{"name": "step", "time": 0.5}]}],
//  "skins": ["default"]}.
class SkeletonData {
public:
    struct Event {
        std::string name;
        float time = 0.f;
    };
    struct Animation {
        std::string name;
        float duration = 0.f;
        std::vector<Event> events;  // in time order
    };

    static std::shared_ptr<const SkeletonData> Parse(std::string_view json, std::string name,
                                                     std::string* error = nullptr);
    const std::string& Name() const { return _name; }
    const Animation* FindAnimation(std::string_view name) const;
    const std::vector<Animation>& Animations() const { return _animations; }
    const std::vector<std::string>& Skins() const { return _skins; }

private:
    std::string _name;
    std::vector<Animation> _animations;
    std::vector<std::string> _skins;
};

// Plays a skeleton's animations on numbered tracks: each track has a current entry and a queue.
// Headless: the pose is not computed, but track times, completions and events are. Time is scaled
// by the frame's time scale and the component's own.
class SkeletonAnimation : public Behaviour, public Animated {
public:
    struct TrackState {
        std::string animation;
        bool loop = false;
        float time = 0.f;  // seconds into the animation (wraps for loops)
        float duration = 0.f;
        int queued = 0;
    };

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void Advance(const TimeState& time) override;

    // A copy has empty tracks and plays its starting animation when it is first enabled.
    static void VisitFields(FieldVisitor<SkeletonAnimation> auto& v) {
        v.Field(&SkeletonAnimation::_data, &SkeletonAnimation::read_skeleton);
        v.Field("animation", &SkeletonAnimation::_starting_animation);
        v.Field("loop", &SkeletonAnimation::_starting_loop);
        v.Field("time_scale", &SkeletonAnimation::_time_scale, &SkeletonAnimation::SetTimeScale);
    }

    const std::shared_ptr<const SkeletonData>& Data() const { return _data; }
    void SetData(std::shared_ptr<const SkeletonData> data);
    // The animation played when the component is first enabled, and its loop flag.
    const std::string& StartingAnimation() const { return _starting_animation; }
    void SetStartingAnimation(std::string name) { _starting_animation = std::move(name); }
    bool StartingLoop() const { return _starting_loop; }
    void SetStartingLoop(bool loop) { _starting_loop = loop; }
    float TimeScale() const { return _time_scale; }
    void SetTimeScale(float scale) { _time_scale = scale < 0.f ? 0.f : scale; }

    // Replaces the track's current entry and drops its queue. False (and a warning) for a name the
    // skeleton does not have; the track is left as it was.
    bool SetAnimation(int track, std::string_view name, bool loop);
    // Queues an entry after the track's last one. With a delay above 0 it starts that many seconds
    // after the previous entry started; otherwise at the previous entry's end plus the delay. An
    // empty track starts it after the delay. False (and a warning) for an unknown name.
    bool AddAnimation(int track, std::string_view name, bool loop, float delay);
    void ClearTracks();
    void ClearTrack(int track);
    // Sets the current entry's time on the track (0 shows its first pose); false for an empty track.
    bool SetTrackTime(int track, float seconds);
    // Chooses a skin the skeleton lists; false (and a warning) for one it does not, keeping the skin.
    bool SetSkin(std::string_view name);
    const std::string& Skin() const { return _skin; }
    // Puts bones and slots back in their setup pose; the tracks go on.
    void SetToSetupPose() { ++_setup_pose_count; }
    int SetupPoseCount() const { return _setup_pose_count; }
    // Advances every track by `delta` seconds now and applies the pose (0 applies the current pose).
    void Update(float delta);
    using Behaviour::Update;

    // Null when the track is empty.
    const TrackState* Track(int track) const;
    std::vector<int> Tracks() const;
    int ApplyCount() const { return _apply_count; }

    // Track index and animation name, when an entry reaches its end (every loop for looping ones).
    Signal<int, const std::string&>& Complete() { return _complete; }
    // Track index, animation name and event name.
    Signal<int, const std::string&, const std::string&>& EventFired() { return _event; }

private:
    // "skeleton": the skeleton's description (see SkeletonData::Parse), named by "skeleton_name".
    static void read_skeleton(SkeletonAnimation& skeleton, const TemplateProperties& p);

    struct Entry {
        const SkeletonData::Animation* animation = nullptr;
        bool loop = false;
        float delay = 0.f;  // seconds after the previous entry's start (or the track's empty time)
        float time = -1.f;  // track time since the entry started; below 0 while waiting
        size_t next_event = 0;
        int completions = 0;
        // Track times below this fire nothing: the next event's time or the cycle's end, as the
        // last play found them. Only that play sets it; whatever else moves the entry resets it.
        float quiet_until = -std::numeric_limits<float>::infinity();
    };
    struct TrackData {
        int index = 0;
        std::deque<Entry> entries;  // front is current
        float waiting = 0.f;        // time spent waiting for the first entry
    };
    // The track of that index, or null; the one made empty when there is none, for the second.
    const TrackData* find_track(int index) const;
    TrackData* find_track(int index) {
        return const_cast<TrackData*>(static_cast<const SkeletonAnimation&>(*this).find_track(index));
    }
    TrackData& track(int index);
    const SkeletonData::Animation* find(std::string_view name) const;
    void advance(float delta);
    // The frame's long way: the tracks from that place in the list on, each found again by index.
    void advance_listed(size_t first, float delta);
    static constexpr size_t kListedInPlace = 8;
    void advance_track(int index, float delta);
    void play_entry(int index, Entry& entry, float from, float to);

    std::shared_ptr<const SkeletonData> _data;
    std::string _starting_animation;
    bool _starting_loop = false;
    bool _started_animation = false;
    float _time_scale = 1.f;
    // In index order. A skeleton has a few and walks them every frame, which a list held in one
    // block does without stepping from node to scattered node.
    std::vector<TrackData> _tracks;
    mutable std::map<int, TrackState> _views;
    std::uint64_t _generation = 0;  // bumped by every change of the tracks
    int _apply_count = 0;
    int _setup_pose_count = 0;
    std::string _skin;
    Signal<int, const std::string&> _complete;
    Signal<int, const std::string&, const std::string&> _event;
};

void RegisterSkeletonAnimationComponent();

}  // namespace engine
