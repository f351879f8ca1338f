/*
 * Fills the component table that templates draw on with the view's scene, effect and UI
 * components, so it has to run before a template naming one of them is built.
 */
#include "game/view/view_components.h"

#include "engine/object_template.h"
#include "game/view/bm_font_scale.h"
#include "game/view/follow_ui.h"
#include "game/view/grid_point.h"
#include "game/view/link_path.h"
#include "game/view/link_path_executor.h"
#include "game/view/random_time_skeletal_controller.h"
#include "game/view/rotate_convert_animation.h"
#include "game/view/simple_skeletal_controller.h"
#include "game/view/sync_image_pivot.h"

namespace game {

// Each type's template properties are its field list's keys.
void RegisterViewComponents() {
    using engine::ComponentFactory;
    // The string is the key that template data uses, separate from the C++ type name. Renaming a
    // class leaves existing templates working as long as its string stays the same.
    ComponentFactory::Register<GridPoint>("GridPoint");
    ComponentFactory::Register<LinkPath>("LinkPath");
    ComponentFactory::Register<LinkPathExecutor>("LinkPathExecutor");
    ComponentFactory::Register<RotateConvertAnimation>("RotateConvertAnimation");
    ComponentFactory::Register<SyncImagePivot>("SyncImagePivot");
    ComponentFactory::Register<RandomTimeSkeletalController>("RandomTimeSkeletalController");
    ComponentFactory::Register<SimpleSkeletalController>("SimpleSkeletalController");
    ComponentFactory::Register<FollowUI>("FollowUI");
    ComponentFactory::Register<BMFontScale>("BMFontScale");
}

}  // namespace game
