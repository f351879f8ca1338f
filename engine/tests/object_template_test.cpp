#include "engine/object_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/type_name.h"

namespace {

using engine::Component;
using engine::ComponentFactory;
using engine::Object;
using engine::ObjectTemplate;
using engine::TemplateProperties;
using engine::Vector3;

std::vector<std::string>* g_journal = nullptr;

// A behaviour with plain properties that notes what it knew at each hook; what a template leaves out
// keeps these values.
struct Label : engine::Behaviour {
    std::string text = "none";
    int size = -1;
    float alpha = 1.f;
    bool bold = false;
    Vector3 offset{9, 9, 9};
    engine::Vector2 pivot{};
    std::vector<std::string> tags;
    std::string extra;  // the JSON text of a structured value

    static void VisitFields(engine::FieldVisitor<Label> auto& v) {
        v.Field("text", &Label::text);
        v.Field("size", &Label::size);
        v.Field("alpha", &Label::alpha);
        v.Field("bold", &Label::bold);
        v.Field("offset", &Label::offset);
        v.Field("pivot", &Label::pivot);
        v.Field("tags", &Label::tags);
        v.Field(&Label::extra, &Label::read_extra);
    }
    static void read_extra(Label& label, const TemplateProperties& p) { label.extra = p.GetJson("extra"); }

    void Awake() override { note("awake"); }
    void OnEnable() override { note("enable"); }
    void note(const char* hook) {
        if (g_journal) g_journal->push_back(std::string(hook) + " " + GetObject().Name() + " '" + text + "'");
    }
};

// Holds references to nodes and components, to see where they point in a copy.
struct Link : engine::Component {
    Object* target = nullptr;
    Label* label = nullptr;
    std::vector<Object*> targets;
    engine::Ref<Object> weak;

    static void VisitFields(engine::FieldVisitor<Link> auto& v) {
        v.Field("target", &Link::target);
        v.Field("label", &Link::label);
        v.Field("targets", &Link::targets);
        v.State(&Link::weak);
    }
};

// A component that cannot copy itself; never registered.
struct Plain : engine::Component {};

class ObjectTemplateTest : public ::testing::Test {
protected:
    ObjectTemplateTest() {
        engine::SetLogSink(&log);
        g_journal = &journal;
        ComponentFactory::Register<Label>("Label");
        ComponentFactory::Register<Link>("Link");
    }
    ~ObjectTemplateTest() override {
        g_journal = nullptr;
        engine::SetLogSink(nullptr);
    }

    std::shared_ptr<const ObjectTemplate> parse(const std::string& json) {
        std::string error;
        auto result = ObjectTemplate::Parse(json, "Prefab/UI/Shop", &error);
        EXPECT_TRUE(result) << error;
        return result;
    }

    engine::MemoryLogSink log;
    std::vector<std::string> journal;
    engine::Engine engine;
};

const char* kShop = R"json({
  "name": "Shop",
  "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
  "components": [{"type": "Label", "properties": {"text": "shop", "size": 12, "alpha": 0.5,
                  "bold": true, "offset": [1, 0, -1], "pivot": [0.5, 1], "tags": ["a", "b"],
                  "extra": {"clips": [{"name": "open", "length": 0.25}]}}}],
  "children": [
    {"name": "Panel", "children": [
      {"name": "Close (1)", "active": false, "components": [{"type": "Label", "enabled": false}]}]},
    {"name": "Footer", "transform": {"rotation": [0, 0, 0.7071068, 0.7071068]},
     "components": [{"type": "Link", "properties": {
        "target": {"$ref": "Panel/Close (1)"},
        "label": {"$ref": "", "component": "Label"},
        "targets": [{"$ref": "Panel"}, {"$ref": "Footer"}]}}]}
  ]
})json";

TEST_F(ObjectTemplateTest, CopiesTheTreeWithNamesFlagsTransformsAndProperties) {
    auto shop = parse(kShop);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->Name(), "Prefab/UI/Shop");
    EXPECT_EQ(shop->RootName(), "Shop");
    EXPECT_EQ(shop->NodeCount(), 4);

    Object& parent = engine.CreateObject("Layer");
    Object& copy = engine::Instantiate(*shop, &parent);
    EXPECT_EQ(copy.Name(), "Shop(Clone)");
    EXPECT_EQ(copy.Parent(), &parent);
    ASSERT_EQ(copy.ChildCount(), 2);
    EXPECT_EQ(copy.Child(0)->Name(), "Panel");  // children keep their order and plain names
    EXPECT_EQ(copy.Child(1)->Name(), "Footer");
    EXPECT_EQ(copy.GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(copy.GetTransform().LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_FLOAT_EQ(copy.Child(1)->GetTransform().LocalRotation().z, 0.7071068f);
    EXPECT_EQ(copy.Child(0)->GetTransform().LocalScale(), Vector3::One());

    const Label* label = copy.GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "shop");
    EXPECT_EQ(label->size, 12);
    EXPECT_FLOAT_EQ(label->alpha, 0.5f);
    EXPECT_TRUE(label->bold);
    EXPECT_EQ(label->offset, (Vector3{1, 0, -1}));
    EXPECT_EQ(label->pivot, (engine::Vector2{0.5f, 1.f}));
    EXPECT_EQ(label->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(label->extra, R"({"clips":[{"length":0.25,"name":"open"}]})");

    Object* close = copy.Find("Panel/Close (1)");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->ActiveSelf());
    const Label* close_label = close->GetComponent<Label>();
    ASSERT_NE(close_label, nullptr);
    EXPECT_FALSE(close_label->Enabled());
    EXPECT_EQ(close_label->text, "none");  // no properties: every value is the component's own
    EXPECT_EQ(close_label->size, -1);
    EXPECT_EQ(close_label->offset, (Vector3{9, 9, 9}));

    Object& at = engine::Instantiate(*shop, nullptr, Vector3{5, 6, 7});
    EXPECT_EQ(at.Parent(), nullptr);
    EXPECT_EQ(at.GetTransform().LocalPosition(), (Vector3{5, 6, 7}));
    EXPECT_FALSE(log.Contains("ObjectTemplate"));  // nothing was reported
}

TEST_F(ObjectTemplateTest, ReferencesReadAsThePartsOfTheirOwnCopy) {
    auto shop = parse(kShop);
    ASSERT_TRUE(shop);
    Object& first = engine::Instantiate(*shop, nullptr);
    Object& second = engine::Instantiate(*shop, nullptr);
    for (Object* copy : {&first, &second}) {
        const Link* link = copy->Find("Footer")->GetComponent<Link>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->target, copy->Find("Panel/Close (1)"));
        EXPECT_EQ(link->label, copy->GetComponent<Label>());
        EXPECT_EQ(link->targets, (std::vector<Object*>{copy->Find("Panel"), copy->Find("Footer")}));
    }
}

