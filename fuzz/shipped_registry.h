#pragma once
// The shipped registry of configuration files, for the harnesses that read tables by its entries.
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "framework/config/config_registry.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

inline vexa::ConfigRegistry ShippedRegistry() {
    std::ifstream in(QB_DATA_DIR "/Config/Common/registry.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto registry = vexa::ConfigRegistry::Parse(text);
    Check(registry.has_value(), "the shipped registry reads");
    return std::move(*registry);
}

}  // namespace fuzz
