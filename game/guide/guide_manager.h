#pragma once
#include "framework/subsystem_container.h"

namespace game {

class GameGuideManager;
class WorldGuideManager;

// The tutorial subsystem: the world-map tutorial and the in-level tutorial, its two child modules.
class GuideManager : public vexa::Subsystem {
public:
    WorldGuideManager* WorldGuide() const;
    GameGuideManager* GameGuide() const;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
};

}  // namespace game
