/*
 * Builds the scrolling map of one world under the lobby window and routes taps on it. The window's
 * Init stores the two world ids, opening it creates a fresh map from them, and the map's Init
 * looks up the current, next and previous worlds, makes the markers, wires the buttons and takes
 * over the next world's download callbacks. Those callbacks then drive the download button until
 * the map is destroyed. Moving to another world ends the same way on each path: the new id goes
 * into storage and the lobby scene is entered again, so a map never switches world in place.
 */
#include "game/lobby/world_ui.h"

#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/skeleton_animation.h"
#include "engine/tween.h"
#include "engine/tweens.h"
#include "engine/ui_components.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/lobby_notice.h"
#include "game/lobby/lobby_window_services.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_restaurant_ui.h"
#include "game/lobby/world_unlock_ui.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/progression_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

namespace {

// Prefix for each node path below the scroll content. Child names are appended directly, so the
// trailing slash has to stay.
constexpr const char* kRestaurants = "MapLevel/Viewport/Content/Restaurants/";

}  // namespace

// ---- the map panel ----

bool WorldMapUI::event_mode() const {
    RestaurantModes& modes = Services().Get<RestaurantModes>();
    return modes.IsSpecialMode() || modes.IsFestivalMode() || modes.IsChristmasMode();
}

// Moves the content horizontally and keeps its current y. Does nothing when the content node or
// its RectTransform is missing, so callers need no check of their own.
void WorldMapUI::set_content_x(float x) {
    engine::Object* content = _content_rt.Get();
    if (auto* rect = content ? content->GetComponent<engine::RectTransform>() : nullptr) {
        const engine::Vector2 at = rect->AnchoredPosition();
        rect->SetAnchoredPosition({x, at.y});
    }
}

// Call once per map instance: markers are appended to the list and never cleared here. Without a
// manager it stops early, leaving the world pointers null and no callbacks registered.
void WorldMapUI::Init(std::int32_t world_id, std::int32_t last_world_id) {
    _world_id = world_id;
    _last_world_id = last_world_id;
    _zarn_manager = Services().Find<ZarnManager>();
    if (!_zarn_manager) {
        error("no ZarnManager: the map of world {0} shows nothing", world_id);
        return;
    }
    const bool events = event_mode();
    _zarn_world = _zarn_manager->GetWorld(world_id);
    _zarn_next_world = _zarn_manager->GetWorld(world_id + 1);
    // In an event mode the previous world comes from the caller, since id minus one need not be
    // where the player came from. Map 201 opened with last id 3 goes back to world 3, while
    // ordinary world 4 also goes back to 3 by subtraction.
    _zarn_last_world = events ? _zarn_manager->GetWorld(last_world_id) : _zarn_manager->GetWorld(world_id - 1);
    _content_rt = engine::Ref<engine::Object>(GetObject().Find("MapLevel/Viewport/Content"));

    if (_zarn_world) {
        RestaurantModes& modes = Services().Get<RestaurantModes>();
        // The same "Pumpkin" node serves as root for both event decorations; mode and world id
        // must both match before either refresh runs.
        if (engine::Object* root = GetObject().Find(std::string(kRestaurants) + "Pumpkin")) {
            if (modes.IsFestivalMode() && world_id == 201) Services().Get<EventMapDecorations>().RefreshPumpkin(*this, *root);
            if (modes.IsChristmasMode() && world_id == 202) Services().Get<EventMapDecorations>().RefreshLamp(*this, *root);
        }
        for (ZarnRestaurant* restaurant : _zarn_world->RestaurantList()) {
            const std::string path = std::string(kRestaurants) + "restaurant" + std::to_string(restaurant->ID());
            // A restaurant in the data without a node in this map's template is skipped, so the
            // marker list can be shorter than the world's restaurant list.
            if (!GetObject().Find(path)) continue;
            if (WorldRestaurantUI* marker = create_ui<WorldRestaurantUI>(path)) {
                marker->Init(*restaurant);
                _restaurant_ui_list.push_back(marker);
            }
        }
    }

    engine::Object* next_train = GetObject().Find(std::string(kRestaurants) + "NextWorldButton");
    if (next_train) {
        // The train and the "ComingSoon" node below are opposites: with a next world the train
        // shows, without one the other does.
        next_train->SetActive(_zarn_next_world != nullptr);
        register_button(std::string(kRestaurants) + "NextWorldButton", [this] { on_next_world_train_clicked(); }, false);
    }
    if (GetObject().Find(std::string(kRestaurants) + "LastWorldButton")) {
        // World 1 hides this train. Event ids such as 201 pass the test too, so the way back stays
        // visible there.
        GetObject().Find(std::string(kRestaurants) + "LastWorldButton")->SetActive(world_id >= 2);
        register_button(std::string(kRestaurants) + "LastWorldButton", [this] { on_last_world_train_clicked(); }, false);
    }
    if (engine::Object* soon = GetObject().Find(std::string(kRestaurants) + "ComingSoon")) {
        soon->SetActive(_zarn_next_world == nullptr);
        register_button(std::string(kRestaurants) + "ComingSoon", [this] { show_coming_soon(); }, false);
    }

    // The start position is set in steps and the last write wins: 0 by default, ManyRestaurantsX
    // once five restaurants are unlocked, and at the end of Init EventModeX over both in an event
    // mode. The count is taken from the manager's current world, which is not necessarily the
    // world this map shows.
    set_content_x(0.f);
    int open_count = 0;
    if (ZarnWorld* current = _zarn_manager->CurrentWorld())
        for (const ZarnRestaurant* restaurant : current->RestaurantList())
            if (restaurant->IsUnlocked()) ++open_count;
    if (open_count >= 5) set_content_x(ManyRestaurantsX);

    const std::string download = std::string(kRestaurants) + "DownloadButton";
    if (engine::Object* button = GetObject().Find(download)) {
        _download_button = engine::Ref<engine::Object>(button);
        if (auto* image = find_component<engine::Image>(download + "/Image", nullptr, false)) {
            _download_image = engine::Ref<engine::Image>(image);
            image->SetFillAmount(0.f);
        }
        if (auto* text = find_component<engine::RichTextLabel>(download + "/TextProgress", nullptr, false))
            _download_progress_text = engine::Ref<engine::RichTextLabel>(text);
        _download_not_start_rt = engine::Ref<engine::Object>(GetObject().Find(download + "/DownLoadButton"));
        const bool next_downloaded =
            _zarn_next_world && _zarn_next_world->ResourceState() == WorldResourceState::Downloaded;
        // The button also stays visible when there is no next world; a tap then gives the
        // coming-soon notice. World 2 never shows it.
        button->SetActive(!next_downloaded && world_id != 2);
        if (engine::Object* mark = _download_not_start_rt.Get())
            mark->SetActive(_zarn_next_world && _zarn_next_world->ResourceState() == WorldResourceState::NotReady);
        register_button(download, [this] { on_download_world_clicked(); }, false);
    }
    if (_zarn_next_world) {
        // The world keeps one listener of each kind: the map is the one while it stands.
        const engine::Ref<WorldMapUI> self(this);
        // Plain assignment, so any listener set earlier is replaced. The lambdas hold a Ref
        // instead of a raw pointer and do nothing once the map is gone.
        _zarn_next_world->DownloadProgressCallback = [self](float p) {
            if (WorldMapUI* map = self.Get()) map->OnDownloadProgress(p);
        };
        _zarn_next_world->DownloadFinishedCallback = [self] {
            if (WorldMapUI* map = self.Get()) map->OnDownloadFinished();
        };
        // Remembers that the callbacks are this map's, so that on_destroy clears them only if Init
        // got this far.
        _subscribed = true;
    }
    if (events) set_content_x(EventModeX);
}

