#include "framework/core/vexa_behaviour.h"

#include <typeinfo>

#include "engine/type_name.h"
#include "framework/core/service_host.h"
#include "framework/core/service_registry.h"

namespace vexa {

VexaBehaviour::~VexaBehaviour() = default;

ServiceRegistry& VexaBehaviour::Services() const {
    // Features ask at every use, several times a frame: the kept host answers while it is still
    // above. Until some object moves to another parent nothing can have left it, and after a move a
    // walk of parent links tells, rather than a search of each object's components.
    if (_host_generation != 0 && _host_generation == ServiceHost::SoleHostGeneration() &&
        !_host_component->IsDestroyed()) {
        const std::uint64_t moves = engine::ParentMoves();
        if (_host_checked_at_moves == moves) return *_hosted_services;
        for (const engine::Object* at = &GetObject(); at; at = at->Parent())
            if (at == _host_object) {
                _host_checked_at_moves = moves;
                return *_hosted_services;
            }
    }
    return find_services();
}

// The search, and the registry of its own for a component outside every hosted tree, kept out of
// line: the kept answer above then needs no registers saved and restored around it.
[[gnu::noinline]] ServiceRegistry& VexaBehaviour::find_services() const {
    const FoundServiceHost found = FindServiceHost(GetObject());
    if (!found.host) {
        if (!_own_services) {
            _own_services = std::make_unique<ServiceRegistry>();
            warning("is in no tree that hosts services; it uses a registry of its own");
        }
        return *_own_services;
    }
    ServiceRegistry& services = found.host->HostedServices();
    if (const auto* component = dynamic_cast<const engine::Component*>(found.host)) {
        _hosted_services = &services;
        _host_object = found.object;
        _host_component = component;
        _host_generation = ServiceHost::SoleHostGeneration();
        _host_checked_at_moves = engine::ParentMoves();
    }
    return services;
}

std::string VexaBehaviour::ClassName() const { return engine::TypeName(typeid(*this)); }

std::string VexaBehaviour::prefixed(const std::string& message) const { return ClassName() + " " + message; }

}  // namespace vexa
