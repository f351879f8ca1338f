/*
 * Holds the tree of worlds, rounds, levels and sublevels, binds it to the game save and drives
 * play through it. Start-up builds the tree from the tables, wires the wallet and then binds the
 * save. Level results and unlocks write to the save first and refresh the tree afterwards, because
 * the states in the tree are derived values. Full refreshes also recompute the star count and the
 * current world. Worlds are owned by `_worlds`; the other lists hold plain pointers that a rebuild
 * replaces, so code that waits for the player should keep ids instead.
 */
#include "game/model/zarn_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/device.h"
#include "engine/engine.h"
#include "framework/analytics/analytics_enums.h"
#include "framework/analytics/analytics_events.h"
#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/localize/translator.h"
#include "framework/save/storage_manager.h"
#include "game/model/common_tag.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"

namespace game {
namespace {

constexpr const char* kMapConfigTemplatePath = "MapConfig/Map1Config/mapconfig.json";
constexpr const char* kWorldConfigPath = "WorldConfig/world.json";

// Map ids above this are the event restaurants (special 101, festival 201, Christmas 202), as world
// ids above it are the event worlds.
constexpr int kLastNormalMapId = 100;

}  // namespace

// Two-letter upper-case codes of the European Union's member states. Being a function-local
// static, the list is built once, on first use.
const std::vector<std::string_view>& ZarnManager::ConsentRegions() {
    static const std::vector<std::string_view> regions = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
        "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
    return regions;
}

// An exact comparison, so a lower-case code does not match. A region that could not be read does
// not match either, and such a player is not sent to the consent step.
bool ZarnManager::IsConsentRegion(std::string_view region) {
    const auto& regions = ConsentRegions();
    return std::find(regions.begin(), regions.end(), region) != regions.end();
}

ZarnManager::ZarnManager() = default;
ZarnManager::ZarnManager(vexa::ConfigManager* configs) : _config_manager(configs) {}
// The reset callback captures `this`, so it must be disconnected before the manager goes, even if
// on_cleanup never ran.
ZarnManager::~ZarnManager() { disconnect_reset(); }

// Tables passed to the constructor win over the framework's, which lets a manager work on tables
// of its own.
vexa::ConfigManager* ZarnManager::ConfigManager() const {
    if (_config_manager) return _config_manager;
    return Framework() ? Framework()->ConfigManager() : nullptr;
}

vexa::StorageManager* ZarnManager::StorageManager() const {
    return Framework() ? Framework()->StorageManager() : nullptr;
}

std::string ZarnManager::Translate(std::string_view key, const std::vector<std::string>& args) const {
    return Services().Get<vexa::Translator>().Translate(key, args);
}

// ---- start, storage and the tree ----

engine::Task ZarnManager::on_init(vexa::ParamList) {
    vexa::Logger::Log("abtest: init ZarnManager");
    _installation = Services().Install<ZarnManager>(*this);
    vexa::ConfigManager* configs = ConfigManager();
    _game_config_group = configs ? configs->SingleConfigGroup<vexa::GameConfigGroup>() : nullptr;
    if (!_game_config_group) vexa::Logger::Error("ZarnManager: the game-wide tables are not loaded");
    // The tree is built before any save is bound, because the first refresh at the end of this
    // method walks the worlds.
    build_npc_dictionary();
    create_all_world_by_config();

    // The wallet must be registered and wired before that refresh, which hands it the save. Until
    // this wait ends `_currency` is not set by this method, which is why other methods test it.
    co_await register_submodule<ZarnCurrencyManager>();
    _currency = submodule<ZarnCurrencyManager>();
    wire_currency();
    if (vexa::StorageManager* storage = StorageManager()) {
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // The first binding takes the same path as a later reset, so both leave the manager in the
    // same state.
    on_reset_storage();
}

engine::Task ZarnManager::on_cleanup() {
    // The destructor disconnects again. That is harmless, as the owner is cleared the first time
    // and the second call finds nothing to leave.
    disconnect_reset();
    _installation.Remove();
    co_return;
}

void ZarnManager::disconnect_reset() {
    // The save store may already be gone at teardown; then there is nothing to leave.
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
}

void ZarnManager::wire_currency() {
    if (!_currency) return;
    _currency->SetGameConfigGroup(_game_config_group);
    // Asked at every use: the membership may be installed or leave while the wallet lives.
    _currency->SetSubscribedCheck([this] { return Services().Get<MembershipService>().IsSubscribed(); });
    _currency->SetSubscriptionKnownCheck(
        [this] { return Services().Get<MembershipService>().IsSubscriptionKnown(); });
    // The wallet gets its answers about levels through this callback, so it needs no pointer into
    // the tree and keeps working after a rebuild.
    _currency->SetSublevelUnlockedCheck([this](int level_id) { return IsSublevelUnlocked(level_id); });
}

// A reset may replace the save record, so the pointer is fetched again before anything is derived
// from it. Without a record the refresh still runs, with `_storage` null, and the setters that
// depend on it write nothing.
void ZarnManager::on_reset_storage() {
    vexa::StorageManager* storage = StorageManager();
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    if (!_storage) vexa::Logger::Error("ZarnManager: no game save record");
    RefreshStorage();
}

std::shared_ptr<vexa::CommonStorage> ZarnManager::common_storage() const {
    vexa::StorageManager* storage = StorageManager();
    return storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
}

// Fills one entry for each name from npc01 to npc08, even when its table is absent. GetNpcConfig
// therefore gives an empty list for a known name without rows and null only for a name outside
// this set.
void ZarnManager::build_npc_dictionary() {
    _npc_dict.clear();
    vexa::ConfigManager* configs = ConfigManager();
    const vexa::NpcConfigGroup* npc = configs ? configs->SingleConfigGroup<vexa::NpcConfigGroup>() : nullptr;
    const std::optional<std::vector<vexa::NpcConfig>>* lists[] = {
        npc ? &npc->Npc01ConfigList : nullptr, npc ? &npc->Npc02ConfigList : nullptr,
        npc ? &npc->Npc03ConfigList : nullptr, npc ? &npc->Npc04ConfigList : nullptr,
        npc ? &npc->Npc05ConfigList : nullptr, npc ? &npc->Npc06ConfigList : nullptr,
        npc ? &npc->Npc07ConfigList : nullptr, npc ? &npc->Npc08ConfigList : nullptr};
    for (int i = 0; i < 8; ++i) {
        std::vector<vexa::NpcConfig> rows;
        // Two things can be missing here: the whole config group, which leaves a null pointer, and
        // a single table within it, which leaves an empty optional.
        if (lists[i] && *lists[i]) rows = **lists[i];
        _npc_dict.emplace_back("npc0" + std::to_string(i + 1), std::move(rows));
    }
}

void ZarnManager::create_all_world_by_config() {
    // The old worlds go only after the new ones stand: nothing may point into a half-built tree.
    std::vector<std::unique_ptr<ZarnWorld>> worlds;
    std::vector<ZarnWorld*> order;
    vexa::ConfigManager* configs = ConfigManager();
    _world_config_group = configs ? configs->SingleConfigGroup<vexa::WorldConfigGroup>() : nullptr;
    vexa::ConfigRegistryItem template_item;
    // A missing template is logged and the build goes on with a default entry, so the worlds still
    // exist.
    const vexa::ConfigRegistryItem* found =
        configs && configs->Registry() ? configs->Registry()->FindItem(kMapConfigTemplatePath) : nullptr;
    if (found)
        template_item = *found;
    else
        vexa::Logger::Error("ZarnManager: no registry entry {0} to make the map tables' entries from",
                            kMapConfigTemplatePath);
    if (!_world_config_group || !_world_config_group->AllWorldConfigList) {
        vexa::Logger::Error("ZarnManager: the world table is not loaded");
    } else {
        // Static, so that the reference bound below and passed to each world does not point at a
        // temporary.
        static const std::vector<vexa::MapInWorldConfig> no_maps;
        const auto& maps =
            _world_config_group->MapInWorldConfigList ? *_world_config_group->MapInWorldConfigList : no_maps;
        for (const vexa::AllWorldConfig& row : *_world_config_group->AllWorldConfigList) {
            auto world = std::make_unique<ZarnWorld>(*this, row, maps, template_item);
            ZarnWorld* raw = world.get();
            // With rows for worlds 2, 1 and 2 again, `order` ends as the second 2 followed by 1.
            // All three objects stay owned by `worlds`, though the first one can no longer be
            // reached through the lists.
            const auto same = std::find_if(order.begin(), order.end(),
                                           [&](const ZarnWorld* w) { return w->WorldId() == row.WorldId; });
            if (same != order.end())
                *same = raw;  // a later row replaces the earlier one, keeping its place
            else
                order.push_back(raw);
            worlds.push_back(std::move(world));
        }
    }
    // Two orders are kept: `_world_dict_order` follows the table, while `_world_list` ascends by
    // world id for searches that depend on progression.
    std::vector<ZarnWorld*> sorted = order;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ZarnWorld* a, const ZarnWorld* b) { return a->WorldId() < b->WorldId(); });
    _world_list = std::move(sorted);
    _world_dict_order = std::move(order);
    // This assignment destroys the old worlds, so it comes last, when both pointer lists already
    // refer to the new ones.
    _worlds = std::move(worlds);
}

