#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/component_cast.h"
#include "engine/component_kinds.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "engine/testing/filler_components.h"
#include "engine/testing/frame_loop.h"
#include "engine/ui_button.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_pointer.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"

namespace {

using engine::Object;

// Looks itself up as it is attached, when nothing about the new list can have been remembered yet.
class SelfFinder : public engine::Component {
public:
    void Awake() override { found_self = GetObject().GetComponent<SelfFinder>() == this; }
    bool found_self = false;
};

// One bare object to put components on.
class ComponentLookupTest : public engine::testing::FrameLoopTest {
protected:
    ComponentLookupTest() : FrameLoopTest("Node") {}
    Object& node = root;
};

// Each step asks again after the list changed, so a remembered answer that went stale shows.
TEST_F(ComponentLookupTest, FirstInOrderThatIsATWhateverWasAskedBefore) {
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), nullptr);
    EXPECT_EQ(node.GetComponent<engine::PointerClickHandler>(), nullptr);

    auto& text = node.AddComponent<engine::Text>();
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &text) << "a none remembered before is not kept";
    auto& image = node.AddComponent<engine::Image>();
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &text) << "the first in order, not the latest";
    EXPECT_EQ(node.GetComponent<engine::Image>(), &image);

    auto& button = node.AddComponent<engine::Button>();
    auto& toggle = node.AddComponent<engine::Toggle>();
    // An interface sits at another address inside the component: the answer must be the adjusted one.
    engine::PointerClickHandler* handler = node.GetComponent<engine::PointerClickHandler>();
    EXPECT_EQ(handler, static_cast<engine::PointerClickHandler*>(&button));
    EXPECT_EQ(node.GetComponent<engine::PointerClickHandler>(), handler) << "the same when remembered";
    EXPECT_EQ(node.GetComponent<engine::Selectable>(), &button);

    // Marked for destruction: skipped at once, before the end of the frame frees it.
    engine::Destroy(text);
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &image);
    engine::Destroy(button);
    EXPECT_EQ(node.GetComponent<engine::PointerClickHandler>(),
              static_cast<engine::PointerClickHandler*>(&toggle));
    EXPECT_EQ(node.GetComponent<engine::Text>(), nullptr);
    engine.RunFrame(0.01f);
    EXPECT_EQ(node.ComponentCount(), 2);
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &image);
    EXPECT_EQ(node.GetComponent<engine::Selectable>(), &toggle);

    engine::Destroy(image);
    engine.RunFrame(0.01f);
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), nullptr) << "nothing left that is one";
    auto& again = node.AddComponent<engine::Text>();
    EXPECT_EQ(node.GetComponent<engine::Graphic>(), &again);
    EXPECT_EQ(node.GetOrAddComponent<engine::Text>().GetObject().ComponentCount(), 2);
}

