#pragma once
#include "engine/component.h"
#include "engine/object_template.h"

namespace game {

// Moves a picture's pivot to its sprite's own pivot without moving the picture.
class SyncImagePivot : public engine::Behaviour, public engine::Copyable {
public:
    void OnEnable() override;
    engine::Component& CopyTo(engine::Object& target) const override;

private:
    void on_create();
    bool _created = false;
};

}  // namespace game
