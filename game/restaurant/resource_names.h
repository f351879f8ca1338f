#pragma once
#include <string_view>

namespace game {

// Whether a name read from a table may become part of a resource path (an order icon's template, an
// effect, a sound): ASCII letters, digits and "_" only, so a row can never reach outside the folder
// the code puts it in; with `folders`, also "/" between such parts (never first, last or doubled).
bool IsResourceName(std::string_view name, bool folders = false);

}  // namespace game
