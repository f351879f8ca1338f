#pragma once
#include <string>
#include <vector>

namespace vexa {

// Whether a packaged folder can start the game: the asset-version settings are there and read, so is
// the local version file they name, and the bundle of each of `essentials` (resource paths as the
// resources manager loads them: the table registry, the first scene) is listed in it and packaged.
// Empty when it can; otherwise what it lacks, in words for the program's error line. Reads only the
// two small files and asks whether the bundles exist: cheap enough to run before anything else.
std::string CheckPackagedFolder(const std::string& package_dir, const std::vector<std::string>& essentials);

}  // namespace vexa
