/*
 * Rebinds an effect's canvases and particle renderers to a window's own order, or to the order of
 * the layer after a given one.
 */
#include "framework/ui/base_effect_ui.h"

#include "framework/ui/ui_manager.h"
#include "framework/ui/window_ui.h"

namespace vexa {

void BaseEffectUI::BindWindow(const WindowUI& window) { refresh_child_node_order(window.SortingOrder, true); }

void BaseEffectUI::AboveLayer(UILayer layer) {
    int order = TopSortingOrder;
    // The last layer has none after it, so it keeps TopSortingOrder, as does an effect without a
    // manager.
    const int next = static_cast<int>(layer) + 1;
    if (next < UILayerCount && _ui_manager)
        order = _ui_manager->GetWindowLayerSortingOrder(static_cast<UILayer>(next));
    refresh_child_node_order(order, true);
}

}  // namespace vexa
