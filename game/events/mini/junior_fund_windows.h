#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "game/events/mini/mini_event_panels.h"
#include "game/liveops/activity_window.h"
#include "game/model/services/activity_services.h"

namespace engine {
class Object;
class RectTransform;
class RichTextLabel;
}  // namespace engine
namespace vexa {
struct JuniorFundActivityConfig;
}

namespace game {

class CommonRewardItemUI;
class JuniorFundActivity;

// The junior fund's window: a row of cells, one per row but the last, which is the big reward; each
// waiting cell is claimed plainly or doubled after a rewarded video. It closes by itself once the
// run has no time left.
class JuniorFundWindow : public ActivityWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/JuniorFund/JuniorFundWindow";
    static constexpr std::string_view CellPrefabPath = "Activity/JuniorFund/JuniorFundCell";
    static void VisitFields(engine::FieldVisitor<JuniorFundWindow> auto&) {}

    class JuniorFundItemUI : public vexa::BaseUI {
    public:
        static void VisitFields(engine::FieldVisitor<JuniorFundItemUI> auto&) {}
        using Handler = std::function<void(JuniorFundItemUI&)>;
        void Init(JuniorFundActivity& activity, const vexa::JuniorFundActivityConfig& row, bool big_reward,
                  Handler claim, Handler double_claim);
        void RefreshStatus();
        ActivitySubStatus Status() const { return _status; }
        const vexa::JuniorFundActivityConfig* Config() const { return _row; }
        bool IsBigReward() const { return _big; }
        void on_claim_clicked();
        void on_double_clicked();

    private:
        void show(std::string_view path, bool shown);
        void notice_level();

        engine::Ref<JuniorFundActivity> _activity;
        const vexa::JuniorFundActivityConfig* _row = nullptr;
        bool _big = false;
        ActivitySubStatus _status = ActivitySubStatus::None;
        Handler _claim;
        Handler _double_claim;
        engine::Ref<CommonRewardItemUI> _reward;
    };

    JuniorFundActivity* Activity() const;
    const std::vector<engine::Ref<JuniorFundItemUI>>& Cells() const { return _cells; }
    // The cell the window scrolls to: the first waiting one, else the last claimed, else the first locked.
    JuniorFundItemUI* NewestCell() const;
    void FocusNewest();

protected:
    void on_create() override;
    void on_tick(float dt) override;

private:
    void claim(JuniorFundItemUI& cell, bool doubled);

    engine::Ref<engine::RectTransform> _viewport;
    engine::Ref<engine::RectTransform> _content;
    engine::Ref<engine::RichTextLabel> _timer;
    std::vector<engine::Ref<JuniorFundItemUI>> _cells;
    float _min_x = 0.f;
    float _max_x = 0.f;
};

// The junior fund's rules, closed by a tap once their animation has ended.
class JuniorFundHelpWindow : public MiniEventHelpWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/JuniorFund/JuniorFundHelp";
    static constexpr std::string_view AppearState = "JuniorFundHelp_appear";
    JuniorFundHelpWindow() : MiniEventHelpWindow(AppearState) {}
};

}  // namespace game
