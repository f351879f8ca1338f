#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/service_registry.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"

namespace engine {
class Object;
class RectTransform;
}  // namespace engine
namespace vexa {
class ActivityDataStorage;
}

namespace game {

class InnerActivity;
class InnerActivityManager;

// One button of the lobby's activity columns: the kind and the template it is made from.
struct ActivityEntryRow {
    bool Left = true;  // the left column, else the right
    std::string_view ActivityName;
    std::string_view TemplatePath;
};

// What the lobby and the level windows ask of the live-ops engine, answered from the manager's
// kinds, each found by its activity name; installed in the service registry while the manager runs.
// The lobby's questions about one kind go to that kind: the generic ones to InnerActivity's answers
// (progress and its flight, the random-check count, rewards waiting, the shown run), the entry's fly
// target and count-up to its ActivityEntryUI, and those only one kind has (the lobby's and the level
// windows') to the small interfaces of activity_kind_answers.h, which a kind not built yet does not
// answer (the default's answer then).
// The piggy bank's full mark comes from its open run's row; the weekly tournament's level rewards and
// its finished result are handed on to the tournament's own services.
class LiveOpsServices : public LobbyActivities, public LevelActivities, public LobbyActivityState {
public:
    explicit LiveOpsServices(InnerActivityManager& manager);
    ~LiveOpsServices() override;
    LiveOpsServices(const LiveOpsServices&) = delete;
    LiveOpsServices& operator=(const LiveOpsServices&) = delete;

    // The columns' buttons in the order the columns are filled.
    static const std::vector<ActivityEntryRow>& EntryRows();

    // The pop-ups of one kind; `on_close` is hooked on the window when one opened.
    static bool PopupMainWindow(InnerActivity* activity, bool ignore_interval, std::function<void(bool)> on_close);
    static bool PopupNotificationWindow(InnerActivity* activity, std::function<void(bool)> on_close);
    static bool ShowMainWindow(InnerActivity* activity, std::function<void(bool)> on_close);
    // The scheduler strip of those kinds of the list that are open and want a slot, under `parent`;
    // false, with nothing made, when there is none.
    static bool ShowScheduler(vexa::UIManager& ui, engine::Object& parent, const std::vector<InnerActivity*>& kinds);

    void CheckActivityOpen() override;
    bool TryPopupMainWindow(const std::string& activity_name, bool ignore_interval,
                            std::function<void(bool clicked_play)> on_close) override;
    bool TryPopupNotificationWindow(const std::string& activity_name,
                                    std::function<void(bool clicked_play)> on_close) override;
    bool OpenMainWindow(const std::string& activity_name, std::function<void(bool clicked_play)> on_close) override;
    bool TryPopupEndedWindow(const std::string& activity_name, std::function<void(bool clicked_play)> on_close) override;
    void RefreshActivityColumns(vexa::UIManager& ui, engine::Object& left_column,
                                engine::Object& right_column) override;

    bool IsFoodRushOpen() override;
    bool IsChristmasRestaurantOpen() override;
    bool IsWeeklyRankOpen() override;
    bool IsBattlePassOpen() override;
    int BattlePassLevelExp() override;
    bool ShowActivityScheduler(vexa::UIManager& ui, engine::Object& parent) override;
    int AddPiggyBankReward() override;
    bool OpenPiggyBankCollect(int reward) override;
    bool HasOfferOnePlusOne() override;
    bool IsOfferOnePlusOneOpen() override;
    bool CanOpenOfferOnePlusOne() override;
    void OpenOfferOnePlusOne(bool bigger_bundle) override;
    ActivitySubStatus GetWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig& row) override;
    void UpdateWeeklyRankClaimState(const vexa::WeeklyRankActivityConfig& row, ActivitySubStatus state) override;
    bool TryClaimWeeklyRankReward(const vexa::WeeklyRankActivityConfig& row, std::vector<RewardData>& rewards) override;

    // ---- the chain's own activity checks ----
    bool Exists(const std::string& activity_name) override;
    bool IsOpen(const std::string& activity_name) override;
    int GetAnimationProgress(const std::string& activity_name) override;
    void SetProgressAnimationPlayed(const std::string& activity_name) override;
    int Progress(const std::string& activity_name) override;
    int AnimateProgress(const std::string& activity_name) override;
    void SetAnimateProgress(const std::string& activity_name, int value) override;
    int RandomCheckCount(const std::string& activity_name) override;
    void SetRandomCheckCount(const std::string& activity_name, int value) override;
    bool HasRewardWaitClaim(const std::string& activity_name) override;
    // The open piggy bank run's `RewardEnd`; the default's unreachable mark while no run with a row is open.
    int PiggyBankRewardEnd() override;
    int PuppyHouseCurrentLevel() override;
    bool IsBattlePassPurchased() override;
    bool TryOpenFestivalPassCloseWindow(bool christmas, vexa::WindowUI*& window) override;
    bool ArmEventPack(const std::string& activity_name, vexa::WindowUI*& window) override;
    engine::Object* FindActivityEntry(engine::Object& column, const std::string& activity_name) override;
    engine::RectTransform* EntryFlyTarget(engine::Object& entry) override;
    void PlayEntryAnimation(engine::Object& entry, int amount) override;
    bool CheckWeeklyRankFinishState(LobbyNext next) override;

private:
    InnerActivity* find(const std::string& activity_name) const;
    // The record of the kind's current run, null without one.
    vexa::ActivityDataStorage* current_record(const std::string& activity_name) const;

    InnerActivityManager& _manager;
    std::vector<vexa::ServiceRegistry::Installation> _installations;
};

}  // namespace game
