// Building the configuration tables at start-up: the registry, every file it loads at start, the
// map files of the first world and the language tables, from their texts (the bundle reads that
// precede this are measured by assets_bench). The same work on a generated set whose every table
// has ten times the rows shows what one row costs ("per_row", seconds per row read). Beside each, its
// floor in the same run: simdjson's DOM parser over the same texts, building nothing of ours.
#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/program_heap.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "framework/config/config_manager.h"
#include "framework/config/config_registry.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_config.h"
#include "platform/process_heap.h"

namespace {

struct ConfigFile {
    vexa::ConfigRegistryItem item;
    std::string text;
};

// Every text the start-up turns into tables, read once.
struct ConfigSet {
    std::string registry;
    std::vector<ConfigFile> files;
    std::vector<std::string> languages;
    long rows = 0;
};

std::string read(const std::string& resource_path) {
    auto text = engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + resource_path + ".json");
    if (!text) {
        std::fprintf(stderr, "config_bench: %s is missing\n", resource_path.c_str());
        std::exit(1);
    }
    return *text;
}

long count_rows(const nlohmann::json& document) {
    long rows = 0;
    if (document.is_array()) return static_cast<long>(document.size());
    for (const auto& [name, table] : document.items())
        if (table.is_array()) rows += static_cast<long>(table.size());
    return rows;
}

// Every table (or a language table's list) with its rows repeated `times` times.
std::string grown(const std::string& text, int times) {
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(text);
    auto grow = [times](nlohmann::ordered_json& list) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (int k = 0; k < times; ++k)
            for (const auto& row : list) rows.push_back(row);
        list = std::move(rows);
    };
    if (document.is_array())
        grow(document);
    else
        for (auto& [name, table] : document.items())
            if (table.is_array()) grow(table);
    return document.dump();
}

ConfigSet make_set(int times) {
    ConfigSet set;
    set.registry = read("Config/Common/registry");
    auto registry = vexa::ConfigRegistry::Parse(set.registry);
    if (!registry) std::exit(1);
    auto add = [&](const vexa::ConfigRegistryItem& item) {
        ConfigFile file{item, read(vexa::ConfigManager::ResourcePathOf("Config", item.JsonPath))};
        if (times > 1) file.text = grown(file.text, times);
        set.rows += count_rows(nlohmann::json::parse(file.text));
        set.files.push_back(std::move(file));
    };
    for (const auto& [path, item] : registry->ItemDict)
        if (item.LoadOnStart) add(item);
    const vexa::ConfigRegistryItem* map_template = registry->FindItem("MapConfig/Map1Config/mapconfig.json");
    for (int map = 1; map <= 3; ++map) {
        vexa::ConfigRegistryItem item = *map_template;
        item.JsonPath = "MapConfig/Map" + std::to_string(map) + "Config/mapconfig.json";
        add(item);
    }
    for (const char* language : {"cn", "en", "de", "fr", "jp", "kr", "hk"}) {
        std::string text = read(vexa::LocalizeConfig::TablePath(language));
        if (times > 1) text = grown(text, times);
        set.rows += count_rows(nlohmann::json::parse(text));
        set.languages.push_back(std::move(text));
    }
    return set;
}

std::size_t total_bytes(const ConfigSet& set) {
    std::size_t bytes = set.registry.size();
    for (const ConfigFile& file : set.files) bytes += file.text.size();
    for (const std::string& text : set.languages) bytes += text.size();
    return bytes;
}

// The loader writes a debug line per table it reads; the program's own log level (errors) drops them.
// Left to the default sink, each would be a write to stderr, measured in place of the loading.
struct ProgramLogLevel {
    engine::SeverityFilterLogSink filter{engine::CurrentLogSink(), engine::LogSeverity::Error};
    ProgramLogLevel() { engine::SetLogSink(&filter); }
    ~ProgramLogLevel() { engine::SetLogSink(nullptr); }
};

// The tables a pass made live until the pass is timed, as a program keeps what it loaded: letting
// each go as the next file is read would time the freeing too (about a twentieth of a pass), which
// neither a load nor the floor's parser, whose buffers are kept from text to text, does.
void load(benchmark::State& state, const ConfigSet& set) {
    const ProgramLogLevel level;
    std::vector<std::shared_ptr<vexa::ConfigGroup>> groups;
    std::vector<std::optional<vexa::LocalizeData>> tables;
    groups.reserve(set.files.size());
    tables.reserve(set.languages.size());
    for (auto _ : state) {
        auto registry = vexa::ConfigRegistry::Parse(set.registry);
        benchmark::DoNotOptimize(registry);
        for (const ConfigFile& file : set.files) {
            std::string error;
            auto& group = groups.emplace_back(vexa::ConfigManager::DeserializeConfigGroup(
                vexa::GameConfigGroups(), file.item, file.text, &error));
            if (!group) state.SkipWithError(("a shipped file did not load: " + error).c_str());
            benchmark::DoNotOptimize(group);
        }
        for (const std::string& text : set.languages) {
            auto& table = tables.emplace_back(vexa::LocalizeConfig::ParseTable(text));
            if (!table) state.SkipWithError("a language table did not load");
            benchmark::DoNotOptimize(table);
        }
        state.PauseTiming();
        groups.clear();
        tables.clear();
        registry.reset();
        state.ResumeTiming();
    }
    const std::size_t bytes = total_bytes(set);
    state.counters["rows"] = static_cast<double>(set.rows);
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(set.rows),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Parsing the same texts with simdjson alone, each copied once into a padded buffer as a loader must.
void parse_only(benchmark::State& state, const ConfigSet& set) {
    simdjson::dom::parser parser;
    std::vector<const std::string*> texts{&set.registry};
    for (const ConfigFile& file : set.files) texts.push_back(&file.text);
    for (const std::string& text : set.languages) texts.push_back(&text);
    for (auto _ : state) {
        for (const std::string* text : texts) {
            simdjson::dom::element root;
            if (parser.parse(*text).get(root)) state.SkipWithError("simdjson refused a shipped text");
            benchmark::DoNotOptimize(root);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes(set)));
}

void BM_LoadShippedTables(benchmark::State& state) {
    static const ConfigSet set = make_set(1);
    load(state, set);
}
BENCHMARK(BM_LoadShippedTables)->Unit(benchmark::kMillisecond);

void BM_LoadShippedTables_Floor(benchmark::State& state) {
    static const ConfigSet set = make_set(1);
    parse_only(state, set);
}
BENCHMARK(BM_LoadShippedTables_Floor)->Unit(benchmark::kMillisecond);

void BM_LoadTablesTenTimesLarger(benchmark::State& state) {
    static const ConfigSet set = make_set(10);
    load(state, set);
}
BENCHMARK(BM_LoadTablesTenTimesLarger)->Unit(benchmark::kMillisecond);

void BM_LoadTablesTenTimesLarger_Floor(benchmark::State& state) {
    static const ConfigSet set = make_set(10);
    parse_only(state, set);
}
BENCHMARK(BM_LoadTablesTenTimesLarger_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

// The tables are built on the heap the program's launch prepares before its start-up reads them: on the
// allocator's own defaults, a pass's teardown hands the heap's top back and the next pass faults it in
// again, which the start-up never does.
int main(int argc, char** argv) {
    platform::PopulateDeferredHeap(
        platform::PrepareProcessHeap(game::kStartUpHeapBytes, game::kFirstFramesHeapBytes));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
