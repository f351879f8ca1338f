#include "framework/core/service_host.h"

#include "engine/object.h"

namespace vexa {

ServiceRegistry* FindServices(const engine::Object& object) {
    for (const engine::Object* at = &object; at; at = at->Parent())
        if (ServiceHost* host = at->GetComponent<ServiceHost>()) return &host->HostedServices();
    return nullptr;
}

}  // namespace vexa
