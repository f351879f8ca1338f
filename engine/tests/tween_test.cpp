#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "engine/testing/frame_loop.h"
#include "engine/tween_runner.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"

namespace {

using engine::Ease;
using engine::Object;
using engine::SequenceHandle;
using engine::TweenHandle;
using engine::Tweens;
using engine::Vector3;

TEST(EaseTest, EndsAndMidpoints) {
    struct Case {
        Ease ease;
        float at_half;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f},      {Ease::InQuad, 0.25f},     {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},   {Ease::OutCubic, 0.875f},  {Ease::InOutCubic, 0.5f},
        {Ease::OutQuart, 0.9375f}, {Ease::OutExpo, 0.96875f}, {Ease::InBack, -0.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 1.f), 1.f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.at_half, 1e-5f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 2.f), 1.f, 1e-6f) << "progress is clamped";
    }
    EXPECT_NEAR(engine::Evaluate(Ease::InOutCubic, 0.25f), 0.0625f, 1e-6f);
}

// A tween or sequence built by a seeded test, with the parts it was built from.
struct BuiltTween {
    TweenHandle handle;
    SequenceHandle sequence;          // null for a plain tween
    std::vector<TweenHandle> leaves;  // plain tweens, asked themselves
    std::vector<std::shared_ptr<BuiltTween>> nested;
};

// Whether a target went, by asking every part down through the nesting.
bool AnyTargetGone(const BuiltTween& built) {
    for (const TweenHandle& leaf : built.leaves)
        if (leaf->TargetDestroyed()) return true;
    for (const auto& inner : built.nested)
        if (AnyTargetGone(*inner)) return true;
    return false;
}

class TweenTest : public engine::testing::FrameLoopTest {
protected:
    TweenTest() : FrameLoopTest("Node") {}
    Object& node = root;
};

TEST_F(TweenTest, ScaleAdvancesByFrameDtFromTheValueAtStartAndCompletesOnce) {
    node.GetTransform().SetLocalScale({2.f, 2.f, 2.f});
    int completed = 0;
    auto tween = Tweens::ScaleTo(node, 0.f, 0.4f);
    tween->SetEase(Ease::Linear).SetDelay(0.15f).OnComplete([&] { ++completed; });
    RunFrames(1);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 2.f) << "still in its delay";
    node.GetTransform().SetLocalScale({4.f, 4.f, 4.f});  // read when the delay ends
    RunFrames(1);
    EXPECT_NEAR(node.GetTransform().LocalScale().x, 3.5f, 1e-4f);
    EXPECT_NEAR(tween->Remaining(), 0.35f, 1e-4f);
    RunFrames(3);
    EXPECT_EQ(completed, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 0.f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tween->IsComplete());
    RunFrames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, MoveFadeFillAndValueReachTheirEnds) {
    node.GetTransform().SetPosition({10.f, 20.f, 5.f});
    auto& group = node.AddComponent<engine::CanvasGroup>();
    auto& image = node.AddComponent<engine::Image>();
    image.SetFillAmount(0.f);
    float value = -1.f;
    Object& child = node.CreateChild("Child");
    auto& rect = child.AddComponent<engine::RectTransform>();
    Object& bar = node.CreateChild("Bar");
    bar.GetTransform().SetLocalPosition({1.f, 2.f, 3.f});
    Tweens::AnchorMove(rect, {30.f, -30.f}, 0.2f);
    Tweens::LocalMoveX(bar, 9.f, 0.2f);
    Tweens::MoveX(node, 110.f, 0.2f)->SetEase(Ease::Linear);
    Tweens::MoveY(node, 0.f, 0.2f);
    Tweens::Fade(group, 0.f, 0.2f);
    Tweens::Fade(image, 0.5f, 0.2f);
    Tweens::Fill(image, 1.f, 0.2f);
    Tweens::Value(0.f, 10.f, 0.2f, [&](float v) { value = v; });
    RunFrames(1);
    EXPECT_NEAR(node.GetTransform().Position().x, 60.f, 1e-4f);
    RunFrames(1);
    EXPECT_EQ(node.GetTransform().Position(), (Vector3{110.f, 0.f, 5.f}));
    EXPECT_FLOAT_EQ(group.Alpha(), 0.f);
    EXPECT_FLOAT_EQ(image.Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.f);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_EQ(rect.AnchoredPosition(), (engine::Vector2{30.f, -30.f}));
    EXPECT_EQ(bar.GetTransform().LocalPosition(), (Vector3{9.f, 2.f, 3.f}));
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTimeIsStopped) {
    engine.SetTimeScale(0.f);
    float scaled = 0.f, unscaled = 0.f;
    Tweens::Value(0.f, 1.f, 0.2f, [&](float v) { scaled = v; })->SetEase(Ease::Linear);
    Tweens::Value(0.f, 1.f, 0.2f, [&](float v) { unscaled = v; })->SetEase(Ease::Linear).SetUnscaled(true);
    RunFrames(1);
    EXPECT_FLOAT_EQ(scaled, 0.f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, SequenceAppendsJoinsIntervalsAndCallbacksInTimelineOrder) {
    std::vector<std::string> journal;
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::ScaleTo(node, 2.f, 0.2f));                                            // 0.0 - 0.2
    seq->Join(Tweens::MoveX(node, 50.f, 0.3f));                                               // 0.0 - 0.3
    seq->AppendCallback([&] { journal.push_back("after first"); });                           // 0.3
    seq->AppendInterval(0.2f);                                                                // 0.3 - 0.5
    seq->Append(Tweens::ScaleTo(node, 1.f, 0.2f)->SetEase(Ease::Linear).shared_from_this());  // 0.5 - 0.7
    seq->OnComplete([&] { journal.push_back("done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 0.7f);
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "parts run inside their sequence";
    RunFrames(2);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 2.f);
    EXPECT_TRUE(journal.empty());
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"after first"}));
    EXPECT_FLOAT_EQ(node.GetTransform().Position().x, 50.f);
    RunFrames(3);
    EXPECT_NEAR(node.GetTransform().LocalScale().x, 1.5f, 1e-4f);
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"after first", "done"}));
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 1.f);
}

