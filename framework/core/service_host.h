#pragma once
#include "framework/core/service_registry.h"

namespace engine {
class Object;
}

namespace vexa {

// A component that hosts the service registry its object and everything below it share: the entry
// behaviour in the program, the fixture's root in tests. Components find it by walking up the tree
// (VexaBehaviour::Services), so nothing needs a global to reach it.
class ServiceHost {
public:
    virtual ~ServiceHost() = default;
    virtual ServiceRegistry& HostedServices() = 0;
};

// The registry of the nearest host on `object` or above it; null when there is none.
ServiceRegistry* FindServices(const engine::Object& object);

}  // namespace vexa
