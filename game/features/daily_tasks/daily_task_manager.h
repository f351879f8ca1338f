#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/random.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/subsystem_container.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/lobby/lobby_window_services.h"
#include "game/model/reward_data.h"

namespace vexa {
class CookStorage;
class DailyTaskStorage;
class StorageManager;
}  // namespace vexa

namespace game {

class DailyTaskManager;
class GameEventManager;

// One progress change of a task, replayed by the lobby's cards.
struct DailyTaskProgressNode {
    vexa::TaskConfig Config;
    int PreviousProgress = 0;
    int CurrentProgress = 0;
};

// One of the three slots: the task it holds (none when the pool had nothing to give) and its saved
// record. A task with a row counts the one hub event its type names.
class DailyTask {
public:
    DailyTask(DailyTaskManager& manager, int index);
    ~DailyTask();
    DailyTask(const DailyTask&) = delete;
    DailyTask& operator=(const DailyTask&) = delete;

    int Index() const { return _index; }
    const std::optional<vexa::TaskConfig>& Config() const { return _config; }
    bool HasTask() const { return _config.has_value(); }
    int ID() const { return _config ? _config->Id : 0; }
    int Progress() const;
    int Target() const { return _config ? _config->Count : 0; }
    bool IsComplete() const { return HasTask() && Progress() >= Target(); }
    bool IsClaimed() const;
    float Percent() const;
    const std::shared_ptr<vexa::DailyTaskStorage>& Storage() const { return _storage; }

    // Sets the progress (the debug window); queues a progress change as counting does.
    void SetProgress(int value);
    void AddProgress(int value);
    // Takes `row` (none: no task) into the slot; with `reset_storage` the slot's record starts over
    // for it. The listener follows the row.
    void RefreshConfig(const std::optional<vexa::TaskConfig>& row, bool reset_storage);

private:
    void change_progress(int value);
    void listen();
    void stop_listening();

    DailyTaskManager* _manager;
    int _index;
    std::optional<vexa::TaskConfig> _config;
    std::shared_ptr<vexa::DailyTaskStorage> _storage;
    engine::Ref<GameEventManager> _hub;
    std::function<void()> _disconnect;
};

// One chest of the activation bar.
class DailyTaskActivationNode {
public:
    enum class State { Doing = 0, WaitClaim = 1, Complete = 2 };

    DailyTaskActivationNode(DailyTaskManager& manager, int index, vexa::FrenzypointConfig config)
        : _manager(&manager), _index(index), _config(std::move(config)) {}
    int Index() const { return _index; }
    const vexa::FrenzypointConfig& Config() const { return _config; }
    State GetState() const;
    void SetClaimed(bool value);
    std::vector<RewardData> GetRewardDataList() const;

private:
    DailyTaskManager* _manager;
    int _index;
    vexa::FrenzypointConfig _config;
};

// The daily tasks: three slots renewed 24 hours after the last renewal, each counting one kind of game
// event toward a target and paying diamonds and activation points when claimed; the points fill a bar
// of chests, reset 7 days after the last reset. Guide tasks come before the random pool until each has
// been claimed once. The random picks draw from a source seeded from the game's seed.
class DailyTaskManager : public vexa::Subsystem,
                         public LobbyHudFeatureRegistry::Entry,
                         public DailyTaskCardFactory {
public:
    static constexpr int daily_task_max_count = 3;
    static constexpr std::int64_t TaskPeriodMs = 86'400'000;
    static constexpr std::int64_t ActivationPeriodMs = 604'800'000;

    DailyTaskManager();
    ~DailyTaskManager() override;
    DailyTaskManager(const DailyTaskManager&) = delete;
    DailyTaskManager& operator=(const DailyTaskManager&) = delete;

    bool IsUnlocked() override;
    bool HasReminder() override { return _has_reminder; }
    vexa::WindowUI* OpenWindow() override;
    vexa::BaseUI* CreateDailyTaskMiniUI(vexa::BaseUI& hud, engine::Object& node) override;

    const std::vector<std::unique_ptr<DailyTask>>& DailyTaskList() const { return _tasks; }
    const std::vector<std::unique_ptr<DailyTaskActivationNode>>& ActivationNodeList() const { return _nodes; }
    std::deque<DailyTaskProgressNode>& ProgressNodeQueue() { return _progress_nodes; }
    // Raised after every change; the reminder's refresh is its first listener.
    engine::Signal<> OnRefreshCallback;

    int CurrentActivation() const;
    int MaxActivation() const;
    float ActivationPercent() const;

    void CheckRefresh();
    void CheckRefreshDailyTask(bool force);
    void CheckRefreshActivation(bool force);
    std::int64_t CalculateRefreshDailyTaskTime() const;
    std::int64_t CalculateRefreshActivationTime() const;
    // Gives the slot a new task: the next guide task, else a weighted pick of the pool that is not
    // the slot's own task nor of a category on the board; unchanged when nothing qualifies.
    void RefreshSingleDailyTask(DailyTask& task);
    bool TryClaimDailyTaskReward(DailyTask& task);
    bool TryClaimActivationReward(DailyTaskActivationNode& node);
    void AddActivation(int value);
    bool SetActivation(int value);

    // The weighted walk: the first candidate whose weight is at least `r` is taken, `r` less each
    // weight passed. With r = 0 the first candidate is taken whatever its weight.
    static const vexa::TaskConfig* PickWeighted(const std::vector<const vexa::TaskConfig*>& candidates,
                                                int r);

    vexa::CookStorage* Storage() const { return _storage.get(); }
    const vexa::GameConfigGroup* GameConfig() const { return _game_config; }
    GameEventManager* Hub() const;
    // Queues a progress change for the lobby's cards and tells the listeners.
    void OnTaskProgress(DailyTaskProgressNode node);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    void reseed();
    void renew_all_tasks();
    void reset_activation();
    void load_slots();
    void on_reset_storage();
    void refresh_reminder();
    void disconnect_reset();
    std::int64_t now() const;

    const vexa::GameConfigGroup* _game_config = nullptr;
    std::shared_ptr<vexa::CookStorage> _storage;
    std::vector<std::unique_ptr<DailyTask>> _tasks;
    std::vector<std::unique_ptr<DailyTaskActivationNode>> _nodes;
    std::deque<DailyTaskProgressNode> _progress_nodes;
    std::optional<engine::Random> _random;
    bool _has_reminder = false;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
    vexa::ServiceRegistry::Installation _self_installation;
    vexa::ServiceRegistry::Installation _cards_installation;
    LobbyHudFeatureRegistry::Registration _hud_entry;
};

}  // namespace game