TEST_F(ObjectTemplateTest, ComponentsAreEnabledOnlyOnceTheirPropertiesAreSet) {
    auto shop = parse(kShop);
    ASSERT_TRUE(shop);
    engine::Instantiate(*shop, nullptr);
    // Awake comes as each is attached; OnEnable after every property is in; the disabled label on the
    // inactive node is never enabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Shop(Clone) 'none'", "awake Close (1) 'none'",
                                                 "enable Shop(Clone) 'shop'"}));

    journal.clear();
    auto hidden = parse(R"({"name": "Hidden", "active": false,
                            "components": [{"type": "Label", "properties": {"text": "x"}}]})");
    ASSERT_TRUE(hidden);
    Object& copy = engine::Instantiate(*hidden, nullptr);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Hidden(Clone) 'none'"}));
    copy.SetActive(true);
    EXPECT_EQ(journal.back(), "enable Hidden(Clone) 'x'");
}

TEST_F(ObjectTemplateTest, ValuesOfTheWrongKindReadAsTheFallbackAndAreReported) {
    auto odd = parse(R"({"name": "Odd", "components": [{"type": "Label", "properties": {
        "text": 5, "size": 3000000000, "alpha": "half", "bold": 1, "offset": [1, 2],
        "tags": ["a", 2]}}]})");
    ASSERT_TRUE(odd);
    const Label* label = engine::Instantiate(*odd, nullptr).GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "none");
    EXPECT_EQ(label->size, -1);
    EXPECT_FLOAT_EQ(label->alpha, 1.f);
    EXPECT_FALSE(label->bold);
    EXPECT_EQ(label->offset, (Vector3{9, 9, 9}));
    EXPECT_TRUE(label->tags.empty());
    EXPECT_TRUE(log.Contains("ObjectTemplate Prefab/UI/Shop: the root \"Odd\" Label.text is not a text"));
    EXPECT_TRUE(log.Contains("Label.size is not a 32-bit whole number"));
    EXPECT_TRUE(log.Contains("Label.tags is not a list of texts"));
    EXPECT_EQ(log.Lines().size(), 6u);
}

struct FailCase {
    const char* name;
    std::string json;
    const char* fragment;
};

TEST_F(ObjectTemplateTest, RefusesBrokenTemplatesWithAClearReason) {
    std::string deep = R"({"name": "n")";
    for (int i = 0; i < 120; ++i) deep += R"(, "children": [{"name": "n")";
    for (int i = 0; i < 120; ++i) deep += "}]";
    deep += "}";
    const FailCase cases[] = {
        {"malformed JSON", R"({"name": "A", )", "malformed JSON"},
        {"not an object", R"(["A"])", "the root is not an object"},
        {"unknown component",
         R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Buton"}]}]})",
         "node \"B\": unknown component type \"Buton\""},
        {"no name", R"({"children": []})", "the root has no \"name\" text"},
        {"name with a slash", R"({"name": "A", "children": [{"name": "B/C"}]})", "has the name \"B/C\""},
        {"unknown node key", R"({"name": "A", "childs": []})", "unknown key \"childs\""},
        {"bad transform", R"({"name": "A", "transform": {"position": [1, 2]}})",
         "transform \"position\" is not a list of 3 numbers"},
        {"flag not a bool", R"({"name": "A", "active": 1})", "\"active\" is not true or false"},
        {"component without type", R"({"name": "A", "components": [{"properties": {}}]})",
         "a component has no \"type\" text"},
        {"enabled on a plain component",
         R"({"name": "A", "components": [{"type": "Link", "enabled": true}]})",
         "the type has no enabled flag"},
        {"reference to a missing node",
         R"({"name": "A", "components": [{"type": "Link", "properties": {"target": {"$ref": "B"}}}]})",
         "Link.target: no node \"B\" for the reference"},
        {"ambiguous reference",
         R"({"name": "A", "children": [{"name": "B"}, {"name": "B"}],
             "components": [{"type": "Link", "properties": {"targets": [{"$ref": "B"}]}}]})",
         "the reference \"B\" names more than one node"},
        {"reference to a missing component",
         R"({"name": "A", "children": [{"name": "B"}],
             "components": [{"type": "Link", "properties": {"label": {"$ref": "B", "component": "Label"}}}]})",
         "node \"B\" has no Label for the reference"},
        {"resolved form in the text",
         R"({"name": "A", "components": [{"type": "Link", "properties": {"target": {"$node": 7}}}]})",
         "are reserved"},
        {"too deep", deep, "nested deeper than 100"},
        {"a property nested too deep",
         R"({"name": "A", "components": [{"type": "Link", "properties": {"x": )" + std::string(100000, '[') +
             std::string(100000, ']') + "}}]}",
         "JSON nested deeper than 432"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = "stale";
        EXPECT_EQ(ObjectTemplate::Parse(c.json, "Prefab/UI/Bad", &error), nullptr);
        EXPECT_TRUE(error.starts_with("ObjectTemplate Prefab/UI/Bad: ")) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    EXPECT_TRUE(log.Lines().empty());  // with an error text to fill, nothing goes to the log

    EXPECT_EQ(ObjectTemplate::Parse(R"({"name": "A", "components": [{"type": "Nope"}]})", "Prefab/X"),
              nullptr);
    EXPECT_TRUE(log.Contains("ObjectTemplate Prefab/X: the root \"A\": unknown component type \"Nope\""));
}

// The depth limit counts every container the text opens, property values included: the deepest
// text it allows is read, one level more is refused, and brackets inside texts (after escaped quotes
// and backslashes, which end no text and one text) count for nothing.
TEST_F(ObjectTemplateTest, TheDepthLimitHoldsToTheLevel) {
    // Four containers lie around the value of "x": the root, its components, the component, its
    // properties.
    const auto with_property = [](const std::string& before, int brackets) {
        return R"({"name": "A", "components": [{"type": "Link", "properties": {)" + before + R"("x": )" +
               std::string(static_cast<std::size_t>(brackets), '[') +
               std::string(static_cast<std::size_t>(brackets), ']') + "}}]}";
    };
    struct Case {
        const char* name;
        std::string json;
        bool read;
    };
    const std::string in_texts =
        R"("a": "say \"[[[[\"", "b": "a\\", "c": ")" + std::string(1000, '[') + R"(", )";
    const Case cases[] = {
        {"the deepest allowed", with_property("", 429), true},
        {"one level deeper", with_property("", 430), false},
        {"brackets inside texts", with_property(in_texts, 429), true},
        {"one level deeper after texts with escapes", with_property(in_texts, 430), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = "stale";
        const auto parsed = ObjectTemplate::Parse(c.json, "Prefab/UI/Deep", &error);
        EXPECT_EQ(parsed != nullptr, c.read) << error;
        if (c.read)
            EXPECT_EQ(error, "");
        else
            EXPECT_EQ(error, "ObjectTemplate Prefab/UI/Deep: JSON nested deeper than 432");
    }
}

