// Checks that every sound, sprite and template the shipped tables and templates name by name is
// shipped: a name the package lacks is found here, by file, table, row and column or by template and
// node, and not as an error line of a run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/file_system.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kData = QB_CONFIG_DATA_DIR;

json ReadJson(const fs::path& path) {
    return json::parse(engine::files::ReadAllText(path.string()).value_or("null"), nullptr, false);
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool EndsWith(const std::string& text, const std::string& end) { return text.ends_with(end); }

// The battle-pass points rows of the shop (product type 22) name no sprite in their picture: "1" to "3"
// say which of the store cell's three pictures shows.
bool IsPassPointsPicture(const json& row, const std::string& column) {
    if (column != "Image" || row.value("ProductType", -1) != 22) return false;
    const std::string image = row.value("Image", "");
    return image == "1" || image == "2" || image == "3";
}

// The package as authored: its sound clips, its atlases' sprites and its templates by path.
class ShippedReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(kData / "Audio" / "Sound"))
            if (entry.path().extension() == ".audioclip") sounds.insert(entry.path().stem().string());
        for (const auto& entry : fs::recursive_directory_iterator(kData / "SpriteAtlas")) {
            if (entry.path().extension() != ".spriteatlas") continue;
            for (const json& sprite : ReadJson(entry.path()).value("Sprites", json::array()))
                atlases[entry.path().stem().string()].insert(sprite.value("Name", ""));
        }
        for (const auto& entry : fs::recursive_directory_iterator(kData / "Prefab"))
            if (entry.path().extension() == ".prefab")
                templates.push_back(
                    fs::relative(entry.path(), kData / "Prefab").replace_extension().string());
    }

    bool InSomeAtlas(const std::string& sprite) const {
        for (const auto& [atlas, sprites] : atlases)
            if (sprites.count(sprite)) return true;
        return false;
    }
    // A template named by a table, by the end of its path ("Order/order_burger" of a map's folder).
    bool TemplateEndingIn(const std::string& name) const {
        for (const std::string& path : templates)
            if (path == name || EndsWith(path, "/" + name)) return true;
        return false;
    }

    // Every table file under Config: its tables' rows, each with where it stands.
    template <class Visit>
    void ForEachRow(Visit&& visit) const {
        for (const auto& entry : fs::recursive_directory_iterator(kData / "Config")) {
            if (entry.path().extension() != ".json") continue;
            const json file = ReadJson(entry.path());
            if (!file.is_object()) continue;  // a language table: texts only
            const std::string name = fs::relative(entry.path(), kData).string();
            for (const auto& [table, rows] : file.items()) {
                if (!rows.is_array()) continue;
                for (size_t i = 0; i < rows.size(); ++i)
                    if (rows[i].is_object())
                        visit(rows[i],
                              name + ", " + table + " row " + std::to_string(i + 1) +
                                  (rows[i].contains("Id") ? " (Id " + rows[i]["Id"].dump() + ")" : ""));
            }
        }
    }

    std::set<std::string> sounds;
    std::map<std::string, std::set<std::string>> atlases;
    std::vector<std::string> templates;
};

// A column whose name starts with "Audio" names sounds (a list of them joined by ",").
TEST_F(ShippedReferencesTest, EverySoundATableNamesIsShipped) {
    int named = 0;
    ForEachRow([&](const json& row, const std::string& where) {
        for (const auto& [column, value] : row.items()) {
            if (!column.starts_with("Audio") || !value.is_string()) continue;
            for (const std::string& sound : Split(value.get<std::string>())) {
                ++named;
                EXPECT_TRUE(sounds.count(sound)) << where << ", " << column << ": no sound " << sound;
            }
        }
    });
    EXPECT_GT(named, 0) << "the tables name sounds";
}

// A column named "Image" or "Icon" or ending so names sprites: in the atlas its row names beside it
// ("AtlasPath" for "Image", "MaxAtlasPath" for "MaxImage"), else in one of the shipped atlases.
TEST_F(ShippedReferencesTest, EverySpriteATableNamesIsShipped) {
    int named = 0;
    ForEachRow([&](const json& row, const std::string& where) {
        for (const auto& [column, value] : row.items()) {
            if (!EndsWith(column, "Image") && !EndsWith(column, "Icon")) continue;
            if (IsPassPointsPicture(row, column)) continue;
            std::vector<std::string> names;
            if (value.is_string() && !value.get<std::string>().empty()) names.push_back(value);
            if (value.is_array())
                for (const json& item : value)
                    if (item.is_string() && !item.get<std::string>().empty()) names.push_back(item);
            const std::string atlas_column =
                column.substr(0, column.size() - std::string("Image").size()) + "AtlasPath";
            const std::string atlas = EndsWith(column, "Image") ? row.value(atlas_column, "") : "";
            for (const std::string& sprite : names) {
                ++named;
                if (atlas.empty()) {
                    EXPECT_TRUE(InSomeAtlas(sprite)) << where << ", " << column << ": no sprite " << sprite;
                    continue;
                }
                const auto found = atlases.find(atlas);
                EXPECT_TRUE(found != atlases.end() && found->second.count(sprite))
                    << where << ", " << column << ": no sprite " << sprite << " in " << atlas;
            }
        }
    });
    EXPECT_GT(named, 0) << "the tables name sprites";
}

// A column whose name ends with "Prefab" names a template.
TEST_F(ShippedReferencesTest, EveryTemplateATableNamesIsShipped) {
    int named = 0;
    ForEachRow([&](const json& row, const std::string& where) {
        for (const auto& [column, value] : row.items()) {
            if (!EndsWith(column, "Prefab") || !value.is_string() || value.get<std::string>().empty())
                continue;
            ++named;
            EXPECT_TRUE(TemplateEndingIn(value)) << where << ", " << column << ": no template " << value;
        }
    });
    EXPECT_GT(named, 0) << "the tables name templates";
}

// Every picture of every template is a sprite of a shipped atlas.
TEST_F(ShippedReferencesTest, EverySpriteATemplateNamesIsShipped) {
    int named = 0;
    std::function<void(const json&, const std::string&)> walk = [&](const json& node,
                                                                    const std::string& where) {
        for (const json& component : node.value("components", json::array())) {
            const json properties = component.value("properties", json::object());
            if (component.value("type", "") != "Image" || !properties.contains("atlas")) continue;
            const std::string atlas = properties["atlas"], sprite = properties.value("sprite", "");
            ++named;
            const auto found = atlases.find(atlas);
            EXPECT_TRUE(found != atlases.end() && found->second.count(sprite))
                << where << ", node " << node.value("name", "") << ": no sprite " << sprite << " in "
                << atlas;
        }
        for (const json& child : node.value("children", json::array())) walk(child, where);
    };
    for (const std::string& path : templates)
        walk(ReadJson(kData / "Prefab" / (path + ".prefab")), "Prefab/" + path);
    EXPECT_GT(named, 0) << "the templates name sprites";
}

}  // namespace
