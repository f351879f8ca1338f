#pragma once
#include <cstdint>

#include "framework/core/service_registry.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace vexa {

// A component that hosts the service registry its object and everything below it share: the entry
// behaviour in the program, the fixture's root in tests. Components find it by walking up the tree
// (VexaBehaviour::Services), so nothing needs a global to reach it.
class ServiceHost {
public:
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;
    virtual ServiceRegistry& HostedServices() = 0;

    // While exactly one host lives: a number that moves on whenever a host is made or goes; 0 while
    // none or several live. A component that found the sole host keeps it for as long as this number
    // stays and the host's object stays above it: with one host there is no nearer one it could have
    // moved under (VexaBehaviour::Services).
    static std::uint64_t SoleHostGeneration();

protected:
    ServiceHost();
    virtual ~ServiceHost();
};

// The nearest host on `object` or above it and the object that holds it; both null when there is none.
struct FoundServiceHost {
    ServiceHost* host = nullptr;
    const engine::Object* object = nullptr;
};
FoundServiceHost FindServiceHost(const engine::Object& object);

// The registry of the nearest host on `object` or above it; null when there is none.
ServiceRegistry* FindServices(const engine::Object& object);

}  // namespace vexa