TEST_F(ObjectTemplateTest, AnswersWhichNodesItHolds) {
    auto shop = parse(kShop);
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->HasNode(""));
    EXPECT_TRUE(shop->HasNode("Panel/Close (1)"));
    EXPECT_TRUE(shop->HasNode("/Panel//Close (1)/"));  // read as Object::Find reads paths
    EXPECT_FALSE(shop->HasNode("Close (1)"));
    EXPECT_FALSE(shop->HasNode("Panel/Missing"));
}

// The reader lets its buffers go after a large text: large and small texts read in turn, given
// where they lie or to be copied, read alike every time.
TEST_F(ObjectTemplateTest, LargeAndSmallTextsReadInTurnReadAlikeEveryTime) {
    std::string large = R"({"name": "Field", "children": [)";
    for (int i = 0; i < 3000; ++i)
        large += std::string(i ? ", " : "") + R"({"name": "Leaf)" + std::to_string(i) +
                 R"(", "transform": {"position": [1, 2, 3]}})";
    large += "]}";
    ASSERT_GT(large.size(), std::size_t{64} << 10);
    const std::string small = kShop;
    for (const bool padded : {false, true}) {
        SCOPED_TRACE(padded ? "read where it lies" : "copied first");
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            for (const std::string* text :
                 std::initializer_list<const std::string*>{&large, &small, &large}) {
                std::string held = *text + std::string(ObjectTemplate::kReadPadding, '\0');
                const std::string_view json(held.data(), text->size());
                std::string error;
                const auto read = padded ? ObjectTemplate::ParsePadded(json, "Prefab/Field", &error)
                                         : ObjectTemplate::Parse(json, "Prefab/Field", &error);
                ASSERT_NE(read, nullptr) << error;
                if (text == &large) {
                    EXPECT_EQ(read->NodeCount(), 3001);
                    EXPECT_TRUE(read->HasNode("Leaf2999"));
                    Object& copy = engine::Instantiate(*read, &engine.CreateObject("Layer"));
                    ASSERT_EQ(copy.ChildCount(), 3000);
                    EXPECT_EQ(copy.Child(1234)->Name(), "Leaf1234");
                    EXPECT_EQ(copy.Child(2999)->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
                    engine.DestroyImmediate(*copy.Parent());
                } else {
                    EXPECT_TRUE(read->HasNode("Panel/Close (1)"));
                }
            }
        }
    }
}

TEST_F(ObjectTemplateTest, TheFactoryKnowsOnlyWhatWasRegistered) {
    EXPECT_TRUE(ComponentFactory::IsRegistered("Label"));
    EXPECT_FALSE(ComponentFactory::IsRegistered("label"));
    EXPECT_FALSE(ComponentFactory::IsRegistered("Plain"));
    EXPECT_TRUE(ComponentFactory::Register<Label>("Label"));  // the same type again: fine
    EXPECT_FALSE(ComponentFactory::Register<Link>("Label"));
    EXPECT_TRUE(log.Contains("ComponentFactory: \"Label\" is already the name of Label, not of Link"));
}

TEST_F(ObjectTemplateTest, CopiesALiveSubtreeWithItsComponentsAndInnerReferences) {
    Object& outside = engine.CreateObject("Outside");
    Object& source = engine.CreateObject("Coin");
    source.GetTransform().SetLocalPosition({4, 5, 6});
    auto& label = source.AddComponent<Label>();
    label.text = "live";
    label.size = 3;
    label.SetEnabled(false);
    Object& icon = source.CreateChild("Icon");
    icon.SetActive(false);
    icon.GetTransform().SetLocalScale({3, 3, 3});
    Object& gone = source.CreateChild("Gone");
    engine.Destroy(gone);  // marked: not copied
    auto& link = icon.AddComponent<Link>();
    link.target = &icon;
    link.label = &label;
    link.targets = {&source, &outside};
    link.weak = &icon;
    icon.AddComponent<Plain>();
    journal.clear();

    Object& copy = engine::Instantiate(source, &source);  // even under the source itself
    EXPECT_EQ(copy.Name(), "Coin(Clone)");
    EXPECT_EQ(copy.Parent(), &source);
    EXPECT_EQ(copy.GetTransform().LocalPosition(), (Vector3{4, 5, 6}));
    ASSERT_EQ(copy.ChildCount(), 1);
    Object* copied_icon = copy.Find("Icon");
    ASSERT_NE(copied_icon, nullptr);
    EXPECT_FALSE(copied_icon->ActiveSelf());
    EXPECT_EQ(copied_icon->GetTransform().LocalScale(), (Vector3{3, 3, 3}));

    const Label* copied_label = copy.GetComponent<Label>();
    ASSERT_NE(copied_label, nullptr);
    EXPECT_NE(copied_label, &label);
    EXPECT_EQ(copied_label->text, "live");
    EXPECT_EQ(copied_label->size, 3);
    EXPECT_FALSE(copied_label->Enabled());

    const Link* copied_link = copied_icon->GetComponent<Link>();
    ASSERT_NE(copied_link, nullptr);
    EXPECT_EQ(copied_link->target, copied_icon);  // inside the copy: turned to the copy
    EXPECT_EQ(copied_link->label, copied_label);
    EXPECT_EQ(copied_link->targets, (std::vector<Object*>{&copy, &outside}));  // outside: kept
    EXPECT_EQ(copied_link->weak.Get(), copied_icon);

    EXPECT_EQ(copied_icon->GetComponent<Plain>(), nullptr);
    EXPECT_TRUE(
        log.Contains("Instantiate: Plain on Coin/Icon cannot copy itself and is left out of the copy"));
    // The source is untouched: the copy is its only new child.
    EXPECT_EQ(source.ChildCount(), 3);
    EXPECT_EQ(icon.GetComponent<Link>()->target, &icon);

    // The copy tells behaviours from plain components as the source does.
    const Component& plain = *icon.GetComponent<Plain>();
    EXPECT_EQ(plain.AsBehaviour(), nullptr);
    EXPECT_EQ(static_cast<const Component&>(label).AsBehaviour(), &label);
    EXPECT_EQ(const_cast<Label*>(copied_label)->AsBehaviour(), copied_label);
}

