/*
 * Compares the keys collected in a world with the keys that world can give, and offers either
 * finding more or unlocking the next world. Init must follow creation, since it fills the nodes
 * cached there and decides which button shows. Unlocking checks the next world's resources first,
 * then updates the progression, and finally hands over to the map's boat ride, which changes the
 * scene.
 */
#include "game/lobby/world_unlock_ui.h"

#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/lobby_notice.h"
#include "game/lobby/lobby_window_services.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

void WorldUnlockUI::on_create() {
    if (engine::Object* root = GetObject().Find("ROOT")) Property().CommonAnimationTransform = engine::Ref<engine::Object>(root);
    _own_count_text = find_component<engine::RichTextLabel>("ROOT/BgImage/MainGroup/Text_Z7", nullptr, false);
    _find_button = GetObject().Find("ROOT/BgImage/__BottomGroup/_FindButton");
    _unlock_button = GetObject().Find("ROOT/BgImage/__BottomGroup/_UnlockButton");
    _title = find_component<engine::RichTextLabel>("ROOT/BgImage/TitleGroup/__TitleText", nullptr, false);
    iconRoot = GetObject().Find("ROOT/BgImage/MainGroup/icons");
    register_button("ROOT/BgImage/__BottomGroup/_FindButton", [this] { OnFindClicked(); });
    register_button("ROOT/BgImage/__BottomGroup/_UnlockButton", [this] { OnUnlockClicked(); });
    register_button("ROOT/BgImage/TitleGroup/__CloseButton", [this] { Close(); }, false);
}

void WorldUnlockUI::Init(ZarnWorld& world, ZarnWorld& next_world) {
    _world = &world;
    _nextWorld = &next_world;
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_FIND_KEYS_POP);
    const ZarnManager& zarn = world.Zarn();
    // The total covers all worlds, so what earlier worlds can give is subtracted. With 57 keys in
    // total, 40 from before and 20 in this world, the text reads "17/20" and the find button
    // shows; at 60 it reads "20/20" and unlocking is offered.
    const int keys = (zarn.Currency() ? zarn.Currency()->TotalKeyCount() : 0) - zarn.ProduceKeyCountBeforeWorld(world.WorldId());
    if (_own_count_text) _own_count_text->SetText(platform::Format("{0}/{1}", keys, world.ProduceKeyCount()));
    const bool enough = keys >= world.ProduceKeyCount();
    if (_unlock_button) _unlock_button->SetActive(enough);
    if (_find_button) _find_button->SetActive(!enough);
    // Child 0 belongs to world 1, hence i + 1: next world 3 shows child 2 alone. An id beyond the
    // child count hides every icon.
    if (iconRoot)
        for (int i = 0; i < iconRoot->ChildCount(); ++i) iconRoot->Child(i)->SetActive(i + 1 == next_world.WorldId());
    if (_title) _title->SetText(zarn.Translate(platform::Format("&key.UI_world_name{0}", next_world.WorldId())));
}

// Reads the answer from the button Init switched, so it reflects the key count at that time and
// says nothing about resources.
bool WorldUnlockUI::CanUnlock() const { return _unlock_button && _unlock_button->ActiveSelf(); }

void WorldUnlockUI::OnFindClicked() {
    if (_world) _world->OpenFindKeyLevelWindow();
    Close();
}

void WorldUnlockUI::OnUnlockClicked() {
    if (!_world || !_nextWorld) return;
    vexa::UIManager* ui = GetUIManager();
    ZarnWorld* next = _nextWorld;
    // Both unfinished download states return with this window still open, so the player can tap
    // unlock again later.
    switch (next->ResourceState()) {
        case WorldResourceState::Downloading:
            ShowLobbyNotice(ui, "UI_new_world_is_download", true);
            return;
        case WorldResourceState::NotReady: {
            ZarnManager* zarn = &next->Zarn();
            const int next_id = next->WorldId();
            ShowLobbyNotice(ui, "UI_new_world_found", false, [zarn, next_id] {
                if (ZarnWorld* world = zarn->GetWorld(next_id)) zarn->Services().Get<WorldDownloadWindowOpener>().Open(*world);
            });
            return;
        }
        case WorldResourceState::Downloaded:
            break;
    }
    // The unlock comes before the ride because MoveBoat goes on to unlock the first restaurant and
    // schedule the lobby reload. If the world window or its map is absent, the world is still
    // unlocked, just without a ride.
    next->OnUnlock();
    if (ui) {
        ui->TryCloseWindow<WorldMainUI>();
        if (WorldUI* world_ui = ui->FindWindow<WorldUI>(std::string(WorldUI::DefaultPrefabPath)))
            if (WorldMapUI* map = world_ui->CurrentWorldMap()) map->MoveBoat();
    }
    Close();
}

}  // namespace game
