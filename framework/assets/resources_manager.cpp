/*
 * Turns a resource path into a loaded asset. A load first tries the kept assets, then splits the
 * path into bundle and asset name, takes the bundle from the cache or reads it from the downloaded
 * or packaged file, and asks it for the asset. The cache's generation ties the two stores
 * together: kept assets point into cache entries and may be used only while that number is
 * unchanged. on_init has to run before bundles are used, since it sets the decryption key and
 * switches loading over from the built-in resources. The atlas list is itself loaded by this
 * route, and atlas requests from the engine come back through it.
 */
#include "framework/assets/resources_manager.h"

#include <nlohmann/json.hpp>

#include "engine/file_system.h"
#include "engine/json_direct.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "framework/assets/version_manager.h"
#include "framework/core/environment.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "platform/format.h"

namespace vexa {

std::string AssetPathIn(std::string_view folder, std::string_view name) {
    std::string path;
    AssetPathInto(path, folder, name);
    return path;
}

// Neither view may point into out on the short path, because reserve and assign overwrite that
// string before name is appended. Folder ui/icons (8) and name sword (5) need 8 + 1 + 5 = 14
// characters.
void AssetPathInto(std::string& out, std::string_view folder, std::string_view name) {
    if (folder.size() + 1 + name.size() > platform::kMaxFormattedLength) {
        out = platform::Format("{0}/{1}", folder, name);
        return;
    }
    out.reserve(folder.size() + 1 + name.size());
    out.assign(folder).append(1, '/').append(name);
}

namespace {

using Json = nlohmann::json;

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // A text of blanks alone ends here, so the search from the end below is sure to find a
    // character.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Takes a callable instead of a finished string, so a line's text is put together only if
// WriteLogLine calls it.
template <class Make>
void engine_log(Make&& make) {
    engine::WriteLogLine(engine::LogSeverity::Info, make);
}

// A bundle name from a path or a version file is a path below the bundle folders only when it stays
// there.
bool is_safe_name(std::string_view name) {
    // The root "bundles" serves only the test; the joined path is thrown away.
    return !name.empty() && name.find('\\') == std::string_view::npos &&
           engine::files::SafeJoin("bundles", name).has_value();
}

// Adds a folder's own atlases before going down into its subfolders. relative stays empty at the
// root, so stored folders never begin with a slash, and it grows as ui, then ui/common on the way
// down.
void collect_atlases(const std::string& root, const std::string& relative,
                     std::vector<SpriteAtlasConfigItem>& out) {
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    for (const std::string& file : engine::files::ListFiles(folder)) {
        // Only the last dot counts: a file a.b.x has the name a.b and the extension .x, dot
        // included.
        const size_t dot = file.find_last_of('.');
        if (dot == std::string::npos ||
            engine::AssetKindForExtension(file.substr(dot)) != engine::AssetKind::SpriteAtlas)
            continue;
        out.push_back({file.substr(0, dot), relative});
    }
    for (const std::string& sub : engine::files::ListDirectories(folder))
        collect_atlases(root, relative.empty() ? sub : relative + "/" + sub, out);
}

}  // namespace

// ---- SpriteAtlasConfig ----

namespace {

// One item's names, each member once; other members are checked and passed over, as the general
// reader passes them.
bool read_atlas_item_direct(engine::JsonDirectValue& item, SpriteAtlasConfigItem& out) {
    static const engine::JsonMemberName kAtlasName("AtlasName"), kDirectoryPath("DirectoryPath");
    if (!item.BeginObject()) return false;
    bool named = false, placed = false;
    std::string_view key;
    engine::JsonDirectValue value;
    // The last argument is only the member expected next; the key is compared below all the same,
    // so members in another order still read.
    while (item.NextMember(key, value, named ? kDirectoryPath : kAtlasName)) {
        std::string* field = nullptr;
        if (key == "AtlasName") {
            if (named) return false;  // met twice: the general reader decides which one stands
            named = true;
            field = &out.AtlasName;
        } else if (key == "DirectoryPath") {
            if (placed) return false;
            placed = true;
            field = &out.DirectoryPath;
        } else {
            if (!value.Skip()) return false;
            continue;
        }
        std::string_view text;
        if (!value.ReadString(text)) return false;
        field->assign(text);
    }
    // NextMember also answers false on a fault, so the end of the loop alone does not prove that
    // the item was whole.
    return !item.Failed();
}

// The list is read at every start, in one pass of the fast parser when it is in the form the bundle
// build writes; anything else (a fault, a member met twice, a null list, a name that is no text) is
// left to the general reader, whose answer and error text stand.
bool read_atlas_config_direct(std::string_view text, SpriteAtlasConfig& config) {
    static const engine::JsonMemberName kItemList("ItemList");
    engine::JsonDirectText reader;
    engine::JsonDirectValue root;
    if (!reader.Begin(text, root) || !root.BeginObject()) return false;
    std::string_view key;
    engine::JsonDirectValue value;
    bool listed = false;
    while (root.NextMember(key, value, listed ? engine::JsonMemberName() : kItemList)) {
        if (key != "ItemList") {
            if (!value.Skip()) return false;
            continue;
        }
        // A null list fails BeginArray and goes to the general reader, which takes it as an empty
        // list.
        if (listed || !value.BeginArray()) return false;
        listed = true;
        engine::JsonDirectValue item;
        // Items are read straight into the list, so a failure leaves config half filled; callers
        // must drop it when the answer is false.
        while (value.NextElement(item))
            if (!read_atlas_item_direct(item, config.ItemList.emplace_back())) return false;
        if (value.Failed()) return false;
    }
    return !root.Failed() && reader.Finish();
}

}  // namespace

bool detail::IsSpriteAtlasConfigReadDirectly(std::string_view json) {
    SpriteAtlasConfig config;
    return read_atlas_config_direct(json, config);
}

std::optional<SpriteAtlasConfig> SpriteAtlasConfig::Parse(std::string_view text, std::string* error) {
    {
        // The inner block discards a half-filled list before the general reader starts afresh. The
        // fast attempt gives no error text, so error is written only by the general reader.
        SpriteAtlasConfig config;
        if (read_atlas_config_direct(text, config)) return config;
    }
    return detail::ParseSpriteAtlasConfigGenerally(text, error);
}

std::optional<SpriteAtlasConfig> detail::ParseSpriteAtlasConfigGenerally(std::string_view text,
                                                                         std::string* error) {
    // The try also covers the items: value throws when an item is no object or a name is no
    // string, and the whole list is then refused. A name that is merely absent becomes an empty
    // string.
    try {
        const Json j = Json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        SpriteAtlasConfig config;
        // Read in place: a copy of an item nested thousands deep would exhaust the stack.
        if (const auto list = j.find("ItemList"); list != j.end() && !list->is_null()) {
            if (!list->is_array()) throw std::runtime_error("ItemList is not a list");
            for (const Json& item : *list)
                config.ItemList.push_back(
                    {item.value("AtlasName", std::string()), item.value("DirectoryPath", std::string())});
        }
        return config;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string SpriteAtlasConfig::ToJson() const {
    // Starts as an array, not as null, so an empty ItemList is still written as a list.
    Json items = Json::array();
    for (const auto& item : ItemList)
        items.push_back({{"AtlasName", item.AtlasName}, {"DirectoryPath", item.DirectoryPath}});
    return Json{{"ItemList", items}}.dump(2);
}

bool SpriteAtlasConfig::CheckUpdateFromFile(const std::string& resource_folder) {
    std::vector<SpriteAtlasConfigItem> found;
    collect_atlases(resource_folder, "", found);
    bool changed = found.size() != ItemList.size();
    // Runs only while the sizes are equal, which keeps ItemList[i] in range. The comparison goes
    // by position, so the same atlases in another order count as a change.
    for (size_t i = 0; !changed && i < found.size(); ++i) changed = !found[i].Equal(ItemList[i]);
    if (changed) ItemList = std::move(found);
    return changed;
}

// ---- AssetBundleCache ----

void AssetBundleCache::Add(std::shared_ptr<engine::AssetBundle> bundle) {
    if (!bundle) return;
    // The name is taken before the move below empties the pointer it is read through.
    const std::string name = bundle->Name();
    _dict[name] = AssetBundleData{std::move(bundle), 0};
    // Tells find_kept that its stored entries can no longer be relied on.
    ++_generation;
}

std::shared_ptr<engine::AssetBundle> AssetBundleCache::Get(std::string_view name) {
    const auto it = _dict.find(name);
    if (it == _dict.end()) return nullptr;
    it->second.Retain();
    return it->second.AssetBundle;
}

// The map keeps an entry at its address while others come and go, so the pointer stays good until
// this entry itself is erased.
AssetBundleData* AssetBundleCache::Find(std::string_view name) {
    const auto it = _dict.find(name);
    return it == _dict.end() ? nullptr : &it->second;
}

bool AssetBundleCache::Exist(std::string_view name) const { return _dict.find(name) != _dict.end(); }

void AssetBundleCache::Release(std::string_view name) {
    const auto it = _dict.find(name);
    if (it == _dict.end()) return;
    it->second.Release();
    // With a count of 2 the first release leaves 1 and keeps the bundle, and the second reaches 0
    // and unloads it. An entry that was only added stands at 0, so a single release takes it to -1
    // and unloads it too.
    if (it->second.ReferenceCount > 0) return;
    if (it->second.AssetBundle) it->second.AssetBundle->Unload(false);
    _dict.erase(it);
    // The erased entry may still be pointed to by kept assets; without this step find_kept would
    // follow a dangling pointer.
    ++_generation;
}

// Unloads every bundle whatever its count, so references still held by callers do not delay it.
void AssetBundleCache::Clear() {
    for (auto& [name, data] : _dict)
        if (data.AssetBundle) data.AssetBundle->Unload(false);
    _dict.clear();
    ++_generation;
}

std::optional<int> AssetBundleCache::ReferenceCount(std::string_view name) const {
    const auto it = _dict.find(name);
    // Distinct from a count of 0, which means cached but not asked for again since it was read.
    if (it == _dict.end()) return std::nullopt;
    return it->second.ReferenceCount;
}

// ---- ResourcesManager ----

ResourcesManager::ResourcePath ResourcesManager::SplitPath(std::string_view name) {
    // Config\WorldConfig\World becomes the path config/worldconfig/world, the bundle
    // config/worldconfig.ab and the asset world. A name without a folder, such as world, gives the
    // bundle .ab.
    ResourcePath out;
    out.Path.reserve(name.size());
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 may have as plain char.
    for (char c : name)
        out.Path.push_back(c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const size_t slash = out.Path.find_last_of('/');
    out.BundleName = (slash == std::string::npos ? std::string() : out.Path.substr(0, slash)) + ".ab";
    out.AssetName = slash == std::string::npos ? out.Path : out.Path.substr(slash + 1);
    return out;
}

// The order matters: the switch to bundles, the decryption key and the emptied caches must all be
// in place before LoadSpriteAtlasConfig, which already loads through a bundle. It may run again,
// so state from an earlier start is dropped first.
engine::Task ResourcesManager::on_init(ParamList) {
    _version_manager =
        _main_module ? _main_module->VersionManager() : GetObject().GetComponent<vexa::VersionManager>();
    _load_from_asset_bundle = true;
    const std::string key = _version_manager ? _version_manager->LocalVersionFile().AssetBundlePW
                                             : AssetVersionFile::BuildBundleKey();
    // The build's own key comes stretched already.
    if (key == AssetVersionFile::BuildBundleKey())
        engine::AssetBundle::SetDecryptKey(key, AssetVersionFile::BuildStretchedBundleKey());
    else
        engine::AssetBundle::SetDecryptKey(key);
    // This also retires the kept assets, since it changes the generation they depend on.
    _bundle_cache.Clear();
    _sprite_atlas_cache.clear();
    _atlas_list.clear();
    _verified_downloads.clear();
    LoadSpriteAtlasConfig();
    withdraw_atlas_handler();
    // The handler holds a bare this, so it must be withdrawn before the manager goes away.
    _atlas_handler = engine::Resources::SetAtlasRequestHandler(
        [this](const std::string& name) { return LoadSpriteAtlas(name); });
    return {};
}

engine::Task ResourcesManager::on_cleanup() {
    withdraw_atlas_handler();
    return {};
}

// Repeats the withdrawal of on_cleanup, so that destruction alone also removes the handler.
void ResourcesManager::OnDestroy() { withdraw_atlas_handler(); }

void ResourcesManager::withdraw_atlas_handler() {
    engine::Resources::ClearAtlasRequestHandler(_atlas_handler);
    // Zero marks that no handler is held, which is also the state before the first on_init.
    _atlas_handler = 0;
}

// The pointer leads into the version manager's own data, so callers use it at once and do not
// store it. Null means that no listing is known, and bundles then load without an MD5 to compare.
const AssetVersionData* ResourcesManager::version_data() const {
    return _version_manager ? &_version_manager->LocalVersionData() : nullptr;
}

std::shared_ptr<const void> ResourcesManager::find_kept(std::string_view name, engine::AssetKind kind) {
    const auto slot = static_cast<size_t>(kind);
    if (slot >= _kept_assets.size()) return nullptr;
    // A bundle has joined or left since the last look, so entries of every kind are dropped, not
    // just this one. Taking over the new generation here is what lets LoadResourceAfresh store
    // assets again.
    if (_kept_generation != _bundle_cache.Generation()) {
        for (KeptAssets& kept : _kept_assets) kept.clear();
        _kept_generation = _bundle_cache.Generation();
        return nullptr;
    }
    const auto it = _kept_assets[slot].find(name);
    if (it == _kept_assets[slot].end()) return nullptr;
    // Safe to follow only because the generations were found equal above.
    AssetBundleData& data = *it->second.bundle;
    // A bundle unloaded with its objects answers afresh; the kept object is what a load would give.
    if (!data.AssetBundle || !data.AssetBundle->IsLoaded()) return nullptr;
    engine_log([&] { return "try to load assets bundle: " + data.AssetBundle->Name(); });
    // Counts the hit as AssetBundleCache::Get would, so the balance of loads and releases does not
    // depend on which way an asset was found.
    data.Retain();
    return it->second.asset;
}

std::shared_ptr<const void> ResourcesManager::load_resource(std::string_view name, engine::AssetKind kind,
                                                            bool) {
    if (name.empty()) return nullptr;
    if (_load_from_asset_bundle)
        if (std::shared_ptr<const void> kept = find_kept(name, kind)) return kept;
    return LoadResourceAfresh(name, kind);
}

std::shared_ptr<const void> ResourcesManager::LoadResourceAfresh(std::string_view name,
                                                                 engine::AssetKind kind) {
    // Tested again because this method is public and can be reached without load_resource.
    if (name.empty()) return nullptr;
    if (!_load_from_asset_bundle) {
        // Before the start only the built-in resources can answer.
        std::string why;
        auto asset = engine::Resources::LoadAny(name, kind, &why);
        if (!asset)
            Logger::Warning("LoadResource failed: " + std::string(name) +
                            (why.empty() ? "" : " (" + why + ")"));
        return asset;
    }
    const ResourcePath path = SplitPath(name);
    engine_log([&] { return "try to load assets bundle: " + path.BundleName; });
    // A bundle read from disk here starts at 0, and each later load adds one, even when the asset
    // then turns out to be absent.
    const std::shared_ptr<engine::AssetBundle> bundle = load_asset_bundle(path.BundleName, 0);
    if (!bundle) {
        Logger::Error("load_resource not found asset bundle: {0}", path.Path);
        return nullptr;
    }
    std::string why;
    std::shared_ptr<const void> asset = bundle->LoadAssetAny(path.AssetName, kind, &why);
    if (!asset) {
        // A listed asset that does not read says why as well.
        if (bundle->Contains(path.AssetName, kind)) Logger::Error("load_resource: " + why);
        Logger::Error("load_resource not found resource[{0}] from asset bundle: {1}", path.AssetName,
                      path.Path);
        return asset;
    }
    const auto slot = static_cast<size_t>(kind);
    // A load that brings in its bundle does not store the asset. Say the generation is 5: the
    // first load adds one bundle and makes it 6, so the numbers differ; the second load's
    // find_kept takes over 6 and the asset is stored; the third is answered from the store. The
    // key is the path as asked, so two spellings of one path get two entries.
    if (slot < _kept_assets.size() && _kept_generation == _bundle_cache.Generation() &&
        bundle->KeepsAsset(path.AssetName, kind))
        if (AssetBundleData* data = _bundle_cache.Find(path.BundleName); data && data->AssetBundle == bundle)
            _kept_assets[slot].insert_or_assign(std::string(name), KeptAsset{data, asset});
    return asset;
}

bool ResourcesManager::matches(const std::string& path, const AssetBundleInfo& info) const {
    const std::string md5 = trimmed(Utils::GetFileMD5(path));
    // An empty digest never matches, not even an empty listed value. Both sides are trimmed
    // because a stray line end would otherwise make equal digests differ.
    return !md5.empty() && md5 == trimmed(info.HashValue);
}

std::string ResourcesManager::choose_bundle_file(const std::string& name, const AssetBundleInfo* info) {
    const std::string downloaded = UtilsExtension::ToDownloadPath(name);
    const std::string packaged = UtilsExtension::ToPackagePath(name);
    // The packaged path is returned without asking whether it exists; a missing file shows when
    // load_asset_bundle tries to read it.
    if (!engine::files::Exists(downloaded)) return packaged;
    // Without a listing there is no MD5 to compare, and a copy that has matched once is not hashed
    // again until the set is cleared.
    if (!info || _verified_downloads.count(name)) return downloaded;
    // A downloaded copy is trusted only once it has matched its listed MD5 in this run.
    if (matches(downloaded, *info)) {
        _verified_downloads.insert(name);
        return downloaded;
    }
    Logger::Error("load_asset_bundle [{0}]: the downloaded copy does not match its MD5 and is not used",
                  name);
    // The empty string makes load_asset_bundle give up without a further message, the mismatch
    // being logged already.
    return engine::files::Exists(packaged) ? packaged : std::string();
}

std::shared_ptr<engine::AssetBundle> ResourcesManager::load_asset_bundle(const std::string& name, int depth) {
    // The bundle asked for has depth 0, so dependencies at depths 1 to 6 load and one at depth 7
    // is refused. The test comes before the cache, so this holds for a cached bundle as well.
    if (depth > _max_dependency_depth) {
        Logger::Error("load_asset_bundle [{0}] stack size overflow", name);
        return nullptr;
    }
    // A hit returns without walking the dependencies; they are loaded, or counted once more, only
    // when their parent is read from disk.
    if (auto cached = _bundle_cache.Get(name)) return cached;
    if (!is_safe_name(name)) {
        Logger::Error("load_asset_bundle [{0}]: a bundle name must stay inside the bundle folders", name);
        return nullptr;
    }
    const AssetVersionData* data = version_data();
    const AssetBundleInfo* info = data ? data->FindAssetBundleInfo(name) : nullptr;
    if (!info) Logger::Warning("Not Found AssetBundleInfo: " + name);

    const std::string file = choose_bundle_file(name, info);
    if (file.empty()) return nullptr;
    std::string why;
    std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(file, &why);
    if (!bundle) {
        // A missing file is the ordinary "not found" of the caller; anything else is worth its own line.
        if (engine::files::Exists(file)) Logger::Error("load_asset_bundle [{0}]: {1}", name, why);
        return nullptr;
    }
    // The cache files a bundle under its own name. With a different one, later look-ups by name
    // would miss it and read the file again.
    if (bundle->Name() != name) {
        Logger::Error("load_asset_bundle [{0}]: the file {1} holds the bundle {2}", name, file,
                      bundle->Name());
        return nullptr;
    }
    // Cached before its dependencies, so a cycle stops at the first bundle met again.
    _bundle_cache.Add(bundle);
    // If A needs B and B needs A, the second request for A is a cache hit that raises its count to
    // 1 and ends the recursion. A dependency that fails is logged but does not stop the parent
    // from being returned.
    if (info)
        for (const std::string& dependency : info->DependencyNameList)
            load_asset_bundle(dependency, depth + 1);
    return bundle;
}

std::shared_ptr<const engine::SpriteAtlas> ResourcesManager::LoadSpriteAtlas(const std::string& name) {
    // An atlas found here adds no reference to its bundle. Names are compared exactly, unlike
    // resource paths, which are lower-cased.
    if (const auto it = _sprite_atlas_cache.find(name); it != _sprite_atlas_cache.end()) return it->second;
    const auto folder = _atlas_list.find(name);
    if (folder == _atlas_list.end()) {
        Logger::Error("LoadSpriteAtlas Error, not found SpriteAtlas path: {0}", name);
        return nullptr;
    }
    // The atlas icons in the folder ui/common is asked for as ui/common/icons and so comes from
    // the bundle ui/common.ab.
    auto atlas = LoadResource<engine::SpriteAtlas>(folder->second + "/" + name);
    // Only a success is remembered, so a failed atlas is tried again at the next request.
    if (atlas) _sprite_atlas_cache.emplace(name, atlas);
    return atlas;
}

void ResourcesManager::LoadSpriteAtlasConfig() {
    const std::string path =
        _version_manager ? _version_manager->LocalVersionFile().SpriteAtlasConfigPath : std::string();
    // Without a version manager the path is empty, which load_resource answers with null, and the
    // atlas list stays as it was.
    const auto asset = LoadResource<engine::DataAsset>(path);
    if (!asset) return;
    std::string why;
    const auto config = SpriteAtlasConfig::Parse(asset->Json(), &why);
    if (!config) {
        Logger::Error("LoadSpriteAtlasConfig: {0} does not read: {1}", path, why);
        return;
    }
    for (const SpriteAtlasConfigItem& item : config->ItemList) {
        // Entries are merged into the present list, and a name met again takes the later folder.
        // ClearSpriteAtlasConfig has to come first if old names should disappear.
        _atlas_list[item.AtlasName] = item.DirectoryPath;
        engine_log([&] { return "atlas: " + item.AtlasName + ": path: " + item.DirectoryPath; });
    }
}

std::vector<AssetBundleInfo> ResourcesManager::CheckAssetBundles(const std::vector<std::string>& names) {
    std::vector<AssetBundleInfo> result;
    const AssetVersionData* data = version_data();
    for (const std::string& name : names) {
        const AssetBundleInfo* info = data ? data->FindAssetBundleInfo(name) : nullptr;
        // A name the version data does not list is left out of the result, as there is nothing to
        // compare it with.
        if (!info) continue;
        if (!is_safe_name(name)) {
            // Reported without touching the disk, since load_asset_bundle would refuse such a name
            // anyway.
            result.push_back(*info);
            continue;
        }
        const std::string downloaded = UtilsExtension::ToDownloadPath(name);
        const std::string packaged = UtilsExtension::ToPackagePath(name);
        // With a downloaded copy present the packaged one is not looked at. Without one, a
        // matching packaged copy is enough, and a missing or differing one is reported.
        if (engine::files::Exists(downloaded)) {
            // A damaged download is reported even when the packaged copy would do.
            if (matches(downloaded, *info)) {
                // Spares choose_bundle_file from hashing the same file again at the first load.
                _verified_downloads.insert(name);
                continue;
            }
        } else if (engine::files::Exists(packaged) && matches(packaged, *info)) {
            continue;
        }
        result.push_back(*info);
    }
    return result;
}

// Atlases already in the sprite atlas cache remain and are still answered from there; only on_init
// empties that cache.
void ResourcesManager::ClearAssetBundleCache() {
    _bundle_cache.Clear();
    // Files may be replaced from now on: each downloaded copy is checked again before its next use.
    _verified_downloads.clear();
}

}  // namespace vexa
