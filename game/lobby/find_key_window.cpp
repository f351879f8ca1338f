/*
 * Compares the keys earned in a restaurant's world with the round's unlock cost and turns one
 * button into either an unlock or a jump to the key levels. Init has to follow on_create, because
 * it writes into the nodes found there. It also sets the button image's active flag, which
 * FindsKeys reads back on a tap, so that flag is the window's record of which case applies. Taps
 * and the guide's callback both end in OnButtonClicked.
 */
#include "game/lobby/find_key_window.h"

#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/lobby_notice.h"
#include "game/model/services/lobby_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

namespace {

// The keys earned in `world`: everything earned minus what the earlier worlds produced.
int world_keys(const ZarnWorld& world) {
    // With 120 keys in total and 80 produced before this world, the result is 40. Without a
    // currency manager the total counts as 0.
    const ZarnManager& zarn = world.Zarn();
    const int total = zarn.Currency() ? zarn.Currency()->TotalKeyCount() : 0;
    return total - zarn.ProduceKeyCountBeforeWorld(world.WorldId());
}

}  // namespace

// A lookup here may leave its pointer null, so Init and FindsKeys test each one before use.
void FindKeyWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Fragment1")) Property().CommonAnimationTransform = engine::Ref<engine::Object>(root);
    _own_count_text = find_component<engine::RichTextLabel>("Fragment1/Text1", nullptr, false);
    _button_text = find_component<engine::RichTextLabel>("Fragment1/Button/Text", nullptr, false);
    _key_rt = GetObject().Find("Fragment1/Button/Image");
    register_button("Fragment1/Button", [this] { OnButtonClicked(); });
    register_button("Fragment1/close", [this] { Close(); }, false);
}

void FindKeyWindow::Init(ZarnRound& round) {
    _round = &round;
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_FIND_KEYS_POP);
    ZarnWorld& world = round.Restaurant().World();
    const int keys = world_keys(world);
    // Reaching the price exactly is enough: 30 of 30 unlocks, 29 of 30 still searches.
    const bool short_of_keys = keys < round.TotalKeyUnlockCost();
    if (_own_count_text) _own_count_text->SetText(platform::Format("{0}/{1}", keys, round.TotalKeyUnlockCost()));
    if (_key_rt) _key_rt->SetActive(short_of_keys);
    if (_button_text)
        _button_text->SetText(world.Zarn().Translate(short_of_keys ? "&key.UI_button_find" : "&key.UI_frag_more_popup_title_text"));
}

bool FindKeyWindow::FindsKeys() const { return _key_rt && _key_rt->ActiveSelf(); }

void FindKeyWindow::on_open() {
    WorldGuideRequest request;
    request.step = PlayRestaurantFragmentStep;
    request.sub_step = 2;
    request.is_save = true;
    request.target = GetObject().Find("Fragment1/Button");
    request.has_circle = true;
    // The guide can call back after on_open has returned, so the callback holds a Ref and tests it
    // instead of capturing the bare window pointer.
    const engine::Ref<FindKeyWindow> self(this);
    request.inside = [self] {
        if (FindKeyWindow* window = self.Get()) window->OnButtonClicked();
    };
    Services().Get<WorldGuideSteps>().TryShowGuide(request);
}

void FindKeyWindow::OnButtonClicked() {
    // Until Init has supplied a round, a tap does nothing.
    if (!_round) return;
    ZarnRestaurant& restaurant = _round->Restaurant();
    ZarnManager& zarn = restaurant.World().Zarn();
    // The unlock itself runs inside the else-if condition, so a successful one falls through to
    // the events and the final Close, just as the search path does.
    if (FindsKeys()) {
        restaurant.World().OpenFindKeyLevelWindow();
    } else if (!zarn.UnlockRestaurant(restaurant)) {
        // Refused (no longer locked, or the keys cannot be paid): the player is told, and no
        // unlock is recorded.
        warning("the unlock of restaurant {0} was refused", restaurant.ID());
        ShowLobbyNotice(GetUIManager(), "&key.UI_unlock_restaurant_failed_tip", /*confirm_only=*/true);
        Close();
        return;
    }
    // Read after the branch above, so on the unlock path this is the balance once UnlockRestaurant
    // has run.
    const int key_count = zarn.Currency() ? zarn.Currency()->KeyCount() : 0;
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_FIND_KEYS_TAP_FIND, std::to_string(key_count));
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_FIND_KEY, /*is_auto=*/false);
    Close();
}

}  // namespace game
