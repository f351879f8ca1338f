#include "framework/core/module.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/testing/headless_test.h"
#include "framework/testing/probe.h"

namespace vexa::testing {
namespace {

using Journal = std::vector<std::string>;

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
class NoHooks : public Module<BaseModule> {
protected:
    engine::Task on_init(ParamList) override {
        co_await register_submodule<InheritsHooks>();
        co_await register_submodule<SecondsOnly>();
    }
};

TEST_F(ModuleTest, EveryHookAClassHasRunsWhereverItWasDeclared) {
    auto& parent = StartModule<NoHooks>();
    InheritsHooks* inherits = parent.submodule<InheritsHooks>();
    SecondsOnly* seconds_only = parent.submodule<SecondsOnly>();
    ASSERT_NE(inherits, nullptr);
    ASSERT_NE(seconds_only, nullptr);
    const int ticks_before = inherits->ticks, seconds_before = inherits->seconds;
    const int only_before = seconds_only->seconds;
    RunFrames(3);
    EXPECT_EQ(inherits->ticks - ticks_before, 3);
    EXPECT_EQ(inherits->seconds - seconds_before, 3);
    EXPECT_EQ(seconds_only->seconds - only_before, 3);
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

}  // namespace
}  // namespace vexa::testing
