#include "game/game_subsystems.h"

#include "framework/core/logger.h"
#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/account/registration.h"
#include "game/agreement/registration.h"
#include "game/events/battle_pass/registration.h"
#include "game/events/event_restaurants/registration.h"
#include "game/events/mini/registration.h"
#include "game/events/restaurant_modes/registration.h"
#include "game/events/weekly_rank/registration.h"
#include "game/features/achievements/registration.h"
#include "game/features/daily_bonus/registration.h"
#include "game/features/daily_tasks/registration.h"
#include "game/features/mail/registration.h"
#include "game/features/minigames/registration.h"
#include "game/features/social/registration.h"
#include "game/guide/registration.h"
#include "game/liveops/registration.h"
#include "game/lobby/registration.h"
#include "game/model/registration.h"
#include "game/model/services/monetisation_services.h"
#include "game/store/ads/registration.h"
#include "game/store/offers/registration.h"
#include "game/store/registration.h"

namespace game {

namespace {

// What the membership answers before its row has started.
class MembershipNotStartedYet final : public MembershipService {
public:
    bool IsSubscriptionKnown() override { return false; }
};

// The live-ops engine with the activity kinds built above it.
engine::Task register_live_ops(vexa::SubsystemContainer& container) {
    ActivityKindMakers makers;
    AddEventPackKinds(makers);
    AddEventRestaurantKinds(makers);
    AddBattlePassKinds(makers);
    AddWeeklyRankKind(makers);
    AddMiniEventKinds(makers);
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
    {10, "ShareManager", &RegisterShareManager},
    {11, "GuideManager", &RegisterGuideManager},
    {12, "MailManager", &RegisterMailManager},
    {13, "HourlyBonusManager", &RegisterHourlyBonusManager},
    {14, "DailyBonusManager", &RegisterDailyBonusManager},
    {15, "AchievementManager", &RegisterAchievementManager},
    {16, "DailyTaskManager", &RegisterDailyTaskManager},
    {17, "CoinSpinManager", &RegisterCoinSpinManager},
    {18, "TileMatchManager", &RegisterTileMatchManager},
    {19, "SpecialRestaurantManager", &RegisterSpecialRestaurantManager},
    {20, "FestivalRestaurantManager", &RegisterFestivalRestaurantManager},
    {21, "ChristmasRestaurantManager", &RegisterChristmasRestaurantManager},
    {22, "InnerActivityManager", &register_live_ops},
    {23, "MembershipMgr", &RegisterMembershipMgr},
};

}  // namespace

std::span<const GameSubsystemRow> GameSubsystemRows() { return kRows; }

engine::Task RegisterGameSubsystems(vexa::SubsystemContainer* container,
                                    std::span<const GameSubsystemRow> rows) {
    if (!container) {
        vexa::Logger::Error("RegisterGameSubsystems: no subsystem container, no subsystem is started");
        co_return;
    }
    // The membership starts last: until it has, whether the player is a member is not known, and the
    // wallet holds back the refill of the energy of the time away rather than fill it to the cap of a
    // player without the membership.
    MembershipNotStartedYet not_started;
    const vexa::ServiceRegistry::Installation pending =
        container->Services().Install<MembershipService>(not_started);
    for (const GameSubsystemRow& row : rows) co_await row.Register(*container);
}

}  // namespace game
