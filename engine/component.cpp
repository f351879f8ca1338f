#include "engine/component.h"

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

Transform& Component::GetTransform() const { return _object->GetTransform(); }
Engine& Component::GetEngine() const { return _object->GetEngine(); }

void Component::make_life() const {
    _life = MakeLifeToken();
    // A token given before the component is added is counted when it is added.
    if (_object) _object->note_destroy_visits(1);
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    GetObject().LayoutInputsChanged();
    GetEngine().refresh_enabled(*this);
}

bool Behaviour::IsActiveAndEnabled() const { return _enabled && GetObject().ActiveInHierarchy(); }

}  // namespace engine
