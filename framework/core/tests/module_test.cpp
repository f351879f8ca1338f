#include "framework/core/module.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/testing/headless_test.h"
#include "framework/testing/probe.h"

namespace vexa::testing {
namespace {

using Journal = std::vector<std::string>;
struct WalkScript;
struct RealWorld;
struct ModelWorld;

class ModuleTest : public HeadlessTest {
protected:
    ModuleTest() { Probe::script = &script; }
    ~ModuleTest() override { Probe::script = nullptr; }

    // Journal lines that end with `suffix` ("init", "tick", ...), in order.
    Journal only(const std::string& suffix) const {
        Journal out;
        for (const auto& line : script.journal)
            if (line.ends_with("." + suffix)) out.push_back(line);
        return out;
    }
    // Grows one seeded tree shape twice, as modules under a `Top` driven by `real` and as the plain
    // recursion's model, and starts the modules: each node's hooks are `hooks(node)`.
    template <class Top>
    void StartTwins(unsigned seed, WalkScript& real_script, RealWorld& real, ModelWorld& model,
                    unsigned char (*hooks)(int), Top*& top);
    Probe::Script script;
};

TEST_F(ModuleTest, ChildrenStartDepthFirstOneAfterAnother) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
        co_await p.Register<P<3>>();
    };
    script.init["P<1>"] = [](Probe& p) -> engine::Task { co_await p.Register<P<11>>(); };
    auto& parent = StartModule<P<0>>();
    EXPECT_EQ(only("init"), (Journal{"P<0>.init", "P<1>.init", "P<11>.init", "P<2>.init", "P<3>.init"}));
    EXPECT_TRUE(parent.IsEnabled());
    ASSERT_NE(parent.submodule<P<1>>(), nullptr);
    EXPECT_TRUE(parent.submodule<P<1>>()->submodule<P<11>>()->IsEnabled());
    EXPECT_EQ(parent.submodule<P<3>>()->Parent(), &parent);
}

TEST_F(ModuleTest, ParentIsEnabledOnlyAfterAllChildrenStarted) {
    std::vector<bool> parent_enabled_while_children_start;
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    auto& parent = root.AddComponent<P<0>>();
    script.init["P<2>"] = [&](Probe&) -> engine::Task {
        parent_enabled_while_children_start.push_back(parent.IsEnabled());
        return {};
    };
    engine.StartTask(parent, parent.Init(nullptr, {}));
    // Each child without an on_init task costs one frame; the parent is enabled with the last.
    RunFrames(1);
    EXPECT_FALSE(parent.IsEnabled());
    EXPECT_TRUE(parent.submodule<P<1>>()->IsEnabled());
    RunFrames(1);
    EXPECT_TRUE(parent.IsEnabled());
    EXPECT_EQ(parent_enabled_while_children_start, std::vector<bool>{false});
}

TEST_F(ModuleTest, WithoutAnInitTaskItIsEnabledOneFrameLater) {
    auto& module = root.AddComponent<P<0>>();
    engine.StartTask(module, module.Init(nullptr, {ParamList::value_type(7)}));
    EXPECT_FALSE(module.IsEnabled());
    RunFrames(1);
    EXPECT_TRUE(module.IsEnabled());
    ASSERT_EQ(module.last_params.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(module.last_params[0]), 7);
    EXPECT_EQ(module.Parent(), nullptr);
}

TEST_F(ModuleTest, ParentLinkIsNullWhenTheParentIsNotOfTheClass) {
    struct UnderProbe : Module<Probe> {
        Probe* parent() const { return _main_module; }
    };
    auto& plain = root.AddComponent<UnderProbe>();
    auto& holder = root.AddComponent<VexaBehaviour>();
    engine.StartTask(plain, plain.Init(&holder, {}));
    auto& probe = StartModule<P<0>>();
    auto& under = root.AddComponent<UnderProbe>();
    engine.StartTask(under, under.Init(&probe, {}));
    RunFrames(1);
    EXPECT_EQ(plain.parent(), nullptr);
    EXPECT_EQ(under.parent(), &probe);
}

struct DelayCase {
    const char* name;
    float delay;
    float dt;
    int fires_in_walk;  // 1 = the first seconds walk after the call
};

TEST_F(ModuleTest, DelayedCallFiresInTheFirstWalkThatFindsItBelowZero) {
    const DelayCase cases[] = {
        {"negative delay fires in the first walk", -1.f, 0.1f, 1},
        {"zero delay fires in the second walk", 0.f, 0.1f, 2},
        {"exactly reached is not yet below zero", 0.5f, 0.25f, 4},
        {"passed in the second frame", 0.3f, 0.25f, 3},
        {"frames of no time never run a delay down", 0.1f, 0.f, 0},
    };
    auto& module = StartModule<P<0>>();
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        int walks = 0;
        int fired_at = 0;
        script.seconds["P<0>"] = [&](Probe&, float) { ++walks; };
        module.DelayCall([&] { fired_at = walks + 1; }, c.delay);  // fires before that walk's hook
        RunFrames(6, c.dt);
        EXPECT_EQ(fired_at, c.fires_in_walk);
        script.seconds.clear();
        while (module.PendingDelayCallCount() > 0) RunFrames(1, 1.f);
    }
}

