// Checks what a level of the shipped restaurants reads beside its tables: every node the playfield,
// the stations, the order bubble, the guests and the level's effects look up in their templates, every
// picture a template or table names in its atlas, every sound a table or the level names, the names
// that become resource paths, and that each sublevel's guests order only what its open stations make
// and ask no more than a player who serves well can reach (each event level by its event row). A
// failure names the file and the node,
// row or column, so bad content is found here and not in a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_system.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/tests/shipped_tables.h"

namespace vexa::testing {
namespace {

using json = nlohmann::json;

// The level reads these at most: three upgrade levels, three cooking phases.
constexpr int kLevels = 3;
// Caps the phase nodes the map test asks for. A station with four entries in PhaseFormulaId is
// checked for Phase0 to Phase2, and its fourth entry asks for no node.
constexpr int kPhases = 3;
// Seats are numbered from 1, unlike the upgrade levels, which are numbered from 0. Every kitchen
// map must hold both seat sets: Seat1 to Seat4 under "NPC" and Seat1 to Seat5 under
// "NPC_challenge_mode".
constexpr int kNormalShopSeats = 4;
constexpr int kChallengeSeats = 5;
// The share of an order's price a guest at full patience tips.
constexpr double kTipShare = 0.2;
// A level's target kinds (its LevelPassType).
constexpr int kCoinTarget = 0, kDishTarget = 1, kHappyTarget = 2;

// Sounds the level plays by name, beside those its tables name.
const std::vector<std::string> kSoundsOfTheLevel = {"sfx_trash",      "sfx_earn_money", "sfx_collect_2",
                                                    "sfx_order_show", "sfx_order_get",  "sfx_tap_food",
                                                    "sfx_tap_plate"};
// Effects the level makes by template path under "Prefab/UI".
const std::vector<std::string> kEffectsOfTheLevel = {"Effect/SmallFood",
                                                     "Effect/Bigfood",
                                                     "Effect/FlyCoin",
                                                     "Effect/FlyDish",
                                                     "Effect/FlyPraise",
                                                     "Effect/FlyTarget",
                                                     "Effect/CharacterHappy_effect",
                                                     "Effect/Combo2_effect",
                                                     "Effect/Combo3_effect",
                                                     "Effect/Combo4_effect",
                                                     "Effect/Combo5_effect",
                                                     "Effect/FX_Firwork_Yellow"};

// The same rule the level applies before a table's name becomes part of a resource path.
bool ResourceName(std::string_view name, bool folders) {
    // Refusing a slash at either end here also keeps the loop below in range: a slash found there
    // has a character after it, so reading name[i + 1] is valid.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (plain) continue;
        // With folders allowed, "Order/Cake_1" passes and "Order//Cake" fails on the doubled
        // slash. Without folders, any slash fails. Dots, spaces and hyphens fail either way.
        if (c != '/' || !folders || name[i + 1] == '/') return false;
    }
    return true;
}

// Empty parts are dropped, so "a,,b" gives two parts and an empty text gives none. Callers rely on
// both: an empty path makes Find return its starting node, and an empty column yields nothing to
// check.
std::vector<std::string> Split(const std::string& text, char separator = ',') {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Looks at direct children only and returns the first with that name, or null. The pointer leads
// into the given tree, so it holds only while that tree lives and is not changed.
const json* Child(const json& node, std::string_view name) {
    if (!node.contains("children")) return nullptr;
    for (const json& child : node["children"])
        if (child.value("name", "") == name) return &child;
    return nullptr;
}

// Walks one Child step for each part of a path separated by slashes, so "NPC/Seat1" means a child
// Seat1 of a direct child NPC. It returns null at the first missing step and does not search
// deeper for a name.
const json* Find(const json& node, const std::string& path) {
    const json* at = &node;
    for (const std::string& name : Split(path, '/')) {
        at = Child(*at, name);
        if (!at) return nullptr;
    }
    return at;
}

// Returns the first component of that type on this node alone, not on its children. A picture or
// animator that sits one node lower must be reached with Find first.
const json* Component(const json& node, std::string_view type) {
    if (!node.contains("components")) return nullptr;
    for (const json& component : node["components"])
        if (component.value("type", "") == type) return &component;
    return nullptr;
}

// The templates, atlases and sound clips as authored in data/.
class ShippedKitchenRulesTest : public ShippedTablesTest {
protected:
    // Collects the names of atlases, sprites and sounds once for each test, so the checks below
    // are set lookups. Templates are not read here; Template loads each one when it is first asked
    // for.
    void SetUp() override {
        ShippedTablesTest::SetUp();
        const std::string root = std::string(QB_CONFIG_DATA_DIR);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/SpriteAtlas")) {
            if (entry.path().extension() != ".spriteatlas") continue;
            // An atlas file that cannot be read is taken as an empty object. Its name is still
            // entered with no sprites, so pictures that use it fail as missing sprites and not as
            // a missing atlas. Malformed JSON throws and fails the test.
            const json atlas = json::parse(engine::files::ReadAllText(entry.path().string()).value_or("{}"));
            // The key is the file name without folder or extension, which is how templates name an
            // atlas. Files of the same name in different folders would share one set of sprites.
            std::set<std::string>& names = atlases[entry.path().stem().string()];
            for (const json& sprite : atlas.value("Sprites", json::array()))
                names.insert(sprite.value("Name", ""));
        }
        // Only the folder itself is listed, not its subfolders. This matches ExpectSound, which
        // accepts no slash in a sound's name.
        for (const auto& entry : std::filesystem::directory_iterator(root + "/Audio/Sound"))
            if (entry.path().extension() == ".audioclip") sounds.insert(entry.path().stem().string());
    }

    // The combo coins the `count`th dish of an unbroken chain earns: the row of its count, the last
    // row's beyond the table, none for the first.
    double ChainComboCoins(int count) const {
        // A null row is worth no coins, so the coin bound can add this for every dish without a
        // special case for the start of a chain.
        const ComboconfigConfig* row = ConfigExtension::GetComboConfigByComboCount(*game, count);
        return row ? row->Score : 0;
    }

    // A template by its resource path under "Prefab/"; null (a failure) when it is missing.
    const json* Template(const std::string& path) {
        // Parsed templates are kept for the length of one test. Entries of a std::map stay where
        // they are when others are added, so a pointer returned earlier stays valid while further
        // templates are loaded.
        if (auto it = templates.find(path); it != templates.end()) return &it->second;
        const auto text =
            engine::files::ReadAllText(std::string(QB_CONFIG_DATA_DIR) + "/Prefab/" + path + ".prefab");
        // A missing template is not remembered, so each later request for the same path reports it
        // again. Callers only need to skip a null result, because the failure is already recorded
        // here.
        if (!text) {
            ADD_FAILURE() << "Prefab/" << path << ": no such template";
            return nullptr;
        }
        return &(templates[path] = json::parse(*text));
    }
    // Records a failure and goes on, so one run lists all the missing nodes of a template. Code
    // that must follow a node afterwards has to look it up and test it itself.
    void ExpectNode(const json& node, const std::string& path, const std::string& where) {
        EXPECT_TRUE(Find(node, path)) << where << ": no node \"" << path << "\"";
    }
    // Every picture of the subtree is in its atlas.
    void ExpectPictures(const json& node, const std::string& where) {
        // An image that names no atlas is accepted as it is. Once an atlas is named, the sprite
        // must be in it, and a missing sprite entry is looked up as an empty name.
        if (const json* image = Component(node, "Image"); image && image->contains("properties")) {
            const json& p = (*image)["properties"];
            if (p.contains("atlas")) {
                const std::string atlas = p["atlas"], sprite = p.value("sprite", "");
                auto found = atlases.find(atlas);
                if (found == atlases.end())
                    ADD_FAILURE() << where << ", node " << node.value("name", "") << ": no atlas " << atlas;
                else
                    EXPECT_TRUE(found->second.count(sprite)) << where << ", node " << node.value("name", "")
                                                             << ": no sprite " << sprite << " in " << atlas;
            }
        }
        // The recursion carries the same `where` down, so a failure deep in the tree names the
        // template and the node but not the path between them.
        for (const json& child : node.value("children", json::array())) ExpectPictures(child, where);
    }
    // Children "Level0" to "Level2" under `path`.
    void ExpectLevels(const json& node, const std::string& path, const std::string& where) {
        // Asks for all three levels, so a node with only Level0 fails twice. An empty path means
        // the children of `node` itself, and the slash is then left out so that the failure reads
        // "Level0".
        for (int n = 0; n < kLevels; ++n)
            ExpectNode(node, path + (path.empty() ? "" : "/") + "Level" + std::to_string(n), where);
    }
    // Checks the form of the name and the presence of the clip separately, so a name can fail on
    // both counts. An empty name fails too; callers with optional columns test for that before
    // calling.
    void ExpectSound(const std::string& name, const std::string& where) {
        EXPECT_TRUE(ResourceName(name, false)) << where << ": \"" << name << "\" is no resource name";
        EXPECT_TRUE(sounds.count(name)) << where << ": no sound " << name << " in Audio/Sound";
    }
    // Selects by world and not by map number. Maps of other worlds that are not event maps are
    // left out of every check built on KitchenMaps.
    std::vector<int> WorldMaps() const {
        std::vector<int> ids;
        for (const auto& [map, world_id] : map_world)
            if (world_id == 1) ids.push_back(map);
        return ids;
    }
    std::vector<int> EventMaps() const {
        std::vector<int> ids;
        for (const auto& [map, world_id] : map_world)
            if (IsEventMap(map)) ids.push_back(map);
        return ids;
    }
    // Every restaurant with a kitchen: world 1's and the event restaurants.
    std::vector<int> KitchenMaps() const {
        std::vector<int> ids = WorldMaps();
        for (int id : EventMaps()) ids.push_back(id);
        return ids;
    }

    // Filled by Template on first use and keyed by the path under "Prefab/" without the extension,
    // such as "UI/Common/Base/OrderFrame".
    std::map<std::string, json> templates;
    std::map<std::string, std::set<std::string>> atlases;  // atlas -> sprite names
    std::set<std::string> sounds;
};

TEST_F(ShippedKitchenRulesTest, EveryMapTemplateHoldsTheNodesThePlayfieldAndItsStationsLookUp) {
    // Without these two checks, an empty list of maps would let the loop below pass without
    // testing anything. Adding a restaurant means updating the expected lists here.
    ASSERT_EQ(WorldMaps().size(), 3u) << "world 1 has three restaurants";
    ASSERT_EQ(EventMaps(), (std::vector<int>{101, 201, 202}))
        << "the special, festival and Christmas restaurants";
    for (int id : KitchenMaps()) {
        const std::string path = "UI/Map/Map" + std::to_string(id) + "/map" + std::to_string(id);
        const json* map = Template(path);
        if (!map) continue;
        const MapconfigConfigGroup& tables = *maps.at(id);
        for (const char* node :
             {"NPC/Entrance1", "NPC/Entrance2", "FlyFoodRoot", "EffectLandingPosition", "ResponseArea"})
            ExpectNode(*map, node, path);
        // The node may be missing, so the lookup is tested before its component is read. A missing
        // entrance therefore fails twice: once in the list above and once here.
        EXPECT_TRUE(Find(*map, "NPC/Entrance1") && Component(*Find(*map, "NPC/Entrance1"), "RectTransform"))
            << path << ": the first entrance has no rectangle to measure the walk by";
        for (int n = 1; n <= kNormalShopSeats; ++n) ExpectNode(*map, "NPC/Seat" + std::to_string(n), path);
        for (int n = 1; n <= kChallengeSeats; ++n)
            ExpectNode(*map, "NPC_challenge_mode/Seat" + std::to_string(n), path);

        // Tap areas: direct children of the tap layer, and the children of its groups.
        std::set<std::string> areas;
        // A child that has children of its own counts as a group: its children's names are
        // collected and its own name is not. Only one level of grouping is opened.
        if (const json* layer = Find(*map, "ResponseArea"))
            for (const json& child : layer->value("children", json::array())) {
                if (child.value("children", json::array()).empty())
                    areas.insert(child.value("name", ""));
                else
                    for (const json& grouped : child["children"]) areas.insert(grouped.value("name", ""));
            }
        // A station may have one tap area for all its levels or one for each. For a station
        // "Stove", either "Stove" or any one of "StoveLevel0" to "StoveLevel2" is enough.
        auto expect_tappable = [&](const std::string& name, const std::string& where) {
            bool found = areas.count(name) > 0;
            for (int n = 0; n < kLevels; ++n)
                found = found || areas.count(name + "Level" + std::to_string(n));
            EXPECT_TRUE(found) << where << ": no tap area " << name;
        };
        // Reports a missing node and returns null, so the loops below skip that row and do not add
        // a failure for every node expected under it.
        auto station_node = [&](const std::string& hung, const std::string& where) {
            const json* node = Find(*map, hung);
            if (!node) ADD_FAILURE() << where << ": no node " << hung;
            return node;
        };

        // Several cooking areas can name the same animation node. This set lets the first of them
        // check the figure and the others skip it, so a fault is reported once for each map.
        std::set<std::string> animations;
        for (size_t i = 0; i < tables.CookareaconfigsConfigList->size(); ++i) {
            const CookareaconfigsConfig& c = (*tables.CookareaconfigsConfigList)[i];
            const std::string where = path + ", " + RowName("Cookareaconfigs", i, c);
            const json* node = station_node(c.HungNode, where);
            if (!node) continue;
            std::string name = c.HungNode;
            // The tap area goes by the station's name without "Ultra", so a node "UltraStove" is
            // looked up among the tap areas as "Stove". The node itself was found above under its
            // full name.
            if (auto at = name.find("Ultra"); at != std::string::npos) name.erase(at, 5);
            expect_tappable(name, where);
            // "Normal" is required and "Ultra" is optional. When a variant is missing, the string
            // comparison fails only for "Normal". An "Ultra" that is present must hold the same
            // full set of nodes.
            for (const char* variant : {"Normal", "Ultra"}) {
                if (!Child(*node, variant)) {
                    EXPECT_STRNE(variant, "Normal") << where << ": no \"Normal\"";
                    continue;
                }
                // The nodes are asked for at every level, including those a station may not show
                // at first, so that an upgrade cannot lead to a level with parts missing.
                for (int n = 0; n < kLevels; ++n) {
                    const std::string level = std::string(variant) + "/Level" + std::to_string(n);
                    for (const char* part : {"Idle", "Work", "CookProgress", "Overcooked", "TurnOver"})
                        ExpectNode(*node, level + "/" + part, where);
                    for (size_t p = 0; p < c.PhaseFormulaId.size() && p < kPhases; ++p)
                        ExpectNode(*node, level + "/Work/Phase" + std::to_string(p), where);
                    // The three coloured bars are needed only for progress bar style 1. Other
                    // styles need just the CookProgress node checked above.
                    if (c.ProgressBarStyle == 1)
                        for (const char* bar : {"GreenBar/bar", "YellowBar/bar", "RedBar/bar"})
                            ExpectNode(*node, level + "/CookProgress/" + bar, where);
                    if (!c.AnimNode.empty()) ExpectNode(*node, level + "/AnimNode", where);
                }
            }
            // The emptiness test comes first so that an empty name is not entered in the set. The
            // `continue` statements inside move on to the next cooking area, which is correct only
            // because this check is the last one in the loop body.
            if (!c.AnimNode.empty() && animations.insert(c.AnimNode).second) {
                const json* figure = Find(*map, c.AnimNode);
                if (!figure) {
                    ADD_FAILURE() << where << ": no animation node " << c.AnimNode;
                    continue;
                }
                ExpectLevels(*figure, "Normal", where + ", " + c.AnimNode);
                // These kinds need only the level nodes just checked. The animator and its state
                // names below concern the other kinds.
                if (c.AnimType == 1 || c.AnimType == 2) continue;  // skeletal kinds
                const json* animator = Component(*figure, "Animator");
                // The animator is dereferenced right after this, so its absence ends the whole
                // test, and the remaining rows and maps are not checked in that run.
                ASSERT_TRUE(animator) << where << ", " << c.AnimNode << ": no animator";
                std::set<std::string> states;
                for (const json& s : (*animator)["properties"].value("states", json::array()))
                    states.insert(s.value("name", ""));
                // State names start with the map's number: for map 101 the figure needs
                // "Map101_drink_idle" and "Map101_drink_work".
                const std::string map_prefix = "Map" + std::to_string(id);
                for (const char* suffix : {"_drink_idle", "_drink_work"})
                    EXPECT_TRUE(states.count(map_prefix + suffix))
                        << where << ", " << c.AnimNode << ": no state " << map_prefix << suffix;
                // Kinds 4 and 5 need two movement states in addition to the idle and work states.
                if (c.AnimType == 4 || c.AnimType == 5) {
                    for (const char* suffix : {"_drink_move", "_drink_move2"}) {
                        EXPECT_TRUE(states.count(map_prefix + suffix))
                            << where << ", " << c.AnimNode << ": no state " << map_prefix << suffix;
                    }
                }
            }
        }
        for (size_t i = 0; i < tables.TrayareaconfigsConfigList->size(); ++i) {
            const TrayareaconfigsConfig& t = (*tables.TrayareaconfigsConfigList)[i];
            const std::string where = path + ", " + RowName("Trayareaconfigs", i, t);
            const json* node = station_node(t.HungNode, where);
            if (!node) continue;
            expect_tappable(t.HungNode, where);
            // Each level of a tray needs its own "Scale" and "AnchorNode", so finding the level
            // node alone would not be enough here, as it is for the dish areas below.
            for (int n = 0; n < kLevels; ++n) {
                ExpectNode(*node, "Level" + std::to_string(n) + "/Scale", where);
                ExpectNode(*node, "Level" + std::to_string(n) + "/AnchorNode", where);
            }
        }
        for (size_t i = 0; i < tables.DishareaconfigsConfigList->size(); ++i) {
            const DishareaconfigsConfig& d = (*tables.DishareaconfigsConfigList)[i];
            const std::string where = path + ", " + RowName("Dishareaconfigs", i, d);
            const json* node = station_node(d.HungNode, where);
            if (!node) continue;
            expect_tappable(d.HungNode, where);
            // The empty path asks for the levels directly under the station's node, with no
            // "Normal" or "Ultra" between them as the cooking areas have.
            ExpectLevels(*node, "", where);
        }
        for (size_t i = 0; i < tables.DecorationbindconfigsConfigList->size(); ++i) {
            const DecorationbindconfigsConfig& d = (*tables.DecorationbindconfigsConfigList)[i];
            const std::string where = path + ", " + RowName("Decorationbindconfigs", i, d);
            // HungNode may list several nodes separated by commas. Only the first is looked up and
            // checked for levels, so for "A,B" this covers A.
            const std::vector<std::string> nodes = Split(d.HungNode);
            // Taking the front of an empty list is undefined, so a row that names no node must
            // stop the test before the next line.
            ASSERT_FALSE(nodes.empty()) << where << ", HungNode";
            const json* node = Find(*map, nodes.front());
            EXPECT_TRUE(node) << where << ": no node " << nodes.front();
            // Only bind types 1 and 2 require a child for each upgrade level. For other types it
            // is enough that the node exists.
            if (node && (d.UpgradeBindType == 1 || d.UpgradeBindType == 2)) ExpectLevels(*node, "", where);
        }
        ExpectPictures(*map, path);
    }
}

TEST_F(ShippedKitchenRulesTest, EveryOrderedFoodHasAnOrderIconWithTheNodesItsDishShows) {
    for (int id : KitchenMaps()) {
        const MapconfigConfigGroup& tables = *maps.at(id);
        // Rows indexed by food number, so that the second loop can go from a dish's ingredient
        // numbers to their rows. The pointers lead into the table, which must not change
        // meanwhile.
        std::map<int, const FoodConfig*> foods;
        for (const FoodConfig& f : *tables.FoodConfigList) foods[f.Id] = &f;
        for (size_t i = 0; i < tables.FoodConfigList->size(); ++i) {
            const FoodConfig& f = (*tables.FoodConfigList)[i];
            const std::string where = "map " + std::to_string(id) + ": " + RowName("Food", i, f);
            // A food without an icon is accepted as long as it is not served itself, as with
            // something used only as an ingredient. Either way there is no icon to check, so the
            // row ends here.
            if (f.OrderPrefab.empty()) {
                EXPECT_FALSE(f.Servable) << where << ": a served food without an order icon";
                continue;
            }
            // Folders are allowed here, because the icon's name is joined to the map's folder to
            // form a template path.
            EXPECT_TRUE(ResourceName(f.OrderPrefab, true)) << where << ", OrderPrefab: no resource name";
            const std::string path = "UI/Map/Map" + std::to_string(id) + "/" + f.OrderPrefab;
            const json* icon = Template(path);
            if (!icon) continue;
            ExpectNode(*icon, "Scale", path);
            ExpectNode(*icon, "Checked", path);
            ExpectPictures(*icon, path);
            // Dishes with ingredients are checked by their hang points in the second loop, and
            // foods that are not served need no level nodes.
            if (!f.Ingredients.empty() || !f.Servable) continue;
            // A plain food served as it is: its icon shows its level children, or those of its "food" node.
            const json* scale = Find(*icon, "Scale");
            if (scale && !Find(*scale, "Level0") && !Find(*scale, "food/Level0"))
                ADD_FAILURE() << path << ": food " << f.Id << " has no level nodes under \"Scale\"";
        }
        // A dish's icon has the hang points of the ingredients drawn on the same icon, and their
        // alternatives.
        for (const FoodConfig& dish : *tables.FoodConfigList) {
            // A second pass over the foods, now for those with ingredients. Their icons were
            // already loaded above and come from the cache, but a missing one is reported again.
            if (dish.Ingredients.empty() || dish.OrderPrefab.empty()) continue;
            const std::string path = "UI/Map/Map" + std::to_string(id) + "/" + dish.OrderPrefab;
            const json* icon = Template(path);
            const json* scale = icon ? Find(*icon, "Scale") : nullptr;
            if (!scale) continue;
            for (int ingredient : dish.Ingredients) {
                auto part = foods.find(ingredient);
                // An ingredient counts only if its own row names the same icon as the dish.
                // Ingredients with another icon, or with no row, are skipped without a failure.
                if (part == foods.end() || part->second->OrderPrefab != dish.OrderPrefab) continue;
                // The column may name several hang points, and each must be a direct child of
                // "Scale". A point nested deeper does not count, since Child looks at one level
                // only.
                for (const std::string& point : Split(part->second->OrderHungPoint))
                    EXPECT_TRUE(Child(*scale, point))
                        << path << ": food " << dish.Id << " shows " << point << " of food " << ingredient
                        << ", which is no child of Scale";
                // The alternative hang point is optional and is taken as one whole name. Unlike
                // OrderHungPoint, it is not split at commas.
                if (!part->second->MutexHungPoint.empty()) {
                    EXPECT_TRUE(Child(*scale, part->second->MutexHungPoint))
                        << path << ": no alternative " << part->second->MutexHungPoint << " of food "
                        << ingredient;
                }
            }
        }
    }
}

TEST_F(ShippedKitchenRulesTest, TheBubbleTheGuestsAndTheEffectsHaveWhatTheLevelLooksUp) {
    const json* bubble = Template("UI/Common/Base/OrderFrame");
    // Everything in the next part reads the bubble through this pointer, so the test ends here if
    // the template is missing.
    ASSERT_TRUE(bubble);
    for (const char* node :
         {"ProgressBar/GreenBar", "ProgressBar/YellowBar", "ProgressBar/RedBar", "ProgressBar/light",
          "praise", "FoodFrame", "Background", "Background_WeeklyRank"})
        ExpectNode(*bubble, node, "OrderFrame");
    for (const char* bar : {"ProgressBar/GreenBar", "ProgressBar/YellowBar", "ProgressBar/RedBar"})
        if (const json* node = Find(*bubble, bar)) {
            EXPECT_TRUE(Component(*node, "Image")) << "OrderFrame, " << bar << ": no bar image";
        }
    if (const json* light = Find(*bubble, "ProgressBar/light")) {
        const json* animator = Component(*light, "Animator");
        // Searches the animator's JSON text for the name with its quotes included, so a longer
        // name such as "OrderFrame_full2" does not count as a match.
        EXPECT_TRUE(animator && animator->dump().find("\"OrderFrame_full\"") != std::string::npos)
            << "OrderFrame, ProgressBar/light: no animation state OrderFrame_full";
    }
    ExpectPictures(*bubble, "OrderFrame");

    // Each character plays every clip its table names, in its own skin.
    ASSERT_TRUE(npc);
    int characters = 0;
    // Called once for each NPC table with the table's property name and its rows. The property
    // name yields the character's template name, and the rows yield the clips that template must
    // have.
    auto visit = [&](std::string_view property, std::string_view, const auto& rows) {
        // Counted before any early return, so the total checked after the visit counts tables
        // visited, including those whose template is missing.
        ++characters;
        // Cuts the length of "ConfigList" off the end and lowers the rest: a property
        // "ChefConfigList" leads to "Character/chef". A table whose property name ends differently
        // would give a wrong path.
        std::string name(property.substr(0, property.size() - std::string_view("ConfigList").size()));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        const std::string path = "Character/" + name;
        const json* character = Template(path);
        if (!character || !rows) return;
        const json* skeleton = nullptr;
        // Searches the whole template with a stack of nodes still to visit, because the skeleton
        // may sit at any depth. The search stops at the first one found, so a template is expected
        // to hold one that matters.
        std::vector<const json*> open = {character};
        while (!open.empty() && !skeleton) {
            const json* at = open.back();
            open.pop_back();
            skeleton = Component(*at, "SkeletonAnimation");
            if (at->contains("children"))
                for (const json& child : (*at)["children"]) open.push_back(&child);
        }
        // Inside the lambda this leaves only the current call, so the other characters are still
        // checked.
        ASSERT_TRUE(skeleton) << path << ": no skeletal animation";
        const json& data = (*skeleton)["properties"]["skeleton"];
        // The two lists differ in form: animations are objects with a name, while skins are plain
        // strings. That is why they are read differently below.
        std::set<std::string> clips, skins;
        for (const json& a : data.value("animations", json::array())) clips.insert(a.value("name", ""));
        for (const json& s : data.value("skins", json::array())) skins.insert(s.get<std::string>());
        EXPECT_TRUE(skins.count("Normal") || skins.count("default"))
            << path << ": neither skin \"Normal\" nor \"default\"";
        for (const NpcConfig& row : *rows)
            EXPECT_TRUE(clips.count(row.Animation))
                << path << ": no clip " << row.Animation << " for " << row.AnimationId;
    };
    NpcConfigGroup::VisitTables(*npc, visit);
    // Guards against the visit covering fewer tables than expected, which would otherwise pass
    // unnoticed. A new character table needs this number raised.
    EXPECT_EQ(characters, 8);

    // A copy, because each world's pay effect is added to the fixed list before the pictures of
    // all of them are checked together.
    std::vector<std::string> effects = kEffectsOfTheLevel;
    for (const AllWorldConfig& w : *world->AllWorldConfigList) {
        EXPECT_TRUE(ResourceName(w.PayEffect, false))
            << "world " << w.WorldId << ", PayEffect: no resource name";
        // Added without "UI/", which the loop over `effects` puts in front. The check just below
        // loads the same template by its full path, so both use one cached copy.
        effects.push_back("Effect/" + w.PayEffect);
        if (const json* coin = Template("UI/Effect/" + w.PayEffect)) {
            const json* animator = Component(*coin, "Animator");
            EXPECT_TRUE(animator && animator->dump().find("\"CharecterCoin\"") != std::string::npos)
                << "Effect/" << w.PayEffect << ": no animation state CharecterCoin";
        }
    }
    for (const std::string& path : effects)
        if (const json* effect = Template("UI/" + path)) ExpectPictures(*effect, path);
    if (const json* big = Template("UI/Effect/Bigfood")) {
        // The animator is expected on the child named like the template and not on the root, so an
        // animator on the root alone fails.
        const json* node = Find(*big, "Bigfood");
        const json* animator = node ? Component(*node, "Animator") : nullptr;
        EXPECT_TRUE(animator && animator->dump().find("\"Bigfood\"") != std::string::npos)
            << "Effect/Bigfood: no child Bigfood with the state Bigfood";
    }
    // Starts at 2 because the combo effects listed for the level run from Combo2 to Combo5. Each
    // needs its three labels, and each label must carry a Text component, not just exist.
    for (int n = 2; n <= 5; ++n) {
        const std::string path = "UI/Effect/Combo" + std::to_string(n) + "_effect";
        if (const json* combo = Template(path))
            for (const char* label : {"Number", "Combo/Number_Cmobo", "Combo/Number_Combo_lingt"}) {
                const json* node = Find(*combo, label);
                EXPECT_TRUE(node && Component(*node, "Text")) << path << ": no text " << label;
            }
    }
}

TEST_F(ShippedKitchenRulesTest, EverySoundATableOrTheLevelNamesIsShipped) {
    for (const std::string& name : kSoundsOfTheLevel) ExpectSound(name, "the level");
    for (size_t i = 0; i < game->ComboconfigConfigList->size(); ++i) {
        const ComboconfigConfig& row = (*game->ComboconfigConfigList)[i];
        // An empty Audio column is allowed and means there is nothing to look up. The same holds
        // for the food and cooking columns below.
        if (!row.Audio.empty()) ExpectSound(row.Audio, RowName("Comboconfig", i, row) + ", Audio");
    }
    for (int id : KitchenMaps()) {
        const MapconfigConfigGroup& tables = *maps.at(id);
        const std::string file = "map " + std::to_string(id) + ": ";
        for (size_t i = 0; i < tables.FoodConfigList->size(); ++i) {
            const FoodConfig& f = (*tables.FoodConfigList)[i];
            if (!f.Audio.empty()) ExpectSound(f.Audio, file + RowName("Food", i, f) + ", Audio");
        }
        for (size_t i = 0; i < tables.CookareaconfigsConfigList->size(); ++i) {
            const CookareaconfigsConfig& c = (*tables.CookareaconfigsConfigList)[i];
            const std::string where = file + RowName("Cookareaconfigs", i, c);
            for (const auto& [column, value] :
                 {std::pair{"AudioBegin", c.AudioBegin}, std::pair{"AudioEnd", c.AudioEnd},
                  std::pair{"AudioBurnt", c.AudioBurnt}})
                if (!value.empty()) ExpectSound(value, where + ", " + column);
            const std::vector<std::string> work = Split(c.AudioWork);
            // Either no work sound at all or exactly three. Split drops empty parts, so "a,,b"
            // counts as two and fails, and a gap cannot stand for a level without sound.
            EXPECT_TRUE(work.empty() || work.size() == static_cast<size_t>(kLevels))
                << where << ", AudioWork: one sound per upgrade level";
            for (const std::string& name : work) ExpectSound(name, where + ", AudioWork");
        }
        for (size_t i = 0; i < tables.FoodConfigList->size(); ++i) {
            const FoodConfig& f = (*tables.FoodConfigList)[i];
            const std::string where = file + RowName("Food", i, f) + ", Image";
            // Food pictures come from the map's own atlas, "Map101Atlas" for map 101. If no such
            // atlas was read, the lookup gives an empty set and each picture is reported as
            // missing.
            for (const std::string& image : f.Image)
                EXPECT_TRUE(atlases["Map" + std::to_string(id) + "Atlas"].count(image))
                    << where << ": no sprite " << image;
        }
    }
}

// Whether `food` can be had in `level`: a station open there offers it, or cooks it, or assembles it
// from ingredients that can be had.
// An event level unlocks foods by its own number and areas by the sublevel it plays.
class Kitchen {
public:
    // Keeps a reference to the tables and pointers to their rows, so the tables must outlive the
    // Kitchen and stay unchanged. If an id occurs twice, its last row is the one used.
    Kitchen(const MapconfigConfigGroup& tables, int level, int area_level)
        : _tables(tables), _level(level), _area_level(area_level) {
        for (const FoodConfig& f : *tables.FoodConfigList) _foods[f.Id] = &f;
        for (const FormulaConfig& f : *tables.FormulaConfigList) _formulas[f.Id] = &f;
    }
    // Tries the three sources in turn: a dish area that supplies the food, a cooking area with a
    // formula for it, then assembly on a tray. The last two call this again for each ingredient.
    bool Makes(int food, int depth = 0) const {
        auto row = _foods.find(food);
        // The depth limit ends the recursion when recipes lead back to each other, and such a
        // chain then counts as not makeable. The unlock level is tested first for ingredients as
        // well, so a dish fails if any ingredient it depends on is still locked.
        if (depth > 8 || row == _foods.end() || row->second->UnlockLevel > _level) return false;
        // A food supplied directly needs nothing else, so its ingredients are not looked at.
        for (const DishareaconfigsConfig& d : *_tables.DishareaconfigsConfigList)
            if (open(d.AreaId) && d.SupplyMaterial == food) return true;
        for (const CookareaconfigsConfig& c : *_tables.CookareaconfigsConfigList) {
            if (!open(c.AreaId)) continue;
            // A formula in any phase of an open station counts, not only the first, since a later
            // phase can be the one that puts out the food asked for.
            for (int id : c.PhaseFormulaId) {
                auto formula = _formulas.find(id);
                if (formula == _formulas.end() || formula->second->Output != food) continue;
                // An ingredient that is the food itself counts as available, which keeps the
                // search from asking for the same food again. A formula without ingredients
                // succeeds at once.
                if (std::all_of(formula->second->Ingredients.begin(), formula->second->Ingredients.end(),
                                [&](int part) { return part == food || Makes(part, depth + 1); }))
                    return true;
            }
        }
        // A dish: its ingredients are put together on a tray that is open here.
        if (row->second->Ingredients.empty()) return false;
        // One open tray is enough, whichever it is. The trays' other columns are not consulted.
        bool tray = false;
        for (const TrayareaconfigsConfig& t : *_tables.TrayareaconfigsConfigList)
            tray = tray || open(t.AreaId);
        return tray && std::all_of(row->second->Ingredients.begin(), row->second->Ingredients.end(),
                                   [&](int part) { return Makes(part, depth + 1); });
    }

private:
    // Both ends of the range are included: with a range of 3 to 8 the area is closed at level 2
    // and open at levels 3 and 8. An area without a row, or whose row does not hold exactly two
    // numbers, counts as open.
    bool open(int area) const {
        for (const RegionunlockConfig& r : *_tables.RegionunlockConfigList)
            if (r.Id == area && r.LevelRange.size() == 2)
                return r.LevelRange[0] <= _area_level && _area_level <= r.LevelRange[1];
        return true;
    }
    const MapconfigConfigGroup& _tables;
    // Compared with the unlock level of foods, while _area_level is compared with the ranges of
    // areas. In world 1 both hold the same number; for event levels they can differ.
    int _level;
    int _area_level;
    std::map<int, const FoodConfig*> _foods;
    std::map<int, const FormulaConfig*> _formulas;
};

// One level as it is played: a sublevel of world 1 by its Level row, an event level by its event row.
struct Play {
    std::string where;
    // PlaysOf fills this struct by position, so reordering these members or inserting one would
    // shift values into the wrong places, with no error since they are all int. `timeline` holds
    // the LevelId to look for in the timeline table.
    int timeline = 0, pass_type = 0, pass_value = 0, timeout = 0, patience = 0;
    int food_level = 0, area_level = 0;
};

// Brings the three kinds of level rows into one form, so the test can treat them alike. The result
// is empty if no row belongs to the map, which the caller reports.
std::vector<Play> PlaysOf(int map_id, const MapconfigConfigGroup& tables, const GameConfigGroup& game) {
    std::vector<Play> plays;
    const std::string file = "map " + std::to_string(map_id) + ": ";
    // Maps numbered up to 100 carry their own Level table. The event maps 101, 201 and 202 go on
    // to the game-wide event tables, whose rows are picked by MapId.
    if (map_id <= 100) {
        for (const LevelConfig& level : *tables.LevelConfigList)
            plays.push_back({file + "level " + std::to_string(level.LevelId), level.LevelId,
                             level.LevelPassType, level.LevelPassValue, level.Timeout,
                             level.OverlappedDefaultPatience, level.LevelId, level.LevelId});
        return plays;
    }
    // A mode level plays with the fixed patience of every mode level.
    constexpr int kModePatience = 25;
    // The timeline, the foods and the areas each go by a different column: TimelineLevelId, id and
    // UnlockLevel. Mixing them up would test the orders against the wrong kitchen.
    for (const SpecialrestaurantlevelConfig& row : *game.SpecialrestaurantlevelConfigList)
        if (row.MapId == map_id)
            plays.push_back({file + "special level " + std::to_string(row.id), row.TimelineLevelId,
                             row.LevelPassType, row.LevelPassValue, row.Timeout, kModePatience, row.id,
                             row.UnlockLevel});
    // Differs from the special rows in one place: foods unlock by the row's LevelId, while its id
    // serves only to name the level in failures.
    for (const FestivalrestaurantlevelConfig& row : *game.FestivalrestaurantlevelConfigList)
        if (row.MapId == map_id)
            plays.push_back({file + "festival level " + std::to_string(row.id), row.TimelineLevelId,
                             row.LevelPassType, row.LevelPassValue, row.Timeout, kModePatience, row.LevelId,
                             row.UnlockLevel});
    return plays;
}

TEST_F(ShippedKitchenRulesTest, EverySublevelOrdersWhatItsOpenStationsMakeAndAsksWhatAGoodPlayerReaches) {
    for (int id : KitchenMaps()) {
        const MapconfigConfigGroup& tables = *maps.at(id);
        // The first entry of each food's price list. A food without prices adds no sale coins to
        // the bound, though serving it still extends the combo chain.
        std::map<int, int> price;
        for (const FoodConfig& f : *tables.FoodConfigList)
            price[f.Id] = f.Price.empty() ? 0 : f.Price.front();
        const std::vector<Play> plays = PlaysOf(id, tables, *game);
        EXPECT_FALSE(plays.empty()) << "map " << id << ": nothing is played there";
        for (const Play& play : plays) {
            const std::string& where = play.where;
            auto timeline = std::find_if(tables.TimelineConfigList->begin(), tables.TimelineConfigList->end(),
                                         [&](const TimelineConfig& t) { return t.LevelId == play.timeline; });
            // The timeline is dereferenced from here on, so a level without one ends the test.
            ASSERT_NE(timeline, tables.TimelineConfigList->end()) << where << ": no timeline";
            const Kitchen kitchen(tables, play.food_level, play.area_level);
            // Counts every order, repeats included: two guests who both order the same food add
            // two. This total is the most dishes one run of the timeline can serve.
            int foods = 0;
            for (const TimelineItem& item : timeline->Items)
                for (int food : item.Foods) {
                    ++foods;
                    EXPECT_TRUE(kitchen.Makes(food))
                        << where << ": food " << food << " is ordered but no open station makes it";
                }
            EXPECT_GT(play.patience, 0) << where << ": guests without patience";
            // Each timeline item is one guest, however many foods that guest orders.
            const int guests = static_cast<int>(timeline->Items.size());
            switch (play.pass_type) {
                case kDishTarget:
                    EXPECT_LE(play.pass_value, foods) << where << ": more dishes asked than ordered";
                    break;
                case kHappyTarget:
                    EXPECT_LE(play.pass_value, guests) << where << ": more happy guests asked than come";
                    break;
                case kCoinTarget: {
                    // A timed level plays its timeline again and again; what arrives in its time, served
                    // at once at the lowest prices with full tips and in one unbroken combo chain,
                    // bounds what any player can earn.
                    ASSERT_GT(play.timeout, 0) << where << ": a coin target without a clock";
                    // Both run on over all passes, and so does `served`, so the chain does not
                    // start again when the timeline repeats.
                    double clock = 0, coins = 0;
                    int served = 0;
                    // The limit of 100 passes ends the loop when the clock does not advance, as
                    // with a timeline that is empty or whose times are all zero.
                    for (int pass = 0; pass < 100 && clock < play.timeout; ++pass)
                        for (const TimelineItem& item : timeline->Items) {
                            // Time is the wait before a guest, so it is added first. With times 10
                            // and 20 and a timeout of 60, guests come at 10, 30 and 40; the one
                            // due at 60 is too late, and three are counted.
                            clock += item.Time;
                            // Leaves only the pass over the items. The outer loop then ends by its
                            // own condition, because the clock has reached the timeout.
                            if (clock >= play.timeout) break;
                            for (int food : item.Foods) {
                                // With the tip share of 0.2, a food priced 10 adds 12 coins.
                                coins += price[food] * (1 + kTipShare);
                                // The count is raised before the lookup, so the first dish asks
                                // for count 1 and the tenth for count 10.
                                coins += ChainComboCoins(++served);
                            }
                        }
                    // The target may take at most seven tenths of the bound: if the bound is 1000
                    // coins, a target of 700 passes and 701 fails.
                    EXPECT_LE(play.pass_value, coins * 0.7)
                        << where << ": the target leaves a good player no slack";
                    break;
                }
                // Other target kinds have no bound here. Their orders and patience were still
                // checked above.
                default:
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace vexa::testing
