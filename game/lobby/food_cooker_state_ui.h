#pragma once
#include <array>
#include <memory>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Button;
class Image;
class RichTextLabel;
class Slider;
}  // namespace engine

namespace game {

class UpgradeCellUI;
class ZarnUpgradeShopItemDetail;

// One before-and-after row of the upgrade panel (price, cook time or rows of the counter): the value
// now and after the next level, laid out by the item's level from the template's examples.
class StateInfoUIProgress : public vexa::BaseUI {
public:
    void Refresh(bool flag, int level, int from, int to);
    static void VisitFields(engine::FieldVisitor<StateInfoUIProgress> auto&) {}

protected:
    void on_create() override;

private:
    struct Example {
        float current = 0.f, next = 0.f;
        engine::Vector3 current_text, next_text, arrow;
        bool present = false;
    };
    engine::Ref<engine::Slider> _current, _next;
    engine::Ref<engine::RichTextLabel> _current_text, _next_text;
    engine::Ref<engine::Object> _arrow;
    std::array<Example, 3> _examples;
};

// The detail panel of the selected food or cooker, shared by both upgrade pages: what its next level
// improves and its experience, with upgrade by experience, the help window when experience is
// missing, and a rewarded video for a one-time trial of the next level; a locked item shows where it
// unlocks.
class FoodCookerStateUI : public vexa::BaseUI {
public:
    // The burger diner's drink cooker, as its upgrade table numbers its items: its upgrade is a step
    // of the first-time funnel. The shipped data rules check that the table holds it.
    static constexpr int DrinkItemRestaurantId = 1;
    static constexpr int DrinkItemId = 10070;

    // The panel of an item that is not locked.
    class StateInfoUI : public vexa::BaseUI {
    public:
        void Refresh(UpgradeCellUI& cell);
        void OnUpgradeClicked();
        void OnRewardedVideoButtonClicked();
        UpgradeCellUI* Cell() const { return _cell.Get(); }
        const ZarnUpgradeShopItemDetail* Detail() const { return _detail.get(); }
        bool CanLevelUp() const { return _can_level_up; }
        engine::Slider* ExpSlider() const { return _exp_slider.Get(); }
        engine::Button* UpgradeButton() const { return _upgrade_button.Get(); }
        static void VisitFields(engine::FieldVisitor<StateInfoUI> auto&) {}

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::RichTextLabel> _name, _exp_text, _description;
        engine::Ref<engine::Image> _image;
        std::array<engine::Ref<StateInfoUIProgress>, 3> _rows;  // coin, time, trench
        engine::Ref<engine::Slider> _exp_slider;
        engine::Ref<engine::Button> _upgrade_button, _video_button;
        engine::Ref<UpgradeCellUI> _cell;
        std::shared_ptr<ZarnUpgradeShopItemDetail> _detail;
        bool _can_level_up = false;
    };

    // The panel of a locked item.
    class LockedStateUI : public vexa::BaseUI {
    public:
        void Refresh(UpgradeCellUI& cell);
        static void VisitFields(engine::FieldVisitor<LockedStateUI> auto&) {}
    };

    void Refresh(UpgradeCellUI& cell);
    // No item to show: both sub-panels hidden.
    void Clear();
    StateInfoUI* InfoUI() const { return _info.Get(); }
    LockedStateUI* LockedUI() const { return _locked.Get(); }

    static void VisitFields(engine::FieldVisitor<FoodCookerStateUI> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<StateInfoUI> _info;
    engine::Ref<LockedStateUI> _locked;
};

}  // namespace game
