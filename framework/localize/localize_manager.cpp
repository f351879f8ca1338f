/*
 * Looks a key up in a language's table, expands the keys nested in its text, then numbers and
 * fills its value slots. Tables are loaded on demand and kept by language name; the current one is
 * also held as a pointer, which an empty language name stands for. on_init has to come first, as
 * it takes over the context whose callbacks load tables, fonts and materials. After that a
 * language choice, automatic or explicit, ends in SetLocalName, which saves the name, loads its
 * table and translates the given UI objects again. Fonts and materials found for a language are
 * cached under its name too.
 */
#include "framework/localize/localize_manager.h"

#include <algorithm>
#include <charconv>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "framework/core/logger.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/kind_walk.h"

namespace vexa {

namespace {

struct LanguagePair {
    std::string_view language;
    std::string_view name;
};

// Platform language -> language name. Chinese and the unidentified language map to a name but are
// not the language a name maps back to.
constexpr LanguagePair language_table[] = {
    {"Afrikaans", "af"},
    {"Arabic", "ar"},
    {"Basque", "eu"},
    {"Belarusian", "be"},
    {"Bulgarian", "bg"},
    {"Catalan", "ca"},
    {"Chinese", "cn"},
    {"Czech", "cs"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Estonian", "et"},
    {"Faroese", "fo"},
    {"Finnish", "fi"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "he"},
    {"Hungarian", "hu"},
    {"Icelandic", "is"},
    {"Indonesian", "id"},
    {"Italian", "it"},
    {"Japanese", "jp"},
    {"Korean", "kr"},
    {"Latvian", "lv"},
    {"Lithuanian", "lt"},
    {"Norwegian", "no"},
    {"Polish", "pl"},
    {"Portuguese", "pt"},
    {"Romanian", "ro"},
    {"Russian", "ru"},
    {"Serbo-Croatian", "hr"},
    {"Slovak", "sk"},
    {"Slovenian", "sl"},
    {"Spanish", "es"},
    {"Swedish", "sv"},
    {"Thai", "th"},
    {"Turkish", "tr"},
    {"Ukrainian", "uk"},
    {"Vietnamese", "vi"},
    {"Chinese Simplified", "cn"},
    {"Chinese Traditional", "hk"},
    {"Unknown", "en"},
};

// These rows work only from platform language to name. The reverse scan takes the first row with a
// matching name, so a row that shares its name with a preferred one has to be passed over.
bool is_reverse_excluded(std::string_view language) { return language == "Chinese" || language == "Unknown"; }

// The end of the "%{name}" token at `at` (the position after its "}"), or npos when none starts
// there: a name is the shortest text of one or more characters, without a line break, up to the next
// "}". `close` and `newline` remember the next "}" and line break found so far; the scan only moves
// forward, so a text is searched once however many tokens it holds.
size_t token_end(std::string_view value, size_t at, size_t& close, size_t& newline) {
    if (value.compare(at, 2, "%{") != 0) return std::string_view::npos;
    // Searching from at + 3 forces at least one character into the name. For "a%{hp}b" with at = 1
    // the brace is found at 5 and the result is 6. Once a search has given npos, it is not
    // repeated for later tokens of the same text.
    if (close != std::string_view::npos && close < at + 3) close = value.find('}', at + 3);
    if (close == std::string_view::npos) return std::string_view::npos;
    if (newline != std::string_view::npos && newline < at + 2) newline = value.find('\n', at + 2);
    // A line break before the brace means the "%{" is plain text. The caller then copies it
    // unchanged.
    if (newline != std::string_view::npos && newline < close) return std::string_view::npos;
    return close + 1;
}

// Reads the framework's localisation settings once the framework carries them.
template <class C>
std::optional<LocalizeContext> framework_context(C* context) {
    // The member is tested for at compile time, so this also builds against a context type without
    // it; the result is then nullopt and on_init falls back to a default LocalizeContext.
    if constexpr (requires { context->LocalizeContext; }) {
        if (context) return context->LocalizeContext;
    }
    return std::nullopt;
}

}  // namespace

LocalizeManager::LocalizeManager(std::optional<LocalizeContext> context)
    : _given_context(std::move(context)) {}

engine::Task LocalizeManager::on_init(ParamList) {
    if (_given_context) {
        _context = *_given_context;
    } else {
        Framework* framework = _main_module ? _main_module : Framework::Instance();
        _context = framework_context(framework ? &framework->Context() : nullptr).value_or(LocalizeContext{});
    }
    // Clearing the tables invalidates the pointers into them, so the current table and the last
    // slotted text are reset along with them. The current name has to go too: SetLocalName returns
    // early for an unchanged name and would otherwise leave the current table null after a
    // restart.
    _localize_data_dict.clear();
    _font_cache.clear();
    _material_cache.clear();
    _current_local_name.reset();
    _current_localize_data = nullptr;
    _last_slotted = {};
    _translator_installation = Services().Install<Translator>(*this);
    return {};
}

engine::Task LocalizeManager::on_cleanup() {
    // Only the translator registration ends here. Tables, caches and the current name stay until
    // the next on_init clears them.
    _translator_installation.Remove();
    return {};
}

std::string LocalizeManager::Translate(std::string_view key, const std::vector<std::string>& args) {
    const std::vector<platform::FormatArg> values(args.begin(), args.end());
    // The empty language name selects the current language's table.
    return GetLocalStringWithFormats(key, {}, std::span<const platform::FormatArg>(values));
}

std::string LocalizeManager::LanguageToLocalizeName(std::string_view language) {
    // The match is exact and case-sensitive; a language without a row falls back to "en".
    for (const auto& pair : language_table)
        if (pair.language == language) return std::string(pair.name);
    return "en";
}

std::optional<std::string> LocalizeManager::LocalizeNameToLanguage(std::string_view local_name) {
    if (local_name == "cn") return "Chinese Simplified";
    if (local_name == "en") return "English";
    // "hk" gives "Chinese Traditional", for instance, while a name without a row gives nullopt,
    // which GetCurrentLanguage turns into "English".
    for (const auto& pair : language_table)
        if (pair.name == local_name && !is_reverse_excluded(pair.language)) return std::string(pair.language);
    return std::nullopt;
}

const LocalizeData* LocalizeManager::load_table(const std::string& local_name) {
    if (auto it = _localize_data_dict.find(local_name); it != _localize_data_dict.end()) return &it->second;
    std::optional<LocalizeData> data;
    if (_context.RequireLocalizeDataFunc) data = _context.RequireLocalizeDataFunc(local_name);
    // A failed load is not remembered: the next request for this name calls the loader and logs
    // again. The callers get null and show the key in place of a text.
    if (!data) {
        Logger::Error("LocalizeManager.localize_data: not found localize_data [" + local_name + "]");
        return nullptr;
    }
    // Map nodes do not move when others are added, so the returned pointer stays valid while more
    // languages load. _current_localize_data and _last_slotted.table depend on this until on_init
    // clears the map.
    return &_localize_data_dict.emplace(local_name, std::move(*data)).first->second;
}

const LocalizeData* LocalizeManager::table_of(std::string_view local_name) {
    // Naming the current language explicitly takes the same shortcut as an empty name. The result
    // is null before a language is chosen or when its load failed, and that failed load is not
    // tried again here.
    if (local_name.empty() || (_current_local_name && local_name == *_current_local_name)) {
        return _current_localize_data;
    }
    return load_table(std::string(local_name));
}

// Calls itself for nested keys, always in the same table. The budget is passed by reference and so
// shared by the whole expansion of one text, whereas depth counts only the current chain of
// nesting.
std::string LocalizeManager::lookup(const LocalizeData& table, std::string_view key, int depth, int& budget) {
    const std::string& prefix = _context.LocalizeKeyPrefix;
    // The prefix is optional in front of a key, nested names included. A key missing from the
    // table comes back without it.
    if (!prefix.empty() && key.starts_with(prefix)) key.remove_prefix(prefix.size());
    auto it = table.find(key);
    if (it == table.end()) return std::string(key);
    if (!it->second) {
        engine::ReportMessage(engine::LogSeverity::Error, "key:" + std::string(key) + "  vale is null");
        // Tells GetLocalStringWithFormats not to keep this result, even when the null row was met
        // deep inside a nested key.
        _lookup_logged = true;
        return std::string(key);
    }
    const std::string_view value = *it->second;
    // At either limit the text is returned with its tokens unexpanded. If key "a" holds "x%{a}",
    // depths 0 to 7 add one "x" each and depth 8 returns "x%{a}" as it is, giving nine "x" and one
    // token.
    if (depth >= MaxNestingDepth || --budget < 0) return std::string(value);
    // One pass over the value: each token is replaced by its key's text, looked up once per name
    // however often it occurs, so the work stays in proportion to the text and the lookups are bounded
    // by the budget. Past the size bound a token stays unresolved.
    std::string text;
    std::map<std::string, std::string, std::less<>> expanded;
    size_t close = 0, newline = 0;
    for (size_t at = 0; at < value.size();) {
        const size_t end = token_end(value, at, close, newline);
        if (end == std::string_view::npos) {
            // Searching from at + 1 steps past a "%{" that starts no token, so the loop always
            // advances and the stretch up to the next candidate is copied at once.
            const size_t next = value.find("%{", at + 1);
            const size_t stop = next == std::string_view::npos ? value.size() : next;
            text.append(value.substr(at, stop - at));
            at = stop;
            continue;
        }
        const std::string_view token = value.substr(at, end - at);
        // Drops "%{" and "}": the token "%{hp}" has 5 characters, so 2 are taken from position 2,
        // giving "hp".
        const std::string_view name = token.substr(2, token.size() - 3);
        auto found = expanded.find(name);
        // With the budget spent, names already expanded are still replaced, but new ones keep
        // their token. A name the table lacks expands to the bare name, so "%{foo}" becomes "foo".
        // The inserted text is not scanned again.
        if (found == expanded.end() && budget > 0)
            found = expanded.emplace(std::string(name), lookup(table, name, depth + 1, budget)).first;
        if (found != expanded.end() && text.size() + found->second.size() <= MaxExpandedLength)
            text += found->second;
        else
            text += token;
        at = end;
    }
    return text;
}

std::string LocalizeManager::GetLocalString(std::string_view key, std::string_view local_name) {
    if (key.empty()) return {};
    return local_string(table_of(local_name), key);
}

std::string LocalizeManager::local_string(const LocalizeData* table, std::string_view key) {
    // Without a table the key is returned whole, prefix included, as the prefix is only removed in
    // lookup.
    if (!table) return std::string(key);
    int budget = MaxNestedLookups;
    return lookup(*table, key, 0, budget);
}

std::string LocalizeManager::GetLocalStringWithFormats(std::string_view key, std::string_view local_name,
                                                       std::span<const platform::FormatArg> values) {
    const LocalizeData* table = key.empty() ? nullptr : table_of(local_name);
    // An empty key or a missing table is always worked out anew. Otherwise the table pointer
    // stands for the language, so switching language misses the kept entry even for the same key.
    if (!table || table != _last_slotted.table || key != _last_slotted.key) {
        _lookup_logged = false;
        std::string text = key.empty() ? std::string() : local_string(table, key);
        // One pass, so a long text of many slots costs its length: "%s", "%S" and the same with the
        // full-width percent sign become "{0}", "{1}", ... in order.
        std::string slotted;
        slotted.reserve(text.size());
        int index = 0;
        constexpr std::string_view kFullWidthPercent = "\xEF\xBC\x85";
        for (size_t pos = 0; pos < text.size();) {
            const std::string_view rest = std::string_view(text).substr(pos);
            const size_t percent = rest.starts_with('%') ? 1 : rest.starts_with(kFullWidthPercent) ? 3 : 0;
            // The size check keeps a percent sign at the very end as plain text. "HP %s/%s"
            // becomes "HP {0}/{1}", while "%d" is copied unchanged.
            if (percent > 0 && percent < rest.size() && (rest[percent] == 's' || rest[percent] == 'S')) {
                slotted += '{';
                slotted += std::to_string(index++);
                slotted += '}';
                pos += percent + 1;
            } else {
                slotted += text[pos++];
            }
        }
        const bool kept = table && !_lookup_logged;
        // Text and slotted form are stored even when the result is not to be kept, because the
        // formatting below reads them from here. A null table then makes the next call rebuild
        // them.
        _last_slotted = {kept ? table : nullptr, kept ? std::string(key) : std::string(), std::move(text),
                         std::move(slotted)};
    }
    std::string out;
    std::string why;
    if (!platform::TryFormatList(_last_slotted.slotted, values, out, &why)) {
        Logger::Error("LocalizeManager: cannot format [" + std::string(key) + "] with " +
                      std::to_string(values.size()) + " values: " + why);
        return _last_slotted.text;
    }
    return out;
}

std::string LocalizeManager::GetCurrentLanguage() const {
    if (_current_local_name)
        if (auto language = LocalizeNameToLanguage(*_current_local_name)) return *language;
    return "English";
}

void LocalizeManager::SetLocalName(const std::string& local_name) {
    // Choosing the current name again neither saves, loads nor translates anything.
    if (_current_local_name && *_current_local_name == local_name) return;
    if (_context.SaveLocalNameFunc) _context.SaveLocalNameFunc(local_name);
    _current_local_name = local_name;
    // Name and table must both be set before the UI is visited, as LocalizeUI reads them. If the
    // load fails, the new name still stands, already saved, and labels show their keys.
    _current_localize_data = load_table(local_name);
    if (AllUIObjectsFunc)
        for (engine::Object* ui : AllUIObjectsFunc())
            if (ui) LocalizeUI(*ui);
}

bool LocalizeManager::supported(std::string_view local_name) const {
    const auto& list = _context.SupportLocalNameList;
    return std::find(list.begin(), list.end(), local_name) != list.end();
}

void LocalizeManager::AutoSelectLocalName() {
    // A start-up that hands over no table loader has nothing to translate with: choosing (and saving)
    // a language then would only write a setting no text can follow.
    if (!_context.RequireLocalizeDataFunc) {
        Logger::Log("LocalizeManager: no localisation tables in the context, no language is selected");
        return;
    }
    std::optional<std::string> saved;
    if (_context.ReadSavedLocalNameFunc) saved = _context.ReadSavedLocalNameFunc();
    if (saved) {
        // A saved name is used as it stands, without a check against the supported list.
        SetLocalName(*saved);
        return;
    }
    std::string name = LanguageToLocalizeName(GetEngine().GetDevice().system_language);
    // The device language "German" gives "de", which is taken if the list has it. The "en"
    // fallback is not checked. SetLocalName also hands this automatic choice to the save callback.
    SetLocalName(supported(name) ? name : "en");
}

void LocalizeManager::SelectLocalName(std::string_view language) {
    std::string name = LanguageToLocalizeName(language);
    SetLocalName(supported(name) ? name : "en");
}

bool LocalizeManager::TryGetLocalizeResource(const std::shared_ptr<const engine::Font>& current_font,
                                             std::string_view local_name, const std::string& material_name,
                                             std::shared_ptr<const engine::Font>& out_font,
                                             std::shared_ptr<const engine::Material>& out_material) {
    // Both outputs are cleared first, so a caller never sees values from an earlier call. On a
    // failed material look-up the result is false, yet out_font already holds the localised font.
    out_font = nullptr;
    out_material = nullptr;
    std::string name = local_name.empty() ? _current_local_name.value_or("") : std::string(local_name);
    std::string base = _context.ParseFontNameFunc ? _context.ParseFontNameFunc(current_font) : std::string();
    if (base.empty()) return false;

    auto& fonts = _font_cache[name];
    if (auto it = fonts.find(base); it != fonts.end()) {
        out_font = it->second;
    } else {
        std::shared_ptr<const engine::Font> font;
        if (!_context.RequireLocalizeFontFunc ||
            !_context.RequireLocalizeFontFunc(current_font, name, font) || !font) {
            Logger::Warning("LocalizeManager.TryGetLocalizeResource Error " + name);
            return false;
        }
        fonts.emplace(base, font);
        out_font = font;
    }

    // With no material name, or the name "Material", the font alone is enough for success and
    // out_material stays null.
    if (material_name.empty() || material_name == "Material") return true;
    auto& materials = _material_cache[name];
    if (auto it = materials.find(material_name); it != materials.end()) {
        out_material = it->second;
        return true;
    }
    std::shared_ptr<const engine::Material> material;
    if (_context.RequireLocalizeMaterialFunc &&
        _context.RequireLocalizeMaterialFunc(current_font, name, material_name, material) && material) {
        materials.emplace(material_name, material);
        out_material = material;
        return true;
    }
    Logger::Warning("LocalizeManager.TryGetLocalizeResource Error " + name + ", " + material_name);
    return false;
}

std::pair<std::string, float> LocalizeManager::GetCurrencyInfo(std::string_view price) {
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t start = 0;
    while (start < price.size() && !is_digit(price[start])) ++start;
    if (start == price.size()) return {std::string(price), 0.f};
    size_t end = start;
    while (end < price.size() && is_digit(price[end])) ++end;
    if (end < price.size() && price[end] == '.') {
        ++end;
        while (end < price.size() && is_digit(price[end])) ++end;
    }
    std::string_view number = price.substr(start, end - start);
    // The text on both sides of the number is joined: "$4.99 USD" gives "$ USD" and 4.99.
    std::string currency = std::string(price.substr(0, start)) + std::string(price.substr(end));
    float amount = 0.f;
    // from_chars ignores the locale, so "." is the decimal point on any device. A number out of
    // float's range leaves the amount at 0.
    std::from_chars(number.data(), number.data() + number.size(), amount);
    return {currency, amount};
}

void LocalizeManager::LocalizeUI(engine::Object& ui) {
    const std::string name = _current_local_name.value_or("");
    std::vector<LocalizeTextLabel*> labels;
    CollectKindsInChildren(ui, labels);
    for (LocalizeTextLabel* label : labels) {
        // A label filled with values is skipped because the values are not kept on it; translating
        // its key alone would show empty slots.
        if (label->UseFormat) continue;
        std::string key = label->GetKey();
        if (key.empty()) continue;
        label->SetText(GetLocalString(key, name));
        label->RefreshFont(*this, name);
    }
}

void LocalizeManager::OnCreateUI(engine::Object& ui, bool newly_made) {
    if (newly_made) LocalizeUI(ui);
}

}  // namespace vexa
