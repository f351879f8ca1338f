#pragma once
#include <string_view>

#include "framework/core/base_module.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class RichTextLabel;
class Slider;
}  // namespace engine

namespace vexa {
class LocalizeTextLabel;
}

namespace game {

// The world's loading background behind a loading bar: a plain panel made from the world's template.
class LoadingWorldUI : public vexa::BaseUI {};

// The loading window of the start loading scene and of the ordinary one (one class: the window manager
// keeps one window per template path, and both scenes use the same template): a bar, its translated
// percentage and the restaurant icon, over the current world's background. The window survives the
// scene change's window clean-up, so it stays up while the old scene goes.
class LoadingUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Loading/UILoading";
    static constexpr std::string_view ProgressTextKey = "&key.UI_loading_progress_text";

    void SetProgress(float progress);
    // For a level load (the first parameter is the level-start record) the restaurant's icon; a load
    // without parameters leaves the image as it is. The image takes its sprite's native size either way.
    void Init(const vexa::ParamList& params);

    engine::Slider* LoadingSlider() const { return _loading_slider; }
    vexa::LocalizeTextLabel* LoadingText() const { return _loading_text; }
    engine::Image* IconImage() const { return _image; }
    LoadingWorldUI* WorldUI() const { return _loading_world_ui; }

protected:
    void on_create() override;

    engine::Slider* _loading_slider = nullptr;
    vexa::LocalizeTextLabel* _loading_text = nullptr;
    engine::Image* _image = nullptr;
    LoadingWorldUI* _loading_world_ui = nullptr;
};

// A progress as the loading texts show it: percent with at most one decimal ("0.#").
std::string LoadingPercentText(float progress);

}  // namespace game