TEST_F(ModuleTest, ACallRegisteredByACallbackIsVisitedByTheNextWalk) {
    auto& module = StartModule<P<0>>();
    Journal fired;
    module.DelayCall(
        [&] {
            fired.push_back("outer");
            module.DelayCall([&] { fired.push_back("inner"); }, -1.f);
        },
        -1.f);
    RunFrames(1);
    EXPECT_EQ(fired, Journal{"outer"});
    RunFrames(1);
    EXPECT_EQ(fired, (Journal{"outer", "inner"}));
}

TEST_F(ModuleTest, IdsRestartAtOneAfterEachInitAndEarlierCallsAreDropped) {
    auto& module = StartModule<P<0>>();
    EXPECT_EQ(module.DelayCall([] {}, 5.f), 1);
    EXPECT_EQ(module.DelayCall([] {}, 5.f), 2);
    bool fired = false;
    EXPECT_EQ(module.DelayCall([&] { fired = true; }, -1.f), 3);
    engine.StartTask(module, module.Init(nullptr, {}));
    EXPECT_EQ(module.PendingDelayCallCount(), 0);
    EXPECT_EQ(module.DelayCall([] {}, 5.f), 1);
    RunFrames(3);
    EXPECT_FALSE(fired);
}

TEST_F(ModuleTest, CancelAnswersWhetherAnEntryWasRemoved) {
    auto& module = StartModule<P<0>>();
    int first = 0, second = 0;
    const int fired_id = module.DelayCall([&] { ++first; }, -1.f);
    RunFrames(1);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(module.CancelDelayCall(fired_id));
    EXPECT_FALSE(module.CancelDelayCall(99));

    // A cancel from a callback for an entry of the same walk finds nothing: it is still visited.
    bool cancel_answer = true;
    int later_id = 0;
    module.DelayCall([&] { cancel_answer = module.CancelDelayCall(later_id); }, -1.f);
    later_id = module.DelayCall([&] { ++second; }, -1.f);
    RunFrames(1);
    EXPECT_FALSE(cancel_answer);
    EXPECT_EQ(second, 1);

    const int pending = module.DelayCall([&] { ++second; }, 1.f);
    EXPECT_TRUE(module.CancelDelayCall(pending));
    RunFrames(120);
    EXPECT_EQ(second, 1);
}

TEST_F(ModuleTest, DisabledModulesAreSkippedAndTheirCallsWait) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    auto& parent = StartModule<P<0>>();
    auto* first = parent.submodule<P<1>>();
    int fired = 0;
    first->DelayCall([&] { ++fired; }, 0.05f);
    first->SetEnable(false);
    script.journal.clear();
    RunFrames(5, 0.1f);
    EXPECT_EQ(fired, 0);
    for (const auto& line : script.journal) EXPECT_FALSE(line.starts_with("P<1>")) << line;
    EXPECT_EQ(std::count(script.journal.begin(), script.journal.end(), "P<2>.tick"), 5);

    first->SetEnable(true);
    RunFrames(2, 0.1f);  // 0.05 → -0.05, then fires
    EXPECT_EQ(fired, 1);

    parent.SetEnable(false);
    script.journal.clear();
    RunFrames(3);
    EXPECT_TRUE(script.journal.empty());
}

TEST_F(ModuleTest, TickWalkRunsOwnHookBeforeChildrenAndAllTicksBeforeSeconds) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    StartModule<P<0>>();
    script.journal.clear();
    RunFrames(1);
    EXPECT_EQ(script.journal, (Journal{"P<0>.tick", "P<1>.tick", "P<2>.tick", "P<0>.seconds", "P<1>.seconds",
                                       "P<2>.seconds"}));
}

// Hooks declared by a class between Module and the registered one, a module with no hooks of its own
// above children that have them, and one with only the seconds hook.
class CountingBase : public Module<BaseModule> {
public:
    int ticks = 0, seconds = 0;

protected:
    void on_tick(float) override { ++ticks; }
    void on_seconds_tick(float) override { ++seconds; }
};
class InheritsHooks : public CountingBase {};
class SecondsOnly : public Module<BaseModule> {
public:
    int seconds = 0;

protected:
    void on_seconds_tick(float) override { ++seconds; }
};
// Final classes, whose hooks are known only once a walk has called them.
class FinalTicks final : public Module<BaseModule> {
public:
    int ticks = 0;

protected:
    void on_tick(float) override { ++ticks; }
};
class FinalQuiet final : public Module<BaseModule> {
protected:
    engine::Task on_init(ParamList) override { co_await register_submodule<SecondsOnly>(); }
};
class NoHooks : public Module<BaseModule> {
protected:
    engine::Task on_init(ParamList) override {
        co_await register_submodule<InheritsHooks>();
        co_await register_submodule<FinalQuiet>();
        co_await register_submodule<SecondsOnly>();
        co_await register_submodule<FinalTicks>();
    }
};