TEST_F(ComponentLookupTest, AnswersArePerObjectAndSeenFromAwake) {
    Object& other = engine.CreateObject("Other");
    auto& mine = node.AddComponent<engine::Image>();
    EXPECT_EQ(other.GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(node.GetComponent<engine::Image>(), &mine);
    auto& theirs = other.AddComponent<engine::Image>();
    EXPECT_EQ(other.GetComponent<engine::Image>(), &theirs);
    EXPECT_EQ(node.GetComponent<engine::Image>(), &mine);

    node.GetComponent<SelfFinder>();  // remember "none" first
    EXPECT_TRUE(node.AddComponent<SelfFinder>().found_self);
    EXPECT_EQ(node.GetComponentInChildren<engine::Graphic>(), &mine);
}

// Shapes a remembered cast must tell apart: the interface at another address inside each type, and a
// type whose Component sits after other data, so every answer is an adjusted pointer.
struct Tag {
    virtual ~Tag() = default;
    int tag = 0;
};
struct Padding {
    double data[2] = {};
};
struct Tagged : engine::Component, Tag {};
struct TaggedLater : Padding, engine::Component, Tag {};
struct TaggedLeaf : Tagged {};
struct Untagged : engine::Component {};
struct UntaggedLater : Padding, engine::Component {};

// Asks every question in turn, twice over, so both the first (remembered) answer and the recalled one
// are checked against the language's own cast, across more types than one slot holds.
TEST_F(ComponentLookupTest, RememberedCastsAnswerAsTheLanguageDoes) {
    std::vector<engine::Component*> parts{
        &node.AddComponent<Tagged>(),        &node.AddComponent<TaggedLater>(),
        &node.AddComponent<TaggedLeaf>(),    &node.AddComponent<Untagged>(),
        &node.AddComponent<UntaggedLater>(), &node.AddComponent<engine::Image>(),
        &node.AddComponent<engine::Text>(),  &node.AddComponent<engine::Button>(),
        &node.AddComponent<engine::Toggle>()};
    int tags = 0, graphics = 0, handlers = 0;
    for (int round = 0; round < 2; ++round)
        for (engine::Component* part : parts) {
            Tag* tag = engine::detail::component_cast<Tag>(part);
            EXPECT_EQ(tag, dynamic_cast<Tag*>(part));
            EXPECT_EQ(engine::detail::component_cast<Tagged>(part), dynamic_cast<Tagged*>(part));
            EXPECT_EQ(engine::detail::component_cast<engine::Graphic>(part),
                      dynamic_cast<engine::Graphic*>(part));
            EXPECT_EQ(engine::detail::component_cast<engine::PointerClickHandler>(part),
                      dynamic_cast<engine::PointerClickHandler*>(part));
            EXPECT_EQ(engine::detail::component_cast<engine::Component>(part), part);
            tags += tag != nullptr;
            graphics += engine::detail::component_cast<engine::Graphic>(part) != nullptr;
            handlers += engine::detail::component_cast<engine::PointerClickHandler>(part) != nullptr;
        }
    EXPECT_EQ(tags, 6) << "Tagged, TaggedLater and TaggedLeaf, each round";
    EXPECT_EQ(graphics, 4) << "Image and Text, each round";
    EXPECT_EQ(handlers, 4) << "Button and Toggle, each round";
    EXPECT_EQ(engine::detail::component_cast<Tag>(static_cast<engine::Component*>(nullptr)), nullptr);
}

// The walk over a tree answers through the remembered casts: the same components, adjusted, in tree
// order, whatever was asked of the same types before.
TEST_F(ComponentLookupTest, TreeWalksFindInterfacesAtTheirOwnAddresses) {
    Object& child = node.CreateChild("Child");
    auto& first = node.AddComponent<TaggedLater>();
    node.AddComponent<UntaggedLater>();
    auto& second = child.AddComponent<Tagged>();
    auto& third = child.AddComponent<TaggedLeaf>();
    const std::vector<Tag*> expected{static_cast<Tag*>(&first), static_cast<Tag*>(&second),
                                     static_cast<Tag*>(&third)};
    EXPECT_EQ(node.GetComponentsInChildren<Tag>(true), expected);
    EXPECT_EQ(node.GetComponentsInChildren<Tag>(true), expected) << "asked again, answered from memory";
    EXPECT_EQ(node.GetComponentsInChildren<Tagged>(true), (std::vector<Tagged*>{&second, &third}));
    EXPECT_TRUE(node.GetComponentsInChildren<engine::Graphic>(true).empty());
}

// Which components a walk takes: inactive branches only when asked, an object under an inactive
// parent counting as inactive however its own flag stands, components marked for destruction never;
// several types gathered in one walk answer as one walk each, appended after what the lists held.
TEST_F(ComponentLookupTest, WalksTakeActiveBranchesAndLiveComponentsInTreeOrder) {
    Object& off = node.CreateChild("Off");
    Object& under_off = off.CreateChild("UnderOff");
    Object& on = node.CreateChild("On");
    Object& under_on = on.CreateChild("UnderOn");
    auto& a = node.AddComponent<Tagged>();
    auto& b = off.AddComponent<TaggedLater>();
    auto& c = under_off.AddComponent<Tagged>();
    on.AddComponent<UntaggedLater>();
    auto& marked = on.AddComponent<TaggedLeaf>();
    auto& e = on.AddComponent<Tagged>();
    auto& f = under_on.AddComponent<TaggedLater>();
    auto& image = under_on.AddComponent<engine::Image>();
    off.SetActive(false);
    engine::Destroy(marked);
    const auto tag = [](auto& part) { return static_cast<Tag*>(&part); };

    EXPECT_EQ(node.GetComponentsInChildren<Tag>(true),
              (std::vector<Tag*>{tag(a), tag(b), tag(c), tag(e), tag(f)}));
    EXPECT_EQ(node.GetComponentsInChildren<Tag>(false), (std::vector<Tag*>{tag(a), tag(e), tag(f)}));
    EXPECT_TRUE(under_off.GetComponentsInChildren<Tag>(false).empty()) << "its parent is off";
    EXPECT_EQ(under_off.GetComponentsInChildren<Tag>(true), (std::vector<Tag*>{tag(c)}));
    EXPECT_EQ(on.GetComponentsInChildren<engine::Graphic>(false), (std::vector<engine::Graphic*>{&image}));

    engine::Graphic* earlier = &image;
    std::vector<Tag*> tags{nullptr};
    std::vector<Tagged*> taggeds;
    std::vector<engine::Graphic*> graphics{earlier};
    node.CollectComponentsInChildren(false, tags, taggeds, graphics);
    EXPECT_EQ(tags, (std::vector<Tag*>{nullptr, tag(a), tag(e), tag(f)}));
    EXPECT_EQ(taggeds, (std::vector<Tagged*>{&a, &e}));
    EXPECT_EQ(graphics, (std::vector<engine::Graphic*>{earlier, &image}));
    taggeds.clear();
    under_off.CollectComponentsInChildren(false, taggeds);
    EXPECT_TRUE(taggeds.empty());
    node.CollectComponentsInChildren(true, taggeds);
    EXPECT_EQ(taggeds, (std::vector<Tagged*>{&a, &c, &e}));
}

// More types in one walk than the walk keeps answers for, met in turns, so kept answers are pushed
// out and asked again: every hit is still the language's own cast.
TEST_F(ComponentLookupTest, WalksOverMoreTypesThanTheyKeepAnswerAsTheLanguageDoes) {
    std::vector<engine::Component*> parts;
    for (int round = 0; round < 3; ++round) {
        Object& child = node.CreateChild("Child");
        parts.push_back(&child.AddComponent<Tagged>());
        parts.push_back(&child.AddComponent<engine::Image>());
        parts.push_back(&child.AddComponent<TaggedLater>());
        parts.push_back(&child.AddComponent<engine::Text>());
        parts.push_back(&child.AddComponent<TaggedLeaf>());
        parts.push_back(&child.AddComponent<Untagged>());
        parts.push_back(&child.AddComponent<engine::Button>());
        parts.push_back(&child.AddComponent<UntaggedLater>());
        parts.push_back(&child.AddComponent<engine::Toggle>());
    }
    std::vector<Tag*> tags;
    std::vector<engine::PointerClickHandler*> handlers;
    for (engine::Component* part : parts) {
        if (Tag* t = dynamic_cast<Tag*>(part)) tags.push_back(t);
        if (auto* h = dynamic_cast<engine::PointerClickHandler*>(part)) handlers.push_back(h);
    }
    ASSERT_EQ(tags.size(), 9u);
    ASSERT_EQ(handlers.size(), 6u);
    EXPECT_EQ(node.GetComponentsInChildren<Tag>(true), tags);
    std::vector<Tag*> walked_tags;
    std::vector<engine::PointerClickHandler*> walked_handlers;
    node.CollectComponentsInChildren(true, walked_tags, walked_handlers);
    EXPECT_EQ(walked_tags, tags);
    EXPECT_EQ(walked_handlers, handlers);
}

// A big template's nodes mix a few types on every node (a rect with an image, a text or a button):
// a walk over them asks the language once per type asked for and type met, and never again, however
// the types' descriptions happen to lie in memory.
TEST_F(ComponentLookupTest, WalksOverMixedTypesAreAnsweredFromMemory) {
    for (int i = 0; i < 40; ++i) {
        Object& child = node.CreateChild("Child");
        child.AddComponent<engine::RectTransform>();
        if (i % 3 == 0) child.AddComponent<engine::Image>();
        if (i % 3 == 1) child.AddComponent<engine::Text>();
        if (i % 3 == 2) child.AddComponent<engine::Button>();
    }
    const auto walk = [&] {
        return node.GetComponentsInChildren<engine::Canvas>(true).size() +
               node.GetComponentsInChildren<engine::Graphic>(true).size() +
               node.GetComponentsInChildren<engine::PointerClickHandler>(true).size();
    };
    const std::uint64_t before = engine::detail::component_cast_misses;
    EXPECT_EQ(walk(), 0u + 27u + 13u) << "images and texts are graphics; buttons take clicks";
    EXPECT_LE(engine::detail::component_cast_misses - before, 3u * 4u)
        << "at most once per type asked for and type met";
    const std::uint64_t warm = engine::detail::component_cast_misses;
    EXPECT_EQ(walk(), 40u);
    EXPECT_EQ(engine::detail::component_cast_misses, warm) << "the same walk again asks nothing";
}

// Every answer is the language's cast, asked in a seeded order over a node of so many types that the
// table grows twice in the first round; the later rounds are answered from the table alone.
TEST_F(ComponentLookupTest, KindsOfEveryTypeAreItsCastsAsTheTableGrows) {
    constexpr int kFillers = 420;
    node.AddComponent<engine::RectTransform>();
    node.AddComponent<engine::Image>();
    node.AddComponent<engine::Text>();
    node.AddComponent<engine::Button>();
    node.AddComponent<engine::Canvas>();
    node.AddComponent<Tagged>();
    node.AddComponent<TaggedLater>();
    node.AddComponent<TaggedLeaf>();
    node.AddComponent<UntaggedLater>();
    for (int n = 0; n < kFillers; ++n)
        engine::testing::AddFiller(node, n, std::make_integer_sequence<int, kFillers>{});
    using Kinds = engine::ComponentKinds<engine::Canvas, engine::Graphic, engine::RectTransform, Tag>;
    Kinds kinds;
    std::vector<int> order(static_cast<size_t>(node.ComponentCount()));
    std::iota(order.begin(), order.end(), 0);
    engine::Random random(7);
    int canvases = 0, graphics = 0, tags = 0;
    for (int round = 0; round < 3; ++round) {
        const std::uint64_t misses_before = engine::detail::component_cast_misses;
        for (size_t i = order.size() - 1; i > 0; --i)
            std::swap(order[i], order[static_cast<size_t>(random.Range(0, static_cast<int>(i) + 1))]);
        for (const int at : order) {
            SCOPED_TRACE(at);
            engine::Component& component = node.ComponentAt(at);
            const Kinds::Parts& parts = kinds.Of(component);
            const auto* canvas = Kinds::Part<engine::Canvas>(component, parts[0]);
            EXPECT_EQ(canvas, dynamic_cast<engine::Canvas*>(&component));
            EXPECT_EQ(Kinds::Part<engine::Graphic>(component, parts[1]),
                      dynamic_cast<engine::Graphic*>(&component));
            EXPECT_EQ(Kinds::Part<engine::RectTransform>(component, parts[2]),
                      dynamic_cast<engine::RectTransform*>(&component));
            EXPECT_EQ(Kinds::Part<Tag>(component, parts[3]), dynamic_cast<Tag*>(&component));
            // One bit for each kind it is, in the order of the kinds, beside the same places.
            const Kinds::Answer& found = kinds.Find(component);
            EXPECT_EQ(&found.parts, &parts);
            const std::uint32_t is = (canvas ? 1u : 0u) |
                                     (dynamic_cast<engine::Graphic*>(&component) ? 2u : 0u) |
                                     (dynamic_cast<engine::RectTransform*>(&component) ? 4u : 0u) |
                                     (dynamic_cast<Tag*>(&component) ? 8u : 0u);
            EXPECT_EQ(found.is, is);
            canvases += canvas != nullptr;
            graphics += parts[1] != Kinds::kNotA;
            tags += parts[3] != Kinds::kNotA;
        }
        // The shared memory holds far fewer answers than these types need, so a type the table lost
        // would be asked of the language again.
        if (round > 0) {
            EXPECT_EQ(engine::detail::component_cast_misses, misses_before) << "round " << round;
        }
    }
    EXPECT_EQ(canvases, 3 * 1);
    EXPECT_EQ(graphics, 3 * 2) << "the image and the text";
    EXPECT_EQ(tags, 3 * 3) << "Tagged, TaggedLater and TaggedLeaf";
}

// The plain answer a look-up must give: the first component in order that is a T and is not marked.
template <class T>
T* FirstLiveOf(const Object& object) {
    for (int i = 0; i < object.ComponentCount(); ++i) {
        engine::Component& c = object.ComponentAt(i);
        if (T* hit = dynamic_cast<T*>(&c); hit && !c.IsDestroyed()) return hit;
    }
    return nullptr;
}

// Seeded adds, marks and sweeps on a few objects, with every type asked after every step and each
// answer compared with the plain walk. Marking a component that an answer remembered (as any of its
// types: a button is also a selectable and a click handler) must be seen at once, before the sweep.
TEST_F(ComponentLookupTest, RememberedAnswersFollowSeededAddsMarksAndSweeps) {
    std::vector<Object*> objects{&node, &engine.CreateObject("B"), &engine.CreateObject("C")};
    const auto add = [](Object& object, int kind) -> engine::Component& {
        switch (kind) {
            case 0:
                return object.AddComponent<Tagged>();
            case 1:
                return object.AddComponent<TaggedLater>();
            case 2:
                return object.AddComponent<TaggedLeaf>();
            case 3:
                return object.AddComponent<Untagged>();
            case 4:
                return object.AddComponent<UntaggedLater>();
            case 5:
                return object.AddComponent<engine::Image>();
            case 6:
                return object.AddComponent<engine::Text>();
            case 7:
                return object.AddComponent<engine::Button>();
            default:
                return object.AddComponent<engine::Toggle>();
        }
    };
    int asked = 0, found = 0, marked_answers = 0;
    const auto ask_all = [&](const Object& object) {
        const auto check = [&](auto* answer, auto* plain) {
            EXPECT_EQ(answer, plain);
            ++asked;
            found += plain != nullptr;
        };
        // Twice: the first answer may be remembered, the second is then recalled.
        for (int twice = 0; twice < 2; ++twice) {
            check(object.GetComponent<Tag>(), FirstLiveOf<Tag>(object));
            check(object.GetComponent<Tagged>(), FirstLiveOf<Tagged>(object));
            check(object.GetComponent<Untagged>(), FirstLiveOf<Untagged>(object));
            check(object.GetComponent<engine::Graphic>(), FirstLiveOf<engine::Graphic>(object));
            check(object.GetComponent<engine::Image>(), FirstLiveOf<engine::Image>(object));
            check(object.GetComponent<engine::Selectable>(), FirstLiveOf<engine::Selectable>(object));
            check(object.GetComponent<engine::PointerClickHandler>(),
                  FirstLiveOf<engine::PointerClickHandler>(object));
            check(object.GetComponent<engine::Component>(), FirstLiveOf<engine::Component>(object));
        }
    };
    for (const std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        engine::Random random(seed);
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            Object& object = *objects[static_cast<size_t>(random.Range(0, 3))];
            const int action = random.Range(0, 10);
            if (action < 5 || object.ComponentCount() == 0) {
                add(object, random.Range(0, 9));
            } else if (action < 9) {
                // Half the marks take the first live component, the answer most types remembered.
                engine::Component* first = object.GetComponent<engine::Component>();
                engine::Component& victim =
                    action < 7 && first ? *first
                                        : object.ComponentAt(random.Range(0, object.ComponentCount()));
                // Asked just before the mark, so the answers about to go stale are remembered ones.
                bool remembered = object.GetComponent<engine::Component>() == &victim;
                if (auto* selectable = dynamic_cast<engine::Selectable*>(&victim))
                    remembered |= object.GetComponent<engine::Selectable>() == selectable;
                marked_answers += !victim.IsDestroyed() && remembered;
                engine::Destroy(victim);
            } else {
                engine.RunFrame(0.01f);
            }
            ask_all(object);
        }
        engine.RunFrame(0.01f);
        for (Object* object : objects) ask_all(*object);
    }
    EXPECT_GT(found, asked / 4) << "enough answers were components to mean something";
    EXPECT_GT(marked_answers, 150) << "enough marks hit a remembered answer";
}

