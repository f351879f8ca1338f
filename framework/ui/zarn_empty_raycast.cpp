/*
 * Copies the touch area by adding a fresh component and filling it through copy_graphic_to.
 */
#include "framework/ui/zarn_empty_raycast.h"

#include "engine/object.h"

namespace vexa {

engine::Component& ZarnEmptyRaycast::CopyTo(engine::Object& target) const {
    auto& copy = target.AddComponent<ZarnEmptyRaycast>();
    copy_graphic_to(copy);
    return copy;
}

}  // namespace vexa