TEST_F(ModuleTest, EveryHookAClassHasRunsWhereverItWasDeclared) {
    auto& parent = StartModule<NoHooks>();
    InheritsHooks* inherits = parent.submodule<InheritsHooks>();
    SecondsOnly* seconds_only = parent.submodule<SecondsOnly>();
    FinalTicks* final_ticks = parent.submodule<FinalTicks>();
    ASSERT_NE(parent.submodule<FinalQuiet>(), nullptr);
    SecondsOnly* below_final = parent.submodule<FinalQuiet>()->submodule<SecondsOnly>();
    ASSERT_NE(inherits, nullptr);
    ASSERT_NE(seconds_only, nullptr);
    ASSERT_NE(final_ticks, nullptr);
    ASSERT_NE(below_final, nullptr);
    // The first frames find the modules without hooks; every later frame still calls each hook there is.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int ticks_before = inherits->ticks, seconds_before = inherits->seconds;
        const int only_before = seconds_only->seconds, final_before = final_ticks->ticks;
        const int below_before = below_final->seconds;
        RunFrames(3);
        EXPECT_EQ(inherits->ticks - ticks_before, 3);
        EXPECT_EQ(inherits->seconds - seconds_before, 3);
        EXPECT_EQ(seconds_only->seconds - only_before, 3);
        EXPECT_EQ(final_ticks->ticks - final_before, 3);
        EXPECT_EQ(below_final->seconds - below_before, 3) << "below a module without hooks";
    }
}

TEST_F(ModuleTest, DisablingDuringTheWalk) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    auto& parent = StartModule<P<0>>();
    // The parent disables itself in its own tick: its children still tick this frame.
    script.tick["P<0>"] = [](Probe& p, float) { p.SetEnable(false); };
    // An earlier sibling disables a later one: the later one is skipped.
    script.tick["P<1>"] = [&](Probe&, float) { parent.submodule<P<2>>()->SetEnable(false); };
    script.journal.clear();
    RunFrames(1);
    EXPECT_EQ(only("tick"), (Journal{"P<0>.tick", "P<1>.tick"}));
    EXPECT_TRUE(only("seconds").empty());
}

// A child whose start ends at once is enabled while the walk that registered it is still going (by a
// tick or seconds hook deep in the tree, or by a delayed call). The walks are kept from frame to frame;
// a change of the tree in the middle of one must still give the order of a walk that looks at each
// module's children as it reaches them.
engine::Task starts_at_once(Probe&) { co_return; }

struct AddCase {
    const char* name;
    bool in_seconds;  // registered by a seconds hook rather than a tick hook
    bool by_delay_call;
    Journal ticks, seconds;
};

void PrintTo(const AddCase& c, std::ostream* out) { *out << c.name; }

class ModuleAddDuringWalk : public ModuleTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ModuleAddDuringWalk, TheChildIsVisitedInItsPlace) {
    const AddCase& c = GetParam();
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    script.init["P<1>"] = [](Probe& p) -> engine::Task { co_await p.Register<P<11>>(); };
    script.init["P<3>"] = starts_at_once;
    auto& top = StartModule<P<0>>();
    RunFrames(2);  // the walk is kept by now
    bool added = false;
    auto add = [&] {
        if (added) return;
        added = true;
        engine.StartTask(top, top.Register<P<3>>());
    };
    Probe& deep = *top.submodule<P<1>>()->submodule<P<11>>();
    if (c.by_delay_call)
        deep.DelayCall(add, -1.f);
    else if (c.in_seconds)
        script.seconds["P<11>"] = [&](Probe&, float) { add(); };
    else
        script.tick["P<11>"] = [&](Probe&, float) { add(); };
    script.journal.clear();
    RunFrames(1);
    EXPECT_EQ(only("tick"), c.ticks);
    EXPECT_EQ(only("seconds"), c.seconds);
    // The next frame walks the new tree whole.
    script.journal.clear();
    RunFrames(1);
    EXPECT_EQ(only("tick"), (Journal{"P<0>.tick", "P<1>.tick", "P<11>.tick", "P<2>.tick", "P<3>.tick"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleAddDuringWalk,
    ::testing::Values(
        AddCase{"TickHook",
                false,
                false,
                {"P<0>.tick", "P<1>.tick", "P<11>.tick", "P<2>.tick", "P<3>.tick"},
                {"P<0>.seconds", "P<1>.seconds", "P<11>.seconds", "P<2>.seconds", "P<3>.seconds"}},
        AddCase{"SecondsHook",
                true,
                false,
                {"P<0>.tick", "P<1>.tick", "P<11>.tick", "P<2>.tick"},
                {"P<0>.seconds", "P<1>.seconds", "P<11>.seconds", "P<2>.seconds", "P<3>.seconds"}},
        AddCase{"DelayedCall",
                true,
                true,
                {"P<0>.tick", "P<1>.tick", "P<11>.tick", "P<2>.tick"},
                {"P<0>.seconds", "P<1>.seconds", "P<11>.seconds", "P<2>.seconds", "P<3>.seconds"}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleTest, DrivingATreeFromInsideItsOwnWalkWalksItWhole) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    auto& top = StartModule<P<0>>();
    bool inner = false;
    script.tick["P<1>"] = [&](Probe&, float dt) {
        if (inner) return;
        inner = true;
        top.Tick(dt);
    };
    script.journal.clear();
    RunFrames(1);
    EXPECT_EQ(only("tick"),
              (Journal{"P<0>.tick", "P<1>.tick", "P<0>.tick", "P<1>.tick", "P<2>.tick", "P<2>.tick"}));
}

TEST_F(ModuleTest, LookupIsByExactClassAndRegisteringTwiceFails) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P1Child>();
        co_await p.Register<P<2>>();
        co_await p.Register<P<2>>();
    };
    auto& parent = StartModule<P<0>>();
    EXPECT_EQ(parent.submodule<P<1>>(), nullptr);
    EXPECT_NE(parent.submodule<P1Child>(), nullptr);
    EXPECT_EQ(parent.SubmoduleCount(), 2);
    EXPECT_EQ(std::count(script.journal.begin(), script.journal.end(), "P<2>.init"), 1);
    EXPECT_TRUE(log.Contains("register_submodule: P<2> is already registered"));
}

TEST_F(ModuleTest, CleanupRunsChildrenInOrderThenItsOwnHook) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    script.init["P<1>"] = [](Probe& p) -> engine::Task { co_await p.Register<P<11>>(); };
    auto& parent = StartModule<P<0>>();
    const engine::TaskId id = engine.StartTask(parent, parent.Cleanup());
    EXPECT_FALSE(parent.IsEnabled());
    EXPECT_TRUE(RunUntil([&] { return !engine.IsTaskRunning(id); }));
    EXPECT_EQ(only("cleanup"), (Journal{"P<11>.cleanup", "P<1>.cleanup", "P<2>.cleanup", "P<0>.cleanup"}));
    EXPECT_EQ(parent.SubmoduleCount(), 0);
}

TEST_F(ModuleTest, SilentRegistrationStartsTheChildDisabled) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task { co_await p.RegisterSilently<P<1>>(); };
    auto& parent = StartModule<P<0>>();
    auto* child = parent.submodule<P<1>>();
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->IsEnabled());
    EXPECT_EQ(std::count(script.journal.begin(), script.journal.end(), "P<1>.init"), 1);
    script.journal.clear();
    RunFrames(2);
    EXPECT_EQ(only("tick"), (Journal{"P<0>.tick", "P<0>.tick"}));
    child->SetEnable(true);
    RunFrames(1);
    EXPECT_EQ(only("tick").back(), "P<1>.tick");
}

