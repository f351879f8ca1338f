/*
 * Drives one restaurant's marker on the world map. WorldRestaurantUI listens to its restaurant's
 * signals and, in Refresh, turns the restaurant's state and download state into a download button
 * and an animation state, which WorldRestaurantAnimationUI plays. Init must run before the marker
 * does anything useful, since Refresh and OnClicked return at once without a restaurant. When the
 * opening animation is over, control comes back through OnRestaurantUnlocked, which redraws the
 * marker and leads to the new restaurant window, with a guide step first if that step isn't
 * finished. Callbacks handed to windows and guides hold a Ref, because they can run after the
 * marker is gone.
 */
#include "game/lobby/world_restaurant_ui.h"

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/find_key_window.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/lobby_window_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

namespace {

// The same step number is checked, shown and saved in OnRestaurantUnlocked, so the three uses have
// to agree or the guide would come back after it was finished.
constexpr int kUnlockNewRestaurantStep = 111085;
constexpr int kUnlockNewRestaurantTutorial = 10017;

bool event_mode(const vexa::BaseUI& piece) {
    RestaurantModes& modes = piece.Services().Get<RestaurantModes>();
    return modes.IsSpecialMode() || modes.IsFestivalMode() || modes.IsChristmasMode();
}

// Does nothing without a UI manager. Callbacks left out are passed on empty, as for the plain
// messages that need just a confirm button.
void notice(vexa::UIManager* ui, std::string content, std::string confirm, bool show_close, bool show_cancel,
            std::function<void()> on_confirm = {}, std::function<void()> on_cancel = {}) {
    if (!ui) return;
    vexa::CommonWindow::Data data;
    data.Content = std::move(content);
    data.Confirm = std::move(confirm);
    data.ShowClose = show_close;
    data.ShowCancel = show_cancel;
    data.OnConfirm = std::move(on_confirm);
    data.OnCancel = std::move(on_cancel);
    ui->OpenCommonWindow(std::move(data));
}

}  // namespace

// ---- the animated part ----

void WorldRestaurantAnimationUI::Init(WorldRestaurantUI& restaurant_ui, int map_id) {
    // Runs again each time the marker is given a restaurant. The map id serves the log message
    // alone, and the animator may be missing, in which case play just records the state's name.
    _restaurant_ui = engine::Ref<WorldRestaurantUI>(&restaurant_ui);
    _map_id = map_id;
    _animator = GetObject().GetComponent<engine::Animator>();
}

void WorldRestaurantAnimationUI::play(const std::string& state) {
    _played = state;
    if (_animator) _animator->Play(state);
}

void WorldRestaurantAnimationUI::Lock() { play(_animation_name_lock); }
void WorldRestaurantAnimationUI::Unlocking() { play(_animation_name_unlocking); }
void WorldRestaurantAnimationUI::Current() { play(_animation_name_current); }
void WorldRestaurantAnimationUI::Completed() { play(_animation_name_completed); }

void WorldRestaurantAnimationUI::Open() {
    play(_animation_name_open);
    vexa::UIManager* ui = GetUIManager();
    // Leaves before touch is switched off, because without the UI manager nothing could switch it
    // on again.
    if (!ui) return;
    // Until the clip's end event, or at the latest after this long.
    ui->SetEnableTouch(false);
    delay_call([ui] { ui->SetEnableTouch(true); }, OpenTouchOffSeconds);
}

