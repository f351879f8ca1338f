#include "engine/ui_components.h"

#include "engine/canvas.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_dropdown.h"
#include "engine/ui_event_trigger.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_input.h"
#include "engine/ui_input_field.h"
#include "engine/ui_layout.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"

namespace engine {

// Each type's template properties are its field list's keys. Templates are applied parents first, so
// an anchored position is placed in its parent's final rect; without one, the position of the node's
// transform stands.
void RegisterUiComponents() {
    ComponentFactory::Register<RectTransform>("RectTransform");
    ComponentFactory::Register<Canvas>("Canvas");
    ComponentFactory::Register<CanvasGroup>("CanvasGroup");
    ComponentFactory::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentFactory::Register<EmptyGraphic>("EmptyGraphic");
    ComponentFactory::Register<Image>("Image");
    ComponentFactory::Register<Text>("Text");
    ComponentFactory::Register<RichTextLabel>("RichTextLabel");
    ComponentFactory::Register<Button>("Button");
    ComponentFactory::Register<Toggle>("Toggle");
    ComponentFactory::Register<Slider>("Slider");
    ComponentFactory::Register<Dropdown>("Dropdown");
    ComponentFactory::Register<RichTextDropdown>("RichTextDropdown");
    ComponentFactory::Register<ScrollRect>("ScrollRect");
    ComponentFactory::Register<InputField>("InputField");
    ComponentFactory::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    ComponentFactory::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentFactory::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentFactory::Register<ContentSizeFitter>("ContentSizeFitter");
    ComponentFactory::Register<EventTrigger>("EventTrigger");
    ComponentFactory::Register<UiInput>("UiInput");
}

}  // namespace engine