TEST_F(ModuleTest, DeregisterWaitsForTheCleanupThenForgetsTheChild) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task { co_await p.Register<P<1>>(); };
    auto& parent = StartModule<P<0>>();
    auto* child = parent.submodule<P<1>>();
    const engine::TaskId id = engine.StartTask(parent, parent.Deregister<P<1>>());
    EXPECT_EQ(parent.submodule<P<1>>(), child);  // still there while it cleans up
    EXPECT_TRUE(RunUntil([&] { return !engine.IsTaskRunning(id); }));
    EXPECT_EQ(parent.submodule<P<1>>(), nullptr);
    EXPECT_EQ(root.GetComponent<P<1>>(), child);  // the component stays on the object
    // An absent class finishes at once.
    EXPECT_FALSE(engine.IsTaskRunning(engine.StartTask(parent, parent.Deregister<P<2>>())));
}

TEST_F(ModuleTest, ResetReachesDisabledChildrenBeforeItsOwnHook) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    auto& parent = StartModule<P<0>>();
    parent.submodule<P<1>>()->SetEnable(false);
    parent.Reset();
    EXPECT_EQ(only("reset"), (Journal{"P<1>.reset", "P<2>.reset", "P<0>.reset"}));
}

TEST_F(ModuleTest, AThrowingHookOrCallbackIsLoggedAndTheWalkGoesOn) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task { co_await p.Register<P<1>>(); };
    auto& parent = StartModule<P<0>>();
    script.tick["P<0>"] = [](Probe&, float) { throw std::runtime_error("tick broke"); };
    int fired = 0;
    parent.DelayCall([] { throw std::runtime_error("callback broke"); }, -1.f);
    parent.DelayCall([&] { ++fired; }, -1.f);
    script.journal.clear();
    RunFrames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(only("tick"), (Journal{"P<0>.tick", "P<1>.tick"}));
    EXPECT_TRUE(log.Contains("P<0> on_tick exception: tick broke"));
    EXPECT_TRUE(log.Contains("P<0> delay call exception: callback broke"));
    EXPECT_EQ(parent.PendingDelayCallCount(), 0);
}

TEST_F(ModuleTest, AnExceptionInAStartLeavesTheModuleDisabledAndStopsTheParentsStart) {
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    script.init["P<1>"] = [](Probe&) -> engine::Task {
        co_await engine::NextFrame{};
        throw std::runtime_error("start broke");
    };
    auto& parent = root.AddComponent<P<0>>();
    engine.StartTask(parent, parent.Init(nullptr, {}));
    RunFrames(5);
    EXPECT_FALSE(parent.IsEnabled());
    EXPECT_FALSE(parent.submodule<P<1>>()->IsEnabled());
    EXPECT_EQ(parent.submodule<P<2>>(), nullptr);
    EXPECT_TRUE(log.Contains("start broke"));
}

