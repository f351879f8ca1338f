#pragma once
#include <string>

#include "engine/component.h"
#include "engine/component_fields.h"

namespace game {

// A scene tag on a node of a restaurant template (CRestaurant names the ones looked for).
class RestaurantTag : public engine::Component {
public:
    std::string Tag;

    static void VisitFields(engine::FieldVisitor<RestaurantTag> auto& v) {
        v.Field("tag", &RestaurantTag::Tag);
    }
    // Whether `node` carries `tag`.
    static bool CompareTag(const engine::Object& node, const char* tag);
};

// Registers the restaurant's template components with the component factory.
void RegisterRestaurantComponents();

}  // namespace game