// Touch comes back before the guide or the window appears, since both need the player's input. A
// finished guide step goes straight to the window; otherwise the window waits for the guide's
// answer.
void WorldRestaurantAnimationUI::OnRestaurantUnlocked() {
    WorldRestaurantUI* marker = _restaurant_ui.Get();
    if (marker) marker->Refresh();
    if (vexa::UIManager* ui = GetUIManager()) ui->SetEnableTouch(true);
    WorldGuideSteps& guides = Services().Get<WorldGuideSteps>();
    if (guides.IsStepFinished(kUnlockNewRestaurantStep)) {
        open_new_restaurant();
        return;
    }
    const engine::Ref<WorldRestaurantAnimationUI> self(this);
    WorldGuideRequest request;
    request.step = kUnlockNewRestaurantStep;
    request.sub_step = 2;
    request.is_save = true;
    request.touch_anywhere = true;
    request.has_circle = false;
    request.show_arrow = false;
    request.tutorial_id = kUnlockNewRestaurantTutorial;
    request.is_transparent = true;
    request.inside = [self] {
        if (WorldRestaurantAnimationUI* part = self.Get()) part->open_new_restaurant();
    };
    // A tap outside saves the step and hides the guide here, then opens the window, so both kinds
    // of tap lead to the same place.
    request.outside = [self] {
        WorldRestaurantAnimationUI* part = self.Get();
        if (!part) return;
        WorldGuideSteps& steps = part->Services().Get<WorldGuideSteps>();
        steps.SaveStep(kUnlockNewRestaurantStep);
        steps.HideGuide();
        part->open_new_restaurant();
    };
    guides.TryShowGuide(request);  // refused: the window waits for the next visit
}

void WorldRestaurantAnimationUI::open_new_restaurant() {
    WorldRestaurantUI* marker = _restaurant_ui.Get();
    ZarnRestaurant* restaurant = marker ? marker->Restaurant() : nullptr;
    if (!restaurant) return;
    // The window opens when the restaurant's resources are on the device. In the other states a
    // log line is all that happens.
    if (restaurant->ResourceState() == RestaurantResourceState::Downloaded)
        Services().Get<NewRestaurantWindowOpener>().Open(*restaurant);
    else
        log("map{0}分享图资源尚未加载", _map_id);
}

// ---- the marker ----

void WorldRestaurantUI::on_create() {
    _lock_rt = engine::Ref<engine::Object>(GetObject().Find("restaurant/lock"));
    _lock_key_text = find_component<engine::RichTextLabel>("restaurant/lock/KeyText", nullptr, false);
    _current_rt = engine::Ref<engine::Object>(GetObject().Find("restaurant/current"));
    _current_name_text = find_component<engine::RichTextLabel>("restaurant/current/NameText", nullptr, false);
    _download_button = engine::Ref<engine::Object>(GetObject().Find("restaurant/MapDownloadBtn"));
    _download_image = find_component<engine::Image>("restaurant/MapDownloadBtn/Image", nullptr, false);
    _download_progress_text = find_component<engine::RichTextLabel>("restaurant/MapDownloadBtn/TextProgress", nullptr, false);
    _download_not_start_rt = GetObject().Find("restaurant/MapDownloadBtn/DownLoadButton");
    // The marker and its download button share one handler, as OnClicked decides by state what a
    // click means.
    register_button([this] { OnClicked(); }, false);
    if (_download_button) register_button("restaurant/MapDownloadBtn", [this] { OnClicked(); }, false);
    // The animated part exists only if the prefab has this node, so its users test _animator_ui
    // first.
    if (GetObject().Find("restaurant")) _animator_ui = engine::Ref<WorldRestaurantAnimationUI>(create_ui<WorldRestaurantAnimationUI>("restaurant"));
}

void WorldRestaurantUI::Init(ZarnRestaurant& restaurant) {
    // Lets go of the previous restaurant first, so a marker that is initialised again doesn't
    // react to two. The new one is kept as a plain pointer and has to live until the marker is
    // destroyed or given another.
    disconnect();
    _restaurant = &restaurant;
    _refresh_id = restaurant.RestaurantRefreshCallBack.Connect([this] { Refresh(); });
    _failed_id = restaurant.DownloadResourceFailedCallback.Connect([this] { OnDownloadFailed(); });
    _finished_id = restaurant.DownloadFinishedCallback.Connect([this] { Refresh(); });
    _progress_id = restaurant.DownloadProgressCallback.Connect([this](float p) { OnDownloadProgress(p); });
    // Comes before Refresh, which plays a state and needs the animator to have been looked up.
    if (WorldRestaurantAnimationUI* animation = _animator_ui.Get()) animation->Init(*this, restaurant.ID());
    if (_current_name_text) _current_name_text->SetText(restaurant.World().Zarn().Translate(restaurant.Config().MapName));
    Refresh();
}