// Reads the world table again and rebuilds the whole tree from it. Pointers to worlds,
// restaurants, rounds, levels or sublevels taken before this call are dead afterwards.
void ZarnManager::Reload() {
    if (vexa::ConfigManager* configs = ConfigManager()) {
        const vexa::ConfigRegistryItem* item =
            configs->Registry() ? configs->Registry()->FindItem(kWorldConfigPath) : nullptr;
        if (item) {
            // The loaded table is dropped before it is read again. If the load fails, the rebuild
            // below still runs and may leave the tree without worlds.
            configs->ClearItem(*item);
            if (!configs->LoadItem(*item))
                vexa::Logger::Error("ZarnManager.Reload: {0} did not load", kWorldConfigPath);
        } else {
            vexa::Logger::Error("ZarnManager.Reload: no registry entry {0}", kWorldConfigPath);
        }
    }
    create_all_world_by_config();
    RefreshStorage();
}

// Brings everything derived from the save up to date: the wallet, the current level id, the
// worlds, the star count and the current world. It also writes some of these results back, so it
// is not a pure read.
void ZarnManager::RefreshStorage() {
    if (_currency) _currency->RefreshStorage(_storage.get());
    _current_level_id = CalculateNextLevelID(MaxLevel());
    // Each full refresh starts this count again from 0. FinishLevel refreshes just the current
    // world and so keeps it, while unlocking a round or restaurant resets it.
    if (_storage) _storage->SetMysteryBoxLevelCounter(0);
    for (ZarnWorld* world : _world_dict_order) world->RefreshStorage();

    // Counted only after the worlds are refreshed, as the sublevel states are stale until then. A
    // star here is one completed sublevel, event worlds included.
    std::int32_t star_count = 0;
    for (ZarnWorld* world : _world_dict_order)
        for (ZarnRound* round : world->RoundList())
            for (ZarnLevel* level : round->LevelList())
                for (ZarnSublevel* sublevel : level->SublevelList())
                    if (sublevel->State() == SublevelState::Completed) ++star_count;
    if (_storage) _storage->SetStarCount(star_count);
    vexa::Logger::Log("starCount:{0}", star_count);

    if (_current_world_id > 100) return;  // an event world stays as it is
    // Walks up from world 1 and stops at the first world that is missing, not downloaded or has
    // its first restaurant locked. If 2 is ready, 3 is not downloaded and 4 is ready, the result
    // is 2, because gaps are not skipped.
    int w = 1;
    for (;;) {
        ZarnWorld* next = GetWorld(w + 1);
        if (!next || next->ResourceState() != WorldResourceState::Downloaded) break;
        ZarnRestaurant* first = next->FirstRestaurant();
        if (!first || !first->IsUnlocked()) break;
        ++w;
    }
    _current_world_id = w;
    if (_storage) _storage->SetCurWorldId(w);
}

