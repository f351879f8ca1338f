#include "framework/localize/localize_manager.h"

#include <gtest/gtest.h>

#include <random>
#include <span>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/ui_text.h"
#include "framework/localize/localize_text_label.h"
#include "framework/testing/storage_test_fixture.h"

namespace vexa::testing {
namespace {

// The context's callbacks capture this, so they see later changes to saved_local_name and tables,
// and they must not be called once the fixture is gone.
class LocalizeManagerTest : public StorageTest {
protected:
    LocalizeContext MakeContext() {
        LocalizeContext context;
        // "pt" and "es" are left out on purpose of the tests below: a Portuguese device has to
        // fall back to "en", and "es" can come in only as a stored name.
        context.SupportLocalNameList = {"cn", "en", "de", "fr", "jp", "kr", "hk"};
        context.LocalizeKeyPrefix = "&key.";
        context.ReadSavedLocalNameFunc = [this] { return saved_local_name; };
        context.SaveLocalNameFunc = [this](const std::string& name) { saved_local_name = name; };
        // Counts the request before looking, so a miss counts too and tests can tell a cached
        // table from one asked for again. The look-up uses find, because operator[] would add an
        // empty table for a missing language. The table is returned as a copy: changing tables
        // later does not alter what the manager already received.
        context.RequireLocalizeDataFunc = [this](const std::string& language) -> std::optional<LocalizeData> {
            ++table_loads[language];
            auto it = tables.find(language);
            if (it == tables.end()) return std::nullopt;
            return it->second;
        };
        // The family is what stands before the first underscore: "Round_en SDF" gives "Round". A
        // null font or a name without an underscore gives "LocaleFont".
        context.ParseFontNameFunc = [](const std::shared_ptr<const engine::Font>& font) -> std::string {
            if (!font) return "LocaleFont";
            auto cut = font->Name().find('_');
            return cut == std::string::npos ? "LocaleFont" : font->Name().substr(0, cut);
        };
        // Builds the new name from the family of the current font: "Round_en SDF" becomes
        // "Round_kr SDF" for "kr", while "fr" and "de" share the "en" font. The result is a new
        // object at every call, and current must not be null unless the language is "xx". Refused
        // requests count in font_loads as well, since the counter moves first.
        context.RequireLocalizeFontFunc = [this](const std::shared_ptr<const engine::Font>& current,
                                                 const std::string& language,
                                                 std::shared_ptr<const engine::Font>& out) {
            ++font_loads;
            std::string f = (language == "fr" || language == "de") ? "en" : language;
            if (language == "xx") return false;
            out = std::make_shared<engine::Font>(current->Name().substr(0, current->Name().find('_')) + "_" +
                                                 f + " SDF");
            return true;
        };
        // The name shows which language and material were asked for, as in "fr Outline". "Missing"
        // is the refusal case and leaves out untouched.
        context.RequireLocalizeMaterialFunc = [](const std::shared_ptr<const engine::Font>&,
                                                 const std::string& language, const std::string& material,
                                                 std::shared_ptr<const engine::Material>& out) {
            if (material == "Missing") return false;
            out = std::make_shared<engine::Material>(language + " " + material);
            return true;
        };
        return context;
    }

    // The device language is set before the module starts, so it is in place whenever the language
    // is chosen. No language is chosen here; the calling test does that.
    LocalizeManager& Start(const std::string& device_language = "English") {
        engine.GetDevice().system_language = device_language;
        StartFramework();
        return StartModule<LocalizeManager>(ParamList{}, MakeContext());
    }

