#include "game/view/link_path.h"

#include "engine/object.h"

namespace game {

// Taken at the first enable, once a template copy has all its children.
void LinkPath::OnEnable() {
    if (_created) return;
    _created = true;
    PathPointList.clear();
    engine::Object& self = GetObject();
    for (int i = 0; i < self.ChildCount(); ++i) PathPointList.emplace_back(self.Child(i));
}

// The copy takes its own children's points when it is first enabled.
}  // namespace game
