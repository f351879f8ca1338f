#include "game/loading/loading_scenes.h"

#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/assets/download_manager.h"
#include "framework/assets/resources_manager.h"
#include "framework/core/service_registry.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/model/zarn_manager.h"

namespace game {

// --- the start loading scene ---

engine::Task InitLoadingScene::on_loading_process() {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    vexa::ResourcesManager* resources = Framework() ? Framework()->ResourcesManager() : nullptr;
    const std::vector<std::string> names = zarn ? zarn->GetWorldAssetbundle() : std::vector<std::string>{};
    info_list = resources ? resources->CheckAssetBundles(names) : std::vector<vexa::AssetBundleInfo>{};
    if (!info_list.empty()) {
        vexa::DownloadManager* downloads = Framework()->DownloadManager();
        if (!downloads) {
            error("on_loading_process: no download manager, {0} world bundles stay missing",
                  static_cast<int>(info_list.size()));
            finish_download(false);
        } else {
            isDownload = true;
            engine::Ref<InitLoadingScene> self(this);
            _download_group =
                downloads->StartDownloadAssetBundleList(info_list, [self](vexa::DownloadGroupData& group) {
                    if (InitLoadingScene* scene = self.Get())
                        scene->finish_download(group.Result == vexa::DownloadResult::Success);
                });
            if (!_download_group) {
                error("on_loading_process: the world bundles' download could not start");
                finish_download(false);
            } else {
                _download_progress = engine::ScopedConnection(
                    _download_group->ProgressCallback,
                    _download_group->ProgressCallback.Connect([self](vexa::DownloadGroupData& group) {
                        InitLoadingScene* scene = self.Get();
                        if (scene && scene->isDownload) scene->SetProgress(group.DownloadProgress);
                    }));
            }
        }
    }
    while (isDownload) co_await engine::EndOfFrame{};
    co_await timed_fill();
}

void InitLoadingScene::finish_download(bool success) {
    SetProgress(success ? 1.f : 0.f);
    if (!success) warning("world bundles could not be downloaded; the lobby starts without them");
    if (ZarnManager* zarn = Services().Find<ZarnManager>()) zarn->CheckWorldAssetState();
    isDownload = false;
}

engine::Task InitLoadingScene::on_cleanup() {
    _download_progress.Disconnect();
    return TimedLoadingScene::on_cleanup();
}

// --- the login variant ---

void LoginLoadingUI::on_create() {
    Property().PlayOpenCloseSound = false;
    Property().DontCloseWhenCleanupScene = true;
    Property().UseCommonAnimation = false;
    _loading_slider = find_component<engine::Slider>("Slider");
    _loading_text = find_component<engine::RichTextLabel>("Slider/progressinfo");
}

void LoginLoadingUI::SetProgress(float progress) {
    if (_loading_slider) _loading_slider->SetValue(progress);
    if (_loading_text) _loading_text->SetText("loading...(" + LoadingPercentText(progress) + "%)");
}

}  // namespace game
