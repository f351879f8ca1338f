#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"
#include "game/events/mini/give_up_choice.h"
#include "game/liveops/activity_window.h"
#include "game/model/currency_types.h"

namespace engine {
class Image;
class Object;
class RichTextLabel;
class SkeletonAnimation;
}  // namespace engine
namespace vexa {
class LocalizeTextLabel;
}

namespace game {

class MagicHatActivity;

// The magic hat's window: the streak, the hats reached (with the boosts they give), and the play
// button; opened with InitWarn it is the give-up warning instead, whose close button gives up and
// whose keep-playing button goes back.
class MagicHatWindow : public ActivityWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/MagicHat/MagicHatWindow";
    static constexpr std::string_view SchedulerPrefabPath = "Activity/MagicHat/MagicHatScheduler";
    static constexpr std::string_view FailAnimation = "fail_loop";
    static void VisitFields(engine::FieldVisitor<MagicHatWindow> auto&) {}

    // The main window.
    MagicHatWindow* Init();
    // The give-up warning: `exit_callback` carries on giving up, `continue_callback` goes back.
    MagicHatWindow* InitWarn(std::function<void()> exit_callback, std::function<void()> continue_callback);
    // The images of the boosts the reached hat gives, which the window shows as its props.
    const std::vector<engine::Ref<engine::Image>>& PropImages() const { return _prop_images; }

protected:
    void on_create() override;
    void on_close() override;

private:
    enum Part { SmallBoosts, LargeBoosts, SmallSign, LargeSign, SmallGiveUp, LargeGiveUp, PartCount };

    MagicHatActivity* activity() const;
    void refresh();
    void refresh_warn();
    void hide_parts();
    void show(Part part);
    void say(std::string_view key, int value, bool with_value);
    void take_props(Part boosts);
    void on_playnow_clicked();
    void on_keepplaying_clicked();
    void on_close_clicked();

    engine::Ref<vexa::LocalizeTextLabel> _title;
    engine::Ref<vexa::LocalizeTextLabel> _tips;
    engine::Ref<engine::RichTextLabel> _current;
    engine::Ref<engine::Object> _play_now;
    engine::Ref<engine::Object> _keep_playing;
    engine::Ref<engine::Object> _parts[PartCount];
    engine::Ref<engine::SkeletonAnimation> _character;
    std::vector<engine::Ref<engine::Image>> _prop_images;
    GiveUpChoice _choice;
};

// The card that reveals the free magic boost when play starts: the boost's picture, its percent
// badge and its text. It can be closed two seconds after it was filled, and only by its button.
class MagicHatRandomBoostUI : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/MagicHat/MagicHatRandomBoostUI";
    static constexpr float kCloseDelaySeconds = 2.f;
    static void VisitFields(engine::FieldVisitor<MagicHatRandomBoostUI> auto&) {}

    // Fills the card with the boost of reward row `reward_id`; false (logged) without such a row.
    bool Init(const std::vector<BoostType>& boost_list, int reward_id);
    bool CanClose() const { return _can_close; }

protected:
    void on_create() override;

private:
    bool _can_close = false;
};

}  // namespace game