// Registrations and removals of seeded classes under a few parents, each followed by a look-up of every
// class under every parent against a plain list of what was registered where, and by the same look-ups
// kept from the step before, which must have seen every change.
template <std::size_t... I>
auto lookup_table(std::index_sequence<I...>) {
    struct Row {
        engine::Task (*add)(Probe&);
        engine::Task (*remove)(Probe&);
        Probe* (*find)(const Probe&);
    };
    return std::array<Row, sizeof...(I)>{
        Row{[](Probe& p) { return p.Register<P<int(I) + 100>>(); },
            [](Probe& p) { return p.Deregister<P<int(I) + 100>>(); },
            [](const Probe& p) -> Probe* { return p.submodule<P<int(I) + 100>>(); }}...};
}

TEST_F(ModuleTest, AChildIsFoundByItsClassThroughEverySeededRegistrationAndRemoval) {
    const auto rows = lookup_table(std::make_index_sequence<6>{});
    script.init["P<0>"] = [](Probe& p) -> engine::Task {
        co_await p.Register<P<1>>();
        co_await p.Register<P<2>>();
    };
    auto& top = StartModule<P<0>>();
    Probe* parents[] = {&top, top.submodule<P<1>>(), top.submodule<P<2>>()};
    std::mt19937 random(11);
    const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Which class sits under which parent, as the parent's children would be searched for it.
    std::array<std::array<bool, 6>, 3> registered{};
    std::array<std::array<KeptModule<Probe>, 6>, 3> kept;
    int asked = 0;
    const auto ask_kept = [&](int p, int k) {
        return kept[p][k].Get([&] {
            ++asked;
            return rows[k].find(*parents[p]);
        });
    };
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        const int parent = draw(3), kind = draw(6);
        Probe& at = *parents[parent];
        const bool add = !registered[parent][kind];
        const engine::TaskId id = engine.StartTask(at, add ? rows[kind].add(at) : rows[kind].remove(at));
        ASSERT_TRUE(RunUntil([&] { return !engine.IsTaskRunning(id); }));
        registered[parent][kind] = add;
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k < 6; ++k) {
                Probe* found = rows[k].find(*parents[p]);
                EXPECT_EQ(found != nullptr, registered[p][k]) << "parent " << p << ", class " << k;
                if (found) {
                    EXPECT_EQ(found->ClassName(), "P<" + std::to_string(100 + k) + ">");
                }
                EXPECT_EQ(ask_kept(p, k), found) << "kept, parent " << p << ", class " << k;
            }
        // Nothing changed since: the kept answers are not asked again.
        const int asked_before = asked;
        RunFrames(1);
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k < 6; ++k) ask_kept(p, k);
        EXPECT_EQ(asked, asked_before);
    }
    // A clean-up forgets every child at once.
    const engine::TaskId cleaned = engine.StartTask(top, parents[1]->Cleanup());
    ASSERT_TRUE(RunUntil([&] { return !engine.IsTaskRunning(cleaned); }));
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(rows[k].find(*parents[1]), nullptr);
        EXPECT_EQ(ask_kept(1, k), nullptr) << "kept, class " << k;
    }
    EXPECT_EQ(top.submodule<P<1>>(), parents[1]) << "the parent of the cleaned module still has it";
}

// A seeded tree of modules with every mix of hooks, where hooks and delayed calls enable and disable
// modules, give modules delayed calls and put their ticks to sleep or wake them, driven frame after frame
// against a plain recursion over a model of the same tree: the kept walk, which passes over subtrees with
// nothing to do, must visit the same modules in the same order and run the same calls.
struct WalkScript {
    struct Action {
        int toggle = -1;    // a module whose enable flag flips
        int delay_on = -1;  // a module given a delayed call
        float delay = 0.f;
        int chain_on = -1;  // where that call, once run, gives another
        int sleep = -1;     // a module whose ticks go to sleep, or wake when asleep
        bool fails = false;  // the hook throws once its changes are made
    };
    // The world the actions change: the real tree or the model.
    struct World {
        virtual ~World() = default;
        virtual void toggle(int node) = 0;
        virtual void delay(int node, int id, float seconds, int chain_on) = 0;
        virtual void flip_sleep(int node) = 0;
        // A failing hook throws in the real tree; the walk goes on after it, so the model's hook returns.
        virtual void fail() {}
    };
    unsigned seed = 0;
    int frame = 0;
    int nodes = 0;
    // One hook visit in this many flips an enable flag, gives a delayed call, flips a sleep.
    int toggle_odds = 5;
    int delay_odds = 3;
    int sleep_odds = 4;
    int fail_odds = 0;             // 0: no hook fails
    int failed_after_changes = 0;  // failing hooks that had changed something first
    int next_delay = 0;
    bool active = false;
    Journal journal;
    std::vector<ModuleCore*> modules;

