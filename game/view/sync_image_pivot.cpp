/*
 * Sets the RectTransform's pivot from the sprite once, then shifts the local position to make up
 * for it.
 */
#include "game/view/sync_image_pivot.h"

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"

namespace game {

// At the first enable, when a template copy has its sprite.
void SyncImagePivot::OnEnable() {
    if (_created) return;
    _created = true;
    on_create();
}

void SyncImagePivot::on_create() {
    auto* rect = GetObject().GetComponent<engine::RectTransform>();
    auto* image = GetObject().GetComponent<engine::Image>();
    if (!rect || !image || !image->GetSprite()) return;
    const engine::Sprite& sprite = *image->GetSprite();
    if (sprite.Width <= 0.f || sprite.Height <= 0.f) return;
    // The sprite's pivot is divided by its size: 25 of a width of 100 becomes 0.25.
    const engine::Vector2 pivot{sprite.PivotX / sprite.Width, sprite.PivotY / sprite.Height};
    // Read before SetPivot, since the shift needs the old value.
    const engine::Vector2 old_pivot = rect->Pivot();
    const engine::Vector2 size = rect->Size();
    rect->SetPivot(pivot);
    engine::Transform& t = GetTransform();
    engine::Vector3 local = t.LocalPosition();
    // A width of 200 going from pivot 0.5 to 0.25 moves x by -50.
    local.x += size.x * (pivot.x - old_pivot.x);
    local.y += size.y * (pivot.y - old_pivot.y);
    t.SetLocalPosition(local);
}

}  // namespace game
