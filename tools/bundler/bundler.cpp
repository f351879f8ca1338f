/*
 * Turns a tree of authored folders into enciphered asset bundles plus the version files that
 * describe them. One Run carries the whole job: the settings are loaded first, then the folders
 * are collected into pending bundles, the atlas list is added, dependencies are resolved, and the
 * bundles are built in memory before the output folders are touched. Steps report faults by adding
 * to the shared report rather than throwing, and Go checks that list between stages, so one run
 * can name several faults at once.
 */
#include "tools/bundler/bundler.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/asset_bundle.h"
#include "engine/file_system.h"
#include "engine/resource.h"
#include "framework/assets/asset_version_file.h"
#include "framework/assets/asset_version_file_temporary.h"
#include "framework/assets/resources_manager.h"
#include "platform/hash.h"

namespace tools {

namespace {

namespace files = engine::files;
using Json = nlohmann::json;

constexpr const char* kBuiltInFolder = "Resources";
constexpr const char* kSettingsFile = "ProjectConfiguration/AssetVersionFile.asset";
constexpr const char* kBundleMeta = "_bundle.json";
constexpr const char* kPackageMarker = ".quillbrook-package";
constexpr const char* kPlatform = "Android";

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes outside
// ASCII can be where char is signed.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty prefix adds no slash, so top-level names stay relative: "" and "Config" give "Config",
// then "Config" and "Common" give "Config/Common".
std::string join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

// One bundle on its way through the run: collect fills the writer and dependency folders,
// resolve_dependencies the name and dependency list in info, and build the bytes, the checksums
// and in_package.
struct PendingBundle {
    std::string folder;  // as authored, relative to the data folder
    std::string name;    // lower-cased folder + ".ab"
    std::unique_ptr<engine::AssetBundleWriter> writer;
    std::vector<std::string> dependency_folders;
    std::string bytes;
    vexa::AssetBundleInfo info;
    bool in_package = true;
};

// Good for one Go only, since finish moves the report out. It keeps a reference to the options,
// which must outlive it.
class Run {
public:
    explicit Run(const BundlerOptions& options) : _o(options) {}

    BundlerReport Go() {
        if (!load_settings()) return finish();
        collect(_o.data_dir, "");
        add_atlas_list();
        resolve_dependencies();
        // Checked only after three stages, so faulty files, a clashing atlas list and unknown
        // dependencies show up together. Building would be wasted work once any of them has
        // failed.
        if (!_report.errors.empty()) return finish();
        build();
        if (!_report.errors.empty()) return finish();
        write();
        return finish();
    }

private:
    void fail(std::string message) { _report.errors.push_back(std::move(message)); }
    BundlerReport finish() { return std::move(_report); }

    bool load_settings() {
        const std::string path = _o.data_dir + "/" + kBuiltInFolder + "/" + kSettingsFile;
        std::string why;
        const auto text = files::ReadAllText(path, &why);
        if (!text) {
            fail("the asset-version settings cannot be read: " + why);
            return false;
        }
        const Json raw = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
        // A null or empty AssetBundlePW is accepted; any other value stops the run. Text that is
        // not a JSON object passes this check and is left to the parser below.
        if (raw.is_object() && raw.contains("AssetBundlePW") && !raw["AssetBundlePW"].is_null() &&
            raw["AssetBundlePW"] != "") {
            fail(path + ": the bundle key is a setting of the build; remove \"AssetBundlePW\" from the file");
            return false;
        }
        auto settings = vexa::AssetVersionFile::Parse(*text, &why);
        if (!settings) {
            fail(path + ": " + why);
            return false;
        }
        _settings = std::move(*settings);
        auto& list = _settings.PlatformConfigList;
        const int last = static_cast<int>(list.size()) - 1;
        // An index beyond the list falls back to the nearest entry: with two platforms, 5 selects
        // entry 1 and -3 selects entry 0. The overrides below change this entry alone.
        auto& entry = list[static_cast<size_t>(std::clamp(_settings.PlatformIndex, 0, last))];
        if (!_o.resource_url.empty()) entry.ResourceUrl = _o.resource_url;
        if (!_o.asset_version.empty()) entry.Version = _o.asset_version;
        _data_version = _o.data_version;
        // Derived after the overrides, so a version given in the options counts here too: "2.0.0"
        // becomes "2_0_0". A data version given explicitly is used unchanged.
        if (_data_version.empty()) {
            _data_version = _settings.Version();
            std::replace(_data_version.begin(), _data_version.end(), '.', '_');
        }
        // The packing items follow the folder tree: new folders go into the package.
        vexa::AssetVersionFileTemporary tree(_settings, _o.data_dir);
        tree.OverwriteFile();
        // The built-in resources are copied as they are, never packed: they need no packing item.
        std::erase_if(_settings.AssetConfig.ItemList, [](const vexa::AssetVersionFile_AssetConfigItem& item) {
            // The slash in the prefix limits the match to real subfolders; a folder named
            // "ResourcesExtra" keeps its item.
            return item.Path == kBuiltInFolder || item.Path.starts_with(std::string(kBuiltInFolder) + "/");
        });
        for (const auto& item : _settings.AssetConfig.ItemList) _in_package[item.Path] = item.InPackage;
        return true;
    }

