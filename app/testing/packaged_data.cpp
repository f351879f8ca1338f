/*
 * Builds a private copy of the shipped data on disk, lets it be edited there, and bundles whatever
 * it holds at that moment. An edit such as the second world therefore has to come before the
 * packing call that should include it.
 */
#include "app/testing/packaged_data.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/assets/asset_version_file.h"
#include "game/template_components.h"
#include "tools/bundler/bundler.h"

namespace game::testing {

namespace fs = std::filesystem;

// The folder must already exist, because the recursive copy creates only the last directory of its
// target path. Files already there make it throw, as no overwrite option is given.
PackagedData::PackagedData(const fs::path& folder) : _folder(folder), _data(folder / "data") {
    fs::copy(QB_TEST_DATA_DIR, _data, fs::copy_options::recursive);
}

std::vector<std::string> PackagedData::Pack(const std::string& resource_url) {
    // The bundle build checks the templates against the component table, as the program's build does.
    RegisterTemplateComponents();
    tools::BundlerOptions options;
    options.data_dir = _data.string();
    options.package_dir = PackageDir();
    options.server_dir = ServerDir();
    options.resource_url = resource_url;
    options.key = vexa::AssetVersionFile::BuildBundleKey();
    return tools::RunBundler(options).errors;
}

void PackagedData::AddSecondWorld() {
    const fs::path world_file = _data / "Config/WorldConfig/world.json";
    nlohmann::json world = nlohmann::json::parse(std::ifstream(world_file));
    nlohmann::json second = world["AllWorld"][0];
    second["WorldId"] = 2;
    world["AllWorld"].push_back(second);
    // The temporary stream closes at the end of this statement, so the JSON is fully written
    // before a later pack reads it.
    std::ofstream(world_file) << world.dump(2);
    fs::create_directories(_data / "Audio/Music/world2");
    // Throws if the target exists, so call this once per copy; by then a repeat call has already
    // listed another world with id 2.
    fs::copy_file(_data / "Audio/Music/world1/m_world1.audioclip",
                  _data / "Audio/Music/world2/m_world2.audioclip");
    fs::create_directories(_data / "Prefab/UI/World2");
    std::ofstream(_data / "Prefab/UI/World2/World2Map.prefab") << R"({"name": "World2Map"})";
}

}  // namespace game::testing