void WorldRestaurantUI::disconnect() {
    // Makes the call harmless before the first Init. The pointer itself isn't cleared here: Init
    // overwrites it, and on_destroy sets it to null so that later calls return early.
    if (!_restaurant) return;
    _restaurant->RestaurantRefreshCallBack.Disconnect(_refresh_id);
    _restaurant->DownloadResourceFailedCallback.Disconnect(_failed_id);
    _restaurant->DownloadFinishedCallback.Disconnect(_finished_id);
    _restaurant->DownloadProgressCallback.Disconnect(_progress_id);
}

void WorldRestaurantUI::on_destroy() {
    disconnect();
    _restaurant = nullptr;
}

void WorldRestaurantUI::show_progress(float progress) {
    if (_download_image) _download_image->SetFillAmount(progress);
    // The percentage is cut, not rounded: 0.429 shows as 42% and 0.999 as 99%.
    if (_download_progress_text) _download_progress_text->SetText(std::to_string(static_cast<int>(progress * 100.f)) + "%");
}

void WorldRestaurantUI::Refresh() {
    ZarnRestaurant* r = _restaurant;
    WorldRestaurantAnimationUI* animation = _animator_ui.Get();
    if (!r) return;
    engine::Object* download = _download_button.Get();
    // A restaurant in development returns here, so it shows as locked with no download button,
    // whatever its resource state or the current event mode.
    if (r->State() == RestaurantState::Developing) {
        if (download) download->SetActive(false);
        if (animation) animation->Lock();
        return;
    }
    switch (r->ResourceState()) {
        case RestaurantResourceState::Downloaded:
            if (download) download->SetActive(false);
            break;
        case RestaurantResourceState::Downloading:
            if (download) download->SetActive(true);
            if (_download_not_start_rt) _download_not_start_rt->SetActive(false);
            show_progress(r->ResourceDownloadProgress());
            break;
        case RestaurantResourceState::NotReady:
            if (download) download->SetActive(true);
            if (_download_not_start_rt) _download_not_start_rt->SetActive(true);
            show_progress(0.f);
            break;
    }
    ZarnWorld& world = r->World();
    ZarnManager& zarn = world.Zarn();
    ZarnRestaurant* next = world.FindNextRestaurant(*r);
    ZarnRestaurant* previous = world.FindPreviousRestaurant(*r);
    const bool played = r->GetRestaurantOpenAnimationPlayed();
    if (animation) {
        switch (r->State()) {
            case RestaurantState::Unlocked:
                // The opening clip comes first if it hasn't been played. After that, the
                // restaurant is current when there is none after it, or when the next one is
                // locked and the next world is too. With the next one open, or the next world
                // unlocked, it shows as completed.
                if (!played)
                    animation->Open();
                else if (!next || (next->State() == RestaurantState::Locked && !zarn.IsNextWorldUnlocked()))
                    animation->Current();
                else
                    animation->Completed();
                break;
            case RestaurantState::Locked:
                // Just the first locked restaurant after an open one shows its key count. Those
                // further on, and one with nothing before it, show the plain lock.
                if (previous && previous->State() != RestaurantState::Locked) {
                    animation->Unlocking();
                    if (_lock_key_text) {
                        // Keys that the earlier worlds yield are taken off, so the count is for
                        // this world. With 130 keys in total, 100 of them from before and a cost
                        // of 40, the label reads 30/40.
                        const int keys = (zarn.Currency() ? zarn.Currency()->TotalKeyCount() : 0) -
                                         zarn.ProduceKeyCountBeforeWorld(world.WorldId());
                        _lock_key_text->SetText(platform::Format("{0}/{1}", keys, r->TotalKeyUnlockCost()));
                    }
                } else {
                    animation->Lock();
                }
                break;
            case RestaurantState::Completed: {
                const ZarnRestaurantUpgrade* upgrade = r->Upgrade();
                if (upgrade && (upgrade->HasNewUnlockItem() || upgrade->IsAllMaxLevel())) {
                    // Shown as completed once the next restaurant is open and this one's opening
                    // clip has been played, otherwise as current.
                    if (next && played && next->State() != RestaurantState::Locked)
                        animation->Completed();
                    else
                        animation->Current();
                }
                break;
            }
            // Already handled by the early return above; the case keeps the switch complete.
            case RestaurantState::Developing:
                break;
        }
        // Comes after the switch so that it has the last word: in an event mode the marker ends up
        // as current whatever was chosen above.
        if (event_mode(*this)) animation->Current();
    }
}

