/*
 * Builds the small windows around a tile-match game: the offer to go on when the time ran out, the
 * reward display, the help and the level reward list. The first two are set up in two steps:
 * on_create finds the nodes and binds the buttons, then the opener calls Init with the values and
 * callbacks. Each of those two takes one answer, guarded by a flag, and runs its callback before
 * closing. The help window instead waits for an animation event, which RegisterMinigameComponents
 * binds by name.
 */
#include "game/features/minigames/tile_match_small_windows.h"

#include <string>
#include <utility>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/analytics/item_change_param.h"
#include "framework/localize/translator.h"
#include "game/features/minigames/tile_match_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"

namespace game {

namespace {

void set_text(const engine::Ref<engine::RichTextLabel>& label, const std::string& text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(text);
}

}  // namespace

// ---- the continue offer ----

void TileMatchTapToPlayContinue::on_create() {
    _freeToPlay = GetObject().Find("Content/PlayLevelButton/PlayLevel");
    _payToPlay = GetObject().Find("Content/PlayLevelButton/PayToContinue");
    _priceText = find_component<engine::RichTextLabel>("Content/PlayLevelButton/PayToContinue/Text");
    _infoText = find_component<engine::RichTextLabel>("Content/InfoText");
    register_button("Content/PlayLevelButton", [this] { on_continue(); });
    register_button("Content/CloseButton", [this] { on_give_up(); });
    // The look follows the saved free continue and is chosen before Init supplies a price, so the
    // price label gets its text even while its button is hidden.
    const TileMatchManager* manager = Services().Find<TileMatchManager>();
    const bool free = manager && manager->HasFreeTimes();
    if (engine::Object* look = _freeToPlay.Get()) look->SetActive(free);
    if (engine::Object* look = _payToPlay.Get()) look->SetActive(!free);
}

// Clears the answer along with taking the callbacks, so each Init starts a new offer. The price is
// kept and charged as it stands in on_continue, so the player pays the number shown.
void TileMatchTapToPlayContinue::Init(std::function<void()> continueCallback,
                                      std::function<void()> giveUpCallback, int extraSeconds, int price) {
    _continueCallback = std::move(continueCallback);
    _giveUpCallback = std::move(giveUpCallback);
    _price = price;
    _answered = false;
    set_text(_infoText, Services().Get<vexa::Translator>().Translate("&key.UI_tilematch_continue_info",
                                                                     {std::to_string(extraSeconds)}));
    set_text(_priceText, std::to_string(price));
}

// Settles the payment first and runs the callback only once that succeeded. The free continue is
// asked for again here, not remembered from on_create; while it is there, no diamonds are taken
// whatever price Init was given. A refused payment returns with _answered still false, so the same
// button can be pressed again.
void TileMatchTapToPlayContinue::on_continue() {
    if (_answered) return;
    TileMatchManager* manager = Services().Find<TileMatchManager>();
    if (!manager) return;
    if (manager->HasFreeTimes()) {
        manager->SetRetryFreeTimeConsumed();
    } else {
        ZarnCurrencyManager* wallet = manager->Wallet();
        if (!wallet ||
            !wallet->CostDiamond(_price, vexa::ItemChangeParam(vexa::ItemReason::REASON_COIN_GAME_TILE_MATCH),
                                 true)) {
            // Short of diamonds: the store opens above, and the offer stays for when they are bought.
            Services().Get<StoreService>().OpenStoreWindow(RevenuePlacement::CoinGame,
                                                           StorePageType::Breviary, StoreFocusType::GiftBag);
            return;
        }
    }
    // Set before the callback runs, so a second tap or a give-up reached from inside it finds the
    // offer already answered.
    _answered = true;
    if (auto callback = std::exchange(_continueCallback, nullptr)) callback();
    _giveUpCallback = nullptr;
    Close();
}

// The counterpart of on_continue: whichever completes first sets _answered and drops the other
// callback, so one offer cannot both resume and end the game.
void TileMatchTapToPlayContinue::on_give_up() {
    if (_answered) return;
    _answered = true;
    _continueCallback = nullptr;
    if (auto callback = std::exchange(_giveUpCallback, nullptr)) callback();
    Close();
}

// ---- the end of a game ----

void TileMatchClaimRewardWindow::on_create() {
    Property().UseCommonAnimation = false;
    _content_rt = GetObject().Find("ContentGroup");
    _reward_rt = GetObject().Find("ContentGroup/RewardGroup");
    _levelText = find_component<engine::RichTextLabel>("ContentGroup/TileMatchRewardImage/Level");
    _levelInfoText = find_component<engine::RichTextLabel>("ContentGroup/LevelInfoText");
    register_button("ContentGroup/Button", [this] { on_claim(); });
    // Sounds are held back while a window is made; this one belongs to its making.
    play_sound("sfx_ui_open_reward_window", /*force_play=*/true);
}

void TileMatchClaimRewardWindow::on_close() { clear_cells(); }

// Displays the rewards without granting them: TileMatchWindow::tryFinishGame hands them to the
// wallet before it calls this.
TileMatchClaimRewardWindow* TileMatchClaimRewardWindow::Init(int level,
                                                             std::vector<RewardData> reward_data_list,
                                                             std::function<void()> close_callback) {
    _close_callback = std::move(close_callback);
    _claimed = false;
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    const std::vector<std::string> args{std::to_string(level)};
    set_text(_levelText, translator.Translate("&key.UI_tile_match_game_reward_level", args));
    set_text(_levelInfoText, translator.Translate("&key.UI_tile_match_game_reward_level_info", args));
    // The cells are made once the window is open.
    const int generation = ++_fill_generation;
    // Two calls of Init before the open leave fills numbered 1 and 2; the first finds 2 in
    // _fill_generation and returns, so the cells are made once.
    const engine::Ref<TileMatchClaimRewardWindow> self(this);
    WhenOpen([self, generation, rewards = std::move(reward_data_list)] {
        TileMatchClaimRewardWindow* me = self.Get();
        if (!me || generation != me->_fill_generation) return;
        me->fill_cells(rewards, std::string(ItemPrefabPath), me->_reward_rt.Get(), "IconImage", "Text");
        if (engine::Object* content = me->_content_rt.Get())
            if (auto* rect = content->GetComponent<engine::RectTransform>()) rect->RebuildLayoutNow();
    });
    return this;
}

// The cells must fly before Close, because on_close clears them. The callback may be null, as it
// is when the tile-match window opens this one.
void TileMatchClaimRewardWindow::on_claim() {
    if (_claimed) return;
    _claimed = true;
    fly_cells();
    if (auto callback = std::exchange(_close_callback, nullptr)) callback();
    Close();
}

// ---- help ----

void TileMatchHelpWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    // The button covering the whole window.
    register_button([this] { on_tap(); }, /*check_error=*/false);
}

