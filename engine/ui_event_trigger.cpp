#include "engine/ui_event_trigger.h"

#include "engine/object.h"

namespace engine {

// Listeners are code, wired after the copy is made.
Component& EventTrigger::CopyTo(Object& target) const { return target.AddComponent<EventTrigger>(); }

}  // namespace engine
