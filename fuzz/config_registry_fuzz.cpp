// The configuration registry file: which files load, into which group classes and fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/config/config_manager.h"
#include "framework/config/config_registry.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    // Parse answers with an empty optional when it refuses the text, and must then have filled the
    // error.
    auto registry = vexa::ConfigRegistry::Parse(fuzz::AsText(data, size), &error);
    if (!registry) {
        fuzz::Check(!error.empty(), "a refused registry says why");
        return 0;
    }
    for (const auto& [path, item] : registry->ItemDict) {
        const std::string resource = vexa::ConfigManager::ResourcePathOf("Config", item.JsonPath);
        // The search covers the whole path, so a ".json" left in a folder name fails as surely as
        // one at the end.
        fuzz::Check(resource.find(".json") == std::string::npos, "every .json leaves the resource path");
        fuzz::Check(registry->ItemDict.Find(path) != nullptr, "an entry is found by its own path");
    }
    // This comes after the loop so that the loop sees just the parsed entries. The input may
    // already list this path, and the look-up must succeed whether the entry was there or is new.
    registry->RequireItem("Fuzz/fuzz.json", "GameConfigGroup");
    fuzz::Check(registry->ItemDict.Find("Fuzz/fuzz.json") != nullptr, "a required entry exists");
    return 0;
}
