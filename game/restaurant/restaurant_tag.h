#pragma once
#include <string>

#include "engine/component.h"
#include "engine/object_template.h"

namespace game {

// A scene tag on a node of a restaurant template (CRestaurant names the ones looked for).
class RestaurantTag : public engine::Component, public engine::Copyable {
public:
    std::string Tag;

    engine::Component& CopyTo(engine::Object& target) const override;
    // Whether `node` carries `tag`.
    static bool CompareTag(const engine::Object& node, const char* tag);
};

// Registers the restaurant's template components with the component factory.
void RegisterRestaurantComponents();

}  // namespace game
