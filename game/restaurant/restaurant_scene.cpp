#include "game/restaurant/restaurant_scene.h"

#include <any>

#include "game/model/zarn_sublevel.h"
#include "platform/format.h"

namespace game {

engine::Task RestaurantScene::on_init(vexa::ParamList param_list) {
    _has_param = false;
    if (param_list.size() != 1)
        warning("expects exactly one scene parameter, got {0}", static_cast<int>(param_list.size()));
    const Param* param = param_list.empty() ? nullptr : std::any_cast<Param>(&param_list.front());
    if (!param || !param->Sublevel) {
        error("started without a level to play");
        log("entered the restaurant without a level");
        return {};
    }
    _param = *param;
    _has_param = true;
    const int level_id = _param.Sublevel->ID();
    const int map_id = ZarnLevelId::MapIdOf(level_id);
    SceneMusicName = platform::Format("map{0}/m_map{1}", map_id, map_id);
    log("entered the restaurant, level {0}", level_id);
    return {};
}

engine::Task RestaurantScene::on_cleanup() {
    log("left the restaurant");
    return {};
}

}  // namespace game
