/*
 * Works out which asset bundles a world or restaurant still needs and hands them to the download
 * manager. A request checks the network, builds reports that look their target up by id, resolves
 * bundle names against the version data, filters them and starts one download group. The version
 * data step answers before it returns, while a download may report much later. DeleteDownloadFile
 * goes the other way: it removes the files, then clears the state that depended on them before the
 * lobby is entered again.
 */
#include "game/lobby/resource_update_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "framework/assets/download_manager.h"
#include "framework/assets/resources_manager.h"
#include "framework/assets/version_manager.h"
#include "framework/core/environment.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {

// The world or restaurant is found again by id when an answer arrives: a reload may have rebuilt the
// progression tree while the download ran, and the old objects are gone.
ZarnWorld* find_world(const engine::Ref<ResourceUpdateManager>& self, int world_id) {
    // The manager itself may be gone when a late report arrives; the lookup then gives null and
    // the report is dropped.
    ZarnManager* zarn = self.Get() ? self->Services().Find<ZarnManager>() : nullptr;
    return zarn ? zarn->GetWorld(world_id) : nullptr;
}

// Same contract as find_world: null when the manager, the progression or the restaurant cannot be
// found.
ZarnRestaurant* find_restaurant(const engine::Ref<ResourceUpdateManager>& self, int map_id) {
    ZarnManager* zarn = self.Get() ? self->Services().Find<ZarnManager>() : nullptr;
    ZarnRestaurant* restaurant = nullptr;
    return zarn && zarn->TryGetRestaurant(map_id, restaurant) ? restaurant : nullptr;
}

// A download's three reports, each to the world or restaurant found again by its id when it arrives.
struct Reports {
    std::function<void(float)> progress;
    std::function<void()> success;
    std::function<void()> fail;
};

// Target is the type to notify and Find the matching lookup above. Each closure keeps its own copy
// of the manager reference, the id and the lookup, so none of them holds a pointer to the target
// between reports.
template <class Target, class Find>
Reports reports_to(engine::Ref<ResourceUpdateManager> self, int id, Find find) {
    return {[self, id, find](float progress) {
                if (Target* target = find(self, id)) target->OnDownloadProgress(progress);
            },
            [self, id, find] {
                if (Target* target = find(self, id)) target->OnDownloadResourceSuccess();
            },
            [self, id, find] {
                if (Target* target = find(self, id)) target->OnDownloadResourceFailed();
            }};
}

}  // namespace

ResourceUpdateManager::ResourceUpdateManager() = default;
ResourceUpdateManager::~ResourceUpdateManager() = default;

engine::Task ResourceUpdateManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init ResourceUpdateManager");
    // Installed under the concrete class and under the ResourceUpdater interface, so both lookups
    // lead to this one object. The two handles are kept because on_cleanup needs them to withdraw
    // the entries.
    _installation = Services().Install<ResourceUpdateManager>(*this);
    _updater_installation = Services().Install<ResourceUpdater>(*this);
    co_return;
}

engine::Task ResourceUpdateManager::on_cleanup() {
    _updater_installation.Remove();
    _installation.Remove();
    co_return;
}

vexa::VersionManager* ResourceUpdateManager::version_manager() const {
    return Framework() ? Framework()->VersionManager() : nullptr;
}

// Without a running engine the network counts as unreachable. The notice is only opened, not
// waited for, so the caller gets false at once and must report the failure itself.
bool ResourceUpdateManager::check_network(bool show_tips) {
    engine::Engine* current = engine::Engine::CurrentOrNull();
    const engine::NetworkReachability reach =
        current ? current->GetDevice().reachability : engine::NetworkReachability::NotReachable;
    if (reach != engine::NetworkReachability::NotReachable) return true;
    if (show_tips) {
        vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
        if (ui) {
            vexa::CommonWindow::Data data;
            data.Content = "&key.UI_no_internet_tips";
            data.ShowCancel = false;
            data.ShowClose = false;
            ui->OpenCommonWindow(std::move(data));
        } else {
            warning("check_network: no window manager to show the no-network notice");
        }
    }
    return false;
}

// Calls one of the two callbacks, if it is set, before returning. The update methods rely on this:
// their success lambdas capture locals and the target by reference, which would dangle if the call
// were put off.
void ResourceUpdateManager::load_remote_version_data(
    std::function<void(const vexa::AssetVersionData&)> success, std::function<void()> fail) {
    // The bundles are checked against the version data the game started with; a missing version
    // manager is the one way this step cannot answer, and then nothing can be fetched.
    const vexa::VersionManager* versions = version_manager();
    if (!versions) {
        error("load_remote_version_data: no version manager, no bundle can be checked");
        if (fail) fail();
        return;
    }
    if (success) success(versions->VersionData());
}

std::vector<vexa::AssetBundleInfo> ResourceUpdateManager::bundles_to_fetch(
    const vexa::AssetVersionData& data, const std::vector<std::string>& names) const {
    std::vector<vexa::AssetBundleInfo> listed;
    for (const std::string& name : names) {
        const auto it = data.AssetBundleInfoDict.find(name);
        if (it == data.AssetBundleInfoDict.end()) {
            error("not found remote AssetBundle [" + name + "]");
            // An unknown name is logged and skipped, not treated as a failure. With names a, b and
            // c where b is not listed, a and c go on to the filter and the request can still
            // succeed.
            continue;
        }
        listed.push_back(it->second);
    }
    const vexa::VersionManager* versions = version_manager();
    // With no version manager there is nothing to compare against, so the whole list counts as
    // needed.
    return versions ? versions->FilterUpdateAssetBundle(listed) : listed;
}