void WorldMapUI::on_destroy() {
    if (_subscribed && _zarn_next_world) {
        _zarn_next_world->DownloadProgressCallback = nullptr;
        _zarn_next_world->DownloadFinishedCallback = nullptr;
    }
    _subscribed = false;
}

// Progress is a fraction from 0 to 1. The first report hides the not-started mark, and the
// percentage is cut rather than rounded: 0.456 fills the image to 0.456 and reads "45%".
void WorldMapUI::OnDownloadProgress(float progress) {
    if (engine::Object* mark = _download_not_start_rt.Get(); mark && mark->ActiveSelf()) mark->SetActive(false);
    if (engine::Image* image = _download_image.Get()) image->SetFillAmount(progress);
    if (engine::RichTextLabel* text = _download_progress_text.Get())
        text->SetText(std::to_string(static_cast<int>(progress * 100.f)) + "%");
}

void WorldMapUI::OnDownloadFinished() {
    if (engine::Object* button = _download_button.Get()) button->SetActive(false);
}

void WorldMapUI::show_coming_soon() { ShowLobbyNotice(GetUIManager(), "UI_new_world_coming_soon_text", true); }

// Offers the download only while the next world's resources are NotReady. Any other state,
// Downloaded included, gets the already-downloading notice and starts nothing.
void WorldMapUI::on_download_world_clicked() {
    if (!_zarn_next_world) {
        show_coming_soon();
        return;
    }
    if (_zarn_next_world->ResourceState() != WorldResourceState::NotReady) {
        ShowLobbyNotice(GetUIManager(), "UI_new_world_is_download", true);
        return;
    }
    ZarnManager* zarn = _zarn_manager;
    const int next_id = _zarn_next_world->WorldId();
    // The closure keeps the manager and an id, not this map, and looks the world up again when it
    // runs, so it does not depend on the map still standing.
    ShowLobbyNotice(GetUIManager(), "UI_new_world_found", false, [zarn, next_id] {
        if (ZarnWorld* next = zarn->GetWorld(next_id)) zarn->Services().Get<ResourceUpdater>().CheckUpdateWorldResource(*next);
    });
}

