/*
 * Checks that one VisitFields list per component type drives both reading from templates and
 * copying between components. Gadget has an entry of each kind, and a panel template with two
 * gadgets shows what is read, in which order, and what is left alone. The copy tests then follow
 * values, owned records and references into an instantiated copy, and also copy over a component
 * that is already filled. Last, a typed test runs one small component type per kind of reference
 * entry through the same tree, to show that each kind alone is enough for the reference to be
 * turned to the copy.
 */
#include "engine/component_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/testing/frame_loop.h"
#include "engine/ui_image.h"

namespace {

using engine::FieldVisitor;
using engine::Object;
using engine::TemplateProperties;
using engine::Vector2;

// The readers below are static and receive just the gadget and its properties, so they report
// through this pointer. It is null outside ComponentFieldsTest, and the readers check for that.
std::vector<std::string>* g_read_order = nullptr;

// A base with a field of its own, listed by the types below it.
struct Base : engine::Behaviour {
    int level = 1;
    static void VisitFields(FieldVisitor<Base> auto& v) { v.Field("level", &Base::level); }
};

// One of every kind of entry.
struct Gadget : Base {
    struct Limits {
        float low = 0.f, high = 1.f;
    };
    struct Step {
        std::string name;
    };

    std::string name;
    float volume = 1.f;  // 0..1: the template's value passes through the setter
    Limits limits;
    std::vector<std::unique_ptr<Step>> steps;  // owned records: a copy gets its own
    bool learned = false;                      // what it came to know: copied, not in templates
    Vector2 offset;                            // set by "offset_x" only
    Object* target = nullptr;
    // Unlike the plain pointer above, a Ref is read through Get(). Both must end at the matching
    // node or component of a copy.
    engine::Ref<Gadget> partner;
    std::vector<Object*> marks;
    int frames_seen = 0;  // running state: not listed, so neither read nor copied

    void SetVolume(float value) { volume = std::clamp(value, 0.f, 1.f); }
    void SetOffsetX(float x) { offset.x = x; }

    static void VisitFields(FieldVisitor<Gadget> auto& v) {
        // Comes first so that the base's entries are read before Gadget's own: read_steps already
        // sees the level from the template, 3 for the left gadget.
        engine::InheritFields<Base>(v);
        v.Field("name", &Gadget::name);
        // With a setter in the entry, a template value of 4 is stored as 1.
        v.Field("volume", &Gadget::volume, &Gadget::SetVolume);
        // Two member pointers lead into a nested struct, so low and high are separate template
        // properties although both live in limits.
        v.Field("low", &Gadget::limits, &Limits::low);
        v.Field("high", &Gadget::limits, &Limits::high);
        // The reader fills the records from a template, while the member pointer lets a copy
        // duplicate them. A vector of unique_ptr has no copy assignment of its own.
        v.Field(&Gadget::steps, &Gadget::read_steps);
        v.State(&Gadget::learned);
        // offset has no template name of its own. This entry carries it into copies, and the
        // offset_x property below lets templates set its x.
        v.State(&Gadget::offset);
        v.Property("offset_x", &Gadget::SetOffsetX);
        v.Field("target", &Gadget::target);
        v.Field("partner", &Gadget::partner);
        v.Field("marks", &Gadget::marks);
        // Has neither a name nor a member, so it just runs a function. Being last, it sees the
        // fields already read, which note_read proves by recording the name.
        v.Property(&Gadget::note_read);
    }
    // Appends to what is there instead of replacing it, which suits a newly made gadget. It is
    // called even when the template has no steps: the right gadget still records a line, with its
    // default level of 1.
    static void read_steps(Gadget& gadget, const TemplateProperties& p) {
        for (const std::string& step : p.GetStringList("steps"))
            gadget.steps.push_back(std::make_unique<Step>(Step{step}));
        if (g_read_order) g_read_order->push_back("steps at level " + std::to_string(gadget.level));
    }
    static void note_read(Gadget& gadget, const TemplateProperties&) {
        if (g_read_order) g_read_order->push_back("last, with name " + gadget.name);
    }
};

// Derives from a listed type without listing its own: the engine refuses to add it.
struct Unlisted : Gadget {};
// Gadget's list is inherited by name, so a plain check for VisitFields would accept Unlisted, and
// fields added there would silently be neither read nor copied. The two traits tell an inherited
// list from an own one.
static_assert(engine::InheritsFieldList<Unlisted> && !engine::HasFieldList<Unlisted>);
static_assert(engine::HasFieldList<Gadget> && engine::HasFieldList<Base>);

// Several values are there to be changed or ignored: volume 4 is out of range, high is text where
// a number belongs, and learned and frames_seen are not template properties. An empty $ref names
// the template's root, and Left refers forward to Right, which comes later in the tree.
constexpr const char* kPanel = R"({"name": "Panel", "children": [
  {"name": "Left", "components": [{"type": "FieldsGadget", "properties": {
     "level": 3, "name": "left", "volume": 4, "low": 0.25, "high": "much", "steps": ["open", "close"],
     "offset_x": 7, "target": {"$ref": "Right"}, "partner": {"$ref": "Right", "component": "FieldsGadget"},
     "marks": [{"$ref": ""}, {"$ref": "Left"}], "learned": true, "frames_seen": 9}}]},
  {"name": "Right", "components": [{"type": "FieldsGadget", "properties": {"name": "right"}}]}]})";

