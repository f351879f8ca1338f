/*
 * Runs the lobby window where the player collects a batch, pays diamonds to skip the wait, or buys
 * the next level. Setup looks up the prefab nodes and buttons, then two refreshers draw what
 * HourlyBonusManager reports: refresh_timer again on ticks, refresh_upgrade again after a collect
 * or an upgrade. The flag _enable_collect links the two sides: refresh_timer sets it once the wait
 * is over, and the click handler reads it to choose between a free and a paid collect. The
 * manager, the wallet and the nodes may be absent, so they are tested before use.
 */
#include "game/lobby/hourly_bonus_window.h"

#include <memory>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/audio/audio_manager.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/hourly_bonus_manager.h"
#include "game/model/currency_types.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_utils.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "platform/format.h"

namespace game {

namespace {

constexpr const char* kLeft = "HourlyBonus/LeftGroup/";
constexpr const char* kRight = "HourlyBonus/RightGroup/";
constexpr const char* kSchedule = "HourlyBonus/RightGroup/ScheduleGroup/";

// A label that was not found is skipped, so one absent node does not stop the rest of a refresh.
void set_text(const engine::Ref<engine::RichTextLabel>& label, const std::string& text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(text);
}

// Switches the Button component, not the node's visibility, which is the job of show(). A node
// without a Button is left alone.
void set_button_enabled(const engine::Ref<engine::Object>& node, bool enabled) {
    if (engine::Object* n = node.Get())
        if (auto* button = n->GetComponent<engine::Button>()) button->SetEnabled(enabled);
}

}  // namespace

// ---- one attribute row ----

void HourlyBonusWindow::UpgradePropertyUI::on_create() {
    _current_rt = GetObject().Find("DataGroup/CurrentGroup");
    _current_count_text =
        find_component<engine::RichTextLabel>("DataGroup/CurrentGroup/__CurrcentLevelAttributeText");
    _arrow_rt = GetObject().Find("DataGroup/__ToImage");
    _next_rt = GetObject().Find("DataGroup/__NextGroup");
    _next_count_text =
        find_component<engine::RichTextLabel>("DataGroup/__NextGroup/__NextLevelAttributeText");
}

// Without a next level the caller passes the current value twice and has_next as false, so the
// arrow and the next value disappear and the text written to the hidden label does not matter.
void HourlyBonusWindow::UpgradePropertyUI::Refresh(int current, int next, bool has_next) {
    set_text(_current_count_text, std::to_string(current));
    set_text(_next_count_text, std::to_string(next));
    if (engine::Object* arrow = _arrow_rt.Get()) arrow->SetActive(has_next);
    if (engine::Object* node = _next_rt.Get()) node->SetActive(has_next);
}

// ---- the window ----

void HourlyBonusWindow::on_create() {
    if (engine::Object* root = GetObject().Find("HourlyBonus")) Property().CommonAnimationTransform = root;
    const std::string left = kLeft, right = kRight, schedule = kSchedule;
    _get_time_now_time_text = find_component<engine::RichTextLabel>(left + "__TimerText");
    _get_it_now_button = GetObject().Find(left + "__GetItNowButton");
    _get_time_now_icon = GetObject().Find(left + "__GetItNowButton/Icon");
    _get_time_now_price_text = find_component<engine::RichTextLabel>(left + "__GetItNowButton/__NumberText");
    _get_it_now_disable_button = GetObject().Find(left + "__GetItNowButtonDisabled");
    set_button_enabled(_get_it_now_disable_button, false);
    _upgrade_button = GetObject().Find(right + "__UpgradeButton");
    _upgrade_price_text = find_component<engine::RichTextLabel>(right + "__UpgradeButton/__NumberText");
    _level_max_button = GetObject().Find(right + "__LevelMaxButton");
    set_button_enabled(_level_max_button, false);
    _candy_upgrade_property_ui = create_ui<UpgradePropertyUI>(right + "LevelAttributeGroup/QuantityGroup");
    _capacity_upgrade_property_ui = create_ui<UpgradePropertyUI>(right + "LevelAttributeGroup/CapacityGroup");
    _level_notice_rt = find_component<engine::RectTransform>(schedule + "__LevelNotice");
    _level_text = find_component<engine::RichTextLabel>(schedule + "__LevelNotice/__CurrentLevelText");
    _level_notice_position_rt_list.clear();
    _level_fill_rt_list.clear();
    // Node names count from 1 and the lists from 0, so node i lands at index i - 1. A pass adds an
    // entry to both lists, giving the SchedulePoints entries that refresh_upgrade relies on when
    // it indexes them.
    for (int i = 1; i <= SchedulePoints; ++i) {
        _level_notice_position_rt_list.emplace_back(find_component<engine::RectTransform>(
            platform::Format("{0}LevelNoticeInstancePointGroup/__FillLevelPositionPoint_{1}", schedule, i)));
        _level_fill_rt_list.emplace_back(GetObject().Find(
            platform::Format("{0}LevelShedule/HorzontalLayoutGroup/__FillLevel_{1}", schedule, i)));
    }
    _candy_text_text =
        find_component<engine::RichTextLabel>("HourlyBonus/CandyNumberGroup/__CandyNumberText");
    _fly_start_rt = find_component<engine::RectTransform>("HourlyBonus/__StartFly");
    _fly_end_rt = find_component<engine::RectTransform>("HourlyBonus/__EndFly");
    register_button(left + "__GetItNowButton", [this] { on_get_it_now_clicked(); });
    register_button(left + "__GetItNowButtonDisabled", [this] { on_get_it_now_clicked(); });
    register_button(right + "__UpgradeButton", [this] { on_upgrade_clicked(); });
    register_button("HourlyBonus/__CloseButton", [this] { Close(); });
    _update_scheduler.Init(1.f);
    // Must be false before the first refresh_timer: with the flag already set, a batch that is
    // ready would take the early return there and the collect view would never be drawn.
    _enable_collect = false;
    refresh_timer();
    refresh_upgrade();
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_CANDYMAKER_POPUP, /*is_auto=*/false);
}

