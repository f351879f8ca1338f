#pragma once
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/core/vexa_behaviour.h"

namespace game {

// A chain of points to walk along: the object's direct children, in child order.
class LinkPath : public vexa::VexaBehaviour {
public:
    std::vector<engine::Ref<engine::Object>> PathPointList;

    void OnEnable() override;
    // A copy gathers its own children's points.
    static void VisitFields(engine::FieldVisitor<LinkPath> auto&) {}

private:
    bool _created = false;
};

}  // namespace game
