/*
 * Shows load progress over the background of the current world, with a restaurant icon for level
 * loads. on_create looks up the template's parts and builds the background, Init picks the icon
 * from the scene parameters, and SetProgress is then called repeatedly while the load runs. Parts
 * that were not found are skipped, so an incomplete template still gives a working window.
 */
#include "game/loading/loading_ui.h"

#include <any>

#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "platform/format.h"

namespace game {

// The bar's text is written anew every frame of a load: without the general pattern's read.
std::string LoadingPercentText(float progress) { return platform::FormatUpToDecimals(progress * 100.f, 1); }

void LoadingUI::on_create() {
    Property().PlayOpenCloseSound = false;
    Property().DontCloseWhenCleanupScene = true;
    Property().UseCommonAnimation = false;
    _loading_slider = find_component<engine::Slider>("Slider");
    _loading_text = find_component<vexa::LocalizeTextLabel>("Slider/progressinfo");
    _image = find_component<engine::Image>("icon_node/Icon");
    // Without a progression manager (a scene change before the game has started) world 1's art serves.
    const ZarnManager* zarn = subsystem<ZarnManager>();
    // The id selects the background template: world 3 loads "Common/Loading/World3Loading" under
    // bgNode.
    const int world_id = zarn ? zarn->CurrentWorldID() : 1;
    _loading_world_ui =
        create_ui<LoadingWorldUI>(platform::Format("Common/Loading/World{0}Loading", world_id), "bgNode");
}

void LoadingUI::SetProgress(float progress) {
    if (_loading_slider) _loading_slider->SetValue(progress);
    vexa::LocalizeManager* localize = _localize_manager();
    // The bar has moved by now, so without a label or a localize manager only the text stays as it
    // was.
    if (!_loading_text || !localize) return;
    const platform::FormatArg values[] = {platform::FormatArg(LoadingPercentText(progress))};
    _loading_text->SetLocalizeTextWithFormats(std::string(ProgressTextKey), *localize, {}, values);
}

void LoadingUI::Init(const vexa::ParamList& params) {
    // A load without parameters keeps the template's icon and size.
    if (params.empty()) return;
    // The pointer form of any_cast gives null for another stored type instead of throwing, so a
    // foreign parameter ends in the warning below.
    const auto* param = std::any_cast<RestaurantSceneParam>(&params.front());
    if (param && param->Sublevel) {
        const int map_id = param->Sublevel->Restaurant().ID();
        if (auto sprite = find_sprite("LoadingAtlas", platform::Format("loading_icon_map{0}", map_id));
            sprite && _image)
            _image->SetSprite(std::move(sprite));
    } else {
        warning("Init: the first parameter is not a level-start record");
    }
    // Sizing comes after the sprite change, so that it measures the new icon.
    if (_image) _image->SetNativeSize();
}

}  // namespace game
