// An object template as a bundle carries it: parsed against the game's component table, then built
// into a scene, copied as the object pools copy it, and destroyed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "fuzz/fuzz_support.h"
#include "game/template_components.h"

namespace {
engine::Engine* g_engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    game::RegisterTemplateComponents();
    g_engine = new engine::Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::shared_ptr<const engine::ObjectTemplate> parsed =
        engine::ObjectTemplate::Parse(fuzz::AsText(data, size), "Prefab/UI/Fuzz", &error);
    if (!parsed) {
        fuzz::Check(!error.empty(), "a refused template says why");
        return 0;
    }
    engine::Object& scene = g_engine->CreateObject("Scene");
    engine::Object& built = engine::Instantiate(*parsed, &scene);
    engine::Object& copy = engine::Instantiate(built, &scene);
    (void)copy;
    g_engine->RunFrame(1.f / 60.f);
    g_engine->DestroyImmediate(scene);
    g_engine->RunFrame(1.f / 60.f);
    return 0;
}
