/*
 * Compiles to an empty namespace unless QB_DEBUG_TOOLS is non-zero; with it, the commands only log
 * a warning and the store query answers false.
 */
#include "game/model/services/debug_services.h"

#include "framework/core/logger.h"

namespace game {

#if QB_DEBUG_TOOLS
DebugWindowService::~DebugWindowService() = default;
void DebugWindowService::OpenLevelTab() { vexa::Logger::Warning("DebugWindowService: no debug window"); }
void DebugWindowService::OpenGameTab() { vexa::Logger::Warning("DebugWindowService: no debug window"); }
void DebugWindowService::OpenAccountTab() { vexa::Logger::Warning("DebugWindowService: no debug window"); }

DebugProgramHooks::~DebugProgramHooks() = default;
void DebugProgramHooks::DisableDebugEntry() {
    vexa::Logger::Warning("DebugProgramHooks: no program to hide the debug entry of");
}
void DebugProgramHooks::DisableStore() {
    vexa::Logger::Warning("DebugProgramHooks: no program to shut the store of");
}
// Still false after DisableStore, because that default records nothing; a subclass that overrides
// one needs to override the other to match.
bool DebugProgramHooks::IsStoreDisabled() { return false; }
#endif

}  // namespace game