void HourlyBonusWindow::on_destroy() {
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_CANDYMAKER_CLOSE, /*is_auto=*/false);
}

// The countdown is redrawn when the scheduler reports that its interval has passed, not on each
// frame.
void HourlyBonusWindow::on_tick(float elapsed) {
    if (_update_scheduler.Tick(elapsed, true)) refresh_timer();
}

// Looked up anew on each call and may be null, which is why the callers test it first.
HourlyBonusManager* HourlyBonusWindow::maker() const { return Services().Find<HourlyBonusManager>(); }

// Counts the SmallFood boosts in the wallet; a missing manager or wallet counts as 0.
int HourlyBonusWindow::held() const {
    const HourlyBonusManager* m = maker();
    const ZarnCurrencyManager* wallet = m ? m->Wallet() : nullptr;
    return wallet ? wallet->GetBoostCount(BoostType::SmallFood) : 0;
}

void HourlyBonusWindow::show(const engine::Ref<engine::Object>& node, bool shown) {
    if (engine::Object* n = node.Get()) n->SetActive(shown);
}

// Draws one of three states, tested in this order: storage full, batch ready, still waiting. Full
// comes first, so a finished timer offers no collect while there is no room. Each state drawn
// shows one of the two get-it-now buttons and hides the other.
void HourlyBonusWindow::refresh_timer() {
    const HourlyBonusManager* m = maker();
    if (!m) return;
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    const int cap = m->SmallMagicFoodMaxCount();
    // The price is hidden through the label's own object, since it sits under the button and has
    // to vanish while the button stays visible.
    engine::Object* price =
        _get_time_now_price_text.Get() ? &_get_time_now_price_text.Get()->GetObject() : nullptr;
    // Uses >= because the count may exceed the cap: 12 held with a cap of 10 is still full.
    if (held() >= cap) {
        set_text(_get_time_now_time_text, translator.Translate("&key.UI_hourlybonus_full_text", {}));
        show(_get_time_now_icon, false);
        if (price) price->SetActive(false);
        set_button_enabled(_get_it_now_button, false);
        show(_get_it_now_button, false);
        show(_get_it_now_disable_button, true);
        return;
    }
    const std::int64_t left = m->GetRefreshTime();
    if (left <= 0) {
        // The collect view is already drawn, so later ticks have nothing to change until the flag
        // is cleared.
        if (_enable_collect) return;
        _enable_collect = true;
        show(_get_time_now_icon, false);
        if (price) price->SetActive(false);
        set_button_enabled(_get_it_now_button, true);
        show(_get_it_now_button, true);
        show(_get_it_now_disable_button, false);
        set_text(_candy_text_text, platform::Format("{0}/{1}", held(), cap));
        set_text(_get_time_now_time_text, translator.Translate("&key.UI_button_collect", {}));
        return;
    }
    // A collect made elsewhere restarted the timer: this view is no longer in the collect state, or
    // its button would show a price and then refuse a free collect.
    _enable_collect = false;
    // The remaining time is in milliseconds and is cut down to whole seconds: 90500 gives 90. With
    // 500 left the clock reads zero, yet this is still the paid state, because left is above 0.
    set_text(_get_time_now_time_text, ZarnUtils::GetTimeString("%hh:%mm:%ss", static_cast<int>(left / 1000)));
    show(_get_time_now_icon, true);
    if (price) price->SetActive(true);
    set_button_enabled(_get_it_now_button, true);
    show(_get_it_now_button, true);
    show(_get_it_now_disable_button, false);
    // The price follows the remaining time, so it is worked out again on each refresh in this
    // state.
    set_text(_get_time_now_price_text, std::to_string(m->GetItNowDiamondNumber(left)));
}

