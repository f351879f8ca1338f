#pragma once
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/ui/window_ui.h"
#include "game/features/minigames/tile_match_grid.h"
#include "game/features/minigames/tile_match_manager.h"
#include "game/model/currency_types.h"
#include "game/model/services/monetisation_services.h"

namespace engine {
class Image;
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class GameEventManager;

// The tile-match game: a timed board of picture pairs with a gift in the centre. Matching every pair
// sends the gift to the level badge and brings the next level's board while the one timer runs on;
// when it runs out the player may continue for extra seconds, else the game ends and pays a reward
// for every level reached. A game costs coins, or is the first game ever, or a subscriber's free
// game of the day.
class TileMatchWindow : public vexa::WindowUI, public ITileMatchClick {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/TileMatch/TileMatch";
    static constexpr float MusicVolume = 0.15f;
    static constexpr float TilePitch = 117.f;
    static constexpr float GiftFlightSeconds = 0.5f;
    static constexpr int MembershipProductType = 99;

    void OnClickTile(const TileMatchGridData& data) override;

    bool IsGameStarted() const { return _gameStarted; }
    int Duration() const { return _gameLevelDuration; }
    float TimeElapsed() const { return _timeElapsed; }
    const std::vector<TileMatchGridData>& Tiles() const { return _allTileData; }
    // The view of the tile at that board position; null when there is none.
    TileMatchGameGrid* TileView(int position) const;
    std::optional<int> SelectedTile() const { return _curGrid; }
    static void VisitFields(engine::FieldVisitor<TileMatchWindow> auto&) {}
    // Destroyed from outside (its scene going) the window still leaves the signals it listens to.
    void OnDestroy() override;

protected:
    void on_create() override;
    void on_destroy() override;
    void on_close() override;
    void on_tick(float elapsed) override;

private:
    void prepareStart();
    void initData();
    void initUI();
    void loadGameGrids(const vexa::TilematchConfig& row, std::vector<TileMatchGridData> tiles);
    void EliminateGrid(int first, int second);
    bool CheckLevelEnd() const;
    void playFlyBoxEffect(std::function<void()> callback);
    void SwitchToNextLevel();
    void onGameTimeOver();
    void continueGame();
    void tryFinishGame();
    void FinishGame();
    void onClickStartButton();
    void onClickFreeButton();
    void start_game(engine::Object* pressed);
    void updateButtonState();
    void refresh_timer();
    void refresh_level();
    void on_purchase(const VerifiedPurchase& purchase);
    void disconnect();
    TileMatchManager* manager() const { return _manager.Get(); }

    // The game.
    std::vector<TileMatchGridData> _allTileData;
    std::optional<int> _curGrid;
    std::map<int, engine::Ref<TileMatchGameGrid>> _mapTileData2Grid;
    bool _gameStarted = false;
    int _gameLevelDuration = 0;
    float _gameLevelDurationLeft = 0.f;
    float _timeElapsed = 0.f;
    bool _freeMatchFirst = false;
    int _subFreeMatchCount = 0;

    // The views.
    engine::Ref<TileMatchManager> _manager;
    engine::Ref<engine::Object> _startButton;
    engine::Ref<engine::Object> _freeButton;
    engine::Ref<engine::RichTextLabel> _timeText;
    engine::Ref<engine::Image> _timeFillImage;
    engine::Ref<engine::RichTextLabel> _coin_text;
    engine::Ref<engine::Object> _tileMatchGroup;
    engine::Ref<engine::Object> _boxTarget;
    engine::Ref<engine::RichTextLabel> _rewardLevelText;
    engine::Ref<engine::Object> _subscribe_ui;
    engine::Ref<engine::Object> _subSign;
    engine::Ref<GameEventManager> _hub;
    engine::Signal<CurrencyType, int, int>::Id _currency_id = 0;
    bool _set_up_once = false;
    StoreService* _store = nullptr;  // the one listened to; checked against the installed one
    engine::Signal<const VerifiedPurchase&>::Id _purchase_id = 0;
};

}  // namespace game
