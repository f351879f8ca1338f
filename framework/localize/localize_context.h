#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resource.h"
#include "framework/localize/localize_data.h"

namespace vexa {

// language -> key -> text (a null text is a row without a value); nullopt when there is no table.
using RequireLocalizeDataFunc = std::function<std::optional<LocalizeData>(const std::string& language)>;
// (current font, language, out font) -> found.
using RequireLocalizeFontFunc =
    std::function<bool(const std::shared_ptr<const engine::Font>& current, const std::string& language,
                       std::shared_ptr<const engine::Font>& out_font)>;
// (current font, language, material name, out material) -> found.
using RequireLocalizeMaterialFunc = std::function<bool(
    const std::shared_ptr<const engine::Font>& current, const std::string& language,
    const std::string& material_name, std::shared_ptr<const engine::Material>& out_material)>;
// The language chosen earlier, kept where the game's save keeps it; nullopt before the first choice.
using ReadSavedLocalNameFunc = std::function<std::optional<std::string>()>;
using SaveLocalNameFunc = std::function<void(const std::string& local_name)>;
// font -> its base name.
using ParseFontNameFunc = std::function<std::string(const std::shared_ptr<const engine::Font>& font)>;

// Where the localisation tables, fonts and materials come from: the start-up fills it, so the
// manager itself knows no paths.
struct LocalizeContext {
    vexa::RequireLocalizeDataFunc RequireLocalizeDataFunc;
    vexa::RequireLocalizeFontFunc RequireLocalizeFontFunc;
    vexa::RequireLocalizeMaterialFunc RequireLocalizeMaterialFunc;
    vexa::ParseFontNameFunc ParseFontNameFunc;
    // Without them the choice lasts until the program ends.
    vexa::ReadSavedLocalNameFunc ReadSavedLocalNameFunc;
    vexa::SaveLocalNameFunc SaveLocalNameFunc;
    std::vector<std::string> SupportLocalNameList;
    std::string LocalizeKeyPrefix;
};

}  // namespace vexa