    // Finds the folder's bundle or starts one. Folders match by exact spelling but bundle names
    // are lower-cased, so "Config/UI" and "config/ui" are two entries with one name, which is
    // reported as a fault. The new entry is still added, letting the caller carry on until the run
    // stops.
    PendingBundle& bundle_for(const std::string& folder) {
        for (auto& b : _bundles)
            if (b.folder == folder) return b;
        PendingBundle b;
        b.folder = folder;
        b.name = lowered(folder) + ".ab";
        b.writer = std::make_unique<engine::AssetBundleWriter>(b.name);
        for (const auto& other : _bundles)
            if (other.name == b.name)
                fail("the folders " + other.folder + " and " + folder + " give the same bundle " + b.name);
        _bundles.push_back(std::move(b));
        return _bundles.back();
    }

    // Walks the tree depth first. Each folder holding files directly gets its own bundle, so
    // "Config" with only subfolders yields none, and a subfolder's files never join its parent's
    // bundle. A faulty file is reported and the walk goes on.
    void collect(const std::string& dir, const std::string& relative) {
        for (const std::string& file : files::ListFiles(dir)) {
            if (file.starts_with(".")) continue;  // .gitkeep and the like
            const std::string where = join(relative, file);
            if (relative.empty()) {
                fail(where + ": an asset must sit in a folder (the folder names its bundle)");
                continue;
            }
            if (file == kBundleMeta) {
                read_meta(dir + "/" + file, relative);
                continue;
            }
            // Only the last dot counts: "a.b.json" has the ending ".json" and the asset name
            // "a.b". A name without a dot gets no kind and is refused, so dot is a real position
            // when the name is cut below.
            const size_t dot = file.find_last_of('.');
            const auto kind =
                dot == std::string::npos ? std::nullopt : engine::AssetKindForExtension(file.substr(dot));
            if (!kind) {
                fail(where + ": no asset kind has this file ending");
                continue;
            }
            std::string why;
            auto bytes = files::ReadAllText(dir + "/" + file, &why);
            if (!bytes) {
                fail(where + ": " + why);
                continue;
            }
            if (*kind != engine::AssetKind::Text && *kind != engine::AssetKind::Font &&
                *kind != engine::AssetKind::Material) {
                // Checked here, so a build never ships an asset the game cannot read.
                if (!engine::ParseAsset(*kind, file, *bytes, &why)) fail(where + ": " + why);
            }
            PendingBundle& bundle = bundle_for(relative);
            // Add takes the bytes by move, so the parse check has to come first. An asset that
            // failed that check is added too, which lets a second file of the same name still be
            // noticed.
            if (!bundle.writer->Add(lowered(file.substr(0, dot)), *kind, std::move(*bytes), &why))
                fail(where + ": " + why);
        }
        for (const std::string& sub : files::ListDirectories(dir)) {
            // The built-in folder is skipped only at the top level; a "Resources" folder deeper
            // down is packed like any other.
            if (relative.empty() && sub == kBuiltInFolder) continue;
            if (sub.starts_with(".")) continue;
            collect(dir + "/" + sub, join(relative, sub));
        }
    }

