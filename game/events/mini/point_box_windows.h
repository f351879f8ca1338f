#pragma once
#include <cstdint>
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
class RichTextLabel;
class SkeletonAnimation;
class Slider;
}  // namespace engine

namespace vexa {
struct FoodRushActivityConfig;
struct SweetCakeActivityConfig;
}  // namespace vexa

namespace game {

class FoodRushActivity;
class SweetCakeActivity;

// How a points event's window is dressed: the sweet cake's has an arrow on its bar, an English
// title of its own, a help page, a cake over each box and a claimed mark; the food rush's has none.
struct PointBoxLook {
    bool Arrow = false;
    bool TitleSwitch = false;
    bool Help = false;
    bool Cakes = false;
    bool ClaimedMark = false;
};

// The window of a points event (`Kind`, the sweet cake or the food rush): the run's countdown and
// points, the bar over the rows' thresholds, and a box for each of the first three rows, opened with
// a tap once it waits.
template <class Kind, class Row>
class PointBoxWindow : public ActivityWindow {
public:
    static constexpr float kArrowSpan = 275.f;
    static constexpr float kOpenSeconds = 1.1f;
    static constexpr int kBoxes = 3;

    // One box: its row's animations by state, a tap that claims it or shows its rewards.
    class RewardNodeUI : public vexa::BaseUI {
    public:
        static void VisitFields(engine::FieldVisitor<RewardNodeUI> auto&) {}
        void Init(PointBoxWindow& window, const Row* row, engine::Object* cake);
        void refresh();
        void on_box_clicked();
        ActivitySubStatus State() const { return _state; }
        const Row* GetRow() const { return _row; }
        // The box's looping animation now.
        const std::string& Playing() const { return _playing; }

    protected:
        void on_create() override;

    private:
        engine::Ref<PointBoxWindow> _window;
        const Row* _row = nullptr;
        engine::Ref<engine::Object> _cake;
        ActivitySubStatus _state = ActivitySubStatus::None;
        engine::Ref<engine::SkeletonAnimation> _box;
        std::string _playing;
    };

    Kind* Activity() const;
    // The bar's value over `rows` for `current` points: each row an equal share, filled between the
    // previous threshold and its own.
    static float convert_progress(const std::vector<Row>& rows, int current);
    const std::vector<engine::Ref<RewardNodeUI>>& Nodes() const { return _nodes; }

protected:
    explicit PointBoxWindow(PointBoxLook look) : _look(look) {}
    void on_create() override;
    void on_tick(float dt) override;
    virtual void open_help() {}

private:
    void draw_timer();

    PointBoxLook _look;
    engine::Ref<engine::RichTextLabel> _timer;
    std::vector<engine::Ref<RewardNodeUI>> _nodes;
};

class SweetCakeWindow : public PointBoxWindow<SweetCakeActivity, vexa::SweetCakeActivityConfig> {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/SweetCake/SweetCakeWindow";
    static constexpr std::string_view SchedulerPrefabPath = "Activity/SweetCake/SweetCakeScheduler";
    SweetCakeWindow() : PointBoxWindow({true, true, true, true, true}) {}

protected:
    void open_help() override;
};

class FoodRushWindow : public PointBoxWindow<FoodRushActivity, vexa::FoodRushActivityConfig> {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/FoodRush/FoodRushWindow";
    static constexpr std::string_view SchedulerPrefabPath = "Activity/FoodRush/FoodRushScheduler";
    FoodRushWindow() : PointBoxWindow({}) {}
};

// The sweet cake's rules, closed by a tap once their animation has ended.
class SweetCakeHelpWindow : public MiniEventHelpWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/SweetCake/SweetCakeHelp";
    static constexpr std::string_view AppearState = "SweetCakeHelp_appear";
    SweetCakeHelpWindow() : MiniEventHelpWindow(AppearState) {}
};

// The lobby buttons the cake and the served guests fly to.
class SweetCakeActivityEntry : public FlyEntryUI {};
class FoodRushActivityEntry : public FlyEntryUI {};

}  // namespace game
