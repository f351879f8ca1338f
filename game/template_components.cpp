#include "game/template_components.h"

#include "engine/animator.h"
#include "engine/ui_components.h"
#include "framework/localize_text_label.h"
#include "framework/ui_manager.h"
#include "game/model/game_model_components.h"

namespace game {

void RegisterTemplateComponents() {
    engine::RegisterUiComponents();
    engine::RegisterAnimationComponents();
    vexa::RegisterLocalizeTextLabelComponent();
    vexa::RegisterWindowComponents();
    RegisterGameModelComponents();
}

}  // namespace game
