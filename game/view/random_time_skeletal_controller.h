#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/skeleton_animation.h"
#include "framework/core/vexa_behaviour.h"
#include "game/view/vector2_int.h"

namespace game {

// An animation name with its loop flag, for lists of skeletal animations to pick from.
struct RandomSkeletalAnimation {
    std::string AnimationName;
    bool Loop = false;
};

// Hides a skeletal animation for a random gap, then shows it playing one random animation once
// (optionally at a random place), and starts over when it has played.
class RandomTimeSkeletalController : public vexa::VexaBehaviour {
public:
    float MinGapTime = 6.f;  // seconds
    float MaxGapTime = 12.f;
    std::vector<std::string> RandomAnimationNameList;
    bool randomPos = false;

    // The draws come from here. Without one set, the first draw seeds one from the game's random
    // source, so each controller keeps a sequence of its own.
    void SetRandom(engine::Random random) { _random = random; }

    float NextPlayTime() const { return _next_play_time; }
    const std::string& NextPlayAnimationName() const { return _next_play_animation_name; }
    Vector2Int NextPlayAnimationPos() const { return _next_play_animation_pos; }

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    static void VisitFields(engine::FieldVisitor<RandomTimeSkeletalController> auto& v) {
        using C = RandomTimeSkeletalController;
        v.Field("min_gap_time", &C::MinGapTime);
        v.Field("max_gap_time", &C::MaxGapTime);
        v.Field("animations", &C::RandomAnimationNameList);
        v.Field("random_pos", &C::randomPos);
    }

private:
    void on_create();
    void prepare_next_play();
    engine::Random& random();

    bool _created = false;
    std::optional<engine::Random> _random;
    engine::Ref<engine::SkeletonAnimation> _skeletal_view;
    engine::Signal<int, const std::string&>::Id _complete_id = 0;
    float _next_play_time = 0.f;
    std::string _next_play_animation_name;
    Vector2Int _next_play_animation_pos;
    float _escape_time = 0.f;
};

}  // namespace game
