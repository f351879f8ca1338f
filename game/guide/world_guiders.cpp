/*
 * Picks the tutorial step to show in the lobby or on the level info page and hands it to the guide
 * manager. A check tests whether its step is due, fills a WorldGuideData with target, tutorial id
 * and callbacks, and passes it to TryShowGuide, which may still refuse. The lobby checks share the
 * chain's continuation through one ChainNext, because a touch, a time-out and a later hide can all
 * reach it. A true result means the guide now holds the continuation; false means it was not run
 * and the caller still has to go on.
 */
#include "game/guide/world_guiders.h"

#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/core/logger.h"
#include "framework/gamedata/game_config_group.h"
#include "game/guide/world_guide_manager.h"
#include "game/level_start/boost_group_ui.h"
#include "game/lobby/level_info_ui.h"
#include "game/lobby/reminder_button_ui.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_restaurant_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/guide_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"

namespace game {

using Fte = vexa::FTEEvent;
using Step = WorldGuideStepType;

// ---- shared helpers ----

void ChainNext::Call() {
    // Several callbacks of one step share this object, so later calls are expected and do nothing.
    if (_settled) return;
    // Settled before the callback runs, so that a nested Call from inside it returns at once.
    _settled = true;
    // Moved to a local first: the callback stays alive while it runs, even if it drops the last
    // reference to this object.
    auto next = std::exchange(_next, nullptr);
    if (next) next();
}

// Settles the object without running anything; from here on Call does nothing and the receiver
// alone must continue the chain. The result is also empty when no continuation was given at first,
// so callers test it before calling.
std::function<void()> ChainNext::HandOver() {
    if (_settled) return nullptr;
    _settled = true;
    return std::exchange(_next, nullptr);
}

namespace {
// Null in gives null out, so a check can pass on a missing button as the target and leave it to
// TryShowGuide to refuse the request.
engine::RectTransform* rect_of(engine::Object* node) {
    return node ? node->GetComponent<engine::RectTransform>() : nullptr;
}
engine::RectTransform* rect_of(const engine::Component* component) {
    return component ? rect_of(&component->GetObject()) : nullptr;
}
}  // namespace

// ---- WorldCommonGuider ----

engine::Task WorldCommonGuider::on_init(vexa::ParamList) { co_return; }

// ---- WorldBoostGuider ----

engine::Task WorldBoostGuider::on_init(vexa::ParamList) { co_return; }

engine::Task WorldBoostGuider::CheckGuide(LevelInfoState1UI* state_ui) {
    // Taken before the wait, since the page may be destroyed while this coroutine is suspended;
    // the raw pointer must not be used after it.
    const engine::Ref<LevelInfoState1UI> ui(state_ui);
    co_await engine::EndOfFrame{};  // the info page draws its boost buttons first
    LevelInfoState1UI* page = ui.Get();
    if (!page || !page->Level()) co_return;
    try_entry(*page);
}

// Walks Entries in table order and skips boosts that are locked, already shown or not owned. With
// no SupperCook and two DoubleProfit, for instance, the first entry is skipped for its count and
// tutorial 41 is tried. The first entry to pass every test ends the search.
void WorldBoostGuider::try_entry(LevelInfoState1UI& state_ui) {
    WorldGuideManager* manager = _main_module;
    ZarnManager* zarn = Services().Find<ZarnManager>();
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    const vexa::GameConfigGroup* config = manager ? manager->GameConfig() : nullptr;
    if (!manager || !wallet || !config || !config->BoostsConfigList) return;
    for (const Entry& entry : Entries) {
        const vexa::BoostsConfig* row = nullptr;
        for (const vexa::BoostsConfig& r : *config->BoostsConfigList)
            if (r.Id == static_cast<int>(entry.Boost)) {
                row = &r;
                break;
            }
        if (!row) continue;
        std::int32_t count = 0;
        std::int32_t unlimited = 0;
        // Also fills `count`, which the ownership test below relies on.
        if (wallet->GetBoostState(*row, count, unlimited) == BoostState::Locked) continue;
        if (manager->IsFinished(entry.Step)) continue;
        // The player must own one already: a press on a free button selects it only when the
        // button's own count is at least 1, and otherwise opens the store.
        if (count < 1) continue;
        if (!zarn->IsSublevelUnlocked(row->UnlockLevel)) continue;

        // Only this entry is tried on this visit, shown or not.
        BoostGroupUI* group = state_ui.BoostGroup();
        BoostGroupUI::BoostUI* button = group ? group->FindBoostUI(entry.Boost) : nullptr;
        engine::RectTransform* target = button ? button->GetObject().GetComponent<engine::RectTransform>() : nullptr;
        // A missing group or button ends the visit here; the later entries are not tried in its
        // place.
        if (!target) return;
        const engine::Ref<BoostGroupUI::BoostUI> button_ref(button);
        const BoostType boost = entry.Boost;
        // Shared by touch and time-out, so the player gets the one free boost whether or not they
        // react.
        auto grant = [wallet, boost] {
            wallet->AddBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_FTE), 1, GetWay::Free);
        };
        WorldGuideData data;
        data.step = entry.Step;
        data.subStep = 1;
        data.target = target;
        data.tutorialId = entry.TutorialId;
        data.hasCircle = true;
        data.isSave = true;
        // The boost is granted before the press is played, and it is granted even when the page
        // has closed and the button is gone.
        data.callbackInside = [grant, button_ref] {
            grant();
            if (BoostGroupUI::BoostUI* b = button_ref.Get()) b->TriggerClicked();
        };
        data.timeoutCallback = grant;
        // The button is marked free only once the step is really up; a refused step must not leave
        // a free button behind. `group` cannot be null here, because `target` was found through
        // it.
        if (manager->TryShowGuide(std::move(data))) group->ActiveFreeGuide(boost);
        return;
    }
}

