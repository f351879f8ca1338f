/*
 * Holds the pieces that level windows share: the title of a special mode's level, the upgrade
 * hints, the lookup of a reward row and the drawing of one reward cell. The functions keep no
 * state of their own and read the scene, the share data or the config tables on each call. Missing
 * data mostly leads to an empty title, hidden hints, a null row or an untouched node, so a window
 * can still be filled in part.
 */
#include "game/restaurant/level_window_common.h"

#include <limits>

#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/localize/translator.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_restaurant_upgrade.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

namespace {

template <class Level>
std::string titled(vexa::Translator& translator, const char* key, const std::shared_ptr<Level>& level) {
    // A null level still gives the translated mode name and the separator, with nothing after it.
    return translator.Translate(key, {}) + " : " + (level ? level->GetDisplayName() : std::string());
}
}  // namespace

std::string ModeLevelTitle(const RestaurantShareData& data, vexa::Translator& translator) {
    // The first matching test wins, so the mode flags take precedence over the map id. Festival
    // levels are told apart by map, because each festival has its own title key.
    if (data.IsChallengeMode) return titled(translator, "&key.UI_challenge_level", data.ChallengeLevel());
    if (data.IsWeeklyRankMode) return titled(translator, "&key.UI_weekly_rank_level", data.WeeklyRankLevel());
    if (data.IsSpecialMode) return titled(translator, "&key.UI_special_level", data.SpecialLevel());
    if (data.MapID() == HalloweenMapId)
        return titled(translator, "&key.UI_festival_halloween_level", data.FestivalLevel());
    if (data.MapID() == ChristmasMapId)
        return titled(translator, "&key.UI_festival_christmas_level", data.FestivalLevel());
    // An empty string means that no mode title applies, as for a normal level; the caller has to
    // supply its own.
    return {};
}

// Both nodes are hidden first, so each early return below leaves no stale hint from an earlier
// refresh. Either node may be null. At most one hint ends up shown.
void RefreshUpgradeHints(RestaurantScene& scene, engine::Object* red_point, engine::Object* notice) {
    auto set = [](engine::Object* node, bool active) {
        if (node) node->SetActive(active);
    };
    set(red_point, false);
    set(notice, false);
    if (!scene.IsStarted()) return;
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    // These modes stop here, before the lookup of the level in the current world's progression.
    if (data.IsChallengeMode || data.IsWeeklyRankMode || data.IsSpecialMode || data.IsFestivalMode) return;
    ZarnManager* zarn = scene.Zarn();
    ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr;
    ZarnSublevel* sublevel = nullptr;
    if (!world || !world->TryGetSublevel(scene.LevelConfig().LevelId, sublevel) || !sublevel) return;
    const ZarnRestaurantUpgrade* upgrade = sublevel->Restaurant().Upgrade();
    if (!upgrade) return;
    // An upgrade that can be made now takes the notice and returns, so the red point is left for
    // the weaker case of a mere recommendation.
    if (upgrade->HasAnyEnableLevelUpItem()) {
        set(notice, true);
        return;
    }
    // The largest int is passed as the level argument, so that no real level number exceeds it.
    // Food is asked first, and cookers only if no food is recommended.
    constexpr int kAnyLevel = std::numeric_limits<int>::max();
    set(red_point,
        upgrade->FindRecommendUpgradeItem(vexa::UpgradeConfigType::Food, kAnyLevel) != nullptr ||
            upgrade->FindRecommendUpgradeItem(vexa::UpgradeConfigType::Cooker, kAnyLevel) != nullptr);
}

// Scans in table order and returns the first row with the id. The pointer refers into the table
// itself, so it must not outlive the list or a change to it.
const vexa::RewardsConfig* FindRewardsRow(const vexa::GameConfigGroup* tables, int id) {
    if (!tables || !tables->RewardsConfigList) return nullptr;
    for (const vexa::RewardsConfig& row : *tables->RewardsConfigList)
        if (row.Id == id) return &row;
    return nullptr;
}

void LevelRewardCellUI::show_reward(const char* icon_node, const char* text_node,
                                    const vexa::RewardsConfig& config, int count) {
    // Both nodes are optional in the prefab. If the sprite is not found the icon keeps its current
    // one, and the native size is applied in either case.
    if (auto* icon = find_component<engine::Image>(icon_node, nullptr, false)) {
        if (auto sprite = find_sprite("CommonAtlas", config.Image, false)) icon->SetSprite(sprite);
        icon->SetNativeSize();
    }
    if (auto* text = find_component<engine::RichTextLabel>(text_node, nullptr, false))
        text->SetText(vexa::ConfigExtension::ToRewardNumberText(&config, count, "x"));
}

}  // namespace game