class ComponentFieldsTest : public engine::testing::FrameLoopTest {
protected:
    ComponentFieldsTest() {
        // Done before the template is parsed and instantiated, since the JSON names the type by
        // this text.
        engine::ComponentFactory::Register<Gadget>("FieldsGadget");
        g_read_order = &read_order;
        std::string error;
        panel = engine::ObjectTemplate::Parse(kPanel, "Prefab/Panel", &error);
        EXPECT_TRUE(panel) << error;
    }
    // The pointer leads to a member of this fixture and would dangle once the fixture is gone.
    ~ComponentFieldsTest() override { g_read_order = nullptr; }

    std::vector<std::string> read_order;
    std::shared_ptr<const engine::ObjectTemplate> panel;
};

TEST_F(ComponentFieldsTest, TemplatesReadEveryEntryInListOrder) {
    Object& made = engine::Instantiate(*panel, &root);
    const auto* left = made.Find("Left")->GetComponent<Gadget>();
    const auto* right = made.Find("Right")->GetComponent<Gadget>();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->level, 3) << "the base's entries";
    EXPECT_EQ(left->name, "left");
    EXPECT_FLOAT_EQ(left->volume, 1.f) << "through the setter, which clamps";
    EXPECT_FLOAT_EQ(left->limits.low, 0.25f);
    EXPECT_FLOAT_EQ(left->limits.high, 1.f) << "a value of the wrong kind keeps the field";
    ASSERT_EQ(left->steps.size(), 2u);
    EXPECT_EQ(left->steps[1]->name, "close");
    EXPECT_FLOAT_EQ(left->offset.x, 7.f);
    EXPECT_FALSE(left->learned) << "state is not read from templates";
    EXPECT_EQ(left->frames_seen, 0) << "nor is what is not listed";
    EXPECT_EQ(left->target, made.Find("Right"));
    EXPECT_EQ(left->partner.Get(), right);
    EXPECT_EQ(left->marks, (std::vector<Object*>{&made, made.Find("Left")}));
    // Left is read completely before Right, and within each gadget the steps reader comes before
    // the closing one, as in the list.
    EXPECT_EQ(read_order, (std::vector<std::string>{"steps at level 3", "last, with name left",
                                                    "steps at level 1", "last, with name right"}));
    EXPECT_TRUE(log.Contains("FieldsGadget.high is not a number"));
}

