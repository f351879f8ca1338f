#pragma once
#include "framework/scenes/base_scene.h"
#include "game/model/restaurant_scene_param.h"

namespace game {

// The level scene: plays one sublevel, handed to it as its only scene parameter. On start it reads
// the level to play and plays the restaurant's music.
class RestaurantScene : public vexa::BaseScene {
public:
    using Param = RestaurantSceneParam;

    // The record this scene was started with; empty before its start.
    const Param& LevelParam() const { return _param; }
    bool HasParam() const { return _has_param; }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    Param _param;
    bool _has_param = false;
};

}  // namespace game
