/*
 * Runs a tile-match game in its window, from the paid or free start to the rewards. prepareStart
 * readies the data, the nodes and a board, at creation and again after a game; a start sets
 * _gameStarted, which lets on_tick count and OnClickTile take taps. A cleared board flies the gift
 * and leads to the next level on the same clock. When the time is up, a continue sets the clock
 * back, or tryFinishGame grants the rewards and prepares again. The manager keeps the level and
 * the seconds left, so an interrupted game resumes on a newly built board.
 */
#include "game/features/minigames/tile_match_window.h"

#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/analytics/item_change_param.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/translator.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/features/minigames/tile_match_small_windows.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

namespace {

constexpr const char* kMiddle = "Root/MiddleGroup/";

// A label missing from the template leaves a null Ref and is passed over, so the rest of the
// window still works.
void set_text(const engine::Ref<engine::RichTextLabel>& label, const std::string& text) {
    if (engine::RichTextLabel* l = label.Get()) l->SetText(text);
}

void set_active(const engine::Ref<engine::Object>& node, bool active) {
    if (engine::Object* n = node.Get()) n->SetActive(active);
}

// The entry buttons' shrink when a game starts and their growth back when it ends, 0.1 s a step,
// each restarting whatever the button was doing.
void scale_steps(engine::Object* node, std::initializer_list<float> steps) {
    if (!node) return;
    // Without this, a shrink still under way would compete with the growth for the same scale.
    engine::Tweens::Kill(*node);
    engine::SequenceHandle sequence = engine::Tweens::NewSequence();
    for (float scale : steps) sequence->Append(engine::Tweens::ScaleTo(*node, scale, 0.1f));
}

// Ends at scale 0, so the button vanishes while its object stays active; ScaleToMax has to bring
// it back before it can be seen again.
void ScaleToMin(engine::Object* node) { scale_steps(node, {1.1f, 0.8f, 0.f}); }
void ScaleToMax(engine::Object* node) { scale_steps(node, {0.8f, 1.1f, 1.f}); }

}  // namespace

// ---- opening ----

void TileMatchWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    _manager = Services().Find<TileMatchManager>();
    if (vexa::AudioManager* audio = GetUIManager() ? GetUIManager()->GetAudioManager() : nullptr)
        audio->SetMusicVolume(MusicVolume);
    if (Services().IsInstalled<StoreService>()) {
        _store = &Services().Get<StoreService>();
        // The signal can outlive this window, so the handler holds a Ref and tests it rather than
        // capturing the bare pointer.
        const engine::Ref<TileMatchWindow> self(this);
        _purchase_id = _store->OnPurchaseSuccess().Connect([self](const VerifiedPurchase& purchase) {
            if (TileMatchWindow* me = self.Get()) me->on_purchase(purchase);
        });
    }
    // The set-up goes on without a manager: the labels fall back to 0 coins, a price of 0 and
    // level 1, and both start buttons return without doing anything.
    if (!manager()) error("on_create: no tile-match manager; the window shows no game");
    prepareStart();
}

void TileMatchWindow::on_close() {
    if (vexa::AudioManager* audio = GetUIManager() ? GetUIManager()->GetAudioManager() : nullptr)
        audio->SetMusicVolume(1.f);
}

void TileMatchWindow::on_destroy() { disconnect(); }

void TileMatchWindow::OnDestroy() {
    disconnect();
    vexa::WindowUI::OnDestroy();
}

// Reached from both on_destroy and OnDestroy. Clearing _store and _hub at the end of their parts
// makes a second pass do nothing.
void TileMatchWindow::disconnect() {
    // The store's signal lives as long as the store: only the installed one is still there.
    if (_store && Services().IsInstalled<StoreService>() && &Services().Get<StoreService>() == _store)
        _store->OnPurchaseSuccess().Disconnect(_purchase_id);
    _store = nullptr;
    if (GameEventManager* hub = _hub.Get()) hub->OnCurrencyChanged.Disconnect(_currency_id);
    _hub = nullptr;
}