// Answers that do not fit the slots beside the object: a T past the places a slot can name, and
// interfaces too far inside their components (before the Component and after it) for the distance a
// slot keeps. Each is asked twice, then again after a mark and the sweep, and must be the plain walk's
// answer every time.
struct Far {
    char bytes[40000] = {};
};
struct FarTag : engine::Component, Far, Tag {};
struct FarFirst : Tag, Far {};
struct BeforeItsComponent : FarFirst, engine::Component {};

TEST_F(ComponentLookupTest, AnswersTheMemoCannotHoldAreStillThePlainOnes) {
    for (int i = 0; i < 300; ++i) node.AddComponent<Untagged>();
    auto& late = node.AddComponent<Tagged>();
    auto& far_tag = node.AddComponent<FarTag>();
    auto& before = node.AddComponent<BeforeItsComponent>();
    const auto distance = [](const void* part, const engine::Component& at) {
        return static_cast<const char*>(part) - reinterpret_cast<const char*>(&at);
    };
    ASSERT_GT(distance(static_cast<Tag*>(&far_tag), far_tag), INT16_MAX);
    ASSERT_LT(distance(static_cast<FarFirst*>(&before), before), INT16_MIN);
    const auto ask_all = [&] {
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(node.GetComponent<Tagged>(), FirstLiveOf<Tagged>(node));
            EXPECT_EQ(node.GetComponent<Untagged>(), FirstLiveOf<Untagged>(node));
            EXPECT_EQ(node.GetComponent<Tag>(), FirstLiveOf<Tag>(node));
            EXPECT_EQ(node.GetComponent<FarTag>(), FirstLiveOf<FarTag>(node));
            EXPECT_EQ(node.GetComponent<FarFirst>(), FirstLiveOf<FarFirst>(node));
        }
    };
    ask_all();
    EXPECT_EQ(node.GetComponent<Tagged>(), &late);
    EXPECT_EQ(node.GetComponent<Tag>(), static_cast<Tag*>(&late));
    EXPECT_EQ(node.GetComponent<FarFirst>(), static_cast<FarFirst*>(&before));
    engine::Destroy(late);
    ask_all();
    EXPECT_EQ(node.GetComponent<Tag>(), static_cast<Tag*>(&far_tag)) << "the far one is next";
    engine.RunFrame(0.01f);
    ask_all();
    engine::Destroy(far_tag);
    engine.RunFrame(0.01f);
    ask_all();
    EXPECT_EQ(node.GetComponent<Tag>(), static_cast<Tag*>(static_cast<FarFirst*>(&before)));
}

}  // namespace
