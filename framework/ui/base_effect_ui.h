#pragma once
#include "framework/ui/base_ui.h"
#include "framework/ui/ui_context.h"

namespace vexa {

class WindowUI;

// The base of effect holders (flying rewards, combo effects) that must draw above a window or a
// whole layer.
class BaseEffectUI : public BaseUI {
public:
    // The order the canvases and renderers of an effect above every layer take.
    static constexpr int TopSortingOrder = 32767;

    void BindWindow(const WindowUI& window);
    void AboveLayer(UILayer layer);
};

}  // namespace vexa
