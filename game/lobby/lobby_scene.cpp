#include "game/lobby/lobby_scene.h"

#include "framework/core/service_registry.h"
#include "framework/gamedata/cook_storage.h"
#include "game/model/zarn_manager.h"
#include "platform/format.h"

namespace game {

ZarnManager* LobbyScene::zarn_manager() const { return Services().Find<ZarnManager>(); }

engine::Task LobbyScene::on_init(vexa::ParamList) {
    ZarnManager* zarn = zarn_manager();
    if (!zarn) {
        error("no ZarnManager: the lobby enters no world");
        log("entered the lobby");
        return {};
    }
    const vexa::CookStorage* storage = zarn->Storage();
    const std::int32_t world_id = storage ? storage->CurWorldId() : zarn->CurrentWorldID();
    SceneMusicName = platform::Format("world{0}/m_world{1}", world_id, world_id);
    zarn->EnterWorld(world_id);
    _entered_world_id = world_id;
    log("entered the lobby, world {0}", world_id);
    return {};
}

engine::Task LobbyScene::on_cleanup() {
    log("left the lobby");
    return {};
}

}  // namespace game