// Finds the first sublevel id above `start_id` among the ordinary levels. Only ids ending in 1 are
// gathered, one for each level: with 11, 21 and 31, a start of 21 or 22 gives 31. Past the last
// level `start_id` itself comes back, so the result need not be a new level.
std::int32_t ZarnManager::CalculateNextLevelID(std::int32_t start_id) const {
    std::vector<int> ids;
    if (vexa::ConfigManager* configs = ConfigManager())
        if (auto groups = configs->ConfigGroupList<vexa::MapconfigConfigGroup>())
            for (const vexa::MapconfigConfigGroup* group : *groups) {
                if (!group->LevelConfigList) continue;
                for (const vexa::LevelConfig& row : *group->LevelConfigList)
                    // Only the ordinary restaurants' levels can become the current level: the event
                    // restaurants' tables are loaded beside them but are played outside the tree.
                    if (row.LevelId % 10 == 1 && GetMapID(row.LevelId) <= kLastNormalMapId)
                        ids.push_back(row.LevelId);
            }
    // Sorted because the groups come in no guaranteed order and upper_bound needs ascending ids.
    std::sort(ids.begin(), ids.end());
    const auto next = std::upper_bound(ids.begin(), ids.end(), start_id);
    return next != ids.end() ? *next : start_id;
}

// ---- saved values ----

std::int32_t ZarnManager::MaxLevel() const { return _storage ? _storage->MaxLevel() : 0; }
// Stores the value as given, even a lower one; FinishLevel is what keeps it from falling.
void ZarnManager::SetMaxLevel(std::int32_t value) {
    if (_storage) _storage->SetMaxLevel(value);
}
std::int32_t ZarnManager::RealMaxLevel() const { return _storage ? _storage->RealMaxLevel() : 0; }
void ZarnManager::SetRealMaxLevel(std::int32_t value) {
    if (_storage) _storage->SetRealMaxLevel(value);
}
// Anything stored below 2, including the 0 used without a save, reads as world 1.
std::int32_t ZarnManager::MaxWorldID() const {
    const std::int32_t stored = _storage ? _storage->MaxWorld() : 0;
    return stored < 2 ? 1 : stored;
}
void ZarnManager::SetMaxWorldID(std::int32_t value) {
    if (_storage) _storage->SetMaxWorld(value);
}

// An account without a save record counts as new here, although EnterGame grants nothing in that
// case.
bool ZarnManager::IsNewPlayer() const {
    auto common = common_storage();
    return !common || !CommonTagExtension::IsCommonTagDirty(*common, CommonTag::NewPlayer);
}

// ---- entering ----

