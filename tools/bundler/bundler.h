#pragma once
#include <string>
#include <vector>

namespace tools {

// What one run of the bundle build is given.
struct BundlerOptions {
    std::string data_dir;      // the authored resources: one folder per bundle, "Resources" built in
    std::string package_dir;   // the app's packaged folder to fill
    std::string server_dir;    // when set: every bundle and the remote version file, as the server holds them
    std::string resource_url;  // when set: replaces the settings' resource server address
    std::string asset_version;  // when set: replaces the settings' asset version
    std::string data_version;   // the version files' data version; empty: the asset version, "." as "_"
    std::string key;            // the bundle key
};

// What it made.
struct BundlerReport {
    int bundles = 0;
    int packaged = 0;
    std::string local_version_file;
    std::vector<std::string> errors;  // empty when the run succeeded
};

// Packs every folder of the data folder into a bundle by the resource path rule (the folder's path
// lower-cased + ".ab"; each file is an asset named by its lower-cased name without the ending, of the
// kind the ending names), writes the bundles of the folders kept in the package to
// <package>/Android, the local version file (every bundle with its dependencies, MD5 and CRC) and the
// completed asset-version settings to <package>/Resources, and copies the other built-in resources.
// A folder may name the folders whose bundles it needs in a "_bundle.json":
// {"Dependencies": ["SpriteAtlas/Loading"]}. Nothing is written when the data has a fault.
BundlerReport RunBundler(const BundlerOptions& options);

}  // namespace tools
