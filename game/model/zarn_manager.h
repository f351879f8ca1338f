#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/npc_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/subsystem_container.h"
#include "game/model/restaurant_scene_param.h"

namespace vexa {
class CommonStorage;
class ConfigManager;
class StorageManager;
}  // namespace vexa

namespace game {

class ZarnCurrencyManager;
class ZarnWorld;
class ZarnRestaurant;
class ZarnRound;
class ZarnLevel;
class ZarnSublevel;

// The game subsystem that owns the player's progression: it builds the tree world → restaurant →
// round → level → sublevel from the tables, lays the save over it, owns the wallet as its child, and
// carries out entering the game, worlds and levels, level results and unlocking. While it runs it is
// installed in the service registry under its own class. It reaches the scenes, windows and other
// features it needs through the registry (game/model/services/).
class ZarnManager : public vexa::Subsystem {
public:
    // The first sublevel of the first restaurant: once it is completed the game opens in the lobby.
    static constexpr int FirstSublevelID = 1011;
    // The regions whose players must accept the privacy terms before playing.
    static const std::vector<std::string_view>& ConsentRegions();
    static bool IsConsentRegion(std::string_view region);

    ZarnManager();
    // Reads its tables from `configs` instead of the framework's configuration manager (tools, tests).
    explicit ZarnManager(vexa::ConfigManager* configs);
    ~ZarnManager() override;
    ZarnManager(const ZarnManager&) = delete;
    ZarnManager& operator=(const ZarnManager&) = delete;

    // Where the tables and the save come from: the framework's managers (or the one given above).
    vexa::ConfigManager* ConfigManager() const;
    vexa::StorageManager* StorageManager() const;
    // Through the tree's Translator.
    std::string Translate(std::string_view key, const std::vector<std::string>& args = {}) const;

    // The wallet child; include game/model/zarn_currency_manager.h to use it.
    ZarnCurrencyManager* Currency() const { return _currency; }
    vexa::CookStorage* Storage() const { return _storage.get(); }
    const vexa::GameConfigGroup* GameConfigGroup() const { return _game_config_group; }
    const vexa::WorldConfigGroup* WorldConfigGroup() const { return _world_config_group; }
    const std::vector<ZarnWorld*>& WorldList() const { return _world_list; }
    // Every world in table order (a later row with the same id replaced the earlier one).
    const std::vector<ZarnWorld*>& WorldsInTableOrder() const { return _world_dict_order; }
    std::int32_t CurrentWorldID() const { return _current_world_id; }
    std::int32_t CurrentLevelID() const { return _current_level_id; }
    ZarnWorld* CurrentWorld() const { return GetWorld(_current_world_id); }

    // Over the save record; 0 (1 for the world) without one.
    std::int32_t MaxLevel() const;
    void SetMaxLevel(std::int32_t value);
    std::int32_t RealMaxLevel() const;
    void SetRealMaxLevel(std::int32_t value);
    std::int32_t MaxWorldID() const;
    void SetMaxWorldID(std::int32_t value);

    void RefreshStorage();
    void Reload();
    void EnterGame();
    void EnterWorld(std::int32_t world_id);
    void EnterLevel(const RestaurantSceneParam& param);
    void FinishLevel(ZarnLevel& level);
    void RetryLevel(ZarnLevel& level);
    void ExitLevel(ZarnLevel& level);
    // Ends the trial upgrades of the level's restaurant (the restaurant of its map in the current
    // world): on a finished or left level, and on the level scene's quit, which records no result.
    void CleanUpOneTimeUpgrade(ZarnLevel& level);
    bool UnlockRestaurant(ZarnRestaurant& restaurant);
    bool UnlockRound(ZarnRound& round, bool force);
    bool UnlockWorld(ZarnWorld& world);
    bool CheckUnlockWorld(std::function<void()> callback);
    bool CheckAutoDownloadNextRestaurantResource(std::function<void()> callback);

    bool TryGetSublevel(int level_id, ZarnSublevel*& sublevel) const;
    bool IsSublevelUnlocked(int level_id) const;
    bool IsSublevelCompleted(int level_id) const;
    bool IsReunlockLevel(int level_id) const;
    std::string GetDisplayID(int level_id) const;
    ZarnSublevel* FindMaxCompletedSublevel() const;
    ZarnSublevel* FindNearestSublevel(int level_id) const;
    ZarnWorld* GetWorld(int world_id) const;
    bool TryGetRestaurant(int map_id, ZarnRestaurant*& restaurant) const;
    ZarnRestaurant* GetRestaurant(int map_id) const;
    bool IsNextWorldUnlocked() const;
    std::int32_t ProduceKeyCountBeforeWorld(int world_id) const;
    std::int32_t ProduceKeyCountInWorld(int world_id) const;
    static int GetMapID(int level_id) { return level_id / 1000; }
    bool check_unlock_world(int world_id) const;
    bool IsNewPlayer() const;
    // The customers' animations by NPC name ("npc01" to "npc08"); null for any other name.
    const std::vector<vexa::NpcConfig>* GetNpcConfig(const std::string& npc_name) const;
    std::vector<std::int32_t> GetLastRestaurantUpgrade(int map_id) const;
    void ClearLastUpgradeList(int map_id);
    std::vector<std::string> GetWorldAssetbundle() const;
    void CheckWorldAssetState();
    // The first-sublevel id after `start_id` over every map table loaded so far; `start_id` itself
    // when none is greater.
    std::int32_t CalculateNextLevelID(std::int32_t start_id) const;

    // Developer tools, reached only from the hidden debug window.
    bool DebugPassRestaurant(ZarnRestaurant& restaurant, bool limit_key_level, int limit_star,
                             const ZarnLevel* break_level);
    void DebugUnlockToLevel(int target_level_id, bool limit_key_level, int limit_star);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    void on_reset_storage();
    void disconnect_reset();
    void create_all_world_by_config();
    void build_npc_dictionary();
    void wire_currency();
    void add_mystery_box_counter();
    void grant_new_player_amounts();
    ZarnSublevel* first_level_sublevel() const;
    void route_lobby(bool at_start);
    void raise_max_unlock_round(std::int32_t round_id);
    void force_save();
    std::shared_ptr<vexa::CommonStorage> common_storage() const;
    std::string region() const;

    vexa::ConfigManager* _config_manager = nullptr;  // not owned; null: the framework's
    ZarnCurrencyManager* _currency = nullptr;        // child module, on this object
    std::shared_ptr<vexa::CookStorage> _storage;
    const vexa::GameConfigGroup* _game_config_group = nullptr;
    const vexa::WorldConfigGroup* _world_config_group = nullptr;
    std::vector<ZarnWorld*> _world_list;        // sorted by WorldId
    std::vector<ZarnWorld*> _world_dict_order;  // table order, one per id
    std::vector<std::unique_ptr<ZarnWorld>> _worlds;
    std::int32_t _current_world_id = 1;
    std::int32_t _current_level_id = 0;
    std::vector<std::pair<std::string, std::vector<vexa::NpcConfig>>> _npc_dict;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    vexa::ServiceRegistry::Installation _installation;  // this manager, for the scenes and windows
};

}  // namespace game
