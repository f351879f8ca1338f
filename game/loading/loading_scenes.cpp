/*
 * Makes the start loading scene wait for missing world bundles and drives the login window's plain
 * bar. The scene's coroutine asks the progression manager for bundle names, lets the resources
 * manager pick those to fetch, and then waits frame by frame on isDownload. The updater's
 * callbacks move the bar and end the wait through finish_download, on success and on failure
 * alike, so a failed download still lets loading go on.
 */
#include "game/loading/loading_scenes.h"

#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/assets/resources_manager.h"
#include "framework/core/service_registry.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/model/services/progression_services.h"
#include "game/model/zarn_manager.h"

namespace game {

// --- the start loading scene ---

engine::Task InitLoadingScene::on_loading_process() {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    vexa::ResourcesManager* resources = Framework() ? Framework()->ResourcesManager() : nullptr;
    const std::vector<std::string> names = zarn ? zarn->GetWorldAssetbundle() : std::vector<std::string>{};
    info_list = resources ? resources->CheckAssetBundles(names) : std::vector<vexa::AssetBundleInfo>{};
    if (!info_list.empty()) {
        // Set before the download starts: a callback that ran inside the call would otherwise
        // clear the flag first, and the loop below would wait forever.
        isDownload = true;
        // The callbacks hold a reference they check on use, because the scene may be gone when the
        // updater calls back.
        engine::Ref<InitLoadingScene> self(this);
        Services().Get<ResourceUpdater>().DownloadAssetBundleList(
            info_list,
            [self](float progress) {
                InitLoadingScene* scene = self.Get();
                if (scene && scene->isDownload) scene->SetProgress(progress);
            },
            [self] {
                if (InitLoadingScene* scene = self.Get()) scene->finish_download(true);
            },
            [self] {
                if (InitLoadingScene* scene = self.Get()) scene->finish_download(false);
            });
    }
    while (isDownload) co_await engine::EndOfFrame{};
    // The fill picks up wherever the timer stands, since on_tick advances it independently of this
    // coroutine.
    co_await timed_fill();
}

void InitLoadingScene::finish_download(bool success) {
    SetProgress(success ? 1.f : 0.f);
    if (!success) warning("world bundles could not be downloaded; the lobby starts without them");
    if (ZarnManager* zarn = Services().Find<ZarnManager>()) zarn->CheckWorldAssetState();
    // Cleared last, so the world asset state is already rechecked when the waiting coroutine moves
    // on.
    isDownload = false;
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