void TileMatchHelpWindow::on_open() {
    // Lowered before Play, so a finish left from an earlier open cannot let a tap through while
    // the animation runs again.
    _animation_finished = false;
    auto* animator = GetObject().GetComponent<engine::Animator>();
    // Without its animation nothing would ever allow the close: a tap closes it at once.
    if (!animator || !animator->Play(AppearState)) {
        warning("{0}: no help animation, a tap closes it at once", GetObject().Name());
        _animation_finished = true;
    }
}

// A tap that comes too early is dropped, not remembered: the player has to tap again after the
// animation's end.
void TileMatchHelpWindow::on_tap() {
    if (_animation_finished && State() == WindowState::Opened) Close();
}

// ---- the rewards of the levels ----

void TileMatchInfoPanel::on_create() {
    // One node serves both properties: the common animation moves it, and its rectangle decides
    // which taps count as outside the panel.
    if (engine::Object* root = GetObject().Find("Root")) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
    register_button("Root/CloseButton", [this] { Close(); });
}

// Has to run before the help window plays its animation; otherwise the event finds no method,
// _animation_finished stays false and taps do not close the window.
void RegisterMinigameComponents() {
    engine::AnimationEvents::Register<TileMatchHelpWindow>("OnAnimationFinished",
                                                           &TileMatchHelpWindow::OnAnimationFinished);
}

}  // namespace game
