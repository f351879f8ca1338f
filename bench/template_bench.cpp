// Reading object templates: every template the game ships, from its text to the parsed tree copies
// are built from (the bundle reads that precede this are measured by assets_bench), and the first
// scene's map alone, read in place as the game reads it. Beside each, its floor in the same run:
// simdjson's DOM parser over the same texts, building nothing of ours.
// Building from them: every shipped template copied as a pool does it (a kept copy from the template,
// then a copy of that), beside the floor of making the same trees of bare named objects.
// The first scene's map alone is built and copied the same way, its images' atlases answered by a
// handler as the game's resource manager answers them, and its kept copy copied again from cold, as
// a pool copies it at each level's start.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/quiet_log.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/object_template.h"
#include "engine/resource.h"
#include "engine/resources.h"
#include "game/template_components.h"

namespace {

namespace fs = std::filesystem;

struct TemplateFile {
    std::string name;
    std::string text;
};

// Every shipped template, in name order, read once.
const std::vector<TemplateFile>& shipped_templates() {
    static const std::vector<TemplateFile> files = [] {
        std::vector<TemplateFile> out;
        for (const auto& entry : fs::recursive_directory_iterator(std::string(QB_DATA_DIR) + "/Prefab")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".prefab") continue;
            auto text = engine::files::ReadAllText(entry.path().string());
            if (!text) {
                std::fprintf(stderr, "template_bench: %s cannot be read\n", entry.path().c_str());
                std::exit(1);
            }
            out.push_back({fs::relative(entry.path(), QB_DATA_DIR).replace_extension().string(), *text});
        }
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return out;
    }();
    return files;
}

std::size_t total_bytes(const std::vector<TemplateFile>& files) {
    std::size_t bytes = 0;
    for (const TemplateFile& file : files) bytes += file.text.size();
    return bytes;
}

void BM_ParseShippedTemplates(benchmark::State& state) {
    bench::QuietLog quiet;
    game::RegisterTemplateComponents();
    const auto& files = shipped_templates();
    for (auto _ : state) {
        for (const TemplateFile& file : files) {
            std::string error;
            auto parsed = engine::ObjectTemplate::Parse(file.text, file.name, &error);
            if (!parsed) state.SkipWithError(("a shipped template did not parse: " + error).c_str());
            benchmark::DoNotOptimize(parsed);
        }
    }
    state.counters["templates"] = static_cast<double>(files.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes(files)));
}
BENCHMARK(BM_ParseShippedTemplates)->Unit(benchmark::kMillisecond);

// Parsing the same texts with simdjson alone, each copied once into a padded buffer as a reader must.
void BM_ParseShippedTemplates_Floor(benchmark::State& state) {
    const auto& files = shipped_templates();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        for (const TemplateFile& file : files) {
            simdjson::dom::element root;
            if (parser.parse(file.text).get(root)) state.SkipWithError("simdjson refused a shipped template");
            benchmark::DoNotOptimize(root);
        }
    }
    state.counters["templates"] = static_cast<double>(files.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes(files)));
}
BENCHMARK(BM_ParseShippedTemplates_Floor)->Unit(benchmark::kMillisecond);

// The first scene's map template read as the game reads it from its bundle: in place, from a text
// followed by the parser's padding. Its floor: simdjson's DOM parser over the same padded text.
const std::string& map_template_text() {
    static const std::string padded = [] {
        for (const TemplateFile& file : shipped_templates())
            if (file.name == "Prefab/UI/Map/Map1/map1")
                return file.text + std::string(engine::ObjectTemplate::kReadPadding, '\0');
        std::fprintf(stderr, "template_bench: the map template is not shipped\n");
        std::exit(1);
    }();
    return padded;
}

void BM_ParseMapTemplate(benchmark::State& state) {
    bench::QuietLog quiet;
    game::RegisterTemplateComponents();
    const std::string& padded = map_template_text();
    const std::string_view text(padded.data(), padded.size() - engine::ObjectTemplate::kReadPadding);
    for (auto _ : state) {
        std::string error;
        auto parsed = engine::ObjectTemplate::ParsePadded(text, "Prefab/UI/Map/Map1/map1", &error);
        if (!parsed) state.SkipWithError(("the map template did not parse: " + error).c_str());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMapTemplate)->Unit(benchmark::kMillisecond);

void BM_ParseMapTemplate_Floor(benchmark::State& state) {
    const std::string& padded = map_template_text();
    const std::size_t size = padded.size() - engine::ObjectTemplate::kReadPadding;
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded.data(), size, false).get(root))
            state.SkipWithError("simdjson refused the map template");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ParseMapTemplate_Floor)->Unit(benchmark::kMillisecond);