void WorldRestaurantUI::OnDownloadProgress(float progress) {
    // A progress signal that arrives when no download is running is ignored. Otherwise it would
    // bring back the button that Refresh hid at the end.
    if (!_restaurant || _restaurant->ResourceState() != RestaurantResourceState::Downloading) return;
    if (engine::Object* download = _download_button.Get()) download->SetActive(true);
    if (_download_not_start_rt) _download_not_start_rt->SetActive(false);
    show_progress(progress);
}

// Confirm starts the download again and cancel redraws the marker from the restaurant's actual
// state. The restaurant is read when the player answers, so it is the one the marker holds at that
// moment.
void WorldRestaurantUI::OnDownloadFailed() {
    const engine::Ref<WorldRestaurantUI> self(this);
    notice(
        GetUIManager(), "&key.UI_Restaurant_res_dpwload_fail", "Retry", /*show_close=*/false, /*show_cancel=*/true,
        [self] {
            if (WorldRestaurantUI* marker = self.Get(); marker && marker->Restaurant())
                marker->Restaurant()->StartDownloadResource();
        },
        [self] {
            if (WorldRestaurantUI* marker = self.Get()) marker->Refresh();
        });
}

// The checks run from the strongest obstacle down: in development, then resources, then event
// modes, then the lock. Event modes come before the lock, so during an event a locked restaurant
// still opens the event's window.
void WorldRestaurantUI::OnClicked() {
    ZarnRestaurant* r = _restaurant;
    if (!r) return;
    vexa::UIManager* ui = GetUIManager();
    if (r->State() == RestaurantState::Developing) {
        notice(ui, "&key.UI_coming_soon_text", "&key.UI_button_confirm", false, false);
        return;
    }
    switch (r->ResourceState()) {
        case RestaurantResourceState::NotReady: {
            const engine::Ref<WorldRestaurantUI> self(this);
            // The download waits for the player's consent: closing or cancelling this window
            // starts nothing.
            notice(ui, "&key.UI_download_resources_tip", "&key.UI_button_confirm", true, true, [self] {
                if (WorldRestaurantUI* marker = self.Get(); marker && marker->Restaurant())
                    marker->Restaurant()->StartDownloadResource();
            });
            return;
        }
        case RestaurantResourceState::Downloading:
            notice(ui, "&key.UI_downloading_resources_tip", "&key.UI_button_confirm", false, false);
            return;
        case RestaurantResourceState::Downloaded:
            break;
    }
    RestaurantModes& modes = Services().Get<RestaurantModes>();
    if (modes.IsSpecialMode()) {
        r->OpenSpecialLevelWindow();
    } else if (modes.IsFestivalMode()) {
        r->OpenFestivalLevelWindow();
    } else if (modes.IsChristmasMode()) {
        r->OpenChristmasLevelWindow();
    } else if (r->State() == RestaurantState::Locked) {
        // The key window is given the restaurant's first round, so an empty round list opens
        // nothing.
        if (!r->RoundList().empty() && ui)
            if (FindKeyWindow* window = ui->OpenWindow<FindKeyWindow>(vexa::UILayer::Common))
                window->Init(*r->RoundList().front());
    } else {
        LevelChooseUI* window = nullptr;
        // The call reports success and fills in the window separately, and both are tested before
        // the window is used.
        if (r->OpenLevelWindow(window) && window) window->FocusLevel(r->FindLevel(), true);
    }
}

}  // namespace game
