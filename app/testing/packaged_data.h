#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace game::testing {

// A copy of the shipped data that a test changes and then packs with the bundle build, for the whole
// runs of the program that need a package or a resource server other than the build's.
class PackagedData {
public:
    // Copies the shipped data into `folder`/data.
    explicit PackagedData(const std::filesystem::path& folder);

    const std::filesystem::path& Data() const { return _data; }
    std::string PackageDir() const { return (_folder / "package").string(); }
    // What a resource server serves: every bundle and the remote version file.
    std::string ServerDir() const { return (_folder / "server").string(); }

    // Packs the data into the package folder (and the server folder) with the build's bundle key; the
    // settings name `resource_url` as the resource server when it is given. The faults the bundle build
    // found; empty on success.
    std::vector<std::string> Pack(const std::string& resource_url = {});

    // Adds a second world like the first, with the two bundles a world's resources are (its map
    // templates and its music).
    void AddSecondWorld();

private:
    std::filesystem::path _folder;
    std::filesystem::path _data;
};

}  // namespace game::testing
