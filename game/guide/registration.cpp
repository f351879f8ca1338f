/*
 * Connects the tutorials to the game in two separate steps: the subsystem itself, and the
 * component types that its overlay templates name.
 */
#include "game/guide/registration.h"

#include "engine/object_template.h"
#include "framework/subsystem_container.h"
#include "game/guide/guide_arrow_ui.h"
#include "game/guide/guide_manager.h"
#include "game/guide/guide_mask_ui.h"
#include "game/guide/guide_npc_say_ui.h"
#include "game/guide/guide_touch_anywhere_ui.h"

namespace game {

// Hands back the container's task, so the caller has to await it to know that start-up is over.
engine::Task RegisterGuideManager(vexa::SubsystemContainer& container) {
    return container.RegisterSubsystem<GuideManager>();
}

void RegisterGuideComponents() {
    using engine::ComponentFactory;
    // The string is the key under which the type is registered, so renaming it affects templates
    // that use it.
    ComponentFactory::Register<GuideMaskUI>("GuideMaskUI");
    ComponentFactory::Register<GuideArrowUI>("GuideArrowUI");
    ComponentFactory::Register<GuideNpcSayUI>("GuideNpcSayUI");
    ComponentFactory::Register<GuideTouchAnywhereUI>("GuideTouchAnywhereUI");
    ComponentFactory::Register<GuideSkipUI>("GuideSkipUI");
}

}  // namespace game
