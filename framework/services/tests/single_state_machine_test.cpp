#include "framework/services/single_state_machine.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "framework/services/single_state.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

std::vector<std::string>* g_journal = nullptr;
void note(std::string line) { g_journal->push_back(std::move(line)); }

class Chef : public VexaBehaviour {};
class Stranger : public VexaBehaviour {};

// Enters and leaves in one frame each, noting what it was given.
class Idle : public SingleState<Chef> {
public:
    Chef* Entity() const { return _entity; }
    SingleStateMachine* Machine() const { return _state_machine; }

protected:
    engine::Task on_enter(ParamList params) override {
        note("Idle enter " + std::to_string(params.size()) +
             (params.empty() ? "" : " " + std::to_string(std::any_cast<int>(params[0]))));
        co_await engine::NextFrame{};
        note("Idle entered");
    }
    engine::Task on_exit() override {
        note("Idle exit");
        co_await engine::NextFrame{};
        note("Idle exited");
    }
    void on_tick(float) override { note("Idle tick"); }
};

// Takes three frames to enter.
class Cook : public SingleState<Chef> {
protected:
    engine::Task on_enter(ParamList) override {
        note("Cook enter");
        for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
        note("Cook entered");
    }
    void on_tick(float) override { note("Cook tick"); }
};

// Works on another class of entity, and keeps the default hooks.
class Wander : public SingleState<Stranger> {
public:
    Stranger* Entity() const { return _entity; }
};

class SingleStateMachineTest : public HeadlessTest {
protected:
    SingleStateMachineTest() { g_journal = &journal; }
    ~SingleStateMachineTest() override { g_journal = nullptr; }

    SingleStateMachine& StartMachine() {
        auto& machine = root.AddComponent<SingleStateMachine>();
        engine.StartTask(machine, machine.Init(&chef, {}));
        EXPECT_TRUE(RunUntil([&] { return machine.IsEnabled(); }));
        drive(machine);
        return machine;
    }
    Chef& chef = root.AddComponent<Chef>();
    std::vector<std::string> journal;
};

TEST_F(SingleStateMachineTest, TheFirstSwitchAttachesAndEntersTheStateWithoutAnExit) {
    SingleStateMachine& machine = StartMachine();
    EXPECT_EQ(machine.CurrentState(), nullptr);
    machine.SwitchState<Idle>({42});
    auto* idle = dynamic_cast<Idle*>(machine.CurrentState());
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(&idle->GetObject(), &chef.GetObject());  // on the entity's own object
    EXPECT_EQ(idle->Entity(), &chef);
    EXPECT_EQ(idle->Machine(), &machine);
    EXPECT_FALSE(machine.InSwitchLock());
    EXPECT_TRUE(log.Contains("Idle Enter"));
    RunFrames(2);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Idle enter 1 42", "Idle tick", "Idle entered", "Idle tick"}));
}

TEST_F(SingleStateMachineTest, ASwitchIsRefusedUntilTheNewStateIsAttachedAndAcceptedDuringItsEntry) {
    SingleStateMachine& machine = StartMachine();
    machine.SwitchState<Idle>();
    RunFrames(2);
    engine::Ref<BaseSingleState> idle = machine.CurrentState();
    journal.clear();

    machine.SwitchState<Cook>();  // Idle's exit takes a frame: the lock holds meanwhile
    EXPECT_TRUE(machine.InSwitchLock());
    EXPECT_TRUE(log.Contains("Idle Exit"));
    machine.SwitchState<Idle>();
    EXPECT_TRUE(log.Contains("SingleStateMachine[Chef] in switch lock, can not switch to state[Idle]"));
    RunFrames(1);  // no tick while the lock holds; then Cook is attached and its entry begins
    EXPECT_EQ(journal, (std::vector<std::string>{"Idle exit", "Idle exited", "Cook enter"}));
    EXPECT_FALSE(idle);  // the old state destroyed itself
    ASSERT_NE(dynamic_cast<Cook*>(machine.CurrentState()), nullptr);
    EXPECT_FALSE(machine.InSwitchLock());

    RunFrames(1);  // ticked while its entry still runs
    EXPECT_EQ(journal.back(), "Cook tick");
    engine::Ref<BaseSingleState> cook = machine.CurrentState();
    machine.SwitchState<Idle>();          // accepted during the entry
    EXPECT_TRUE(machine.InSwitchLock());  // until Cook's exit is over
    RunFrames(4);
    EXPECT_FALSE(cook);
    EXPECT_NE(dynamic_cast<Idle*>(machine.CurrentState()), nullptr);
    // The interrupted entry ended with its state instead of carrying on.
    for (const std::string& line : journal) EXPECT_NE(line, "Cook entered");
    EXPECT_EQ(journal.back(), "Idle tick");
}

TEST_F(SingleStateMachineTest, AStateForAnotherEntityClassHasNoEntity) {
    SingleStateMachine& machine = StartMachine();
    machine.SwitchState<Wander>();
    auto* wander = dynamic_cast<Wander*>(machine.CurrentState());
    ASSERT_NE(wander, nullptr);
    EXPECT_EQ(wander->Entity(), nullptr);
    RunFrames(3);  // the default hooks: nothing to see but that it keeps running
    EXPECT_EQ(machine.CurrentState(), wander);
}

}  // namespace
}  // namespace vexa::testing
