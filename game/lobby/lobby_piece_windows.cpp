/*
 * One object answers several small interfaces by opening windows on the Common layer and by
 * attaching views to scene nodes that already exist. Its window openers share one pattern: ask the
 * framework for the manager, open, log and return false on failure, otherwise initialise the
 * window and return true. The decoration calls first find or create a view on the given node, then
 * draw the current world on it and remember it, so that the later tick can reach it without being
 * given the node again.
 */
#include "game/lobby/lobby_piece_windows.h"

#include "engine/object.h"
#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/common_notice_windows.h"
#include "game/lobby/event_map_decoration_ui.h"
#include "game/lobby/new_restaurant_window.h"
#include "game/lobby/small_food_ui.h"
#include "game/lobby/world_update_download_window.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"

namespace game {

// Each interface is bound to this same object, so it has to stay in place for as long as the
// returned installations are held.
std::vector<vexa::ServiceRegistry::Installation> LobbyPieceWindows::Install(vexa::ServiceRegistry& services) {
    std::vector<vexa::ServiceRegistry::Installation> installed;
    installed.push_back(services.Install<CandyButtonFactory>(*this));
    installed.push_back(services.Install<NewRestaurantWindowOpener>(*this));
    installed.push_back(services.Install<WorldDownloadWindowOpener>(*this));
    installed.push_back(services.Install<EventMapDecorations>(*this));
    installed.push_back(services.Install<LevelNoticeWindow>(*this));
    installed.push_back(services.Install<TipWindowService>(*this));
    return installed;
}

vexa::BaseUI* LobbyPieceWindows::CreateSmallFoodUI(vexa::BaseUI& hud, engine::Object& node) {
    // The manager and the root come from the HUD that asks, which ties the new view to that HUD
    // and not to a window of its own.
    vexa::UIManager* ui = hud.GetUIManager();
    if (!ui) return nullptr;
    return vexa::BaseUI::Create<SmallFoodUI>(node, *ui, false, hud.RootUI());
}

bool LobbyPieceWindows::Open(ZarnRestaurant& restaurant) {
    vexa::UIManager* ui = _framework->UIManager();
    NewRestaurantWindow* window = ui ? ui->OpenWindow<NewRestaurantWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        vexa::Logger::Error("LobbyPieceWindows: the new restaurant window cannot be made");
        return false;
    }
    window->Init(restaurant);
    return true;
}

bool LobbyPieceWindows::Open(ZarnWorld& world) {
    vexa::UIManager* ui = _framework->UIManager();
    auto* window = ui ? ui->OpenWindow<WorldUpdateDownloadWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        vexa::Logger::Error("LobbyPieceWindows: the download window of world {0} cannot be made",
                            world.WorldId());
        return false;
    }
    window->Init(world);
    return true;
}

bool LobbyPieceWindows::Open(int level_id) {
    vexa::UIManager* ui = _framework->UIManager();
    LevelNoticeUI* window = ui ? ui->OpenWindow<LevelNoticeUI>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        vexa::Logger::Error("LobbyPieceWindows: the notice for level {0} cannot be made", level_id);
        return false;
    }
    window->Init(level_id);
    return true;
}

bool LobbyPieceWindows::Open(const std::string& message, const engine::Object& at, int offset_x,
                             int offset_y) {
    vexa::UIManager* ui = _framework->UIManager();
    TipWindow* window = ui ? ui->OpenWindow<TipWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) {
        vexa::Logger::Error("LobbyPieceWindows: the tip bubble cannot be made");
        return false;
    }
    window->Init(message, &at, offset_x, offset_y);
    return true;
}

EventMapDecorationUI* LobbyPieceWindows::decoration_on(engine::Object& root) {
    // Refreshes come repeatedly for the same node, so a decoration already there is reused;
    // without this each refresh would stack another one on it.
    if (auto* existing = root.GetComponent<EventMapDecorationUI>()) return existing;
    vexa::UIManager* ui = _framework->UIManager();
    if (!ui) return nullptr;
    // The decoration belongs to the map panel above it, which destroys it with the map.
    vexa::BaseUI* owner = nullptr;
    // The walk starts at the parent and stops at the nearest object that carries a BaseUI. If it
    // runs out of parents, the decoration is created with no root above it.
    for (engine::Object* at = root.Parent(); at && !owner; at = at->Parent())
        owner = at->GetComponent<vexa::BaseUI>();
    return vexa::BaseUI::Create<EventMapDecorationUI>(root, *ui, false, owner ? owner->RootUI() : nullptr);
}

void LobbyPieceWindows::RefreshPumpkin(WorldMapUI&, engine::Object& root) { DrawDecoration(root, false); }
void LobbyPieceWindows::RefreshLamp(WorldMapUI&, engine::Object& root) { DrawDecoration(root, true); }
void LobbyPieceWindows::Tick(WorldMapUI&, float dt) { TickDecoration(dt); }

EventMapDecorationUI* LobbyPieceWindows::DrawDecoration(engine::Object& root, bool christmas) {
    EventMapDecorationUI* decoration = decoration_on(root);
    // The view is found or created before the world is looked up, so a null result can still leave
    // an undrawn decoration on the node. In that case `_decoration` keeps its earlier value, and
    // the tick goes on with the one drawn before.
    ZarnManager* zarn = decoration ? decoration->Services().Find<ZarnManager>() : nullptr;
    ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr;
    if (!world) return nullptr;
    _decoration = decoration;
    if (christmas)
        decoration->RefreshLamp(*world);
    else
        decoration->RefreshPumpkin(*world);
    return decoration;
}

void LobbyPieceWindows::TickDecoration(float dt) {
    // The reference yields null once the decoration is destroyed with its map, which makes a late
    // tick do nothing.
    EventMapDecorationUI* decoration = _decoration.Get();
    ZarnManager* zarn = decoration ? decoration->Services().Find<ZarnManager>() : nullptr;
    if (!zarn) return;
    decoration->OnTick(dt, zarn->CurrentWorldID(), decoration->Services().Get<GameRandom>());
}

}  // namespace game
