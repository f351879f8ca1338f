#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/resource.h"
#include "framework/assets/asset_version_file.h"
#include "framework/core/module.h"
#include "framework/framework.h"

namespace vexa {

class VersionManager;

// An asset's path below its folder, as Format("{0}/{1}") fills it, without reading the pattern for
// each asset asked for: a play of the world plays about 21,000 sounds and spawns about 11,000
// windows and parts. Past Format's limit it answers what Format does.
std::string AssetPathIn(std::string_view folder, std::string_view name);
// The same path written over what `out` held, so that a caller building many reuses one string's room.
void AssetPathInto(std::string& out, std::string_view folder, std::string_view name);

// One sprite atlas of the build's atlas list: its name and the resource folder of its asset.
struct SpriteAtlasConfigItem {
    std::string AtlasName;
    std::string DirectoryPath;
    bool Equal(const SpriteAtlasConfigItem& other) const {
        return AtlasName == other.AtlasName && DirectoryPath == other.DirectoryPath;
    }
};

class SpriteAtlasConfig;

namespace detail {
// For tests, which see that both ways of reading the list give one answer: the list as the general
// JSON parser reads it (the one Parse falls back to), and whether Parse reads the text the fast way.
std::optional<SpriteAtlasConfig> ParseSpriteAtlasConfigGenerally(std::string_view json, std::string* error);
bool IsSpriteAtlasConfigReadDirectly(std::string_view json);
}  // namespace detail

// The build's list of sprite atlases (a data asset).
class SpriteAtlasConfig {
public:
    std::vector<SpriteAtlasConfigItem> ItemList;

    static std::optional<SpriteAtlasConfig> Parse(std::string_view json, std::string* error = nullptr);
    std::string ToJson() const;
    // Editing time: one item per sprite-atlas file below `resource_folder` (folders depth first, in
    // name order), named by the file without its ending, with its folder relative to
    // `resource_folder`. Replaces the list and answers true when that differs from it.
    bool CheckUpdateFromFile(const std::string& resource_folder);
};

// A cached bundle and how many loads hold it.
struct AssetBundleData {
    std::shared_ptr<engine::AssetBundle> AssetBundle;
    int ReferenceCount = 0;
    void Retain() { ++ReferenceCount; }
    void Release() { --ReferenceCount; }
};

// Loaded bundles by name, reference-counted: a bundle is read from disk once and kept until it is
// released as often as it was asked for (plus once), or the cache is cleared.
class AssetBundleCache {
public:
    // Keyed by the bundle's own name, with a count of 0; a null bundle is ignored.
    void Add(std::shared_ptr<engine::AssetBundle> bundle);
    // The bundle with one more reference, or null.
    std::shared_ptr<engine::AssetBundle> Get(std::string_view name);
    bool Exist(std::string_view name) const;
    // One reference less; at 0 or below the bundle is unloaded (assets taken from it stay) and forgotten.
    void Release(std::string_view name);
    void Clear();
    // The count of a cached bundle; nullopt when it is not cached.
    std::optional<int> ReferenceCount(std::string_view name) const;
    size_t Count() const { return _dict.size(); }
    // The cached entry without a reference more, or null; it stays where it is until Generation changes.
    AssetBundleData* Find(std::string_view name);
    // Changes whenever a bundle joins or leaves the cache.
    std::uint64_t Generation() const { return _generation; }

private:
    std::map<std::string, AssetBundleData, std::less<>> _dict;
    std::uint64_t _generation = 0;
};

// The one way the game loads an asset by path. "Config/WorldConfig/world" names the asset "world" in
// the bundle "config/worldconfig.ab"; the bundle is read from the download folder when it holds it,
// else from the packaged folder, with its dependencies six levels down. Also serves sprite atlases by
// name from the build's atlas list and checks, at start-up, which bundles are missing or damaged.
class ResourcesManager : public Module<Framework> {
public:
    static constexpr int _max_dependency_depth = 6;

    // The bundle and asset names a resource path stands for.
    struct ResourcePath {
        std::string Path;        // lower-cased, with "/" separators
        std::string BundleName;  // the folder part + ".ab"
        std::string AssetName;   // the last part
    };
    static ResourcePath SplitPath(std::string_view name);

    bool LoadFromAssetBundle() const { return _load_from_asset_bundle; }

    // The asset of kind T at the path, or null (the reason is logged). `use_cache` is not consulted:
    // bundles are always cached.
    template <class T>
    std::shared_ptr<const T> LoadResource(std::string_view name, bool use_cache = true) {
        return std::static_pointer_cast<const T>(
            load_resource(name, engine::AssetKindOf<T>::value, use_cache));
    }
    // What LoadResource answers, reached without the kept small assets: for checks that both agree.
    std::shared_ptr<const void> LoadResourceAfresh(std::string_view name, engine::AssetKind kind);
    std::shared_ptr<const engine::SpriteAtlas> LoadSpriteAtlas(const std::string& name);
    void LoadSpriteAtlasConfig();
    void ClearSpriteAtlasConfig() { _atlas_list.clear(); }
    const std::map<std::string, std::string>& AtlasList() const { return _atlas_list; }

    // Of `names`, in order, the listed bundles whose copy on the device is missing or damaged.
    std::vector<AssetBundleInfo> CheckAssetBundles(const std::vector<std::string>& names);
    void ReleaseAssetBundleCache(std::string_view name) { _bundle_cache.Release(name); }
    void ClearAssetBundleCache();
    AssetBundleCache& BundleCache() { return _bundle_cache; }

protected:
    engine::Task on_init(ParamList param_list) override;
    engine::Task on_cleanup() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const void> load_resource(std::string_view name, engine::AssetKind kind, bool use_cache);
    // The kept asset asked for by that path, or null; on a hit the bundle is counted as a load counts it.
    std::shared_ptr<const void> find_kept(std::string_view name, engine::AssetKind kind);
    std::shared_ptr<engine::AssetBundle> load_asset_bundle(const std::string& name, int depth);
    // The file a bundle is read from, or empty when there is none that may be used.
    std::string choose_bundle_file(const std::string& name, const AssetBundleInfo* info);
    bool matches(const std::string& path, const AssetBundleInfo& info) const;
    const AssetVersionData* version_data() const;
    void withdraw_atlas_handler();

    bool _load_from_asset_bundle = false;
    VersionManager* _version_manager = nullptr;
    AssetBundleCache _bundle_cache;
    std::map<std::string, std::shared_ptr<const engine::SpriteAtlas>> _sprite_atlas_cache;
    std::map<std::string, std::string> _atlas_list;  // atlas name to the folder of its asset
    // The small assets a cached bundle keeps for its life (the sounds, asked for at every play), by kind
    // and the path they were asked by, with their bundle's entry: a repeated load then costs one look-up
    // instead of the path's split and two searches by name. Valid while the cache's generation is the
    // one they were found in, which a bundle joining or leaving changes.
    struct KeptAsset {
        AssetBundleData* bundle = nullptr;
        std::shared_ptr<const void> asset;
    };
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const noexcept {
            return std::hash<std::string_view>{}(path);
        }
    };
    using KeptAssets = std::unordered_map<std::string, KeptAsset, PathHash, std::equal_to<>>;
    std::array<KeptAssets, 8> _kept_assets;  // by the kind's number
    std::uint64_t _kept_generation = 0;
    // Downloaded copies already checked against their listed MD5 in this run.
    std::set<std::string> _verified_downloads;
    std::uint64_t _atlas_handler = 0;
};

}  // namespace vexa
