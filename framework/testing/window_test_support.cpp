/*
 * Builds the scene's layered UI tree and gives window tests the running managers around it. The
 * constructor registers the component types and lays out the tree. StartUI then starts the pools,
 * the audio and the window manager and joins them. StartAnalytics hands its container to the
 * window manager StartUI made, so it has to come second. Templates come from the test's map before
 * the data folder, and played clip paths gather in `played`, where Plays counts them.
 */
#include "framework/testing/window_test_support.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/file_system.h"

namespace vexa::testing {

namespace {
// MakeLayeredUI makes one root per entry, in this order. A layer left out here gets no root, and
// WindowTest::Layer would then throw from map::at.
constexpr UILayer kLayers[] = {UILayer::Default, UILayer::SceneUI,        UILayer::SceneUIEffect,
                               UILayer::Common,  UILayer::CommonUIEffect, UILayer::Guide,
                               UILayer::Notice,  UILayer::Message,        UILayer::Block};

void stretch(engine::Object& node) {
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0.f, 0.f});
    rect.SetAnchorMax({1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});  // a root's transform is otherwise at the screen's corner
}
}  // namespace

LayeredUI MakeLayeredUI(engine::Object& ui_root) {
    LayeredUI ui;
    stretch(ui_root);
    ui.canvas = &ui_root.AddComponent<engine::Canvas>();
    ui_root.AddComponent<engine::GraphicRaycaster>();
    ui.input = &ui_root.AddComponent<engine::UiInput>();
    for (UILayer layer : kLayers) {
        engine::Object& node = ui_root.CreateChild(ToString(layer));
        stretch(node);
        auto& canvas = node.AddComponent<engine::Canvas>();
        canvas.SetOverrideSorting(true);
        // LayerOrder in the header repeats this sum, so the two must change together: a layer of
        // value 0 gets 1000, one of value 2 gets 3000.
        canvas.SetSortingOrder((static_cast<int>(layer) + 1) * 1000);
        ui.layers[layer] = &node;
    }
    return ui;
}

WindowTest::WindowTest() {
    engine::RegisterUiComponents();
    engine::RegisterAnimationComponents();
    RegisterWindowComponents();
    LayeredUI made = MakeLayeredUI(ui_root);
    input = made.input;
    layers = std::move(made.layers);
}

UIManager& WindowTest::StartUI(bool with_ui) {
    pools = &StartModule<ObjectPoolManager>();
    pools->SetTemplateLoader(
        [this](const std::string& path) -> std::shared_ptr<const engine::ObjectTemplate> {
            std::string error;
            // A map entry wins over a file of the same path. A template that does not parse fails
            // the test and returns null, while a path with neither an entry nor a file returns
            // null without a failure.
            if (auto it = templates.find(path); it != templates.end()) {
                auto parsed = engine::ObjectTemplate::Parse(it->second, path, &error);
                EXPECT_TRUE(parsed) << path << ": " << error;
                return parsed;
            }
            auto text = engine::files::ReadAllText(std::string(QB_WINDOW_DATA_DIR) + "/" + path + ".prefab");
            if (!text) return nullptr;
            auto parsed = engine::ObjectTemplate::Parse(*text, path, &error);
            EXPECT_TRUE(parsed) << path << ": " << error;
            return parsed;
        });
    AudioContext audio_context;
    audio_context.SoundResourceRootPath = "Audio/Sound";
    audio_context.MusicResourceRootPath = "Audio/Music";
    audio_context.DefaultAudioNode = &audio_node;
    audio_context.SameSoundMaxPlayingCount = 100;
    audio = &StartModule<AudioManager>(ParamList{}, audio_context);
    audio->SetClipLoader([](std::string_view path) -> std::shared_ptr<const engine::AudioClip> {
        return std::make_shared<engine::AudioClip>(std::string(path), 0.001f);  // over by the next frame
    });
    audio->AudioPlayCallback.Connect([this](const std::string& path) { played.push_back(path); });

    UIContext context;
    if (with_ui) {
        context.UIRoot = ui_root.GetComponent<engine::Canvas>();
        for (auto& [layer, node] : layers) context.WindowUILayerDict[layer] = node;
    }
    context.PrefabRootPath = "Prefab/UI";
    context.CommonMessagePrefabPath = "Common/Base/CommonMessage";
    context.CommonWindowPrefabPath = "Common/Base/Notice";
    context.CommonWaitingPrefabPath = "Common/Base/Waiting";
    context.AudioContext = {"sfx_button_s", "sfx_button_s", "sfx_panel_in", "sfx_panel_out"};
    context.CommonAnimationTransformName = "Content";
    ui = &StartModule<UIManager>(ParamList{}, std::optional<UIContext>(context));
    ui->SetObjectPoolManager(pools);
    ui->SetAudioManager(audio);
    return *ui;
}

BIManager& WindowTest::StartAnalytics() {
    auto& container = StartModule<SubsystemContainer>();
    engine.StartTask(container, container.RegisterSubsystem<BIManager>(ParamList{BIContext{}}));
    // Registration runs as a task, so frames have to pass before the lookup answers.
    EXPECT_TRUE(RunUntil([&] { return container.Subsystem<BIManager>() != nullptr; }));
    RunFrames(1, kFrame);
    ui->SetSubsystemContainer(&container);
    return *container.Subsystem<BIManager>();
}

// Compares whole paths, so the prefix here has to match the SoundResourceRootPath given in
// StartUI.
int WindowTest::Plays(const std::string& sound) const {
    const std::string path = "Audio/Sound/" + sound;
    return static_cast<int>(std::count(played.begin(), played.end(), path));
}

// Counts lines, not hits: a line that holds the fragment twice adds one.
int WindowTest::LogCount(std::string_view fragment) const {
    int count = 0;
    for (const auto& line : log.Lines())
        if (line.text.find(fragment) != std::string::npos) ++count;
    return count;
}

// Walks up to the engine's root and puts each name in front, so the topmost name comes first.
std::string WindowTest::PathOf(const engine::Object& node) {
    std::string path = node.Name();
    for (const engine::Object* above = node.Parent(); above; above = above->Parent())
        path = above->Name() + "/" + path;
    return path;
}

}  // namespace vexa::testing
