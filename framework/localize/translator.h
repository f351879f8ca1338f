#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// Turns a localisation key into the current language's text, its "%s" slots filled by `args` in
// order. The localisation manager provides it while it runs; the default gives the key back as it is.
class Translator {
public:
    virtual ~Translator();
    virtual std::string Translate(std::string_view key, const std::vector<std::string>& args);
};

}  // namespace vexa
