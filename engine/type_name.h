#pragma once
#include <string>
#include <typeinfo>

namespace engine {

// The readable name of a type, without its namespaces ("vexa::Framework" gives "Framework").
std::string TypeName(const std::type_info& type);

}  // namespace engine
