#include "framework/core/vexa_behaviour.h"

#include <typeinfo>

#include "engine/type_name.h"
#include "framework/core/service_host.h"
#include "framework/core/service_registry.h"

namespace vexa {

VexaBehaviour::~VexaBehaviour() = default;

ServiceRegistry& VexaBehaviour::Services() const {
    if (ServiceRegistry* hosted = FindServices(GetObject())) return *hosted;
    if (!_own_services) {
        _own_services = std::make_unique<ServiceRegistry>();
        warning("is in no tree that hosts services; it uses a registry of its own");
    }
    return *_own_services;
}

std::string VexaBehaviour::ClassName() const { return engine::TypeName(typeid(*this)); }

std::string VexaBehaviour::prefixed(const std::string& message) const { return ClassName() + " " + message; }

}  // namespace vexa
