#include "game/guide/world_guide_manager.h"

#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/guide/guide_manager.h"

namespace game {

engine::Task WorldGuideManager::on_init(vexa::ParamList) {
    vexa::Framework* framework = _main_module ? _main_module->Framework() : nullptr;
    vexa::UIManager* ui = framework ? framework->UIManager() : nullptr;
    if (ui)
        _overlays = GuideOverlaySet::Create(*ui, /*with_touch_anywhere=*/true);
    else
        vexa::Logger::Error("WorldGuideManager: no window manager; the world-map tutorial has no overlays");
    co_return;
}

}  // namespace game