// Every shipped template parsed once, for the builds below.
const std::vector<std::shared_ptr<const engine::ObjectTemplate>>& parsed_templates() {
    static const std::vector<std::shared_ptr<const engine::ObjectTemplate>> parsed = [] {
        game::RegisterTemplateComponents();
        std::vector<std::shared_ptr<const engine::ObjectTemplate>> out;
        for (const TemplateFile& file : shipped_templates()) {
            std::string error;
            auto one = engine::ObjectTemplate::Parse(file.text, file.name, &error);
            if (!one) {
                std::fprintf(stderr, "template_bench: %s\n", error.c_str());
                std::exit(1);
            }
            out.push_back(std::move(one));
        }
        return out;
    }();
    return parsed;
}

// Each iteration fills a fresh inactive holder (a pool root takes no part in the frame) and frees it;
// `fill` answers the nodes it made.
// Beside the nodes, the objects and components of one iteration placed in copies' blocks and those
// allocated one by one.
template <class Fill>
void time_pools(benchmark::State& state, Fill fill) {
    engine::Engine engine;
    int nodes = 0;
    const engine::node_memory::Counts before = engine::node_memory::ThreadCounts();
    for (auto _ : state) {
        engine::Object& holder = engine.CreateObject("Pools");
        holder.SetActive(false);
        nodes = fill(holder);
        engine.DestroyImmediate(holder);
    }
    const engine::node_memory::Counts after = engine::node_memory::ThreadCounts();
    const auto per_iteration = [&](std::size_t count) {
        return static_cast<double>(count) /
               static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    };
    state.counters["nodes"] = nodes;
    state.counters["block_places"] = per_iteration(after.block_places - before.block_places);
    state.counters["heap_places"] = per_iteration(after.heap_places - before.heap_places);
}

void BM_InstantiateShippedTemplates(benchmark::State& state) {
    bench::QuietLog quiet;
    const auto& templates = parsed_templates();
    time_pools(state, [&](engine::Object& holder) {
        int nodes = 0;
        for (const auto& source : templates) {
            engine::Object& kept = engine::Instantiate(*source, &holder);
            benchmark::DoNotOptimize(&engine::Instantiate(kept, &holder));
            nodes += 2 * source->NodeCount();
        }
        return nodes;
    });
}
BENCHMARK(BM_InstantiateShippedTemplates)->Unit(benchmark::kMillisecond);

// As many objects, each template's as a root and the rest as its children, named, with no component:
// what making and freeing the nodes alone costs.
void BM_InstantiateShippedTemplates_Floor(benchmark::State& state) {
    const auto& templates = parsed_templates();
    time_pools(state, [&](engine::Object& holder) {
        int nodes = 0;
        for (const auto& source : templates)
            for (int copy = 0; copy < 2; ++copy) {
                engine::Object& root = holder.CreateChild(source->RootName() + "(Clone)");
                for (int i = 1; i < source->NodeCount(); ++i) root.CreateChild(source->RootName());
                nodes += source->NodeCount();
            }
        return nodes;
    });
}
BENCHMARK(BM_InstantiateShippedTemplates_Floor)->Unit(benchmark::kMillisecond);

// The first scene's map as the game builds it: its pool's kept copy from the template, then the copy
// spawned from that, with every image's atlas answered by a handler over atlases already loaded (as
// the resource manager answers once it has read them). Its floor makes as many bare named objects.
const engine::ObjectTemplate& map_template() {
    static const std::shared_ptr<const engine::ObjectTemplate> parsed = [] {
        for (const auto& source : parsed_templates())
            if (source->Name() == "Prefab/UI/Map/Map1/map1") return source;
        std::fprintf(stderr, "template_bench: the map template is not shipped\n");
        std::exit(1);
    }();
    return *parsed;
}