TEST_F(ComponentFieldsTest, CopiesCarryEveryListedFieldAndTurnInnerReferencesToTheCopy) {
    Object& made = engine::Instantiate(*panel, &root);
    auto* left = made.Find("Left")->GetComponent<Gadget>();
    // Templates set neither of these two, so they are changed by hand. The copy must then take
    // over learned and start again with frames_seen at 0.
    left->learned = true;
    left->frames_seen = 5;
    Object& outside = engine.CreateObject("Outside");
    // Gives marks three entries: the panel itself, a node inside it and a node outside it. The
    // first two have a counterpart in the copy and the third has none.
    left->marks.push_back(&outside);

    Object& copy = engine::Instantiate(made, &root);
    const auto* copied = copy.Find("Left")->GetComponent<Gadget>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->level, 3);
    EXPECT_EQ(copied->name, "left");
    EXPECT_FLOAT_EQ(copied->volume, 1.f);
    EXPECT_FLOAT_EQ(copied->limits.low, 0.25f);
    ASSERT_EQ(copied->steps.size(), 2u);
    EXPECT_EQ(copied->steps[0]->name, "open");
    // A shared record would let a change in one gadget show up in the other.
    EXPECT_NE(copied->steps[0].get(), left->steps[0].get()) << "owned records are copied, not shared";
    EXPECT_TRUE(copied->learned);
    EXPECT_FLOAT_EQ(copied->offset.x, 7.f);
    EXPECT_EQ(copied->frames_seen, 0);
    EXPECT_EQ(copied->target, copy.Find("Right"));
    EXPECT_EQ(copied->partner.Get(), copy.Find("Right")->GetComponent<Gadget>());
    EXPECT_EQ(copied->marks, (std::vector<Object*>{&copy, copy.Find("Left"), &outside}))
        << "inside the copy: turned to the copy; outside: kept";

    // One component on its own: its fields, its references left as they are.
    Object& spare = engine.CreateObject("Spare");
    // The copy comes back as a base type, so the cast also checks that a Gadget was made.
    auto* single = dynamic_cast<Gadget*>(engine::CopyComponent(*left, spare));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->name, "left");
    // Nothing but the component was copied, so there is no copied Right to turn to, and the
    // pointer still leads into the first panel.
    EXPECT_EQ(single->target, made.Find("Right"));
}

// A copy's texts, lists and maps end as the source's whichever side is empty: an empty one over a
// filled one empties it, a filled one over an empty one fills it.
TEST_F(ComponentFieldsTest, CopiedTextsListsAndMapsEndAsTheSourcesWhicheverSideIsEmpty) {
    // Plain values for the three containers under test, with steps as text because the gadget's
    // own records cannot be copied by assignment.
    struct Side {
        std::string name;
        std::vector<std::string> steps;
        std::vector<Object*> marks;
    };
    Object& mark = engine.CreateObject("Mark");
    const Side empty{};
    const Side filled{"filled", {"open", "close"}, {&mark, &root}};
    const Side other{"other", {"wait"}, {&root}};
    struct Case {
        const char* name;
        // References, so the sides declared above must outlive the table.
        const Side& from;
        const Side& to;
    };
    const Case cases[] = {
        {"empty over filled", empty, filled},
        {"filled over empty", filled, empty},
        {"empty over empty", empty, empty},
        {"filled over other", filled, other},
    };
    // Rebuilds the records one by one, giving each gadget its own. In the cases with an empty side
    // the loop adds nothing, and the clear alone decides the result.
    auto set = [](Gadget& gadget, const Side& side) {
        gadget.name = side.name;
        gadget.steps.clear();
        for (const std::string& step : side.steps)
            gadget.steps.push_back(std::make_unique<Gadget::Step>(Gadget::Step{step}));
        gadget.marks = side.marks;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& holder = engine.CreateObject("Holder");
        auto& source = holder.AddComponent<Gadget>();
        auto& copy = holder.AddComponent<Gadget>();
        set(source, c.from);
        set(copy, c.to);
        ASSERT_NE(source.TypeFields(), nullptr);
        // Calls the type's copy function directly. An instantiated copy starts with empty
        // containers, so it would never show a filled destination being emptied or overwritten.
        source.TypeFields()->copy(source, copy);
        EXPECT_EQ(copy.name, c.from.name);
        EXPECT_EQ(copy.marks, c.from.marks);
        ASSERT_EQ(copy.steps.size(), c.from.steps.size());
        for (std::size_t i = 0; i < copy.steps.size(); ++i) EXPECT_EQ(copy.steps[i]->name, c.from.steps[i]);
        engine.DestroyImmediate(holder);
    }

    // An image's material: whichever of its parameters are set are copied, and none set stays none.
    auto& plain = engine.CreateObject("Plain").AddComponent<engine::Image>();
    auto& glowing = engine.CreateObject("Glowing").AddComponent<engine::Image>();
    auto& tinted = engine.CreateObject("Tinted").AddComponent<engine::Image>();
    // Three images cover no parameter, just a float and just a vector. Each copy is checked for
    // the value it should have and for the absence of the other kind.
    glowing.Material().SetFloat("glow", 0.5f);
    tinted.Material().SetVector("tint", {1.f, 0.5f, 0.25f, 1.f});
    // Instantiates the image's whole object and picks the image out of the result. The pointer is
    // null if the copy has none, which the assertion below catches before use.
    auto copy_of = [&](engine::Image& image) {
        return engine::Instantiate(image.GetObject(), &root).GetComponent<engine::Image>();
    };
    const auto* plain_copy = copy_of(plain);
    const auto* glowing_copy = copy_of(glowing);
    const auto* tinted_copy = copy_of(tinted);
    ASSERT_TRUE(plain_copy && glowing_copy && tinted_copy);
    EXPECT_TRUE(plain_copy->Material().empty());
    EXPECT_FLOAT_EQ(glowing_copy->Material().GetFloat("glow"), 0.5f);
    EXPECT_FALSE(glowing_copy->Material().HasVector("tint"));
    EXPECT_EQ(tinted_copy->Material().GetVector("tint"), (engine::Vector4{1.f, 0.5f, 0.25f, 1.f}));
    EXPECT_FALSE(tinted_copy->Material().HasFloat("glow"));
}