// Components marked for destruction stand on their objects until the frame's end; a copy made before
// then leaves them out, keeps the order of the rest, and sizes its block for what it copies alone.
TEST_F(ObjectTemplateTest, ACopyLeavesOutComponentsMarkedForDestruction) {
    Object& source = engine.CreateObject("Source");
    Object& child = source.CreateChild("Child");
    auto& first = source.AddComponent<Label>();
    first.text = "first";
    engine.Destroy(source.AddComponent<Label>());
    source.AddComponent<Label>().text = "third";
    auto& link = child.AddComponent<Link>();
    link.target = &child;
    engine.Destroy(child.AddComponent<Label>());
    ASSERT_EQ(source.ComponentCount(), 3);
    ASSERT_EQ(child.ComponentCount(), 2);
    const auto start = engine::node_memory::ThreadCounts();

    Object& copy = engine::Instantiate(source, nullptr);
    const auto now = engine::node_memory::ThreadCounts();
    EXPECT_EQ(now.heap_places, start.heap_places) << "every part in the copy's block";
    ASSERT_EQ(copy.ComponentCount(), 2);
    EXPECT_EQ(static_cast<const Label&>(copy.ComponentAt(0)).text, "first");
    EXPECT_EQ(static_cast<const Label&>(copy.ComponentAt(1)).text, "third");
    Object& copied_child = *copy.Find("Child");
    ASSERT_EQ(copied_child.ComponentCount(), 1);
    EXPECT_EQ(copied_child.GetComponent<Link>()->target, &copied_child);
}

// A copy of a live subtree makes its nodes and components as a template build does, depth first with
// each node's children in their order: its components hear Awake in that order, and they lie in the
// copy's block in it, so that a later copy of the copy reads the block front to back. Seeded trees,
// with nodes and components marked for destruction left out, each compared with a plain walk of its
// source, and the copy's own copy with the copy.
TEST_F(ObjectTemplateTest, ACopyMakesItsPartsDepthFirstAndLaysThemOutInThatOrder) {
    struct Walked {
        std::vector<std::string> names;   // each node met, as "name/child count"
        std::vector<std::string> awakes;  // what the Awake of each label's copy notes, in order
        std::vector<const void*> nodes;   // below the root
        std::vector<const void*> labels;
    };
    const auto walk = [](const Object& root) {
        Walked out;
        const auto visit = [&](const auto& self, const Object& node, bool is_root) -> void {
            int children = 0;
            for (int c = 0; c < node.ChildCount(); ++c) children += node.Child(c)->IsDestroyed() ? 0 : 1;
            out.names.push_back(node.Name() + "/" + std::to_string(children));
            if (!is_root) out.nodes.push_back(&node);
            for (int k = 0; k < node.ComponentCount(); ++k)
                if (const Component& c = node.ComponentAt(k); !c.IsDestroyed()) {
                    out.awakes.push_back("awake " + (is_root ? node.Name() + "(Clone)" : node.Name()) +
                                         " 'none'");
                    out.labels.push_back(&c);
                }
            for (int c = 0; c < node.ChildCount(); ++c)
                if (const Object& child = *node.Child(c); !child.IsDestroyed()) self(self, child, false);
        };
        visit(visit, root, true);
        return out;
    };
    const auto awakes_noted = [&] {
        std::vector<std::string> out;
        for (const std::string& line : journal)
            if (line.rfind("awake ", 0) == 0) out.push_back(line);
        return out;
    };
    // Of the places in the block of the first, whether they follow each other (a place that the plan
    // left no room for comes from the heap, wherever that puts it).
    const auto in_order = [](const std::vector<const void*>& places) {
        const auto block_of = [](const void* place) {
            return (static_cast<const engine::node_memory::detail::PlaceHead*>(place) - 1)->block;
        };
        std::vector<const void*> in_block;
        for (const void* place : places)
            if (block_of(place) == block_of(places.front())) in_block.push_back(place);
        return in_block.size() + 1 >= places.size() &&
               std::is_sorted(in_block.begin(), in_block.end(), std::less<const void*>{});
    };
    // Copies `of`, whose walk was `from`: the copy has the same tree under its new name, its parts heard
    // Awake in the order they are walked, and they lie in that order.
    const auto copy_and_check = [&](Object& of, const Walked& from) -> std::pair<Object*, Walked> {
        journal.clear();
        Object& copy = engine::Instantiate(of, nullptr);
        Walked made = walk(copy);
        std::vector<std::string> expected_names = from.names;
        expected_names.front() = of.Name() + "(Clone)" + expected_names.front().substr(of.Name().size());
        EXPECT_EQ(made.names, expected_names);
        EXPECT_EQ(awakes_noted(), from.awakes);
        EXPECT_TRUE(in_order(made.nodes)) << "the copy's nodes lie in the order they are walked";
        EXPECT_TRUE(in_order(made.labels)) << "the copy's components lie in the order they are walked";
        return {&copy, std::move(made)};
    };
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Object& source = engine.CreateObject("Tree");
        std::vector<Object*> nodes{&source};
        // Small enough for the copy's plan to fit one block, whose places follow each other.
        for (int i = 1; i < 40; ++i)
            nodes.push_back(&nodes[rng() % nodes.size()]->CreateChild("n" + std::to_string(i)));
        for (Object* node : nodes)
            for (unsigned k = rng() % 3; k > 0; --k) node->AddComponent<Label>().text = node->Name();
        for (int marked = 0; marked < 3; ++marked) {
            Object& node = *nodes[1 + rng() % (nodes.size() - 1)];
            if (rng() % 2 == 0 || node.ComponentCount() == 0)
                engine.Destroy(node);
            else
                engine.Destroy(node.ComponentAt(0));
        }
        const auto [copy, made] = copy_and_check(source, walk(source));
        copy_and_check(*copy, made);
    }
}

// Asks its properties for a fixed list of names, to see what each look-up answers.
struct Asker : engine::Component {
    std::vector<std::string> answers;
    static void VisitFields(engine::FieldVisitor<Asker> auto& v) { v.Property(&Asker::ask); }
    static void ask(Asker& asker, const TemplateProperties& p) {
        for (const char* key : {"a", "b", "ab", "ba", "abc", "", "k7", "k8", "k11", "zz"})
            asker.answers.push_back(p.Has(key) ? p.GetString(key, "?") : "-");
    }
};

