/*
 * Wires up the invitation and result windows of the event restaurants. Both know their event only
 * by _kind and look up its texts, mode manager and activities through it when they are needed, so
 * a lookup can come back empty. The invitation leads into the event's world through EnterGame; the
 * result window leads out through ExitGame or on to the battle pass. A button whose lookup fails
 * logs an error, and the player stays in the current world.
 */
#include "game/events/event_restaurants/event_restaurant_windows.h"

#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/localize/translator.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/zarn_manager.h"

namespace game {

namespace {

// The window closes when the player taps outside "Root", which also plays its open and close.
void frame_on_root(vexa::WindowUI& window) {
    if (engine::Object* root = window.GetObject().Find("Root")) {
        window.Property().CommonAnimationTransform = root;
        window.Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
}

// The search runs anew at each call, so no window keeps a pointer to an activity. Null covers both
// a missing manager and an unknown name.
InnerActivity* find_activity(vexa::ServiceRegistry& services, std::string_view name) {
    InnerActivityManager* manager = services.Find<InnerActivityManager>();
    return manager ? manager->FindActivity(name) : nullptr;
}

}  // namespace

// ---- the invitation ----

InnerActivity* EventRestaurantWindow::Activity() const {
    return find_activity(const_cast<EventRestaurantWindow*>(this)->Services(), FactsOf(_kind).ActivityName);
}

void EventRestaurantWindow::on_create() {
    frame_on_root(*this);
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    // The name stays empty when the mode manager or its map is missing; the tips are still set,
    // with the empty name filled in.
    std::string name;
    if (EventRestaurantManager* manager = FindModeManager(Services(), _kind))
        if (const vexa::MapInWorldConfig* map = manager->GetCurMapConfig())
            name = translator.Translate(map->MapName, {});
    if (auto* tips = find_component<engine::RichTextLabel>("Root/Tips"))
        tips->SetText(translator.Translate(FactsOf(_kind).TipsKey, {name}));
    // Only the special restaurant's invitation has its player label filled.
    if (_kind == EventRestaurant::Special)
        if (auto* player = find_component<engine::RichTextLabel>("Root/Name"))
            player->SetText(translator.Translate("&key.UI_special_restaurant_player", {}));
    register_button("Root/PlayNowButton", [this] { on_playnow_clicked(); });
    register_button("Root/CloseButton", [this] { Close(); });
}

void EventRestaurantWindow::on_playnow_clicked() {
    // ClickedPlay stays false: the pop-up's close is recorded as a plain close, not as a level entered.
    ZarnManager* zarn = Services().Find<ZarnManager>();
    // The flag is saved before the world is entered and does not depend on the mode manager being
    // found. From then on the event's entry skips this invitation.
    if (vexa::CookStorage* cook = zarn ? zarn->Storage() : nullptr) SetShownFlag(*cook, _kind, true);
    if (EventRestaurantManager* manager = FindModeManager(Services(), _kind))
        manager->EnterGame();
    else
        error("no mode manager for world {0}: the event world is not entered", FactsOf(_kind).WorldId);
    Close();
}

// ---- the result ----

void EventResultWindow::on_create() {
    frame_on_root(*this);
    register_button("Root/CloseButton", [this] { Close(); });
    register_button("Root/ExitBtn", [this] { on_exit(); });
    register_button("Root/ClaimBtn", [this] { on_claim(); });
}

void EventResultWindow::on_exit() {
    // The window closes with the scene change.
    if (EventRestaurantManager* manager = FindModeManager(Services(), _kind))
        manager->ExitGame();
    else
        error("no mode manager for world {0}: the event world is not left", FactsOf(_kind).WorldId);
}

// The result window closes first, and stays closed even when the pass is not found.
void EventResultWindow::on_claim() {
    Close();
    if (InnerActivity* pass = find_activity(Services(), FactsOf(_kind).PassName))
        pass->OpenMainWindow();
    else
        error("no battle pass named {0} to open", FactsOf(_kind).PassName);
}

}  // namespace game
