// Reading the asset-version settings and the local version file at start-up, from their texts (the
// files are read from the package before this). The texts are made here in the shape the build writes
// them, with about as many bundles and packing items as the package's. Beside each, its floor in the
// same run: the fast parser's pass over the same text, checking it and building nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/json_direct.h"
#include "framework/assets/asset_version_file.h"

namespace {

std::string settings_text() {
    vexa::AssetVersionFile file;
    file.LoadFromAssetBundle = true;
    file.PlatformConfigList = {{"Android", "", "1.0.0", ""}};
    file.SpriteAtlasConfigPath = "SpriteAtlas/SpriteAtlasConfig";
    for (int i = 0; i < 100; ++i)
        file.AssetConfig.ItemList.push_back({"Config/MapConfig/Map" + std::to_string(i) + "Config",
                                             i % 3 != 0, i % 2 == 0, i % 5 == 0, false});
    return file.ToJson();
}

std::string version_text() {
    vexa::AssetVersionData data("1.0.0", "a1b2c3");
    for (int i = 0; i < 75; ++i) {
        const std::string name = "prefab/ui/map/map" + std::to_string(i) + ".ab";
        data.AssetBundleInfoDict[name] = {
            name, i % 4 == 0 ? std::vector<std::string>{"ui/common.ab"} : std::vector<std::string>{},
            "71cfea3d2c87507bd699494e5eb4557c", 1075561826u + static_cast<unsigned>(i)};
    }
    return data.ToJson();
}

bool scan(const std::string& text) {
    engine::JsonDirectText reader;
    engine::JsonDirectValue root;
    return reader.Begin(text, root) && engine::SkipWithin(root, 64) && reader.Finish();
}

void BM_ReadTheVersionFiles(benchmark::State& state) {
    const std::string settings = settings_text(), version = version_text();
    for (auto _ : state) {
        auto file = vexa::AssetVersionFile::Parse(settings);
        auto data = vexa::AssetVersionData::Parse(version);
        if (!file || !data) state.SkipWithError("a version file did not read");
        benchmark::DoNotOptimize(file);
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(settings.size() + version.size()));
}
BENCHMARK(BM_ReadTheVersionFiles)->Unit(benchmark::kMicrosecond);

// The JSON library's reading alone, which the start-up took before the fast one.
void BM_ReadTheVersionFilesInFull(benchmark::State& state) {
    const std::string settings = settings_text(), version = version_text();
    for (auto _ : state) {
        auto file = vexa::asset_version_detail::ParseFileInFull(settings, nullptr);
        auto data = vexa::asset_version_detail::ParseDataInFull(version, nullptr);
        if (!file || !data) state.SkipWithError("a version file did not read");
        benchmark::DoNotOptimize(file);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ReadTheVersionFilesInFull)->Unit(benchmark::kMicrosecond);

void BM_ReadTheVersionFiles_Floor(benchmark::State& state) {
    const std::string settings = settings_text(), version = version_text();
    for (auto _ : state) {
        const bool read = scan(settings) && scan(version);
        if (!read) state.SkipWithError("a version file did not scan");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(settings.size() + version.size()));
}
BENCHMARK(BM_ReadTheVersionFiles_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
