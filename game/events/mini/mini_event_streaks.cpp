/*
 * Answers the win streak questions of the level flow by passing them on to two activities. The
 * magic hat is held by reference and must outlive this object; the puppy house is looked up
 * through the magic hat's activity manager on every call, so its absence is an ordinary case and
 * reads as closed with no progress. The methods that open a window return whether it opened, which
 * tells the caller if its callbacks can still be expected.
 */
#include "game/events/mini/mini_event_streaks.h"

#include <memory>
#include <utility>

#include "framework/ui/ui_manager.h"
#include "game/events/mini/magic_hat_activity.h"
#include "game/events/mini/magic_hat_windows.h"
#include "game/events/mini/mini_event_common.h"
#include "game/events/mini/puppy_house_activity.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"

namespace game {

namespace {

// Runs `callback` once, when `window` has closed.
void on_closed_once(vexa::WindowUI& window, std::function<void()> callback) {
    if (!callback) return;
    // The function sits behind a shared pointer so that every copy of the handler sees the same
    // one. The exchange empties it before the call, so a second close, even one raised from inside
    // the callback, finds nothing to run.
    auto pending = std::make_shared<std::function<void()>>(std::move(callback));
    window.OnWindowClose.Connect([pending](vexa::WindowUI&) {
        if (*pending) std::exchange(*pending, nullptr)();
    });
}

}  // namespace

bool MiniEventStreaks::IsMagicHatOpen() { return _magic_hat.IsOpen(); }
int MiniEventStreaks::MagicHatProgress() { return _magic_hat.Streak(); }

bool MiniEventStreaks::OpenMagicHatWarning(std::function<void()> on_exit, std::function<void()> on_continue) {
    return _magic_hat.OpenWarning(std::move(on_exit), std::move(on_continue)) != nullptr;
}

PuppyHouseActivity* MiniEventStreaks::puppy_house() const {
    InnerActivityManager* manager = _magic_hat.ActivityManager();
    // The cast gives null both when no activity has that name and when the one found is of another
    // type.
    return manager ? dynamic_cast<PuppyHouseActivity*>(manager->FindActivity(activity_names::kPuppyHouse))
                   : nullptr;
}

bool MiniEventStreaks::IsPuppyHouseOpen() {
    PuppyHouseActivity* house = puppy_house();
    return house && house->IsOpen();
}

int MiniEventStreaks::PuppyHouseProgress() {
    PuppyHouseActivity* house = puppy_house();
    return house ? house->Streak() : 0;
}

bool MiniEventStreaks::OpenPuppyHouseWarning(std::function<void()> on_exit,
                                             std::function<void()> on_continue) {
    PuppyHouseActivity* house = puppy_house();
    // Without a puppy house the callbacks are dropped uncalled and the caller gets false.
    return house && house->OpenWarning(std::move(on_exit), std::move(on_continue)) != nullptr;
}

bool MiniEventStreaks::OpenMagicHatCard(const std::vector<BoostType>& activated_boosts, int reward_id,
                                        std::function<void()> on_close) {
    vexa::UIManager* ui = mini_events::UI(_magic_hat);
    auto* card = ui ? ui->OpenWindow<MagicHatRandomBoostUI>(vexa::UILayer::Common) : nullptr;
    // A card that opened but could not be filled is closed here before on_close is connected, so a
    // false return never runs that callback through this function; the caller has to go on by
    // itself.
    if (!card || !card->Init(activated_boosts, reward_id)) {
        if (card) card->Close();
        return false;
    }
    on_closed_once(*card, std::move(on_close));
    return true;
}

std::vector<int> MiniEventStreaks::GetActivateBoostList(const std::vector<BoostType>& activated_boosts,
                                                        const ZarnLevel* level) {
    return _magic_hat.GetActivateBoostList(activated_boosts, level);
}

}  // namespace game
