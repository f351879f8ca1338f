#pragma once
#include "engine/component.h"
#include "engine/component_fields.h"

namespace game {

// Moves a picture's pivot to its sprite's own pivot without moving the picture.
class SyncImagePivot : public engine::Behaviour {
public:
    void OnEnable() override;
    static void VisitFields(engine::FieldVisitor<SyncImagePivot> auto&) {}

private:
    void on_create();
    bool _created = false;
};

}  // namespace game