    void read_meta(const std::string& path, const std::string& folder) {
        const auto text = files::ReadAllText(path);
        // An unreadable file is parsed as empty text, which is no JSON object, so it ends in the
        // same error as malformed content.
        const Json meta = Json::parse(text.value_or(""), nullptr, /*allow_exceptions=*/false);
        const auto deps = meta.is_object() ? meta.find("Dependencies") : meta.end();
        if (!meta.is_object() || (deps != meta.end() && !deps->is_array())) {
            fail(path + ": expected {\"Dependencies\": [folders]}");
            return;
        }
        // The bundle is created even when the file lists no dependencies. A folder holding nothing
        // but this file therefore reaches build with no assets and is reported there.
        PendingBundle& bundle = bundle_for(folder);
        if (deps == meta.end()) return;
        for (const Json& d : *deps) {
            if (!d.is_string()) {
                fail(path + ": a dependency is not a folder name");
                continue;
            }
            bundle.dependency_folders.push_back(d.get<std::string>());
        }
    }

    // The sprite-atlas list is made from the atlases found, into the bundle its path names.
    void add_atlas_list() {
        // Runs after collect, so the list joins any bundle its folder already has, and before
        // resolve_dependencies, so other folders may depend on the bundle it creates.
        if (_settings.SpriteAtlasConfigPath.empty()) return;
        vexa::SpriteAtlasConfig list;
        list.CheckUpdateFromFile(_o.data_dir);
        const auto path = vexa::ResourcesManager::SplitPath(_settings.SpriteAtlasConfigPath);
        // Keeps the part before the last separator: "SpriteAtlas/SpriteAtlasConfig" gives
        // "SpriteAtlas". Without a separator find_last_of returns npos and the min takes the whole
        // text.
        const std::string folder = _settings.SpriteAtlasConfigPath.substr(
            0, std::min(_settings.SpriteAtlasConfigPath.size(),
                        _settings.SpriteAtlasConfigPath.find_last_of("/\\")));
        // A bundle name that is nothing but the ending means the path named no folder.
        if (path.BundleName == ".ab") {
            fail("SpriteAtlasConfigPath " + _settings.SpriteAtlasConfigPath + " needs a folder");
            return;
        }
        std::string why;
        if (!bundle_for(folder).writer->Add(path.AssetName, engine::AssetKind::Data, list.ToJson(), &why))
            fail("the sprite-atlas list: " + why + " (it is made by the build; remove the file)");
    }

    void resolve_dependencies() {
        std::set<std::string> names;
        // All names are gathered first because a folder may depend on one that comes later in the
        // list.
        for (const auto& b : _bundles) names.insert(b.name);
        for (auto& b : _bundles) {
            b.info.Name = b.name;
            for (const std::string& folder : b.dependency_folders) {
                // Compared in lower case, so the spelling in the file need not match the folder's.
                const std::string name = lowered(folder) + ".ab";
                if (!names.count(name)) {
                    fail(b.folder + "/" + kBundleMeta + ": no folder " + folder + " to depend on");
                    continue;
                }
                // A folder naming itself is dropped without an error.
                if (name != b.name) b.info.DependencyNameList.push_back(name);
            }
        }
    }

    void build() {
        for (auto& b : _bundles) {
            if (b.writer->Count() == 0) {
                fail(b.folder + ": a bundle without assets");
                continue;
            }
            b.bytes = b.writer->Build(_o.key);
            // Empty output is taken as a failed build of the bundle, since a bundle without assets
            // was already turned away above.
            if (b.bytes.empty()) {
                fail(b.name + ": cannot encipher");
                continue;
            }
            // Both checksums cover the final bytes exactly as they are written out, so they can be
            // compared with a file without deciphering it.
            b.info.HashValue = platform::Md5Hex(b.bytes);
            b.info.Crc = engine::Crc32(b.bytes);
            // Looked up by the folder's authored spelling, not the lower-cased bundle name. A
            // folder without a packing item goes into the package.
            const auto it = _in_package.find(b.folder);
            b.in_package = it == _in_package.end() || it->second;
        }
    }

