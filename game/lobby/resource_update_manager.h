#pragma once
#include <functional>
#include <vector>

#include "framework/assets/asset_version_file.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/model/services/progression_services.h"

namespace vexa {
class VersionManager;
}

namespace game {

class ZarnRestaurant;
class ZarnWorld;

// Finds which bundles of a world or a restaurant are missing or stale and fetches them through the
// framework's download manager, reporting progress, success and failure back to the world or the
// restaurant. Also fetches any bundle list (the start loading scene's) and can wipe every download.
// It keeps no state: each call stands alone, and every answer goes to whoever asked, once.
class ResourceUpdateManager : public vexa::Subsystem, public ResourceUpdater {
public:
    ResourceUpdateManager();
    ~ResourceUpdateManager() override;
    ResourceUpdateManager(const ResourceUpdateManager&) = delete;
    ResourceUpdateManager& operator=(const ResourceUpdateManager&) = delete;

    void CheckUpdateWorldResource(ZarnWorld& world) override;
    void UpdateWorldResource(ZarnWorld& world);
    void UpdateRestaurantResource(ZarnRestaurant& restaurant) override;
    void DownloadAssetBundleList(const std::vector<vexa::AssetBundleInfo>& list,
                                 std::function<void(float)> progress, std::function<void()> success,
                                 std::function<void()> fail) override;
    // Wipes every downloaded file and the unlock orders, rebuilds the progression and reloads the lobby.
    void DeleteDownloadFile();

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    bool check_network(bool show_tips);
    void load_remote_version_data(std::function<void(const vexa::AssetVersionData&)> success,
                                  std::function<void()> fail);
    // The listed infos of `names`, in order, then only those whose downloaded copy is missing or stale.
    std::vector<vexa::AssetBundleInfo> bundles_to_fetch(const vexa::AssetVersionData& data,
                                                        const std::vector<std::string>& names) const;
    vexa::VersionManager* version_manager() const;

    vexa::ServiceRegistry::Installation _installation;
    vexa::ServiceRegistry::Installation _updater_installation;
};

}  // namespace game
