/*
 * Awaits a derived scene's loading task and separately keeps a progress value, where 1.3 is stored
 * as 1.
 */
#include "framework/scenes/base_loading_scene.h"

#include <algorithm>

namespace vexa {

engine::Task BaseLoadingScene::LoadingProcess() {
    engine::Task process = on_loading_process();
    if (process)
        co_await process;
    else
        co_await engine::NextFrame{};
}

void BaseLoadingScene::SetLoadingProgress(float progress) {
    _loading_progress = std::clamp(progress, 0.f, 1.f);
}

}  // namespace vexa
