#pragma once
#include <string>

namespace vexa {

// The framework's fixed file and folder names. The folders follow the current engine's application
// folders.
class Environment {
public:
    static constexpr const char* PlatformName = "Android";
    static constexpr const char* FrameworkPath = "Scripts/Framework";
    static constexpr const char* GameLogicPath = "Scripts/GameLogic";
    static constexpr const char* ExtraResourcesPath = "ExtraResources";
    static constexpr const char* RawResourcesPath = "RawResources";
    static constexpr const char* LocalVersionFileName = "local_version";
    static constexpr const char* RemoteVersionFileName = "remote_version";
    static constexpr const char* AssetVersionFilePath = "ProjectConfiguration/AssetVersionFile";
    static constexpr const char* BuildConfigurationPath = "ProjectConfiguration/BuildConfiguration";
    static constexpr const char* AdsPluginConfigurationPath = "ProjectConfiguration/AdsPluginConfiguration";
    static constexpr const char* AttributionPluginConfigurationPath =
        "ProjectConfiguration/AttributionPluginConfiguration";

    // The application's data folder + "/AssetBundleExport/" + the platform name.
    static std::string AssetBundleExportDirectory();
    // The packaged read-only assets folder + "/" + the platform name.
    static std::string PackageDirectory();
    static std::string PackageDirectoryUrl() { return PackageDirectory(); }
    // The writable data folder + "/Download/" + the platform name.
    static std::string PersistentDataDirectory();
};

// Paths of downloaded and packaged files.
class UtilsExtension {
public:
    static std::string ToDownloadPath(const std::string& path) {
        return Environment::PersistentDataDirectory() + "/" + path;
    }
    static std::string ToPackagePath(const std::string& path) {
        return Environment::PackageDirectory() + "/" + path;
    }
};

}  // namespace vexa
