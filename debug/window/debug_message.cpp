#include "debug/window/debug_message.h"

#include "engine/object.h"
#include "framework/core/logger.h"

namespace game {

void DebugMessage::Log(const std::string& str) const {
    vexa::Logger::Error(GetObject().Name() + ", " + std::to_string(GetObject().InstanceID()) + " " + str);
}

void DebugMessage::Awake() { Log(kCreated); }

void DebugMessage::Start() { Log(kStarted); }

}  // namespace game
