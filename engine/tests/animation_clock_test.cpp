#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/animation_clock.h"
#include "engine/animator.h"
#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/particle_effect.h"
#include "engine/skeleton_animation.h"
#include "engine/testing/frame_loop.h"
#include "engine/testing/tree_changes.h"

namespace {

using engine::Ref;

class ClockProbe;

// What the clock should do, worked out plainly: in one walk, every probe that joined before it is
// advanced, in join order, exactly when it is active and enabled as the walk reaches it.
struct ClockWalks {
    struct Joined {
        Ref<ClockProbe> probe;
        int walk;  // the walk it joined in, or -1 between walks
    };
    void Joins(ClockProbe& probe);
    void Advanced(ClockProbe& probe);
    // No probe between the last one advanced and `end`, in join order, was due.
    void PassedOverUpTo(size_t end);

    engine::testing::TreeChanges<ClockProbe>* changes = nullptr;
    std::vector<Joined> joined;
    int walk = 0;
    bool walking = false;
    size_t next = 0;  // in `joined`, after the last probe advanced in this walk
    int advances = 0;
    int passed_over = 0;
};

ClockWalks* g_walks = nullptr;

// Notes its advances, and sometimes changes the tree from inside one, as an animation event may.
class ClockProbe : public engine::Behaviour, public engine::Animated {
public:
    static void VisitFields(engine::FieldVisitor<ClockProbe> auto&) {}
    void Awake() override {
        GetEngine().GetAnimationClock().Join(*this, *this);
        if (g_walks) g_walks->Joins(*this);
    }
    void OnDestroy() override { GetEngine().GetAnimationClock().Leave(*this); }
    void Advance(const engine::TimeState&) override {
        // As every animated component does: one marked for destruction stands still until it goes.
        if (IsDestroyed() || !g_walks) return;
        g_walks->Advanced(*this);
        if (g_walks->changes->Random().Range(0, 4) == 0) g_walks->changes->Change();
    }
    size_t slot = 0;  // in the join order
};

void ClockWalks::Joins(ClockProbe& probe) {
    probe.slot = joined.size();
    joined.push_back({&probe, walking ? walk : -1});
}

void ClockWalks::Advanced(ClockProbe& probe) {
    ++advances;
    EXPECT_TRUE(walking);
    EXPECT_NE(joined[probe.slot].walk, walk) << "probe " << probe.slot << " joined during this walk";
    EXPECT_GE(probe.slot, next) << "probe " << probe.slot << " advanced out of join order";
    EXPECT_TRUE(probe.IsActiveAndEnabled()) << "probe " << probe.slot << " advanced while not active";
    PassedOverUpTo(probe.slot);
    next = probe.slot + 1;
}

void ClockWalks::PassedOverUpTo(size_t end) {
    for (size_t i = next; i < end && i < joined.size(); ++i) {
        ClockProbe* probe = joined[i].probe.Get();
        if (!probe || probe->IsDestroyed() || joined[i].walk == walk) continue;
        ++passed_over;
        EXPECT_FALSE(probe->IsActiveAndEnabled()) << "probe " << i << " passed over while active";
    }
}

TEST(AnimationClock, AdvancesWhatIsActiveAndEnabledThroughEveryChangeOfTheTree) {
    engine::testing::FrameLoop loop;
    engine::testing::TreeChanges<ClockProbe> changes(loop.root, 59);
    ClockWalks walks;
    walks.changes = &changes;
    g_walks = &walks;
    // Nothing between the update hooks and the clock changes the tree.
    loop.engine.AddFrameHook(engine::FramePhase::Update, [&] {
        ++walks.walk;
        walks.walking = true;
        walks.next = 0;
    });
    // After the clock: whatever its walk did not reach was not due either.
    loop.engine.AddFrameHook(engine::FramePhase::Animate, [&] {
        walks.PassedOverUpTo(walks.joined.size());
        walks.walking = false;
    });
    engine::testing::RunFramesThroughChanges(
        loop, changes, 400, [] {},
        [&] { EXPECT_EQ(loop.engine.GetAnimationClock().AwakeCount(), changes.ActiveAndEnabledCount()); });
    g_walks = nullptr;
    // The changes reached both sides of the walk often enough to mean something.
    EXPECT_GT(walks.advances, 500);
    EXPECT_GT(walks.passed_over, 500);
}

// A behaviour with two animated parts, which joins the clock twice: a notice of its behaviour reaches
// both of its entries.
class TwinProbe : public engine::Behaviour {
public:
    struct Part : engine::Animated {
        void Advance(const engine::TimeState&) override { ++advances; }
        int advances = 0;
    };
    static void VisitFields(engine::FieldVisitor<TwinProbe> auto&) {}
    void Awake() override {
        for (Part& part : parts) GetEngine().GetAnimationClock().Join(part, *this);
    }
    void OnDestroy() override {
        for (Part& part : parts) GetEngine().GetAnimationClock().Leave(part);
    }
    Part parts[2];
};

TEST(AnimationClock, ABehaviourWithTwoPartsWakesAndSleepsBothThroughEveryChangeOfTheTree) {
    for (const std::uint64_t seed : {4u, 29u, 71u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::testing::FrameLoop loop;
        engine::testing::TreeChanges<TwinProbe> changes(loop.root, seed);
        struct Before {
            Ref<TwinProbe> twin;
            int advances[2];
            bool due;
        };
        std::vector<Before> before;
        // Nothing between the update hooks and the clock changes the tree.
        loop.engine.AddFrameHook(engine::FramePhase::Update, [&] {
            before.clear();
            for (TwinProbe* twin : changes.Behaviours())
                before.push_back(
                    {twin, {twin->parts[0].advances, twin->parts[1].advances}, twin->IsActiveAndEnabled()});
        });
        int moved = 0;
        int stood = 0;
        loop.engine.AddFrameHook(engine::FramePhase::Animate, [&] {
            for (const Before& b : before) {
                const TwinProbe* twin = b.twin.Get();
                ASSERT_NE(twin, nullptr);
                for (int part = 0; part < 2; ++part)
                    EXPECT_EQ(twin->parts[part].advances - b.advances[part], b.due ? 1 : 0)
                        << "part " << part << " on " << twin->GetObject().Name();
                ++(b.due ? moved : stood);
            }
        });
        engine::testing::RunFramesThroughChanges(
            loop, changes, 300, [] {},
            [&] {
                EXPECT_EQ(loop.engine.GetAnimationClock().AwakeCount(), 2 * changes.ActiveAndEnabledCount());
            });
        EXPECT_GT(moved, 300);
        EXPECT_GT(stood, 300);
    }
}

// Seeded tree changes over 300 frames: before each clock pass `ready` readies every part and says
// whether the pass should move it; after the pass, what `progress_of` reads of each part must have
// changed exactly when it was due. `after_frame` looks at the clock once the frame has taken out
// what was marked.
struct DueCounts {
    int moved = 0;
    int stood = 0;
    int stood_enabled = 0;  // of those that stood, the active and enabled ones
};
template <class P, class Ready, class ProgressOf, class AfterFrame>
DueCounts ExpectMovesExactlyWhenDue(std::uint64_t seed, Ready ready, ProgressOf progress_of,
                                    AfterFrame after_frame) {
    engine::testing::FrameLoop loop;
    engine::testing::TreeChanges<P> changes(loop.root, seed);
    struct Before {
        Ref<P> part;
        decltype(progress_of(std::declval<const P&>())) progress;
        bool due;
    };
    std::vector<Before> before;
    // Nothing between the update hooks and the clock changes the tree.
    loop.engine.AddFrameHook(engine::FramePhase::Update, [&] {
        before.clear();
        for (P* part : changes.Behaviours()) {
            const bool due = ready(*part);
            before.push_back({part, progress_of(*part), due});
        }
    });
    DueCounts counts;
    // After the clock and before the end of the frame takes out what was marked.
    loop.engine.AddFrameHook(engine::FramePhase::Animate, [&] {
        for (const Before& b : before) {
            const P* part = b.part.Get();
            ASSERT_NE(part, nullptr);
            const bool went_on = progress_of(*part) != b.progress;
            EXPECT_EQ(went_on, b.due) << "on " << part->GetObject().Name();
            if (b.due) {
                ++counts.moved;
            } else {
                ++counts.stood;
                if (part->IsActiveAndEnabled()) ++counts.stood_enabled;
            }
        }
    });
    engine::testing::RunFramesThroughChanges(
        loop, changes, 300, [] {}, [&] { after_frame(loop, changes); });
    return counts;
}

// The animated components themselves leave to the clock the question whether they are active and
// enabled: each moves on in exactly the frames in which it was as the clock came to it.
template <class P>
struct Moves;
template <>
struct Moves<engine::SkeletonAnimation> {
    static void Ready(engine::SkeletonAnimation&) {}
    static float Progress(const engine::SkeletonAnimation& s) { return static_cast<float>(s.ApplyCount()); }
};
template <>
struct Moves<engine::ParticleEffect> {
    // Looping for longer than the test runs, so that a playing effect's time always moves.
    static void Ready(engine::ParticleEffect& effect) {
        effect.SetDuration(1000.f);
        effect.SetLoop(true);
        effect.Play();
    }
    static float Progress(const engine::ParticleEffect& effect) { return effect.Time(); }
};

template <class P>
class AnimatedParts : public testing::Test {};
using AnimatedKinds = testing::Types<engine::SkeletonAnimation, engine::ParticleEffect>;
TYPED_TEST_SUITE(AnimatedParts, AnimatedKinds);

TYPED_TEST(AnimatedParts, MoveOnlyInFramesInWhichTheyAreActiveAndEnabled) {
    using P = TypeParam;
    for (const std::uint64_t seed : {3u, 17u, 58u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const DueCounts counts = ExpectMovesExactlyWhenDue<P>(
            seed,
            [](P& part) {
                Moves<P>::Ready(part);
                return part.IsActiveAndEnabled();
            },
            [](const P& part) { return Moves<P>::Progress(part); }, [](auto&, auto&) {});
        // Both sides came up often enough to mean something.
        EXPECT_GT(counts.moved, 300);
        EXPECT_GT(counts.stood, 300);
    }
}

// Parts that rest out of the walk while they have nothing to move: through every change of the tree
// and random plays and stops (some ending inside the walk), each moves on in exactly the frames in
// which it was active and enabled and had something playing, and the walk lists exactly those.
template <class P>
struct Plays;
template <>
struct Plays<engine::ParticleEffect> {
    using Progress = float;
    static void Change(engine::ParticleEffect& effect, engine::Random& random) {
        switch (random.Range(0, 8)) {
            case 0:
                // Ends two or three frames on, inside the clock's walk.
                effect.SetDuration(random.Range(0.15f, 0.3f));
                effect.Play();
                break;
            case 1:
                effect.Replay();
                break;
            case 2:
                effect.Stop();
                break;
        }
    }
    static bool Moving(const engine::ParticleEffect& effect) { return effect.IsPlaying(); }
    static Progress Of(const engine::ParticleEffect& effect) { return effect.Time(); }
};
template <>
struct Plays<engine::Animator> {
    using Progress = std::tuple<float, float, bool, bool>;
    static void Change(engine::Animator& animator, engine::Random& random) {
        // A copy may come without the state.
        if (!animator.FindState("Go")) {
            animator.SetDefaultLength(0.25f);
            animator.AddState({"Go", {}, {}});
        }
        const int layer = random.Range(0, 3) == 0 ? 1 : 0;
        switch (random.Range(0, 8)) {
            case 0:
                animator.Play("Go", layer);
                break;
            case 1:
                animator.Play("Go", layer, random.Range(0.f, 1.f));
                break;
            case 2:
                // At its end: ends with the next advance.
                animator.Play("Go", layer, 1.f);
                break;
            case 3:
                // The same state again, in place: its layers start over.
                if (random.Range(0, 4) == 0) animator.AddState({"Go", {}, {}});
                break;
        }
    }
    static bool Moving(const engine::Animator& animator) {
        return animator.IsPlaying(0) || animator.IsPlaying(1);
    }
    // A state played at its end moves no time: it only ends.
    static Progress Of(const engine::Animator& animator) {
        return {animator.StateTime(0), animator.StateTime(1), animator.IsPlaying(0), animator.IsPlaying(1)};
    }
};

template <class P>
class RestingParts : public testing::Test {};
using RestingKinds = testing::Types<engine::ParticleEffect, engine::Animator>;
TYPED_TEST_SUITE(RestingParts, RestingKinds);

TYPED_TEST(RestingParts, MoveInExactlyTheFramesInWhichTheyAreActiveEnabledAndPlaying) {
    using P = TypeParam;
    for (const std::uint64_t seed : {5u, 23u, 64u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random plays(seed * 31 + 1);
        const DueCounts counts = ExpectMovesExactlyWhenDue<P>(
            seed,
            [&](P& part) {
                Plays<P>::Change(part, plays);
                return part.IsActiveAndEnabled() && Plays<P>::Moving(part);
            },
            [](const P& part) { return Plays<P>::Of(part); },
            [](engine::testing::FrameLoop& loop, engine::testing::TreeChanges<P>& changes) {
                int moving = 0;
                for (const P* part : changes.Behaviours())
                    if (part->IsActiveAndEnabled() && Plays<P>::Moving(*part)) ++moving;
                // Once the sweep has taken out what was marked, the walk lists exactly these.
                EXPECT_EQ(loop.engine.GetAnimationClock().MovingCount(), moving);
            });
        // Both sides came up often enough to mean something.
        EXPECT_GT(counts.moved, 300);
        EXPECT_GT(counts.stood_enabled, 300);
    }
}

}  // namespace
