/*
 * Holds a restaurant's own copy of its configuration next to state that starts out empty and is
 * filled in later: the map configuration and save storage pointers begin null, and the state
 * fields begin at their lowest values. The upgrade set reads the map configuration once, while it
 * is being built, so that configuration has to be loaded before the set is created. Rounds and the
 * upgrade set belong to this object and are handed out as plain pointers, while event levels are
 * handed out as shared pointers. Outside code can follow refreshes and downloads through the
 * signals.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/signal.h"
#include "framework/config/config_registry.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/cook_upgrade_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/world_config_group.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_special_level.h"

namespace game {

// These types appear below only as pointers, references or template arguments, so a declaration is
// enough. A source file that uses their members has to include their headers itself.
class ZarnWorld;
class ZarnRound;
class ZarnLevel;
class ZarnSublevel;
class ZarnRestaurantUpgrade;
struct ZarnWorldAboutData;
class LevelChooseUI;
class ZarnRestaurant;

// Completed is a separate value beyond Unlocked, so comparing with Unlocked alone misses finished
// restaurants; IsUnlocked covers both.
enum class RestaurantState { Developing = 0, Locked = 1, Unlocked = 2, Completed = 3 };
enum class RestaurantResourceState { NotReady = 0, Downloading = 1, Downloaded = 2 };

// One restaurant (map) of a world: its rounds and levels, its event levels and upgrade set, its lock
// state from the save, its four downloadable bundles and the map configuration they carry. The
// windows, downloads and A/B groups of other features it reaches through its manager's service
// registry (game/model/services/).
class ZarnRestaurant {
public:
    // Restaurants whose bundles ship with the game and are never checked.
    static bool IsBuiltInMap(int map_id);

    ZarnRestaurant(ZarnWorld& world, vexa::MapInWorldConfig config,
                   const std::vector<vexa::RoundsConfig>& world_round_config_list,
                   const vexa::ConfigRegistryItem& template_item);
    // Defined out of line because ZarnRound and ZarnRestaurantUpgrade are incomplete here, and
    // deleting them through unique_ptr needs their full definitions.
    ~ZarnRestaurant();
    // The upgrade set keeps a pointer back to its restaurant, so the object must stay at one
    // address. Deleting the copy operations also keeps the compiler from generating moves.
    ZarnRestaurant(const ZarnRestaurant&) = delete;
    ZarnRestaurant& operator=(const ZarnRestaurant&) = delete;

    // Dereferences without a check, so the world has to outlive its restaurants.
    ZarnWorld& World() const { return *_world; }
    const vexa::MapInWorldConfig& Config() const { return _config; }
    // Null until loaded; held by the configuration manager.
    vexa::MapconfigConfigGroup* MapConfig() const { return _map_config; }
    // Null until the first RefreshStorage.
    vexa::CookUpgradeStorage* Storage() const { return _storage.get(); }
    RestaurantState State() const { return _state; }
    RestaurantResourceState ResourceState() const { return _resource_state; }
    // Null until an upgrade set exists. The pointer is borrowed and dies with the restaurant or
    // when the set is replaced, so callers should not keep it.
    ZarnRestaurantUpgrade* Upgrade() const { return _upgrade.get(); }
    // Borrowed pointers: a caller that stores one, or a reference to the vector, depends on this
    // restaurant staying alive and its lists staying unchanged.
    const std::vector<ZarnRound*>& RoundList() const { return _round_list; }
    const std::vector<ZarnLevel*>& LevelList() const { return _level_list; }
    // Shared: a level being played outlives the rebuild of these lists at the next refresh.
    const std::vector<std::shared_ptr<ZarnChallengeLevel>>& ChallengeLevelList() const {
        return _challenge_levels;
    }
    const std::vector<std::shared_ptr<ZarnSpecialLevel>>& SpecialLevelList() const { return _special_levels; }
    const std::vector<std::shared_ptr<ZarnFestivalLevel>>& FestivalLevelList() const {
        return _festival_levels;
    }
    std::int32_t ProduceKeyCount() const { return _produce_key_count; }
    std::int32_t TotalKeyCount() const { return _total_key_count; }
    std::int32_t TotalKeyUnlockCost() const { return _total_key_unlock_cost; }
    float ResourceDownloadProgress() const { return _resource_download_progress; }
    const vexa::ConfigRegistryItem& RegistryItem() const { return _registry_item; }
    bool ConfigLoaded() const { return _config_loaded; }

    std::int32_t ID() const { return _config.MapId; }
    bool IsUnlocked() const {
        return _state == RestaurantState::Unlocked || _state == RestaurantState::Completed;
    }
    int Star3LevelCount() const;

    engine::Signal<> RestaurantRefreshCallBack;
    engine::Signal<> DownloadResourceFailedCallback;
    engine::Signal<> DownloadFinishedCallback;
    engine::Signal<float> DownloadProgressCallback;

    void InitWorldAbout(ZarnWorldAboutData& data);
    void RefreshStorage();
    void Refresh(bool delay_notify);
    bool CheckResourceDownloaded();
    void CheckWorldResource();
    void StartDownloadResource();
    bool IsRecommendDownloadResource() const;
    void OnDownloadProgress(float progress);
    void OnDownloadResourceSuccess();
    void OnDownloadResourceFailed();

    ZarnLevel* FindLevel() const;
    ZarnLevel* FindMaxLevel() const;
    ZarnLevel* FindReunlockLevel() const;
    ZarnLevel* FindKeyBoxLevel() const;
    bool TryGetSublevel(int level_id, ZarnSublevel*& sublevel) const;
    std::vector<std::string> AllAssetBundle() const;
    bool HasChallengeLevelForMap(int map_id) const;
    std::shared_ptr<ZarnChallengeLevel> GetCurrentChallengeLevel() const;
    std::shared_ptr<ZarnSpecialLevel> GetCurrentSpecialLevel() const;
    std::shared_ptr<ZarnFestivalLevel> GetCurrentFestivalLevel() const;
    std::shared_ptr<ZarnFestivalLevel> GetCurrentShowFestivalLevel() const;
    bool IsAllChallengeLevelPassed() const;
    bool GetRestaurantOpenAnimationPlayed();
    void SetRestaurantOpenAnimationPlayed(bool value);

    bool OpenLevelWindow(LevelChooseUI*& window);
    void OpenSpecialLevelWindow();
    void OpenFestivalLevelWindow();
    void OpenChristmasLevelWindow();

private:
    vexa::ServiceRegistry& services() const;
    // Packs both ids into one number: world 2, map 15 gives 2 * 10000 + 15 = 20015. Keys stay
    // distinct only while map ids lie between 0 and 9999, since world 1 with map 10000 would give
    // the same 20000 as world 2 with map 0.
    int open_animation_key() const { return _config.WorldId * 10000 + _config.MapId; }
    void on_resource_downloaded(bool is_init);
    bool load_map_config();
    bool check_resource_state(bool delay_notify);
    void notify(bool delay_notify);
    void load_challenge_level();
    void load_special_level();
    void load_festival_level();

    ZarnWorld* _world;
    vexa::MapInWorldConfig _config;
    vexa::MapconfigConfigGroup* _map_config = nullptr;
    // Shared ownership lets the upgrade set hold the same storage object, because
    // ZarnRestaurantUpgrade::RefreshStorage keeps the pointer it receives.
    std::shared_ptr<vexa::CookUpgradeStorage> _storage;
    RestaurantState _state = RestaurantState::Developing;
    RestaurantResourceState _resource_state = RestaurantResourceState::NotReady;
    std::unique_ptr<ZarnRestaurantUpgrade> _upgrade;
    // The owning list. Removing a round here destroys it, so plain pointers to it in _round_list
    // have to be dropped in the same step.
    std::vector<std::unique_ptr<ZarnRound>> _rounds;
    std::vector<ZarnRound*> _round_list;
    // Does not own its levels, and clearing it frees nothing. The entries are valid only as long
    // as whatever owns the levels keeps them.
    std::vector<ZarnLevel*> _level_list;
    std::vector<std::shared_ptr<ZarnChallengeLevel>> _challenge_levels;
    std::vector<std::shared_ptr<ZarnSpecialLevel>> _special_levels;
    std::vector<std::shared_ptr<ZarnFestivalLevel>> _festival_levels;
    std::int32_t _produce_key_count = 0;
    std::int32_t _total_key_count = 0;
    std::int32_t _total_key_unlock_cost = 0;
    float _resource_download_progress = 0.f;
    vexa::ConfigRegistryItem _registry_item;
    bool _res_md5_checked = false;
    bool _config_loaded = false;
    // Guards the deferred refresh notices against a restaurant dropped by a tree rebuild.
    std::shared_ptr<bool> _alive;
};

}  // namespace game