// The order matters: initUI draws the durations and the _gameStarted flag that initData sets, and
// loadGameGrids needs the tile container that initUI finds. initData also settles the saved level,
// from which the row is read here.
void TileMatchWindow::prepareStart() {
    initData();
    initUI();
    if (const TileMatchManager* m = manager())
        if (const std::optional<vexa::TilematchConfig> row = m->GetLevelConfig(m->GetLastPlayedLevel()))
            loadGameGrids(*row, TileMatchManager::BuildBoard(row->GridWidth, Services().Get<GameRandom>()));
}

// Decides between a new game and a saved one by the seconds left. The level is put back to 1
// before its row is read, so a new game takes the duration of level 1 and not that of an old
// level.
void TileMatchWindow::initData() {
    TileMatchManager* m = manager();
    _curGrid.reset();
    _gameStarted = false;
    if (!m) return;
    const bool unfinished = m->HasUnfinishedGame();
    if (!unfinished) m->SetLastPlayedLevel(1);
    const std::optional<vexa::TilematchConfig> row = m->GetLevelConfig(m->GetLastPlayedLevel());
    _gameLevelDuration = row ? row->Duration : 0;
    // A game left running goes on at once from the seconds saved for it.
    _gameLevelDurationLeft = unfinished ? m->GetTileMatchTickLeft() : static_cast<float>(_gameLevelDuration);
    _gameStarted = unfinished;
    log("tilematch: hasUnfinishedGame: {0}, _gameDuration = {1}, _gameLevelDurationLeft = {2}", unfinished,
        _gameLevelDuration, _gameLevelDurationLeft);
    // The clock counts up, so the saved seconds are turned into time already spent: with a
    // duration of 60 and 45 saved, it starts at 15. A new game has all 60 left and starts at 0.
    _timeElapsed = static_cast<float>(_gameLevelDuration) - _gameLevelDurationLeft;
}

void TileMatchWindow::initUI() {
    const std::string middle = kMiddle;
    _startButton = GetObject().Find(middle + "StartButton");
    _freeButton = GetObject().Find(middle + "FreeButton");
    _timeText = find_component<engine::RichTextLabel>(middle + "Timer/TimerText/Time");
    _timeFillImage = find_component<engine::Image>(middle + "Timer/FillArea/Fill");
    _coin_text = find_component<engine::RichTextLabel>(middle + "TopCoinUI/CoinText");
    _tileMatchGroup = GetObject().Find(middle + "TileMatchGroup");
    _boxTarget = GetObject().Find(middle + "Level/box");
    _rewardLevelText = find_component<engine::RichTextLabel>(middle + "Level/Text");
    // Binding a button replaces what it did before, so a set-up after every game binds each once.
    register_button(middle + "StartButton", [this] { onClickStartButton(); });
    register_button(middle + "FreeButton", [this] { onClickFreeButton(); });
    register_button(middle + "HelpButton", [this] {
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<TileMatchHelpWindow>(vexa::UILayer::Common);
    });
    register_button(middle + "RewardInfoButton", [this] {
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<TileMatchInfoPanel>(vexa::UILayer::Common);
    });
    register_button("Root/__CloseButton", [this] { Close(); });

    const TileMatchManager* m = manager();
    const ZarnCurrencyManager* wallet = m ? m->Wallet() : nullptr;
    // The first amount is read from the wallet; later changes arrive through OnCurrencyChanged,
    // connected below.
    set_text(_coin_text, std::to_string(wallet ? wallet->Coin() : 0));
    if (auto* price = find_component<engine::RichTextLabel>(middle + "StartButton/PriceText"))
        price->SetText(std::to_string(m ? m->GetCoinCost() : 0));

    _subSign = GetObject().Find(middle + "FreeButton/SubSign");
    MembershipService& membership = Services().Get<MembershipService>();
    // The set-ups after the first (one after every game) find the widget and the subscription made.
    if (!_set_up_once) {
        _set_up_once = true;
        _subscribe_ui = GetObject().Find("Root/SubscribeUI");
        if (engine::Object* subscribe = _subscribe_ui.Get())
            membership.CreateSubscribeButton(*this, *subscribe);
        // Connected during the first set-up alone; a second connection would overwrite
        // _currency_id, and disconnect could then remove just the newer one.
        if (GameEventManager* hub = Services().Find<GameEventManager>()) {
            _hub = hub;
            const engine::Ref<TileMatchWindow> self(this);
            _currency_id = hub->OnCurrencyChanged.Connect([self](CurrencyType type, int current, int) {
                if (TileMatchWindow* me = self.Get(); me && type == CurrencyType::Coin)
                    set_text(me->_coin_text, std::to_string(current));
            });
        }
    }
    refresh_timer();
    refresh_level();
    updateButtonState();
    set_active(_subscribe_ui, !membership.IsSubscribed() && membership.IsMembershipUnlocked());
}

