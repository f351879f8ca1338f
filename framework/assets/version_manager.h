#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "framework/assets/asset_version_file.h"
#include "framework/core/module.h"
#include "framework/framework.h"

namespace vexa {

// Knows which asset bundles exist and what they must hold: reads the build's asset-version settings
// and the local version file at start-up, answers the resource server's addresses, tells which
// downloaded bundles are missing or stale, and can fetch the server's version file. It also polls the
// HTTP client once per frame for the framework, from its start to its end.
class VersionManager : public Module<Framework> {
public:
    const AssetVersionFile& LocalVersionFile() const { return _local_version_file; }
    const AssetVersionData& LocalVersionData() const { return _local_version_data; }
    const AssetVersionData& VersionData() const { return _local_version_data; }
    // Null until LoadRemoteVersionData has succeeded.
    const AssetVersionData* RemoteVersionData() const {
        return _remote_version_data ? &*_remote_version_data : nullptr;
    }

    // The local data's version with every "_" shown as ".".
    std::string GetDisplayVersion() const;
    // The address of a file of the data version (for example "upload/share/x.jpg").
    std::string GetRemoteFileUrl(std::string_view file_path) const;
    // The address of a listed bundle; empty when the local data does not list it.
    std::string GetRemoteAssetBundleUrl(std::string_view name) const;
    // Fetches the server's version file; `callback` gets true when it was read, once, at the end of
    // the frame that sees the reply.
    void LoadRemoteVersionData(std::function<void(bool)> callback);
    // Of `list`, in order, the bundles whose downloaded copy is missing or has another MD5.
    std::vector<AssetBundleInfo> FilterUpdateAssetBundle(const std::vector<AssetBundleInfo>& list) const;
    // Whether the server lists other content for a bundle than the downloaded copy holds.
    bool CheckAssetBundleChanged(std::string_view name) const;

protected:
    engine::Task on_init(ParamList param_list) override;
    void OnDestroy() override;

private:
    engine::Task load_remote_version_data(std::function<void(bool)> callback);

    AssetVersionFile _local_version_file;
    AssetVersionData _local_version_data;
    std::optional<AssetVersionData> _remote_version_data;
    engine::Engine::HookId _http_poll = 0;
};

}  // namespace vexa