void ResourceUpdateManager::CheckUpdateWorldResource(ZarnWorld& world) { UpdateWorldResource(world); }

void ResourceUpdateManager::UpdateWorldResource(ZarnWorld& world) {
    if (!check_network(true)) {
        // Reported straight to the world: the reference is still good inside this call, so no
        // lookup by id is needed.
        world.OnDownloadResourceFailed();
        return;
    }
    const Reports reports =
        reports_to<ZarnWorld>(engine::Ref<ResourceUpdateManager>(this), world.WorldId(), find_world);
    load_remote_version_data(
        [&](const vexa::AssetVersionData& data) {
            const std::vector<vexa::AssetBundleInfo> list = bundles_to_fetch(data, world.AllAssetBundle());
            // Must come before the download call. An empty list reports success from inside
            // DownloadAssetBundleList, and setting the state afterwards would overwrite whatever
            // that report left behind.
            world.SetResourceState(WorldResourceState::Downloading);
            DownloadAssetBundleList(list, reports.progress, reports.success, reports.fail);
        },
        reports.fail);
}

// Follows the same steps as a world update, but sets no downloading state on the restaurant.
void ResourceUpdateManager::UpdateRestaurantResource(ZarnRestaurant& restaurant) {
    const int map_id = restaurant.ID();
    log("map101: update restaurant resource, {0}", map_id);
    if (!check_network(true)) {
        restaurant.OnDownloadResourceFailed();
        return;
    }
    // The id, not the reference, goes into the reports, because they can outlive this restaurant
    // object.
    const Reports reports =
        reports_to<ZarnRestaurant>(engine::Ref<ResourceUpdateManager>(this), map_id, find_restaurant);
    load_remote_version_data(
        [&](const vexa::AssetVersionData& data) {
            const std::vector<vexa::AssetBundleInfo> list =
                bundles_to_fetch(data, restaurant.AllAssetBundle());
            log("mapconfig: UpdateRestaurantResource, 1");
            for (const vexa::AssetBundleInfo& info : list)
                log("mapconfig: after filter update: {0} ", info.Name);
            DownloadAssetBundleList(list, reports.progress, reports.success, reports.fail);
        },
        reports.fail);
}

// Each callback may be empty. Success or failure can be reported before this returns, when the
// list is empty or there is no download manager, so a caller must finish its own setup first.
void ResourceUpdateManager::DownloadAssetBundleList(const std::vector<vexa::AssetBundleInfo>& list,
                                                    std::function<void(float)> progress,
                                                    std::function<void()> success,
                                                    std::function<void()> fail) {
    log("mapconfig: call DownloadAssetBundleList");
    if (list.empty()) {
        // Nothing to fetch is a success, and no progress value is sent before it.
        if (success) success();
        return;
    }
    vexa::DownloadManager* downloads = Framework() ? Framework()->DownloadManager() : nullptr;
    if (!downloads) {
        error("DownloadAssetBundleList: no download manager, {0} bundles stay missing",
              static_cast<int>(list.size()));
        if (fail) fail();
        return;
    }
    auto group = downloads->StartDownloadAssetBundleList(
        list, [success = std::move(success), fail = std::move(fail)](vexa::DownloadGroupData& g) mutable {
            // Taken out first: a listener that starts another download must not see these again.
            auto on_success = std::exchange(success, nullptr);
            auto on_fail = std::exchange(fail, nullptr);
            // Any result other than Success goes to the failure callback; the callback not chosen
            // is discarded uncalled.
            if (g.Result != vexa::DownloadResult::Success) {
                if (on_fail) on_fail();
            } else if (on_success) {
                on_success();
            }
        });
    // An empty progress function is not connected, since calling an empty std::function throws.
    if (group && progress)
        group->ProgressCallback.Connect(
            [progress = std::move(progress)](vexa::DownloadGroupData& g) { progress(g.DownloadProgress); });
}

// Removes the whole persistent data directory, not just the bundles in it. A failed delete is
// logged and the remaining steps still run.
void ResourceUpdateManager::DeleteDownloadFile() {
    const std::string folder = vexa::Environment::PersistentDataDirectory();
    if (engine::files::DirectoryExists(folder) && !engine::files::DeleteDirectoryRecursive(folder))
        error("DeleteDownloadFile: {0} could not be deleted", folder);
    ZarnManager* zarn = Services().Find<ZarnManager>();
    if (vexa::CookStorage* storage = zarn ? zarn->Storage() : nullptr) {
        // Emptied before the Reload below, so the progression is not rebuilt with the old unlock
        // orders in storage.
        storage->WorldUnlockOrder().Clear();
        storage->MapUnlockOrder().Clear();
    }
    if (vexa::Framework* framework = Framework()) {
        // The pools go first because pooled objects may still use assets from the bundles whose
        // cache is cleared next.
        if (vexa::ObjectPoolManager* pools = framework->ObjectPoolManager()) pools->ClearPool();
        if (vexa::ResourcesManager* resources = framework->ResourcesManager())
            resources->ClearAssetBundleCache();
    }
    if (zarn) zarn->Reload();
    // Comes last, so the lobby is entered with the caches cleared and the progression reloaded.
    // Get is used without a null check: unlike the managers above, the router is required here.
    Services().Get<SceneRouter>().EnterLobby(false);
}

}  // namespace game
