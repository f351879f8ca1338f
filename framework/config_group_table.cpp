/*
 * Maps the group class names of a registry to functions that create the matching groups. One
 * constant table pairs each name with an instance of the same template, and both creating by name
 * and listing the names walk that table, so the two cannot disagree. Supporting another group
 * class takes its header and one row here.
 */
#include "framework/config_group_table.h"

#include "framework/ads_config_group.h"
#include "framework/buyenergybundle_config_group.h"
#include "framework/coinspin_config_group.h"
#include "framework/game_config_group.h"
#include "framework/gameguide_config_group.h"
#include "framework/inneractivity_config_group.h"
#include "framework/mapconfig_config_group.h"
#include "framework/moreguestbundle_config_group.h"
#include "framework/npc_config_group.h"
#include "framework/specialoffer_config_group.h"
#include "framework/tilematch_config_group.h"
#include "framework/winstreakactivity_config_group.h"
#include "framework/world_config_group.h"

namespace vexa {

namespace {
// Gives every row the same function type: the new object is handed back as a pointer to the base
// class, so T must derive from ConfigGroup and be constructible without arguments.
template <class T>
std::unique_ptr<ConfigGroup> make() {
    return std::make_unique<T>();
}

// A group class by the name the registry gives it.
struct KnownGroup {
    // Only a view, so the characters it points to must last as long as the table does.
    std::string_view name;
    std::unique_ptr<ConfigGroup> (*make)();
};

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

std::unique_ptr<ConfigGroup> ConfigGroupTable::Make(std::string_view class_name) {
    // Names must match exactly, including case; were a name listed twice, the first row would win.
    for (const KnownGroup& known : kKnownGroups)
        if (known.name == class_name) return known.make();
    return nullptr;
}

std::vector<std::string_view> ConfigGroupTable::KnownNames() {
    std::vector<std::string_view> names;
    for (const KnownGroup& known : kKnownGroups) names.push_back(known.name);
    return names;
}

}  // namespace vexa
