/*
 * Starts the root module and then drives the tree below it. Init is a coroutine: it takes over the
 * context, picks quality level and frame rate, awaits the base start, registers the managers in a
 * fixed order and yields one frame before it sets the started flag. From then on on_tick_drive
 * measures the rate and passes the tick down to the base. The accessors look a manager up by type
 * on each call and keep no pointer of their own.
 */
#include "framework/framework.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "framework/assets/download_manager.h"
#include "framework/assets/resources_manager.h"
#include "framework/assets/version_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/config/config_manager.h"
#include "framework/device/native_manager.h"
#include "framework/localize/localize_manager.h"
#include "framework/net/net_manager.h"
#include "framework/save/storage_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/event_manager.h"
#include "framework/services/object_pool_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/subsystem_container.h"
#include "framework/ui/ui_manager.h"
#include "platform/clock.h"

namespace vexa {

std::string ToString(DeviceQualityLevel level) { return level == DeviceQualityLevel::Low ? "Low" : "High"; }

// One low reading is enough, and both limits are exclusive. On Android, 1200 MHz with 4000 MB
// gives Low, 1250 MHz with 1200 MB gives High, and 0 MHz with 1000 MB is judged by memory alone
// and gives Low.
DeviceQualityLevel Framework::ChooseDeviceQuality(const engine::Device& device) {
    if (device.platform_name != "Android") return DeviceQualityLevel::High;
    const bool slow_processor = device.processor_frequency_mhz > 0 && device.processor_frequency_mhz < 1250;
    const bool small_memory = device.system_memory_mb > 0 && device.system_memory_mb < 1200;
    return slow_processor || small_memory ? DeviceQualityLevel::Low : DeviceQualityLevel::High;
}

Framework::~Framework() {
    // The comparison matters when a newer root has run Init before an older one is destroyed: the
    // newer pointer then stays.
    if (_instance == this) _instance = nullptr;  // never left pointing at a root that is gone
}

engine::Task Framework::Init(FrameworkContext context, BaseModule* main_module) {
    // Set before the first co_await, so code run while the managers start can already reach the
    // root through Instance().
    _instance = this;
    _context = std::move(context);
    _started = false;

    engine::Engine& engine = GetEngine();
    _device_quality_level = ChooseDeviceQuality(engine.GetDevice());
    const int frame_rate = _device_quality_level == vexa::DeviceQualityLevel::Low ? 30 : 60;
    engine.SetTargetFrameRate(frame_rate);
    log("device quality {0}, target frame rate {1}", _device_quality_level, frame_rate);

    // The root is enabled once this ends, so each manager takes part in the frame drive as soon as its
    // own start has finished.
    co_await ModuleCore::Init(main_module, {});

    // The managers start strictly one after another, each finished before the next is made.
    co_await register_submodule<vexa::NativeManager>();
    co_await register_submodule<vexa::VersionManager>();
    co_await register_submodule<vexa::DownloadManager>();
    co_await register_submodule<vexa::ResourcesManager>();
    co_await register_submodule<vexa::AudioManager>();
    co_await register_submodule<vexa::ObjectPoolManager>();
    co_await register_submodule<vexa::EventManager>();
    co_await register_submodule<vexa::SceneManager>();
    co_await register_submodule<vexa::UIManager>();
    co_await register_submodule<vexa::ConfigManager>();
    co_await register_submodule<vexa::StorageManager>();
    co_await register_submodule<vexa::LocalizeManager>();
    co_await register_submodule<vexa::NetManager>();
    co_await register_submodule<vexa::ShareDataManager>();
    co_await register_submodule<vexa::SubsystemContainer>();

    // The accessor's result is used without a null check, so this has to stay after the
    // LocalizeManager registration.
    LocalizeManager()->AutoSelectLocalName();
    SetEnable(true);
    Logger::Log("framework on_init_finished");
    co_await engine::NextFrame{};

    // SetEnable came before the one-frame wait, so ticks may already have been counted. Clearing
    // here makes the frame number and the rate begin at the end of start-up; a drill mark set
    // while starting is dropped too.
    _fps = 0.f;
    _fps_frame_count = 0;
    _fps_escape_seconds_time = 0.f;
    _last_drill_timestamp = 0;
    _frames = 0;
    _fps_measuring_seconds_time = 2.f;
    _started = true;
}

// The vexa:: prefix is needed in these accessors: inside the class the bare name finds the member
// function, not the manager type.
vexa::NativeManager* Framework::NativeManager() const { return submodule<vexa::NativeManager>(); }
vexa::VersionManager* Framework::VersionManager() const { return submodule<vexa::VersionManager>(); }
vexa::DownloadManager* Framework::DownloadManager() const { return submodule<vexa::DownloadManager>(); }
vexa::ResourcesManager* Framework::ResourcesManager() const { return submodule<vexa::ResourcesManager>(); }
vexa::AudioManager* Framework::AudioManager() const { return submodule<vexa::AudioManager>(); }

vexa::ObjectPoolManager* Framework::ObjectPoolManager() const { return submodule<vexa::ObjectPoolManager>(); }
vexa::EventManager* Framework::EventManager() const { return submodule<vexa::EventManager>(); }
vexa::SceneManager* Framework::SceneManager() const { return submodule<vexa::SceneManager>(); }
vexa::UIManager* Framework::UIManager() const { return submodule<vexa::UIManager>(); }
vexa::ConfigManager* Framework::ConfigManager() const { return submodule<vexa::ConfigManager>(); }
vexa::StorageManager* Framework::StorageManager() const { return submodule<vexa::StorageManager>(); }
vexa::LocalizeManager* Framework::LocalizeManager() const { return submodule<vexa::LocalizeManager>(); }
vexa::NetManager* Framework::NetManager() const { return submodule<vexa::NetManager>(); }
vexa::ShareDataManager* Framework::ShareDataManager() const { return submodule<vexa::ShareDataManager>(); }

void Framework::SetStorageDirty(bool force_save) {
    // Through the manager's weak handle rather than the root pointer: records can outlive the
    // framework that made them (a feature's copy after a replace, or a test's engine torn down).
    if (vexa::StorageManager* storage = vexa::StorageManager::Live()) storage->Dirty(force_save);
}

vexa::SubsystemContainer* Framework::SubsystemContainer() const {
    return submodule<vexa::SubsystemContainer>();
}

void Framework::on_tick_drive(float seconds_dt) {
    ++_frames;
    ++_fps_frame_count;
    _fps_escape_seconds_time += seconds_dt;
    // A frame of no time leaves the rate as it was instead of dividing by zero.
    if (_fps_escape_seconds_time >= _fps_measuring_seconds_time && _fps_escape_seconds_time > 0.f) {
        // Divides by the time really summed, not by the nominal window: 120 frames over 2.0
        // seconds give 60, over 2.5 seconds 48.
        _fps = static_cast<float>(_fps_frame_count) / _fps_escape_seconds_time;
        _fps_frame_count = 0;
        _fps_escape_seconds_time = 0.f;
    }
    // Each pass gets the full seconds_dt, so a scale of 3 at 0.02 seconds hands the tree 0.06
    // seconds in three steps, while the frame counters above move by one. The count is read before
    // the loop, so a TickScale changed during a pass applies from the next frame.
    const int drives = _context.TickScale > 1 ? _context.TickScale : 1;
    for (int i = 0; i < drives; ++i) ModuleCore::on_tick_drive(seconds_dt);
}

void Framework::ResetDrillTime() { _last_drill_timestamp = platform::UtcNowMs(); }

// One clock reading ends this interval and begins the next, so no time is lost between them: marks
// at 5000 and 5120 log 120 ms.
void Framework::DrillTime(const std::string& str) {
    const std::uint64_t now = platform::UtcNowMs();
    if (_last_drill_timestamp != 0)
        log("Drill[{0}] => {1} ms", str, now - _last_drill_timestamp);
    else
        log("Drill[{0}] => start", str);
    _last_drill_timestamp = now;
}

}  // namespace vexa
