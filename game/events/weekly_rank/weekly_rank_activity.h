#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "game/liveops/inner_activity.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/progression_services.h"
#include "game/model/zarn_weekly_rank_level.h"

class PlayerRankInfo;
class SGetActivityStatus;

namespace vexa {
class CommonStorage;
class CookStorage;
struct InneractivityConfigGroup;
struct WeeklyRankRewardConfig;
}  // namespace vexa

namespace game {

class APIManager;
class ZarnManager;
class ZarnSublevel;

// The weekly tournament: an activity whose life the game server decides. The server tells whether a
// tournament runs, until when, on which map and in which leaderboard group; the player plays up to
// five levels of that map, one more opening each day, and their best scores add up to the player's
// score. The client sends that score with the scores of two rival bots it draws itself, reads its
// group's leaderboard back and, once the tournament is over, hands out a reward by the final rank.
// It answers the lobby's chain, the level windows' first-clear rewards and the level's score report
// through the service registry while it runs.
class WeeklyRankActivity : public InnerActivity,
                           public WeeklyRankReporter,
                           public WeeklyRankLevelRewards,
                           public WeeklyRankLobby {
public:
    static constexpr std::int32_t kLevelCount = 5;
    // Bots move at most twice a local day, more than this long apart.
    static constexpr std::uint64_t kBotChangeGapMs = 21'600'000;
    static constexpr std::int32_t kBotChangesPerDay = 2;

    WeeklyRankActivity();
    ~WeeklyRankActivity() override;

    // ---- the activity base ----
    bool IsOpen() override;
    bool CheckOpen(bool print_log) override;
    ActivityWindow* OpenMainWindow() override;
    bool IsShowScheduler() override { return true; }
    float SchedulerProgress() override;
    void InitSchedulerUI(const SchedulerUIInit& init_callback) override;
    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override;

    // ---- the server ----
    // Asks the server and opens, takes up again or ends the tournament; `callback` continues the
    // caller. The lobby asks once per application run; later calls go straight on.
    void TryOpenActivity(std::function<void()> callback) override;
    // The status reply, as the server check hands it on.
    void OnGetServerResponse(const SGetActivityStatus& reply, std::function<void()> callback);
    // Hands out the result once the end has passed (true); false while the tournament runs or none does.
    bool CheckActivityFinishState(std::function<void()> callback) override;
    bool TryReopenAfterLevel(std::function<void(bool clicked_play)> on_close) override;
    // Reloads the leaderboard, then runs `call` (not when the read failed).
    void RefreshPlayerInfo(std::function<void()> call);
    // Sends the player's score and the bots' scores.
    void SendPlayerInfo();
    void SendWeeklyRankPlayerInfo() override { SendPlayerInfo(); }
    // The bot update when the tournament window shows its leaderboard.
    void OnWindowOpen();
    bool CheckNeedBotScoreChange();
    void ChangeBotScore();
    // A uniform draw between the bounds, raised to the first level's target (and the top to that
    // target + 10).
    std::uint64_t GetSafeRange(std::uint64_t min, std::uint64_t max);

    // ---- rewards ----
    ActivitySubStatus GetClaimState(const vexa::WeeklyRankActivityConfig& config) override;
    ActivitySubStatus GetStatus(const vexa::WeeklyRankActivityConfig& config) const;
    void UpdateRewardClaimState(const vexa::WeeklyRankActivityConfig& config, ActivitySubStatus state);
    void UpdateClaimState(const vexa::WeeklyRankActivityConfig& config, ActivitySubStatus state) override {
        UpdateRewardClaimState(config, state);
    }
    // The level's first-clear reward, granted once when it waits.
    bool TryClaimReward(const vexa::WeeklyRankActivityConfig& config, std::vector<RewardData>& reward_list,
                        bool& all_reward_claimed);
    bool TryClaimReward(const vexa::WeeklyRankActivityConfig& config,
                        std::vector<RewardData>& rewards) override;
    std::vector<RewardData> CreateRewardDataList(const vexa::WeeklyRankActivityConfig& config) const;
    // The rank reward of the finished tournament whose result is being handed out: granted only while
    // that tournament's reward was not taken, and marked taken before anything is granted.
    bool TryClaimReward(const vexa::WeeklyRankRewardConfig& config, std::vector<RewardData>& reward_list);
    std::vector<RewardData> CreateRewardDataList(const vexa::WeeklyRankRewardConfig& config) const;
    // The rank reward row of a rank, null when the table is empty.
    const vexa::WeeklyRankRewardConfig* RankRewardRow(int rank) const;

    // ---- queries ----
    const vexa::InneractivityConfigGroup* ConfigGroup() const;
    const std::vector<std::shared_ptr<ZarnWeeklyRankLevel>>& WeeklyRankLevelList() const { return _levels; }
    // Level `id`, 1-based; null when there is none.
    std::shared_ptr<ZarnWeeklyRankLevel> GetLevel(int id) const;
    std::pair<WeeklyRankLevelState, std::string> GetLevelStatus(int id) const;
    std::int32_t GetScoreByLevelId(int levelId) const;
    std::uint64_t GetTotalScore() const;
    const std::string& GetRankMapId() const { return _serverWeeklyRankMapId; }
    const std::string& GetGroupId() const { return _serverPlayerGroupId; }
    const std::string& GetActivityId() const { return _serverWeeklyRankActivityId; }
    std::int32_t GetEndTime() const { return _serverWeeklyRankEndTime; }
    int GetRecommendedLevel() const;
    int GetLastOpenLevel() const;
    int GetLastOpenAndUnPassedLevel() const;
    bool IsAllOpenLevelPassed() const;
    int GetRankByScore(std::uint64_t score) const;
    const std::vector<PlayerRankInfo>& InfoList() const { return _infoList; }
    const std::vector<PlayerRankInfo>& InfoOldList() const { return _infoOldList; }
    // The player's own entry as last found on a leaderboard; null before any held it.
    const PlayerRankInfo* MyInfo() const;

    // ---- win streak (its flight progress is the base's GetAnimtaionProgress) ----
    void ClearProgress();

    // The run record's key for a tournament id.
    static std::int32_t StorageKeyOf(const std::string& activity_id);

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_closed(const InnerActivityData& data) override;
    void on_refresh_reminder() override;

private:
    vexa::CookStorage* cook() const;
    vexa::CommonStorage* common() const;
    APIManager* api() const;
    vexa::UIManager* ui() const;
    ZarnManager* zarn() const;
    void open_tournament();
    void open_activity(const InnerActivityConfig& config);
    void reset_storage();
    void init_level();
    void refresh_level();
    // Opens the result window for the waiting result (`_lastWeeklyRank` of the tournament it names);
    // `callback` runs once it is taken, or at once when nothing waits.
    void hand_out_result(std::function<void()> callback);
    bool check_any_reward_wait_claim() const;
    bool in_blocking_mode() const;

    std::vector<PlayerRankInfo> _infoOldList;
    std::vector<PlayerRankInfo> _infoList;
    std::unique_ptr<PlayerRankInfo> _my_info;  // the player's entry as last found on the board
    std::string _serverPlayerGroupId = "invalid_player_group_id";
    std::int32_t _serverWeeklyRankIsOpen = 0;
    std::int32_t _serverWeeklyRankStartTime = 0;
    std::int32_t _serverWeeklyRankEndTime = 0;
    std::string _serverWeeklyRankMapId = "1";
    std::string _serverWeeklyRankActivityId = "invalid_activity_id";
    std::vector<std::shared_ptr<ZarnWeeklyRankLevel>> _levels;
    bool _server_asked = false;  // the server check runs once per application run
    // The finished tournament whose rank reward the notice window is handing out; empty when none.
    std::string _claiming_tournament_id;
    std::vector<vexa::ServiceRegistry::Installation> _installations;
    engine::Signal<ZarnSublevel*>::Id _completed_id = 0;
    engine::Signal<ZarnSublevel*>::Id _failed_id = 0;
};

// The tournament of the live-ops engine installed in `services`; null when there is none.
WeeklyRankActivity* FindWeeklyRank(vexa::ServiceRegistry& services);

}  // namespace game
