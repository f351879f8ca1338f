#pragma once
#include "framework/scenes/base_scene.h"

namespace vexa {

// The base of every loading scene: a scene with a loading step that the change waits for, and a progress
// from 0 to 1 for its bar.
class BaseLoadingScene : public BaseScene {
public:
    // Waits for on_loading_process; when that gives no task, one frame passes.
    engine::Task LoadingProcess();

    float LoadingProgress() const { return _loading_progress; }
    // Kept within 0 to 1.
    void SetLoadingProgress(float progress);

protected:
    virtual engine::Task on_loading_process() { return {}; }

private:
    float _loading_progress = 0.f;
};

}  // namespace vexa
