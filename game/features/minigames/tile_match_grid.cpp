/*
 * Shows one tile and animates it, but leaves the rules of matching to the listener given to
 * `Init`. A tap goes out through `OnClickTile`, and the listener may call `PlayEliminateAnim`
 * before that call returns, so `on_click` looks at the tile's state again afterwards. Every tween
 * scales relative to `_originScale`, so `Init` has to come before the first one.
 */
#include "game/features/minigames/tile_match_grid.h"

#include <utility>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"

namespace game {

namespace {

void scale_to(const engine::SequenceHandle& sequence, engine::Object& node, float scale, float duration) {
    sequence->Append(engine::Tweens::ScaleTo(node, scale, duration));
}

}  // namespace

ITileMatchClick::~ITileMatchClick() = default;

void TileMatchGameGrid::on_create() {
    _icon = find_component<engine::Image>("Button/Icon");
    _selected = GetObject().Find("Selected");
    if (engine::Object* selected = _selected.Get()) selected->SetActive(false);
    register_button("Button", [this] { on_click(); });
}

void TileMatchGameGrid::on_destroy() {
    // Stops both sequences so that neither goes on scaling a node that is being destroyed.
    for (engine::SequenceHandle* sequence : {&_clickSeq, &_eliminateSeq})
        if (*sequence) (*sequence)->Kill();
}

void TileMatchGameGrid::Init(ITileMatchClick& clickInterface, float originScale) {
    _clickInterface = &clickInterface;
    _originScale = originScale;
}

void TileMatchGameGrid::SetData(const TileMatchGridData& data) {
    // Stored before `SetIndex`, which reads `IsReward` from it to choose between the gift and a
    // numbered picture.
    _data = data;
    SetIndex(data.Index);
}

void TileMatchGameGrid::SetIndex(int index) {
    _sprite_name =
        _data.IsReward ? std::string(GiftSprite) : "tilematch_grid_" + std::to_string(index % 9 + 1);
    if (!_data.IsReward) log("tilematch: set inedx {0}, name : {1}", index, _sprite_name);
    if (engine::Image* icon = _icon.Get()) icon->SetSprite(find_sprite(std::string(Atlas), _sprite_name));
}

void TileMatchGameGrid::Select() {
    engine::Object* selected = _selected.Get();
    if (!selected) return;
    selected->SetActive(true);
    if (auto* animator = selected->GetComponent<engine::Animator>()) animator->Play("select_anim");
}

void TileMatchGameGrid::Unselect() {
    engine::Object* selected = _selected.Get();
    if (!selected) return;
    if (auto* animator = selected->GetComponent<engine::Animator>()) animator->Play("unselect_anim");
}

void TileMatchGameGrid::on_click() {
    log("click tile: {0}", _data.GetId());
    // The listener may destroy this view during the call; the reference then turns null and no
    // member is touched.
    const engine::Ref<TileMatchGameGrid> self(this);
    if (_clickInterface) _clickInterface->OnClickTile(_data);
    // The tap may have matched this tile away: the removal then plays instead of the pulse.
    if (!self || _eliminateSeq) return;
    // Quick taps don't add up: the new pulse ends at the fixed `_originScale`, wherever the old
    // one stopped. At 0.9 it dips to 0.72 and is back after 0.4 s.
    if (_clickSeq) _clickSeq->Kill();
    _clickSeq = engine::Tweens::NewSequence();
    scale_to(_clickSeq, GetObject(), 0.8f * _originScale, 2.f / 15.f);
    scale_to(_clickSeq, GetObject(), _originScale, 4.f / 15.f);
}

// Swells, returns and shrinks to nothing in 0.3 s, then runs the callback. `_eliminateSeq` stays
// set, which keeps later taps from pulsing the tile back to full size.
void TileMatchGameGrid::PlayEliminateAnim(std::function<void()> callback) {
    if (_clickSeq) _clickSeq->Kill();
    if (_eliminateSeq) _eliminateSeq->Kill();
    _eliminateSeq = engine::Tweens::NewSequence();
    scale_to(_eliminateSeq, GetObject(), 1.3f * _originScale, 0.1f);
    scale_to(_eliminateSeq, GetObject(), _originScale, 0.1f);
    scale_to(_eliminateSeq, GetObject(), 0.f, 0.1f);
    if (callback) _eliminateSeq->AppendCallback(std::move(callback));
}

}  // namespace game
