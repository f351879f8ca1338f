#pragma once
// What the game's window tests share: the window components, the fixture layer over the game's UI
// with its window look-ups, taps at screen points and label reads, and the window manager's settings
// over a layered UI for the tests that build the framework's own layered tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_components.h"
#include "engine/ui_input.h"
#include "engine/ui_text.h"
#include "framework/framework.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_text_label.h"
#include "framework/testing/window_test_support.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/window_ui.h"
#include "game/testing/game_window_ui.h"
#include "game/testing/window_taps.h"

namespace game::testing {

// The components the game's window templates are built of; a fixture registers its feature's own
// after them.
inline void RegisterGameWindowComponents() {
    engine::RegisterUiComponents();
    engine::RegisterAnimationComponents();
    vexa::RegisterLocalizeTextLabelComponent();
    vexa::RegisterWindowComponents();
}

// The window manager's settings over the framework's layered UI tree (MakeLayeredUI).
inline vexa::UIContext LayeredUiContext(const vexa::testing::LayeredUI& ui) {
    vexa::UIContext context;
    context.UIRoot = ui.canvas;
    context.WindowUILayerDict = ui.layers;
    context.PrefabRootPath = "Prefab/UI";
    context.CommonMessagePrefabPath = "Common/Base/CommonMessage";
    context.CommonWindowPrefabPath = "Common/Base/Notice";
    context.CommonWaitingPrefabPath = "Common/Base/Waiting";
    context.CommonAnimationTransformName = "Content";
    return context;
}

// The game's data layout with the window manager over `ui`, and the audio's default node and the
// pools' root made under `root`.
inline void InstallLayeredUiContext(vexa::FrameworkContext& context, const vexa::testing::LayeredUI& ui,
                                    engine::Object& root) {
    vexa::InstallGameDataLayout(context);
    context.UIContext = LayeredUiContext(ui);
    context.AudioContext.SoundResourceRootPath = "Audio/Sound";
    context.AudioContext.MusicResourceRootPath = "Audio/Music";
    context.AudioContext.DefaultAudioNode = &root.CreateChild("Audio");
    context.ObjectPoolRoot = &root.CreateChild("Pools");
}

// A fixture over the game's UI as the program builds it (game_window_ui.h): the window components,
// the root canvas with its nine layers and the input, the window manager on the shipped templates
// (or a test's own, by path, from `template_overrides`), texts shown as their keys and the sounds
// played kept in `played`. `Base` is the headless fixture it stands on; the fixture calls
// ConnectGameUi once its framework has started.
template <class Base>
class GameUiTest : public Base {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    GameUiTest() {
        RegisterGameWindowComponents();
        input = &BuildGameUi(ui_root, layers);
        this->install_data_layout = [this](vexa::FrameworkContext& context) {
            InstallGameUiContext(context, ui_root, layers, audio_node);
        };
    }

    // The window manager on the shipped content, and the key translator, which is installed after the
    // framework's own so it answers.
    void ConnectGameUi() {
        ui = this->framework->UIManager();
        ASSERT_NE(ui, nullptr);
        ConnectShippedContent(*this->framework, template_overrides, played);
        translator_installation = this->services.template Install<vexa::Translator>(translator);
    }

    template <class T>
    T* Window() const {
        return FindGameWindow<T>(*ui);
    }
    template <class T>
    bool IsOpen() const {
        return IsGameWindowOpen<T>(*ui);
    }
    template <class T>
    T* WaitOpen(int max_frames = 600) {
        EXPECT_TRUE(this->RunUntil([&] { return IsOpen<T>(); }, max_frames, kFrame)) << T::DefaultPrefabPath;
        return Window<T>();
    }

    // A tap at the centre of the node's rect on the screen ("" is the piece itself), delivered by the
    // UI's input in the next frame.
    void Tap(const vexa::BaseUI& owner, const std::string& path) {
        engine::Object* node = NodeBelow(owner, path);
        ASSERT_NE(node, nullptr) << path;
        tap_centre(*node, path, false);
    }
    // The same tap, and the node (or one of its children) must be what it hits.
    void TapAt(const vexa::BaseUI& owner, const std::string& path) {
        engine::Object* node = NodeBelow(owner, path);
        ASSERT_NE(node, nullptr) << path;
        tap_centre(*node, path, true);
    }
    void TapNode(engine::Object& node) { tap_centre(node, node.Name(), true); }

    static std::string Text(const vexa::BaseUI& piece, const std::string& path) { return LabelText(piece, path); }
    static bool Shown(const vexa::BaseUI& piece, const std::string& path) { return NodeShown(piece, path); }

    // How often the sound of that name under Audio/Sound was played.
    int Plays(const std::string& sound) const {
        return static_cast<int>(std::count(played.begin(), played.end(), "Audio/Sound/" + sound));
    }

    engine::Object& ui_root = this->root.CreateChild("UI");
    engine::Object& audio_node = this->root.CreateChild("Audio");
    std::vector<engine::Object*> layers;
    engine::UiInput* input = nullptr;
    vexa::UIManager* ui = nullptr;
    // Template path ("Prefab/UI/...") -> JSON, read instead of the shipped one.
    std::map<std::string, std::string> template_overrides;
    std::vector<std::string> played;
    KeyTranslator translator;
    vexa::ServiceRegistry::Installation translator_installation;

private:
    void tap_centre(engine::Object& node, const std::string& name, bool expect_hit) {
        const std::optional<engine::Vector2> point = CentreOnScreen(node, name);
        if (!point) return;
        // A second click on a button within its debounce interval is dropped, as a player's would be.
        this->clock.Advance(300);
        input->Tap(*point);
        this->RunFrames(1, kFrame);
        if (expect_hit) {
            EXPECT_TRUE(LastTapHit(*input, node, name));
        }
    }
};

}  // namespace game::testing
