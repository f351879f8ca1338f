#pragma once
#include <string_view>

namespace engine::detail {
// For tests, which see that the one pass over the document parser's tape reads a template as the
// whole document's read does: true when that pass takes the text, and true when it takes it and both
// make the same nodes, components and properties. Component types are looked up as a parse does.
bool IsReadFromTape(std::string_view json);
bool TapeReadAgrees(std::string_view json);
}  // namespace engine::detail
