/*
 * Turns a table group's class name into a new object of that class, using one constant table of
 * names and creator functions. Make scans the table for the name and calls the creator beside it,
 * while KnownNames lists the same rows, so the two cannot disagree. To support another group
 * class, include its header and add one row.
 */
#include "framework/gamedata/config_group_table.h"

#include "framework/gamedata/ads_config_group.h"
#include "framework/gamedata/buyenergybundle_config_group.h"
#include "framework/gamedata/coinspin_config_group.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/gameguide_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/mapconfig_config_group.h"
#include "framework/gamedata/moreguestbundle_config_group.h"
#include "framework/gamedata/npc_config_group.h"
#include "framework/gamedata/specialoffer_config_group.h"
#include "framework/gamedata/tilematch_config_group.h"
#include "framework/gamedata/winstreakactivity_config_group.h"
#include "framework/gamedata/world_config_group.h"

namespace vexa {

namespace {
// Returns the base pointer rather than unique_ptr<T>, so that all instances share one signature
// and their addresses fit KnownGroup::make.
template <class T>
std::unique_ptr<ConfigGroup> make() {
    return std::make_unique<T>();
}

// A group class by the name the registry gives it.
struct KnownGroup {
    std::string_view name;
    std::unique_ptr<ConfigGroup> (*make)();
};

// The names are views of constants with static storage, so the views KnownNames hands out stay
// valid while the program runs.
constexpr KnownGroup kKnownGroups[] = {
    {GameConfigGroup::kClassName, &make<GameConfigGroup>},
    {MapconfigConfigGroup::kClassName, &make<MapconfigConfigGroup>},
    {WorldConfigGroup::kClassName, &make<WorldConfigGroup>},
    {NpcConfigGroup::kClassName, &make<NpcConfigGroup>},
    {InneractivityConfigGroup::kClassName, &make<InneractivityConfigGroup>},
    {WinstreakactivityConfigGroup::kClassName, &make<WinstreakactivityConfigGroup>},
    {AdsConfigGroup::kClassName, &make<AdsConfigGroup>},
    {BuyenergybundleConfigGroup::kClassName, &make<BuyenergybundleConfigGroup>},
    {MoreguestbundleConfigGroup::kClassName, &make<MoreguestbundleConfigGroup>},
    {SpecialofferConfigGroup::kClassName, &make<SpecialofferConfigGroup>},
    {CoinspinConfigGroup::kClassName, &make<CoinspinConfigGroup>},
    {TilematchConfigGroup::kClassName, &make<TilematchConfigGroup>},
    {GameguideConfigGroup::kClassName, &make<GameguideConfigGroup>},
};
}  // namespace

std::unique_ptr<ConfigGroup> ConfigGroupTable::Make(std::string_view class_name) const {
    // The match is exact and case-sensitive, and the first equal row wins. A hit builds a new
    // object that the caller owns; a name without a row falls through to null.
    for (const KnownGroup& known : kKnownGroups)
        if (known.name == class_name) return known.make();
    return nullptr;
}

std::vector<std::string_view> ConfigGroupTable::KnownNames() const {
    std::vector<std::string_view> names;
    for (const KnownGroup& known : kKnownGroups) names.push_back(known.name);
    return names;
}

}  // namespace vexa
