#pragma once
#include <cstdint>
#include <string>

#include "framework/core/module.h"
#include "framework/framework_context.h"

namespace vexa {

class NativeManager;
class VersionManager;
class DownloadManager;
class ResourcesManager;
class AudioManager;
class ObjectPoolManager;
class EventManager;
class SceneManager;
class UIManager;
class ConfigManager;
class NetManager;
class ShareDataManager;
class StorageManager;
class LocalizeManager;
class SubsystemContainer;

enum class DeviceQualityLevel { Low = 0, High = 1 };
std::string ToString(DeviceQualityLevel level);

// The root of the module tree: fixes the device quality, starts the framework managers one after
// another, and drives the whole tree TickScale times per frame while measuring the frame rate.
class Framework : public Module<BaseModule> {
public:
    static Framework* Instance() { return _instance; }
    ~Framework() override;

    // Started once by the entry behaviour, which is its parent and drives it every frame.
    engine::Task Init(FrameworkContext context, BaseModule* main_module);
    using ModuleCore::Init;

    const FrameworkContext& Context() const { return _context; }
    FrameworkContext& Context() { return _context; }
    vexa::DeviceQualityLevel DeviceQualityLevel() const { return _device_quality_level; }
    float FPS() const { return _fps; }
    int GetFrame() const { return _frames; }
    // The framework managers, each null until its registration has begun.
    vexa::NativeManager* NativeManager() const;
    vexa::VersionManager* VersionManager() const;
    vexa::DownloadManager* DownloadManager() const;
    vexa::ResourcesManager* ResourcesManager() const;
    vexa::AudioManager* AudioManager() const;
    vexa::ObjectPoolManager* ObjectPoolManager() const;
    vexa::EventManager* EventManager() const;
    vexa::SceneManager* SceneManager() const;
    vexa::UIManager* UIManager() const;
    vexa::ConfigManager* ConfigManager() const;
    vexa::StorageManager* StorageManager() const;
    vexa::LocalizeManager* LocalizeManager() const;
    vexa::NetManager* NetManager() const;
    vexa::ShareDataManager* ShareDataManager() const;
    vexa::SubsystemContainer* SubsystemContainer() const;
    // Marks the save dirty; with force_save it is also written on the save store's next tick.
    static void SetStorageDirty(bool force_save);

    // True once the start-up has run to its end.
    bool IsStarted() const { return _started; }

    // The quality rule: Low only on Android with a reported processor below 1250 MHz or memory below
    // 1200 MB; a reported 0 says nothing.
    static vexa::DeviceQualityLevel ChooseDeviceQuality(const engine::Device& device);

    // A timing aid: DrillTime logs the milliseconds since the last mark and sets a new one.
    void ResetDrillTime();
    void DrillTime(const std::string& str);

protected:
    void on_tick_drive(float seconds_dt) override;

private:
    static inline Framework* _instance = nullptr;
    FrameworkContext _context;
    vexa::DeviceQualityLevel _device_quality_level = vexa::DeviceQualityLevel::High;
    float _fps = 0.f;
    int _fps_frame_count = 0;
    float _fps_escape_seconds_time = 0.f;
    float _fps_measuring_seconds_time = 0.f;  // 0 until started, so the rate renews every frame
    std::uint64_t _last_drill_timestamp = 0;  // 0: no mark
    int _frames = 0;
    bool _started = false;
};

}  // namespace vexa
