#pragma once
#include "engine/component_fields.h"
#include "engine/ui_graphic.h"

namespace vexa {

// An invisible touch area: draws nothing but takes part in hit-testing like any graphic.
class ZarnEmptyRaycast : public engine::Graphic {
public:
    static void VisitFields(engine::FieldVisitor<ZarnEmptyRaycast> auto& v) {
        engine::InheritFields<engine::Graphic>(v);
    }
};

}  // namespace vexa
