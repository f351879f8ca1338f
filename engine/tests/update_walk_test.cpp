#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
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
            engine::testing::RunFramesThroughChanges(
                loop, changes, 400,
                [&] {
                    // Now and then a behaviour with only a late hook, on an object drawn from the tree.
                    if (changes.Random().Range(0, 8) != 0) return;
                    const auto nodes = engine::testing::SubtreeOf(loop.root);
                    nodes[static_cast<size_t>(changes.Random().Range(0, static_cast<int>(nodes.size())))]
                        ->AddComponent<LateOnlyProbe>();
                },
                [] {});
        }
        g_walks = nullptr;
        // The changes reached both sides of the walks often enough to mean something.
        EXPECT_GT(walks.reached, 1000);
        EXPECT_GT(walks.passed_over, 1000);
        EXPECT_GT(walks.late_only_calls, 50);
    }
}

// The late walk with few behaviours that have a late hook among many that have none: which late
// probes a frame reaches, against the plain rule, while they are woken and put to sleep between
// frames and from inside the update walk that comes just before it.
class LateProbe;

struct LateWalks {
    explicit LateWalks(std::uint64_t seed) : random(seed) {}
    // Those to reach: started, active and enabled, and not marked, as the late walk comes.
    std::vector<LateProbe*> Due() const;
    LateProbe* Pick();

    engine::Random random;
    std::vector<Ref<LateProbe>> made;
    std::vector<LateProbe*> reached;  // in this frame's late walk
};

LateWalks* g_late = nullptr;

class LateProbe : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<LateProbe> auto&) {}
    void Awake() override {
        if (g_late) g_late->made.emplace_back(this);
    }
    void Start() override { started = true; }
    void LateUpdate() override {
        if (g_late) g_late->reached.push_back(this);
    }

    bool started = false;
};

// Has no late hook; now and then switches a late probe or its object from its update.
class LateWaker : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<LateWaker> auto&) {}
    void Update() override {
        if (!g_late || g_late->random.Range(0, 3) != 0) return;
        LateProbe* probe = g_late->Pick();
        if (!probe) return;
        if (g_late->random.Range(0, 2) == 0)
            probe->SetEnabled(!probe->Enabled());
        else if (probe->GetObject().Parent())  // the root stays on
            probe->GetObject().SetActive(!probe->GetObject().ActiveSelf());
    }
};

std::vector<LateProbe*> LateWalks::Due() const {
    std::vector<LateProbe*> due;
    for (const auto& ref : made)
        if (LateProbe* p = ref.Get(); p && !p->IsDestroyed() && p->started && p->IsActiveAndEnabled())
            due.push_back(p);
    return due;
}

LateProbe* LateWalks::Pick() {
    std::vector<LateProbe*> live;
    for (const auto& ref : made)
        if (LateProbe* p = ref.Get(); p && !p->IsDestroyed()) live.push_back(p);
    if (live.empty()) return nullptr;
    return live[static_cast<size_t>(random.Range(0, static_cast<int>(live.size())))];
}

