#pragma once
// A developer's aid put on an object to see its life in the log: its creation and its start. The
// engine has no 2D physics, so there are no contacts or trigger overlaps to report.
#include <string>

#include "engine/component_fields.h"
#include "framework/core/vexa_behaviour.h"

namespace game {

class DebugMessage : public vexa::VexaBehaviour {
public:
    static constexpr const char* kCreated = "Awake";
    static constexpr const char* kStarted = "Start";

    // One error-level line: the object's name, ", ", its instance id, a blank and `str`.
    void Log(const std::string& str) const;
    void Awake() override;
    void Start() override;
    static void VisitFields(engine::FieldVisitor<DebugMessage> auto&) {}
};

}  // namespace game
