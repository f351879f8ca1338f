#include "game/model/game_event_manager.h"

#include "engine/log.h"

namespace game {

engine::Task GameEventManager::on_init(vexa::ParamList) {
    // The engine's plain log, not the framework logger: the line shows whatever the threshold.
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init GameEventManager");
    _installation = Services().Install<GameEventManager>(*this);
    co_await engine::NextFrame{};
}

engine::Task GameEventManager::on_cleanup() {
    _installation.Remove();
    return {};  // no task of its own: the clean-up takes the usual frame
}

}  // namespace game