// A few members and many are looked up by different means; both find every name they hold, the empty
// one too, and nothing for a name that only shares a length or a start with one of them.
TEST_F(ObjectTemplateTest, PropertiesAreFoundByTheirWholeNameInSmallAndLargeObjects) {
    ComponentFactory::Register<Asker>("Asker");
    struct Case {
        std::string properties;
        std::vector<std::string> answers;
    };
    const std::vector<Case> cases{
        {R"({"a": "1", "ab": "2", "ba": "3", "": "e"})", {"1", "-", "2", "3", "-", "e", "-", "-", "-", "-"}},
        {R"({"a": "1", "ab": "2", "ba": "3", "": "e", "k0": "0", "k1": "1", "k2": "2", "k3": "3",
             "k4": "4", "k5": "5", "k6": "6", "k7": "7", "k8": "8"})",
         {"1", "-", "2", "3", "-", "e", "7", "8", "-", "-"}},
        {R"({})", {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        // Many members written against name order, some names the start of others and some past ASCII
        // (which order after it): the search finds each only when they were put in byte order.
        {R"({"zz": "9", "\u00e9": "x", "abc": "c", "k8": "8", "ab": "2", "k11": "11", "a": "1",
             "\u00e9a": "y", "": "e", "k7": "7", "ba": "3", "\u00ff": "z"})",
         {"1", "-", "2", "3", "c", "e", "7", "8", "11", "9"}},
    };
    for (const Case& c : cases) {
        auto source =
            parse(R"({"name": "A", "components": [{"type": "Asker", "properties": )" + c.properties + "}]}");
        ASSERT_TRUE(source);
        Object& copy = engine::Instantiate(*source, nullptr);
        EXPECT_EQ(copy.GetComponent<Asker>()->answers, c.answers) << c.properties;
    }
}

// Asks for the names a test gives it, each answered as its text or "-".
struct NameAsker : engine::Component {
    static inline std::vector<std::string> keys;
    std::vector<std::string> answers;
    static void VisitFields(engine::FieldVisitor<NameAsker> auto& v) { v.Property(&NameAsker::ask); }
    static void ask(NameAsker& asker, const TemplateProperties& p) {
        for (const std::string& key : keys) asker.answers.push_back(p.GetString(key, "-"));
    }
};

// Names of one length that differ in a single byte, wherever it lies (the first, one where words of
// a compare meet, the last), are told apart, among a few members and among many.
TEST_F(ObjectTemplateTest, PropertiesOfOneLengthAreToldApartByEachByte) {
    ComponentFactory::Register<NameAsker>("NameAsker");
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (const std::size_t length : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 24u, 25u}) {
        for (const int others : {0, 12}) {  // a few members in all, or more than a quick pass reads
            SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(others) + " others");
            const std::string held = letters.substr(0, length);
            std::string neighbour = held;  // held too, differing in the last byte
            neighbour.back() = 'Z';
            std::string properties = "{\"" + held + "\": \"held\", \"" + neighbour + "\": \"neighbour\"";
            for (int i = 0; i < others; ++i)
                properties += ", \"" + std::string(length, 'q') + std::to_string(i) + "\": \"other\"";
            properties += "}";
            NameAsker::keys = {held, neighbour};
            std::vector<std::string> expected = {"held", "neighbour"};
            for (std::size_t at = 0; at < length; ++at) {
                std::string near = held;
                near[at] = 'Y';
                NameAsker::keys.push_back(near);
                expected.push_back("-");
            }
            auto source = parse(R"({"name": "A", "components": [{"type": "NameAsker", "properties": )" +
                                properties + "}]}");
            ASSERT_TRUE(source) << properties;
            Object& copy = engine::Instantiate(*source, nullptr);
            EXPECT_EQ(copy.GetComponent<NameAsker>()->answers, expected) << properties;
        }
    }
}

// Asks for "n0" to "n79" by every means a reader has.
struct ManyAsker : engine::Component {
    std::vector<std::string> answers;
    static void VisitFields(engine::FieldVisitor<ManyAsker> auto& v) { v.Property(&ManyAsker::ask); }
    static void ask(ManyAsker& asker, const TemplateProperties& p) {
        for (int i = 0; i < 80; ++i) {
            const std::string key = "n" + std::to_string(i);
            const auto view = p.Find<std::string_view>(key);
            const std::string json = p.GetJson(key);
            const bool has = p.Has(key);
            if (has != view.has_value() || has != !json.empty() || has != !p.GetJsonValue(key).is_null())
                asker.answers.push_back("disagree");
            else
                asker.answers.push_back(view ? std::string(*view) + json : "-");
        }
    }
};

// With many members most names asked for share what a quick test of a name looks at with one that is
// there: every name held is still found, by each way of asking, and no name that is not.
TEST_F(ObjectTemplateTest, PropertiesWithManyMembersAnswerEveryNameAsked) {
    ComponentFactory::Register<ManyAsker>("ManyAsker");
    for (const int held : {0, 1, 7, 40}) {
        std::string properties = "{";
        std::vector<std::string> expected;
        for (int i = 0; i < 80; ++i) {
            const std::string value = "v" + std::to_string(i);
            if (i < held)
                properties += (i ? ", " : "") + ("\"n" + std::to_string(i) + "\": \"" + value + "\"");
            expected.push_back(i < held ? value + "\"" + value + "\"" : "-");
        }
        auto source = parse(R"({"name": "A", "components": [{"type": "ManyAsker", "properties": )" +
                            properties + "}}]}");
        ASSERT_TRUE(source) << properties;
        Object& copy = engine::Instantiate(*source, nullptr);
        EXPECT_EQ(copy.GetComponent<ManyAsker>()->answers, expected) << properties;
    }
}

// Copies a source it is given when it wakes, so a copy is made while another is being built.
struct Nester : engine::Component {
    static inline const Object* copy_on_awake = nullptr;
    static inline Object* made = nullptr;
    int depth = 0;
    static void VisitFields(engine::FieldVisitor<Nester> auto& v) { v.State(&Nester::depth); }
    void Awake() override {
        if (const Object* source = std::exchange(copy_on_awake, nullptr))
            made = &engine::Instantiate(*source, nullptr);
    }
};

