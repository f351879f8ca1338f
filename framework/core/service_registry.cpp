/*
 * Keeps the list of providers behind each typed look-up and the installations that undo an
 * install. Installing appends a provider to its slot and makes it the answer; removing erases it
 * by id and lets the last one left answer. Both put a fresh stamp on the slot and the registry,
 * which tells callers that keep an answer to ask again. An installation holds only a weak pointer
 * to the state, so it may outlive the registry.
 */
#include "framework/core/service_registry.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/type_name.h"
#include "framework/core/logger.h"

namespace vexa {

ServiceRegistry::ServiceRegistry() : _state(std::make_shared<State>()) {}

// Installations still held elsewhere see the state expire and do nothing.
ServiceRegistry::~ServiceRegistry() = default;

std::uint32_t ServiceRegistry::next_slot() {
    // Registries live on one thread each, but tests may name interfaces first on several.
    static std::atomic<std::uint32_t> count{0};
    // Relaxed order is enough: the numbers must differ, but they guard no other data.
    return count.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t ServiceRegistry::next_stamp() {
    // Counted for the whole process, so that a registry made where another lay cannot repeat a stamp.
    static std::atomic<std::uint64_t> count{0};
    // The added 1 keeps 0 out of use, since 0 stands for a slot never provided and for a
    // KeptServiceAnswer that has not asked yet.
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Growing may move the slots, so a returned reference holds only until a later call grows the
// vector. Asking for slot 7 when there are three makes eight.
ServiceRegistry::Slot& ServiceRegistry::slot_at(std::uint32_t slot) {
    if (slot >= _state->slots.size()) _state->slots.resize(slot + 1);
    return _state->slots[slot];
}

ServiceRegistry::Installation ServiceRegistry::install(std::uint32_t slot, void* service) {
    // Ids start at 1, so 0 can mark an installation that holds nothing. Removal goes by id, so one
    // service installed twice is taken out one install at a time.
    const std::uint64_t id = ++_state->last_id;
    Slot& at = slot_at(slot);
    at.providers.push_back({id, service});
    at.answer = service;
    at.stamp = next_stamp();
    _state->changes = at.stamp;
    return Installation(_state, slot, id);
}

void* ServiceRegistry::missing_default(std::uint32_t slot, std::type_index type,
                                       std::shared_ptr<void> (*make)()) {
    Slot& at = slot_at(slot);
    if (at.answer) return at.answer;
    if (!at.reported) {
        at.reported = true;
        Logger::Warning("ServiceRegistry: no {0} is installed; its do-nothing default answers",
                        engine::TypeName(type));
    }
    // The default stays in the slot when a provider arrives, so the same instance, with any state
    // it has gathered, answers again after that provider goes.
    if (!at.fallback) at.fallback = make();
    return at.fallback.get();
}

void* ServiceRegistry::missing_none(std::uint32_t slot, std::type_index type) {
    Slot& at = slot_at(slot);
    if (at.answer) return at.answer;
    // The flag is shared with missing_default, so whichever of Find and Get misses first logs for
    // both. Once it is set, Find answers null without coming here.
    if (!at.reported) {
        at.reported = true;
        Logger::Warning("ServiceRegistry: no {0} is installed; callers get none", engine::TypeName(type));
    }
    return nullptr;
}

ServiceRegistry::Installation::Installation(Installation&& other) noexcept
    : _state(std::move(other._state)), _slot(other._slot), _id(std::exchange(other._id, 0)) {}

ServiceRegistry::Installation& ServiceRegistry::Installation::operator=(Installation&& other) noexcept {
    if (this == &other) return *this;
    // The old provider goes only after the new one is in: assigning Install(B) over an
    // installation of A makes the list A, B, then removes A, and B keeps answering.
    Remove();
    _state = std::move(other._state);
    _slot = other._slot;
    _id = std::exchange(other._id, 0);
    return *this;
}

ServiceRegistry::Installation::~Installation() { Remove(); }

void ServiceRegistry::Installation::Remove() {
    // The id is cleared first, so a second call, or the destructor after an explicit removal, does
    // nothing.
    const std::uint64_t id = std::exchange(_id, 0);
    const std::shared_ptr<State> state = _state.lock();
    _state.reset();
    if (id == 0 || !state || _slot >= state->slots.size()) return;
    Slot& slot = state->slots[_slot];
    std::erase_if(slot.providers, [id](const Provider& p) { return p.id == id; });
    // With providers 1, 2 and 3, removing 2 leaves 3 answering, and removing 3 after that uncovers
    // 1. The stamp moves in both cases, even though the first leaves the answer as it was.
    slot.answer = slot.providers.empty() ? nullptr : slot.providers.back().service;
    slot.stamp = next_stamp();
    state->changes = slot.stamp;
}

bool ServiceRegistry::Installation::Active() const {
    const std::shared_ptr<State> state = _state.lock();
    if (_id == 0 || !state || _slot >= state->slots.size()) return false;
    const std::vector<Provider>& providers = state->slots[_slot].providers;
    return std::any_of(providers.begin(), providers.end(), [this](const Provider& p) { return p.id == _id; });
}

}  // namespace vexa
