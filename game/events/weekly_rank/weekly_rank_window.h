#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/task.h"
#include "framework/ui/base_ui.h"
#include "game/liveops/activity_window.h"
#include "game/model/zarn_weekly_rank_level.h"

class PlayerRankInfo;

namespace engine {
class Image;
class RectTransform;
class RichTextLabel;
class ScrollRect;
}  // namespace engine
namespace vexa {
struct WeeklyRankRewardConfig;
}

namespace game {

class WeeklyRankActivity;

// The tournament window: the five level buttons, the group's leaderboard (read when the window
// opens, its rows built as they scroll into view), the player's own row, the rank-change animation
// when the player's rank moved since the window was last shown, and the clock of the time left.
class WeeklyRankWindow : public ActivityWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/WeeklyRank/WeeklyRankWindow";
    static constexpr std::string_view ItemPrefabPath = "Activity/WeeklyRank/WeeklyRankItem";
    static constexpr float kRowHeight = 80.f;
    static constexpr int kShownRows = 5;
    // An empty leaderboard is asked again after this long, this many times, before the window shows
    // that the board is empty: a server that answers empty at once must not be asked in a loop.
    static constexpr float kEmptyRetryDelay = 2.f;
    static constexpr int kEmptyRetries = 3;

    using LevelState = WeeklyRankLevelState;

    // One level button: three state nodes, each with its state text and level title.
    class LevelButton : public vexa::BaseUI {
    public:
        void Init(LevelState state, const std::string& text, int index, std::function<void(int)> call);
        LevelState State() const { return _state; }

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::Object> _closeNode, _openNode, _passNode;
        engine::Ref<engine::RichTextLabel> _closeText, _openText, _passText;
        engine::Ref<engine::RichTextLabel> _closeLevelText, _openLevelText, _passLevelText;
        std::function<void(int)> _call;
        LevelState _state = LevelState::Close;
        int _index = 0;
    };

    // One leaderboard row.
    class PortraitUI : public vexa::BaseUI {
    public:
        void SetRank(int rank);
        void SetInfo(const PlayerRankInfo& info);
        int Rank() const { return _rank; }
        const std::string& ShownName() const;
        const std::string& ShownScore() const;
        // The index of the rank reward row the row shows, -1 for none.
        int RewardRowIndex() const { return _config_index; }
        // The reward-tier mark shown, -1 for none.
        int ShownTierMark() const;
        // The rank mark shown (0..2 for ranks 1..3, 3 for the others), -1 for none.
        int ShownRankMark() const;

    protected:
        void on_create() override;

    private:
        void on_reward_clicked();

        engine::Ref<engine::Image> _portrait, _frame;
        engine::Ref<engine::RichTextLabel> _name, _score, _rankText;
        std::vector<engine::Ref<engine::Object>> rankNodes, rewardNodes;
        engine::Ref<engine::Object> _reward_node, _tips_node;
        int _config_index = -1;
        int _rank = 0;
    };

    void OpenLevelWithIndex(int index);
    void onPlayClicked(int index) { OpenLevelWithIndex(index); }
    // The leaderboard: read once per opening, then shown.
    void Init();

    // What the window shows, for the level windows and the tests.
    bool IsLoading() const;
    bool IsEmptyShown() const;
    bool IsAnimating() const { return _animating; }
    int BuiltRowCount() const;
    PortraitUI* Row(int index) const;
    PortraitUI* MyRow() const { return _myPortraitUI.Get(); }
    LevelButton* Button(int index) const;
    float ContentHeight() const;
    float ScrollY() const;
    const std::string& TimerText() const;
    float SecondHandRotation() const { return rota; }

    void Update() override;

protected:
    void on_create() override;
    void on_open() override;
    void on_close() override;
    void on_tick(float elapsed) override;

private:
    WeeklyRankActivity* activity() const;
    void on_level_clicked(int index);
    void build_row(int index);
    void build_rows_spread(int first, int count, const std::vector<PlayerRankInfo>& list);
    void UpdatePlayerInfos(const std::vector<PlayerRankInfo>& list);
    void set_content_height(float height);
    void set_scroll_y(float y);
    void on_scroll(float y);
    void retry_empty();
    engine::Task rank_change_animation();
    engine::Task wait_and_reload(int generation);

    engine::Ref<engine::RectTransform> _portrait_content;
    engine::Ref<engine::ScrollRect> _portrait_scroll;
    engine::Ref<engine::Object> _loadingNode, _emptyNode;
    engine::Ref<engine::Object> timeSecond;
    engine::Ref<engine::RichTextLabel> _timer_text;
    engine::Ref<PortraitUI> _myPortraitUI;
    std::vector<engine::Ref<LevelButton>> _level_buttons;
    std::vector<PlayerRankInfo> _playerRankInfos;
    std::vector<engine::Ref<PortraitUI>> _node_ui_list;
    int curIndex = 0;
    int finalIndex = 0;
    int maxCount = -1;
    float waitTime = 0.f;
    bool hasRefresh = false;
    bool _isClosed = false;
    bool _animating = false;
    double lastTime = 0.;
    float rota = 0.f;
    std::int64_t _lastSecond = -1;
    int _empty_retries = 0;
    int _load_generation = 0;  // a reload from an earlier opening is dropped
};

}  // namespace game
