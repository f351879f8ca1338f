/*
 * Finds the nearest service host by walking up from an object through its parents, and counts the
 * hosts living on the current thread, so that a caller can tell how long a found host may be kept.
 */
#include "framework/core/service_host.h"

#include "engine/object.h"

namespace vexa {

namespace {
// The module trees and their hosts live on the thread that drives them.
thread_local std::uint64_t t_host_generation = 1;
// Counted per thread, so a host must be destroyed on the thread that made it, or both threads'
// counts go wrong.
thread_local int t_live_hosts = 0;
}  // namespace

ServiceHost::ServiceHost() {
    ++t_host_generation;
    ++t_live_hosts;
}

ServiceHost::~ServiceHost() {
    ++t_host_generation;
    --t_live_hosts;
}

// The generation starts at 1 and only rises, which leaves 0 free for the other answer.
std::uint64_t ServiceHost::SoleHostGeneration() { return t_live_hosts == 1 ? t_host_generation : 0; }

FoundServiceHost FindServiceHost(const engine::Object& object) {
    for (const engine::Object* at = &object; at; at = at->Parent())
        if (ServiceHost* host = at->GetComponent<ServiceHost>()) return {host, at};
    return {};
}

ServiceRegistry* FindServices(const engine::Object& object) {
    ServiceHost* host = FindServiceHost(object).host;
    return host ? &host->HostedServices() : nullptr;
}

}  // namespace vexa
