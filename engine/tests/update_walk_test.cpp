#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/testing/frame_loop.h"
#include "engine/testing/tree_changes.h"

namespace {

using engine::Ref;

class UpdateProbe;
class LateOnlyProbe;

// What the update walks should do, worked out plainly: in each walk, every probe listed before it
// began is reached in the order it was added, exactly when it is active, enabled and not marked for
// destruction as the walk gets there; the late walk reaches only those already started.
struct UpdateWalks {
    struct Entry {
        Ref<UpdateProbe> probe;
        int walk;  // the walk it was added in, or -1 between walks
    };
    void Listed(UpdateProbe& probe);
    void Reached(UpdateProbe& probe, bool late);
    // No probe between the last one reached and `end`, in the order added, was due.
    void PassedOverUpTo(size_t end, bool late);
    void Begin() {
        ++walk;
        walking = true;
        next = 0;
    }

    engine::testing::TreeChanges<UpdateProbe>* changes = nullptr;
    std::vector<Entry> listed;
    int walk = 0;
    bool walking = false;
    size_t next = 0;  // in `listed`, after the last probe reached in this walk
    int reached = 0;
    int passed_over = 0;
    int late_only_calls = 0;
};

UpdateWalks* g_walks = nullptr;

// Notes its hooks, and sometimes changes the tree from inside one, as game code does.
class UpdateProbe : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<UpdateProbe> auto&) {}
    void Awake() override {
        if (g_walks) g_walks->Listed(*this);
    }
    void Start() override {
        EXPECT_FALSE(started) << "probe " << slot << " started twice";
        EXPECT_TRUE(IsActiveAndEnabled()) << "probe " << slot << " started while not active";
        started = true;
    }
    void Update() override { reach(false); }
    void LateUpdate() override { reach(true); }

    size_t slot = 0;  // in the order added
    bool started = false;

private:
    void reach(bool late) {
        if (!g_walks) return;
        g_walks->Reached(*this, late);
        if (g_walks->changes->Random().Range(0, 4) == 0) g_walks->changes->Change();
    }
};

// A behaviour with only a late hook: the first walk starts it without calling anything.
class LateOnlyProbe : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<LateOnlyProbe> auto&) {}
    void LateUpdate() override {
        EXPECT_TRUE(IsActiveAndEnabled());
        if (g_walks) ++g_walks->late_only_calls;
    }
};

void UpdateWalks::Listed(UpdateProbe& probe) {
    probe.slot = listed.size();
    listed.push_back({&probe, walking ? walk : -1});
}

void UpdateWalks::Reached(UpdateProbe& probe, bool late) {
    ++reached;
    EXPECT_TRUE(walking);
    EXPECT_NE(listed[probe.slot].walk, walk) << "probe " << probe.slot << " was added during this walk";
    EXPECT_GE(probe.slot, next) << "probe " << probe.slot << " reached out of order";
    EXPECT_TRUE(probe.IsActiveAndEnabled()) << "probe " << probe.slot << " reached while not active";
    EXPECT_FALSE(probe.IsDestroyed()) << "probe " << probe.slot << " reached while marked";
    EXPECT_TRUE(probe.started) << "probe " << probe.slot << " reached before it started";
    PassedOverUpTo(probe.slot, late);
    next = probe.slot + 1;
}

void UpdateWalks::PassedOverUpTo(size_t end, bool late) {
    for (size_t i = next; i < end && i < listed.size(); ++i) {
        UpdateProbe* probe = listed[i].probe.Get();
        if (!probe || probe->IsDestroyed() || listed[i].walk == walk) continue;
        if (late && !probe->started) continue;
        ++passed_over;
        EXPECT_FALSE(probe->IsActiveAndEnabled()) << "probe " << i << " passed over while active";
    }
}

TEST(UpdateWalk, ReachesWhatIsActiveAndEnabledInOrderThroughEveryChangeOfTheTree) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        UpdateWalks walks;
        g_walks = &walks;
        {
            engine::testing::FrameLoop loop;
            engine::testing::TreeChanges<UpdateProbe> changes(loop.root, seed);
            walks.changes = &changes;
            // The update hooks come after the update walk, the end-of-frame hooks after the late one;
            // the tasks between them change nothing here.
            loop.engine.AddFrameHook(engine::FramePhase::Poll, [&] { walks.Begin(); });
            loop.engine.AddFrameHook(engine::FramePhase::Update, [&] {
                walks.PassedOverUpTo(walks.listed.size(), false);
                walks.Begin();
            });
            loop.engine.AddFrameHook(engine::FramePhase::Animate, [&] {
                walks.PassedOverUpTo(walks.listed.size(), true);
                walks.walking = false;
            });
            for (int change = 0; change < 40; ++change) changes.Change();  // a tree to start from
            for (int frame = 0; frame < 400 && !testing::Test::HasFailure(); ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                for (int change = 0; change < 3; ++change) changes.Change();
                // Now and then a behaviour with only a late hook, on an object drawn from the tree.
                if (changes.Random().Range(0, 8) == 0) {
                    const auto nodes = engine::testing::SubtreeOf(loop.root);
                    nodes[static_cast<size_t>(changes.Random().Range(0, static_cast<int>(nodes.size())))]
                        ->AddComponent<LateOnlyProbe>();
                }
                loop.RunFrames(1);
            }
        }
        g_walks = nullptr;
        // The changes reached both sides of the walks often enough to mean something.
        EXPECT_GT(walks.reached, 1000);
        EXPECT_GT(walks.passed_over, 1000);
        EXPECT_GT(walks.late_only_calls, 50);
    }
}

}  // namespace
