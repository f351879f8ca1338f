/*
 * Answers two service interfaces by looking up the lobby's main window anew on each request that
 * needs it. The reward getters go from that window to a widget and return its rect, with null
 * standing for any missing link in the chain. The guide hooks use the same lookup for the candy
 * button, but pass the store and key windows on to others without needing the HUD. No window
 * pointer is kept between calls, so a HUD that closes or reopens leaves nothing stale here.
 */
#include "game/lobby/lobby_hud_answers.h"

#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/hourly_bonus_manager.h"
#include "game/lobby/lobby_windows.h"
#include "game/lobby/reminder_button_ui.h"
#include "game/lobby/small_food_ui.h"
#include "game/lobby/top_ui.h"
#include "game/lobby/world_main_ui.h"
#include "game/model/services/monetisation_services.h"

namespace game {

namespace {

// Passes null through, so the getters can hand over a widget's node without testing it first.
engine::RectTransform* rect_of(engine::Object* node) {
    return node ? node->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

std::vector<vexa::ServiceRegistry::Installation> LobbyHudAnswers::Install(vexa::ServiceRegistry& services) {
    std::vector<vexa::ServiceRegistry::Installation> installed;
    installed.push_back(services.Install<LobbyFlyTargets>(*this));
    installed.push_back(services.Install<LobbyGuideHooks>(*this));
    return installed;
}

WorldMainUI* LobbyHudAnswers::hud(vexa::UIManager& ui) const {
    // The manager can still find a window that has reached Closed; it counts as no HUD, so nothing
    // flies to it or presses it.
    WorldMainUI* window = ui.FindWindow<WorldMainUI>(std::string(WorldMainUI::DefaultPrefabPath));
    return window && window->State() != vexa::WindowUI::WindowState::Closed ? window : nullptr;
}

WorldMainUI* LobbyHudAnswers::hud() const {
    vexa::UIManager* ui = _framework->UIManager();
    // The guide hooks are given no UI manager, so this takes the framework's, which may be null.
    return ui ? hud(*ui) : nullptr;
}

// ---- where rewards land ----

engine::RectTransform* LobbyHudAnswers::CoinCounter(vexa::UIManager& ui) {
    WorldMainUI* window = hud(ui);
    return window && window->GetTopUI() ? rect_of(window->GetTopUI()->CoinTarget()) : nullptr;
}

engine::RectTransform* LobbyHudAnswers::DiamondCounter(vexa::UIManager& ui) {
    WorldMainUI* window = hud(ui);
    return window && window->GetTopUI() ? rect_of(window->GetTopUI()->DiamondTarget()) : nullptr;
}

engine::RectTransform* LobbyHudAnswers::EnergyCounter(vexa::UIManager& ui) {
    WorldMainUI* window = hud(ui);
    return window && window->GetTopUI() ? rect_of(window->GetTopUI()->EnergyTarget()) : nullptr;
}

engine::RectTransform* LobbyHudAnswers::StoreButton(vexa::UIManager& ui) {
    WorldMainUI* window = hud(ui);
    return window && window->StoreButton() ? rect_of(&window->StoreButton()->GetObject()) : nullptr;
}

engine::RectTransform* LobbyHudAnswers::SmallFoodCounter(vexa::UIManager& ui) {
    WorldMainUI* window = hud(ui);
    // The window hands out its candy widget under a more general type; a failed cast gives null,
    // the same result as no widget.
    auto* candy = window ? dynamic_cast<SmallFoodUI*>(window->SmallFoodUI()) : nullptr;
    return candy ? candy->SmallFoodTarget() : nullptr;
}

// ---- the world-map guides ----

bool LobbyHudAnswers::ShouldShowHourlyBonusIcon() {
    const HourlyBonusManager* maker = _framework->Services().Find<HourlyBonusManager>();
    return maker && maker->ShouldShowHourlyBonusIcon();
}

bool LobbyHudAnswers::ClickHourlyBonus(std::function<void()> next) {
    WorldMainUI* window = hud();
    auto* candy = window ? dynamic_cast<SmallFoodUI*>(window->SmallFoodUI()) : nullptr;
    // On false, `next` is dropped without being run, so a caller that gets false must not wait for
    // it.
    if (!candy) return false;
    candy->OnSmallFoodClicked(std::move(next));
    return true;
}

bool LobbyHudAnswers::WatchStoreWindow(std::function<void()> on_close) {
    return _framework->Services().Get<StoreService>().WatchStoreWindow(std::move(on_close));
}

bool LobbyHudAnswers::OpenFindKeyWindow(ZarnRound& round, std::function<void()> on_close) {
    return _windows->OpenFindKeyWindow(round, std::move(on_close));
}

}  // namespace game
