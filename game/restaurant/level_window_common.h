#pragma once
#include <string>

#include "framework/ui/base_ui.h"

namespace engine {
class Object;
}
namespace vexa {
class Translator;
struct GameConfigGroup;
struct RewardsConfig;
}  // namespace vexa

namespace game {

class RestaurantScene;
class RestaurantShareData;

// The maps of the two festival restaurants, whose levels the windows name by their festival.
constexpr int HalloweenMapId = 201;
constexpr int ChristmasMapId = 202;

// The title the level's windows give an event or challenge level: the mode's label, " : " and the
// level's display name; empty for a level of the progression, whose title each window makes itself.
std::string ModeLevelTitle(const RestaurantShareData& data, vexa::Translator& translator);

// The failed and retry windows' upgrade hints. In a level of the progression: the notice when an
// upgrade of the level's restaurant can be made with its experience, else the red point when a food
// or, failing that, a cooker upgrade is recommended. An event or challenge level shows neither.
void RefreshUpgradeHints(RestaurantScene& scene, engine::Object* red_point, engine::Object* notice);

// The Rewards row `id` of the tables; null when there is none.
const vexa::RewardsConfig* FindRewardsRow(const vexa::GameConfigGroup* tables, int id);

// A reward cell of the level windows (the rewards of event, challenge and weekly-rank levels): the
// row's icon from the common atlas at its native size and its amount after "x". The windows' cell
// templates name their two nodes differently.
class LevelRewardCellUI : public vexa::BaseUI {
protected:
    void show_reward(const char* icon_node, const char* text_node, const vexa::RewardsConfig& config,
                     int count);
};

}  // namespace game