void HourlyBonusWindow::refresh_upgrade() {
    const HourlyBonusManager* m = maker();
    if (!m) return;
    const int level = m->GetHourlyBonusLevel();
    const int top = m->GetMaxLevel();
    const bool below_top = level < top;
    const vexa::HourlybonusConfig current = m->CurrentConfig();
    // At the top level there is no next config to ask for, so the current one stands in and the
    // rows get equal values.
    const vexa::HourlybonusConfig next = below_top ? m->GetNextLevelConfig() : current;
    show(_upgrade_button, below_top);
    show(_level_max_button, !below_top);
    set_text(_upgrade_price_text, std::to_string(next.CostDiamond));
    if (UpgradePropertyUI* row = _candy_upgrade_property_ui.Get())
        row->Refresh(current.ProduceCount, next.ProduceCount, below_top);
    if (UpgradePropertyUI* row = _capacity_upgrade_property_ui.Get())
        row->Refresh(current.SmallMagicFoodMaxCount, next.SmallMagicFoodMaxCount, below_top);
    set_text(_level_text, platform::Format("Lv.{0}", level));
    // Levels past the schedule's last point leave the marker where it was.
    if (level >= 1 && level <= SchedulePoints) {
        // Level 1 uses index 0 and level 7 index 6; the range test above keeps the index inside
        // the list.
        engine::RectTransform* marker = _level_notice_rt.Get();
        engine::RectTransform* point = _level_notice_position_rt_list[level - 1].Get();
        if (marker && point) marker->GetTransform().SetPosition(point->WorldPosition());
    }
    // Fills the first `level` segments: level 3 shows indexes 0 to 2, and a level above
    // SchedulePoints shows them all.
    for (int i = 0; i < SchedulePoints; ++i) show(_level_fill_rt_list[i], i < level);
    set_text(_candy_text_text, platform::Format("{0}/{1}", held(), current.SmallMagicFoodMaxCount));
}

void HourlyBonusWindow::open_diamond_store() {
    Services().Get<StoreService>().OpenStoreWindow(RevenuePlacement::CandyMaker, StorePageType::Breviary,
                                                   StoreFocusType::Diamond);
}

// Handles both the free and the paid collect. Full storage is ruled out first, so no diamonds are
// spent when there is no room for the batch.
void HourlyBonusWindow::on_get_it_now_clicked() {
    HourlyBonusManager* m = maker();
    if (!m) return;
    if (held() >= m->SmallMagicFoodMaxCount()) {
        vexa::CommonWindow::Data data;
        data.Content = "&key.UI_hourlybonus_full_tip";
        data.ShowClose = false;
        data.ShowCancel = false;
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenCommonWindow(std::move(data));
        return;
    }
    if (!_enable_collect) {
        // Taken once, before GetReward, so the amount compared with the wallet is the amount
        // charged afterwards.
        const int price = m->GetItNowDiamondNumber(m->GetRefreshTime());
        ZarnCurrencyManager* wallet = m->Wallet();
        // A balance equal to the price is enough: 8 diamonds pay a price of 8, while 7 open the
        // store.
        if (!wallet || wallet->Diamond() < price) {
            open_diamond_store();
            return;
        }
        m->GetReward(true);
        // A price of 0 skips the charge, so no zero-cost spend is recorded.
        if (price > 0)
            wallet->CostDiamond(price, vexa::ItemChangeParam(vexa::ItemReason::REASON_HOURLY_BONUS), true);
        collect();
        return;
    }
    // The manager has the last word on a free collect; when it refuses, the window stays as it
    // was.
    if (m->GetReward(false)) collect();
}

// Runs after the reward was granted. State and numbers are updated first, and the flying sprites
// are an extra that is dropped when the boost config, the UI manager or an end point is absent.
void HourlyBonusWindow::collect() {
    // Lets the next refresh_timer leave the collect view and draw the current state from scratch.
    _enable_collect = false;
    refresh_upgrade();
    play_sound("sfx_ui_candy_make_ok");
    const HourlyBonusManager* m = maker();
    const vexa::BoostsConfig* boost = m ? m->SmallFoodBoostConfig() : nullptr;
    vexa::UIManager* ui = GetUIManager();
    engine::RectTransform* from = _fly_start_rt.Get();
    engine::RectTransform* to = _fly_end_rt.Get();
    if (!boost || !ui || !from || !to) return;
    // The flight's callback runs later, so it holds a Ref and tests it, rather than a plain
    // pointer to a manager that may be gone by then.
    const engine::Ref<vexa::AudioManager> audio(ui->GetAudioManager());
    FlyEffectUIExtension::CreateFlySprite(
        *ui, find_sprite("StoreAtlas", boost->Image), {120.f, 120.f}, boost->BuyCount, from->WorldPosition(),
        to->WorldPosition(), {}, 0.8f,
        [audio](bool) {
            if (vexa::AudioManager* manager = audio.Get()) manager->PlaySound("sfx_collect");
        },
        0.8f);
}

void HourlyBonusWindow::on_upgrade_clicked() {
    HourlyBonusManager* m = maker();
    if (!m) return;
    // Any refusal by UpLevel leads to the diamond store; the analytics event, redraw and sound
    // belong to a successful upgrade alone.
    if (!m->UpLevel()) {
        open_diamond_store();
        return;
    }
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_CANDYMAKER_UPGRADE, /*is_auto=*/false);
    refresh_upgrade();
    play_sound("sfx_ui_upgrade_cake");
}

}  // namespace game
