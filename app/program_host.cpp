#include "app/program_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <random>
#include <vector>

#include "engine/key_value_store.h"
#include "engine/object.h"
#include "framework/assets/package_check.h"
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

std::string package_path(const ProgramHost::Settings& settings) {
    return absolute(settings.package_dir.empty() ? settings.app_dir + "/package" : settings.package_dir);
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
    if (g_store_opening) return;
    std::string ignored;  // Make tries again and says why
    _lock = DataFolderLock::Take(absolute(data_dir), ignored);
    if (!_lock) return;
    _path = store_path(_lock->Folder());
    _store = engine::KeyValueStore::OpenInBackground(_path, engine::KeyValueStore::OnFailure::StayClosed);
    g_store_opening = this;
}

ProgramHost::StoreOpening::~StoreOpening() {
    if (g_store_opening == this) g_store_opening = nullptr;
}

std::unique_ptr<engine::KeyValueStore> ProgramHost::StoreOpening::take(
    const std::string& path, std::unique_ptr<DataFolderLock>& lock) {
    if (!g_store_opening || g_store_opening->_path != path || !g_store_opening->_store) return nullptr;
    lock = std::move(g_store_opening->_lock);
    return std::move(g_store_opening->_store);
}

std::uint64_t ProgramHost::ChooseSeed() {
    std::random_device entropy;
    return (std::uint64_t{entropy()} << 32) | entropy();
}

bool ProgramHost::CheckPackage(const Settings& settings, std::string& error) {
    const std::vector<std::string> essentials(std::begin(Game::PackagedEssentials),
                                              std::end(Game::PackagedEssentials));
    error = vexa::CheckPackagedFolder(package_path(settings), essentials);
    return error.empty();
}

std::unique_ptr<ProgramHost> ProgramHost::Make(const Settings& settings, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(settings.data_dir, ec);
    if (ec) {
        error = "cannot make the data folder " + settings.data_dir + ": " + ec.message();
        return nullptr;
    }
    const std::string data_path = absolute(settings.data_dir);
    std::unique_ptr<ProgramHost> host(new ProgramHost());
    // Before anything of the run is opened or written: the folder is this program's alone.
    std::unique_ptr<engine::KeyValueStore> store = StoreOpening::take(store_path(data_path), host->_lock);
    if (!host->_lock) host->_lock = DataFolderLock::Take(data_path, error);
    if (!host->_lock) return nullptr;
    host->_engine = std::make_unique<engine::Engine>();
    engine::Engine& engine = *host->_engine;
    // Before anything draws: every draw of the run comes from this seed.
    engine.SetRandomSeed(settings.seed);
    // Before any template is parsed: the component types templates may name.
    RegisterTemplateComponents();
    fill_device(engine.GetDevice());
    engine::Application& app = engine.GetApplication();
    app.data_path = absolute(settings.app_dir);
    app.persistent_data_path = data_path;
    app.temporary_cache_path = (std::filesystem::path(data_path) / "cache").string();
    app.streaming_assets_path = package_path(settings);

    if (store)
        store->FinishOpening();
    else
        store = std::make_unique<engine::KeyValueStore>(store_path(data_path),
                                                        engine::KeyValueStore::OnFailure::StayClosed);
    // A run whose saves would be lost at its end is no run: the player would play for nothing.
    if (!store->IsPersistent()) {
        error = "cannot keep the save in the data folder " + app.persistent_data_path + ": " +
                store->OpenFailure();
        return nullptr;
    }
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

void ProgramHost::EndProcess(std::ostream& out, int code, const std::string& remove_folder) {
    out.flush();
    std::fflush(nullptr);
    _engine->GetKeyValueStore().Close(engine::KeyValueStore::CloseMode::KeepLog);
    if (!remove_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(remove_folder, ec);
    }
    std::_Exit(code);
}

}  // namespace game
