#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/config/config_registry.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/world_config_group.h"

namespace game {

class ZarnManager;
class ZarnRestaurant;
class ZarnRound;
class ZarnLevel;
class ZarnSublevel;
class LevelChooseUI;

enum class WorldResourceState { NotReady = 0, Downloading = 1, Downloaded = 2 };
enum class WorldState { Developing = 0, Locked = 1, Unlocked = 2 };

// The running record that numbers a world's levels and adds up its keys while the world is walked.
struct ZarnWorldAboutData {
    std::int32_t LevelIndex = 0;
    std::int32_t TotalKeyCount = 0;
};

// A themed group of restaurants shown as one world map: its restaurants and rounds, its key total,
// its lock state and its own downloadable resources, and the choice of replay levels.
class ZarnWorld {
public:
    // `map_rows` are every restaurant row of the world table; the world keeps its own. The round
    // rows come from the manager's game-wide tables.
    ZarnWorld(ZarnManager& zarn, vexa::AllWorldConfig config,
              const std::vector<vexa::MapInWorldConfig>& map_rows,
              const vexa::ConfigRegistryItem& template_item);
    ~ZarnWorld();
    ZarnWorld(const ZarnWorld&) = delete;
    ZarnWorld& operator=(const ZarnWorld&) = delete;

    ZarnManager& Zarn() const { return *_zarn; }
    const vexa::AllWorldConfig& Config() const { return _config; }
    std::int32_t WorldId() const { return _config.WorldId; }
    const std::vector<ZarnRestaurant*>& RestaurantList() const { return _restaurant_list; }
    std::int32_t ProduceKeyCount() const { return _produce_key_count; }
    const std::vector<ZarnRound*>& RoundList() const { return _round_list; }
    WorldResourceState ResourceState() const { return _resource_state; }
    // The resource updater marks the world Downloading while it fetches the world's bundles.
    void SetResourceState(WorldResourceState state) { _resource_state = state; }
    WorldState State() const { return _state; }
    bool ResourcesVerified() const { return _resources_verified; }
    ZarnRestaurant* FirstRestaurant() const {
        return _restaurant_list.empty() ? nullptr : _restaurant_list.front();
    }
    ZarnRound* FirstRound() const { return _round_list.empty() ? nullptr : _round_list.front(); }

    // Set by the window that started a download; optional.
    std::function<void()> DownloadResourceFailedCallback;
    std::function<void()> DownloadFinishedCallback;
    std::function<void(float)> DownloadProgressCallback;

    // Numbers the levels and adds up the keys; null starts a fresh record.
    void InitWorldAbout(ZarnWorldAboutData* data = nullptr);
    void RefreshStorage();
    void RefreshState();
    void OnUnlock();
    std::vector<std::string> AllAssetBundle() const;
    bool CheckResourceDownloaded();
    void CheckResState();
    void OnDownloadProgress(float progress);
    void OnDownloadResourceSuccess();
    void OnDownloadResourceFailed();

    bool TryGetSublevel(int level_id, ZarnSublevel*& sublevel) const;
    bool TryGetRestaurant(int map_id, ZarnRestaurant*& restaurant) const;
    ZarnLevel* FindKeyBoxLevel() const;
    ZarnRestaurant* FindPreviousRestaurant(const ZarnRestaurant& restaurant) const;
    ZarnRestaurant* FindNextRestaurant(const ZarnRestaurant& restaurant) const;
    ZarnRound* FindPreviousRound(const ZarnRound& round) const;
    ZarnRound* FindNextRound(const ZarnRound& round) const;
    ZarnRestaurant* FindNearestLockedRestaurant() const;
    ZarnSublevel* FindFisrtReunlockSublevel() const;

    LevelChooseUI* OpenLevelWindow(bool auto_select);
    void OpenSpecialLevelWindow();
    void OpenFestivalLevelWindow();
    void OpenChristmasLevelWindow();
    LevelChooseUI* OpenFindKeyLevelWindow();

    // Called each time the third sublevel of `level` (of this world) is won.
    void GenerateReunlockLevel(ZarnLevel& level);

private:
    ZarnManager* _zarn;
    vexa::AllWorldConfig _config;
    std::vector<std::unique_ptr<ZarnRestaurant>> _restaurants;
    std::vector<ZarnRestaurant*> _restaurant_list;
    std::int32_t _produce_key_count = 0;
    std::vector<ZarnRound*> _round_list;
    WorldResourceState _resource_state = WorldResourceState::NotReady;
    WorldState _state = WorldState::Developing;
    bool _resources_verified = false;
};

}  // namespace game