void ZarnManager::EnterGame() {
    vexa::Logger::Log("gdpr: entergame 1");
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_ENTER_GAME_LOADING_START);

    auto common = common_storage();
    bool granted = false;
    if (common) {
        // The amounts are granted from inside the tag check, so the tag decides whether the
        // callback runs. The result tells whether it did, and here it only chooses the log line.
        granted = CommonTagExtension::CheckCommonTagExecute(*common, CommonTag::NewPlayer, [this] {
            vexa::Logger::Log("gdpr: entergame 2");
            grant_new_player_amounts();
        });
    } else {
        vexa::Logger::Error("ZarnManager.EnterGame: no account save record; nothing granted");
    }
    const std::uint64_t player_id = common ? common->PlayerID() : 0;
    if (granted)
        vexa::Logger::Log("abtest: initial new player, playerID = {0}", player_id);
    else
        vexa::Logger::Log("abtest: old player, , playerID = {0}", player_id);

    // Players who have won the very first sublevel go straight to the lobby. Those below still
    // have it to play and pass the consent check first.
    if (IsSublevelCompleted(FirstSublevelID)) {
        vexa::Logger::Log("gdpr: entergame 3");
        route_lobby(/*at_start=*/true);
        return;
    }

    const std::string country = region();
    const bool consent_region = IsConsentRegion(country);
    // Without a save the agreement counts as not given, so a player in a consent region is sent to
    // the login scene.
    const bool agreed = _storage && _storage->PrivacyAgreed();
    vexa::Logger::Log("gdpr: entergame 4, country = {0}", country);
    vexa::Logger::Log("gdpr: entergame IsGDPR country is: {0}", consent_region);
    vexa::Logger::Log("gdpr: entergame agreed: {0}", agreed);
    if (consent_region && !agreed) {
        vexa::Logger::Log("gdpr: entergame 5");
        Services().Get<SceneRouter>().EnterLogin();
        return;
    }

    vexa::Logger::Log("gdpr: entergame 6");
    // The world is set before the first level is looked up and entered, because finishing that
    // level works on the current world.
    EnterWorld(1);
    RestaurantSceneParam param;
    param.Sublevel = first_level_sublevel();
    if (!param.Sublevel) {
        // Without a first level (its table missing) the lobby is the one place left to go.
        vexa::Logger::Error("ZarnManager.EnterGame: world 1 has no first level to play; entering the lobby");
        route_lobby(/*at_start=*/true);
        return;
    }
    EnterLevel(param);
}

void ZarnManager::grant_new_player_amounts() {
    if (!_currency || !_game_config_group) {
        vexa::Logger::Error("ZarnManager: no wallet or tables for the new player's amounts");
        return;
    }
    const vexa::ItemChangeParam param(vexa::ItemReason::REASON_CREATE_PROFILE);
    if (_game_config_group->GlobalConfigList && !_game_config_group->GlobalConfigList->empty()) {
        // Only the first row of the global table is used. Diamonds, coins and energy are skipped
        // when the table is empty, but the boosts below are still granted.
        const vexa::GlobalConfig& global = _game_config_group->GlobalConfigList->front();
        _currency->AddDiamond(global.GemInitialAmount, param, GetWay::Free, /*notify=*/true);
        _currency->AddCoin(global.CoinInitialAmount, param, /*notify=*/true);
        _currency->AddEnergy(global.MaxUserEnergy, param, GetWay::Free, /*notify=*/true);
    }
    if (_game_config_group->BoostsConfigList)
        for (const vexa::BoostsConfig& boost : *_game_config_group->BoostsConfigList)
            _currency->AddBoostCount(boost.Id, param, boost.InitAmount, GetWay::Free);
}

// Null when world 1, its first round or that round's levels are missing, or when the first level
// has no current sublevel. EnterGame then falls back to the lobby.
ZarnSublevel* ZarnManager::first_level_sublevel() const {
    ZarnWorld* world = GetWorld(1);
    ZarnRound* round = world ? world->FirstRound() : nullptr;
    if (!round || round->LevelList().empty()) return nullptr;
    return round->LevelList().front()->CurrentSublevel();
}

// Read from the device at each call. Without a running engine the result is empty, which
// IsConsentRegion treats as no match.
std::string ZarnManager::region() const {
    if (engine::Engine* current = engine::Engine::CurrentOrNull()) return current->GetDevice().region;
    return {};
}

void ZarnManager::route_lobby(bool at_start) { Services().Get<SceneRouter>().EnterLobby(at_start); }

// Changes only the fields in memory and loads no scene. For an ordinary world the choice lasts
// until the next full refresh, which works out the current world again; an event world stays.
void ZarnManager::EnterWorld(std::int32_t world_id) {
    _current_world_id = world_id;
    _current_level_id = CalculateNextLevelID(MaxLevel());
}

void ZarnManager::EnterLevel(const RestaurantSceneParam& param) {
    Services().Get<SceneRouter>().EnterLevel(param);
}

// ---- level results ----