TEST(UpdateWalk, TheLateWalkReachesEveryDueLateHookAsTheyWakeAndSleep) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LateWalks walks(seed);
        g_late = &walks;
        int quiet_frames = 0;   // no late probe due
        int late_frames = 0;    // some due
        int woken_in_walk = 0;  // none active as the frame began, some due as the late walk came
        {
            engine::testing::FrameLoop loop;
            engine::testing::TreeChanges<LateWaker> changes(loop.root, seed + 100);
            int active_at_start = 0;
            loop.engine.AddFrameHook(engine::FramePhase::Poll, [&] {
                walks.reached.clear();
                active_at_start = 0;
                for (const auto& ref : walks.made)
                    if (LateProbe* p = ref.Get(); p && !p->IsDestroyed() && p->IsActiveAndEnabled())
                        ++active_at_start;
            });
            loop.engine.AddFrameHook(engine::FramePhase::Animate, [&] {
                std::vector<LateProbe*> due = walks.Due();
                std::vector<LateProbe*> reached = walks.reached;
                std::sort(due.begin(), due.end());
                std::sort(reached.begin(), reached.end());
                EXPECT_EQ(reached, due);
                (due.empty() ? quiet_frames : late_frames) += 1;
                if (active_at_start == 0 && !due.empty()) ++woken_in_walk;
            });
            for (int change = 0; change < 30; ++change) changes.Change();
            for (int frame = 0; frame < 600 && !testing::Test::HasFailure(); ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                changes.Change();
                const auto nodes = engine::testing::SubtreeOf(loop.root);
                auto node = [&] {
                    return nodes[static_cast<size_t>(walks.random.Range(0, static_cast<int>(nodes.size())))];
                };
                switch (walks.random.Range(0, 8)) {
                    case 0:
                        node()->AddComponent<LateProbe>();
                        break;
                    case 1:
                        if (LateProbe* p = walks.Pick()) engine::Destroy(*p);
                        break;
                    case 2:
                    case 3:
                        if (LateProbe* p = walks.Pick()) p->SetEnabled(!p->Enabled());
                        break;
                    default:
                        break;
                }
                loop.RunFrames(1);
            }
        }
        g_late = nullptr;
        // Both sides of the gate, and wakes from the update walk just before it, often enough to count.
        EXPECT_GT(quiet_frames, 50);
        EXPECT_GT(late_frames, 50);
        EXPECT_GT(woken_in_walk, 5);
    }
}

// A type with only a Start, beside behaviours with an update that change the tree from inside it:
// each is started exactly once, in the first update walk that finds it active and enabled, however
// often it goes to sleep and wakes before and after.
class StartOnlyProbe;

struct StartWalks {
    explicit StartWalks(std::uint64_t seed) : random(seed) {}
    // Any probe made, destroyed or not; null once freed.
    StartOnlyProbe* Pick() {
        if (made.empty()) return nullptr;
        return made[static_cast<size_t>(random.Range(0, static_cast<int>(made.size())))].Get();
    }

    engine::Random random;
    std::vector<Ref<StartOnlyProbe>> made;
    int walk = 0;
    bool walking = false;
    int started = 0;
};

StartWalks* g_starts = nullptr;

class StartOnlyProbe : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<StartOnlyProbe> auto&) {}
    void Awake() override {
        if (!g_starts) return;
        g_starts->made.emplace_back(this);
        made_in = g_starts->walking ? g_starts->walk : -1;
    }
    void Start() override {
        EXPECT_EQ(starts, 0) << "started twice";
        EXPECT_TRUE(IsActiveAndEnabled()) << "started while not active";
        ++starts;
        if (g_starts) ++g_starts->started;
    }

    int starts = 0;
    int made_in = -1;  // the walk it was made in, or -1 between walks
};

// Switches start-only probes and their objects off from its update, and adds new ones.
class StartSwitcher : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<StartSwitcher> auto&) {}
    void Update() override {
        if (!g_starts || g_starts->random.Range(0, 3) != 0) return;
        StartOnlyProbe* probe = g_starts->Pick();
        if (!probe || probe->IsDestroyed()) return;
        // Only switched off from inside the walk: one that stands active as the walk ends stood so all
        // through it, so the walk must have reached it active.
        switch (g_starts->random.Range(0, 3)) {
            case 0:
                probe->SetEnabled(false);
                break;
            case 1:
                if (probe->GetObject().Parent()) probe->GetObject().SetActive(false);
                break;
            case 2:
                probe->GetObject().AddComponent<StartOnlyProbe>();
                break;
        }
    }
};

