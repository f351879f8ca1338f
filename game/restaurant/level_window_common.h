#pragma once
#include <string>

namespace engine {
class Object;
}
namespace vexa {
class Translator;
}

namespace game {

class RestaurantScene;
class RestaurantShareData;

// The title the level's windows give an event or challenge level: the mode's label, " : " and the
// level's display name; empty for a level of the progression, whose title each window makes itself.
std::string ModeLevelTitle(const RestaurantShareData& data, vexa::Translator& translator);

// The failed and retry windows' upgrade hints. In a level of the progression: the notice when an
// upgrade of the level's restaurant can be made with its experience, else the red point when a food
// or, failing that, a cooker upgrade is recommended. An event or challenge level shows neither.
void RefreshUpgradeHints(RestaurantScene& scene, engine::Object* red_point, engine::Object* notice);

}  // namespace game