void ZarnManager::CleanUpOneTimeUpgrade(ZarnLevel& level) {
    // Finds the level's restaurant by the map id in its first row. FinishLevel and ExitLevel call
    // this but RetryLevel does not, so one-time upgrades last through retries.
    const vexa::LevelConfig* first = level.FirstConfig();
    int map_id = 0;
    if (first) {
        try {
            size_t used = 0;
            map_id = std::stoi(first->MapId, &used);
            // The stoi function stops at the first character that is not a digit, so "12a" would
            // pass as 12. Comparing the length used, 2 of 3, turns it into 0; text without a
            // number or out of range lands in the catch.
            if (used != first->MapId.size()) map_id = 0;
        } catch (const std::exception&) {
            map_id = 0;
        }
    }
    ZarnWorld* world = CurrentWorld();
    ZarnRestaurant* restaurant = nullptr;
    if (world && world->TryGetRestaurant(map_id, restaurant) && restaurant->Upgrade())
        restaurant->Upgrade()->CleanUpAllOneTimeUpgrade();
}

// Counts finished, retried and left levels alike, until a full refresh sets it back to 0.
void ZarnManager::add_mystery_box_counter() {
    if (_storage) _storage->SetMysteryBoxLevelCounter(_storage->MysteryBoxLevelCounter() + 1);
}

void ZarnManager::FinishLevel(ZarnLevel& level) {
    CleanUpOneTimeUpgrade(level);
    // A sublevel already won (a key-box level's first, a completed level played again) pays once only.
    const bool already_won =
        level.CurrentSublevel() && level.CurrentSublevel()->State() == SublevelState::Completed;
    // Writes the win to the save only. The sublevel keeps its old state until the world is
    // refreshed near the end of this method.
    const auto [sublevel, replay] = level.CompleteCurrentSublevel();
    if (!sublevel) {
        vexa::Logger::Error("ZarnManager.FinishLevel: level {0} has no sublevel to complete",
                            level.LevelID());
        return;
    }
    // The two maxima hold different ids: the level's, which is that of its first sublevel, and the
    // sublevel's own. Taking the larger keeps progress when an older level is played again: with
    // 31 stored, finishing level 21 leaves 31.
    SetMaxLevel(std::max(MaxLevel(), level.LevelID()));
    SetRealMaxLevel(std::max(RealMaxLevel(), sublevel->ID()));
    // Index 2 is the third sublevel, the point at which a level can get a replay. The world is
    // asked before its refresh, which then sees whatever was added.
    if (sublevel->SublevelIndex() == 2)
        if (ZarnWorld* world = CurrentWorld()) world->GenerateReunlockLevel(level);
    if (!replay && !already_won && _currency) {
        const vexa::LevelConfig& row = sublevel->Config();
        if (row.BonusDiamond > 0)
            _currency->AddDiamond(row.BonusDiamond,
                                  vexa::ItemChangeParam(vexa::ItemReason::REASON_PASS_LEVEL), GetWay::Free,
                                  /*notify=*/true);
        if (row.UnlockFragment > 0) _currency->AddKey(row.UnlockFragment);
    }
    // The upgrades are told of replays too, with the flag, so they can treat them apart.
    if (ZarnRestaurantUpgrade* upgrade = level.Restaurant().Upgrade())
        upgrade->OnCompleteSublevel(*sublevel, replay);
    // Must follow the new maximum, from which the next level is found.
    _current_level_id = CalculateNextLevelID(MaxLevel());
    // Turns the saved win into new states, but for the current world only. A caller finishing a
    // level of another world has to refresh that world itself, as DebugPassRestaurant does.
    if (ZarnWorld* world = CurrentWorld()) world->RefreshStorage();
    add_mystery_box_counter();
}

void ZarnManager::RetryLevel(ZarnLevel&) { add_mystery_box_counter(); }

void ZarnManager::ExitLevel(ZarnLevel& level) {
    CleanUpOneTimeUpgrade(level);
    add_mystery_box_counter();
}

// ---- unlocking ----

void ZarnManager::raise_max_unlock_round(std::int32_t round_id) {
    // Never lowered: a restaurant unlocked out of order must not re-lock rounds already bought.
    if (_storage) _storage->SetMaxUnlockRoundId(std::max(_storage->MaxUnlockRoundId(), round_id));
}

// Asks for an immediate write, so that a purchase paid with keys is not left waiting for a later
// save.
void ZarnManager::force_save() {
    if (vexa::StorageManager* storage = StorageManager()) storage->ForceSave();
}

// The checks that can refuse come first, and the price is the last of them, so no later step can
// fail once the keys are spent. The save is updated before the refresh, which derives the new
// states from it.
bool ZarnManager::UnlockRestaurant(ZarnRestaurant& restaurant) {
    if (restaurant.State() != RestaurantState::Locked) return false;
    if (restaurant.RoundList().empty()) {
        vexa::Logger::Error("ZarnManager.UnlockRestaurant: restaurant {0} has no rounds", restaurant.ID());
        return false;
    }
    ZarnRound& first = *restaurant.RoundList().front();
    if (!_currency || !_currency->CostKey(first.GetUnlockKeyCost())) return false;
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_UNLOCK_MAP, /*is_auto=*/false,
                                        std::to_string(restaurant.ID()));
    // Appended at each unlock, so the list keeps the order in which restaurants were opened.
    if (_storage) _storage->MapUnlockOrder().Add(restaurant.ID());
    raise_max_unlock_round(first.Config().Id);
    force_save();
    RefreshStorage();
    return true;
}