// Every shipped atlas by name, parsed once.
const std::map<std::string, std::shared_ptr<const engine::SpriteAtlas>, std::less<>>& shipped_atlases() {
    static const auto atlases = [] {
        std::map<std::string, std::shared_ptr<const engine::SpriteAtlas>, std::less<>> out;
        for (const auto& entry :
             fs::recursive_directory_iterator(std::string(QB_DATA_DIR) + "/SpriteAtlas")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".spriteatlas") continue;
            const auto text = engine::files::ReadAllText(entry.path().string());
            std::string error;
            auto atlas =
                text ? engine::SpriteAtlas::Parse(*text, entry.path().stem().string(), &error) : nullptr;
            if (!atlas) {
                std::fprintf(stderr, "template_bench: %s: %s\n", entry.path().c_str(), error.c_str());
                std::exit(1);
            }
            out.emplace(atlas->Name(), std::move(atlas));
        }
        return out;
    }();
    return atlases;
}

// Answers every atlas a build asks for from the shipped ones, as the resource manager does once it has
// read them; the handler's id, to clear it with.
std::uint64_t answer_atlases_from_shipped() {
    return engine::Resources::SetAtlasRequestHandler(
        [&atlases =
             shipped_atlases()](const std::string& name) -> std::shared_ptr<const engine::SpriteAtlas> {
            const auto it = atlases.find(name);
            return it == atlases.end() ? nullptr : it->second;
        });
}

void BM_BuildAndCopyMapTemplate(benchmark::State& state) {
    bench::QuietLog quiet;
    const engine::ObjectTemplate& source = map_template();
    const std::uint64_t handler = answer_atlases_from_shipped();
    time_pools(state, [&](engine::Object& holder) {
        engine::Object& kept = engine::Instantiate(source, &holder);
        benchmark::DoNotOptimize(&engine::Instantiate(kept, &holder));
        return 2 * source.NodeCount();
    });
    engine::Resources::ClearAtlasRequestHandler(handler);
}
BENCHMARK(BM_BuildAndCopyMapTemplate)->Unit(benchmark::kMillisecond);

void BM_BuildAndCopyMapTemplate_Floor(benchmark::State& state) {
    const engine::ObjectTemplate& source = map_template();
    time_pools(state, [&](engine::Object& holder) {
        for (int copy = 0; copy < 2; ++copy) {
            engine::Object& root = holder.CreateChild(source.RootName() + "(Clone)");
            for (int i = 1; i < source.NodeCount(); ++i) root.CreateChild(source.RootName());
        }
        return 2 * source.NodeCount();
    });
}
BENCHMARK(BM_BuildAndCopyMapTemplate_Floor)->Unit(benchmark::kMillisecond);

// What the game's pools do: the map's kept copy stands cold (a level's frames went through the caches
// since it was last read) when the next level copies it. Each iteration first writes more memory than
// the caches hold, untimed, then times the copy alone. Its floor makes as many bare named objects
// after the same eviction.
template <class Copy>
void time_cold_copies(benchmark::State& state, Copy copy) {
    bench::QuietLog quiet;
    engine::Engine engine;
    engine::Object& pools = engine.CreateObject("Pools");
    pools.SetActive(false);
    const engine::ObjectTemplate& source = map_template();
    const std::uint64_t handler = answer_atlases_from_shipped();
    engine::Object& kept = engine::Instantiate(source, &pools);
    std::vector<unsigned char> sweep(std::size_t{64} << 20);
    unsigned char mark = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(sweep.begin(), sweep.end(), ++mark);
        benchmark::ClobberMemory();
        engine::Object& holder = engine.CreateObject("Level");
        holder.SetActive(false);
        state.ResumeTiming();
        copy(kept, holder);
        state.PauseTiming();
        engine.DestroyImmediate(holder);
        state.ResumeTiming();
    }
    state.counters["nodes"] = source.NodeCount();
    engine::Resources::ClearAtlasRequestHandler(handler);
}

void BM_CopyColdMap(benchmark::State& state) {
    time_cold_copies(state, [](const engine::Object& kept, engine::Object& holder) {
        benchmark::DoNotOptimize(&engine::Instantiate(kept, &holder));
    });
}
BENCHMARK(BM_CopyColdMap)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_CopyColdMap_Floor(benchmark::State& state) {
    const int nodes = map_template().NodeCount();
    time_cold_copies(state, [nodes](const engine::Object& kept, engine::Object& holder) {
        engine::Object& root = holder.CreateChild(kept.Name() + "(Clone)");
        for (int i = 1; i < nodes; ++i) root.CreateChild(kept.Name());
    });
}
BENCHMARK(BM_CopyColdMap_Floor)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