    // The same draw for the same frame, module and hook, whichever world asks.
    Action action_at(int node, int hook) const {
        std::mt19937 random(seed * 7919u + static_cast<unsigned>(frame) * 131u +
                            static_cast<unsigned>(node) * 7u + static_cast<unsigned>(hook));
        const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        Action a;
        if (draw(toggle_odds) == 0) a.toggle = 1 + draw(nodes - 1);
        if (draw(delay_odds) == 0) {
            a.delay_on = draw(nodes);
            const float delays[] = {-1.f, 0.f, 0.02f, 0.1f};
            a.delay = delays[draw(4)];
            if (draw(3) == 0) a.chain_on = draw(nodes);
        }
        if (draw(sleep_odds) == 0) a.sleep = draw(nodes);
        if (fail_odds > 0 && draw(fail_odds) == 0) a.fails = true;
        return a;
    }
    void run(World& world, int node, int hook) {
        journal.push_back(std::string(hook == 0 ? "t" : "s") + std::to_string(node));
        const Action a = action_at(node, hook);
        if (a.toggle >= 0) world.toggle(a.toggle);
        if (a.delay_on >= 0) world.delay(a.delay_on, next_delay++, a.delay, a.chain_on);
        if (a.sleep >= 0) world.flip_sleep(a.sleep);
        if (!a.fails) return;
        failed_after_changes += a.toggle >= 0 || a.delay_on >= 0 || a.sleep >= 0;
        world.fail();
    }
    // A delayed call's run: noted, and maybe a further call on another module.
    void fire(World& world, int id, int chain_on) {
        journal.push_back("d" + std::to_string(id));
        if (chain_on >= 0) world.delay(chain_on, next_delay++, 0.f, -1);
    }
};

struct RealWorld : WalkScript::World {
    WalkScript& script;
    explicit RealWorld(WalkScript& s) : script(s) {}
    void toggle(int node) override {
        ModuleCore& m = *script.modules[static_cast<std::size_t>(node)];
        m.SetEnable(!m.IsEnabled());
    }
    void delay(int node, int id, float seconds, int chain_on) override {
        script.modules[static_cast<std::size_t>(node)]->DelayCall(
            [this, id, chain_on] { script.fire(*this, id, chain_on); }, seconds);
    }
    void flip_sleep(int node) override;
    void fail() override { throw std::runtime_error("hook broke"); }
};

inline WalkScript* walk_script = nullptr;
inline RealWorld* real_world = nullptr;

template <std::size_t N>
engine::Task add_walk_node(ModuleCore& parent);

// Registers the children the seeded shape gives it, in the order of their numbers.
class WalkNodeBase : public Module<BaseModule> {
public:
    template <class ST>
    engine::Task add() {
        return register_submodule<ST>();
    }
    void FlipSleep() {
        if (ticks_asleep())
            wake_ticks();
        else
            sleep_ticks();
    }
    static inline std::vector<std::vector<int>> children;
    static inline std::array<engine::Task (*)(ModuleCore&), 16> adders{};

protected:
    engine::Task start(int self) {
        walk_script->modules[static_cast<std::size_t>(self)] = this;
        for (const int child : children[static_cast<std::size_t>(self)])
            co_await adders[static_cast<std::size_t>(child)](*this);
    }
    // A hook's visit (0 the tick, 1 the seconds tick), once the start-up is over.
    static void visit(int self, int hook) {
        if (walk_script->active) walk_script->run(*real_world, self, hook);
    }
};

void RealWorld::flip_sleep(int node) {
    static_cast<WalkNodeBase*>(script.modules[static_cast<std::size_t>(node)])->FlipSleep();
}

template <int N>
class BothNode : public WalkNodeBase {
protected:
    engine::Task on_init(ParamList) override { return start(N); }
    void on_tick(float) override { visit(N, 0); }
    void on_seconds_tick(float) override { visit(N, 1); }
};
template <int N>
class TickNode : public WalkNodeBase {
protected:
    engine::Task on_init(ParamList) override { return start(N); }
    void on_tick(float) override { visit(N, 0); }
};
template <int N>
class SecondsNode : public WalkNodeBase {
protected:
    engine::Task on_init(ParamList) override { return start(N); }
    void on_seconds_tick(float) override { visit(N, 1); }
};
template <int N>
class QuietNode : public WalkNodeBase {
protected:
    engine::Task on_init(ParamList) override { return start(N); }
};
// Mostly modules without hooks, as in the program, where whole subtrees have nothing to do.
template <int N>
using WalkNode =
    std::conditional_t<N == 0 || N % 5 == 1, BothNode<N>,
                       std::conditional_t<N % 5 == 2, TickNode<N>,
                                          std::conditional_t<N % 5 == 3, SecondsNode<N>, QuietNode<N>>>>;
constexpr unsigned char walk_hooks(int n) {
    return n == 0 || n % 5 == 1 ? 3 : n % 5 == 2 ? 1 : n % 5 == 3 ? 2 : 0;
}

template <std::size_t N>
engine::Task add_walk_node(ModuleCore& parent) {
    return static_cast<WalkNodeBase&>(parent).add<WalkNode<static_cast<int>(N)>>();
}

