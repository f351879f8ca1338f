#include "app/program_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>

#include "engine/key_value_store.h"
#include "engine/object.h"
#include "framework/device/native_manager.h"
#include "game/template_components.h"
#include "platform/machine_facts.h"

namespace game {

namespace {
// The machine's own facts where it tells them; 0 where it does not.
void fill_device(engine::Device& device) {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
        device.system_memory_mb = static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024));
    device.processor_frequency_mhz = platform::ProcessorFrequencyMhz();
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

// The device store's file in the (absolute) data folder.
std::string store_path(const std::string& persistent_data_path) {
    return persistent_data_path + "/prefs.sqlite";
}

// The program's one opening under way: Make is reached through the jobs' own settings, which do not
// carry it.
ProgramHost::StoreOpening* g_store_opening = nullptr;
}  // namespace

ProgramHost::StoreOpening::StoreOpening(const std::string& data_dir) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec || g_store_opening) return;
    _path = store_path(absolute(data_dir));
    _store = engine::KeyValueStore::OpenInBackground(_path);
    g_store_opening = this;
}

ProgramHost::StoreOpening::~StoreOpening() {
    if (g_store_opening == this) g_store_opening = nullptr;
}

std::unique_ptr<engine::KeyValueStore> ProgramHost::StoreOpening::take(const std::string& path) {
    if (!g_store_opening || g_store_opening->_path != path) return nullptr;
    return std::move(g_store_opening->_store);
}

std::uint64_t ProgramHost::ChooseSeed() {
    std::random_device entropy;
    return (std::uint64_t{entropy()} << 32) | entropy();
}

std::unique_ptr<ProgramHost> ProgramHost::Make(const Settings& settings, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(settings.data_dir, ec);
    if (ec) {
        error = "cannot make the data folder " + settings.data_dir + ": " + ec.message();
        return nullptr;
    }
    std::unique_ptr<ProgramHost> host(new ProgramHost());
    host->_engine = std::make_unique<engine::Engine>();
    engine::Engine& engine = *host->_engine;
    // Before anything draws: every draw of the run comes from this seed.
    engine.SetRandomSeed(settings.seed);
    // Before any template is parsed: the component types templates may name.
    RegisterTemplateComponents();
    fill_device(engine.GetDevice());
    engine::Application& app = engine.GetApplication();
    app.data_path = absolute(settings.app_dir);
    app.persistent_data_path = absolute(settings.data_dir);
    app.streaming_assets_path =
        absolute(settings.package_dir.empty() ? settings.app_dir + "/package" : settings.package_dir);

    const std::string prefs = store_path(app.persistent_data_path);
    std::unique_ptr<engine::KeyValueStore> store = StoreOpening::take(prefs);
    if (store)
        store->FinishOpening();
    else
        store = std::make_unique<engine::KeyValueStore>(prefs);
    engine.SetKeyValueStore(std::move(store));
    // The run's analytics events land in a JSON-lines file in the data folder.
    host->_analytics = std::make_unique<DesktopAnalyticsServices>(engine, app.persistent_data_path);
    // The run's purchases are kept in the data folder too, delivered again in its next run until confirmed.
    host->_purchases = std::make_unique<DesktopPurchases>(app.persistent_data_path, settings.purchase_answer);
    host->_ads = std::make_unique<DesktopAds>(settings.ads_answer, settings.player_closes_ads);
    vexa::NativeManager::on_runtime_loaded();

    engine::Object& entry = engine.CreateObject("Game");
    host->_game = &entry.AddComponent<Game>();
    host->_game->SetServerSettings(settings.api);
    host->_game->SetRandomSeed(settings.seed);  // the game's own draws follow the same seed as the engine's
    return host;
}

ProgramHost::~ProgramHost() {
    _analytics.reset();  // removes its poll hook from the engine
    _engine.reset();
    _purchases.reset();  // after the game's store, which listens to it
    _ads.reset();        // after the game's ads bridge, likewise
}

void ProgramHost::EndProcess(std::ostream& out, int code) {
    out.flush();
    std::fflush(nullptr);
    _engine->GetKeyValueStore().Close(engine::KeyValueStore::CloseMode::KeepLog);
    std::_Exit(code);
}

}  // namespace game