// A copy turns a reference into its subtree whatever entry of the field list holds it, the type's
// only one: one type per kind of entry, each pointing from node "A" of the kept tree at node "B" or
// at B's mark.
struct Mark : engine::Component {
    // Nothing to list, but the function is declared all the same: Mark derives straight from
    // Component and has no list to inherit.
    static void VisitFields(FieldVisitor<Mark> auto&) {}
};

// Like the types after it, offers Point to aim the reference at node B and Target to read it back.
// Target returns an untyped pointer so that one test can compare objects and components alike.
struct ObjectField : engine::Component {
    Object* at = nullptr;
    static void VisitFields(FieldVisitor<ObjectField> auto& v) { v.Field("at", &ObjectField::at); }
    void Point(Object& b) { at = &b; }
    const void* Target() const { return at; }
};
struct ComponentField : engine::Component {
    Mark* at = nullptr;
    static void VisitFields(FieldVisitor<ComponentField> auto& v) { v.Field("at", &ComponentField::at); }
    // B needs its Mark before this runs; otherwise the reference is null and the copy has nothing
    // to turn.
    void Point(Object& b) { at = b.GetComponent<Mark>(); }
    const void* Target() const { return at; }
};
struct RefField : engine::Component {
    engine::Ref<Mark> at;
    static void VisitFields(FieldVisitor<RefField> auto& v) { v.Field("at", &RefField::at); }
    void Point(Object& b) { at = engine::Ref<Mark>(b.GetComponent<Mark>()); }
    const void* Target() const { return at.Get(); }
};
struct ObjectListField : engine::Component {
    std::vector<Object*> at;
    static void VisitFields(FieldVisitor<ObjectListField> auto& v) { v.Field("at", &ObjectListField::at); }
    void Point(Object& b) { at = {&b}; }
    // Point stores a single element, so the front one stands for the list, and an empty list reads
    // as null.
    const void* Target() const { return at.empty() ? nullptr : at.front(); }
};
struct SetterField : engine::Component {
    Object* at = nullptr;
    void SetAt(Object* object) { at = object; }
    static void VisitFields(FieldVisitor<SetterField> auto& v) {
        // The reference has both a member and a setter, and the turned pointer must end up in the
        // member either way.
        v.Field("at", &SetterField::at, &SetterField::SetAt);
    }
    void Point(Object& b) { at = &b; }
    const void* Target() const { return at; }
};
struct InnerField : engine::Component {
    struct Link {
        Object* at = nullptr;
    };
    Link link;
    // The reference sits one level down, inside link, and is reached through two member pointers
    // as Gadget's limits are.
    static void VisitFields(FieldVisitor<InnerField> auto& v) { v.Field("at", &InnerField::link, &Link::at); }
    void Point(Object& b) { link.at = &b; }
    const void* Target() const { return link.at; }
};
struct ReadByHandField : engine::Component {
    Object* at = nullptr;
    // Reads nothing on purpose: the entry has no template value here, and the copy has to work
    // from the member pointer alone.
    static void read_at(ReadByHandField&, const TemplateProperties&) {}
    static void VisitFields(FieldVisitor<ReadByHandField> auto& v) {
        v.Field(&ReadByHandField::at, &ReadByHandField::read_at);
    }
    void Point(Object& b) { at = &b; }
    const void* Target() const { return at; }
};
struct StateRefList : engine::Component {
    std::vector<engine::Ref<Mark>> at;
    // A state entry has no name and is not read from templates, yet the Refs inside its list must
    // still be turned.
    static void VisitFields(FieldVisitor<StateRefList> auto& v) { v.State(&StateRefList::at); }
    void Point(Object& b) { at = {engine::Ref<Mark>(b.GetComponent<Mark>())}; }
    const void* Target() const { return at.empty() ? nullptr : at.front().Get(); }
};
struct PointingBase : engine::Component {
    Object* at = nullptr;
    static void VisitFields(FieldVisitor<PointingBase> auto& v) { v.Field("at", &PointingBase::at); }
};
// Its own entries hold no reference; its base's does.
struct InheritedField : PointingBase {
    int level = 0;
    static void VisitFields(FieldVisitor<InheritedField> auto& v) {
        // Brings in the entry for at. Without this call the list would hold just level, and the
        // pointer would not be copied or turned.
        engine::InheritFields<PointingBase>(v);
        v.Field("level", &InheritedField::level);
    }
    void Point(Object& b) { at = &b; }
    const void* Target() const { return at; }
};