    // Only the package folder's own parts are replaced, and only in a folder this tool made (or an
    // empty one): a mistaken path never loses anything else.
    bool prepare_package() {
        const std::string& pkg = _o.package_dir;
        const bool marked = files::Exists(pkg + "/" + kPackageMarker);
        const bool empty = files::ListFiles(pkg).empty() && files::ListDirectories(pkg).empty();
        // A folder that does not exist yet passes, as does an empty one; otherwise the marker file
        // must be there. This test has to precede the deletions below.
        if (files::DirectoryExists(pkg) && !marked && !empty) {
            fail(pkg + " holds other files and was not made by the bundler; not touching it");
            return false;
        }
        files::DeleteDirectoryRecursive(pkg + "/" + kPlatform);
        files::DeleteDirectoryRecursive(pkg + "/" + kBuiltInFolder);
        std::string why;
        // The chain stops at its first failure, so why describes that step.
        if (!files::CreateDirectories(pkg + "/" + kPlatform, &why) ||
            !files::CreateDirectories(pkg + "/" + kBuiltInFolder + "/ProjectConfiguration", &why) ||
            !files::WriteAllText(pkg + "/" + kPackageMarker, "made by the asset bundler\n", &why)) {
            fail(why);
            return false;
        }
        return true;
    }

    // A failed write is added to the report and the remaining files are still attempted.
    void write_file(const std::string& path, const std::string& bytes) {
        std::string why;
        const size_t slash = path.find_last_of('/');
        // Bundle names contain slashes: "prefab/ui.ab" needs a "prefab" folder before it can be
        // written.
        if ((slash != std::string::npos && !files::CreateDirectories(path.substr(0, slash), &why)) ||
            !files::WriteAllText(path, bytes, &why))
            fail(why);
    }

    void copy_built_in(const std::string& dir, const std::string& relative) {
        for (const std::string& file : files::ListFiles(dir)) {
            const std::string rel = join(relative, file);
            // The settings file is left out because write has already put the completed settings
            // there, and a copy of the authored file would replace them.
            if (rel == kSettingsFile || file.starts_with(".")) continue;
            write_file(_o.package_dir + "/" + kBuiltInFolder + "/" + rel,
                       files::ReadAllText(dir + "/" + file).value_or(""));
        }
        for (const std::string& sub : files::ListDirectories(dir))
            copy_built_in(dir + "/" + sub, join(relative, sub));
    }

    void write() {
        if (!prepare_package()) return;
        vexa::AssetVersionData data(_data_version, "");
        std::string ids;
        for (const auto& b : _bundles) {
            // Every bundle is listed, including those kept out of the package, so the local
            // version file also describes bundles found only on the server.
            data.AssetBundleInfoDict[b.name] = b.info;
            if (b.in_package) {
                write_file(_o.package_dir + "/" + kPlatform + "/" + b.name, b.bytes);
                ++_report.packaged;
            }
            // The server folder is never cleared: files of other data versions stay beside the new
            // ones, and the same version is overwritten.
            if (!_o.server_dir.empty())
                write_file(_o.server_dir + "/" + kPlatform + "/" + _data_version + "/" + b.name, b.bytes);
        }
        // The id is a hash over "name:hash" lines, so it changes when a bundle is added, removed,
        // renamed or gets different bytes, but not through a change of dependencies alone.
        for (const auto& [name, info] : data.AssetBundleInfoDict) ids += name + ":" + info.HashValue + "\n";
        data.UniqueID = platform::Md5Hex(ids);
        const std::string version_text = data.ToJson();
        _report.local_version_file =
            _o.package_dir + "/" + kBuiltInFolder + "/" + _settings.LocalVersionFileName() + ".txt";
        write_file(_report.local_version_file, version_text);
        if (!_o.server_dir.empty())
            write_file(_o.server_dir + "/" + kPlatform + "/" + _settings.RemoteVersionFileName() + ".txt",
                       version_text);
        write_file(_o.package_dir + "/" + kBuiltInFolder + "/" + kSettingsFile, _settings.ToJson());
        copy_built_in(_o.data_dir + "/" + kBuiltInFolder, "");
        _report.bundles = static_cast<int>(_bundles.size());
    }

    const BundlerOptions& _o;
    BundlerReport _report;
    vexa::AssetVersionFile _settings;
    std::string _data_version;
    // Folder path as authored, mapped to whether its bundle goes into the package.
    std::map<std::string, bool> _in_package;
    std::deque<PendingBundle> _bundles;  // references to members stay valid as it grows
};

}  // namespace

BundlerReport RunBundler(const BundlerOptions& options) { return Run(options).Go(); }

}  // namespace tools
