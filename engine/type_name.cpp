/*
 * Turns the compiler's type names into readable ones without their leading namespaces.
 */
#include "engine/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {
std::string readable(const char* mangled) {
    int status = 0;
    // The demangler allocates with malloc, so std::free is the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // A name that can't be demangled is used as it is.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keep template arguments whole: cut namespaces only before the first '<'.
    const size_t template_start = name.find('<');
    // engine::Box<engine::Item> becomes Box<engine::Item>.
    const size_t last_scope = name.rfind("::", template_start);
    if (last_scope != std::string::npos) name.erase(0, last_scope + 2);
    return name;
}
}  // namespace

std::string TypeName(const std::type_info& type) { return readable(type.name()); }
std::string TypeName(std::type_index type) { return readable(type.name()); }

}  // namespace engine