// Force skips both the state check and the price, and it succeeds even for a round that is already
// open. Only the developer tool in this class passes it as true.
bool ZarnManager::UnlockRound(ZarnRound& round, bool force) {
    if (!force) {
        if (round.State() != RoundState::Locked) return false;
        if (!_currency || !_currency->CostKey(round.GetUnlockKeyCost())) return false;
    }
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_UNLOCK_ROUND, /*is_auto=*/false,
                                        std::to_string(round.Config().Id));
    raise_max_unlock_round(round.Config().Id);
    force_save();
    RefreshStorage();
    return true;
}

bool ZarnManager::UnlockWorld(ZarnWorld&) { return false; }

// Offers the next world once the current one has yielded enough keys. On each false returned
// before the window opens, the callback is neither stored nor run, so the caller has to continue
// by itself.
bool ZarnManager::CheckUnlockWorld(std::function<void()> callback) {
    ZarnWorld* world = CurrentWorld();
    if (!world) return false;
    ZarnWorld* next = GetWorld(world->WorldId() + 1);
    if (!next || next->State() == WorldState::Unlocked) return false;
    const std::int64_t total = _storage ? _storage->TotalFragmentCount() : 0;
    // Keys of earlier worlds are taken off first. If those produced 40 and this world produces 50,
    // a total of 95 leaves 55 and opens the window, while 85 leaves 45 and does not. The total is
    // used, so keys already spent still count.
    const std::int64_t available = total - ProduceKeyCountBeforeWorld(world->WorldId());
    if (available < world->ProduceKeyCount()) return false;
    return Services().Get<WorldUnlockWindow>().Open(*world, *next, std::move(callback));
}

// Prefers the nearest locked restaurant of the current world and looks at the next world only if
// there is none. The result says whether a window was opened, not whether a download began.
bool ZarnManager::CheckAutoDownloadNextRestaurantResource(std::function<void()> callback) {
    ZarnWorld* world = CurrentWorld();
    ZarnRestaurant* target = world ? world->FindNearestLockedRestaurant() : nullptr;
    if (!target)
        if (ZarnWorld* next = GetWorld(_current_world_id + 1)) target = next->FindNearestLockedRestaurant();
    if (!target) return false;
    if (target->ResourceState() != RestaurantResourceState::NotReady ||
        !target->IsRecommendDownloadResource())
        return false;
    engine::Engine* current = engine::Engine::CurrentOrNull();
    const engine::NetworkReachability reach =
        current ? current->GetDevice().reachability : engine::NetworkReachability::NotReachable;
    // On a local network the download starts without asking. It returns false because no window
    // will run the callback.
    if (reach == engine::NetworkReachability::ViaLocalAreaNetwork) {
        target->StartDownloadResource();
        return false;
    }
    // Only mobile data asks the player first. With no connection, or no engine to tell, nothing
    // happens.
    if (reach != engine::NetworkReachability::ViaCarrierDataNetwork) return false;
    // Looked up again on confirm: the tree may have been rebuilt while the window was open.
    const int map_id = target->ID();
    return Services().Get<ConfirmWindow>().Open(
        Translate("&key.UI_check_download_resources_tip"), Translate("&key.UI_button_confirm"),
        [this, map_id] {
            ZarnRestaurant* restaurant = nullptr;
            if (TryGetRestaurant(map_id, restaurant)) restaurant->StartDownloadResource();
        },
        std::move(callback));
}

// ---- lookups ----

bool ZarnManager::TryGetSublevel(int level_id, ZarnSublevel*& sublevel) const {
    // A world that reports success with a null sublevel is passed over. On failure the output is
    // set to null, so callers may test either one.
    for (ZarnWorld* world : _world_dict_order)
        if (world->TryGetSublevel(level_id, sublevel) && sublevel) return true;
    sublevel = nullptr;
    return false;
}

// The tree decides when it knows the sublevel. Ids outside it are judged by the highest level won,
// where an equal id counts as unlocked.
bool ZarnManager::IsSublevelUnlocked(int level_id) const {
    ZarnSublevel* sublevel = nullptr;
    if (TryGetSublevel(level_id, sublevel))
        return sublevel->State() == SublevelState::Current || sublevel->State() == SublevelState::Completed;
    return MaxLevel() >= level_id;
}

