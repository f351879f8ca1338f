#include "game/restaurant/level_window_common.h"

#include <limits>

#include "engine/object.h"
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
constexpr int kHalloweenMap = 201;
constexpr int kChristmasMap = 202;

template <class Level>
std::string titled(vexa::Translator& translator, const char* key, const std::shared_ptr<Level>& level) {
    return translator.Translate(key, {}) + " : " + (level ? level->GetDisplayName() : std::string());
}
}  // namespace

std::string ModeLevelTitle(const RestaurantShareData& data, vexa::Translator& translator) {
    if (data.IsChallengeMode) return titled(translator, "&key.UI_challenge_level", data.ChallengeLevel());
    if (data.IsWeeklyRankMode) return titled(translator, "&key.UI_weekly_rank_level", data.WeeklyRankLevel());
    if (data.IsSpecialMode) return titled(translator, "&key.UI_special_level", data.SpecialLevel());
    if (data.MapID() == kHalloweenMap)
        return titled(translator, "&key.UI_festival_halloween_level", data.FestivalLevel());
    if (data.MapID() == kChristmasMap)
        return titled(translator, "&key.UI_festival_christmas_level", data.FestivalLevel());
    return {};
}

void RefreshUpgradeHints(RestaurantScene& scene, engine::Object* red_point, engine::Object* notice) {
    auto set = [](engine::Object* node, bool active) {
        if (node) node->SetActive(active);
    };
    set(red_point, false);
    set(notice, false);
    if (!scene.IsStarted()) return;
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    if (data.IsChallengeMode || data.IsWeeklyRankMode || data.IsSpecialMode || data.IsFestivalMode) return;
    ZarnManager* zarn = scene.Zarn();
    ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr;
    ZarnSublevel* sublevel = nullptr;
    if (!world || !world->TryGetSublevel(scene.LevelConfig().LevelId, sublevel) || !sublevel) return;
    const ZarnRestaurantUpgrade* upgrade = sublevel->Restaurant().Upgrade();
    if (!upgrade) return;
    if (upgrade->HasAnyEnableLevelUpItem()) {
        set(notice, true);
        return;
    }
    constexpr int kAnyLevel = std::numeric_limits<int>::max();
    set(red_point,
        upgrade->FindRecommendUpgradeItem(vexa::UpgradeConfigType::Food, kAnyLevel) != nullptr ||
            upgrade->FindRecommendUpgradeItem(vexa::UpgradeConfigType::Cooker, kAnyLevel) != nullptr);
}

}  // namespace game