// The same tree as plain data, walked by recursion with each flag read as it is reached.
struct ModelWorld : WalkScript::World {
    struct Pending {
        int id;
        float remaining;
        int chain_on;
    };
    struct Node {
        std::vector<int> children;
        bool enabled = true;
        bool asleep = false;
        unsigned char hooks = 0;
        std::vector<Pending> delays;
    };
    WalkScript& script;
    std::vector<Node> nodes;
    explicit ModelWorld(WalkScript& s) : script(s) {}
    void toggle(int node) override {
        nodes[static_cast<std::size_t>(node)].enabled = !nodes[static_cast<std::size_t>(node)].enabled;
    }
    void delay(int node, int id, float seconds, int chain_on) override {
        nodes[static_cast<std::size_t>(node)].delays.push_back({id, seconds, chain_on});
    }
    void flip_sleep(int node) override {
        nodes[static_cast<std::size_t>(node)].asleep = !nodes[static_cast<std::size_t>(node)].asleep;
    }
    void tick(int node) {
        const Node& n = nodes[static_cast<std::size_t>(node)];
        if ((n.hooks & 1) && !n.asleep) script.run(*this, node, 0);
        for (const int child : nodes[static_cast<std::size_t>(node)].children)
            if (nodes[static_cast<std::size_t>(child)].enabled) tick(child);
    }
    void seconds(int node, float dt) {
        std::vector<Pending> taken = std::exchange(nodes[static_cast<std::size_t>(node)].delays, {});
        for (Pending& p : taken) {
            if (p.remaining < 0.f) {
                script.fire(*this, p.id, p.chain_on);
                continue;
            }
            p.remaining -= dt;
            nodes[static_cast<std::size_t>(node)].delays.push_back(p);
        }
        if (nodes[static_cast<std::size_t>(node)].hooks & 2) script.run(*this, node, 1);
        for (const int child : nodes[static_cast<std::size_t>(node)].children)
            if (nodes[static_cast<std::size_t>(child)].enabled) seconds(child, dt);
    }
};

template <std::size_t... I>
void fill_walk_adders(std::index_sequence<I...>) {
    ((WalkNodeBase::adders[I] = &add_walk_node<I>), ...);
}

// A tree with no seconds hook anywhere, as a scene's tree is: its seconds walk has only delayed calls
// to run, and on most frames none wait.
template <int N>
using CallsOnlyNode = std::conditional_t<N % 3 == 0, TickNode<N>, QuietNode<N>>;
constexpr unsigned char calls_only_hooks(int n) { return n % 3 == 0 ? 1 : 0; }

template <std::size_t N>
engine::Task add_calls_only_node(ModuleCore& parent) {
    return static_cast<WalkNodeBase&>(parent).add<CallsOnlyNode<static_cast<int>(N)>>();
}

template <std::size_t... I>
void fill_calls_only_adders(std::index_sequence<I...>) {
    ((WalkNodeBase::adders[I] = &add_calls_only_node<I>), ...);
}

template <class Top>
void ModuleTest::StartTwins(unsigned seed, WalkScript& real_script, RealWorld& real, ModelWorld& model,
                            unsigned char (*hooks)(int), Top*& top) {
    const int nodes = real_script.nodes;
    walk_script = &real_script;
    real_world = &real;
    std::mt19937 shape(seed);
    WalkNodeBase::children.assign(static_cast<std::size_t>(nodes), {});
    model.nodes.resize(static_cast<std::size_t>(nodes));
    for (int n = 1; n < nodes; ++n) {
        const int parent = std::uniform_int_distribution<int>(0, n - 1)(shape);
        WalkNodeBase::children[static_cast<std::size_t>(parent)].push_back(n);
        model.nodes[static_cast<std::size_t>(parent)].children.push_back(n);
    }
    for (int n = 0; n < nodes; ++n) model.nodes[static_cast<std::size_t>(n)].hooks = hooks(n);

    engine::Object& holder = root.CreateChild("Walk");
    top = &holder.AddComponent<Top>();
    engine.StartTask(*top, top->Init(nullptr, {}));
    ASSERT_TRUE(RunUntil([&] { return top->IsEnabled(); }));
    for (ModuleCore* m : real_script.modules) ASSERT_NE(m, nullptr);
    real_script.active = true;
    model.script.active = true;
}

