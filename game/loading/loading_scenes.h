#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/signal.h"
#include "framework/assets/asset_version_file.h"
#include "framework/core/scheduler_float.h"
#include "framework/framework.h"
#include "framework/scenes/base_loading_scene.h"
#include "framework/ui/ui_manager.h"
#include "game/loading/loading_ui.h"

namespace engine {
class RichTextLabel;
class Slider;
}  // namespace engine

namespace vexa {
class DownloadGroupData;
}

namespace game {

// A loading scene with its window, whose bar mostly shows a short timed fill: the change it covers
// lasts at least the fill's period, however fast the old scene goes. The window opens with the scene
// and closes with it.
template <class Window>
class TimedLoadingScene : public vexa::BaseLoadingScene {
public:
    // Stores the progress and shows it in the window.
    void SetProgress(float progress) {
        SetLoadingProgress(progress);
        if (Window* window = _loading_ui.Get()) window->SetProgress(LoadingProgress());
    }
    const vexa::SchedulerFloat& FakeScheduler() const { return _fake_scheduler; }
    Window* LoadingWindow() const { return _loading_ui.Get(); }

protected:
    explicit TimedLoadingScene(float period) : _period(period) {}

    engine::Task on_init(vexa::ParamList param_list) override {
        vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
        if (ui) _loading_ui = engine::Ref<Window>(ui->template OpenWindow<Window>(vexa::UILayer::Default));
        if (Window* window = _loading_ui.Get()) on_window_opened(*window, param_list);
        SetProgress(0.f);
        _fake_scheduler.Init(_period);
        return {};
    }
    engine::Task on_loading_process() override { return timed_fill(); }
    engine::Task on_cleanup() override {
        if (Window* window = _loading_ui.Get()) window->Close();
        return {};
    }
    void on_tick(float dt) override { _fake_scheduler.Tick(dt, false); }

    virtual void on_window_opened(Window&, const vexa::ParamList&) {}

    // Once per frame, at the end of the frame, until the timer arrives; the bar follows it.
    engine::Task timed_fill() {
        while (!_fake_scheduler.IsArrived()) {
            SetProgress(_fake_scheduler.Percent());
            co_await engine::EndOfFrame{};
        }
        SetProgress(1.f);
    }

private:
    engine::Ref<Window> _loading_ui;
    vexa::SchedulerFloat _fake_scheduler;
    float _period;
};

// The start loading scene: before the lobby starts it fetches the bundles of unlocked worlds that are
// missing or damaged on the device, with the download's real progress on the bar.
class InitLoadingScene : public TimedLoadingScene<LoadingUI> {
public:
    static constexpr float FillSeconds = 0.2f;
    InitLoadingScene() : TimedLoadingScene(FillSeconds) {}

    bool IsDownloading() const { return isDownload; }
    const std::vector<vexa::AssetBundleInfo>& InfoList() const { return info_list; }

protected:
    engine::Task on_loading_process() override;

private:
    void finish_download(bool success);

    bool isDownload = false;
    std::vector<vexa::AssetBundleInfo> info_list;
};

// The loading scene of every other change to the lobby, a level or the login scene; for a level it
// shows the restaurant's icon.
class LoadingScene : public TimedLoadingScene<LoadingUI> {
public:
    static constexpr float FillSeconds = 0.4f;
    LoadingScene() : TimedLoadingScene(FillSeconds) {}

protected:
    void on_window_opened(LoadingUI& window, const vexa::ParamList& params) override { window.Init(params); }
};

// A plainer loading window with an untranslated progress text.
class LoginLoadingUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Loading/LoginLoading";

    void SetProgress(float progress);
    engine::Slider* LoadingSlider() const { return _loading_slider; }
    engine::RichTextLabel* LoadingText() const { return _loading_text; }

protected:
    void on_create() override;

private:
    engine::Slider* _loading_slider = nullptr;
    engine::RichTextLabel* _loading_text = nullptr;
};

// A variant of the ordinary loading scene with its own window; no change of the game uses it.
class LoginLoadingScene : public TimedLoadingScene<LoginLoadingUI> {
public:
    static constexpr float FillSeconds = 0.4f;
    LoginLoadingScene() : TimedLoadingScene(FillSeconds) {}

    static bool IsRestaurantLoading(const vexa::ParamList& params) { return !params.empty(); }
};

}  // namespace game
