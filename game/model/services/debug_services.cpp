#include "game/model/services/debug_services.h"

#include "framework/core/logger.h"

namespace game {

DebugWindowService::~DebugWindowService() = default;
void DebugWindowService::OpenGameTab() { vexa::Logger::Warning("DebugWindowService: no debug window"); }

}  // namespace game
