#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/subsystem_container.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/model/services/lobby_services.h"

namespace vexa {
class CookAchivementStorage;
class CookStorage;
class StorageManager;
}  // namespace vexa

namespace game {

class AchievementManager;
class GameEventManager;
class ZarnSublevel;

enum class AchievementType {
    UseBoost = 0,
    MoreCustomer = 1,
    AddTime = 2,
    MapClear = 3,
    Combo = 4,
    ServedCustomer = 5,
    CompletedDailyTask = 6,
    PlayDay = 7,
    CompletedFood = 8,
    ReceivedLike = 9,
    LevelNotAngry = 10,
    PlayTotalDay = 11,
    AllLevelStar = 12,
};

// One long-running goal of up to three stars, each with its own target and diamonds; it counts the
// one hub event its type names, and the progress past a claimed star's target carries over.
class Achievement {
public:
    Achievement(AchievementManager& manager, vexa::AchievementConfig config);
    ~Achievement();
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    const vexa::AchievementConfig& Config() const { return _config; }
    int ID() const { return _config.Id; }
    int MaxStar() const { return static_cast<int>(_config.Targets.size()); }
    int Star() const;
    // The current star's target; the last one once all are claimed.
    int Target() const;
    // Toward the current star; the last target once all are claimed.
    int Progress() const;
    bool EnableClaimReward() const { return Star() < MaxStar() && Progress() >= Target(); }
    bool AnimationPlayed() const;
    void SetAnimationPlayed();

    // Claims the current star: its diamonds, twice as many with `will_double`; `reward_diamond` is
    // what was paid, 0 on a refusal.
    bool TryClaimReward(int& reward_diamond, bool will_double);
    // Sets the progress toward the current star (the debug window).
    void SetProgress(int progress);
    void BindStorage(std::shared_ptr<vexa::CookAchivementStorage> storage) { _storage = std::move(storage); }

private:
    void listen(GameEventManager& hub);
    void add(int amount);
    void on_completed_level(ZarnSublevel* sublevel);

    AchievementManager* _manager;
    vexa::AchievementConfig _config;
    std::shared_ptr<vexa::CookAchivementStorage> _storage;
    engine::Ref<GameEventManager> _hub;
    std::function<void()> _disconnect;
};

// The achievements: one per table row, counting from the start whether or not the feature is shown;
// the lobby's chain announces each newly reachable one once, and the window claims their stars.
class AchievementManager : public vexa::Subsystem,
                           public AchievementPopup,
                           public LobbyHudFeatureRegistry::Entry {
public:
    AchievementManager();
    ~AchievementManager() override;
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    bool IsUnlocked() override;
    bool HasReminder() override { return _has_reminder; }
    vexa::WindowUI* OpenWindow() override;
    // The lobby's notices: one window per achievement waiting for its first notice, one after
    // another; `completed_callback` runs once the last has closed.
    bool CheckAchievementNotify(LobbyNext completed_callback) override;

    const std::vector<Achievement*>& DisplayAchievementList() const { return _display_list; }
    const std::deque<Achievement*>& NotifyQueue() const { return _notify_queue; }
    Achievement* Find(int id) const;
    void RefreshAchievement();
    void RewardDiamond(int count);
    vexa::CookStorage* Storage() const { return _storage.get(); }
    GameEventManager* Hub() const;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    void on_reset_storage();
    void disconnect_reset();
    void open_next_notice(LobbyNext completed_callback);

    const vexa::GameConfigGroup* _game_config = nullptr;
    std::shared_ptr<vexa::CookStorage> _storage;
    std::map<int, std::unique_ptr<Achievement>> _achievement_dict;
    std::vector<Achievement*> _display_list;
    std::deque<Achievement*> _notify_queue;
    bool _has_reminder = false;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    vexa::ServiceRegistry::Installation _self_installation;
    vexa::ServiceRegistry::Installation _popup_installation;
    LobbyHudFeatureRegistry::Registration _hud_entry;
};

}  // namespace game