bool ZarnManager::IsSublevelCompleted(int level_id) const {
    ZarnSublevel* sublevel = nullptr;
    if (TryGetSublevel(level_id, sublevel)) return sublevel->State() == SublevelState::Completed;
    // Strictly greater here, unlike in IsSublevelUnlocked: with a maximum of 21, an id of 21
    // missing from the tree is unlocked but not completed.
    return MaxLevel() > level_id;
}

bool ZarnManager::IsReunlockLevel(int level_id) const {
    return _storage && _storage->ReunlockLevelIds().Contains(std::to_string(level_id));
}

// Builds the label from the level's position and the last digit of the id. In a round starting at
// id 2011 with start index 10, id 2032 gives 10 + 21 / 10 + 1 = 13, so "13-2". An id that lies in
// no round is printed as it is.
std::string ZarnManager::GetDisplayID(int level_id) const {
    for (ZarnWorld* world : _world_dict_order)
        for (ZarnRound* round : world->RoundList())
            if (round->StartLevelID() <= level_id && level_id <= round->EndLevelID())
                return std::to_string(round->StartLevelIndex() + (level_id - round->StartLevelID()) / 10 +
                                      1) +
                       "-" + std::to_string(level_id % 10);
    return std::to_string(level_id);
}

// Searches from the highest world id downwards, and backwards through rounds and levels, so the
// first answer is the furthest win. Null means that no level could give one.
ZarnSublevel* ZarnManager::FindMaxCompletedSublevel() const {
    for (auto w = _world_list.rbegin(); w != _world_list.rend(); ++w) {
        const auto& rounds = (*w)->RoundList();
        for (auto r = rounds.rbegin(); r != rounds.rend(); ++r) {
            const auto& levels = (*r)->LevelList();
            for (auto l = levels.rbegin(); l != levels.rend(); ++l) {
                const ZarnSublevel* current = (*l)->CurrentSublevel();
                if (!current) continue;
                // A level still waiting on its first sublevel has no win to offer, so the search
                // moves on to the level before it.
                if (!current->IsReunlockLevel() && current->State() != SublevelState::Completed &&
                    current->SublevelIndex() < 1)
                    continue;
                const auto& list = (*l)->SublevelList();
                const auto at = std::find(list.begin(), list.end(), current);
                if (at == list.end()) continue;
                // A level won through stays on its last sublevel, which is then the highest won;
                // otherwise the current one is still to play and the one before it was won last.
                if (current->State() == SublevelState::Completed && !current->IsReunlockLevel()) return *at;
                // A level of one sublevel has nothing before its current one: it cannot answer.
                if (at == list.begin()) continue;
                return *(at - 1);
            }
        }
    }
    return nullptr;
}

// Gives the first ordinary sublevel whose id is not below `level_id`, relying on the tree being in
// ascending order. With 11, 12, 13 and 21, a request for 14 gives 21, and one for 99 gives the
// last, 21. Null only when there are no ordinary sublevels.
ZarnSublevel* ZarnManager::FindNearestSublevel(int level_id) const {
    ZarnSublevel* last = nullptr;
    for (ZarnWorld* world : _world_list) {
        // The event worlds' sublevels lie outside the progression a level id counts in.
        if (world->WorldId() > kLastNormalMapId) continue;
        for (ZarnRound* round : world->RoundList())
            for (ZarnLevel* level : round->LevelList())
                for (ZarnSublevel* sublevel : level->SublevelList()) {
                    if (sublevel->ID() >= level_id) return sublevel;
                    last = sublevel;
                }
    }
    return last;
}

ZarnWorld* ZarnManager::GetWorld(int world_id) const {
    for (ZarnWorld* world : _world_dict_order)
        if (world->WorldId() == world_id) return world;
    return nullptr;
}

// The quiet lookup, for ids that may not exist. GetRestaurant logs an error instead, so it suits
// ids that are expected to be there.
bool ZarnManager::TryGetRestaurant(int map_id, ZarnRestaurant*& restaurant) const {
    for (ZarnWorld* world : _world_dict_order)
        if (world->TryGetRestaurant(map_id, restaurant) && restaurant) return true;
    restaurant = nullptr;
    return false;
}

ZarnRestaurant* ZarnManager::GetRestaurant(int map_id) const {
    for (ZarnWorld* world : _world_list)
        for (ZarnRestaurant* restaurant : world->RestaurantList())
            if (restaurant->ID() == map_id) return restaurant;
    vexa::Logger::Error("mapId:{0}  GetRestaurant is null !", map_id);
    return nullptr;
}

bool ZarnManager::IsNextWorldUnlocked() const {
    ZarnWorld* next = GetWorld(_current_world_id + 1);
    ZarnRestaurant* first = next ? next->FirstRestaurant() : nullptr;
    return first && first->IsUnlocked();
}

