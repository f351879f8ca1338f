// A language table file as the localisation manager reads it, and the expansion of every key of it:
// nested "%{key}" tokens, the "%s" slots, and the composite formatting with values.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "framework/localize/localize_config.h"
#include "framework/localize/localize_manager.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Harness {
    engine::Engine engine;
    std::optional<vexa::LocalizeData> table;  // the table of the input being run
};
Harness* g_harness = nullptr;

vexa::LocalizeContext MakeContext() {
    vexa::LocalizeContext context;
    context.LocalizeKeyPrefix = "&key.";
    context.SupportLocalNameList = {"en", "fr"};
    context.RequireLocalizeDataFunc = [](const std::string& language) -> std::optional<vexa::LocalizeData> {
        if (language != "en") return std::nullopt;
        return g_harness->table;
    };
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    g_harness = new Harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = *g_harness;
    h.table = vexa::LocalizeConfig::ParseTable(fuzz::AsText(data, size));
    if (!h.table) return 0;

    engine::Object& holder = h.engine.CreateObject("Localize");
    auto& localize = holder.AddComponent<vexa::LocalizeManager>(MakeContext());
    h.engine.StartTask(localize, localize.Init(nullptr, {}));
    localize.SetLocalName("en");

    std::vector<std::string> keys;
    for (const auto& [key, value] : *h.table) keys.emplace_back(key);
    for (const std::string& key : keys) {
        const std::string text = localize.GetLocalString(key);
        if (!key.starts_with("&key."))
            fuzz::Check(localize.GetLocalString("&key." + key) == text, "the key prefix is ignored");
        (void)localize.GetLocalStringWithFormats(key, {});
        (void)localize.GetLocalStringWithFormats(key, {}, 1, "two", 3.5f);
        (void)localize.GetLocalStringWithFormats(key, "fr", 7);
        (void)localize.Translate(key, {"a", "b", "c", "d"});
    }
    (void)localize.GetLocalString("missing key");
    h.engine.DestroyImmediate(holder);
    h.engine.RunFrame(0.f);  // lets the engine forget the ended task and the destroyed behaviours
    return 0;
}
