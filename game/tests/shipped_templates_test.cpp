// Every shipped template built as a pool builds it: its kept copy from the template, then a copy of
// that. The kept copy is held against the template's own text, read here by a general JSON parser
// (the tree, every node's flags and transform, every component's type, and the values of rects and
// images, which make up nearly every node), and the spawned copy against the kept one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/resources.h"
#include "engine/type_name.h"
#include "engine/ui_image.h"
#include "game/template_components.h"

namespace {

namespace fs = std::filesystem;
using engine::Object;
using Json = nlohmann::json;

// One template file. The raw text is kept because it is read twice, once by the engine's own
// template parser and once by the JSON parser that supplies the expected values.
struct Shipped {
    std::string name;  // "Prefab/UI/..."
    std::string text;
};

// Walks the Prefab folder with its subfolders and reads each .prefab file into memory. Entries of
// other kinds and files that give no text are left out of the list.
std::vector<Shipped> shipped_templates() {
    std::vector<Shipped> out;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(QB_DATA_DIR) + "/Prefab")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".prefab") continue;
        auto text = engine::files::ReadAllText(entry.path().string());
        if (!text) continue;
        // The name is the path below the data directory without its extension, so
        // Prefab/UI/Map/Map1/map1.prefab becomes "Prefab/UI/Map/Map1/map1", the form the test body
        // compares with.
        out.push_back(
            {fs::relative(entry.path(), QB_DATA_DIR).replace_extension().string(), std::move(*text)});
    }
    // Directory iteration has no specified order; sorting makes the templates build in the same
    // order on each run.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

using Atlases = std::map<std::string, std::shared_ptr<const engine::SpriteAtlas>, std::less<>>;

// Loads the atlases that both the engine's requests and the expected sprites are answered from. An
// atlas that cannot be read or parsed gets no entry, so a lookup of it ends in null.
Atlases shipped_atlases() {
    Atlases out;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(QB_DATA_DIR) + "/SpriteAtlas")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".spriteatlas") continue;
        const auto text = engine::files::ReadAllText(entry.path().string());
        // std::move is only a cast here: the pointer is emptied inside emplace, after Name() has
        // been called, whatever order the arguments are evaluated in. If two atlases share a name,
        // the first one found stays.
        if (auto atlas = text ? engine::SpriteAtlas::Parse(*text, entry.path().stem().string()) : nullptr)
            out.emplace(atlas->Name(), std::move(atlas));
    }
    return out;
}

engine::Vector2 vector2(const Json& json) { return {json.at(0).get<float>(), json.at(1).get<float>()}; }
engine::Vector3 vector3(const Json& json) {
    return {json.at(0).get<float>(), json.at(1).get<float>(), json.at(2).get<float>()};
}

// Holds what one run needs: the engine, the atlases and two counters. expect_built compares an
// object tree with JSON and expect_same compares two object trees; both recurse over children and
// carry a path in `at`, so that a failure names the node it belongs to.
class ShippedTemplatesTest : public ::testing::Test {
protected:
    // Component types are registered before the test body parses its first template, and the
    // atlases are loaded before the handler that searches them is installed.
    void SetUp() override {
        game::RegisterTemplateComponents();
        _atlases = shipped_atlases();
        _handler = engine::Resources::SetAtlasRequestHandler(
            [this](const std::string& name) -> std::shared_ptr<const engine::SpriteAtlas> {
                const auto it = _atlases.find(name);
                return it == _atlases.end() ? nullptr : it->second;
            });
    }
    // The handler captures this fixture, so it has to be removed before the fixture is destroyed;
    // otherwise a later atlas request would call into a dead object.
    void TearDown() override { engine::Resources::ClearAtlasRequestHandler(_handler); }

    // The rect's values as the node's JSON gives them, or their defaults.
    void expect_rect(const engine::RectTransform& rect, const Json& properties, const std::string& at) {
        // A key missing from the JSON means that the template relies on the default, so the
        // default itself is checked. A node with no "size", for example, must come out as 100 by
        // 100.
        const auto value_or = [&](const char* key, engine::Vector2 fallback) {
            return properties.contains(key) ? vector2(properties[key]) : fallback;
        };
        EXPECT_EQ(rect.AnchorMin(), value_or("anchor_min", {0.5f, 0.5f})) << at;
        EXPECT_EQ(rect.AnchorMax(), value_or("anchor_max", {0.5f, 0.5f})) << at;
        EXPECT_EQ(rect.Pivot(), value_or("pivot", {0.5f, 0.5f})) << at;
        EXPECT_EQ(rect.SizeDelta(), value_or("size", {100.f, 100.f})) << at;
        // Compared within 0.001 so that rounding does not fail the test: 12.0005 passes for 12,
        // 12.002 does not. When the key is absent nothing is checked here, and expect_built checks
        // the local position instead.
        if (properties.contains("anchored_position")) {
            const engine::Vector2 wanted = vector2(properties["anchored_position"]);
            EXPECT_NEAR(rect.AnchoredPosition().x, wanted.x, 1e-3f) << at;
            EXPECT_NEAR(rect.AnchoredPosition().y, wanted.y, 1e-3f) << at;
        }
    }

