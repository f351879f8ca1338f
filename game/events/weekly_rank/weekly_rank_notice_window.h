#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "game/liveops/activity_window.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class WeeklyRankActivity;

// The result of a finished tournament: the reward of the player's final rank, taken with the OK
// button. Only taking it lets the caller go on; closing the window any other way takes nothing.
class WeeklyRankNoticeWindow : public ActivityWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/WeeklyRank/WeeklyRankNoticeWindow";

    WeeklyRankNoticeWindow* Init(int rank, std::function<void()> rewardClaimedCallback);
    int Rank() const { return _rank; }
    // The index of the rank reward row shown, -1 for none.
    int RewardRowIndex() const { return _row_index; }
    int RewardItemCount() const { return static_cast<int>(_items.size()); }
    // Takes the reward, as the OK button does.
    void TakeReward();

protected:
    void on_create() override;

private:
    WeeklyRankActivity* activity() const;
    void clear_items();

    engine::Ref<engine::RichTextLabel> _title;
    engine::Ref<engine::Object> _content;
    std::vector<engine::Ref<vexa::BaseUI>> _items;
    std::function<void()> _callback;
    int _rank = 0;
    int _row_index = -1;
};

}  // namespace game
