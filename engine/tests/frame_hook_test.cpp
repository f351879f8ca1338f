#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

TEST(FrameHooks, AHookMayRemoveItselfAndAddOthersWhileItRuns) {
    engine::Engine engine;
    std::vector<std::string> ran;
    engine::Engine::HookId self = 0;
    self = engine.AddFrameHook(engine::FramePhase::Animate, [&] {
        ran.push_back("self");
        engine.RemoveFrameHook(self);  // frees nothing under the running call
        for (int i = 0; i < 8; ++i)    // enough to move the hook list
            engine.AddFrameHook(engine::FramePhase::Animate, [&ran, i] { ran.push_back(std::to_string(i)); });
    });
    engine.AddFrameHook(engine::FramePhase::Input, [&] { ran.push_back("input"); });
    engine.RunFrame(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"input", "self"}));  // added ones start next frame
    ran.clear();
    engine.RunFrame(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"input", "0", "1", "2", "3", "4", "5", "6", "7"}));
}

}  // namespace