    std::optional<std::string> saved_local_name;  // where the game would keep the choice
    // Just "en" and "fr" have tables. "de", "jp", "kr" and "hk" are supported languages without
    // one, which the tests use for the missing-table cases.
    std::map<std::string, LocalizeData> tables{
        {"en",
         {{"UI_button_confirm", "Confirm"},
          {"name", "Chef"},
          {"greet", "Hi %{name}, %{name}!"},
          {"odd_tokens", "%{}x} %{na\nme} %{name %{name} %{name"},
          {"missing_nested", "Go %{nowhere}"},
          {"prefixed_nested", "[%{&key.name}]"},
          {"self", "loop %{self}"},
          {"ping", "a %{pong}"},
          {"pong", "b %{ping}"},
          {"null_value", std::nullopt},
          {"two", "%S of ％s"},
          {"brace", "{oops} %s"},
          {"title", "Title"},
          {"padded", "[{0,999999}]"},
          {"fan", "%{fan}%{fan}%{fan}%{fan}%{fan}%{fan}%{fan}%{fan}%{fan}%{fan}%{fan}%{fan}"}}},
        {"fr", {{"title", "Titre"}, {"UI_button_confirm", "Valider"}}},
    };
    std::map<std::string, int> table_loads;
    int font_loads = 0;
};

// With a table loaded, an unknown key comes back without its prefix, and an unknown nested name is
// replaced by the name itself: "Go %{nowhere}" gives "Go nowhere".
TEST_F(LocalizeManagerTest, KeysPrefixesAndNesting) {
    LocalizeManager& manager = Start();
    manager.AutoSelectLocalName();
    ASSERT_EQ(manager.LocalName(), "en");
    struct Case {
        std::string key, expected;
    };
    // In "odd_tokens" a "}" straight after "%{" belongs to the name, so "%{}x}" names "}x", which
    // has no row and shows as "}x". The last "%{name" has no closing brace and stays as written.
    const Case cases[] = {
        {"UI_button_confirm", "Confirm"},
        {"&key.UI_button_confirm", "Confirm"},
        {"greet", "Hi Chef, Chef!"},
        {"missing_nested", "Go nowhere"},
        {"prefixed_nested", "[Chef]"},
        // A name runs to the next "}" and holds no line break; "%{name %{name}" names "name %{name".
        {"odd_tokens", "}x %{na\nme} name %{name %{name"},
        {"&key.absent", "absent"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(manager.GetLocalString(c.key), c.expected);
    }
    // The second argument picks the table for this call, here "fr" while "en" is current.
    EXPECT_EQ(manager.GetLocalString("title", "fr"), "Titre");
}

// Expansion of a key that leads back to itself, directly or through another key, stops with a
// token still in the text. "fan" needs a bound on length besides one on depth: its tokens all name
// "fan", so the text multiplies with every level.
TEST_F(LocalizeManagerTest, SelfReferenceStopsAndNullValueLogs) {
    LocalizeManager& manager = Start();
    manager.AutoSelectLocalName();
    std::string self = manager.GetLocalString("self");
    EXPECT_TRUE(self.starts_with("loop loop"));
    EXPECT_NE(self.find("%{self}"), std::string::npos) << self;
    std::string ping = manager.GetLocalString("ping");
    EXPECT_NE(ping.find("%{"), std::string::npos) << ping;
    // Every token of the value names the key itself: the expansion stays bounded.
    EXPECT_LE(manager.GetLocalString("fan").size(), LocalizeManager::MaxExpandedLength);

    // Emptied first so that the message found below can only come from this look-up.
    log.Clear();
    EXPECT_EQ(manager.GetLocalString("null_value"), "null_value");
    EXPECT_TRUE(log.Contains("key:null_value  vale is null"));
}

TEST_F(LocalizeManagerTest, FormatSlots) {
    LocalizeManager& manager = Start();
    manager.AutoSelectLocalName();
    // A slot is a "%" or the full-width "％" followed by "s" or "S", filled from left to right: "%S
    // of ％s" becomes "{0} of {1}", and 3 and 10 give "3 of 10". The empty language means the
    // current one.
    EXPECT_EQ(manager.GetLocalStringWithFormats("two", "", 3, 10), "3 of 10");
    EXPECT_EQ(manager.GetLocalStringWithFormats("two", "", std::string("a"), std::string("b")), "a of b");
    log.Clear();
    // Too few values and a stray brace: logged, shown unformatted, nothing thrown.
    EXPECT_EQ(manager.GetLocalStringWithFormats("two", "", 3), "%S of ％s");
    // Braces in the stored text reach the formatter as they are, so "{oops}" is malformed at
    // character 0 and the whole text is shown unfilled, its "%s" included.
    EXPECT_EQ(manager.GetLocalStringWithFormats("brace", "", 1), "{oops} %s");
    EXPECT_TRUE(log.Contains("cannot format [brace] with 1 values: malformed at character 0"));
    // Padding that would fill a megabyte is refused in the same way, with its reason.
    log.Clear();
    // This text carries a ready slot of its own with a width of 999999, above the limit of 65536
    // that the message names.
    EXPECT_EQ(manager.GetLocalStringWithFormats("padded", "", 1), "[{0,999999}]");
    EXPECT_TRUE(log.Contains("cannot format [padded] with 1 values: the text would fill to more than 65536"));
}

// The filled text of each call is what the key's text of that moment gives, however the calls before it
// went: the same key again, another key, another language, a table missing, a look-up that logs.
TEST_F(LocalizeManagerTest, FilledTextsFollowKeysLanguagesAndTables) {
    // Replaced before Start so that the manager's first request already gets these rows. "fill"
    // ends in a "%" with no letter after it, which has to stay as text, and "\xEF\xBC\x85" is the
    // full-width percent sign in UTF-8.
    tables["en"] = LocalizeData{{"fill", "Loading... %s%"}, {"pair", "%S of \xEF\xBC\x85s"},
                                {"name", "Chef"},           {"nested", "%{name} has %s"},
                                {"brace", "{oops} %s"},     {"null_value", std::nullopt},
                                {"title", "Title"}};
    tables["fr"] =
        LocalizeData{{"fill", "Chargement %s %"}, {"pair", "%s sur %s"}, {"nested", "%{name}: %s"}};
    LocalizeManager& manager = Start();
    manager.AutoSelectLocalName();
    const std::string keys[] = {"fill",       "&key.fill", "pair",   "nested", "brace",
                                "null_value", "title",     "absent", ""};
    // The empty entry, meaning the current language, is listed three times so that half of the
    // draws follow SetLocalName. "de" has no table.
    const std::string languages[] = {"", "", "", "en", "fr", "de"};
    // What a call gives, worked out from the key's plain text.
    auto plain = [&](const std::string& key, const std::string& language,
                     std::span<const platform::FormatArg> values) {
        // Works out the expected result without the formatting call under test: takes the plain
        // text, turns its slots into "{0}", "{1}" and so on, then formats it.
        const std::string text = manager.GetLocalString(key, language);
        std::string slotted;
        int index = 0;
        for (size_t at = 0; at < text.size();) {
            // The byte length of the percent sign at this position, or 0 if there is none: 1 for
            // "%", 3 for the full-width sign.
            const size_t percent = text.compare(at, 1, "%") == 0              ? 1
                                   : text.compare(at, 3, "\xEF\xBC\x85") == 0 ? 3
                                                                              : 0;
            // The bound check comes before the letter is read, so a percent sign at the very end
            // is copied as text: "Loading... %s%" becomes "Loading... {0}%".
            if (percent > 0 && at + percent < text.size() &&
                (text[at + percent] == 's' || text[at + percent] == 'S')) {
                slotted += "{" + std::to_string(index++) + "}";
                at += percent + 1;
            } else {
                slotted += text[at++];
            }
        }
        std::string out;
        // When formatting fails, for example with too few values, the expected result is the text
        // before its slots were rewritten, with "%s" and not "{0}".
        return platform::TryFormatList(slotted, values, out) ? out : text;
    };
    // Fixed seeds make a failure repeatable: the standard defines the sequence of mt19937, and the
    // trace below names seed and step.
    for (const std::uint32_t seed : {1u, 7u, 42u}) {
        std::mt19937 draws(seed);
        auto pick = [&](auto& list) -> const auto& { return list[draws() % std::size(list)]; };
        for (int step = 0; step < 400; ++step) {
            // About one step in eight changes the language, so runs of calls under one language
            // alternate with switches that must not leave an old text behind.
            if (draws() % 8 == 0) manager.SetLocalName(draws() % 2 ? "fr" : "en");
            // The same key several times running, as the loading bar asks it.
            const std::string& key = pick(keys);
            const std::string& language = pick(languages);
            for (int again = 1 + static_cast<int>(draws() % 3); again > 0; --again) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + " key [" +
                             key + "] language [" + language + "] current " +
                             manager.LocalName().value_or("-"));
                // The second value ends in "%", so a percent sign also arrives through a value and
                // not just through the stored text. Braced initialisers are evaluated in order,
                // which keeps the draws repeatable.
                const platform::FormatArg values[] = {
                    platform::FormatArg(static_cast<int>(draws() % 1000)),
                    platform::FormatArg(std::to_string(draws() % 100) + "%")};
                // Passes 0, 1 or 2 of the values, so texts with two slots also meet the case of
                // too few.
                const std::span<const platform::FormatArg> given(values, draws() % 3);
                log.Clear();
                const std::string filled = manager.GetLocalStringWithFormats(key, language, given);
                // A null text logs at every call, not only at the first.
                if (key == "null_value" && manager.LocalName() == "en" &&
                    (language == "" || language == "en")) {
                    // Has to be checked before plain() runs, because plain() looks up the same key
                    // and would log the message itself.
                    EXPECT_TRUE(log.Contains("key:null_value  vale is null"));
                }
                EXPECT_EQ(filled, plain(key, language, given));
            }
        }
    }
}

// AutoSelectLocalName and SelectLocalName both store the name they settle on, and a language that
// is not supported ends as "en".
TEST_F(LocalizeManagerTest, LanguageChoiceIsSavedAndTablesCached) {
    LocalizeManager& manager = Start("Portuguese");
    EXPECT_EQ(manager.GetLocalString("title"), "title") << "no language before the choice";
    manager.AutoSelectLocalName();
    EXPECT_EQ(manager.LocalName(), "en");
    EXPECT_EQ(saved_local_name, "en");
    EXPECT_EQ(manager.GetCurrentLanguage(), "English");

    // Takes a language name such as "French", as the device reports it, whereas SetLocalName takes
    // the short name "fr".
    manager.SelectLocalName("French");
    EXPECT_EQ(manager.LocalName(), "fr");
    EXPECT_EQ(saved_local_name, "fr");
    EXPECT_EQ(manager.GetLocalString("title"), "Titre");
    EXPECT_EQ(manager.GetCurrentLanguage(), "French");
    manager.SelectLocalName("Thai");  // not supported
    EXPECT_EQ(manager.LocalName(), "en");
    // "en" was selected twice and "fr" once, yet each table was requested a single time: switching
    // back uses the cached one.
    EXPECT_EQ(table_loads["en"], 1);
    EXPECT_EQ(table_loads["fr"], 1);

    // A stored name without a table is kept; every key then comes back as it is.
    saved_local_name = "es";
    manager.SetLocalName("fr");
    // Set again after the switch, so that AutoSelectLocalName reads "es" whatever the switch to
    // "fr" stored.
    saved_local_name = "es";
    manager.AutoSelectLocalName();
    EXPECT_EQ(manager.LocalName(), "es");
    // Without a table the prefix stays on the key, unlike an unknown key in a loaded table, which
    // loses it.
    EXPECT_EQ(manager.GetLocalString("&key.title"), "&key.title");
    EXPECT_EQ(table_loads["es"], 1);
    EXPECT_EQ(manager.GetLocalString("title", "de"), "title");
    EXPECT_EQ(manager.GetLocalString("title", "de"), "title");
    // Two look-ups in "de" make two requests, because a miss is not remembered for a language
    // named in the call.
    EXPECT_EQ(table_loads["de"], 2) << "a missing table is asked for again";
    EXPECT_TRUE(log.Contains("LocalizeManager.localize_data: not found localize_data [es]"));
}

// LanguageToLocalizeName only maps names and knows nothing of the supported list: "Portuguese"
// gives "pt". The fallback to "en" is applied by the loop itself.
TEST_F(LocalizeManagerTest, DeviceLanguages) {
    struct Case {
        std::string device, expected;
    };
    const Case cases[] = {{"Chinese Traditional", "hk"},
                          {"Chinese Simplified", "cn"},
                          {"Portuguese", "en"},
                          {"Unknown", "en"},
                          {"Klingon", "en"},
                          {"German", "de"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        std::string name = LocalizeManager::LanguageToLocalizeName(c.device);
        if (c.device == "Portuguese") {
            EXPECT_EQ(name, "pt");
        }
        std::vector<std::string> supported = MakeContext().SupportLocalNameList;
        bool ok = std::find(supported.begin(), supported.end(), name) != supported.end();
        EXPECT_EQ(ok ? name : "en", c.expected);
    }
    EXPECT_EQ(LocalizeManager::LocalizeNameToLanguage("cn"), "Chinese Simplified");
    EXPECT_EQ(LocalizeManager::LocalizeNameToLanguage("hk"), "Chinese Traditional");
    EXPECT_EQ(LocalizeManager::LocalizeNameToLanguage("xx"), std::nullopt);
}

// "hk" is chosen because it is in the supported list; that it has no table does not matter for the
// choice.
TEST_F(LocalizeManagerTest, FirstStartOnTraditionalChineseDevice) {
    LocalizeManager& manager = Start("Chinese Traditional");
    manager.AutoSelectLocalName();
    EXPECT_EQ(manager.LocalName(), "hk");
}

TEST_F(LocalizeManagerTest, LabelsFollowLanguageAndFonts) {
    LocalizeManager& manager = Start();
    manager.AutoSelectLocalName();
    engine::Object& window = root.CreateChild("Window");
    // Every label gets its own font object under the same name, so a later font name shows what
    // the language change did to that label.
    auto make_label = [&](const std::string& name, const std::string& material) -> LocalizeTextLabel& {
        engine::Object& node = window.CreateChild(name);
        auto& text = node.AddComponent<engine::RichTextLabel>();
        text.SetFont(std::make_shared<engine::Font>("Round_en SDF"));
        auto& label = node.AddComponent<LocalizeTextLabel>();
        label.m_Matrial = material;
        return label;
    };
    // An empty material name leaves the font alone, "Material" changes the font but sets no
    // material, and "Outline" changes both.
    LocalizeTextLabel& plain = make_label("plain", "");
    LocalizeTextLabel& font_only = make_label("font_only", "Material");
    LocalizeTextLabel& outlined = make_label("outlined", "Outline");
    LocalizeTextLabel& formatted = make_label("formatted", "");
    // The surrounding spaces check that the label looks up its trimmed key.
    plain.Term = "  title ";
    font_only.Term = "title";
    outlined.Term = "title";
    outlined.GetObject().SetActive(false);
    const platform::FormatArg values[] = {3, 4};
    formatted.SetLocalizeTextWithFormats("two", manager, "", values);
    EXPECT_EQ(formatted.Text()->GetText(), "3 of 4");

    // Must be set before the language changes below, which find the labels through it.
    manager.AllUIObjectsFunc = [&] { return std::vector<engine::Object*>{&window}; };
    // The detour through "jp" gives the font check meaning: "fr" uses the "en" font, so going
    // there straight from "en" would leave the name the same even if no font were set.
    manager.SetLocalName("jp");
    manager.SetLocalName("fr");
    EXPECT_EQ(plain.Text()->GetText(), "Titre");
    EXPECT_EQ(outlined.Text()->GetText(), "Titre") << "inactive labels are translated too";
    EXPECT_EQ(formatted.Text()->GetText(), "3 of 4");
    EXPECT_EQ(plain.Text()->GetFont()->Name(), "Round_en SDF");
    EXPECT_EQ(font_only.Text()->GetFont()->Name(), "Round_en SDF") << "fr uses the en fonts";
    EXPECT_EQ(font_only.Text()->SharedMaterial(), nullptr);
    ASSERT_NE(outlined.Text()->SharedMaterial(), nullptr);
    EXPECT_EQ(outlined.Text()->SharedMaterial()->Name(), "fr Outline");

    manager.SetLocalName("kr");
    EXPECT_EQ(font_only.Text()->GetFont()->Name(), "Round_kr SDF");
    EXPECT_EQ(outlined.Text()->SharedMaterial()->Name(), "kr Outline");
    EXPECT_EQ(plain.Text()->GetText(), "title") << "kr has no table";
    // Taken after the switch to "kr" has loaded its fonts; localising the same window again must
    // then ask for none.
    int loads = font_loads;
    manager.LocalizeUI(window);
    EXPECT_EQ(font_loads, loads) << "fonts are cached per language";

    // The same name again changes nothing.
    plain.SetText("changed");
    // SetText left the key in place, so the text would go back to "title" if setting the current
    // name localised the labels again.
    manager.SetLocalName("kr");
    EXPECT_EQ(plain.Text()->GetText(), "changed");

    plain.ClearTerm();
    // With an empty Term even a real language change leaves the text alone.
    manager.SetLocalName("en");
    EXPECT_EQ(plain.Text()->GetText(), "changed");
}

// The text is translated even when the material is refused, but the font then stays too, although
// the font callback accepts "en": font and material change together or not at all.
TEST_F(LocalizeManagerTest, MissingFontOrMaterialKeepsLabel) {
    LocalizeManager& manager = Start();
    manager.AutoSelectLocalName();
    engine::Object& node = root.CreateChild("label");
    auto& text = node.AddComponent<engine::RichTextLabel>();
    auto start_font = std::make_shared<engine::Font>("Round_en SDF");
    text.SetFont(start_font);
    auto& label = node.AddComponent<LocalizeTextLabel>();
    label.m_Matrial = "Missing";
    log.Clear();
    label.SetLocalizeText("title", manager);
    EXPECT_EQ(text.GetText(), "Title");
    // Compares pointers, so an equal-named new font would fail here.
    EXPECT_EQ(text.GetFont(), start_font);
    EXPECT_TRUE(log.Contains("LocalizeManager.TryGetLocalizeResource Error en, Missing"));
    EXPECT_TRUE(log.Contains("RefreshFont: TryGetLocalizeResource Failed"));

    std::shared_ptr<const engine::Font> font;
    std::shared_ptr<const engine::Material> material;
    // "xx" is refused by the font callback, and the material stays null although "Outline" itself
    // would be accepted.
    EXPECT_FALSE(manager.TryGetLocalizeResource(start_font, "xx", "Outline", font, material));
    EXPECT_TRUE(log.Contains("LocalizeManager.TryGetLocalizeResource Error xx"));
    EXPECT_EQ(material, nullptr);
}

// UseFormat is visited as state without a field name, unlike m_Matrial and Term, and a copy has to
// carry it as well; otherwise a copied label with filled values would be overwritten at the next
// language change.
TEST_F(LocalizeManagerTest, LabelsComeFromTemplates) {
    RegisterLocalizeTextLabelComponent();
    EXPECT_TRUE(engine::ComponentFactory::IsRegistered("LocalizeTextLabel"));
    engine::Object& node = root.CreateChild("label");
    auto& label = node.AddComponent<LocalizeTextLabel>();
    label.m_Matrial = "Outline";
    label.Term = "title";
    label.UseFormat = true;
    engine::Object& copy_node = root.CreateChild("copy");
    auto* copy = dynamic_cast<LocalizeTextLabel*>(engine::CopyComponent(label, copy_node));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_Matrial, "Outline");
    EXPECT_EQ(copy->Term, "title");
    EXPECT_TRUE(copy->UseFormat);
}

TEST(LocalizeCurrency, SplitsPrices) {
    struct Case {
        std::string price, currency;
        float amount;
    };
    // The number is cut out and the rest, spaces included, is the currency: "4.99 €" gives " €"
    // and 4.99. Without digits the whole text is the currency and the amount is 0. Some literals
    // are split after the symbol because a hex escape would otherwise swallow the digits that
    // follow it.
    const Case cases[] = {
        {"US$4.99", "US$", 4.99f},
        {"4.99 \xE2\x82\xAC", " \xE2\x82\xAC", 4.99f},
        {"\xE2\x82\xAC"
         "4,99",
         "\xE2\x82\xAC,99", 4.f},
        {"\xC2\xA5"
         "120",
         "\xC2\xA5", 120.f},
        {"free", "free", 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        auto [currency, amount] = LocalizeManager::GetCurrencyInfo(c.price);
        EXPECT_EQ(currency, c.currency);
        EXPECT_FLOAT_EQ(amount, c.amount);
    }
}

}  // namespace
}  // namespace vexa::testing
