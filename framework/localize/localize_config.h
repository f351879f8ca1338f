#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/config/config.h"
#include "framework/localize/localize_context.h"

namespace vexa {

// One row of a language table file: a key and its text in that language.
struct LocalizeConfig : Config {
    std::string Key;
    std::optional<std::string> Value;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor& visit) {
        visit("Key", self.Key);
        visit("Value", self.Value);
    }

    // The resource path of a language's table.
    static std::string TablePath(std::string_view language);

    // A language table file (a JSON list of rows) as key -> text: rows without a key are skipped, a
    // later row with the same key replaces an earlier one, a row without a value keeps its key with
    // no text. Nothing, with `error`, when the text is not such a list.
    static std::optional<LocalizeData> ParseTable(std::string_view json, std::string* error = nullptr);
};

}  // namespace vexa
