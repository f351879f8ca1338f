#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "framework/core/logger.h"
#include "framework/core/service_registry.h"

namespace vexa {

// The base of every framework and game component. Its log lines start with the component's class.
class VexaBehaviour : public engine::Behaviour {
public:
    // A new component of class T on this component's own object.
    template <class T, class... Args>
    T& Create(Args&&... args) {
        return GetObject().AddComponent<T>(std::forward<Args>(args)...);
    }

    ~VexaBehaviour() override;

    std::string ClassName() const;

    // The registry of the services shared by the tree this component is in: the nearest host's on
    // its object or above it. A component outside every hosted tree gets a registry of its own, with
    // a warning, so its look-ups still answer the defaults. The sole host of the program is remembered
    // while it stays above this component (ServiceHost::SoleHostGeneration), which is looked at again
    // only after an object has moved to another parent (engine::ParentMoves).
    ServiceRegistry& Services() const;

    template <class Obj, class... Args>
    void log(const Obj& obj, const Args&... args) const {
        if (Logger::IsEnabled(Logger::LogLevel::Log))
            Logger::Log(prefixed(Logger::MessageText(obj)), args...);
    }
    template <class Obj, class... Args>
    void warning(const Obj& obj, const Args&... args) const {
        if (Logger::IsEnabled(Logger::LogLevel::Warning))
            Logger::Warning(prefixed(Logger::MessageText(obj)), args...);
    }
    template <class Obj, class... Args>
    void error(const Obj& obj, const Args&... args) const {
        if (Logger::IsEnabled(Logger::LogLevel::Error))
            Logger::Error(prefixed(Logger::MessageText(obj)), args...);
    }

private:
    std::string prefixed(const std::string& message) const;

    ServiceRegistry& find_services() const;

    mutable std::unique_ptr<ServiceRegistry> _own_services;  // only outside every hosted tree
    // The host found last: its registry, the object that holds it and the host as a component, valid
    // while the sole host's generation is the one it was found in (never when it was 0).
    mutable ServiceRegistry* _hosted_services = nullptr;
    mutable const engine::Object* _host_object = nullptr;
    mutable const engine::Component* _host_component = nullptr;
    mutable std::uint64_t _host_generation = 0;
    // engine::ParentMoves() when the kept host was last seen above.
    mutable std::uint64_t _host_checked_at_moves = 0;
};

}  // namespace vexa