TEST_F(TweenTest, DestroyingTheTargetKillsItsTweensAndTheirSequencesWithoutCallbacks) {
    Object& other = engine.CreateObject("Other");
    int callbacks = 0;
    auto alone = Tweens::ScaleTo(node, 2.f, 1.f);
    alone->OnComplete([&] { ++callbacks; });
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::MoveX(other, 1.f, 0.1f)).Append(Tweens::ScaleTo(node, 3.f, 0.5f));
    seq->AppendCallback([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    auto survivor = Tweens::DelayedCall(0.3f, [&] { callbacks += 100; });
    RunFrames(1);
    engine::Destroy(node);
    RunFrames(10);
    EXPECT_TRUE(alone->IsKilled());
    EXPECT_TRUE(seq->IsKilled());
    EXPECT_EQ(callbacks, 100);
    EXPECT_TRUE(survivor->IsComplete());
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompletion) {
    int completed = 0;
    Tweens::ScaleTo(node, 2.f, 1.f)->OnComplete([&] { ++completed; });
    RunFrames(1);
    EXPECT_TRUE(Tweens::IsTweening(node));
    EXPECT_EQ(Tweens::Kill(node, true), 1);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 2.f);
    EXPECT_EQ(completed, 1);

    Tweens::ScaleTo(node, 5.f, 1.f)->OnComplete([&] { ++completed; });
    EXPECT_EQ(Tweens::Kill(node), 1);
    RunFrames(20);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 2.f);
    EXPECT_FALSE(Tweens::IsTweening(node));
}

TEST_F(TweenTest, KillingASequenceWithCompletionRunsItsRemainingPartsInOrder) {
    std::vector<std::string> journal;
    auto seq = Tweens::NewSequence();
    seq->AppendInterval(1.f);
    seq->AppendCallback([&] { journal.push_back("callback"); });
    auto inner = Tweens::NewSequence();
    inner->Append(Tweens::ScaleTo(node, 3.f, 1.f));
    seq->Append(inner);  // found through the nesting
    seq->OnComplete([&] { journal.push_back("done"); });
    RunFrames(1);
    EXPECT_EQ(Tweens::Kill(node, true), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"callback", "done"}));
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 3.f);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, CompletionCallbackMayStartTheNextTween) {
    std::vector<float> scales;
    Tweens::ScaleTo(node, 2.f, 0.1f)->OnComplete([&] {
        Tweens::ScaleTo(node, 4.f, 0.1f)->SetEase(Ease::Linear);
    });
    RunFrames(1);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 2.f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    RunFrames(1);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 4.f);
}