// With a duration of 60 and 15.7 seconds elapsed, the text is 60 - 15 = 45, as the cast drops the
// fraction, and the fill is about 0.74. A duration of 0, as when no row was found, gives an empty
// bar instead of a division by zero.
void TileMatchWindow::refresh_timer() {
    const float duration = static_cast<float>(_gameLevelDuration);
    if (engine::Image* fill = _timeFillImage.Get())
        fill->SetFillAmount(duration > 0.f ? 1.f - _timeElapsed / duration : 0.f);
    set_text(_timeText, std::to_string(_gameLevelDuration - static_cast<int>(_timeElapsed)));
}

void TileMatchWindow::refresh_level() {
    const TileMatchManager* m = manager();
    set_text(_rewardLevelText,
             Services().Get<vexa::Translator>().Translate("&key.UI_tile_match_game_reward_level",
                                                          {std::to_string(m ? m->GetLastPlayedLevel() : 1)}));
}

// Picks one entry button, or none during a game. _freeMatchFirst is true once the account's free
// game is used up. Until then the free button shows; afterwards it shows while the subscription
// has games left today, for instance 2, and carries the sign; at 0 the priced button takes its
// place.
void TileMatchWindow::updateButtonState() {
    const TileMatchManager* m = manager();
    _freeMatchFirst = m && m->IsFreeFirstUsed();
    _subFreeMatchCount = Services().Get<MembershipService>().GetFreeMatchCountToday();
    const bool start = _subFreeMatchCount <= 0 && _freeMatchFirst && !_gameStarted;
    set_active(_startButton, start);
    set_active(_freeButton, !start && !_gameStarted);
    set_active(_subSign, _subFreeMatchCount > 0);
}

// ---- the board ----

void TileMatchWindow::loadGameGrids(const vexa::TilematchConfig& row, std::vector<TileMatchGridData> tiles) {
    // The old views and the selection go first, because both are kept by position: position 24 of
    // a 5 x 5 board does not exist on a 3 x 3 one.
    for (auto& [position, view] : _mapTileData2Grid)
        if (TileMatchGameGrid* grid = view.Get()) destroy_ui(grid, true, true);
    _mapTileData2Grid.clear();
    _curGrid.reset();
    engine::Object* container = _tileMatchGroup.Get();
    // The same rounding of odd sizes as in BuildBoard. The tiles must have been built from this
    // row's GridWidth, since they are indexed below up to n x n - 1 without a check.
    const int n = TileMatchManager::BoardWidth(row.GridWidth);
    // Larger boards get smaller tiles and sit lower; the pitch shrinks with the tiles, so the gaps
    // keep their proportion.
    const float s = n == 3 ? 1.0f : n == 5 ? 0.9f : 0.7f;
    const float y0 = n == 3 ? 0.f : n == 5 ? -50.f : -100.f;
    const float c = TilePitch * s;
    std::string positions;
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < n; ++k) {
            const int position = r * n + k;
            TileMatchGridData& tile = tiles[static_cast<size_t>(position)];
            // Must come before SetData: OnClickTile finds a tile by this id, and IsSame needs
            // differing ids to tell two tiles of one kind apart.
            tile.SetId(position);
            auto* view = container ? create_ui<TileMatchGameGrid>(
                                         std::string(TileMatchGameGrid::DefaultPrefabPath), container)
                                   : nullptr;
            if (!view) continue;
            // Centres the board with row 0 on top. On a 5 x 5 board n / 2 is 2, so position 7 (r =
            // 1, k = 2) lies at x = 0, y = c - 50, and position 0 at x = -2c, y = 2c - 50.
            const engine::Vector3 at{c * static_cast<float>(k - n / 2),
                                     c * static_cast<float>(n / 2 - r) + y0, 0.f};
            view->GetTransform().SetLocalPosition(at);
            view->GetTransform().SetLocalScale({s, s, s});
            view->Init(*this, s);
            view->SetData(tile);
            _mapTileData2Grid[position] = view;
            positions += platform::Format(" {0}:({1},{2})", position, at.x, at.y);
        }
    log("tilematch: board of {0}:{1}", n, positions);
    // Moved only after the loop, which still reads the tiles. From here on a tile's id is its
    // index in _allTileData.
    _allTileData = std::move(tiles);
}

