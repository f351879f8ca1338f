#pragma once
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// The readable name of a type, without its namespaces ("vexa::Framework" gives "Framework").
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

}  // namespace engine
