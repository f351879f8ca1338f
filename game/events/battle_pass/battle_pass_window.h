#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/ui/base_ui.h"
#include "game/events/battle_pass/battle_pass_set.h"
#include "game/liveops/activity_window.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/monetisation_services.h"

namespace engine {
class RectTransform;
class RichTextLabel;
class ScrollRect;
}  // namespace engine
namespace vexa {
class UIManager;
struct RewardsConfig;
struct ShopConfig;
}  // namespace vexa

namespace game {

class BattlePassCore;
struct BattlePassTier;

// A pass's main window: the horizontally scrolling track of tiers with their free and paid rewards,
// the progress bars, the tier in progress, the remaining time, the buy area, and the leave flow
// that offers the buy notice or warns before what the pass still holds is given up. Every number
// comes from the pass and every claim goes through it. Tier nodes are made lazily: a few at opening,
// then one per frame as the track scrolls.
class BattlePassWindowBase : public ActivityWindow {
public:
    // One tier of the track.
    class RewardNodeUI : public vexa::BaseUI {
    public:
        // One reward icon of a tier.
        class RewardItemUI : public vexa::BaseUI {
        public:
            // `native_limit` above 0: the icon takes its native size and shrinks to `native_scale` / width
            // when wider than the limit (the event sets).
            void Refresh(const vexa::RewardsConfig* row, int count, float native_limit = 0.f,
                         float native_scale = 0.f);
        };

        using ClickHandler = std::function<void(RewardNodeUI&, bool is_normal)>;
        RewardNodeUI* Init(BattlePassWindowBase& window, BattlePassCore& activity,
                           const BattlePassTier& config, int index, ClickHandler on_click);
        ActivitySubStatus SubStatus() const { return _sub_status; }
        const BattlePassTier* Config() const { return _config; }
        void refresh();

    protected:
        void on_create() override;

    private:
        void on_box_clicked(bool isNormal);
        void on_reward_clicked(bool isNormal);

        engine::Ref<BattlePassWindowBase> _window;
        engine::Ref<BattlePassCore> _activity;
        const BattlePassTier* _config = nullptr;
        ActivitySubStatus _sub_status = ActivitySubStatus::None;
        ClickHandler _onClick;
    };

    // The box that collects the endless tiers' rewards (regular pass only).
    class RewardFinalNodeUI : public vexa::BaseUI {
    public:
        void refresh();

    protected:
        void on_create() override;

    private:
        void on_open_clicked();
        engine::Ref<BattlePassCore> _activity;
    };

    explicit BattlePassWindowBase(const BattlePassSet& set);

    BattlePassCore* Activity() const { return _activity.Get(); }
    const std::vector<engine::Ref<RewardNodeUI>>& NodeUIs() const { return _node_ui_list; }
    RewardFinalNodeUI* FinalUI() const { return finalUi.Get(); }
    int CurIndex() const { return curIndex; }
    int FinalIndex() const { return finalIndex; }
    float FinalProgress() const { return finalProgress; }
    bool EndNodeActive() const;
    void Update() override;

    // The track's numbers, shared with the tests: n rows, row index i, focus tier f.
    static constexpr float kTierSpacing = 200.f;
    static constexpr float kFocusOffset = -666.5f;
    static constexpr float kLevelBarWidth = 215.f;
    static engine::Vector3 NodePosition(int i) { return {kTierSpacing * i + 120.f, -40.f, 0.f}; }
    static engine::Vector3 FinalPosition(int n) { return {kTierSpacing * n, -72.f, 0.f}; }
    static float ContentX(int f) { return kFocusOffset - kTierSpacing * (f - 1); }
    static int TrackPosition(float content_x);

protected:
    void on_create() override;
    void on_destroy() override;
    void on_tick(float elapsed) override;
    void set_end_node_active(bool isActive);
    // The regular window writes the remaining time and closes when it has run out; the event
    // windows leave the time alone.
    virtual void refresh();
    virtual void on_goto_world() = 0;
    virtual void OnClose();

    const BattlePassSet& _set;
    engine::Ref<BattlePassCore> _activity;
    engine::Ref<engine::Object> _endNode;

private:
    void init_level();
    void create_node(int i);
    void updateCreateNode(int j);
    void refresh_bar();
    void refreshReward();
    void refresh_buy_area();
    void on_value_change();
    void on_purchase_success(const vexa::ShopConfig& shop_config);
    void on_goto_clicked();
    void open_help();
    void open_buy();
    void show_tip(RewardNodeUI& node, bool is_normal);
    void open_notice(bool is_final);
    int row_count() const;

    engine::Ref<engine::RichTextLabel> _timer_text;
    engine::Ref<engine::RichTextLabel> _current_text;
    engine::Ref<engine::RichTextLabel> _progress_text;
    engine::Ref<engine::RectTransform> _levelBar;
    float finalProgress = 0.f;
    engine::Ref<engine::ScrollRect> _scroll;
    engine::Ref<engine::RectTransform> _content;
    engine::Ref<engine::Object> _root;
    engine::Ref<engine::RectTransform> _barBg;
    engine::Ref<engine::RectTransform> _bar;
    engine::Ref<engine::Object> _buyNode;
    engine::Ref<engine::Object> _gotoNode;
    engine::Ref<engine::Object> _timeSecond;
    double _lastTime = 0.0;
    engine::Vector3 _rota{0.f, 0.f, 0.f};
    engine::Ref<engine::RichTextLabel> _itemTips;
    engine::Ref<engine::Object> _itemTipsNode;
    engine::Ref<RewardNodeUI> _curNode;
    bool _curNodeNormal = false;
    std::vector<engine::Ref<RewardNodeUI>> _node_ui_list;
    engine::Ref<RewardFinalNodeUI> finalUi;
    int curIndex = 0;
    int finalIndex = 0;
    float waitTime = 0.f;
    StoreService* _store = nullptr;  // whose purchase signal this listens to; not owned
    std::uint64_t _purchase_id = 0;
    std::uint64_t _scroll_id = 0;
};

// The regular pass's window.
class BattlePassWindow : public BattlePassWindowBase {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/BattlePass/BattlePassWindow";
    BattlePassWindow();
    // The end view of an ended pass in its grace period (the lobby's notice).
    void SetEndNodeActive(bool isActive) { set_end_node_active(isActive); }

protected:
    void on_goto_world() override;
};

class FestivalBattlePassWindow : public BattlePassWindowBase {
public:
    static constexpr std::string_view DefaultPrefabPath =
        "Activity/FestivalBattlePass/FestivalBattlePassWindow";
    FestivalBattlePassWindow();

protected:
    void refresh() override {}
    void on_goto_world() override;
};

class ChristmasBattlePassWindow : public BattlePassWindowBase {
public:
    static constexpr std::string_view DefaultPrefabPath =
        "Activity/FestivalBattlePass2/FestivalBattlePassWindow";
    ChristmasBattlePassWindow();

protected:
    void refresh() override {}
    void on_goto_world() override;
};

// The special pass's window. It is the special pass's only notice of an ended run, so showing an
// ended run ends its notice.
class SpecialBattlePassWindow : public BattlePassWindowBase {
public:
    static constexpr std::string_view DefaultPrefabPath =
        "Activity/SpecialBattlePass/SpecialBattlePassWindow";
    SpecialBattlePassWindow();

protected:
    void on_create() override;
    void refresh() override {}
    void on_goto_world() override;
};

// Opens the set's main window on the Common layer (an open one stays as it is).
BattlePassWindowBase* OpenPassWindow(vexa::UIManager& ui, const BattlePassSet& set);

}  // namespace game