TEST_F(ModuleTest, TheKeptWalkVisitsWhatARecursionVisitsThroughSeededChanges) {
    constexpr int kNodes = 16;
    constexpr float kDt = 1.f / 60.f;
    fill_walk_adders(std::make_index_sequence<kNodes>{});
    // Also with hooks that fail after their changes, which the walk must hand on as after any hook.
    for (const auto& [seed, fail_odds] : {std::pair{1u, 0}, {2u, 0}, {3u, 0}, {4u, 0}, {5u, 3}, {6u, 3}}) {
        SCOPED_TRACE(seed);
        WalkScript real_script;
        real_script.seed = seed;
        real_script.nodes = kNodes;
        real_script.fail_odds = fail_odds;
        real_script.modules.assign(kNodes, nullptr);
        RealWorld real(real_script);
        WalkScript model_script = real_script;
        ModelWorld model(model_script);
        WalkNode<0>* top = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartTwins(seed, real_script, real, model, walk_hooks, top));
        int fired = 0, toggles_seen = 0, sleeps_seen = 0;
        for (int frame = 0; frame < 240; ++frame) {
            SCOPED_TRACE(frame);
            real_script.frame = model_script.frame = frame;
            // Now and then a call, a sleep or an enable switch from outside the walk, between frames.
            if (frame % 7 == 3) {
                real.delay(frame % kNodes, real_script.next_delay++, 0.05f, -1);
                model.delay(frame % kNodes, model_script.next_delay++, 0.05f, -1);
            }
            if (frame % 11 == 5) {
                real.flip_sleep(frame % kNodes);
                model.flip_sleep(frame % kNodes);
            }
            if (frame % 13 == 6) {
                real.toggle(1 + frame % (kNodes - 1));
                model.toggle(1 + frame % (kNodes - 1));
            }
            real_script.journal.clear();
            model_script.journal.clear();
            top->Tick(kDt);
            top->SecondsTick(kDt);
            model.tick(0);
            model.seconds(0, kDt);
            ASSERT_EQ(real_script.journal, model_script.journal);
            for (const auto& line : real_script.journal) fired += line[0] == 'd';
            for (int n = 1; n < kNodes; ++n)
                toggles_seen += !model.nodes[static_cast<std::size_t>(n)].enabled;
            for (int n = 0; n < kNodes; ++n)
                sleeps_seen += model.nodes[static_cast<std::size_t>(n)].asleep &&
                               (model.nodes[static_cast<std::size_t>(n)].hooks & 1);
        }
        EXPECT_GT(fired, 40) << "delayed calls ran";
        EXPECT_GT(toggles_seen, 100) << "modules were disabled along the way";
        EXPECT_GT(sleeps_seen, 100) << "modules with a tick slept along the way";
        if (fail_odds > 0) {
            EXPECT_GT(real_script.failed_after_changes, 100) << "hooks failed after changing the tree";
            EXPECT_TRUE(log.Contains("on_tick exception: hook broke"));
        }
        real_script.active = false;
        engine.Destroy(top->GetObject());
        RunFrames(1);
        walk_script = nullptr;
        real_world = nullptr;
    }
}

// A tree whose seconds walk finds nothing to do on most frames may skip the walk until something could
// change that; every frame must still run the calls the plain recursion runs, in its order.
TEST_F(ModuleTest, ATreeWithOnlyDelayedCallsRunsThemAsTheRecursionDoesThroughIdleFrames) {
    constexpr int kNodes = 16;
    constexpr float kDt = 1.f / 60.f;
    fill_calls_only_adders(std::make_index_sequence<kNodes>{});
    for (const unsigned seed : {5u, 6u, 7u}) {
        SCOPED_TRACE(seed);
        WalkScript real_script;
        real_script.seed = seed;
        real_script.nodes = kNodes;
        real_script.toggle_odds = 60;
        real_script.delay_odds = 40;
        real_script.sleep_odds = 30;
        real_script.modules.assign(kNodes, nullptr);
        RealWorld real(real_script);
        WalkScript model_script = real_script;
        ModelWorld model(model_script);
        CallsOnlyNode<0>* top = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartTwins(seed, real_script, real, model, calls_only_hooks, top));
        // Whether a call waits on a module the walk reaches: none on a frame the walk may pass over.
        const auto calls_wait = [&] {
            std::vector<int> reached{0};
            for (std::size_t i = 0; i < reached.size(); ++i) {
                const auto& node = model.nodes[static_cast<std::size_t>(reached[i])];
                if (!node.delays.empty()) return true;
                for (const int child : node.children)
                    if (model.nodes[static_cast<std::size_t>(child)].enabled) reached.push_back(child);
            }
            return false;
        };
        int fired = 0, idle_frames = 0, hidden_calls = 0;
        std::mt19937 outside(seed * 31u);
        const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(outside); };
        for (int frame = 0; frame < 600; ++frame) {
            SCOPED_TRACE(frame);
            real_script.frame = model_script.frame = frame;
            // Between frames, from outside the walk: a call on any module, an enable switch, a sleep.
            if (draw(9) == 0) {
                const int node = draw(kNodes);
                const float delays[] = {-1.f, 0.f, 0.05f};
                const float delay = delays[draw(3)];
                real.delay(node, real_script.next_delay++, delay, -1);
                model.delay(node, model_script.next_delay++, delay, -1);
            }
            if (draw(12) == 0) {
                const int node = 1 + draw(kNodes - 1);
                real.toggle(node);
                model.toggle(node);
            }
            if (draw(15) == 0) {
                const int node = draw(kNodes);
                real.flip_sleep(node);
                model.flip_sleep(node);
            }
            real_script.journal.clear();
            model_script.journal.clear();
            top->Tick(kDt);
            idle_frames += !calls_wait();
            top->SecondsTick(kDt);
            model.tick(0);
            model.seconds(0, kDt);
            ASSERT_EQ(real_script.journal, model_script.journal);
            for (const auto& line : real_script.journal) fired += line[0] == 'd';
            for (const auto& node : model.nodes) hidden_calls += !node.enabled && !node.delays.empty();
        }
        EXPECT_GT(fired, 40) << "delayed calls ran";
        EXPECT_GT(idle_frames, 100) << "frames found nothing waiting";
        EXPECT_GT(hidden_calls, 20) << "calls waited behind disabled modules";
        real_script.active = false;
        engine.Destroy(top->GetObject());
        RunFrames(1);
        walk_script = nullptr;
        real_world = nullptr;
    }
}

}  // namespace
}  // namespace vexa::testing
