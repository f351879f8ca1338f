#pragma once
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/fwd.h"
#include "engine/resource.h"
#include "framework/core/module.h"
#include "framework/core/service_registry.h"
#include "framework/framework.h"
#include "framework/localize/localize_context.h"
#include "framework/localize/translator.h"
#include "platform/format.h"

namespace vexa {

// Turns localisation keys into texts of the current language, fills value slots, swaps fonts and
// materials per language, picks the language at start and keeps the player's choice in the save.
// While it runs it is the tree's Translator.
class LocalizeManager : public Module<Framework>, public Translator {
public:
    // Nested keys deeper than this stay as their "%{name}" token: a key that refers to itself must
    // not expand without end.
    static constexpr int MaxNestingDepth = 8;
    // Expansions of one text at most, so that keys naming each other many times cannot blow up.
    static constexpr int MaxNestedLookups = 256;
    static constexpr size_t MaxExpandedLength = 16 * 1024;

    // Without a context given here, the start takes the framework's.
    explicit LocalizeManager(std::optional<LocalizeContext> context = std::nullopt);

    // Platform language (the device's English name, e.g. "Chinese Traditional") -> language name.
    static std::string LanguageToLocalizeName(std::string_view language);
    // Language name -> platform language; nullopt for names that have none.
    static std::optional<std::string> LocalizeNameToLanguage(std::string_view local_name);

    // An empty local_name means the current language.
    std::string GetLocalString(std::string_view key, std::string_view local_name = {});
    // The text of key with its "%s" slots filled by values in order. A text whose slots do not match
    // the values is logged and given back unformatted.
    std::string GetLocalStringWithFormats(std::string_view key, std::string_view local_name,
                                          std::span<const platform::FormatArg> values);
    template <class... Args>
    std::string GetLocalStringWithFormats(std::string_view key, std::string_view local_name,
                                          const Args&... values) {
        const platform::FormatArg list[] = {platform::FormatArg(values)..., platform::FormatArg("")};
        return GetLocalStringWithFormats(key, local_name,
                                         std::span<const platform::FormatArg>(list, sizeof...(Args)));
    }

    // The platform language of the current name; "English" when it has none.
    std::string GetCurrentLanguage() const;
    void SetLocalName(const std::string& local_name);
    // The saved choice when there is one, else the device's language when supported, else "en".
    void AutoSelectLocalName();
    void SelectLocalName(std::string_view language);

    bool TryGetLocalizeResource(const std::shared_ptr<const engine::Font>& current_font,
                                std::string_view local_name, const std::string& material_name,
                                std::shared_ptr<const engine::Font>& out_font,
                                std::shared_ptr<const engine::Material>& out_material);

    // Splits a store price into its currency text and amount ("US$4.99" -> "US$", 4.99). A price
    // without digits is all currency, amount 0.
    static std::pair<std::string, float> GetCurrencyInfo(std::string_view price);

    // Translates every key-bound label below `ui`, inactive ones included, unless filled with values.
    void LocalizeUI(engine::Object& ui);
    // For the window manager's creation callback: only newly made objects are translated; pieces
    // made on existing nodes are covered by their new parent.
    void OnCreateUI(engine::Object& ui, bool newly_made);
    // The objects of every window and root UI; set by the window manager, translated on a change.
    std::function<std::vector<engine::Object*>()> AllUIObjectsFunc;

    const LocalizeContext& Context() const { return _context; }
    const std::optional<std::string>& LocalName() const { return _current_local_name; }

    // The key's text in the current language with its slots filled by `args`.
    std::string Translate(std::string_view key, const std::vector<std::string>& args) override;

protected:
    engine::Task on_init(ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    const LocalizeData* table_of(std::string_view local_name);
    const LocalizeData* load_table(const std::string& local_name);
    std::string lookup(const LocalizeData& table, std::string_view key, int depth, int& budget);
    // GetLocalString's text from the table it resolved to (null: none).
    std::string local_string(const LocalizeData* table, std::string_view key);
    bool supported(std::string_view local_name) const;

    std::optional<LocalizeContext> _given_context;
    LocalizeContext _context;
    std::map<std::string, LocalizeData, std::less<>> _localize_data_dict;
    std::map<std::string, std::map<std::string, std::shared_ptr<const engine::Font>>, std::less<>>
        _font_cache;
    std::map<std::string, std::map<std::string, std::shared_ptr<const engine::Material>>, std::less<>>
        _material_cache;
    std::optional<std::string> _current_local_name;
    const LocalizeData* _current_localize_data = nullptr;
    // The last key filled with values, its text and the text with its slots numbered. The loading bar
    // fills one key anew every frame; a table never changes once loaded, so while the key resolves to
    // the same table the texts stand. A look-up that logged is not kept, so that each one logs again.
    struct SlottedText {
        const LocalizeData* table = nullptr;
        std::string key;
        std::string text;
        std::string slotted;
    };
    SlottedText _last_slotted;
    bool _lookup_logged = false;
    ServiceRegistry::Installation _translator_installation;
};

}  // namespace vexa
