#pragma once
#include <string>

#include "engine/fwd.h"
#include "framework/audio/audio_context.h"
#include "framework/localize/localize_context.h"
#include "framework/ui/ui_context.h"

namespace engine {
class Camera;
}

namespace vexa {

class IConfigGroupFactory;
class IStorageRegistry;

// How many downloads run at once, and how often a failed one is tried again.
struct DownloadContext {
    int MaxDownloadTaskCount = 4;
    int MaxRetryTimes = 3;  // after the first attempt
};

// The start-up settings the entry behaviour hands to the framework root. An empty text means none.
struct FrameworkContext {
    std::string ProjectName;
    engine::Object* SceneRoot = nullptr;       // parent of every scene object
    engine::Object* ObjectPoolRoot = nullptr;  // parent of pooled objects
    engine::Camera* MainCamera = nullptr;      // the world camera; not owned
    engine::Camera* UICamera = nullptr;        // the camera of the windows; not owned
    std::string ConfigJsonRoot;
    std::string ConfigRegistryPath;
    const IConfigGroupFactory* ConfigGroups = nullptr;  // the table group classes; not owned
    const IStorageRegistry* StorageRegistry = nullptr;  // the save's root records; not owned
    std::string ProtocolMapConfigPath;
    float ProtocolWaitTime = 10.f;  // seconds
    vexa::DownloadContext DownloadContext;
    int TickScale = 1;  // drives of the module tree per frame; below 1 counts as 1
    std::string DefaultScenePath;
    std::string DefaultLoadingScenePath;
    vexa::AudioContext AudioContext;
    vexa::LocalizeContext LocalizeContext;
    vexa::UIContext UIContext;
};

}  // namespace vexa
