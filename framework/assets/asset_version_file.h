#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// One target platform's entry in the asset-version settings.
struct AssetVersionFile_PlatformConfig {
    std::string PlatformName;
    std::string ResourceUrl;               // the resource server's base address
    std::string Version = "1.0.0";         // the asset version
    std::string AssetBundleFlowShellPath;  // used by the bundle build only
};

// How one resource folder is packed; the bundle build reads these, the game does not.
struct AssetVersionFile_AssetConfigItem {
    std::string Path;
    bool InPackage = true;  // the folder's bundles go into the app package
    bool IsPackAssetBundle = false;
    bool IsPackAllChild = false;
    bool IsUploadRawResource = false;
};

struct AssetVersionFile_AssetConfig {
    std::vector<AssetVersionFile_AssetConfigItem> ItemList;
};

// The asset-version settings: a data asset of the build that names the resource server, the asset
// version and the bundle key, and the per-folder packing settings of the bundle build.
class AssetVersionFile {
public:
    bool LoadFromAssetBundle = false;
    // Never empty once read: a file without entries gets one default entry.
    std::vector<AssetVersionFile_PlatformConfig> PlatformConfigList{AssetVersionFile_PlatformConfig{}};
    int PlatformIndex = 0;
    AssetVersionFile_AssetConfig AssetConfig;
    // The key the engine deciphers bundles with. It is a setting of the build, compiled into the
    // program, and never read from or written to the settings file.
    std::string AssetBundlePW;
    std::string SpriteAtlasConfigPath;

    // Index below 0: the first entry; past the end: the last.
    const AssetVersionFile_PlatformConfig& CurrentPlatformConfig() const;
    std::string ResourceUrl() const;
    // ResourceUrl + "/" + the platform name ("Android").
    std::string AssetBundleDownloadUrl() const;
    std::string Version() const;
    // "local_version." + Version, and "remote_version." + Version.
    std::string LocalVersionFileName() const;
    std::string RemoteVersionFileName() const;

    // Reads the settings file; the bundle key is always the build's. Nullopt with `error` set when the
    // text is not JSON or a member has the wrong type.
    static std::optional<AssetVersionFile> Parse(std::string_view json, std::string* error = nullptr);
    // The settings as the build writes them (without the bundle key).
    std::string ToJson() const;

    // The build's bundle key, and the cipher key it stretches to (engine::AssetBundle::StretchKey),
    // worked out when the program was built.
    static std::string BuildBundleKey();
    static std::array<std::uint8_t, 32> BuildStretchedBundleKey();
};

// One bundle of a version file: its name, the bundles it needs, its MD5 and CRC.
struct AssetBundleInfo {
    std::string Name;
    std::vector<std::string> DependencyNameList;
    std::string HashValue;  // MD5 of the file, lower-case hex
    std::uint32_t Crc = 0;

    // "name: {0}\nDependencyNameList: {1}\nHashValue: {2}, Crc: {3}", the dependencies joined by ",".
    std::string ToString() const;
    bool operator==(const AssetBundleInfo&) const = default;
};

// A version file (local or remote): the data version and every bundle of it by name.
class AssetVersionData {
public:
    AssetVersionData() = default;
    AssetVersionData(std::string version, std::string unique_id)
        : Version(std::move(version)), UniqueID(std::move(unique_id)) {}

    std::string Version;
    std::string UniqueID;
    std::map<std::string, AssetBundleInfo> AssetBundleInfoDict;

    // The listed bundle of that name, or null.
    const AssetBundleInfo* FindAssetBundleInfo(std::string_view name) const;
    // Writes the version, the id and one line per bundle to the engine's log.
    void PrintDebugVersionInfo() const;

    // Nullopt with `error` set when the text is not JSON or a member has the wrong type.
    static std::optional<AssetVersionData> Parse(std::string_view json, std::string* error = nullptr);
    std::string ToJson() const;
};

// The general reading alone, through the JSON library: Parse reads a text the fast way first and
// must answer as these do, value for value and error for error; the tests compare the two.
namespace asset_version_detail {
std::optional<AssetVersionFile> ParseFileInFull(std::string_view json, std::string* error);
std::optional<AssetVersionData> ParseDataInFull(std::string_view json, std::string* error);
}  // namespace asset_version_detail

}  // namespace vexa
