#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "game/liveops/activity_window.h"

namespace engine {
class Object;
}
namespace vexa {
struct FestivalBattlePassActivityConfig;
}

namespace game {

class MapBattlePassCore;

// The end notice of the festival or Christmas battle pass, shown once per ended pass run: it lists
// the rewards the run reached but the player did not claim, and its buttons credit exactly those to
// the wallet (marking their tiers claimed) before the reward window shows them, and give the notice.
class EventRestaurantCloseWindow : public ActivityWindow {
public:
    static constexpr std::string_view RewardPrefabPath =
        "Activity/FestivalBattlePass2/FestivalBattlePassNoticeReward";

    // The listed rewards, as parallel lists of reward ids and counts.
    std::vector<int> rewardList;
    std::vector<int> rewardCountList;

    // Lists what waits in the pass's ended run (or its current run once it may reopen); the opener
    // calls it right after opening, so a window opened again while it was closing lists anew.
    void refresh();

protected:
    explicit EventRestaurantCloseWindow(bool christmas) : _christmas(christmas) {}
    void on_create() override;

private:
    void on_get_click();
    MapBattlePassCore* pass() const;
    void add_item(int reward_id, int count);
    void clear_items();

    bool _christmas;
    // The tiers whose rewards are listed, by row, and on which track.
    std::vector<std::pair<const vexa::FestivalBattlePassActivityConfig*, bool>> _waiting;
    engine::Ref<engine::Object> rewardNode, resultNode, button, _content;
    std::vector<engine::Ref<vexa::BaseUI>> _items;
    bool _given = false;
};

class FestivalRestaurantCloseWindow final : public EventRestaurantCloseWindow {
public:
    static constexpr std::string_view DefaultPrefabPath =
        "Activity/FestivalRestaurant/FestivalRestaurantCloseWindow";
    FestivalRestaurantCloseWindow() : EventRestaurantCloseWindow(false) {}
};

class ChristmasRestaurantCloseWindow final : public EventRestaurantCloseWindow {
public:
    static constexpr std::string_view DefaultPrefabPath =
        "Activity/FestivalRestaurant2/FestivalRestaurantCloseWindow";
    ChristmasRestaurantCloseWindow() : EventRestaurantCloseWindow(true) {}
};

}  // namespace game
