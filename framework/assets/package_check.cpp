/*
 * Checks a packaged folder step by step, each step resting on the one before: the settings file
 * names the local version file, and that file lists the bundles. The first thing lacking ends the
 * check and its sentence is returned, so a folder with several gaps shows them one at a time.
 * Nothing is logged or kept here.
 */
#include "framework/assets/package_check.h"

#include <optional>

#include "engine/file_system.h"
#include "engine/resource.h"
#include "framework/assets/asset_version_file.h"
#include "framework/assets/resources_manager.h"
#include "framework/core/environment.h"

namespace vexa {

namespace {

// The built-in resource's file under the package's resources folder, by the extensions of its kind.
std::optional<std::string> built_in_file(const std::string& package_dir, const std::string& path,
                                         engine::AssetKind kind) {
    // The order of the extensions decides between several matching files. An extension whose
    // joined path SafeJoin refuses is passed over, so nullopt covers a refused path as well as a
    // missing file.
    for (std::string_view extension : engine::AssetExtensions(kind)) {
        const auto file = engine::files::SafeJoin(package_dir + "/Resources", path + std::string(extension));
        if (file && engine::files::Exists(*file)) return file;
    }
    return std::nullopt;
}

}  // namespace

std::string CheckPackagedFolder(const std::string& package_dir, const std::vector<std::string>& essentials) {
    if (!engine::files::DirectoryExists(package_dir))
        return "the packaged folder " + package_dir + " does not exist";
    const std::string where = " in the packaged folder " + package_dir;
    const auto settings_file =
        built_in_file(package_dir, Environment::AssetVersionFilePath, engine::AssetKind::Data);
    if (!settings_file)
        return std::string("no asset-version settings (") + Environment::AssetVersionFilePath + ")" + where;
    std::string why;
    const auto settings_text = engine::files::ReadAllText(*settings_file, &why);
    // The parse runs only on text that was read, so why still holds the read error when that step
    // failed.
    const auto settings = settings_text ? AssetVersionFile::Parse(*settings_text, &why) : std::nullopt;
    if (!settings) return "the asset-version settings " + *settings_file + " cannot be read: " + why;

    const std::string version_name = settings->LocalVersionFileName();
    const auto version_file = built_in_file(package_dir, version_name, engine::AssetKind::Text);
    if (!version_file) return "no local version file (" + version_name + ")" + where;
    const auto version_text = engine::files::ReadAllText(*version_file, &why);
    const auto versions = version_text ? AssetVersionData::Parse(*version_text, &why) : std::nullopt;
    if (!versions) return "the local version file " + *version_file + " cannot be read: " + why;

    for (const std::string& essential : essentials) {
        // The same split the loader uses: Config/WorldConfig/world is looked up as
        // config/worldconfig.ab, in lower case.
        const std::string bundle = ResourcesManager::SplitPath(essential).BundleName;
        if (!versions->FindAssetBundleInfo(bundle))
            return "the local version file " + *version_file + " lists no bundle " + bundle + " (for " +
                   essential + ")";
        // Bundles lie under the platform's folder, not under Resources like the two small files.
        const std::string file = package_dir + "/" + Environment::PlatformName + "/" + bundle;
        if (!engine::files::Exists(file)) return "no bundle " + bundle + " (for " + essential + ")" + where;
    }
    return {};
}

}  // namespace vexa