template <class T>
class ReferenceEntryTest : public engine::testing::FrameLoopTest {};
using ReferenceEntries = ::testing::Types<ObjectField, ComponentField, RefField, ObjectListField, SetterField,
                                          InnerField, ReadByHandField, StateRefList, InheritedField>;
// Runs the test below once per type, so a failure names the kind of entry that went wrong.
TYPED_TEST_SUITE(ReferenceEntryTest, ReferenceEntries);

TYPED_TEST(ReferenceEntryTest, ACopyTurnsTheTypesOnlyReferenceToItsOwnNode) {
    // The fixture is a dependent base inside a typed test, so its members are found only through
    // this->.
    Object& kept = this->engine.CreateObject("Kept");
    Object& a = kept.CreateChild("A");
    Object& b = kept.CreateChild("B");
    b.AddComponent<Mark>();
    // A second pointing component beside one that holds none, so the copy's list of them is not its
    // list of components.
    a.AddComponent<Mark>();
    // Pointing comes after B got its Mark, because the types that refer to a component look it up
    // at this moment.
    a.AddComponent<TypeParam>().Point(b);

    Object& copy = engine::Instantiate(kept, &this->root);
    const auto* copied = copy.Find("A")->GetComponent<TypeParam>();
    ASSERT_NE(copied, nullptr);
    Object& copied_b = *copy.Find("B");
    // Asks the original what it points at. If that is B itself, the copy must point at the copied
    // B; otherwise the type refers to B's Mark, and the copied B's Mark is expected.
    const void* expected = a.GetComponent<TypeParam>()->Target() == &b
                               ? static_cast<const void*>(&copied_b)
                               : static_cast<const void*>(copied_b.GetComponent<Mark>());
    EXPECT_EQ(copied->Target(), expected);
    EXPECT_NE(copied->Target(), a.GetComponent<TypeParam>()->Target()) << "left pointing into the kept tree";
}

}  // namespace