// What a copy of `source` must be, worked out from the source alone: the same names, flags and
// transforms, the same listed components in order with their fields and enabled flags, and each
// reference into the source turned to its counterpart while one to anything else is kept.
void ExpectCopyOf(const Object& source, const Object& copy) {
    std::vector<std::pair<const Object*, const Object*>> nodes{{&source, &copy}};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto [from, to] = nodes[i];
        ASSERT_EQ(to->ChildCount(), from->ChildCount()) << from->Name();
        for (int c = 0; c < from->ChildCount(); ++c) nodes.emplace_back(from->Child(c), to->Child(c));
    }
    auto counterpart = [&](const Object* target) -> const Object* {
        for (const auto& [from, to] : nodes)
            if (from == target) return to;
        return target;
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto [from, to] = nodes[i];
        SCOPED_TRACE(from->Name());
        EXPECT_EQ(to->Name(), i == 0 ? from->Name() + "(Clone)" : from->Name());
        EXPECT_EQ(to->ActiveSelf(), from->ActiveSelf());
        EXPECT_EQ(to->GetTransform().LocalPosition(), from->GetTransform().LocalPosition());
        EXPECT_EQ(to->GetTransform().LocalScale(), from->GetTransform().LocalScale());
        ASSERT_EQ(to->ComponentCount(), from->ComponentCount());
        for (int c = 0; c < from->ComponentCount(); ++c) {
            const Component& a = from->ComponentAt(c);
            const Component& b = to->ComponentAt(c);
            ASSERT_EQ(typeid(a), typeid(b));
            if (const auto* label = dynamic_cast<const Label*>(&a)) {
                const auto& copied = static_cast<const Label&>(b);
                EXPECT_EQ(copied.text, label->text);
                EXPECT_EQ(copied.size, label->size);
                EXPECT_EQ(copied.Enabled(), label->Enabled());
            } else if (const auto* link = dynamic_cast<const Link*>(&a)) {
                const auto& copied = static_cast<const Link&>(b);
                EXPECT_EQ(copied.target, counterpart(link->target));
                ASSERT_EQ(copied.targets.size(), link->targets.size());
                for (std::size_t t = 0; t < link->targets.size(); ++t)
                    EXPECT_EQ(copied.targets[t], counterpart(link->targets[t]));
            } else if (const auto* nester = dynamic_cast<const Nester*>(&a)) {
                EXPECT_EQ(static_cast<const Nester&>(b).depth, nester->depth);
            }
        }
    }
}

// Copies of live subtrees of every size, one after another, some made while another is being built
// and some freed again: each is a copy of its own source alone, whatever the copies before it held,
// and a reference to a node another copy mapped stays as it was.
TEST_F(ObjectTemplateTest, EachCopyOfALiveSubtreeHoldsItsOwnSourceAlone) {
    std::mt19937 random(59);
    auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Object*> all;  // every node of every source, for links to point anywhere
    std::vector<Object*> sources;
    for (int t = 0; t < 6; ++t) {
        Object& top = engine.CreateObject("T" + std::to_string(t));
        std::vector<Object*> tree{&top};
        for (int n = draw(0, 3 + t * 12); n > 0; --n) {
            Object& node = tree[static_cast<std::size_t>(draw(0, static_cast<int>(tree.size()) - 1))]->CreateChild(
                "N" + std::to_string(tree.size()));
            node.GetTransform().SetLocalPosition({static_cast<float>(draw(-9, 9)), 0, 1});
            if (draw(0, 4) == 0) node.SetActive(false);
            tree.push_back(&node);
        }
        for (Object* node : tree) {
            if (draw(0, 2) == 0) {
                auto& label = node->AddComponent<Label>();
                label.text = node->Name();
                label.size = draw(0, 99);
                if (draw(0, 3) == 0) label.SetEnabled(false);
            }
            if (draw(0, 3) == 0) node->AddComponent<Nester>().depth = draw(1, 5);
        }
        all.insert(all.end(), tree.begin(), tree.end());
        sources.push_back(&top);
    }
    // Links last, so each may point into its own tree, into another or nowhere.
    for (Object* node : all)
        if (draw(0, 1) == 0) {
            auto& link = node->AddComponent<Link>();
            auto anywhere = [&]() -> Object* {
                const int at = draw(-1, static_cast<int>(all.size()) - 1);
                return at < 0 ? nullptr : all[static_cast<std::size_t>(at)];
            };
            link.target = anywhere();
            for (int n = draw(0, 3); n > 0; --n) link.targets.push_back(anywhere());
        }
    std::vector<Object*> copies;
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const Object& source = *sources[static_cast<std::size_t>(draw(0, 5))];
        const Object* nested = draw(0, 2) == 0 ? sources[static_cast<std::size_t>(draw(0, 5))] : nullptr;
        Nester::copy_on_awake = nested;
        Nester::made = nullptr;
        Object& copy = engine::Instantiate(source, nullptr);
        ExpectCopyOf(source, copy);
        if (nested && !Nester::copy_on_awake) {
            ASSERT_NE(Nester::made, nullptr);
            ExpectCopyOf(*nested, *Nester::made);
            copies.push_back(Nester::made);
        }
        Nester::copy_on_awake = nullptr;
        copies.push_back(&copy);
        // Freed again now and then, so later copies take memory earlier ones held.
        while (!copies.empty() && draw(0, 2) == 0) {
            const auto at = copies.begin() + draw(0, static_cast<int>(copies.size()) - 1);
            engine.DestroyImmediate(**at);
            copies.erase(at);
        }
        if (HasFatalFailure()) return;
    }
}

// A copy's shape as a text: names, flags, listed components with their fields, children in order.
std::string ShapeOf(const Object& node) {
    std::string out = node.Name() + (node.ActiveSelf() ? "+" : "-") + "[";
    for (int c = 0; c < node.ComponentCount(); ++c) {
        const Component& component = node.ComponentAt(c);
        if (const auto* label = dynamic_cast<const Label*>(&component))
            out +=
                "Label:" + label->text + ":" + std::to_string(label->size) + (label->Enabled() ? "+" : "-");
        else
            out += engine::TypeName(typeid(component));
        out += component.IsDestroyed() ? "!," : ",";
    }
    out += "]{";
    for (int c = 0; c < node.ChildCount(); ++c) out += ShapeOf(*node.Child(c)) + ",";
    return out + "}";
}

