#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/tween.h"
#include "framework/ui/base_ui.h"
#include "game/features/minigames/tile_match_manager.h"

namespace engine {
class Image;
class Object;
}  // namespace engine

namespace game {

// What a tile view tells when it is tapped; the tile-match window answers.
class ITileMatchClick {
public:
    virtual ~ITileMatchClick();
    virtual void OnClickTile(const TileMatchGridData& data) = 0;
};

// One tile on the board: its picture, the selection mark, a short pulse on a tap and the shrinking
// away once matched. A removed tile stays where it was at scale 0.
class TileMatchGameGrid : public vexa::BaseUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/TileMatch/TileMatchGameGrid";
    static constexpr std::string_view Atlas = "TileMatchAtlas";
    static constexpr std::string_view GiftSprite = "tilematch_giftbox";

    void Init(ITileMatchClick& clickInterface, float originScale);
    void SetData(const TileMatchGridData& data);
    // Shows the picture of a kind: 1 to 8 show pictures 2 to 9, 9 shows picture 1.
    void SetIndex(int index);
    void SetIsReward(bool is_reward) { _data.IsReward = is_reward; }
    void Select();
    void Unselect();
    void SetEliminated() { _data.SetEliminated(); }
    bool IsEliminated() const { return _data.IsEliminated(); }
    bool IsRewardGrid() const { return _data.IsReward; }
    void PlayEliminateAnim(std::function<void()> callback);

    const TileMatchGridData& Data() const { return _data; }
    float OriginScale() const { return _originScale; }
    // The sprite name the picture shows.
    const std::string& SpriteName() const { return _sprite_name; }
    bool IsPulsing() const { return _clickSeq && _clickSeq->IsActive(); }
    static void VisitFields(engine::FieldVisitor<TileMatchGameGrid> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void on_click();

    TileMatchGridData _data{0, false};
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Object> _selected;
    ITileMatchClick* _clickInterface = nullptr;  // the window, which owns the board's views
    float _originScale = 1.f;
    std::string _sprite_name;
    engine::SequenceHandle _clickSeq;
    engine::SequenceHandle _eliminateSeq;
};

}  // namespace game