// Sums worlds 1 up to the one before `world_id`, so 3 adds worlds 1 and 2, and 1 gives 0. A
// missing world adds 0. The sum runs in 64 bits and is clamped to the 32-bit range.
std::int32_t ZarnManager::ProduceKeyCountBeforeWorld(int world_id) const {
    std::int64_t sum = 0;
    for (int id = 1; id < world_id; ++id) sum += ProduceKeyCountInWorld(id);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::int32_t ZarnManager::ProduceKeyCountInWorld(int world_id) const {
    ZarnWorld* world = GetWorld(world_id);
    return world ? world->ProduceKeyCount() : 0;
}

bool ZarnManager::check_unlock_world(int world_id) const {
    ZarnWorld* world = GetWorld(world_id);
    return world && world->State() == WorldState::Unlocked;
}

// The pointer refers into `_npc_dict` and stays valid until that list is built again.
const std::vector<vexa::NpcConfig>* ZarnManager::GetNpcConfig(const std::string& npc_name) const {
    for (const auto& [name, rows] : _npc_dict)
        if (name == npc_name) return &rows;
    return nullptr;
}

// An empty list can mean an unknown restaurant, one without upgrades, or simply no recent upgrade.
std::vector<std::int32_t> ZarnManager::GetLastRestaurantUpgrade(int map_id) const {
    ZarnRestaurant* restaurant = nullptr;
    if (TryGetRestaurant(map_id, restaurant) && restaurant->Upgrade())
        return restaurant->Upgrade()->GetLastUpgradeIdList();
    return {};
}

void ZarnManager::ClearLastUpgradeList(int map_id) {
    ZarnRestaurant* restaurant = nullptr;
    if (TryGetRestaurant(map_id, restaurant) && restaurant->Upgrade())
        restaurant->Upgrade()->ClearLastUpgradeIdList();
}

// Names only the bundles of unlocked worlds whose resources are NotReady, so a world in another
// resource state adds nothing.
std::vector<std::string> ZarnManager::GetWorldAssetbundle() const {
    std::vector<std::string> bundles;
    for (ZarnWorld* world : _world_list)
        if (world->State() == WorldState::Unlocked && world->ResourceState() == WorldResourceState::NotReady)
            for (std::string& name : world->AllAssetBundle()) bundles.push_back(std::move(name));
    return bundles;
}

// Resource states are checked before the refresh, because the refresh advances the current world
// only through downloaded ones.
void ZarnManager::CheckWorldAssetState() {
    for (ZarnWorld* world : _world_dict_order) world->CheckResState();
    RefreshStorage();
}

// ---- developer tools ----

bool ZarnManager::DebugPassRestaurant(ZarnRestaurant& restaurant, bool limit_key_level, int limit_star,
                                      const ZarnLevel* break_level) {
    // A level of another world is not refreshed by FinishLevel, so each pass refreshes that world.
    auto finish = [&](ZarnLevel& level) {
        FinishLevel(level);
        if (&restaurant.World() != CurrentWorld()) restaurant.World().RefreshStorage();
    };
    auto done = [](const ZarnLevel& level) {
        return level.State() == LevelState::Reunlocked || level.State() == LevelState::Completed;
    };
    // Walks the levels in order, opening and winning each as far as the limits allow. True means
    // `break_level` was reached, and that level is left unplayed; false means the list ran out.
    const std::vector<ZarnLevel*> levels = restaurant.LevelList();
    for (ZarnLevel* level : levels) {
        if (level == break_level) return true;
        if (restaurant.State() == RestaurantState::Locked) UnlockRestaurant(restaurant);
        // Unlocking the restaurant charges keys and may be refused. The round is then opened by
        // force, which costs nothing, so the pass can go on.
        if (level->Round().State() != RoundState::Unlocked) UnlockRound(level->Round(), /*force=*/true);
        // Each pass must change the level's state; a bounded count guards against one that does not.
        for (int guard = 0; guard < 8 && !done(*level); ++guard) {
            if (limit_key_level) {
                // In key mode a level is played only while its current sublevel or a locked one
                // still yields keys.
                if (!level->IsCurrentProduceKey() && !level->IsNextProduceKey()) break;
            } else {
                const ZarnSublevel* current = level->CurrentSublevel();
                // The limit is the index of the first sublevel left unplayed: 2 wins those with
                // index 0 and 1, and 0 wins none.
                if (!current || current->SublevelIndex() >= limit_star) break;
            }
            finish(*level);
        }
    }
    return false;
}

// Passes restaurants in world order up to the level holding the target, which is itself not
// played. An id that is not in the tree gives no stopping point, so the run covers all worlds.
void ZarnManager::DebugUnlockToLevel(int target_level_id, bool limit_key_level, int limit_star) {
    ZarnSublevel* target = nullptr;
    const ZarnLevel* break_level = TryGetSublevel(target_level_id, target) ? &target->Level() : nullptr;
    // Both loops run over copies, so they do not depend on the member lists staying unchanged
    // while levels are finished and rounds unlocked.
    for (ZarnWorld* world : std::vector<ZarnWorld*>(_world_list))
        for (ZarnRestaurant* restaurant : std::vector<ZarnRestaurant*>(world->RestaurantList()))
            if (DebugPassRestaurant(*restaurant, limit_key_level, limit_star, break_level)) return;
}

}  // namespace game