// A copy that takes the source's shape from a kept plan makes what a copy that walks the source makes,
// at every step of seeded changes to the source: children and components added, marked, freed, moved
// and reordered, with and without a layout round closed between a change and the next copy.
TEST_F(ObjectTemplateTest, ACopyFromAKeptPlanMatchesAPlainCopyThroughSeededChanges) {
    for (const unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        Object& source = engine.CreateObject("Kept");
        for (int n = 0; n < 6; ++n)
            source.CreateChild("C" + std::to_string(n)).AddComponent<Label>().size = n;
        int named = 0;
        const auto nodes = [&](bool with_root) {
            std::vector<Object*> out;
            std::vector<Object*> pending{&source};
            while (!pending.empty()) {
                Object* at = pending.back();
                pending.pop_back();
                if (at->IsDestroyed()) continue;
                if (with_root || at != &source) out.push_back(at);
                for (int c = 0; c < at->ChildCount(); ++c) pending.push_back(at->Child(c));
            }
            return out;
        };
        const auto pick = [&](const std::vector<Object*>& from) {
            return from[static_cast<std::size_t>(draw(0, static_cast<int>(from.size()) - 1))];
        };
        engine::CopyPlan plan;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const std::vector<Object*> all = nodes(true);
            const std::vector<Object*> inner = nodes(false);
            switch (draw(0, 10)) {
                case 0:
                    pick(all)->CreateChild("N" + std::to_string(++named));
                    break;
                case 1: {
                    auto& label = pick(all)->AddComponent<Label>();
                    label.text = "L" + std::to_string(++named);
                    if (draw(0, 2) == 0) label.SetEnabled(false);
                    break;
                }
                case 2:
                    if (Object* at = pick(all); at->ComponentCount() > 0)
                        engine.Destroy(at->ComponentAt(draw(0, at->ComponentCount() - 1)));
                    break;
                case 3:
                    if (inner.size() > 3) engine.DestroyImmediate(*pick(inner));
                    break;
                case 4:
                    if (inner.size() > 3) engine.Destroy(*pick(inner));
                    break;
                case 5:
                    if (!inner.empty()) pick(inner)->SetSiblingIndex(draw(0, 4));
                    break;
                case 6:
                    if (!inner.empty()) pick(inner)->SetParent(pick(all));  // refused under its own subtree
                    break;
                case 7:
                    pick(all)->SetName("R" + std::to_string(++named));
                    break;
                case 8:
                    if (!inner.empty()) pick(inner)->SetActive(draw(0, 1) == 0);
                    break;
                case 9:
                    engine.RunFrame(0.f);
                    break;
                default:
                    engine::CloseLayoutRound();
                    break;
            }
            // Now and then copied twice over, the second time with nothing changed in between.
            for (int again = draw(0, 3) == 0 ? 2 : 1; again > 0; --again) {
                Object& planned = engine::Instantiate(source, nullptr, plan);
                Object& plain = engine::Instantiate(source, nullptr);
                ASSERT_EQ(ShapeOf(planned), ShapeOf(plain));
                engine.DestroyImmediate(planned);
                engine.DestroyImmediate(plain);
            }
        }
        engine.DestroyImmediate(source);
    }
}

// Copies its own source from its Awake with the plan the copy that made it was given.
struct PlanNester : engine::Component {
    static inline engine::CopyPlan* plan = nullptr;
    static inline const Object* source = nullptr;
    static inline Object* made = nullptr;
    static void VisitFields(engine::FieldVisitor<PlanNester> auto&) {}
    void Awake() override {
        if (engine::CopyPlan* with = std::exchange(plan, nullptr))
            made = &engine::Instantiate(*source, nullptr, *with);
    }
};

// A copy made from a hook while the plan is with the copy being built walks its source itself and
// makes what a plain copy makes, and the outer copy, and the next one from the plan, do too.
TEST_F(ObjectTemplateTest, ACopyMadeWhileItsPlanIsInUseMakesWhatAPlainCopyMakes) {
    Object& source = engine.CreateObject("Kept");
    for (int n = 0; n < 4; ++n) source.CreateChild("C" + std::to_string(n)).AddComponent<Label>().size = n;
    source.Child(2)->AddComponent<PlanNester>();
    engine::CopyPlan plan;
    engine::CloseLayoutRound();
    Object& plain = engine::Instantiate(source, nullptr);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        PlanNester::plan = &plan;
        PlanNester::source = &source;
        PlanNester::made = nullptr;
        Object& outer = engine::Instantiate(source, nullptr, plan);
        ASSERT_NE(PlanNester::made, nullptr);
        EXPECT_EQ(ShapeOf(*PlanNester::made), ShapeOf(plain));
        EXPECT_EQ(ShapeOf(outer), ShapeOf(plain));
        engine.DestroyImmediate(*PlanNester::made);
        engine.DestroyImmediate(outer);
        Object& next = engine::Instantiate(source, nullptr, plan);
        EXPECT_EQ(ShapeOf(next), ShapeOf(plain));
        engine.DestroyImmediate(next);
    }
    PlanNester::source = nullptr;
}

// The map is filled in build order, which is no order of addresses, and looked up once it stands; a
// pair added after a look-up, or a source added again, must still answer.
TEST_F(ObjectTemplateTest, ACopyMapAnswersEachSourcesLastCopyAndLeavesOthersAlone) {
    std::vector<Object*> sources, copies;
    for (int i = 0; i < 40; ++i) {
        sources.push_back(&engine.CreateObject("S" + std::to_string(i)));
        copies.push_back(&engine.CreateObject("C" + std::to_string(i)));
    }
    Object& stranger = engine.CreateObject("Stranger");
    auto& label = sources[0]->AddComponent<Label>();
    auto& label_copy = copies[0]->AddComponent<Label>();
    auto& other_label = stranger.AddComponent<Label>();

    engine::CopyMap map;
    map.Reserve(sources.size(), 1);
    for (size_t i = sources.size(); i-- > 0;) map.Add(*sources[i], *copies[i]);  // falling addresses
    map.Add(label, label_copy);
    for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(map.Map(sources[i]), copies[i]) << i;
    EXPECT_EQ(map.Map(&stranger), &stranger) << "outside the copy: kept";
    EXPECT_EQ(map.Map(static_cast<Object*>(nullptr)), nullptr);
    EXPECT_EQ(map.Map(&label), &label_copy);
    EXPECT_EQ(map.Map(&other_label), &other_label);
    EXPECT_EQ(map.Map(engine::Ref<Label>(&label)).Get(), &label_copy);

    // Added after the look-ups: a new source and a second copy of a known one, which wins.
    map.Add(stranger, *copies[5]);
    map.Add(*sources[7], *copies[8]);
    EXPECT_EQ(map.Map(&stranger), copies[5]);
    EXPECT_EQ(map.Map(sources[7]), copies[8]);
    EXPECT_EQ(map.Map(sources[6]), copies[6]);
    EXPECT_EQ(map.Map(sources[8]), copies[8]);
}

