// Counts heap allocations while the module tree is driven, to hold the frame drive to allocating
// nothing when no delayed calls are pending.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework/framework.h"
#include "framework/testing/headless_test.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
// Every form the library may pair with the replacements above, so each free matches its malloc.
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vexa::testing {
namespace {

// Modules with hooks that do nothing, in a small tree.
template <int N>
class Quiet : public Module<BaseModule> {
protected:
    engine::Task on_init(ParamList) override {
        if constexpr (N == 0) return start_children();
        return {};
    }
    void on_tick(float) override {}
    void on_seconds_tick(float) override {}

private:
    engine::Task start_children() {
        co_await register_submodule<Quiet<1>>();
        co_await register_submodule<Quiet<2>>();
    }
};

class FrameAllocation : public HeadlessTest {
protected:
    long AllocationsOver(int frames) {
        g_allocations = 0;
        g_counting = true;
        RunFrames(frames);
        g_counting = false;
        return g_allocations.load();
    }
};

TEST_F(FrameAllocation, DrivingATreeWithoutPendingCallsAllocatesNothing) {
    auto& tree = StartModule<Quiet<0>>();
    ASSERT_EQ(tree.SubmoduleCount(), 2);
    auto& framework = root.AddComponent<Framework>();
    drive(framework);
    engine.StartTask(framework, framework.Init({}, &tree));
    ASSERT_TRUE(RunUntil([&] { return framework.IsStarted(); }));
    RunFrames(5);  // let every container reach its size
    EXPECT_EQ(AllocationsOver(100), 0);

    // Pending calls that do not fire yet reuse the tables' storage from frame to frame.
    for (int i = 0; i < 100; ++i) tree.DelayCall([] {}, 1000.f);
    RunFrames(3);
    EXPECT_EQ(AllocationsOver(100), 0);
}

}  // namespace
}  // namespace vexa::testing