void WorldMapUI::on_next_world_train_clicked() {
    if (!_zarn_next_world) {
        show_coming_soon();
        return;
    }
    ZarnManager* zarn = _zarn_manager;
    const int next_id = _zarn_next_world->WorldId();
    // Resources are settled before progress: only a Downloaded world gets past the switch. Then an
    // unlocked world is entered at once, and a locked one opens the unlock window.
    switch (_zarn_next_world->ResourceState()) {
        case WorldResourceState::NotReady:
            ShowLobbyNotice(GetUIManager(), "UI_new_world_found", false, [zarn, next_id] {
                if (ZarnWorld* next = zarn->GetWorld(next_id)) zarn->Services().Get<WorldDownloadWindowOpener>().Open(*next);
            });
            return;
        case WorldResourceState::Downloading:
            ShowLobbyNotice(GetUIManager(), "UI_new_world_is_download", true);
            return;
        case WorldResourceState::Downloaded:
            break;
    }
    if (_zarn_next_world->State() == WorldState::Unlocked) {
        reload(_zarn_next_world);
        return;
    }
    if (_zarn_world) Services().Get<WorldUnlockWindow>().Open(*_zarn_world, *_zarn_next_world, nullptr);
}

void WorldMapUI::on_last_world_train_clicked() {
    // Modes are switched off before the reload, so the lobby is entered again with no event mode
    // active.
    Services().Get<RestaurantModes>().SwitchOffModes();
    reload(_zarn_last_world);
}

void WorldMapUI::reload(ZarnWorld* world) {
    if (!world) {
        error("the reload world is null ");
        return;
    }
    // The id is stored before EnterLobby, so the lobby coming up already finds the new world in
    // storage. The same order holds at the end of the boat ride.
    if (vexa::CookStorage* storage = _zarn_manager ? _zarn_manager->Storage() : nullptr)
        storage->SetCurWorldId(world->WorldId());
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
}

// Starts the ride and unlocks the next world's first restaurant right away, while the scene change
// waits BoatRideSeconds, the length of the tween. A map without a boat node still unlocks and
// still changes scene.
void WorldMapUI::MoveBoat() {
    set_content_x(BoatRideX);
    if (engine::Object* boat = GetObject().Find(std::string(kRestaurants) + "boat")) {
        if (auto* skeleton = boat->GetComponent<engine::SkeletonAnimation>()) skeleton->SetAnimation(0, "move", true);
        if (auto* rect = boat->GetComponent<engine::RectTransform>()) {
            const engine::Vector2 at = rect->AnchoredPosition();
            // InBack pulls slightly backwards before moving on. From (100, 50) the boat ends at
            // (500, 250).
            engine::Tweens::AnchorMove(*rect, {at.x + 400.f, at.y + 200.f}, BoatRideSeconds)->SetEase(engine::Ease::InBack);
        }
    }
    if (!_zarn_manager || !_zarn_next_world) return;
    if (ZarnRestaurant* first = _zarn_next_world->FirstRestaurant()) _zarn_manager->UnlockRestaurant(*first);
    ZarnManager* zarn = _zarn_manager;
    const int next_id = _zarn_next_world->WorldId();
    delay_call(
        [zarn, next_id] {
            if (vexa::CookStorage* storage = zarn->Storage()) storage->SetCurWorldId(next_id);
            zarn->Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
        },
        BoatRideSeconds);
}

void WorldMapUI::on_tick(float dt) {
    if (_world_id != 201) return;
    Services().Get<EventMapDecorations>().Tick(*this, dt);
}

// ---- the window ----

void WorldUI::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
}

void WorldUI::Init(std::int32_t world_id, std::int32_t last_world_id) {
    _world_id = world_id;
    _last_world_id = last_world_id;
}

// Needs Init first, because the ids stored there choose the template: world 3 loads
// "World3/restaurants_Vexa". The old map is destroyed before the new one is built, so its
// on_destroy cannot clear callbacks the new map has just set.
void WorldUI::on_open() {
    if (WorldMapUI* old = _current_world_map.Get()) destroy_ui(old, /*destroy_object=*/true, /*drop_from_record=*/true);
    WorldMapUI* map = create_ui<WorldMapUI>(platform::Format("World{0}/restaurants_Vexa", _world_id), &GetObject());
    _current_world_map = engine::Ref<WorldMapUI>(map);
    if (map)
        map->Init(_world_id, _last_world_id);
    else
        error("no map template for world {0}", _world_id);
}

void WorldUI::on_tick(float dt) {
    RestaurantModes& modes = Services().Get<RestaurantModes>();
    // Together with the id test in the map's on_tick, decorations tick only on map 201 and only in
    // festival or Christmas mode.
    if (!modes.IsFestivalMode() && !modes.IsChristmasMode()) return;
    if (WorldMapUI* map = _current_world_map.Get()) map->on_tick(dt);
}

}  // namespace game
