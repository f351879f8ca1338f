/*
 * Tests the framework root from outside: how it picks device quality, the order in which its
 * managers start, how often a frame drives the tree, and its frame-rate and drill timing. Each
 * test adds a parent module and a root, starts the root's Init as a task and runs frames until the
 * state it checks. CountingFramework records the root's own walks, and StartFramework does the
 * common start-up; tests that look into a start or need a plain root do those steps by hand.
 */
#include "framework/framework.h"
#include "framework/device/native_manager.h"
#include "framework/subsystem_container.h"

#include <gtest/gtest.h>

#include "framework/testing/headless_test.h"
#include "framework/testing/probe.h"

namespace vexa::testing {
namespace {

// Counts the root's own walks, to see how often the tree is driven.
class CountingFramework : public Framework {
public:
    int ticks = 0;
    int seconds = 0;
    std::vector<float> dts;

protected:
    void on_tick(float dt) override {
        ++ticks;
        dts.push_back(dt);
    }
    void on_seconds_tick(float) override { ++seconds; }
};

class FrameworkTest : public HeadlessTest {
protected:
    // Starts the root the way the entry behaviour does: driven from the first frame on.
    CountingFramework& StartFramework(FrameworkContext context = {}) {
        auto& entry = root.AddComponent<P<0>>();
        auto& framework = root.AddComponent<CountingFramework>();
        drive(framework);
        engine.StartTask(framework, framework.Init(std::move(context), &entry));
        // About a frame per manager; the bound only catches a start-up that hangs.
        EXPECT_TRUE(RunUntil([&] { return framework.IsStarted(); }, 40));
        return framework;
    }
    Probe::Script script;
};

// One device reading and the level it must give. A reading of 0 stands for a value the platform
// did not report.
struct QualityCase {
    const char* name;
    const char* platform;
    int mhz;
    int mb;
    DeviceQualityLevel level;
    int frame_rate;
};

// Low needs a known reading under a limit: 1200 MHz is Low and 1250 is High, 1199 MB is Low and
// 1200 is High. A 0 is passed over, so 0 MHz with 1000 MB is Low through memory alone and 0 with 0
// is High. Off Android the readings do not count.
TEST_F(FrameworkTest, DeviceQualityByPlatformProcessorAndMemory) {
    const QualityCase cases[] = {
        {"slow processor", "Android", 1200, 4000, DeviceQualityLevel::Low, 30},
        {"unknown processor, small memory", "Android", 0, 1000, DeviceQualityLevel::Low, 30},
        {"nothing reported", "Android", 0, 0, DeviceQualityLevel::High, 60},
        {"at the processor limit", "Android", 1250, 4000, DeviceQualityLevel::High, 60},
        {"one below the memory limit", "Android", 2000, 1199, DeviceQualityLevel::Low, 30},
        {"at the memory limit", "Android", 2000, 1200, DeviceQualityLevel::High, 60},
        {"not Android", "iPhonePlayer", 800, 512, DeviceQualityLevel::High, 60},
    };
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Device device;
        device.platform_name = c.platform;
        device.processor_frequency_mhz = c.mhz;
        device.system_memory_mb = c.mb;
        EXPECT_EQ(Framework::ChooseDeviceQuality(device), c.level);
    }
    // Set before the start, because the root reads the device while it starts; 1000 MHz is under
    // the limit, hence Low and 30 frames.
    engine.GetDevice().processor_frequency_mhz = 1000;
    auto& framework = StartFramework();
    EXPECT_EQ(framework.DeviceQualityLevel(), DeviceQualityLevel::Low);
    EXPECT_EQ(engine.TargetFrameRate(), 30);
    EXPECT_TRUE(log.Contains("device quality Low, target frame rate 30"));
}

TEST_F(FrameworkTest, StartsTheManagersThenLogsTheFinish) {
    auto& entry = root.AddComponent<P<0>>();
    auto& framework = root.AddComponent<Framework>();
    FrameworkContext context;
    context.ProjectName = "Quillbrook1";
    engine.StartTask(framework, framework.Init(context, &entry));
    // The instance is already there when StartTask returns, before a frame has run.
    EXPECT_EQ(Framework::Instance(), &framework);
    EXPECT_FALSE(framework.IsEnabled());
    // The root is enabled after its own module start, while the managers are still starting.
    RunFrames(1);
    EXPECT_TRUE(framework.IsEnabled());
    EXPECT_FALSE(log.Contains("framework on_init_finished"));
    // The device services start first, one frame long; the managers after them wait.
    ASSERT_NE(framework.NativeManager(), nullptr);
    EXPECT_FALSE(framework.NativeManager()->IsEnabled());
    EXPECT_EQ(framework.SubsystemContainer(), nullptr);
    // The container is registered last; it answers from the moment its registration begins.
    ASSERT_TRUE(RunUntil([&] { return framework.SubsystemContainer() != nullptr; }, 20));
    EXPECT_TRUE(framework.NativeManager()->IsEnabled());
    EXPECT_FALSE(framework.SubsystemContainer()->IsEnabled());
    EXPECT_FALSE(log.Contains("framework on_init_finished"));
    EXPECT_TRUE(RunUntil([&] { return log.Contains("framework on_init_finished"); }, 20));
    EXPECT_TRUE(framework.SubsystemContainer()->IsEnabled());
    EXPECT_FALSE(framework.IsStarted());  // one more frame after the finish line
    RunFrames(1);
    EXPECT_TRUE(framework.IsStarted());
    EXPECT_EQ(framework.Context().ProjectName, "Quillbrook1");
    // The context above leaves this field alone, so 10 is its default.
    EXPECT_FLOAT_EQ(framework.Context().ProtocolWaitTime, 10.f);
}

struct TickScaleCase {
    int tick_scale;
    int drives_per_frame;
};

// A scale below 1 still drives the tree once. At scale 3, two frames give 6 ticks, each with the
// whole 0.25 s and not a third of it. The seconds tick comes with each drive here, not once per
// second of frame time.
TEST_F(FrameworkTest, TickScaleDrivesTheTreeThatManyTimesWithTheSameTime) {
    for (const TickScaleCase c : {TickScaleCase{0, 1}, {-2, 1}, {1, 1}, {3, 3}}) {
        SCOPED_TRACE(c.tick_scale);
        FrameworkContext context;
        context.TickScale = c.tick_scale;
        auto& framework = StartFramework(context);
        // The start-up frames have already ticked the root, so the counts begin again here.
        framework.ticks = framework.seconds = 0;
        framework.dts.clear();
        RunFrames(2, 0.25f);
        EXPECT_EQ(framework.ticks, 2 * c.drives_per_frame);
        EXPECT_EQ(framework.seconds, 2 * c.drives_per_frame);
        for (float dt : framework.dts) EXPECT_FLOAT_EQ(dt, 0.25f);
        // This case's root goes before the next case starts its own; the frame lets the
        // destruction finish.
        engine::Destroy(framework);
        RunFrames(1);
    }
}

// Frames run during the start are not counted. Four frames of 0.5 s fill the first window and give
// 4 / 2.0 = 2; twenty of 0.1 s fill the next and give 10. GetFrame keeps the total, 4 + 20 = 24.
TEST_F(FrameworkTest, FrameRateIsMeasuredOverTwoSecondWindowsOnceStarted) {
    auto& framework = StartFramework();
    EXPECT_FLOAT_EQ(framework.FPS(), 0.f);
    EXPECT_EQ(framework.GetFrame(), 0);
    RunFrames(3, 0.5f);
    EXPECT_FLOAT_EQ(framework.FPS(), 0.f);  // 1.5 s: the window is still open
    RunFrames(1, 0.5f);
    EXPECT_FLOAT_EQ(framework.FPS(), 2.f);
    RunFrames(20, 0.1f);  // 2.0 s of ten-per-second frames
    EXPECT_NEAR(framework.FPS(), 10.f, 1e-3f);
    EXPECT_EQ(framework.GetFrame(), 24);
}

// Until the start has finished there is no window to fill: one frame of 0.25 s reads at once as 1
// / 0.25 = 4.
TEST_F(FrameworkTest, BeforeTheStartEndsTheRateRenewsEveryFrame) {
    auto& entry = root.AddComponent<P<0>>();
    auto& framework = root.AddComponent<Framework>();
    drive(framework);
    engine.StartTask(framework, framework.Init({}, &entry));
    RunFrames(1, 0.25f);
    EXPECT_FLOAT_EQ(framework.FPS(), 4.f);
}

// The first call for a name logs a start instead of a time. After ResetDrillTime sets the mark,
// the test clock moves 125 ms by hand, so the logged figure is exact.
TEST_F(FrameworkTest, DrillTimeLogsTheStartThenTheMillisecondsSinceTheMark) {
    auto& framework = StartFramework();
    framework.DrillTime("pool");
    EXPECT_TRUE(log.Contains("CountingFramework Drill[pool] => start"));
    framework.ResetDrillTime();
    clock.Advance(125);
    framework.DrillTime("pool");
    EXPECT_TRUE(log.Contains("CountingFramework Drill[pool] => 125 ms"));
}

}  // namespace
}  // namespace vexa::testing

namespace vexa::testing {
namespace {

// The static pointer must not outlive the root it points to; the frame after Destroy lets the root
// go before the check.
TEST_F(HeadlessTest, TheInstanceIsClearedWhenItsRootGoes) {
    auto& entry = root.AddComponent<P<0>>();
    auto& framework = root.AddComponent<Framework>();
    engine.StartTask(framework, framework.Init({}, &entry));
    EXPECT_EQ(Framework::Instance(), &framework);
    engine::Destroy(framework);
    RunFrames(1);
    EXPECT_EQ(Framework::Instance(), nullptr);
}

}  // namespace
}  // namespace vexa::testing
