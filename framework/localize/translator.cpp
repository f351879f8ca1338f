#include "framework/localize/translator.h"

namespace vexa {

Translator::~Translator() = default;

std::string Translator::Translate(std::string_view key, const std::vector<std::string>&) {
    return std::string(key);
}

}  // namespace vexa