// Gives null for a position without a view as well as for a view that is gone, so callers test the
// result.
TileMatchGameGrid* TileMatchWindow::TileView(int position) const {
    const auto it = _mapTileData2Grid.find(position);
    return it == _mapTileData2Grid.end() ? nullptr : it->second.Get();
}

// Handles a tap as a first choice, a match or a change of choice. The tile passed in serves only
// for its id; kind and state are read from _allTileData, the window's own record. Taps are ignored
// while no game runs, which includes the time the continue offer is open.
void TileMatchWindow::OnClickTile(const TileMatchGridData& data) {
    if (!_gameStarted) return;
    const int position = data.GetId();
    if (position < 0 || position >= static_cast<int>(_allTileData.size())) return;
    // A tile matched away stays on the board at scale 0; it takes part no more.
    if (_allTileData[static_cast<size_t>(position)].IsEliminated()) return;
    if (_curGrid &&
        _allTileData[static_cast<size_t>(*_curGrid)].IsSame(_allTileData[static_cast<size_t>(position)])) {
        const int first = *_curGrid;
        // Dropped before the match is carried out, so the selection never points at an eliminated
        // tile.
        _curGrid.reset();
        EliminateGrid(first, position);
        return;
    }
    // A second tap on the selected tile also ends here, since IsSame rejects equal ids: it is
    // unselected and selected again, and so stays chosen. The gift can be selected too, but being
    // the only tile of kind 0 it matches nothing.
    if (_curGrid)
        if (TileMatchGameGrid* selected = TileView(*_curGrid)) selected->Unselect();
    _curGrid = position;
    if (TileMatchGameGrid* view = TileView(position)) view->Select();
}

// Marks both tiles in the data at once, without waiting for their animations, so CheckLevelEnd
// already counts this pair. The last pair starts the gift's flight, and the level changes when
// that lands.
void TileMatchWindow::EliminateGrid(int first, int second) {
    play_sound("sfx_tilematch_eliminate");
    for (int position : {first, second}) {
        _allTileData[static_cast<size_t>(position)].SetEliminated();
        if (TileMatchGameGrid* view = TileView(position)) {
            view->PlayEliminateAnim([] {});
            view->SetEliminated();
        }
    }
    if (!CheckLevelEnd()) return;
    log("tilematch: level ended");
    const engine::Ref<TileMatchWindow> self(this);
    playFlyBoxEffect([self] {
        if (TileMatchWindow* me = self.Get()) me->SwitchToNextLevel();
    });
}

// The gift is left out because it has no partner: a 3 x 3 board is finished after 4 pairs, 8 of
// its 9 tiles.
bool TileMatchWindow::CheckLevelEnd() const {
    for (const TileMatchGridData& tile : _allTileData)
        if (!tile.IsReward && !tile.IsEliminated()) return false;
    return true;
}

void TileMatchWindow::playFlyBoxEffect(std::function<void()> callback) {
    play_sound("sfx_get_box");
    TileMatchGameGrid* gift = nullptr;
    for (const TileMatchGridData& tile : _allTileData)
        if (tile.IsReward) gift = TileView(tile.GetId());
    engine::Object* badge = _boxTarget.Get();
    // With nothing to fly, the callback runs at once; skipping it would leave the game on a
    // cleared board.
    if (!gift || !badge) {
        if (callback) callback();
        return;
    }
    engine::Tweens::ScaleTo(gift->GetObject(), 0.5f, GiftFlightSeconds);
    // Both tweens last equally long, and the callback hangs on the move alone, so the level
    // changes once.
    engine::Tweens::MoveTo(gift->GetObject(), badge->GetTransform().Position(), GiftFlightSeconds)
        ->OnComplete(std::move(callback));
}