// A tween started during the walk, where no tween ends, still becomes the runner's own at the walk's
// end: from the next frame on it moves every frame, as one started between frames does.
TEST_F(TweenTest, ATweenStartedFromAnUpdateInAWalkThatEndsNoneMovesFromTheNextFrame) {
    Object& other = node.CreateChild("Other");
    TweenHandle started;
    int updates = 0;
    // Started in the third walk: the runner has swept since its first, and nothing has ended since.
    Tweens::ScaleTo(node, 10.f, 100.f * kFrameTime)->SetEase(Ease::Linear).OnUpdate([&] {
        if (++updates == 3) {
            started = Tweens::ScaleTo(other, 2.f, 4.f * kFrameTime);
            started->SetEase(Ease::Linear);
        }
    });
    RunFrames(3);
    ASSERT_TRUE(started);
    EXPECT_FLOAT_EQ(other.GetTransform().LocalScale().x, 1.f) << "not moved by the walk that started it";
    RunFrames(2);
    EXPECT_NEAR(other.GetTransform().LocalScale().x, 1.5f, 1e-5f);
    RunFrames(2);
    EXPECT_NEAR(other.GetTransform().LocalScale().x, 2.f, 1e-5f);
    EXPECT_FALSE(started->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "the first runs on";
}

// A frame run from a completion callback walks the tweens too; the outer walk still moves every other
// tween once, in its place, and the finished tween lives on until its callback has returned.
TEST_F(TweenTest, AFrameRunFromACompletionCallbackLeavesTheOuterWalkWhole) {
    Object& second = node.CreateChild("Second");
    Object& third = node.CreateChild("Third");
    int inner_frames = 0;
    int completed = 0;
    std::weak_ptr<engine::Tween> finishing;
    {
        auto first = Tweens::ScaleTo(node, 2.f, kFrameTime);
        first->SetEase(Ease::Linear).OnComplete([&] {
            ++completed;
            // Only the runner holds the tween now.
            EXPECT_FALSE(finishing.expired());
            if (inner_frames++ == 0) engine.RunFrame(kFrameTime);
            EXPECT_FALSE(finishing.expired());
        });
        finishing = first;
    }
    Tweens::ScaleTo(second, 11.f, 10.f * kFrameTime)->SetEase(Ease::Linear);
    Tweens::ScaleTo(third, 21.f, 10.f * kFrameTime)->SetEase(Ease::Linear);
    RunFrames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(inner_frames, 1);
    EXPECT_TRUE(finishing.expired()) << "the outer walk lets the finished tween go when it ends";
    // Each of the others was moved by the inner frame's walk and by the outer one's: two tenths.
    EXPECT_NEAR(second.GetTransform().LocalScale().x, 3.f, 1e-4f);
    EXPECT_NEAR(third.GetTransform().LocalScale().x, 5.f, 1e-4f);
    RunFrames(8);
    EXPECT_NEAR(second.GetTransform().LocalScale().x, 11.f, 1e-4f);
    EXPECT_NEAR(third.GetTransform().LocalScale().x, 21.f, 1e-4f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// The runner lets a tween go at the end of the first walk after it completed, was killed or went into
// a sequence, however that came about: between frames, from a completion callback inside the walk, for
// a tween started during the walk, or for one handed to the runner already ended. Seeded tweens,
// kills and sequences; after every frame each tween must be held by the runner exactly when the list
// kept whole until each walk's end would hold it: started during that walk, or still its own.
TEST_F(TweenTest, TheRunnerLetsEveryEndedTweenGoAtTheEndOfTheNextWalkThroughSeededEnds) {
    for (std::uint64_t seed : {5u, 23u, 71u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        struct Made {
            TweenHandle handle;
            int walk_started_in = -1;  // the frame whose walk started it, if one did
            long held = 0;             // by the runner after the last frame
        };
        std::vector<Made> made;
        int frame = 0;
        bool walking = false;
        auto held_by_runner = [](const TweenHandle& tween) {
            // Beside the list here, only a sequence holds its parts; no callback holds a handle.
            return tween.use_count() - 1 - (tween->InSequence() ? 1 : 0);
        };
        std::function<void()> when_done;
        auto start = [&](bool with_callback) {
            const int kind = random.Range(0, 3);
            const float duration = static_cast<float>(random.Range(0, 12)) * kFrameTime;
            TweenHandle tween = kind == 0   ? Tweens::Value(0.f, 1.f, duration, [](float) {})
                                : kind == 1 ? Tweens::DelayedCall(duration, [] {})
                                            : Tweens::ScaleTo(node, 1.f + duration, duration);
            tween->SetEase(Ease::Linear);
            if (with_callback) tween->OnComplete([&] { when_done(); });
            made.push_back({tween, walking ? frame : -1});
            return tween;
        };
        // Copies: a callback run from the tween may add to the list.
        auto any = [&] { return made[random.Range(0, static_cast<int>(made.size()))].handle; };
        auto running = [&] {
            std::vector<TweenHandle> own;
            for (const Made& m : made)
                if (m.handle->IsActive() && !m.handle->InSequence()) own.push_back(m.handle);
            return own.empty() ? any() : own[random.Range(0, static_cast<int>(own.size()))];
        };
        when_done = [&] {
            switch (random.Range(0, 5)) {
                case 0:
                    start(random.Range(0, 2) == 0);
                    break;
                case 1:
                    // Started and killed within the same walk: it comes in already ended.
                    start(false)->Kill();
                    break;
                case 2:
                    any()->Kill(random.Range(0, 2) == 0);
                    break;
                default:
                    break;
            }
        };
        int let_go = 0, kept = 0, came_in_ended = 0;
        for (; frame < 400; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // Quiet frames are most of them, so a walk without any end comes after most ends.
            const int what = random.Range(0, 8);
            if (what <= 1 || made.empty()) {
                start(true);
            } else if (what == 2) {
                running()->Kill(random.Range(0, 2) == 0);
            } else if (what == 3) {
                const TweenHandle part = running();
                if (part->IsActive() && !part->InSequence()) {
                    SequenceHandle sequence = Tweens::NewSequence();
                    sequence->Append(part);
                    made.push_back({sequence, -1});
                }
            } else if (what == 4) {
                Made& ended = made[random.Range(0, static_cast<int>(made.size()))];
                if (!ended.handle->IsActive() && ended.held == 0) {
                    engine.GetTweenRunner().Add(ended.handle);
                    ++came_in_ended;
                }
            }
            walking = true;
            engine.RunFrame(kFrameTime);
            walking = false;
            for (size_t i = 0; i < made.size(); ++i) {
                SCOPED_TRACE("tween " + std::to_string(i));
                const TweenHandle& tween = made[i].handle;
                const bool own = tween->IsActive() && !tween->InSequence();
                const bool expected = made[i].walk_started_in == frame || own;
                const long held = held_by_runner(tween);
                EXPECT_EQ(held, expected ? 1 : 0);
                if (made[i].held == 1 && held == 0) ++let_go;
                if (expected && !own) ++kept;
                made[i].held = held;
            }
        }
        // Ended tweens were both let go and kept for their walk often enough to mean something.
        EXPECT_GT(let_go, 50);
        EXPECT_GT(kept, 5);
        EXPECT_GT(came_in_ended, 3);
    }
}

// A sequence keeps the distinct lives of its parts' targets rather than asking every part each frame.
// Seeded sequences of tweens on a few objects and their images, tweens without a target, callbacks and
// nested sequences (some appended to after they were nested) lose objects and images one by one; at
// every step each sequence's answer must be the one asking every part, down through the nesting, gives.
TEST_F(TweenTest, ASequenceKnowsThatATargetWentAsAskingEveryPartDoesThroughSeededDestructions) {
    for (std::uint64_t seed : {3u, 17u, 59u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        std::vector<Object*> objects;
        std::vector<engine::Image*> images;
        for (int i = 0; i < 10; ++i) {
            Object& object = node.CreateChild("Target" + std::to_string(i));
            objects.push_back(&object);
            images.push_back(&object.AddComponent<engine::Image>());
        }
        std::vector<bool> gone(objects.size(), false), image_gone(objects.size(), false);
        // Sequences made later act on what still stands.
        auto leaf = [&]() -> TweenHandle {
            const int at = random.Range(0, static_cast<int>(objects.size()));
            const int kind = random.Range(0, 4);
            if (gone[at] || kind == 2) return Tweens::Value(0.f, 1.f, 5.f, [](float) {});
            if (kind == 0) return Tweens::MoveX(*objects[at], 1.f, 5.f);
            if (kind == 1 && !image_gone[at]) return Tweens::Fade(*images[at], 0.f, 5.f);
            return Tweens::Value(
                0.f, 1.f, 5.f, [](float) {}, objects[at]);
        };
        std::function<std::shared_ptr<BuiltTween>(int)> build = [&](int depth) {
            auto built = std::make_shared<BuiltTween>();
            built->sequence = Tweens::NewSequence();
            const int parts = random.Range(1, 7);
            for (int p = 0; p < parts; ++p) {
                const int kind = random.Range(0, depth > 0 ? 5 : 6);
                if (kind == 5) {
                    auto inner = build(depth + 1);
                    built->sequence->Append(inner->sequence);
                    built->nested.push_back(inner);
                    // Parts given to a sequence already nested count too.
                    if (random.Range(0, 2) == 0) {
                        TweenHandle late = leaf();
                        inner->sequence->Join(late);
                        inner->leaves.push_back(late);
                    }
                } else if (kind == 4) {
                    built->sequence->AppendCallback([] {});
                } else {
                    TweenHandle part = leaf();
                    if (kind % 2 == 0)
                        built->sequence->Append(part);
                    else
                        built->sequence->Join(part);
                    built->leaves.push_back(part);
                }
            }
            return built;
        };
        std::vector<std::shared_ptr<BuiltTween>> sequences;
        for (int i = 0; i < 12; ++i) sequences.push_back(build(0));
        int went = 0, stayed = 0;
        for (int step = 0; step < 16; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const int at = random.Range(0, static_cast<int>(objects.size()));
            const int what = random.Range(0, 4);
            if (what == 0) {
                if (!image_gone[at] && !gone[at]) engine.Destroy(*images[at]);
                image_gone[at] = true;
            } else if (what == 1) {
                if (!gone[at]) engine.DestroyImmediate(*objects[at]);
                gone[at] = true;
            }
            RunFrames(1);
            for (const auto& built : sequences) {
                const bool expected = AnyTargetGone(*built);
                EXPECT_EQ(built->sequence->TargetDestroyed(), expected);
                (expected ? went : stayed) += 1;
            }
            sequences.push_back(build(0));
        }
        // Both answers came up often enough to mean something.
        EXPECT_GT(went, 20);
        EXPECT_GT(stayed, 20);
    }
}

// A tween keeps the answer that its targets stand while no token has expired and no sequence has gained
// a part. Seeded tweens and sequences (nested ones, paused ones, tweens without a target) on objects and
// their images lose them at once and at the frame's end; somebody holds tokens of some targets past
// their destruction and lets them go later, and tweens made before their targets went join sequences
// afterwards. At every frame each running tween must be killed exactly when asking every part's token
// before the frame says that a target went.
TEST_F(TweenTest, TweensAreKilledInTheFrameAfterATargetsTokenExpiresThroughHeldTokensAndLateParts) {
    constexpr float kLong = 1000.f;  // nothing completes while the test runs
    for (std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        // The first half is only ever targeted by value tweens, which never touch their target: only
        // their tokens may be held past their destruction.
        constexpr int kObjects = 12, kHeldKind = kObjects / 2;
        std::vector<Object*> objects;
        std::vector<engine::Image*> images;
        for (int i = 0; i < kObjects; ++i) {
            Object& object = node.CreateChild("Target" + std::to_string(i));
            objects.push_back(&object);
            images.push_back(&object.AddComponent<engine::Image>());
        }
        std::vector<bool> gone(kObjects, false), image_gone(kObjects, false);
        std::vector<engine::LifeToken> held;
        auto standing = [&]() -> int {
            const int at = random.Range(0, kObjects);
            return gone[at] ? -1 : at;
        };
        auto leaf = [&]() -> TweenHandle {
            const int at = standing();
            const int kind = random.Range(0, 4);
            if (at < 0 || kind == 3) return Tweens::Value(0.f, 1.f, kLong, [](float) {});
            if (at < kHeldKind || kind == 2)
                return Tweens::Value(
                    0.f, 1.f, kLong, [](float) {}, objects[at]);
            if (kind == 1 && !image_gone[at]) return Tweens::Fade(*images[at], 0.f, kLong);
            return Tweens::MoveX(*objects[at], 1.f, kLong);
        };
        std::function<std::shared_ptr<BuiltTween>(int)> build = [&](int depth) {
            auto built = std::make_shared<BuiltTween>();
            if (depth == 0 && random.Range(0, 3) == 0) {
                built->handle = leaf();
                built->leaves.push_back(built->handle);
                if (random.Range(0, 2) == 0) built->handle->Pause();
                return built;
            }
            built->sequence = Tweens::NewSequence();
            built->handle = built->sequence;
            const int parts = random.Range(1, 5);
            for (int p = 0; p < parts; ++p) {
                const int kind = random.Range(0, depth > 1 ? 4 : 5);
                if (kind == 4) {
                    auto inner = build(depth + 1);
                    built->sequence->Append(inner->sequence);
                    built->nested.push_back(inner);
                } else if (kind == 3) {
                    built->sequence->AppendCallback([] {});
                } else {
                    TweenHandle part = leaf();
                    if (kind == 0)
                        built->sequence->Append(part);
                    else
                        built->sequence->Join(part);
                    built->leaves.push_back(part);
                }
            }
            if (depth == 0 && random.Range(0, 4) == 0) built->sequence->Pause();
            return built;
        };
        std::vector<std::shared_ptr<BuiltTween>> watched;
        for (int i = 0; i < 10; ++i) watched.push_back(build(0));
        // Made now, joined to a sequence later: by then their targets may have gone. Paused until then.
        std::vector<TweenHandle> spares;
        for (int i = 0; i < 20; ++i) spares.push_back(leaf());
        for (const TweenHandle& spare : spares) spare->Pause();
        auto any_sequence = [&]() -> BuiltTween* {
            std::vector<BuiltTween*> all;
            std::function<void(BuiltTween&)> gather = [&](BuiltTween& built) {
                if (built.sequence && built.handle->IsActive()) all.push_back(&built);
                for (const auto& inner : built.nested) gather(*inner);
            };
            for (const auto& built : watched) gather(*built);
            return all.empty() ? nullptr
                               : all[static_cast<size_t>(random.Range(0, static_cast<int>(all.size())))];
        };
        int killed = 0, ran_on = 0, late_gone = 0, held_then_let_go = 0;
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const int what = random.Range(0, 12);
            const int at = random.Range(0, kObjects);
            if (gone[at]) {
                // A new target in the place of one that went, so that targets keep going.
                objects[at] = &node.CreateChild("Target" + std::to_string(at));
                images[at] = &objects[at]->AddComponent<engine::Image>();
                gone[at] = image_gone[at] = false;
            } else if (what == 0) {
                if (!image_gone[at]) engine.Destroy(*images[at]);  // goes at the frame's end
                image_gone[at] = true;
            } else if (what <= 2) {
                engine.DestroyImmediate(*objects[at]);
                gone[at] = image_gone[at] = true;
            } else if (what <= 4 && !gone[at % kHeldKind]) {
                held.push_back(objects[at % kHeldKind]->Life());
            } else if ((what == 5 || what == 6) && !held.empty()) {
                auto let_go = static_cast<size_t>(random.Range(0, static_cast<int>(held.size())));
                // Often the last copy of a token whose target went: its token expires right here.
                if (random.Range(0, 2) == 0)
                    for (size_t i = 0; i < held.size(); ++i)
                        if (held[i].use_count() == 1) let_go = i;
                if (held[let_go].use_count() == 1) ++held_then_let_go;
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(let_go));
            } else if (what == 7 && !spares.empty()) {
                if (BuiltTween* into = any_sequence()) {
                    TweenHandle spare = spares.back();
                    spares.pop_back();
                    if (spare->TargetDestroyed()) ++late_gone;
                    into->sequence->Join(spare);
                    into->leaves.push_back(spare);
                }
            } else if (what >= 8) {
                watched.push_back(build(0));
            }
            std::vector<std::pair<const BuiltTween*, bool>> expected;
            for (const auto& built : watched)
                if (built->handle->IsActive()) expected.emplace_back(built.get(), AnyTargetGone(*built));
            RunFrames(1);
            for (const auto& [built, went] : expected) {
                EXPECT_EQ(built->handle->IsKilled(), went);
                (went ? killed : ran_on) += 1;
            }
        }
        // Every way a token goes came up, and most frames found their targets standing.
        EXPECT_GT(killed, 20);
        EXPECT_GT(ran_on, 1000);
        EXPECT_GT(late_gone, 0);
        EXPECT_GT(held_then_let_go, 0);
    }
}

// A part of a sequence as the plain timeline rule sees it.
struct PlainPart {
    float start;
    float duration;  // negative for a callback
    int id;
    bool done = false;
};

// A seeded timeline built beside its parts as the plain rule sees them. Every tween and callback adds
// its id to `heard` when it is stepped.
struct PlainTimeline {
    explicit PlainTimeline(engine::Random& random) : random(random) {}

    // A part's length: none for a quarter of them.
    float Length() { return random.Range(0, 4) == 0 ? 0.f : 0.02f * random.Range(1, 20); }
    void Append(float length) {
        last_start = duration;
        plain.push_back({last_start, length, next_id});
        sequence->Append(tween(length));
        duration = last_start + length;
    }
    void Join(float length) {
        plain.push_back({last_start, length, next_id});
        sequence->Join(tween(length));
        duration = std::max(duration, last_start + length);
    }
    void Interval() {
        const float gap = 0.02f * random.Range(0, 10);
        sequence->AppendInterval(gap);
        duration += gap;
    }
    // A callback; where `may_append`, some add a tween and a callback to the timeline while it runs, as
    // a completion chain does.
    void Callback(bool may_append) {
        const int id = next_id++;
        const bool appends = may_append && random.Range(0, 3) == 0;
        const float later = appends ? Length() : 0.f;
        plain.push_back({duration, -1.f, id});
        sequence->AppendCallback([this, id, appends, later] {
            heard.push_back(id);
            if (!appends) return;
            Append(later);
            Callback(false);
        });
    }

    engine::Random& random;
    std::shared_ptr<engine::Sequence> sequence = std::make_shared<engine::Sequence>();
    std::vector<PlainPart> plain;
    float duration = 0.f;
    float last_start = 0.f;
    std::vector<int> heard;
    int next_id = 0;

private:
    std::shared_ptr<engine::Tween> tween(float length) {
        const int id = next_id++;
        return std::make_shared<engine::Tween>(
            nullptr, nullptr, length, [this, id] { return [this, id](float) { heard.push_back(id); }; });
    }
};

// Seeded timelines stepped by seeded frame times, each step's work compared with the timeline's plain
// rule: in the order of the parts, every part not yet done whose start the time has reached is stepped
// (a tween applies a value, a callback runs once), parts that callbacks append during a step included.
// Joins after callbacks start before them, so some timelines have their starts out of order; in the
// rest, parts still to start are passed over without being looked at.
TEST(SequenceSteps, EveryStepRunsThePartsThatThePlainTimelineRunsInTheirOrder) {
    using Plain = PlainPart;
    int ordered = 0, unordered = 0, steps_with_parts_ahead = 0;
    for (std::uint64_t seed : {5u, 23u, 71u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        for (int round = 0; round < 120; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            PlainTimeline timeline(random);
            std::vector<Plain>& plain = timeline.plain;
            for (int n = random.Range(1, 9); n > 0; --n) {
                switch (random.Range(0, 4)) {
                    case 0:
                        timeline.Append(timeline.Length());
                        break;
                    case 1:
                        timeline.Join(timeline.Length());
                        break;
                    case 2:
                        timeline.Interval();
                        break;
                    default:
                        timeline.Callback(true);
                        break;
                }
            }
            bool in_order = true;
            for (size_t i = 1; i < plain.size(); ++i)
                in_order = in_order && plain[i].start >= plain[i - 1].start;
            (in_order ? ordered : unordered) += 1;
            float elapsed = 0.f;
            for (int step = 0; step < 1000; ++step) {
                const float dt = 0.01f * random.Range(1, 6);
                elapsed += dt;
                std::vector<int> expected;
                bool ahead = false;
                // The plain rule, over the list as it grows: the callbacks append to it as they run.
                const std::vector<Plain> before = plain;
                std::vector<Plain> model = before;
                timeline.heard.clear();
                const bool ended = timeline.sequence->Advance(dt);
                for (size_t i = 0; i < model.size() || i < plain.size(); ++i) {
                    if (i >= model.size()) model.push_back(plain[i]);
                    Plain& part = model[i];
                    if (part.start > elapsed) ahead = true;
                    if (part.done || part.start > elapsed) continue;
                    expected.push_back(part.id);
                    part.done = part.duration < 0.f || !(elapsed - part.start < part.duration);
                }
                plain = model;
                steps_with_parts_ahead += ahead && in_order;
                ASSERT_EQ(timeline.heard, expected) << "step " << step;
                ASSERT_EQ(ended, !(elapsed < timeline.duration)) << "step " << step;
                if (ended) break;
            }
            EXPECT_TRUE(timeline.sequence->IsComplete());
        }
    }
    EXPECT_GT(unordered, 40) << "joins after callbacks";
    EXPECT_GT(ordered, 100);
    EXPECT_GT(steps_with_parts_ahead, 1000) << "steps that pass parts still to start";
}

// Seeded looping timelines stepped by seeded frame times against the plain rule of their passes: a
// frame that ends a pass first steps every part due at the pass's end, then every part plays again
// from the start of the pass the frame is in; passes a frame skips whole leave no trace.
TEST(SequenceSteps, EveryPassRunsThePartsThatThePlainTimelineRunsAgain) {
    using Plain = PlainPart;
    int passes_begun = 0;
    for (std::uint64_t seed : {3u, 19u, 64u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        for (int round = 0; round < 120; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            PlainTimeline timeline(random);
            std::vector<Plain>& plain = timeline.plain;
            for (int n = random.Range(1, 9); n > 0; --n) {
                const int what = random.Range(0, 4);
                if (what == 0)
                    timeline.Append(timeline.Length());
                else if (what == 1)
                    timeline.Join(timeline.Length());
                else if (what == 2)
                    timeline.Interval();
                else
                    timeline.Callback(false);
            }
            const int loops = random.Range(2, 5);
            timeline.sequence->SetLoops(loops);
            const auto run = [&](float time, std::vector<int>& expected) {
                for (Plain& part : plain) {
                    if (part.done || part.start > time) continue;
                    expected.push_back(part.id);
                    part.done = part.duration < 0.f || !(time - part.start < part.duration);
                }
            };
            float elapsed = 0.f;
            std::int64_t pass_under_way = 0;
            for (int step = 0; step < 2000; ++step) {
                const float dt = 0.01f * random.Range(1, 12);
                elapsed += dt;
                timeline.heard.clear();
                const bool ended = timeline.sequence->Advance(dt);
                std::vector<int> expected;
                bool model_ended = false;
                if (timeline.duration <= 0.f) {
                    run(elapsed, expected);
                    model_ended = true;
                } else {
                    auto pass = static_cast<std::int64_t>(std::floor(elapsed / timeline.duration));
                    float in_pass = elapsed - static_cast<float>(pass) * timeline.duration;
                    if (pass >= loops) {
                        pass = loops - 1;
                        in_pass = timeline.duration;
                    }
                    if (pass > pass_under_way) {
                        run(timeline.duration, expected);
                        for (Plain& part : plain) part.done = false;
                        pass_under_way = pass;
                        ++passes_begun;
                    }
                    run(std::clamp(in_pass, 0.f, timeline.duration), expected);
                    model_ended = pass >= loops - 1 && !(in_pass < timeline.duration);
                }
                ASSERT_EQ(timeline.heard, expected) << "step " << step;
                ASSERT_EQ(ended, model_ended) << "step " << step;
                if (ended) break;
            }
            EXPECT_TRUE(timeline.sequence->IsComplete());
        }
    }
    EXPECT_GT(passes_begun, 500);
}

TEST(TweenEngineTest, EachEngineHasItsOwnTweens) {
    for (int round = 0; round < 2; ++round) {
        engine::Engine engine;
        Object& node = engine.CreateObject("Node");
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        Tweens::ScaleTo(node, 2.f, 0.1f);
        engine.RunFrame(0.1f);
        EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 2.f);
    }
}

}  // namespace
