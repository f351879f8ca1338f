#include "framework/core/vexa_behaviour.h"

#include <typeinfo>

#include "engine/type_name.h"

namespace vexa {

std::string VexaBehaviour::ClassName() const { return engine::TypeName(typeid(*this)); }

std::string VexaBehaviour::prefixed(const std::string& message) const { return ClassName() + " " + message; }

}  // namespace vexa
