#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// The base of every configuration row. Its static aids read one part of a cell text that is already
// split into parts: the part at `index` as its type and true, or the default and false when there is
// no such part or it does not parse.
class Config {
public:
    virtual ~Config() = default;

    static bool TryReadInt(const std::vector<std::string_view>& parts, size_t index, int& value);
    static bool TryReadFloat(const std::vector<std::string_view>& parts, size_t index, float& value);
    static bool TryReadString(const std::vector<std::string_view>& parts, size_t index, std::string& value);
};

}  // namespace vexa
