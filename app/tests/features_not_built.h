#pragma once
#include <algorithm>
#include <string_view>
#include <vector>

namespace game::testing {

// The services of the features the program does not build yet: each is still answered by its
// interface's do-nothing default after the start-up, in the lobby and in a level. The registry test
// (service_registry_run_test.cpp) fails while this list and the program disagree, both ways: a
// feature that installs its service takes its line out here, and a service that is built but left
// uninstalled cannot hide.
inline const std::vector<std::string_view> kServicesOfFeaturesNotBuilt = {};

// The services of the developer tools, which a build without them neither installs nor asks for.
inline bool IsDebugToolsService(std::string_view name) {
    static constexpr std::string_view kNames[] = {"DebugWindowService", "DebugProgramHooks"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

}  // namespace game::testing
