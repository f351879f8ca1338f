/*
 * Drives the lobby's candy button from the hourly bonus manager. Update refreshes the time text
 * about once a second; when no wait is left and there is room for more candy, refresh_time raises
 * the collect flag, which also shows the dot. A tap reads that flag to choose between the reward
 * notice and the candy maker window, and the notice's callback collects the batch and lowers the
 * flag. The flag is a cached view of the manager's timer, so a tap compares the two first.
 */
#include "game/lobby/small_food_ui.h"

#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/common_notice_windows.h"
#include "game/lobby/hourly_bonus_manager.h"
#include "game/lobby/hourly_bonus_window.h"
#include "game/model/currency_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_utils.h"
#include "platform/format.h"

namespace game {

namespace {

void set_text(const engine::Ref<engine::RichTextLabel>& label, const std::string& text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(text);
}

// Runs `next` once when `window` closes, or at once when there is no window.
void continue_on_close(vexa::WindowUI* window, std::function<void()> next) {
    if (!next) return;
    if (!window) {
        next();
        return;
    }
    // std::function copies its target, so the callback sits in a shared holder that all copies of
    // the handler use. Emptying the holder before the call stops a second close signal from
    // running it again.
    auto once = std::make_shared<std::function<void()>>(std::move(next));
    window->OnWindowClose.Connect([once](vexa::WindowUI&) {
        if (auto callback = std::exchange(*once, nullptr)) callback();
    });
}

}  // namespace

void SmallFoodUI::on_create() {
    _small_food_target = find_component<engine::RectTransform>("CakeBg/CandyButton/Cake", nullptr, false);
    _small_food_dot = GetObject().Find("CakeBg/CandyButton/CakeReminder");
    _small_food_text = find_component<engine::RichTextLabel>("CakeBg/CandynumberText");
    _small_food_time_text = find_component<engine::RichTextLabel>("CakeBg/CandyTime");
    register_button("CakeBg", [this] { OnSmallFoodClicked(nullptr); });
    _update_scheduler.Init(1.f);
    // The button's face, not its node: the node's own active flag is the creator's to set.
    const HourlyBonusManager* maker = hourly_bonus_manager();
    // Decided once, here. Update does not look again, so an unlock that happens later does not
    // reveal this button.
    _shown = maker && maker->ShouldShowHourlyBonusIcon();
    if (engine::Object* face = GetObject().Find("CakeBg")) face->SetActive(_shown);
    // Hides the dot first; refresh_time below raises it again if a batch is ready.
    set_collect(false);
    refresh_count();
    refresh_time();
}

HourlyBonusManager* SmallFoodUI::hourly_bonus_manager() const {
    return Services().Find<HourlyBonusManager>();
}

// Gives 0 when the manager or its wallet is missing, which the callers read as below the cap.
int SmallFoodUI::held() const {
    const HourlyBonusManager* maker = hourly_bonus_manager();
    const ZarnCurrencyManager* wallet = maker ? maker->Wallet() : nullptr;
    return wallet ? wallet->GetBoostCount(BoostType::SmallFood) : 0;
}

void SmallFoodUI::set_collect(bool value) {
    _enable_collect = value;
    if (engine::Object* dot = _small_food_dot.Get()) dot->SetActive(value);
}

void SmallFoodUI::Update() {
    // While hidden the scheduler does not advance either, so the texts stay as they were until the
    // button is visible again.
    if (!_shown || !GetObject().ActiveInHierarchy()) return;
    if (_update_scheduler.Tick(engine::Time::DeltaTime(), true)) refresh_time();
}

void SmallFoodUI::refresh_count() {
    const HourlyBonusManager* maker = hourly_bonus_manager();
    if (!maker) return;
    const int cap = maker->SmallMagicFoodMaxCount();
    // With a cap of 5 and 3 held, a running timer shows 3/5. Once the timer is done the label
    // shows the size of the waiting batch instead, but at 5 held it stays 5/5.
    if (maker->GetRefreshTime() <= 0 && held() < cap)
        set_text(_small_food_text, std::to_string(maker->GetRewardNum()));
    else
        set_text(_small_food_text, platform::Format("{0}/{1}", held(), cap));
}

void SmallFoodUI::refresh_time() {
    const HourlyBonusManager* maker = hourly_bonus_manager();
    if (!maker) return;
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    // The cap is tested before the timer, so a full stock shows the full text whatever time is
    // left.
    if (held() >= maker->SmallMagicFoodMaxCount()) {
        set_text(_small_food_time_text, translator.Translate("UI_hourlybonus_full_text", {}));
        return;
    }
    const std::int64_t left = maker->GetRefreshTime();
    if (left > 0) {
        // The time left is in milliseconds and the division drops the remainder: 3,725,500 becomes
        // 3725 seconds, and the last 999 milliseconds show as zero.
        set_text(_small_food_time_text,
                 ZarnUtils::GetTimeString("%hh:%mm:%ss", static_cast<int>(left / 1000)));
        return;
    }
    // The claim text and the count were set when the flag went up, so later ticks have nothing to
    // do.
    if (_enable_collect) return;
    set_collect(true);
    refresh_count();
    set_text(_small_food_time_text, translator.Translate("UI_hourlybonus_Claim_button", {}));
}

void SmallFoodUI::OnSmallFoodClicked(std::function<void()> next_callback) {
    HourlyBonusManager* maker = hourly_bonus_manager();
    vexa::UIManager* ui = GetUIManager();
    if (!maker || !ui) {
        // The callback runs even when nothing can be opened, so a caller chaining steps is not
        // left waiting.
        if (next_callback) next_callback();
        return;
    }
    // The dot can be stale: a collect in the candy maker window restarts the timer without this
    // button seeing it. A notice for a batch that is not there would promise a reward never given.
    if (_enable_collect && maker->GetRefreshTime() > 0) {
        set_collect(false);
        refresh_count();
        refresh_time();
    }
    vexa::WindowUI* opened = nullptr;
    if (_enable_collect) {
        RewardNoticeUI* notice = ui->OpenWindow<RewardNoticeUI>(vexa::UILayer::Common);
        if (notice) {
            const vexa::BoostsConfig* boost = maker->SmallFoodBoostConfig();
            // The notice may outlast this button, so its callback goes through a reference and
            // collects nothing once the button is gone.
            const engine::Ref<SmallFoodUI> self(this);
            notice->Init(
                boost ? find_sprite("StoreAtlas", boost->Image) : nullptr, maker->GetRewardNum(),
                Services().Get<vexa::Translator>().Translate("UI_hourlybonus_upgrade_title_text", {}),
                [self] {
                    if (SmallFoodUI* me = self.Get()) me->collect_from_notice();
                },
                _small_food_target.Get() ? &_small_food_target.Get()->GetObject() : &GetObject());
        }
        opened = notice;
    } else {
        opened = ui->OpenWindow<HourlyBonusWindow>(vexa::UILayer::Common);
    }
    if (!opened)
        error("OnSmallFoodClicked: the {0} cannot open", _enable_collect ? "reward notice" : "candy maker");
    continue_on_close(opened, std::move(next_callback));
}

void SmallFoodUI::collect_from_notice() {
    set_collect(false);
    HourlyBonusManager* maker = hourly_bonus_manager();
    // A refused reward is only logged. The count is refreshed either way, and the time text
    // follows on the next tick of Update.
    if (maker && !maker->GetReward(false)) warning("collect_from_notice: the batch was no longer ready");
    refresh_count();
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_CANDY_MAKER_CLAIM_TAP_OK);
}

}  // namespace game
