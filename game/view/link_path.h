#pragma once
#include <vector>

#include "engine/object_template.h"
#include "engine/ref.h"
#include "framework/core/vexa_behaviour.h"

namespace game {

// A chain of points to walk along: the object's direct children, in child order.
class LinkPath : public vexa::VexaBehaviour, public engine::Copyable {
public:
    std::vector<engine::Ref<engine::Object>> PathPointList;

    void OnEnable() override;
    engine::Component& CopyTo(engine::Object& target) const override;

private:
    bool _created = false;
};

}  // namespace game
