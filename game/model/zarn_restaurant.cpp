/*
 * Ties one restaurant of a world to its map table, its asset bundles and its save record.
 * Construction picks the table's path and creates the rounds; the table is read only once the
 * bundles pass their check, at construction or after a download, and then the rounds get their
 * levels. Download results go through check_resource_state, which moves _resource_state and tells
 * the listeners. RefreshStorage lays the save over the rounds, the unlock state, the upgrades and
 * the event levels, so it has to run before the queries on those give saved progress. The Find
 * methods then choose a level from that state, and the Open methods choose a window.
 */
#include "game/model/zarn_restaurant.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/file_system.h"
#include "engine/log.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/analytics_events.h"
#include "framework/assets/version_manager.h"
#include "framework/config/config_manager.h"
#include "framework/core/environment.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/restaurant_data_storage.h"
#include "game/model/services/progression_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

namespace {

// The restaurant's trace lines go to the engine's debug log, beside the framework's own lines.
template <class... Args>
void trace(std::string_view format, const Args&... args) {
    // The text is formatted inside the callback, which holds references to the caller's arguments,
    // so it may be used only until this call returns.
    engine::WriteLogLine(engine::LogSeverity::Info, [&] { return platform::Format(format, args...); });
}

// Cuts whitespace at both ends; text of whitespace alone gives an empty string.
// CheckResourceDownloaded needs it so that a trailing line break in a hash does not count as a
// difference.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

std::string lower(std::string text) {
    // tolower is undefined for negative values other than EOF, and a plain char can be negative,
    // hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lets the loaders loop over an optional table without a test of their own. The result is a
// reference, either into the caller's table, which must outlive the loop, or to one shared empty
// list.
template <class Row>
const std::vector<Row>& rows_or_empty(const std::optional<std::vector<Row>>& list) {
    static const std::vector<Row> empty;
    return list ? *list : empty;
}

}  // namespace

// For these maps the constructor sets _res_md5_checked from the start, so neither their files nor
// their hashes are looked at.
bool ZarnRestaurant::IsBuiltInMap(int map_id) {
    return map_id == 1 || map_id == 2 || map_id == 101 || map_id == 201 || map_id == 202;
}

vexa::ServiceRegistry& ZarnRestaurant::services() const { return _world->Zarn().Services(); }

// Keeps the address of `world`, which must outlive the restaurant. Rounds are made here for the
// rows of this map only; their levels come later, from the map table.
ZarnRestaurant::ZarnRestaurant(ZarnWorld& world, vexa::MapInWorldConfig config,
                               const std::vector<vexa::RoundsConfig>& world_round_config_list,
                               const vexa::ConfigRegistryItem& template_item)
    : _world(&world), _config(std::move(config)), _alive(std::make_shared<bool>(true)) {
    // Read from _config, because the parameter was moved from in the initializer list.
    const int map_id = _config.MapId;
    std::string path = platform::Format("MapConfig/Map{0}Config/mapconfig.json", map_id);
    // Only maps 1, 2 and 3 ask for the test group, and only group "B" changes the path: map 2 then
    // reads MapConfig/Map2Config/mapconfig_b.json, while map 4 stays on mapconfig.json whatever
    // the group is.
    if (map_id == 1 || map_id == 2 || map_id == 3) {
        const std::string group = services().Get<ABTestService>().Map23ABTestGroup();
        if (group == "B")
            path = platform::Format("MapConfig/Map{0}Config/mapconfig_{1}.json", map_id, lower(group));
    }
    trace("abtest：json path for mapId {0} : {1}", map_id, path);
    // The path is this map's own, but the class name and the table mapping are shared by the maps
    // and come from the template. load_map_config hands this item to the configuration manager.
    _registry_item.JsonPath = path;
    _registry_item.GroupClassName = template_item.GroupClassName;
    _registry_item.TableToPropertyDict = template_item.TableToPropertyDict;

    for (const auto& row : world_round_config_list) {
        if (row.MapId != map_id) continue;
        // _rounds owns the objects and _round_list holds plain pointers to them in table order.
        // The pointers stay valid when _rounds grows, since each round has its own allocation.
        _rounds.push_back(std::make_unique<ZarnRound>(*this, row));
        _round_list.push_back(_rounds.back().get());
    }

    _res_md5_checked = IsBuiltInMap(map_id);
    // Passing true loads the table without calling back into the world or the manager.
    if (CheckResourceDownloaded())
        on_resource_downloaded(true);
    else
        _resource_state = RestaurantResourceState::NotReady;
}

ZarnRestaurant::~ZarnRestaurant() = default;

// Counts levels whose current sublevel has index 2; a level without a current sublevel adds
// nothing.
int ZarnRestaurant::Star3LevelCount() const {
    int count = 0;
    for (const ZarnLevel* level : _level_list)
        if (const ZarnSublevel* current = level->CurrentSublevel(); current && current->SublevelIndex() == 2)
            ++count;
    return count;
}

// These relative names serve twice: they are turned into package and download paths, and they are
// the keys looked up in the version data. Map 3 gives config/mapconfig/map3config.ab as its first
// entry.
std::vector<std::string> ZarnRestaurant::AllAssetBundle() const {
    const int id = _config.MapId;
    trace("map101: AllAssetBundle, mapId = {0}", id);
    return {platform::Format("config/mapconfig/map{0}config.ab", id),
            platform::Format("audio/music/map{0}.ab", id), platform::Format("prefab/ui/map/map{0}.ab", id),
            platform::Format("spriteatlas/map/map{0}.ab", id)};
}

// Works in two passes: first every bundle must exist, then the downloaded copies are compared with
// the version data. Success is remembered in _res_md5_checked, so later calls return at once
// without touching the disk; failure is not remembered, so the next call looks again.
bool ZarnRestaurant::CheckResourceDownloaded() {
    const int id = _config.MapId;
    trace("CheckResourceDownloaded, 1 map: {0}", id);
    if (_res_md5_checked) return true;
    trace("CheckResourceDownloaded, 2 map: {0}", id);
    const auto bundles = AllAssetBundle();
    for (const auto& bundle : bundles) {
        const std::string package_path = vexa::UtilsExtension::ToPackagePath(bundle);
        const std::string download_path = vexa::UtilsExtension::ToDownloadPath(bundle);
        const bool package_exists = engine::files::Exists(package_path);
        const bool download_exists = engine::files::Exists(download_path);
        trace(
            "CheckResourceDownloaded, 3 packagePath = : {0}, downloadPath = {1}, ab = {2}, packageExists = "
            "{3}, "
            "downloadExists = {4}",
            package_path, download_path, bundle, package_exists, download_exists);
        // One copy is enough, in the package or in the download folder; the first bundle with
        // neither ends the check.
        if (!package_exists && !download_exists) {
            trace("CheckResourceDownloaded, 4, return false");
            return false;
        }
    }
    bool ok = true;
    const vexa::Framework* framework = _world->Zarn().Framework();
    // Without a framework or a version manager there is nothing to compare with, and existence
    // alone decides.
    if (const vexa::VersionManager* versions = framework ? framework->VersionManager() : nullptr) {
        const auto& dict = versions->VersionData().AssetBundleInfoDict;
        for (const auto& bundle : bundles) {
            const auto it = dict.find(bundle);
            // A bundle the version data does not list has no expected hash and is passed over.
            if (it == dict.end()) continue;
            const std::string download_path = vexa::UtilsExtension::ToDownloadPath(bundle);
            const std::string md5 = vexa::Utils::GetFileMD5(download_path);
            const bool equal = trim(md5) == trim(it->second.HashValue);
            trace(
                "CheckResourceDownloaded, 5, download_path = {0}, md5 = {1}, info.HashValue = {2}, md5.trim "
                "= {3}, "
                "equal = {4}",
                download_path, md5, it->second.HashValue, trim(md5), equal);
            // An empty hash means there is nothing to compare, so it is not treated as a mismatch.
            if (md5.empty()) continue;
            if (!equal) {
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        trace("CheckResourceDownloaded, 7");
        return false;
    }
    trace("CheckResourceDownloaded, 6");
    _res_md5_checked = true;
    trace("CheckResourceDownloaded, 8");
    return true;
}

// Loads the table at most once successfully and builds what depends on it. `is_init` is true only
// from the constructor.
void ZarnRestaurant::on_resource_downloaded(bool is_init) {
    // A second pass would append the same levels to _level_list again, so after the first load
    // only the state changes.
    if (_config_loaded) {
        _resource_state = RestaurantResourceState::Downloaded;
        return;
    }
    const bool loaded = load_map_config();
    if (loaded) {
        _resource_state = RestaurantResourceState::Downloaded;
        // Runs on the loaded group before the rounds read from it.
        vexa::ConfigExtension::ConvertCookAreaConfig(*_map_config);
        for (ZarnRound* round : _round_list) {
            round->LoadMapConfig(*_map_config);
            // The flat list keeps round order and, within a round, level order. FindMaxLevel and
            // FindReunlockLevel depend on this when they search from the back.
            for (ZarnLevel* level : round->LevelList()) _level_list.push_back(level);
        }
        _upgrade = std::make_unique<ZarnRestaurantUpgrade>(*this);
        // Set before the calls below, so that coming back into this method from them takes the
        // short path at the top.
        _config_loaded = true;
        if (!is_init) {
            // The levels have only just appeared, so the world's totals are worked out again first
            // and the save is laid over the tree after that.
            _world->InitWorldAbout(nullptr);
            _world->Zarn().RefreshStorage();
        }
    } else {
        // Back to NotReady, the one state from which StartDownloadResource will start.
        _resource_state = RestaurantResourceState::NotReady;
    }
    if (!is_init) CheckWorldResource();
}

// Loads the registry item, then finds this map's group among those the manager holds. Each failure
// is logged and returns false, which keeps _config_loaded unset so the load can be tried again.
bool ZarnRestaurant::load_map_config() {
    vexa::ConfigManager* configs = _world->Zarn().ConfigManager();
    if (!configs) {
        vexa::Logger::Error("ZarnRestaurant: map {0} cannot load {1}: no configuration manager",
                            _config.MapId, _registry_item.JsonPath);
        return false;
    }
    if (!configs->LoadItem(_registry_item)) {
        vexa::Logger::Error("ZarnRestaurant: map {0} failed to load its map configuration {1}", _config.MapId,
                            _registry_item.JsonPath);
        return false;
    }
    const std::string id_text = std::to_string(_config.MapId);
    // The group is recognised by its first level row, whose MapId is text: map 101 matches "101".
    // A group with no level list, or an empty one, is never chosen.
    _map_config =
        configs->ConfigGroup<vexa::MapconfigConfigGroup>([&](const vexa::MapconfigConfigGroup& group) {
            return group.LevelConfigList && !group.LevelConfigList->empty() &&
                   group.LevelConfigList->front().MapId == id_text;
        });
    if (!_map_config) {
        vexa::Logger::Error(
            "ZarnRestaurant: map {0} has no map configuration group whose levels belong to it ({1})",
            _config.MapId, _registry_item.JsonPath);
        return false;
    }
    return true;
}

// Brings _resource_state in line with the files and returns whether the restaurant can be used. If
// the bundles are fine but the table fails to load, the state stays NotReady, so the next call
// loads and notifies again.
bool ZarnRestaurant::check_resource_state(bool delay_notify) {
    if (CheckResourceDownloaded()) {
        if (_resource_state != RestaurantResourceState::Downloaded) {
            on_resource_downloaded(false);
            notify(delay_notify);
        }
        // Ready only when the configuration loaded too: bundles that carry no usable map table are
        // as good as missing.
        return _resource_state == RestaurantResourceState::Downloaded;
    }
    // Downloading falls back to NotReady here too, which is how a failed download becomes
    // startable again. Listeners hear about it only when the state really changes.
    if (_resource_state != RestaurantResourceState::NotReady) {
        _resource_state = RestaurantResourceState::NotReady;
        notify(delay_notify);
    }
    return false;
}

// Emits at once or through the manager's DelayCall. With no listener at this moment nothing is
// scheduled, so one added later does not receive this refresh.
void ZarnRestaurant::notify(bool delay_notify) {
    if (!delay_notify) {
        RestaurantRefreshCallBack.Emit();
        return;
    }
    if (RestaurantRefreshCallBack.Empty()) return;
    // The restaurant may be destroyed before the delayed call runs. The callback holds only a weak
    // pointer to _alive, so it can tell this and leave `this` untouched.
    std::weak_ptr<bool> alive = _alive;
    _world->Zarn().DelayCall(
        [this, alive] {
            if (alive.lock()) RestaurantRefreshCallBack.Emit();
        },
        0.f);
}

// Repeated calls during a download, or after a finished one, do nothing because only NotReady gets
// past the first line.
void ZarnRestaurant::StartDownloadResource() {
    if (_resource_state != RestaurantResourceState::NotReady) return;
    if (_config.MapId == 2) vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_MAP_DOWNLOAD_2);
    // Set before the updater is called, so that a result reported from inside that call is not
    // overwritten by Downloading.
    _resource_state = RestaurantResourceState::Downloading;
    services().Get<ResourceUpdater>().UpdateRestaurantResource(*this);
    CheckWorldResource();
}

// The value is stored before the signal goes out, so a listener that reads the restaurant's
// progress sees the new one.
void ZarnRestaurant::OnDownloadProgress(float progress) {
    _resource_download_progress = progress;
    DownloadProgressCallback.Emit(progress);
}

// A reported success is not taken at its word: the bundles are checked and the table loaded first.
// If either fails, listeners get the failure signal instead of the finished one.
void ZarnRestaurant::OnDownloadResourceSuccess() {
    if (check_resource_state(true)) {
        DownloadFinishedCallback.Emit();
        return;
    }
    vexa::Logger::Error("ZarnRestaurant: map {0} downloaded but is not ready", _config.MapId);
    DownloadResourceFailedCallback.Emit();
}

// The state is brought up to date first, and the failure signal follows whatever that check
// returned.
void ZarnRestaurant::OnDownloadResourceFailed() {
    check_resource_state(true);
    DownloadResourceFailedCallback.Emit();
}

// World 1 never asks for a world download; other worlds ask only while their own files are
// missing.
void ZarnRestaurant::CheckWorldResource() {
    if (_world->WorldId() == 1 || _world->CheckResourceDownloaded()) return;
    services().Get<ResourceUpdater>().CheckUpdateWorldResource(*_world);
}

// True when fewer than 4 keys are still missing before this restaurant. With 20 keys from the
// earlier worlds, 10 before it in its own world and 27 collected, 3 are missing and it is true;
// with 26 collected, 4 are missing and it is false. No save record counts as 0 collected.
bool ZarnRestaurant::IsRecommendDownloadResource() const {
    std::int64_t before = 0;
    for (int id = 1; id < _config.WorldId; ++id)
        if (const ZarnWorld* world = _world->Zarn().GetWorld(id)) before += world->ProduceKeyCount();
    const vexa::CookStorage* storage = _world->Zarn().Storage();
    const std::int64_t collected = storage ? storage->TotalFragmentCount() : 0;
    return before + _total_key_unlock_cost - collected < 4;
}

// `data` carries a running key total from one restaurant to the next, so the call order matters.
// The total is read before the rounds add to it and again after: coming in at 12 and leaving at 30
// gives an unlock cost of 12, a total of 30 and 18 produced here.
void ZarnRestaurant::InitWorldAbout(ZarnWorldAboutData& data) {
    _total_key_unlock_cost = data.TotalKeyCount;
    for (ZarnRound* round : _round_list) round->InitWorldAbout(data);
    _total_key_count = data.TotalKeyCount;
    _produce_key_count = _total_key_count - _total_key_unlock_cost;
}

void ZarnRestaurant::RefreshStorage() {
    vexa::CookStorage* storage = _world->Zarn().Storage();
    if (!storage) {
        vexa::Logger::Error("ZarnRestaurant: map {0} refreshed without a save record", _config.MapId);
        return;
    }
    _storage = storage->UpgradeDict().EnsureGetValue(std::to_string(_config.MapId));
    for (ZarnRound* round : _round_list) round->RefreshStorage();
    // The delayed form keeps listeners from running in the middle of this method, before the
    // upgrades and event levels below are renewed.
    Refresh(true);
    // _upgrade exists only after the map table has loaded.
    if (_upgrade) _upgrade->RefreshStorage(_storage);
    load_challenge_level();
    load_special_level();
    load_festival_level();
}

// The order of the cases decides: map 1 is unlocked whatever the table says, and for other maps a
// false Opened outranks an unlock recorded in the save.
void ZarnRestaurant::Refresh(bool delay_notify) {
    vexa::CookStorage* storage = _world->Zarn().Storage();
    const int id = _config.MapId;
    if (id == 1) {
        // The Contains test keeps map 1 from being added to the unlock order on each refresh.
        if (storage && !storage->MapUnlockOrder().Contains(1)) storage->MapUnlockOrder().Add(1);
        _state = RestaurantState::Unlocked;
        SetRestaurantOpenAnimationPlayed(true);
    } else if (!_config.Opened) {
        _state = RestaurantState::Developing;
    } else if (storage && storage->MapUnlockOrder().Contains(id)) {
        _state = RestaurantState::Unlocked;
    } else {
        _state = RestaurantState::Locked;
        // Clearing the flag while locked means the opening animation still counts as unplayed when
        // the restaurant is unlocked.
        SetRestaurantOpenAnimationPlayed(false);
    }
    notify(delay_notify);
}

// Rebuilds the list from the table on each refresh, in table order. An id absent from the save
// counts as not passed. The objects are new each time, so a pointer kept from before a refresh is
// no longer the one in the list.
void ZarnRestaurant::load_challenge_level() {
    _challenge_levels.clear();
    vexa::CookStorage* storage = _world->Zarn().Storage();
    const vexa::GameConfigGroup* game = _world->Zarn().GameConfigGroup();
    if (!storage || !game) return;
    for (const auto& row : rows_or_empty(game->ChallengelevelConfigList)) {
        if (row.MapId != _config.MapId) continue;
        bool passed = false;
        if (const bool* stored = storage->PassedChallengeLevels().Find(row.id)) {
            passed = *stored;
            trace("challengelevel: {0}, passed = {1}", row.id, passed);
        }
        _challenge_levels.push_back(std::make_shared<ZarnChallengeLevel>(_world->Zarn(), passed, row));
    }
}

void ZarnRestaurant::load_special_level() {
    // Cleared before the early return, so without a save or tables the list ends up empty, not
    // stale.
    _special_levels.clear();
    vexa::CookStorage* storage = _world->Zarn().Storage();
    const vexa::GameConfigGroup* game = _world->Zarn().GameConfigGroup();
    if (!storage || !game) return;
    for (const auto& row : rows_or_empty(game->SpecialrestaurantlevelConfigList)) {
        if (row.MapId != _config.MapId) continue;
        bool passed = false;
        if (const bool* stored = storage->PassedSpecialLevels().Find(row.id)) {
            passed = *stored;
            trace("speciallevel: {0}, passed = {1}", row.id, passed);
        }
        _special_levels.push_back(std::make_shared<ZarnSpecialLevel>(_world->Zarn(), passed, row));
    }
}

void ZarnRestaurant::load_festival_level() {
    _festival_levels.clear();
    vexa::CookStorage* storage = _world->Zarn().Storage();
    const vexa::GameConfigGroup* game = _world->Zarn().GameConfigGroup();
    if (!storage || !game) return;
    // The Christmas map shares the festival table but keeps its passed and shown records in
    // dictionaries of its own.
    const bool christmas = _config.MapId == ZarnFestivalLevel::ChristmasMapId;
    const auto& passed_dict = christmas ? storage->PassedChristmasLevels() : storage->PassedFestivalLevels();
    const auto& show_dict =
        christmas ? storage->PassedShowChristmasLevels() : storage->PassedShowFestivalLevels();
    for (const auto& row : rows_or_empty(game->FestivalrestaurantlevelConfigList)) {
        if (row.MapId != _config.MapId) continue;
        bool passed = false;
        if (const bool* stored = passed_dict.Find(row.id)) {
            passed = *stored;
            trace("festivallevel: {0}, passed = {1}", row.id, passed);
        }
        // Passed and not yet shown gives WaitShow, not passed gives NotPassed. A true entry in the
        // shown dictionary then overrides both with HasShow; a false entry changes nothing.
        FestivalLevelPassState state =
            passed ? FestivalLevelPassState::WaitShow : FestivalLevelPassState::NotPassed;
        if (const bool* shown = show_dict.Find(row.id)) {
            if (*shown) state = FestivalLevelPassState::HasShow;
            trace("passedShowFestivalLevels: {0}, passed = {1}", row.id, passed);
        }
        _festival_levels.push_back(std::make_shared<ZarnFestivalLevel>(_world->Zarn(), passed, state, row));
    }
}

bool ZarnRestaurant::HasChallengeLevelForMap(int map_id) const {
    return std::any_of(_challenge_levels.begin(), _challenge_levels.end(),
                       [&](const auto& level) { return level->GetConfig().MapId == map_id; });
}

// The first level not yet passed in table order; null when all are passed or the map has none.
std::shared_ptr<ZarnChallengeLevel> ZarnRestaurant::GetCurrentChallengeLevel() const {
    for (const auto& level : _challenge_levels)
        if (!level->IsPassed()) return level;
    return nullptr;
}

std::shared_ptr<ZarnSpecialLevel> ZarnRestaurant::GetCurrentSpecialLevel() const {
    for (const auto& level : _special_levels)
        if (!level->IsPassed()) return level;
    return nullptr;
}

std::shared_ptr<ZarnFestivalLevel> ZarnRestaurant::GetCurrentFestivalLevel() const {
    for (const auto& level : _festival_levels)
        if (!level->IsPassed()) return level;
    return nullptr;
}

// Looks at the show state and not at IsPassed, so it finds a passed level whose result is still
// waiting to be shown.
std::shared_ptr<ZarnFestivalLevel> ZarnRestaurant::GetCurrentShowFestivalLevel() const {
    for (const auto& level : _festival_levels)
        if (level->PassState() == FestivalLevelPassState::WaitShow) return level;
    return nullptr;
}

// Also true for an empty list, so a map without challenge levels counts as all passed.
bool ZarnRestaurant::IsAllChallengeLevelPassed() const {
    return std::all_of(_challenge_levels.begin(), _challenge_levels.end(),
                       [](const auto& level) { return level->IsPassed(); });
}

namespace {
// Tries one finder on the rounds in order and stops at the first round that is not unlocked, so
// nothing behind a locked round is returned.
template <class Finder>
ZarnLevel* walk_unlocked_rounds(const std::vector<ZarnRound*>& rounds, Finder finder) {
    for (const ZarnRound* round : rounds) {
        if (round->State() != RoundState::Unlocked) return nullptr;
        if (ZarnLevel* level = (round->*finder)()) return level;
    }
    return nullptr;
}
}  // namespace

// Each search covers all unlocked rounds before the next kind is tried, so a newly unlocked level
// in a late round wins over a key-producing level in an early one. Null means no search matched.
ZarnLevel* ZarnRestaurant::FindLevel() const {
    if (ZarnLevel* l = walk_unlocked_rounds(_round_list, &ZarnRound::FindNewestUnlockLevel)) return l;
    if (ZarnLevel* l = walk_unlocked_rounds(_round_list, &ZarnRound::FindCurrentProduceKeyLevel)) return l;
    if (ZarnLevel* l = walk_unlocked_rounds(_round_list, &ZarnRound::FindNextProduceKeyLevel)) return l;
    if (ZarnLevel* box = _world->FindKeyBoxLevel()) {
        const vexa::CookStorage* storage = _world->Zarn().Storage();
        const std::int32_t keys = storage ? storage->FragmentCount() : 0;
        // This world's key box is offered only when it can be paid for: with a cost of 5, 5
        // fragments are enough and 4 let the search go on.
        if (keys >= box->Round().GetUnlockKeyCost()) return box;
    }
    // Only the first round of the next world is considered, and the fragment count is not tested
    // here.
    if (const ZarnWorld* next = _world->Zarn().GetWorld(_world->WorldId() + 1))
        if (const ZarnRound* first = next->FirstRound())
            if (ZarnLevel* box = first->FindKeyBoxLevel()) return box;
    if (ZarnLevel* l = walk_unlocked_rounds(_round_list, &ZarnRound::FindNonePlayLevel)) return l;
    if (ZarnLevel* l = walk_unlocked_rounds(_round_list, &ZarnRound::FindReunlockLevel)) return l;
    return nullptr;
}

// Searches from the back, so the last level that is unlocked, reunlocked or completed wins. Before
// the map table has loaded the list is empty and the result is null.
ZarnLevel* ZarnRestaurant::FindMaxLevel() const {
    for (auto it = _level_list.rbegin(); it != _level_list.rend(); ++it) {
        const LevelState s = (*it)->State();
        if (s == LevelState::Unlocked || s == LevelState::Reunlocked || s == LevelState::Completed)
            return *it;
    }
    return nullptr;
}

ZarnLevel* ZarnRestaurant::FindReunlockLevel() const {
    for (auto it = _level_list.rbegin(); it != _level_list.rend(); ++it)
        if ((*it)->IsReunlockLevel()) return *it;
    return nullptr;
}

// Unlike the searches in FindLevel, this one does not stop at a locked round.
ZarnLevel* ZarnRestaurant::FindKeyBoxLevel() const {
    for (const ZarnRound* round : _round_list)
        if (ZarnLevel* level = round->FindKeyBoxLevel()) return level;
    return nullptr;
}

// The id range, inclusive at both ends, rules out rounds before they are searched. On failure
// `sublevel` is set to null, so the caller never keeps an old pointer.
bool ZarnRestaurant::TryGetSublevel(int level_id, ZarnSublevel*& sublevel) const {
    for (const ZarnRound* round : _round_list)
        if (round->StartLevelID() <= level_id && level_id <= round->EndLevelID() &&
            round->TryGetSublevel(level_id, sublevel))
            return true;
    sublevel = nullptr;
    return false;
}

namespace {
// Returns the record for `key`, creating and storing one if it is absent or null. The save and the
// caller share the same object, so a change made through the result reaches the save record.
std::shared_ptr<vexa::RestaurantDataStorage> ensure_restaurant_data(vexa::CookStorage& storage, int key) {
    if (const auto* found = storage.RestaurantDataDict().Find(key); found && *found) return *found;
    auto record = std::make_shared<vexa::RestaurantDataStorage>();
    storage.RestaurantDataDict().Set(key, record);
    return record;
}
}  // namespace

// Not const in effect: asking about a restaurant without a record adds one to the save. Without a
// save the answer is false.
bool ZarnRestaurant::GetRestaurantOpenAnimationPlayed() {
    vexa::CookStorage* storage = _world->Zarn().Storage();
    if (!storage) return false;
    return ensure_restaurant_data(*storage, open_animation_key())->IsOpenAnimationPlayed();
}

void ZarnRestaurant::SetRestaurantOpenAnimationPlayed(bool value) {
    vexa::CookStorage* storage = _world->Zarn().Storage();
    if (!storage) return;
    ensure_restaurant_data(*storage, open_animation_key())->SetIsOpenAnimationPlayed(value);
}

bool ZarnRestaurant::OpenLevelWindow(LevelChooseUI*& window) {
    window = nullptr;
    // The plain state tests come first, so the resource check runs only for a restaurant believed
    // to be downloaded. That check notifies at once, so listeners may run before this method
    // returns.
    if (_state == RestaurantState::Locked || _resource_state != RestaurantResourceState::Downloaded ||
        !check_resource_state(false))
        return false;
    if (_config.MapId == 2) vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_MAP_TAP_ENTRY_2);
    window = services().Get<LevelChooseWindow>().Open(*this);
    return window != nullptr;
}

// The remaining special level decides: one not yet passed opens the mode window. An empty list has
// none either and leads to the result window.
void ZarnRestaurant::OpenSpecialLevelWindow() {
    EventModeWindows& windows = services().Get<EventModeWindows>();
    if (GetCurrentSpecialLevel())
        windows.OpenSpecialModeWindow(*this);
    else
        windows.OpenSpecialResultWindow();
}

void ZarnRestaurant::OpenFestivalLevelWindow() {
    EventModeWindows& windows = services().Get<EventModeWindows>();
    if (GetCurrentFestivalLevel())
        windows.OpenFestivalModeWindow(*this);
    else
        windows.OpenFestivalResultWindow();
}

void ZarnRestaurant::OpenChristmasLevelWindow() {
    EventModeWindows& windows = services().Get<EventModeWindows>();
    // Christmas levels live in the same list as festival levels, since load_festival_level has
    // already chosen the right save records by map id.
    if (GetCurrentFestivalLevel())
        windows.OpenChristmasModeWindow(*this);
    else
        windows.OpenChristmasResultWindow();
}

}  // namespace game