// Saves the new level and the seconds left together, so a resume starts from this point. The level
// is stored first because refresh_level and the row lookup read it back from the manager.
void TileMatchWindow::SwitchToNextLevel() {
    TileMatchManager* m = manager();
    if (!m) return;
    _curGrid.reset();
    // The time is carried over, not refilled: after 20 of 60 seconds the next level starts with
    // 40. _timeElapsed itself is left alone, so the clock runs on.
    _gameLevelDurationLeft = static_cast<float>(_gameLevelDuration) - _timeElapsed;
    m->SetLastPlayedLevel(m->GetLastPlayedLevel() + 1);
    m->SetTileMatchTimeLeft(_gameLevelDurationLeft);
    const std::optional<vexa::TilematchConfig> row = m->GetLevelConfig(m->GetLastPlayedLevel());
    log("tilematch: switch to next level, level time: {0}, level = {1}", _gameLevelDurationLeft,
        m->GetLastPlayedLevel());
    refresh_level();
    if (row) loadGameGrids(*row, TileMatchManager::BuildBoard(row->GridWidth, Services().Get<GameRandom>()));
}

// ---- the timer ----

void TileMatchWindow::on_tick(float elapsed) {
    if (_gameStarted) {
        _timeElapsed += elapsed;
        if (_timeElapsed > static_cast<float>(_gameLevelDuration)) {
            // Cleared before the call, so the next tick does not report the end again while the
            // offer waits for its answer.
            _gameStarted = false;
            onGameTimeOver();
        }
    }
    refresh_timer();
}

// Offers a continue if the free one is still there, even at the retry limit, or if paid ones
// remain. With neither, or when the offer cannot be opened, the game ends straight away, so the
// player still gets the rewards.
void TileMatchWindow::onGameTimeOver() {
    TileMatchManager* m = manager();
    if (!m) return;
    if (!m->HasFreeTimes() && !m->HasTileMatchLevelRetryTimesLeft()) {
        tryFinishGame();
        return;
    }
    vexa::UIManager* ui = GetUIManager();
    auto* offer = ui ? ui->OpenWindow<TileMatchTapToPlayContinue>(vexa::UILayer::Common) : nullptr;
    if (!offer) {
        tryFinishGame();
        return;
    }
    const engine::Ref<TileMatchWindow> self(this);
    offer->Init(
        [self] {
            if (TileMatchWindow* me = self.Get()) me->continueGame();
        },
        [self] {
            if (TileMatchWindow* me = self.Get()) me->tryFinishGame();
        },
        m->GetRetryTickAdvanceInSeconds(), m->GetRetryDiamondCost());
}

// Called after the offer has settled its price. Extra time is given by turning the clock back: at
// 60 of 60 seconds, an advance of 20 leaves 40 elapsed and 20 to play. The raised count moves the
// next offer along the price list.
void TileMatchWindow::continueGame() {
    _gameStarted = true;
    if (TileMatchManager* m = manager()) {
        _timeElapsed -= static_cast<float>(m->GetRetryTickAdvanceInSeconds());
        m->IncreaseRetryTimes();
    }
}

