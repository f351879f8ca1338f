#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"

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

// Hooks of every phase added and removed at random, by hooks while they run and between frames,
// against a model of one list in the order they were added, each walk taking the hooks of its phase
// that stood when it began and are not removed by the time it reaches them.
constexpr engine::FramePhase kHookPhases[] = {
    engine::FramePhase::Input,   engine::FramePhase::Poll,   engine::FramePhase::Update,
    engine::FramePhase::Animate, engine::FramePhase::Layout, engine::FramePhase::EndOfFrame,
    engine::FramePhase::Tasks,  // never walked: its hooks never run
};
constexpr size_t kMostHooks = 48;
constexpr int kWalkedPhases = 6;

// Both sides draw the same choices in the same order for as long as they run the same hooks.
struct SeededHooks {
    engine::Engine engine;
    engine::Random random;
    std::vector<int> ran;  // hooks by the order they were added
    std::vector<engine::Engine::HookId> ids;
    explicit SeededHooks(std::uint64_t seed) : random(seed) {}
    void add(engine::FramePhase phase) {
        const int index = static_cast<int>(ids.size());
        ids.push_back(0);
        ids[static_cast<size_t>(index)] = engine.AddFrameHook(phase, [this, index] {
            ran.push_back(index);
            act();
        });
    }
    void act() {
        const int pick = random.Range(0, 6);
        if (pick == 0 && ids.size() < kMostHooks)
            add(kHookPhases[random.Range(0, 7)]);
        else if (pick == 1 && !ids.empty())
            engine.RemoveFrameHook(ids[static_cast<size_t>(random.Range(0, static_cast<int>(ids.size())))]);
    }
};

struct OneListModel {
    struct Hook {
        engine::FramePhase phase;
        bool removed = false;
    };
    engine::Random random;
    std::vector<int> ran;
    std::vector<Hook> hooks;
    explicit OneListModel(std::uint64_t seed) : random(seed) {}
    void add(engine::FramePhase phase) { hooks.push_back({phase}); }
    void act() {
        const int pick = random.Range(0, 6);
        if (pick == 0 && hooks.size() < kMostHooks)
            add(kHookPhases[random.Range(0, 7)]);
        else if (pick == 1 && !hooks.empty())
            hooks[static_cast<size_t>(random.Range(0, static_cast<int>(hooks.size())))].removed = true;
    }
    void frame() {
        for (int p = 0; p < kWalkedPhases; ++p) {
            const size_t count = hooks.size();
            for (size_t i = 0; i < count; ++i)
                if (hooks[i].phase == kHookPhases[p] && !hooks[i].removed) {
                    ran.push_back(static_cast<int>(i));
                    act();
                }
        }
    }
};

TEST(FrameHooks, EachPhaseRunsItsHooksInTheirOrderThroughSeededAddsAndRemovals) {
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        SeededHooks hooks(seed);
        OneListModel model(seed);
        for (int i = 0; i < 12; ++i) {
            hooks.add(kHookPhases[i % 7]);
            model.add(kHookPhases[i % 7]);
        }
        for (int frame = 0; frame < 200; ++frame) {
            hooks.engine.RunFrame(0.1f);
            model.frame();
            ASSERT_EQ(hooks.ran, model.ran) << "frame " << frame;
            // Between frames too, where a removal takes the hook out at once.
            hooks.act();
            model.act();
        }
        EXPECT_GT(hooks.ran.size(), 500u) << "the hooks ran little: the case shows nothing";
        EXPECT_GT(
            std::count_if(model.hooks.begin(), model.hooks.end(), [](const auto& h) { return h.removed; }),
            6);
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
