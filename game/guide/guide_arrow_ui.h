#pragma once
#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/tween.h"
#include "framework/ui/base_ui.h"

namespace engine {
class Image;
}

namespace game {

// The tutorials' pointing finger, with a ring round what it points at: placed at a point, it beckons
// there in a loop while shown.
class GuideArrowUI : public vexa::BaseUI {
public:
    // Activates the panel and starts the finger's loop from where the finger is (one loop at a time).
    void Show() override;
    // Stops the loop and deactivates the panel.
    void Hide() override;
    void SetCircleVisible(bool value);
    // Points at `pos` of the finger's parent's space, the ring sized to `radius`; the finger is mirrored
    // when it comes from the left.
    void PointTo(engine::Vector3 pos, float radius, bool arrow_point_from_left_to_right);
    // The same for a world point.
    void WorldPointTo(engine::Vector3 pos, float radius, bool arrow_point_from_left_to_right);

    engine::Image* FingerImage() const { return _finger_image.Get(); }
    engine::Image* CircleImage() const { return _circle_image.Get(); }
    // The finger's running loop; null while hidden.
    const engine::TweenHandle& Loop() const { return _tweener; }

    static void VisitFields(engine::FieldVisitor<GuideArrowUI> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void stop_loop();

    engine::Ref<engine::Image> _finger_image;
    engine::Ref<engine::Image> _circle_image;
    engine::TweenHandle _tweener;
};

}  // namespace game
