/*
 * Tests that the subsystem container starts and ticks subsystems in registration order, and that
 * lookup goes by exact class. Numbered Feature classes write their starts and ticks to one shared
 * journal, which the fixture owns and the tests compare with the expected order. One of them
 * registers a further subsystem from inside its own start, to show where a nested registration
 * lands.
 */
#include "framework/subsystem_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// The container creates the features, so they reach the journal through this pointer. The fixture
// sets it and clears it again, and a feature must not start or tick outside that time.
std::vector<std::string>* g_journal = nullptr;

// A subsystem that notes its start and ticks, and what it could find while it started.
template <int N>
class Feature : public Subsystem {
public:
    // Begins as true, so a false afterwards proves that on_init ran and looked.
    bool saw_later_feature = true;

protected:
    engine::Task on_init(ParamList) override {
        g_journal->push_back("start " + std::to_string(N));
        saw_later_feature = Container()->Subsystem<Feature<N + 1>>() != nullptr;
        // Feature 1 returns the helper's task, so its own start is not over until feature 10 has
        // started; the others finish at once.
        if constexpr (N == 1) return register_helper();
        return {};
    }
    void on_tick(float) override { g_journal->push_back("tick " + std::to_string(N)); }

private:
    engine::Task register_helper() { co_await Container()->RegisterSubsystem<Feature<10>>(); }
};

class SubsystemContainerTest : public HeadlessTest {
protected:
    SubsystemContainerTest() { g_journal = &journal; }
    ~SubsystemContainerTest() override { g_journal = nullptr; }

    Framework& StartFramework() {
        auto& entry = root.AddComponent<Subsystem>();  // any module will do as the root's parent
        auto& framework = root.AddComponent<Framework>();
        drive(framework);
        engine.StartTask(framework, framework.Init({}, &entry));
        EXPECT_TRUE(RunUntil([&] { return framework.IsStarted(); }));
        return framework;
    }
    // Each co_await holds back the next registration until the start before it is done, which
    // fixes the order of the journal.
    engine::Task register_all(SubsystemContainer& container) {
        co_await container.RegisterSubsystem<Feature<0>>();
        co_await container.RegisterSubsystem<Feature<1>>();
        co_await container.RegisterSubsystem<Feature<2>>();
    }
    std::vector<std::string> journal;
};

TEST_F(SubsystemContainerTest, StartsAndTicksInRegistrationOrderWithNestedRegistrationsInPlace) {
    Framework& framework = StartFramework();
    SubsystemContainer& container = *framework.SubsystemContainer();
    const engine::TaskId id = engine.StartTask(container, register_all(container));
    ASSERT_TRUE(RunUntil([&] { return !engine.IsTaskRunning(id); }));
    std::vector<std::string> starts;
    // Features that have started may tick while later ones are still starting, so the tick lines
    // are left out.
    for (const auto& line : journal)
        if (line.starts_with("start")) starts.push_back(line);
    EXPECT_EQ(starts, (std::vector<std::string>{"start 0", "start 1", "start 10", "start 2"}));
    journal.clear();
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"tick 0", "tick 1", "tick 10", "tick 2"}));

    // Each start saw the subsystems before it but not those after it.
    EXPECT_FALSE(container.Subsystem<Feature<0>>()->saw_later_feature);
    EXPECT_FALSE(container.Subsystem<Feature<1>>()->saw_later_feature);
    EXPECT_EQ(container.Subsystem<Feature<2>>()->Framework(), &framework);
}

TEST_F(SubsystemContainerTest, LookupIsByExactClass) {
    Framework& framework = StartFramework();
    SubsystemContainer& container = *framework.SubsystemContainer();
    const engine::TaskId id = engine.StartTask(container, register_all(container));
    ASSERT_TRUE(RunUntil([&] { return !engine.IsTaskRunning(id); }));
    EXPECT_EQ(container.Subsystem<Subsystem>(), nullptr);
    // Begins non-null, so the check below proves that a failed lookup clears the pointer; the
    // value is never dereferenced.
    Feature<3>* missing = reinterpret_cast<Feature<3>*>(&container);
    EXPECT_FALSE(container.TryGetSubsystem(missing));
    EXPECT_EQ(missing, nullptr);
    Feature<2>* found = nullptr;
    EXPECT_TRUE(container.TryGetSubsystem(found));
    EXPECT_EQ(found, container.Subsystem<Feature<2>>());
}

}  // namespace
}  // namespace vexa::testing
