#pragma once
// The game's UI as a window test carries it: a root canvas with the input dispatcher and one root per
// layer (each layer's canvas 1000 above the one below), the start-up settings that name them, and the
// shipped templates, sprite lists and made-up sounds the window manager reads; texts show their keys.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas.h"
#include "engine/file_system.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/ui_input.h"
#include "framework/audio/audio_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/translator.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"

namespace game::testing {

// Texts as "key" or "key(arg,arg)", without the key prefix, so a test reads which key a label took.
class KeyTranslator : public vexa::Translator {
public:
    std::string Translate(std::string_view key, const std::vector<std::string>& args) override {
        std::string text(key);
        if (text.starts_with("&key.")) text = text.substr(5);
        if (args.empty()) return text;
        text += "(";
        for (size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i];
        return text + ")";
    }
};

// Makes `ui_root` the screen-filling root canvas with the input dispatcher and adds the nine layer
// roots to `layers`; answers the dispatcher.
inline engine::UiInput& BuildGameUi(engine::Object& ui_root, std::vector<engine::Object*>& layers) {
    auto stretch = [](engine::RectTransform& rect) {
        rect.SetAnchorMin({0.f, 0.f});
        rect.SetAnchorMax({1.f, 1.f});
        rect.SetSizeDelta({0.f, 0.f});
    };
    auto& root_rect = ui_root.AddComponent<engine::RectTransform>();
    stretch(root_rect);
    root_rect.SetAnchoredPosition({0.f, 0.f});  // a root's transform is otherwise at the screen's corner
    ui_root.AddComponent<engine::Canvas>();
    ui_root.AddComponent<engine::GraphicRaycaster>();
    engine::UiInput& input = ui_root.AddComponent<engine::UiInput>();
    for (int i = 0; i < vexa::UILayerCount; ++i) {
        engine::Object& node = ui_root.CreateChild(vexa::ToString(static_cast<vexa::UILayer>(i)));
        stretch(node.AddComponent<engine::RectTransform>());
        auto& canvas = node.AddComponent<engine::Canvas>();
        canvas.SetOverrideSorting(true);
        canvas.SetSortingOrder((i + 1) * 1000);
        layers.push_back(&node);
    }
    return input;
}

// The game's data layout with the window manager's and the audio's settings over that UI.
inline void InstallGameUiContext(vexa::FrameworkContext& context, engine::Object& ui_root,
                                 const std::vector<engine::Object*>& layers, engine::Object& audio_node) {
    vexa::InstallGameDataLayout(context);
    vexa::UIContext& ui = context.UIContext;
    ui.UIRoot = ui_root.GetComponent<engine::Canvas>();
    for (int i = 0; i < vexa::UILayerCount; ++i)
        ui.WindowUILayerDict[static_cast<vexa::UILayer>(i)] = layers[static_cast<size_t>(i)];
    ui.PrefabRootPath = "Prefab/UI";
    ui.CommonWindowPrefabPath = "Common/Base/Notice";
    ui.CommonMessagePrefabPath = "Common/Base/CommonMessage";
    ui.CommonAnimationTransformName = "Content";
    ui.AudioContext = {"sfx_button_s", "sfx_button_s", "sfx_panel_in", "sfx_panel_out"};
    context.AudioContext.SoundResourceRootPath = "Audio/Sound";
    context.AudioContext.MusicResourceRootPath = "Audio/Music";
    context.AudioContext.DefaultAudioNode = &audio_node;
    context.AudioContext.SameSoundMaxPlayingCount = 100;
}

// A shipped sprite list by name, from the common, store or restaurants' folders; null when none has it.
inline std::shared_ptr<const engine::SpriteAtlas> ShippedAtlas(const std::string& name) {
    for (const char* folder : {"Common/", "Store/", "Map/Map1/", "Map/Map2/", "Map/Map3/"}) {
        std::ifstream file(std::string(QB_DATA_DIR) + "/SpriteAtlas/" + folder + name + ".spriteatlas");
        if (!file) continue;
        std::stringstream text;
        text << file.rdbuf();
        return engine::SpriteAtlas::Parse(text.str(), name);
    }
    return nullptr;
}

// A template by its resource path: the test's own from `overrides` when it holds the path, else the
// shipped one in data/ (null when there is none); one that does not parse fails the test.
inline std::shared_ptr<const engine::ObjectTemplate> ShippedTemplate(
    const std::string& path, const std::map<std::string, std::string>& overrides) {
    std::optional<std::string> text;
    if (auto it = overrides.find(path); it != overrides.end())
        text = it->second;
    else
        text = engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + path + ".prefab");
    if (!text) return nullptr;
    std::string error;
    auto parsed = engine::ObjectTemplate::Parse(*text, path, &error);
    EXPECT_TRUE(parsed) << path << ": " << error;
    return parsed;
}

// Once the framework has started: templates from data/ (or from `template_overrides`, by path), every
// sound a made-up clip heard in `played`, and the shipped sprite lists. Both arguments must outlive
// the framework.
inline void ConnectShippedContent(vexa::Framework& framework,
                                  const std::map<std::string, std::string>& template_overrides,
                                  std::vector<std::string>& played) {
    framework.ObjectPoolManager()->SetTemplateLoader(
        [&template_overrides](const std::string& path) { return ShippedTemplate(path, template_overrides); });
    vexa::AudioManager* audio = framework.AudioManager();
    audio->SetClipLoader([](std::string_view path) -> std::shared_ptr<const engine::AudioClip> {
        return std::make_shared<engine::AudioClip>(std::string(path), 0.001f);
    });
    audio->AudioPlayCallback.Connect([&played](const std::string& path) { played.push_back(path); });
    framework.UIManager()->SetAtlasLoader(ShippedAtlas);
}

}  // namespace game::testing
