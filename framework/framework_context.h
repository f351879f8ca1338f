#pragma once
#include <string>

#include "engine/fwd.h"

namespace vexa {

// The start-up settings the entry behaviour hands to the framework root. An empty text means none.
struct FrameworkContext {
    std::string ProjectName;
    engine::Object* SceneRoot = nullptr;       // parent of every scene object
    engine::Object* ObjectPoolRoot = nullptr;  // parent of pooled objects
    std::string ConfigJsonRoot;
    std::string ConfigRegistryPath;
    std::string ProtocolMapConfigPath;
    float ProtocolWaitTime = 10.f;  // seconds
    int TickScale = 1;              // drives of the module tree per frame; below 1 counts as 1
    std::string DefaultScenePath;
    std::string DefaultLoadingScenePath;
};

}  // namespace vexa