// ---- WorldCheckGuider ----

engine::Task WorldCheckGuider::on_init(vexa::ParamList) { co_return; }

bool WorldCheckGuider::show_for_chain(WorldGuideData data, const std::shared_ptr<ChainNext>& next) {
    if (!_main_module) return false;
    // The step's own time-out handler, if it has one, runs before the chain goes on.
    data.timeoutCallback = [timeout = std::move(data.timeoutCallback), next] {
        if (timeout) timeout();
        next->Call();
    };
    // Show first, register after: OnGuideHideOnce runs its callback at once when no step is up, so
    // registering earlier, or after a refusal, would continue the chain right away while the
    // caller also goes on.
    if (!_main_module->TryShowGuide(std::move(data))) return false;
    // Whatever takes the guide down without a touch that took `next` (a time-out, a hide from
    // elsewhere) still lets the chain go on, once.
    _main_module->OnGuideHideOnce([next] { next->Call(); });
    return true;
}

// Shows at most one guide, the hourly bonus before the boost store. Both checks can share `next`,
// as a check that returns false leaves it unsettled.
bool WorldCheckGuider::CheckGuideBeforeChooseLevel(WorldUI*, WorldMainUI* world_main_ui,
                                                   std::function<void()> next_callback) {
    if (!world_main_ui) return false;
    auto next = std::make_shared<ChainNext>(std::move(next_callback));
    if (check_hourly_bonus(*world_main_ui, next)) return true;
    if (check_boost_store(*world_main_ui, next)) return true;
    return false;
}

bool WorldCheckGuider::check_hourly_bonus(WorldMainUI& hud, const std::shared_ptr<ChainNext>& next) {
    WorldGuideManager* manager = _main_module;
    LobbyGuideHooks& hooks = Services().Get<LobbyGuideHooks>();
    if (!manager || !hooks.ShouldShowHourlyBonusIcon() || manager->IsFinished(Step::E_HourlyBonus)) return false;
    // The registry is captured rather than the hooks, which are looked up again at the moment of
    // the touch.
    vexa::ServiceRegistry* services = &Services();
    WorldGuideData data;
    data.step = Step::E_HourlyBonus;
    data.target = rect_of(hud.SmallFoodUI());
    data.tutorialId = 210;
    data.hasCircle = true;
    data.isSave = true;
    data.callbackInside = [services, next] {
        vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_CANDY_MAKER_TAP_COLLECT);
        // Taken before the window opens. That settles `next`, so the hide callback registered in
        // show_for_chain cannot continue the chain while the bonus window is still up.
        std::function<void()> handed = next->HandOver();
        // The bonus window then owns the chain's continuation; without one the chain goes on now.
        if (!services->Get<LobbyGuideHooks>().ClickHourlyBonus(handed) && handed) handed();
    };
    if (!show_for_chain(std::move(data), next)) return false;
    // Logged only after the step is shown, so refused attempts do not count as highlights.
    vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_CANDY_MAKER_HIGHLIGHT_COLLECT);
    return true;
}

