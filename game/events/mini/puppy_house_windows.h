#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "game/events/mini/give_up_choice.h"
#include "game/events/mini/mini_event_panels.h"
#include "game/liveops/activity_window.h"
#include "game/model/services/activity_services.h"

namespace engine {
class Image;
class Object;
class RichTextLabel;
class Slider;
}  // namespace engine
namespace vexa {
struct PuppyHouseActivityConfig;
}

namespace game {

class PuppyHouseActivity;
class PuppyHouseWindow;

// The puppy house's window: the run's countdown and streak, a bar over the current tier's three
// houses, and the houses themselves, each claimed with a tap once it waits. Rewards waiting when it
// opens are claimed one after another, each once the previous reward window has closed.
class PuppyHouseWindow : public ActivityWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PuppyHouse/PuppyHouseWindow";
    static constexpr std::string_view SchedulerPrefabPath = "Activity/PuppyHouse/PuppyHouseScheduler";
    static constexpr std::string_view RewardPrefabPath = "Activity/PuppyHouse/PuppyHouseReward";
    static constexpr std::string_view HouseAtlas = "PuppyHouseLoadAtlas";
    static constexpr float kFirstClaimDelay = 0.5f;
    static constexpr float kNextClaimDelay = 0.3f;
    static void VisitFields(engine::FieldVisitor<PuppyHouseWindow> auto&) {}

    // One house of the tier: its row's rewards, the streak it needs, its claim state.
    class RewardNodeUI : public vexa::BaseUI {
    public:
        static void VisitFields(engine::FieldVisitor<RewardNodeUI> auto&) {}
        void Init(PuppyHouseWindow& window, const vexa::PuppyHouseActivityConfig* row, int index);
        void refresh();
        void on_box_clicked();
        void OnFakeClick() { on_box_clicked(); }
        ActivitySubStatus State() const { return _state; }
        const vexa::PuppyHouseActivityConfig* Row() const { return _row; }

    protected:
        void on_create() override;

    private:
        engine::Ref<PuppyHouseWindow> _window;
        const vexa::PuppyHouseActivityConfig* _row = nullptr;
        ActivitySubStatus _state = ActivitySubStatus::None;
        engine::Ref<engine::Image> _house;
        engine::Ref<engine::Object> _complete;
        engine::Ref<engine::RichTextLabel> _tips;
    };

    PuppyHouseActivity* Activity() const;
    // The bar's value over the current tier's rows for `streak`.
    float convert_progress(const std::vector<vexa::PuppyHouseActivityConfig>& rows, int streak) const;
    float FinalProgress() const { return _final_progress; }
    const std::vector<engine::Ref<RewardNodeUI>>& Nodes() const { return _nodes; }
    void refresh_level();
    void checkReceive();
    void Update() override;

protected:
    void on_create() override;
    void on_tick(float dt) override;

private:
    void refresh();
    void on_goto_clicked();

    engine::Ref<engine::RichTextLabel> _timer;
    engine::Ref<engine::RichTextLabel> _current;
    engine::Ref<engine::Slider> _progress;
    std::vector<engine::Ref<RewardNodeUI>> _nodes;
    float _final_progress = 0.f;
};

// The puppy house's rules, closed by a tap once their animation has ended.
class PuppyHouseHelpWindow : public MiniEventHelpWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PuppyHouse/PuppyHouseHelp";
    static constexpr std::string_view AppearState = "PuppyHouseHelp_appear";
    PuppyHouseHelpWindow() : MiniEventHelpWindow(AppearState) {}
};

// The warning before a give-up while the puppy house's streak is above 0.
class PuppyHouseWarning : public ActivityWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PuppyHouse/PuppyHouseWarning";
    PuppyHouseWarning* Init(std::function<void()> exit_callback, std::function<void()> continue_callback);

protected:
    void on_create() override;
    void on_close() override;

private:
    GiveUpChoice _choice;
};

// The puppy house's lobby button, which the lobby's flights land on.
class PuppyHouseActivityEntry : public FlyEntryUI {};

}  // namespace game
