#include "engine/skeleton_graphic.h"

#include "engine/object.h"
#include "engine/skeleton_animation.h"

namespace engine {

Component& SkeletonGraphic::CopyTo(Object& target) const {
    auto& copy = target.AddComponent<SkeletonGraphic>();
    copy_graphic_to(copy);
    return copy;
}

SkeletonAnimation* SkeletonGraphic::Animation() const {
    return GetObject().GetComponent<SkeletonAnimation>();
}

void RegisterSkeletonGraphicComponent() {
    ComponentFactory::Register<SkeletonGraphic>(
        "SkeletonGraphic", [](SkeletonGraphic& graphic, const TemplateProperties& p) {
            if (p.Has("color")) {
                const Vector3 rgb = p.GetVector3("color", {1.f, 1.f, 1.f});
                graphic.SetColor({rgb.x, rgb.y, rgb.z, graphic.Alpha()});
            }
            graphic.SetAlpha(p.GetFloat("alpha", graphic.Alpha()));
            graphic.SetRaycastTarget(p.GetBool("raycast_target", graphic.RaycastTarget()));
        });
}

}  // namespace engine
