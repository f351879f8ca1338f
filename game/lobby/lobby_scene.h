#pragma once
#include <cstdint>

#include "framework/scenes/base_scene.h"

namespace game {

class ZarnManager;

// The lobby: the scene the player returns to between levels. On start it plays the current world's
// music and enters the stored world.
class LobbyScene : public vexa::BaseScene {
public:
    // The world entered by this scene's start; 0 before.
    std::int32_t EnteredWorldId() const { return _entered_world_id; }

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    ZarnManager* zarn_manager() const;

    std::int32_t _entered_world_id = 0;
};

}  // namespace game
