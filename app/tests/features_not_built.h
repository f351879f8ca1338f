#pragma once
#include <string_view>
#include <vector>

namespace game::testing {

// The services of the features the program does not build yet: each is still answered by its
// interface's do-nothing default after the start-up, in the lobby and in a level. The registry test
// (service_registry_run_test.cpp) fails while this list and the program disagree, both ways: a
// feature that installs its service takes its line out here, and a service that is built but left
// uninstalled cannot hide.
inline const std::vector<std::string_view> kServicesOfFeaturesNotBuilt = {
    "CoinSpinFlyTargets",  // the coin spin
    "DebugWindowService",  // the debug window
    "WinStreakService",    // the win-streak mini events
};

}  // namespace game::testing
