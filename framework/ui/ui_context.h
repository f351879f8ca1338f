#pragma once
#include <map>
#include <string>

#include "engine/fwd.h"

namespace engine {
class Canvas;
}

namespace vexa {

// The layers windows and root UIs live in; declaration order is the stacking order, bottom first.
enum class UILayer : int {
    Default = 0,
    SceneUI = 1,
    SceneUIEffect = 2,
    Common = 3,
    CommonUIEffect = 4,
    Guide = 5,
    Notice = 6,
    Message = 7,
    Block = 8,
};
inline constexpr int UILayerCount = 9;
std::string ToString(UILayer layer);

// The sound names the UI plays through the audio manager; empty plays nothing.
struct UIAudioContext {
    std::string ButtonClicked;
    std::string ToggleSelected;
    std::string WindowOpen;
    std::string WindowClose;
};

// The window manager's settings, filled by the entry behaviour at start-up. Empty texts mean none.
struct UIContext {
    engine::Canvas* UIRoot = nullptr;                      // the top UI canvas of the scene; not owned
    std::map<UILayer, engine::Object*> WindowUILayerDict;  // one root per layer; not owned
    std::string PrefabRootPath;
    std::string CommonMessagePrefabPath;
    std::string CommonWindowPrefabPath;
    std::string CommonWaitingPrefabPath;
    UIAudioContext AudioContext;
    float TickInterval = 0.2f;                     // seconds between window ticks
    float ButtonContinuousTriggerInterval = 0.2f;  // seconds: a faster second click is dropped
    std::string CommonAnimationTransformName;
    int WindowSortingOrderOffset = 100;
};

}  // namespace vexa
