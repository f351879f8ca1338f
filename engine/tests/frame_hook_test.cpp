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

engine::Engine::HookId doomed = 0;

void add_doomed(engine::Engine& engine, std::vector<std::string>& ran, engine::FramePhase phase) {
    doomed = engine.AddFrameHook(phase, [&ran] { ran.push_back("doomed"); });
}

// However a hook is removed (outside a frame, by a hook before it in the same walk, by a hook of an
// earlier phase, by itself around a frame run from inside it), it runs no more from then on, and
// every other hook still runs.
TEST(FrameHooks, ARemovedHookRunsNoMoreWhereverItIsRemovedFrom) {
    using engine::FramePhase;
    struct Case {
        const char* name;
        // Adds the hook "doomed" (which notes its runs in `ran`) and whatever removes it.
        void (*arrange)(engine::Engine&, std::vector<std::string>&);
        std::vector<std::string> first, second;  // what ran in the first two frames
    };
    const Case cases[] = {
        {"outside a frame",
         [](engine::Engine& engine, std::vector<std::string>& ran) {
             add_doomed(engine, ran, FramePhase::Poll);
             engine.AddFrameHook(FramePhase::Poll, [&ran] { ran.push_back("other"); });
             engine.RemoveFrameHook(doomed);
         },
         {"other"},
         {"other"}},
        {"by a hook before it in the same walk",
         [](engine::Engine& engine, std::vector<std::string>& ran) {
             engine.AddFrameHook(FramePhase::Poll, [&engine, &ran] {
                 ran.push_back("remover");
                 engine.RemoveFrameHook(doomed);
             });
             add_doomed(engine, ran, FramePhase::Poll);
         },
         {"remover"},
         {"remover"}},
        {"by a hook of an earlier phase",
         [](engine::Engine& engine, std::vector<std::string>& ran) {
             add_doomed(engine, ran, FramePhase::Layout);
             engine.AddFrameHook(FramePhase::Input, [&engine, &ran] {
                 ran.push_back("remover");
                 engine.RemoveFrameHook(doomed);
             });
         },
         {"remover"},
         {"remover"}},
        {"by itself, around a frame run from inside it",
         [](engine::Engine& engine, std::vector<std::string>& ran) {
             doomed = engine.AddFrameHook(FramePhase::Poll, [&engine, &ran] {
                 ran.push_back("doomed");
                 engine.RemoveFrameHook(doomed);
                 engine.RunFrame(0.1f);  // ends a frame while this hook still runs
                 ran.push_back("doomed again");
             });
             engine.AddFrameHook(FramePhase::EndOfFrame, [&ran] { ran.push_back("end"); });
         },
         {"doomed", "end", "doomed again", "end"},
         {"end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        std::vector<std::string> ran;
        c.arrange(engine, ran);
        engine.RunFrame(0.1f);
        EXPECT_EQ(ran, c.first);
        ran.clear();
        engine.RunFrame(0.1f);
        EXPECT_EQ(ran, c.second);
    }
}

// The application's trips to the background are raised at the start of the frame after they were
// queued, before anything of that frame runs, each change once; the frame that raises one is no
// longer than a frame interval, so the time away never reaches the game as one long frame.
TEST(ApplicationPause, IsRaisedAtTheNextFrameStartAndShortensThatFrame) {
    engine::Engine engine;
    engine.SetTargetFrameRate(30);
    std::vector<std::string> seen;
    engine.OnApplicationPause().Connect([&](bool paused) {
        seen.push_back(paused ? "away" : "back");
        seen.push_back("frame " + std::to_string(engine.Time().frame_count));
    });
    engine.AddFrameHook(engine::FramePhase::Input, [&] { seen.push_back("input"); });
    engine.QueueApplicationPause(true);
    EXPECT_FALSE(engine.IsApplicationPaused()) << "nothing is raised before the frame";
    engine.RunFrame(0.5f);
    EXPECT_TRUE(engine.IsApplicationPaused());
    EXPECT_FLOAT_EQ(engine.Time().unscaled_delta_time, 1.f / 30.f);
    engine.QueueApplicationPause(true);  // no change: dropped
    engine.RunFrame(0.5f);
    EXPECT_FLOAT_EQ(engine.Time().unscaled_delta_time, 0.5f) << "a frame raising nothing keeps its length";
    engine.QueueApplicationPause(false);
    engine.RunFrame(600.f);  // ten minutes away
    EXPECT_FALSE(engine.IsApplicationPaused());
    EXPECT_FLOAT_EQ(engine.Time().unscaled_delta_time, 1.f / 30.f);
    EXPECT_FLOAT_EQ(engine.Time().unscaled_time, 1.f / 30.f + 0.5f + 1.f / 30.f);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"away", "frame 0", "input", "input", "back", "frame 2", "input"}));
}

}  // namespace
