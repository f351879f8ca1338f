#include "game/game_subsystems.h"

#include "framework/core/logger.h"
#include "framework/subsystem_container.h"
#include "game/account/registration.h"
#include "game/agreement/registration.h"
#include "game/events/battle_pass/registration.h"
#include "game/events/weekly_rank/registration.h"
#include "game/features/daily_bonus/registration.h"
#include "game/features/daily_tasks/registration.h"
#include "game/features/mail/registration.h"
#include "game/guide/registration.h"
#include "game/liveops/registration.h"
#include "game/lobby/registration.h"
#include "game/model/registration.h"
#include "game/store/ads/registration.h"
#include "game/store/registration.h"

namespace game {

namespace {

// The live-ops engine with the activity kinds built above it.
engine::Task register_live_ops(vexa::SubsystemContainer& container) {
    ActivityKindMakers makers;
    AddBattlePassKinds(makers);
    AddWeeklyRankKind(makers);
    return RegisterInnerActivityManager(container, std::move(makers));
}

// A feature adds its subsystem here, at its row, with its library's registration function (and
// links its library to game_subsystems): nothing else in the start-up changes. The missing rows come
// with their features; the rows keep their numbers so the order is the same whichever exist.
// The account (row 3) registers the analytics buffer as the first step of its own start.
constexpr GameSubsystemRow kRows[] = {
    {1, "GameEventManager", &RegisterGameEventManager},
    {2, "APIManager", &RegisterAPIManager},
    {3, "AccountManager", &RegisterAccountManager},
    {4, "ABTestManager", &RegisterABTestManager},
    {5, "ZarnManager", &RegisterZarnManager},
    {6, "ResourceUpdateManager", &RegisterResourceUpdateManager},
    {7, "StoreManager", &RegisterStoreManager},
    {8, "LogicAdsManager", &RegisterLogicAdsManager},
    {9, "AgreementManager", &RegisterAgreementManager},
    {11, "GuideManager", &RegisterGuideManager},
    {12, "MailManager", &RegisterMailManager},
    {13, "HourlyBonusManager", &RegisterHourlyBonusManager},
    {14, "DailyBonusManager", &RegisterDailyBonusManager},
    {16, "DailyTaskManager", &RegisterDailyTaskManager},
    {22, "InnerActivityManager", &register_live_ops},
};

}  // namespace

std::span<const GameSubsystemRow> GameSubsystemRows() { return kRows; }

engine::Task RegisterGameSubsystems(vexa::SubsystemContainer* container,
                                    std::span<const GameSubsystemRow> rows) {
    if (!container) {
        vexa::Logger::Error("RegisterGameSubsystems: no subsystem container, no subsystem is started");
        co_return;
    }
    for (const GameSubsystemRow& row : rows) co_await row.Register(*container);
}

}  // namespace game