TEST(UpdateWalk, AStartOnlyBehaviourStartsOnceInTheFirstWalkThatFindsItActive) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StartWalks walks(seed);
        g_starts = &walks;
        int waiting_checked = 0;  // probes seen not yet started as a walk ended
        int woken_again = 0;      // started probes seen active again after a sleep
        {
            engine::testing::FrameLoop loop;
            engine::testing::TreeChanges<StartSwitcher> changes(loop.root, seed + 200);
            std::vector<bool> was_active;
            loop.engine.AddFrameHook(engine::FramePhase::Poll, [&] {
                ++walks.walk;
                walks.walking = true;
            });
            // After the update walk: every probe made before it that stands active and enabled now
            // has started, and none has started twice.
            loop.engine.AddFrameHook(engine::FramePhase::Update, [&] {
                walks.walking = false;
                was_active.resize(walks.made.size(), false);
                for (size_t i = 0; i < walks.made.size(); ++i) {
                    StartOnlyProbe* p = walks.made[i].Get();
                    const bool active = p && !p->IsDestroyed() && p->IsActiveAndEnabled();
                    if (active && p->made_in != walks.walk) {
                        EXPECT_EQ(p->starts, 1) << "probe " << i << " active after the walk";
                        if (!was_active[i] && p->starts == 1) ++woken_again;
                    }
                    if (p && p->starts == 0) ++waiting_checked;
                    was_active[i] = active;
                }
            });
            for (int change = 0; change < 30; ++change) changes.Change();
            for (int frame = 0; frame < 500 && !testing::Test::HasFailure(); ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                changes.Change();
                const auto nodes = engine::testing::SubtreeOf(loop.root);
                engine::Object* node =
                    nodes[static_cast<size_t>(walks.random.Range(0, static_cast<int>(nodes.size())))];
                switch (walks.random.Range(0, 6)) {
                    case 0:
                        node->AddComponent<StartOnlyProbe>().SetEnabled(walks.random.Range(0, 2) == 0);
                        break;
                    case 1:
                        if (StartOnlyProbe* p = walks.Pick()) p->SetEnabled(!p->Enabled());
                        break;
                    default:
                        break;
                }
                loop.RunFrames(1);
            }
        }
        g_starts = nullptr;
        EXPECT_GT(walks.started, 50);
        EXPECT_GT(waiting_checked, 1000);
        EXPECT_GT(woken_again, 20);
    }
}

// Its Start does what it is told to, to its own behaviour or its object, before its first Update.
class StartThenUpdate : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<StartThenUpdate> auto&) {}
    void Start() override {
        if (in_start) in_start(*this);
    }
    void Update() override { ++*updates; }
    std::function<void(StartThenUpdate&)> in_start;
    int* updates = nullptr;  // outside: one marked in its Start is gone when the frame ends
};

TEST(UpdateWalk, AStartThatSwitchesItsBehaviourOffLeavesOutItsFirstUpdate) {
    struct Case {
        const char* what;
        std::function<void(StartThenUpdate&, engine::Object& off_holder)> in_start;
        int updates;  // in the frame of its Start
    };
    const Case cases[] = {
        {"does nothing", [](StartThenUpdate&, engine::Object&) {}, 1},
        {"disables itself", [](StartThenUpdate& b, engine::Object&) { b.SetEnabled(false); }, 0},
        {"switches its object off",
         [](StartThenUpdate& b, engine::Object&) { b.GetObject().SetActive(false); }, 0},
        {"switches its parent off",
         [](StartThenUpdate& b, engine::Object&) { b.GetObject().Parent()->SetActive(false); }, 0},
        {"moves under an inactive node",
         [](StartThenUpdate& b, engine::Object& off) { b.GetObject().SetParent(&off); }, 0},
        // Marked, it is still active and enabled until the frame's end.
        {"marks itself for destruction", [](StartThenUpdate& b, engine::Object&) { engine::Destroy(b); }, 1},
        {"disables itself and enables itself again",
         [](StartThenUpdate& b, engine::Object&) {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::FrameLoop loop;
        engine::Object& off = loop.root.CreateChild("off");
        off.SetActive(false);
        engine::Object& parent = loop.root.CreateChild("parent");
        auto& probe = parent.CreateChild("probe").AddComponent<StartThenUpdate>();
        // A later one in the same walk still runs, whatever the first did.
        auto& after = loop.root.CreateChild("after").AddComponent<StartThenUpdate>();
        probe.in_start = [&](StartThenUpdate& b) { c.in_start(b, off); };
        int probe_updates = 0;
        int after_updates = 0;
        probe.updates = &probe_updates;
        after.updates = &after_updates;
        loop.RunFrames(1);
        EXPECT_EQ(probe_updates, c.updates);
        EXPECT_EQ(after_updates, 1);
    }
}

}  // namespace