// Ends the game for good: rewards first, then the saved state, then a new set-up. The level is
// read before it is reset, and the wallet gets the list before the reward window takes it over by
// move. The grant does not depend on that window opening.
void TileMatchWindow::tryFinishGame() {
    TileMatchManager* m = manager();
    if (!m) return;
    const int level = m->GetLastPlayedLevel();
    std::vector<RewardData> rewards = m->GenerateLevelReward(level);
    if (ZarnCurrencyManager* wallet = m->Wallet())
        wallet->AddRewardList(rewards, vexa::ItemChangeParam(vexa::ItemReason::REASON_COIN_GAME_TILE_MATCH),
                              GetWay::Free);
    if (vexa::UIManager* ui = GetUIManager())
        if (auto* window = ui->OpenWindow<TileMatchClaimRewardWindow>(vexa::UILayer::Common))
            window->Init(level, std::move(rewards), nullptr);
    log("tilematch: game time is over");
    // A negative time makes HasUnfinishedGame false. It has to be saved before FinishGame, whose
    // prepareStart would otherwise take the ended game for one to resume.
    m->SetTileMatchTimeLeft(-1.f);
    m->ResetLastPlayedLevel();
    m->ResetRetryTimes();
    FinishGame();
}

// Grows both buttons, as it is not recorded which one was pressed and shrunk. prepareStart then
// decides which of them is shown.
void TileMatchWindow::FinishGame() {
    _gameStarted = false;
    ScaleToMax(_startButton.Get());
    ScaleToMax(_freeButton.Get());
    prepareStart();
}

// ---- starting ----

void TileMatchWindow::onClickStartButton() {
    // The coins are taken before the game starts, and a running game refuses a second charge. A
    // missing wallet is treated like too few coins: the message opens and nothing starts.
    TileMatchManager* m = manager();
    if (!m || _gameStarted) return;
    ZarnCurrencyManager* wallet = m->Wallet();
    if (wallet &&
        wallet->CostCoin(m->GetCoinCost(),
                         vexa::ItemChangeParam(vexa::ItemReason::REASON_COIN_GAME_TILE_MATCH), true)) {
        start_game(_startButton.Get());
        return;
    }
    vexa::CommonWindow::Data data;
    data.Content = "&key.UI_coin_not_enough_click_to_win";
    data.ShowCancel = false;
    data.ShowClose = false;
    const engine::Ref<TileMatchWindow> self(this);
    // Confirming leads to the level window, where one can be played for coins, and closes this
    // one. Without a current world it just closes.
    data.OnConfirm = [self] {
        TileMatchWindow* me = self.Get();
        if (!me) return;
        if (ZarnManager* zarn = me->Services().Find<ZarnManager>())
            if (ZarnWorld* world = zarn->CurrentWorld()) world->OpenLevelWindow(/*auto_select=*/true);
        me->Close();
    };
    if (vexa::UIManager* ui = GetUIManager()) ui->OpenCommonWindow(std::move(data));
}

// The account's first free game is used up before the subscription's daily ones. For those, the
// count from the last button update is tested first, and then FreeMatch has the final say, as that
// count may be out of date.
void TileMatchWindow::onClickFreeButton() {
    TileMatchManager* m = manager();
    if (!m || _gameStarted) return;
    if (!m->IsFreeFirstUsed()) {
        m->SetFreeFirstUsed();
    } else if (_subFreeMatchCount <= 0 || !Services().Get<MembershipService>().FreeMatch()) {
        // Nothing free is left (the day turned, or the subscription ended, while the window was
        // open): no game starts without its price.
        warning("onClickFreeButton: no free game is left");
        updateButtonState();
        return;
    }
    start_game(_freeButton.Get());
}

// Common end of the paid and the free start, called once the price or the free game has been
// settled. The board is already there from prepareStart, and _timeElapsed is 0 for a new game, so
// the full duration is saved.
void TileMatchWindow::start_game(engine::Object* pressed) {
    TileMatchManager* m = manager();
    if (!m) return;
    _gameStarted = true;
    // Saved at once, not only at the first level change: a game closed or ended in level 1 is
    // resumed at its next opening rather than lost with its price.
    m->SetLastPlayedLevel(1);
    m->SetTileMatchTimeLeft(static_cast<float>(_gameLevelDuration) - _timeElapsed);
    ScaleToMin(pressed);
}

// Other purchases are ignored. A new membership can bring free games, so the buttons are chosen
// again while the window stays open.
void TileMatchWindow::on_purchase(const VerifiedPurchase& purchase) {
    if (purchase.shop_config.ProductType != MembershipProductType) return;
    log("IAP: membership purchase success");
    updateButtonState();
}

}  // namespace game
