#pragma once
#include "framework/core/module.h"
#include "game/guide/guide_overlay_set.h"
#include "game/guide/guide_manager.h"

namespace game {


// The tutorial of the lobby, the world map and their windows. So far it only makes its own overlays
// at its start (mask, bubble, finger and touch catcher, all hidden); the lobby's steps come with the
// world map.
class WorldGuideManager : public vexa::Module<GuideManager> {
public:
    const GuideOverlaySet& Overlays() const { return _overlays; }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;

private:
    GuideOverlaySet _overlays;
};

}  // namespace game
