// The cost of one analytics event as the game raises it at start: an event with the common properties
// every event carries (about twenty texts and numbers). BM_TrackLine makes its JSON line, beside the
// same line made through a JSON document and dumped (BM_TrackLine_Document) and, as the floor, a copy
// of the line's bytes into a new text. BM_Track is the whole of Track on a file (the null device, so
// the disk is no part of it): the line written and flushed once per event; its floor writes and
// flushes the same bytes on the same kind of stream. BM_InstallId is the install id every event asks
// for (the device id read from the device store, then its digest); its floor is that store read alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "framework/device/native_manager.h"
#include "platform/analytics.h"

namespace {

using platform::AnalyticsProperties;
using platform::TrackedEvent;

TrackedEvent StartUpEvent() {
    AnalyticsProperties properties;
    properties.Set("event_name", "FTE_EVENT_LAUNCH_APP");
    properties.Set("player_id", std::uint64_t{0});
    properties.Set("installed_at", std::uint64_t{1'766'959'200'000});
    properties.Set("days", std::uint64_t{3});
    properties.Set("platform", "Google");
    properties.Set("setting_language", "en");
    properties.Set("device_id", "5f0c2d0e-8a51-4b7e-9d0f-2a1c7b3e6d44");
    properties.Set("device_type", "desktop");
    properties.Set("device_screen_resolution", "1080 x 1920 @ 60Hz");
    properties.Set("device_language", "English");
    properties.Set("device_memory", "7821");
    properties.Set("device_system", "Linux 6.1");
    properties.Set("device_model", "Desktop");
    properties.Set("analytics_distinct_id", "3b9d7c1e-0f6a-4d2b-8e5c-71a0f4c9b2d3");
    properties.Set("client_version", "1.0.0");
    properties.Set("client_res_version", "1.0.0.1");
    properties.Set("coin", std::int32_t{600});
    properties.Set("diamond", std::int32_t{25});
    properties.Set("iap_total", std::uint64_t{0});
    properties.Set("abtest_map23", "B");
    return {"fte_event", properties, "3b9d7c1e-0f6a-4d2b-8e5c-71a0f4c9b2d3", "", 1'767'218'400'123};
}

// Times one way of making the start-up event's line.
void TimeLine(benchmark::State& state, std::string (*make_line)(const TrackedEvent&)) {
    const TrackedEvent event = StartUpEvent();
    for (auto _ : state) {
        std::string line = make_line(event);
        benchmark::DoNotOptimize(line);
    }
}

void BM_TrackLine(benchmark::State& state) { TimeLine(state, &platform::DesktopAnalytics::ToJsonLine); }
BENCHMARK(BM_TrackLine);

void BM_TrackLine_Document(benchmark::State& state) {
    TimeLine(state, &platform::detail::ToJsonLineThroughDocument);
}
BENCHMARK(BM_TrackLine_Document);

void BM_TrackLine_Floor(benchmark::State& state) {
    const std::string made = platform::DesktopAnalytics::ToJsonLine(StartUpEvent());
    for (auto _ : state) {
        benchmark::DoNotOptimize(made.data());
        std::string line(made);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_TrackLine_Floor);

void BM_Track(benchmark::State& state) {
    const TrackedEvent event = StartUpEvent();
    platform::DesktopAnalytics analytics({"/dev/null", false});
    analytics.Identify(event.distinct_id);
    for (auto _ : state) analytics.Track(event.name, event.properties);
    if (!analytics.FileError().empty()) state.SkipWithError(analytics.FileError().c_str());
}
BENCHMARK(BM_Track);

void BM_Track_Floor(benchmark::State& state) {
    const std::string line = platform::DesktopAnalytics::ToJsonLine(StartUpEvent()) + '\n';
    std::ofstream file("/dev/null", std::ios::out | std::ios::app);
    for (auto _ : state) {
        file.write(line.data(), static_cast<std::streamsize>(line.size()));
        file.flush();
    }
    if (!file) state.SkipWithError("cannot write the null device");
}
BENCHMARK(BM_Track_Floor);

// An engine whose device store (in memory: the read, not the disk, is measured) already holds the
// install's device id, as it does after the first event of a run.
struct DeviceStore {
    engine::Engine engine;
    DeviceStore() {
        engine.SetKeyValueStore(std::make_unique<engine::KeyValueStore>(":memory:"));
        engine.GetDevice().unique_identifier = "5f0c2d0e8a514b7e9d0f2a1c7b3e6d44";
        benchmark::DoNotOptimize(vexa::NativeManager::GetDeviceID("Quillbrook1"));
    }
};

void BM_InstallId(benchmark::State& state) {
    DeviceStore device;
    for (auto _ : state) {
        std::string id = vexa::NativeManager::GetInstallID("Quillbrook1");
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_InstallId);

void BM_InstallId_Floor(benchmark::State& state) {
    DeviceStore device;
    const engine::KeyValueStore& store = device.engine.GetKeyValueStore();
    for (auto _ : state) {
        std::string id = store.GetString("Quillbrook1_DeviceID");
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_InstallId_Floor);

}  // namespace

BENCHMARK_MAIN();
