/*
 * Keeps a list of feature entries and sends each HUD question to the newest entry for that
 * feature, or to the base class answer when there is none. Add returns a Registration that holds
 * only a weak link to the list and an id, and destroying or reassigning it takes the entry out.
 * Either side can therefore be destroyed first. Entries are held as plain pointers, so each must
 * outlive its registration.
 */
#include "game/lobby/lobby_hud_features.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game {

struct LobbyHudFeatureRegistry::Registration::State {
    struct Added {
        std::uint64_t id;
        LobbyFeature feature;
        Entry* entry;
    };
    std::vector<Added> added;  // in the order added
    // Ids start at 1, leaving 0 for a registration that holds nothing.
    std::uint64_t next_id = 1;
};

LobbyHudFeatureRegistry::Entry::~Entry() = default;
bool LobbyHudFeatureRegistry::Entry::IsUnlocked() { return true; }
bool LobbyHudFeatureRegistry::Entry::HasReminder() { return false; }

// The source ends up with no list and id 0, so its destructor removes nothing.
LobbyHudFeatureRegistry::Registration::Registration(Registration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}

LobbyHudFeatureRegistry::Registration& LobbyHudFeatureRegistry::Registration::operator=(
    Registration&& other) noexcept {
    if (this != &other) {
        // The entry held so far must leave the list before its id is overwritten, or nothing could
        // remove it later.
        Remove();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

LobbyHudFeatureRegistry::Registration::~Registration() { Remove(); }

void LobbyHudFeatureRegistry::Registration::Remove() {
    // The lock fails once the registry is gone, and after a first Remove, so repeated calls do no
    // harm.
    if (std::shared_ptr<State> state = _state.lock())
        std::erase_if(state->added, [this](const State::Added& a) { return a.id == _id; });
    _state.reset();
    _id = 0;
}

bool LobbyHudFeatureRegistry::Registration::Active() const {
    const std::shared_ptr<State> state = _state.lock();
    return state && std::any_of(state->added.begin(), state->added.end(),
                                [this](const State::Added& a) { return a.id == _id; });
}

LobbyHudFeatureRegistry::LobbyHudFeatureRegistry() : _state(std::make_shared<Registration::State>()) {}
LobbyHudFeatureRegistry::~LobbyHudFeatureRegistry() = default;

LobbyHudFeatureRegistry::Registration LobbyHudFeatureRegistry::Add(LobbyFeature feature, Entry& entry) {
    const std::uint64_t id = _state->next_id++;
    _state->added.push_back({id, feature, &entry});
    return Registration(_state, id);
}

LobbyHudFeatureRegistry::Entry* LobbyHudFeatureRegistry::entry_of(LobbyFeature feature) const {
    // Searches from the newest: if ids 1 and 2 share a feature, 2 answers, and once 2 is removed 1
    // answers again.
    for (auto it = _state->added.rbegin(); it != _state->added.rend(); ++it)
        if (it->feature == feature) return it->entry;
    return nullptr;
}

vexa::WindowUI* LobbyHudFeatureRegistry::OpenWindow(LobbyFeature feature) {
    Entry* entry = entry_of(feature);
    // The qualified call reaches the base version directly; an unqualified one would come back
    // here and recurse.
    return entry ? entry->OpenWindow() : LobbyHudFeatures::OpenWindow(feature);
}

bool LobbyHudFeatureRegistry::IsUnlocked(LobbyFeature feature) {
    Entry* entry = entry_of(feature);
    return entry ? entry->IsUnlocked() : LobbyHudFeatures::IsUnlocked(feature);
}

bool LobbyHudFeatureRegistry::HasReminder(LobbyFeature feature) {
    Entry* entry = entry_of(feature);
    return entry ? entry->HasReminder() : LobbyHudFeatures::HasReminder(feature);
}

}  // namespace game
