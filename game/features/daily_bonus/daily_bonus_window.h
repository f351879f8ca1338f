#pragma once
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"
#include "game/features/daily_bonus/daily_bonus_manager.h"

namespace engine {
class Image;
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

// One day of the cycle: its reward, its day number and whether it is done, claimable or waiting.
class DailyBonusItem : public vexa::BaseUI {
public:
    void Refresh(const vexa::DailybonusConfig* row, int day, int current_day,
                 DailyBonusManager::BonusState state);
    engine::Image* RewardIcon() const { return _reward_icon.Get(); }
    static void VisitFields(engine::FieldVisitor<DailyBonusItem> auto&) {}

protected:
    void on_create() override;

private:
    engine::Ref<engine::Object> _bg_can_claim;
    engine::Ref<engine::Object> _bg_can_not_claim;
    engine::Ref<engine::Image> _reward_icon;
    engine::Ref<engine::RichTextLabel> _reward_amount;
    engine::Ref<engine::RichTextLabel> _day_text;
    engine::Ref<engine::Object> _completed_sign;
};

// The seven days of the login bonus, with today's claim, and its double claim after a video while
// one is ready.
class DailyBonusWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "DailyBonus/DailyBounsUI";

    int CurrentDay() const { return _current_day; }
    DailyBonusManager::BonusState ClaimState() const { return _state; }
    void Refresh();
    static void VisitFields(engine::FieldVisitor<DailyBonusWindow> auto&) {}

protected:
    void on_create() override;

private:
    DailyBonusManager* manager() const;
    void on_claim_clicked();
    void on_double_claim_clicked();
    void claim_bonus(int ratio);
    void show(const engine::Ref<engine::Object>& node, bool shown);

    std::vector<engine::Ref<DailyBonusItem>> _day_ui_list;
    engine::Ref<engine::Object> _button_claim;
    engine::Ref<engine::Object> _normal_button_claim;
    engine::Ref<engine::RichTextLabel> _claim_text;
    engine::Ref<engine::Object> _button_double_claim;
    engine::Ref<engine::Object> _rv_group;
    engine::Ref<engine::Object> _normal_group;
    DailyBonusManager::BonusState _state = DailyBonusManager::BonusState::WaitToClaim;
    int _current_day = 1;
};

}  // namespace game
