/*
 * Decides whether a portrait or frame may be chosen, which text key explains a locked one, and
 * when a chosen one is taken back. Two ids depend on live state in the service registry, the
 * battle pass and the membership; the ids in the item table depend on a count in the wallet; the
 * rest are free. The unlock check and the message lookup test the ids in the same order, so a new
 * rule has to be added to both unless it is a table row.
 */
#include "game/model/player_pictures.h"

#include "framework/core/service_registry.h"
#include "framework/gamedata/common_storage.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"

namespace game {

namespace {

// The pictures an owned item unlocks, with the notice of a locked one.
struct ItemRule {
    std::string_view id;
    // Looked up through the wallet's boost count, so owning at least one unlocks the picture.
    int item;
    std::string_view message;
};
constexpr ItemRule kItemRules[] = {
    {"portrait_11", 2301, "UI_Portrait_unlock_by_sp_battle_pass"},
    {"portrait_12", 3301, "UI_Portrait_unlock_by_festival_halloween_battle_pass"},
    {"portrait_13", 3302, "UI_Portrait_unlock_by_festival_christmas_battle_pass"},
    {"portrait_frame_5", 2401, "UI_Frame_unlock_by_sp_battle_pass"},
    {"portrait_frame_6", 3401, "UI_Frame_unlock_by_festival_halloween_battle_pass"},
    {"portrait_frame_7", 3402, "UI_Frame_unlock_by_festival_christmas_battle_pass"},
};
constexpr std::string_view kPassPortrait = "portrait_10";
constexpr std::string_view kMemberFrame = "portrait_frame_4";

}  // namespace

// With a null wallet the pictures in the item table count as locked, while the two service-backed
// ones and the free ones are answered as usual. For example, "portrait_11" needs a count of item
// 2301 above 0, and "portrait_2" matches no rule and is free.
bool PlayerPictures::IsUnlocked(std::string_view id, vexa::ServiceRegistry& services,
                                const ZarnCurrencyManager* wallet) {
    if (id == kPassPortrait) return services.Get<LobbyActivityState>().IsBattlePassPurchased();
    if (id == kMemberFrame) return services.Get<MembershipService>().IsSubscribed();
    for (const ItemRule& rule : kItemRules)
        if (rule.id == id) return wallet && wallet->GetBoostCount(rule.item) > 0;
    return true;
}

// Doesn't check whether the picture is unlocked now: an id with a rule gives its key either way.
// The returned views point at string literals, so they stay valid.
std::string_view PlayerPictures::LockedMessageKey(std::string_view id) {
    if (id == kPassPortrait) return "UI_Portrait_unlock_by_battle_pass";
    if (id == kMemberFrame) return "UI_Frame_unlock_by_subscribed";
    for (const ItemRule& rule : kItemRules)
        if (rule.id == id) return rule.message;
    return {};
}

void PlayerPictures::RevertLost(vexa::CommonStorage& common, vexa::ServiceRegistry& services) {
    // The null wallet is enough because this id is answered from the registry before the wallet is
    // looked at. The setter runs only when the picture is both in use and lost, so other choices
    // are left untouched.
    if (common.PlayerPortrait() == kPassPortrait && !IsUnlocked(kPassPortrait, services, nullptr))
        common.SetPlayerPortrait(std::string(DefaultPortrait));
    if (common.PlayerPortraitFrame() == kMemberFrame && !IsUnlocked(kMemberFrame, services, nullptr))
        common.SetPlayerPortraitFrame(std::string(DefaultFrame));
}

}  // namespace game