    void expect_image(const engine::Image& image, const Json& properties, const std::string& at) {
        // Colour and alpha are separate keys, and either may be missing. A "color" of [1, 0, 0]
        // with "alpha" 0.5 expects (1, 0, 0, 0.5); alpha alone changes only the alpha of a default
        // colour.
        engine::Color color;
        if (properties.contains("color")) {
            const engine::Vector3 rgb = vector3(properties["color"]);
            color = {rgb.x, rgb.y, rgb.z, 1.f};
        }
        if (properties.contains("alpha")) color.a = properties["alpha"].get<float>();
        EXPECT_EQ(image.GetColor(), color) << at;
        EXPECT_EQ(image.RaycastTarget(), properties.value("raycast_target", true)) << at;
        // The text may hold a value outside 0 to 1, while the image is expected to hold the
        // clamped one: 1.4 in the JSON must read back as 1.
        EXPECT_EQ(image.FillAmount(), std::clamp(properties.value("fill_amount", 1.f), 0.f, 1.f)) << at;
        EXPECT_EQ(image.MaterialName(), properties.value("material", std::string())) << at;
        // Stays null when the node names no sprite or its atlas is not loaded, and the image must
        // then have none either. Otherwise the comparison is by pointer, which works because the
        // expected sprite comes from the same atlas objects the handler gives out.
        std::shared_ptr<const engine::Sprite> sprite;
        if (properties.contains("sprite")) {
            const auto atlas = _atlases.find(properties.value("atlas", std::string()));
            if (atlas != _atlases.end())
                sprite = atlas->second->GetSprite(properties["sprite"].get<std::string>());
        }
        EXPECT_EQ(image.GetSprite(), sprite) << at;
    }

    // The kept copy's node against its JSON, children in turn.
    void expect_built(const Object& node, const Json& json, const std::string& at, bool root) {
        // Only the root of an instantiated tree gets the "(Clone)" suffix; the recursive call
        // passes false, so children must keep their plain names.
        EXPECT_EQ(node.Name(), json.at("name").get<std::string>() + (root ? "(Clone)" : "")) << at;
        EXPECT_EQ(node.ActiveSelf(), json.value("active", true)) << at;
        const Json transform = json.value("transform", Json::object());
        EXPECT_EQ(node.GetTransform().LocalScale(),
                  transform.contains("scale") ? vector3(transform["scale"]) : engine::Vector3::One())
            << at;
        engine::Quaternion rotation;
        if (transform.contains("rotation")) {
            const Json& r = transform["rotation"];
            rotation = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        }
        EXPECT_EQ(node.GetTransform().LocalRotation(), rotation) << at;
        const Json components = json.value("components", Json::array());
        // A failed ASSERT leaves only this call, not the test. It has to come before the loop,
        // which uses one index for both the node's components and the JSON array.
        ASSERT_EQ(node.ComponentCount(), static_cast<int>(components.size())) << at;
        // Set when the rect's JSON gives an anchored position. That value then decides where the
        // node sits, so the transform's own "position" is not compared below.
        bool positioned_by_rect = false;
        for (int c = 0; c < node.ComponentCount(); ++c) {
            const Json& entry = components[static_cast<size_t>(c)];
            const engine::Component& made = node.ComponentAt(c);
            const Json properties = entry.value("properties", Json::object());
            const std::string label = at + " " + entry.at("type").get<std::string>();
            // Only behaviours carry an enabled flag; for other components AsBehaviour gives null
            // and the check is skipped.
            if (const engine::Behaviour* behaviour = made.AsBehaviour()) {
                EXPECT_EQ(behaviour->Enabled(), entry.value("enabled", true)) << label;
            }
            if (const auto* rect = dynamic_cast<const engine::RectTransform*>(&made)) {
                expect_rect(*rect, properties, label);
                positioned_by_rect = properties.contains("anchored_position");
            }
            if (const auto* image = dynamic_cast<const engine::Image*>(&made))
                expect_image(*image, properties, label);
            ++_components_checked;
        }
        if (!positioned_by_rect) {
            EXPECT_EQ(node.GetTransform().LocalPosition(),
                      transform.contains("position") ? vector3(transform["position"]) : engine::Vector3{})
                << at;
        }
        const Json children = json.value("children", Json::array());
        ASSERT_EQ(node.ChildCount(), static_cast<int>(children.size())) << at;
        for (int i = 0; i < node.ChildCount(); ++i)
            expect_built(*node.Child(i), children[static_cast<size_t>(i)], at + "/" + node.Child(i)->Name(),
                         false);
        // Reached only when both count assertions above held, so a node with the wrong number of
        // components or children is missing from the total.
        ++_nodes_checked;
    }

