#include "framework/core/service_registry.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/type_name.h"
#include "framework/core/logger.h"

namespace vexa {

struct ServiceRegistry::State {
    struct Provider {
        std::uint64_t id;
        void* service;
    };
    struct Slot {
        std::vector<Provider> providers;  // in install order; the last one answers
        std::shared_ptr<void> fallback;   // the default, made on first use
        bool reported = false;            // the missing provider has been logged
    };
    std::unordered_map<const void*, Slot> slots;  // by type_key
    std::uint64_t last_id = 0;
};

ServiceRegistry::ServiceRegistry() : _state(std::make_shared<State>()) {}

// Installations still held elsewhere see the state expire and do nothing.
ServiceRegistry::~ServiceRegistry() = default;

ServiceRegistry::Installation ServiceRegistry::install(const void* key, void* service) {
    const std::uint64_t id = ++_state->last_id;
    _state->slots[key].providers.push_back({id, service});
    return Installation(_state, key, id);
}

void* ServiceRegistry::installed(const void* key) const {
    const auto it = _state->slots.find(key);
    return it == _state->slots.end() || it->second.providers.empty() ? nullptr
                                                                     : it->second.providers.back().service;
}

void* ServiceRegistry::lookup(const void* key, std::type_index type, Missing missing) {
    State::Slot& slot = _state->slots[key];
    if (!slot.providers.empty()) return slot.providers.back().service;
    if (!slot.reported) {
        slot.reported = true;
        if (missing == Missing::UseDefault)
            Logger::Warning("ServiceRegistry: no {0} is installed; its do-nothing default answers",
                            engine::TypeName(type));
        else
            Logger::Warning("ServiceRegistry: no {0} is installed; callers get none", engine::TypeName(type));
    }
    return nullptr;
}

void* ServiceRegistry::fallback(const void* key, std::shared_ptr<void> (*make)()) {
    State::Slot& slot = _state->slots[key];
    if (!slot.fallback) slot.fallback = make();
    return slot.fallback.get();
}

ServiceRegistry::Installation::Installation(Installation&& other) noexcept
    : _state(std::move(other._state)), _key(other._key), _id(std::exchange(other._id, 0)) {}

ServiceRegistry::Installation& ServiceRegistry::Installation::operator=(Installation&& other) noexcept {
    if (this == &other) return *this;
    Remove();
    _state = std::move(other._state);
    _key = other._key;
    _id = std::exchange(other._id, 0);
    return *this;
}

ServiceRegistry::Installation::~Installation() { Remove(); }

void ServiceRegistry::Installation::Remove() {
    const std::uint64_t id = std::exchange(_id, 0);
    const std::shared_ptr<State> state = _state.lock();
    _state.reset();
    if (id == 0 || !state) return;
    const auto it = state->slots.find(_key);
    if (it == state->slots.end()) return;
    std::erase_if(it->second.providers, [id](const State::Provider& p) { return p.id == id; });
}

bool ServiceRegistry::Installation::Active() const {
    const std::shared_ptr<State> state = _state.lock();
    if (_id == 0 || !state) return false;
    const auto it = state->slots.find(_key);
    return it != state->slots.end() && std::any_of(it->second.providers.begin(), it->second.providers.end(),
                                                   [this](const State::Provider& p) { return p.id == _id; });
}

}  // namespace vexa