// A copy hands the map its own lists, to be taken only when a reference is first turned. Seeded runs of
// pairs added before and after that hand-over, sources added twice among them, and look-ups of
// sources, of copies and of strangers: every answer must be the one a plain table gives, in which the
// last pair added for a source wins and the handed lists stand where they were handed over, and the
// lists are taken once, at the first look-up or at the first pair added after them.
TEST_F(ObjectTemplateTest, ACopyMapThatTakesItsListsWhenFirstAskedAnswersAsAPlainTable) {
    struct Lists {
        std::vector<std::pair<Object*, Object*>> objects;
        std::vector<std::pair<Label*, Label*>> labels;
        int taken = 0;
        static void fill(const void* at, engine::CopyMap& map) {
            auto& lists = *static_cast<Lists*>(const_cast<void*>(at));
            ++lists.taken;
            for (auto [from, to] : lists.objects) map.Add(*from, *to);
            for (auto [from, to] : lists.labels) map.Add(*from, *to);
        }
    };
    std::vector<Object*> nodes;
    std::vector<Label*> labels;
    for (int i = 0; i < 48; ++i) {
        nodes.push_back(&engine.CreateObject("N" + std::to_string(i)));
        labels.push_back(&nodes.back()->AddComponent<Label>());
    }
    for (unsigned seed : {1u, 7u, 42u}) {
        std::mt19937 random(seed);
        const auto draw = [&](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
            engine::CopyMap map;
            std::map<const void*, void*> plain;  // the last copy added for each source
            const auto add = [&](int from, int to) {
                if (draw(1) == 0) {
                    map.Add(*nodes[static_cast<size_t>(from)], *nodes[static_cast<size_t>(to)]);
                    plain[nodes[static_cast<size_t>(from)]] = nodes[static_cast<size_t>(to)];
                } else {
                    map.Add(*labels[static_cast<size_t>(from)], *labels[static_cast<size_t>(to)]);
                    plain[labels[static_cast<size_t>(from)]] = labels[static_cast<size_t>(to)];
                }
            };
            for (int n = draw(3); n > 0; --n) add(draw(47), draw(47));
            // The handed lists hold each source once, in no order of addresses.
            Lists lists;
            std::vector<int> order(48);
            for (int i = 0; i < 48; ++i) order[static_cast<size_t>(i)] = i;
            std::shuffle(order.begin(), order.end(), random);
            for (int i = 0, n = draw(20); i < n; ++i) {
                const auto from = static_cast<size_t>(order[static_cast<size_t>(i)]);
                const auto to = static_cast<size_t>(draw(47));
                if (draw(1) == 0) {
                    lists.objects.emplace_back(nodes[from], nodes[to]);
                    plain[nodes[from]] = nodes[to];
                } else {
                    lists.labels.emplace_back(labels[from], labels[to]);
                    plain[labels[from]] = labels[to];
                }
            }
            map.FillWhenFirstLookedUp(&Lists::fill, &lists);
            for (int step = 0; step < 30; ++step) {
                if (draw(3) == 0) {
                    add(draw(47), draw(47));
                    EXPECT_EQ(lists.taken, 1) << "taken before the pair that follows them";
                    continue;
                }
                const auto at = static_cast<size_t>(draw(47));
                const auto expect = [&](const void* source) {
                    const auto found = plain.find(source);
                    return found == plain.end() ? source : found->second;
                };
                ASSERT_EQ(map.Map(nodes[at]), expect(nodes[at])) << "node " << at << ", step " << step;
                ASSERT_EQ(map.Map(static_cast<Component*>(labels[at])), expect(labels[at]))
                    << "label " << at << ", step " << step;
                EXPECT_EQ(lists.taken, 1);
            }
        }
    }
}

// A type whose properties fail, to see that no half-built copy stays behind.
struct Faulty : engine::Component {
    static void VisitFields(engine::FieldVisitor<Faulty> auto& v) { v.Property(&Faulty::fail); }
    static void fail(Faulty&, const TemplateProperties&) { throw std::runtime_error("no"); }
};

// A copy's objects and components are placed in one block of its own; a node destroyed alone, or
// moved out and kept, frees its own place, and the block goes when the last of them has.
TEST_F(ObjectTemplateTest, ACopyIsPlacedInOneBlockFreedWithItsLastPart) {
    auto shop = parse(kShop);
    ASSERT_TRUE(shop);
    Object& parent = engine.CreateObject("Layer");
    const auto counts = [start = engine::node_memory::ThreadCounts()] {
        const auto now = engine::node_memory::ThreadCounts();
        return std::vector<std::size_t>{
            now.blocks_made - start.blocks_made, now.blocks_freed - start.blocks_freed,
            now.block_places - start.block_places, now.heap_places - start.heap_places};
    };
    Object& copy = engine::Instantiate(*shop, &parent);
    // Four objects, three components and five lists of children or components, all in the block.
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 0, 12, 0}));
    Object& again = engine::Instantiate(copy, &parent);  // a copy of the live subtree: a block too
    EXPECT_EQ(counts(), (std::vector<std::size_t>{2, 0, 24, 0}));
    ASSERT_EQ(again.ChildCount(), 2);
    EXPECT_EQ(again.Child(1)->GetComponent<Link>()->target, again.Find("Panel/Close (1)"));

    // The panel with its button destroyed alone; the footer moved out to stay after its copy goes.
    engine.DestroyImmediate(*copy.Child(0));
    Object& footer = *copy.Child(0);
    footer.SetParent(nullptr);
    engine.DestroyImmediate(copy);
    EXPECT_EQ(counts()[1], 0u);  // the footer still holds its block
    EXPECT_EQ(footer.GetComponent<Link>()->targets.size(), 2u);
    engine.DestroyImmediate(footer);
    EXPECT_EQ(counts()[1], 1u);
    // Components removed at the end of a frame free their places too.
    engine.Destroy(*again.GetComponent<Label>());
    engine.RunFrame(0.f);
    EXPECT_EQ(again.GetComponent<Label>(), nullptr);
    engine.DestroyImmediate(again);
    EXPECT_EQ(counts()[1], 2u);
    EXPECT_EQ(counts()[3], 0u);
}

TEST_F(ObjectTemplateTest, AFailingBuildLeavesNoCopyBehind) {
    ComponentFactory::Register<Faulty>("Faulty");
    auto faulty = parse(R"({"name": "F", "components": [{"type": "Faulty"}]})");
    ASSERT_TRUE(faulty);
    Object& parent = engine.CreateObject("Parent");
    EXPECT_THROW(engine::Instantiate(*faulty, &parent), std::runtime_error);
    engine.RunFrame(0.f);
    EXPECT_EQ(parent.ChildCount(), 0);
}

}  // namespace