    // A copy's node against its source.
    void expect_same(const Object& copy, const Object& source, const std::string& at) {
        // The node's own name is not compared here, because the root of a copy differs from its
        // source by the suffix. The names of children are compared in the loop at the end, before
        // each recursive call.
        EXPECT_EQ(copy.ActiveSelf(), source.ActiveSelf()) << at;
        EXPECT_EQ(copy.GetTransform().LocalPosition(), source.GetTransform().LocalPosition()) << at;
        EXPECT_EQ(copy.GetTransform().LocalRotation(), source.GetTransform().LocalRotation()) << at;
        EXPECT_EQ(copy.GetTransform().LocalScale(), source.GetTransform().LocalScale()) << at;
        ASSERT_EQ(copy.ComponentCount(), source.ComponentCount()) << at;
        for (int c = 0; c < copy.ComponentCount(); ++c) {
            const engine::Component& a = copy.ComponentAt(c);
            const engine::Component& b = source.ComponentAt(c);
            // typeid on a reference to a polymorphic object gives its real type. Stopping on a
            // mismatch is what makes the static_casts of `b` below valid, since only `a` is tested
            // with dynamic_cast.
            ASSERT_EQ(engine::TypeName(typeid(a)), engine::TypeName(typeid(b))) << at;
            if (a.AsBehaviour()) {
                EXPECT_EQ(a.AsBehaviour()->Enabled(), b.AsBehaviour()->Enabled()) << at;
            }
            if (const auto* rect = dynamic_cast<const engine::RectTransform*>(&a)) {
                const auto& from = static_cast<const engine::RectTransform&>(b);
                EXPECT_EQ(rect->AnchorMin(), from.AnchorMin()) << at;
                EXPECT_EQ(rect->AnchorMax(), from.AnchorMax()) << at;
                EXPECT_EQ(rect->Pivot(), from.Pivot()) << at;
                EXPECT_EQ(rect->SizeDelta(), from.SizeDelta()) << at;
            }
            if (const auto* image = dynamic_cast<const engine::Image*>(&a)) {
                const auto& from = static_cast<const engine::Image&>(b);
                // Equality of pointers: the copy must share its source's sprite and not hold
                // another one with equal contents.
                EXPECT_EQ(image->GetSprite(), from.GetSprite()) << at;
                EXPECT_EQ(image->GetColor(), from.GetColor()) << at;
                EXPECT_EQ(image->RaycastTarget(), from.RaycastTarget()) << at;
                EXPECT_EQ(image->FillAmount(), from.FillAmount()) << at;
                EXPECT_EQ(image->MaterialName(), from.MaterialName()) << at;
            }
        }
        ASSERT_EQ(copy.ChildCount(), source.ChildCount()) << at;
        for (int i = 0; i < copy.ChildCount(); ++i) {
            EXPECT_EQ(copy.Child(i)->Name(), source.Child(i)->Name()) << at;
            expect_same(*copy.Child(i), *source.Child(i), at + "/" + source.Child(i)->Name());
        }
    }

    engine::Engine _engine;
    Atlases _atlases;
    std::uint64_t _handler = 0;
    // Both counters run on over all templates of the test, because one fixture object serves the
    // whole loop.
    int _nodes_checked = 0;
    int _components_checked = 0;
};

// For each file: parse, build the kept copy under a holder, compare it with the JSON, copy that
// copy, compare the two, then destroy the holder. A template that does not parse ends the whole
// test, while value mismatches are recorded and the loop goes on.
TEST_F(ShippedTemplatesTest, EveryShippedTemplateBuildsAsItsTextSaysAndCopiesWhole) {
    const std::vector<Shipped> files = shipped_templates();
    // Without a lower limit, an almost empty data directory would let the loop pass with hardly
    // anything checked.
    ASSERT_GT(files.size(), 10u);
    bool map_seen = false;
    for (const Shipped& file : files) {
        SCOPED_TRACE(file.name);
        std::string error;
        const auto source = engine::ObjectTemplate::Parse(file.text, file.name, &error);
        ASSERT_TRUE(source) << error;
        const Json json = Json::parse(file.text);
        Object& holder = _engine.CreateObject("Pool");
        // Switched off before anything is built, so both copies are created under an inactive
        // parent.
        holder.SetActive(false);
        Object& kept = engine::Instantiate(*source, &holder);
        EXPECT_EQ(kept.Parent(), &holder);
        expect_built(kept, json, file.name, true);
        Object& spawned = engine::Instantiate(kept, &holder);
        // The suffix is added once per copy, so a kept "map1(Clone)" gives a spawned
        // "map1(Clone)(Clone)".
        EXPECT_EQ(spawned.Name(), kept.Name() + "(Clone)");
        expect_same(spawned, kept, file.name);
        map_seen = map_seen || file.name == "Prefab/UI/Map/Map1/map1";
        _engine.DestroyImmediate(holder);
    }
    EXPECT_TRUE(map_seen);
    // The map alone has more than two thousand nodes and three thousand components.
    EXPECT_GT(_nodes_checked, 2312);
    // Only expect_built raises the counters, so these totals cover the kept copies and not the
    // spawned ones.
    EXPECT_GT(_components_checked, 3251);
}

}  // namespace
