// Loading assets from bundles: one small asset out of a cold bundle of 2,000, and one 1 MB text asset.
// "Cold" means the bundle file is opened and its index read in every iteration, as the first load of
// a bundle in a run does (the operating system's file cache stays warm).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/asset_bundle.h"
#include "engine/file_system.h"

namespace {

constexpr const char* kKey = "benchmark bundle key";

// A temporary folder holding the two bundles, made once.
struct Bundles {
    std::filesystem::path folder;
    std::string many;   // 2,000 assets of 200 bytes
    std::string large;  // one text asset of 1 MiB

    Bundles() {
        folder = std::filesystem::temp_directory_path() /
                 ("assets-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        engine::AssetBundleWriter writer("config/many.ab");
        for (int i = 0; i < 2000; ++i)
            writer.Add("asset_" + std::to_string(i), engine::AssetKind::Text,
                       std::string(200, static_cast<char>('a' + i % 26)));
        many = (folder / "many.ab").string();
        writer.Write(many, kKey);
        engine::AssetBundleWriter big("config/large.ab");
        std::string text(1 << 20, ' ');
        for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 58);
        big.Add("table", engine::AssetKind::Text, std::move(text));
        large = (folder / "large.ab").string();
        big.Write(large, kKey);
        engine::AssetBundle::SetDecryptKey(kKey);
    }
    ~Bundles() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Bundles& bundles() {
    static Bundles b;
    return b;
}

void BM_SmallAssetFromAColdBundleOf2000(benchmark::State& state) {
    const std::string& path = bundles().many;
    for (auto _ : state) {
        auto bundle = engine::AssetBundle::LoadFromFile(path);
        auto asset = bundle ? bundle->LoadAsset<engine::TextAsset>("asset_1234") : nullptr;
        if (!asset) state.SkipWithError("the asset did not load");
        benchmark::DoNotOptimize(asset);
    }
}
BENCHMARK(BM_SmallAssetFromAColdBundleOf2000)->Unit(benchmark::kMicrosecond);

void BM_SmallAssetFromAnOpenBundle(benchmark::State& state) {
    auto bundle = engine::AssetBundle::LoadFromFile(bundles().many);
    int i = 0;
    for (auto _ : state) {
        // A new asset each time: the bundle keeps what it made, so a repeat would only look it up.
        std::string bytes;
        if (!bundle->ReadAssetBytes("asset_" + std::to_string(i++ % 2000), engine::AssetKind::Text, bytes))
            state.SkipWithError("the asset did not read");
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SmallAssetFromAnOpenBundle)->Unit(benchmark::kMicrosecond);

void BM_OneMegabyteTextAssetFromAColdBundle(benchmark::State& state) {
    const std::string& path = bundles().large;
    for (auto _ : state) {
        auto bundle = engine::AssetBundle::LoadFromFile(path);
        auto asset = bundle ? bundle->LoadAsset<engine::TextAsset>("table") : nullptr;
        if (!asset || asset->Text().size() != (1u << 20)) state.SkipWithError("the asset did not load");
        benchmark::DoNotOptimize(asset);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_OneMegabyteTextAssetFromAColdBundle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