bool WorldCheckGuider::check_boost_store(WorldMainUI& hud, const std::shared_ptr<ChainNext>& next) {
    WorldGuideManager* manager = _main_module;
    ZarnManager* zarn = Services().Find<ZarnManager>();
    ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr;
    if (!manager || !wallet || manager->IsFinished(Step::E_BoostStore)) return false;
    // The step is due only while SupperCook is both unlocked and free to buy.
    if (!wallet->IsBoostUnlocked(BoostType::SupperCook) || !wallet->IsBoostFreeBuy(BoostType::SupperCook))
        return false;
    // Only the store's boost page finishes the step: without a store window it would point at the
    // button on every visit and never end.
    if (!Services().Get<StoreService>().HasStoreWindow()) return false;
    const engine::Ref<WorldMainUI> hud_ref(&hud);
    vexa::ServiceRegistry* services = &Services();
    WorldGuideData data;
    data.step = Step::E_BoostStore;
    data.target = rect_of(hud.StoreButton());
    data.tutorialId = 200;
    data.hasCircle = true;
    data.isSave = false;  // the store's boost page finishes the step
    data.callbackInside = [services, next, hud_ref] {
        vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_FREE_BOOST_TAP_OPEN_SHOP);
        // The store is opened first so that there is a window to watch; if WatchStoreWindow
        // declines, the continuation runs at once.
        if (WorldMainUI* h = hud_ref.Get()) h->OnStoreClicked();
        std::function<void()> handed = next->HandOver();
        if (!services->Get<LobbyGuideHooks>().WatchStoreWindow(handed) && handed) handed();
    };
    if (!show_for_chain(std::move(data), next)) return false;
    vexa::AnalyticsEvents::AddFTEEvent(Fte::FTE_EVENT_FREE_BOOST_HIGHLIGHT_SHOP);
    return true;
}

// Only two sublevels lead to a guide here: 1051 to the play button and 1061 to the locked
// restaurant. After any other, or with no sublevel, the result is false.
bool WorldCheckGuider::CheckGuide(const RestaurantShareData& data, WorldUI* world_ui, WorldMainUI* world_main_ui,
                                  std::function<void()> next_callback) {
    auto next = std::make_shared<ChainNext>(std::move(next_callback));
    const ZarnSublevel* sublevel = data.Sublevel();
    if (!sublevel) return false;
    if (sublevel->ID() == PlayButtonGuideSublevelId)
        return world_main_ui && check_play_button(*world_main_ui, next);
    if (sublevel->ID() == LockedRestaurantGuideSublevelId)
        return world_ui && check_locked_restaurant(*world_ui, next);
    return false;
}

bool WorldCheckGuider::check_play_button(WorldMainUI& hud, const std::shared_ptr<ChainNext>& next) {
    WorldGuideManager* manager = _main_module;
    if (!manager || manager->IsFinished(Step::E_PlayLevel)) return false;
    const engine::Ref<WorldMainUI> hud_ref(&hud);
    WorldGuideData data;
    data.step = Step::E_PlayLevel;
    data.target = rect_of(hud.PlayButton());
    data.tutorialId = 12002;
    data.hasCircle = true;
    data.isSave = true;
    // No window takes the continuation here, so the touch presses play and then continues the
    // chain itself.
    data.callbackInside = [next, hud_ref] {
        if (WorldMainUI* h = hud_ref.Get()) h->OnPlayClicked();
        next->Call();
    };
    // A touch elsewhere also ends this step for good. HideGuide does not save, so the step is
    // saved by hand, and calling `next` here spares the chain the 2 s delay of the hide callback.
    data.callbackOutside = [manager, next] {
        manager->SaveStep(Step::E_PlayLevel);
        manager->HideGuide();
        next->Call();
    };
    if (!show_for_chain(std::move(data), next)) return false;
    return true;
}

bool WorldCheckGuider::check_locked_restaurant(WorldUI& world_ui, const std::shared_ptr<ChainNext>& next) {
    WorldGuideManager* manager = _main_module;
    if (!manager || manager->IsFinished(Step::E_PlayRestaurantFrament)) return false;
    WorldRestaurantUI* marker = nullptr;
    WorldMapUI* map = world_ui.CurrentWorldMap();
    if (!map) return false;
    // Takes the first marker whose restaurant has MapId 2; without one, `lock` stays null and the
    // check gives up below.
    for (WorldRestaurantUI* m : map->RestaurantUIList())
        if (m && m->Restaurant() && m->Restaurant()->Config().MapId == 2) {
            marker = m;
            break;
        }
    engine::RectTransform* lock = marker ? rect_of(marker->LockRT()) : nullptr;
    ZarnRestaurant* restaurant = marker ? marker->Restaurant() : nullptr;
    // `restaurant` needs no test of its own: a non-null `lock` implies a marker, and the loop
    // accepts only markers that have a restaurant.
    if (!lock || restaurant->RoundList().empty()) return false;
    // The find-key window is opened for the restaurant's first round, which the test above
    // guarantees to exist.
    ZarnRound* round = restaurant->RoundList().front();
    vexa::ServiceRegistry* services = &Services();
    WorldGuideData data;
    data.step = Step::E_PlayRestaurantFrament;
    data.subStep = 1;
    data.target = lock;
    data.tutorialId = 12003;
    data.hasCircle = true;
    data.isSave = false;  // the find-key window finishes the step
    data.callbackInside = [services, next, round] {
        std::function<void()> handed = next->HandOver();
        if (!services->Get<LobbyGuideHooks>().OpenFindKeyWindow(*round, handed) && handed) handed();
    };
    if (!show_for_chain(std::move(data), next)) return false;
    return true;
}

}  // namespace game
