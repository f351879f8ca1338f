#include "framework/ui/kind_walk.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/particle_effect.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/localize/localize_text_label.h"

namespace vexa::testing {
namespace {

// Kinds a window's tree does not hold today but a later one may: a renderer or a canvas of a class of
// its own, and one whose component part does not start its object.
class TrailEffect : public engine::ParticleEffect {
public:
    static void VisitFields(engine::FieldVisitor<TrailEffect> auto& v) {
        engine::InheritFields<engine::ParticleEffect>(v);
    }
};
class NestedCanvas : public engine::Canvas {
public:
    static void VisitFields(engine::FieldVisitor<NestedCanvas> auto& v) {
        engine::InheritFields<engine::Canvas>(v);
    }
};
class Labelled {
public:
    virtual ~Labelled() = default;
    int label = 0;
};
class LabelledCanvas : public Labelled, public engine::Canvas {
public:
    static void VisitFields(engine::FieldVisitor<LabelledCanvas> auto& v) {
        engine::InheritFields<engine::Canvas>(v);
    }
};

// Many types besides the usual ones, so that the walk keeps answers for many side by side:
// every fifth is a canvas, every seventh a renderer, the rest neither.
template <int N>
using FillerBase =
    std::conditional_t<N % 5 == 0, engine::Canvas,
                       std::conditional_t<N % 7 == 0, engine::ParticleEffect, engine::Behaviour>>;
template <int N>
class Filler : public FillerBase<N> {
public:
    static void VisitFields(engine::FieldVisitor<Filler> auto& v) {
        if constexpr (!std::is_same_v<FillerBase<N>, engine::Behaviour>)
            engine::InheritFields<FillerBase<N>>(v);
    }
};
constexpr int kFillers = 160;
template <int... Ns>
constexpr auto filler_adders(std::integer_sequence<int, Ns...>) {
    return std::array<void (*)(engine::Object&), sizeof...(Ns)>{
        [](engine::Object& node) { node.AddComponent<Filler<Ns>>(); }...};
}
constexpr auto kFillerAdders = filler_adders(std::make_integer_sequence<int, kFillers>{});

// Adds one component of a kind chosen by the draw; the ordinary parts come far more often, as in a
// window's template.
void add_drawn_part(engine::Object& node, std::mt19937& random) {
    switch (std::uniform_int_distribution<int>(0, 15)(random)) {
        case 14:
        case 15:
            kFillerAdders[std::uniform_int_distribution<std::size_t>(0, kFillers - 1)(random)](node);
            break;
        case 0:
            node.AddComponent<engine::ParticleEffect>();
            break;
        case 1:
            node.AddComponent<engine::Canvas>();
            break;
        case 2:
            node.AddComponent<TrailEffect>();
            break;
        case 3:
            node.AddComponent<NestedCanvas>();
            break;
        case 4:
            node.AddComponent<LabelledCanvas>();
            break;
        case 5:
        case 6:
        case 7:
            node.AddComponent<engine::Image>();
            break;
        case 8:
        case 9:
            node.AddComponent<engine::Text>();
            break;
        default:
            node.AddComponent<engine::Button>();
            break;
    }
}

void grow(engine::Object& node, int depth, std::mt19937& random, std::vector<engine::Component*>& parts) {
    node.AddComponent<engine::RectTransform>();
    for (int n = std::uniform_int_distribution<int>(0, 2)(random); n > 0; --n) {
        add_drawn_part(node, random);
        parts.push_back(&node.ComponentAt(node.ComponentCount() - 1));
    }
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0) node.SetActive(false);
    if (depth == 0) return;
    for (int n = std::uniform_int_distribution<int>(0, 4)(random); n > 0; --n)
        grow(node.CreateChild("Node"), depth - 1, random, parts);
}

// The walk finds, in the same order, what the engine's walk over every node finds for the same types:
// through seeded trees of every kind of renderer and canvas, inactive nodes, parts marked for
// destruction, and many more types besides; for one type, two and three, in either order, each of
// which keeps answers of its own.
TEST(CollectKindsInChildren, FindsWhatTheEnginesWalkFindsThroughSeededTrees) {
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        engine::Engine engine;
        for (int tree = 0; tree < 40; ++tree) {
            SCOPED_TRACE(tree);
            engine::Object& root = engine.CreateObject("Window");
            std::vector<engine::Component*> parts;
            grow(root, 4, random, parts);
            for (engine::Component* part : parts)
                if (std::uniform_int_distribution<int>(0, 7)(random) == 0) engine::Destroy(*part);
            std::vector<engine::Object*> starts{&root};
            for (int i = 0; i < root.ChildCount(); ++i) starts.push_back(root.Child(i));
            for (engine::Object* start : starts) {
                std::vector<engine::ParticleEffect*> renderers, expected_renderers;
                std::vector<engine::Canvas*> canvases, expected_canvases;
                start->CollectComponentsInChildren(true, expected_renderers, expected_canvases);
                CollectKindsInChildren(*start, renderers, canvases);
                EXPECT_EQ(renderers, expected_renderers);
                EXPECT_EQ(canvases, expected_canvases);

                canvases.clear();
                renderers.clear();
                CollectKindsInChildren(*start, canvases, renderers);
                EXPECT_EQ(canvases, expected_canvases);
                EXPECT_EQ(renderers, expected_renderers);

                std::vector<engine::Text*> texts;
                CollectKindsInChildren(*start, texts);
                EXPECT_EQ(texts, start->GetComponentsInChildren<engine::Text>(true));

                std::vector<engine::Behaviour*> behaviours, expected_behaviours;
                std::vector<engine::Image*> images, expected_images;
                canvases.clear();
                expected_canvases.clear();
                start->CollectComponentsInChildren(true, expected_behaviours, expected_images,
                                                   expected_canvases);
                CollectKindsInChildren(*start, behaviours, images, canvases);
                EXPECT_EQ(behaviours, expected_behaviours);
                EXPECT_EQ(images, expected_images);
                EXPECT_EQ(canvases, expected_canvases);
            }
            engine.Destroy(root);
            engine.RunFrame(1.f / 60.f);
        }
    }
}

class SubtitleLabel : public LocalizeTextLabel {
public:
    static void VisitFields(engine::FieldVisitor<SubtitleLabel> auto& v) {
        engine::InheritFields<LocalizeTextLabel>(v);
    }
};

// Adds a part of a kind the notes keep (of each class, a subclass, one placed behind another base),
// or of another kind.
void add_noted_or_other_part(engine::Object& node, std::mt19937& random) {
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
            node.AddComponent<LocalizeTextLabel>();
            break;
        case 1:
            node.AddComponent<SubtitleLabel>();
            break;
        case 2:
            node.AddComponent<engine::Text>();
            break;
        default:
            add_drawn_part(node, random);
            break;
    }
}

bool marked_or_below_marked(const engine::Object& node) {
    for (const engine::Object* at = &node; at; at = at->Parent())
        if (at->IsDestroyed()) return true;
    return false;
}

void gather(engine::Object& node, std::vector<engine::Object*>& nodes) {
    if (marked_or_below_marked(node)) return;
    nodes.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i) gather(*node.Child(i), nodes);
}

// The noted walks (renderers, canvases, labels, any of them together) find what the engine's walk over
// every node finds, step after step of seeded changes between walks: parts added, marked and freed,
// nodes made, copied, moved, reordered, switched, marked, freed at the end of a frame or at once,
// walks in the round of a change and in rounds closed since. It fails with notes that never lapse,
// and with a walk that passes over a subtree whose note holds a kind it asks for.
TEST(CollectKindsInChildren, NotedWalksFindWhatTheEnginesWalkFindsWhileTheTreeChangesBetweenWalks) {
    for (unsigned seed : {3u, 7u, 42u, 99u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto draw = [&random](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
        engine::Engine engine;
        std::vector<engine::Component*> unused;
        for (const char* name : {"Window", "Other"}) grow(engine.CreateObject(name), 3, random, unused);
        std::vector<engine::Object*> nodes;
        auto refresh_nodes = [&] {
            nodes.clear();
            for (int i = 0; i < engine.RootCount(); ++i) gather(*engine.Root(i), nodes);
        };
        refresh_nodes();
        auto pick = [&]() -> engine::Object& {
            return *nodes[static_cast<std::size_t>(draw(static_cast<int>(nodes.size())))];
        };
        int notes_held = 0;
        int found = 0;
        for (int step = 0; step < 700; ++step) {
            SCOPED_TRACE(step);
            engine::Object& node = pick();
            switch (draw(12)) {
                case 0:
                case 1:
                    add_noted_or_other_part(node, random);
                    break;
                case 2:
                    if (node.ComponentCount() > 0) {
                        engine::Component& part = node.ComponentAt(draw(node.ComponentCount()));
                        if (!part.IsDestroyed()) engine.Destroy(part);
                    }
                    break;
                case 3:
                    for (int n = draw(3) + 1; n > 0; --n) {
                        engine::Object& child = node.CreateChild("Made");
                        if (draw(2) == 0) add_noted_or_other_part(child, random);
                    }
                    break;
                case 4:
                    if (node.Parent() && nodes.size() > 30) engine.Destroy(node);
                    break;
                case 5: {
                    engine::Object& parent = pick();
                    node.SetParent(draw(10) == 0 ? nullptr : &parent);
                    break;
                }
                case 6:
                    node.SetSiblingIndex(draw(6) - 1);
                    break;
                case 7:
                    node.SetActive(!node.ActiveSelf());
                    break;
                case 8:
                    engine.RunFrame(1.f / 60.f);  // frees what was marked
                    break;
                case 9:
                    if (node.Parent() && nodes.size() > 30) engine.DestroyImmediate(node);
                    break;
                case 10:
                    if (marked_or_below_marked(node)) break;
                    engine::Instantiate(node, &pick());
                    break;
                default:
                    break;
            }
            refresh_nodes();
            // Walks in the round of the change and, after it closes, walks that find their notes.
            if (draw(2) == 0) engine::CloseLayoutRound();
            for (int query = 0; query < 4; ++query) {
                engine::Object& start = query == 0 ? *engine.Root(0) : pick();
                std::vector<engine::ParticleEffect*> renderers, expected_renderers;
                std::vector<engine::Canvas*> canvases, expected_canvases;
                std::vector<LocalizeTextLabel*> labels, expected_labels;
                start.CollectComponentsInChildren(true, expected_renderers, expected_canvases,
                                                  expected_labels);
                switch (draw(4)) {
                    case 0:
                        CollectKindsInChildren(start, renderers, canvases);
                        ASSERT_EQ(renderers, expected_renderers);
                        ASSERT_EQ(canvases, expected_canvases);
                        break;
                    case 1:
                        CollectKindsInChildren(start, labels);
                        ASSERT_EQ(labels, expected_labels);
                        break;
                    case 2:
                        CollectKindsInChildren(start, canvases);
                        ASSERT_EQ(canvases, expected_canvases);
                        break;
                    default:
                        CollectKindsInChildren(start, labels, renderers, canvases);
                        ASSERT_EQ(labels, expected_labels);
                        ASSERT_EQ(renderers, expected_renderers);
                        ASSERT_EQ(canvases, expected_canvases);
                        break;
                }
                found += static_cast<int>(renderers.size() + canvases.size() + labels.size());
            }
            for (engine::Object* at : nodes)
                if (at->KindNote().round > at->LayoutChangedIn()) ++notes_held;
        }
        EXPECT_GT(found, 1000) << "the walks found parts often enough to mean something";
        EXPECT_GT(notes_held, 10000) << "the walks met notes that hold often enough to mean something";
    }
}

// A window's pieces are made one inside another in the round the window was made in: after the
// window's walk, a walk of a piece whose own subtree changed passes over its other children.
TEST(CollectKindsInChildren, NotesWrittenInTheRoundOfAChangeHoldForTheNextWalk) {
    engine::Engine engine;
    engine::Object& window = engine.CreateObject("Window");
    engine::Object& piece = window.CreateChild("Piece");
    engine::Object& quiet = piece.CreateChild("Quiet");
    quiet.CreateChild("Leaf").AddComponent<engine::Image>();
    auto& canvas = window.AddComponent<engine::Canvas>();
    std::vector<engine::ParticleEffect*> renderers;
    std::vector<engine::Canvas*> canvases;
    CollectKindsInChildren(window, renderers, canvases);
    EXPECT_EQ(canvases, (std::vector<engine::Canvas*>{&canvas}));
    EXPECT_GT(quiet.KindNote().round, quiet.LayoutChangedIn());

    auto& effect = piece.CreateChild("Effect").AddComponent<engine::ParticleEffect>();
    EXPECT_LE(piece.KindNote().round, piece.LayoutChangedIn()) << "a change below lapses the note above";
    EXPECT_GT(quiet.KindNote().round, quiet.LayoutChangedIn()) << "and not the note beside it";
    renderers.clear();
    canvases.clear();
    CollectKindsInChildren(piece, renderers, canvases);
    EXPECT_EQ(renderers, (std::vector<engine::ParticleEffect*>{&effect}));
    EXPECT_TRUE(canvases.empty());
}

// A chain far deeper than any window, with kinds and side branches at seeded depths, walked for every
// noted kind: the way down is kept off the call stack, so each depth must close its node's note and
// hand what its subtree holds to the node above. After a change at the bottom, a walk from the top
// must still reach it through the notes above, which lapse, past the side branches, which hold.
TEST(CollectKindsInChildren, WalksAChainFarDeeperThanAWindowAsTheEnginesWalkDoes) {
    engine::Engine engine;
    std::mt19937 random(29);
    engine::Object& root = engine.CreateObject("Chain");
    std::vector<engine::Object*> chain{&root};
    std::vector<engine::Component*> parts;
    for (int depth = 1; depth < 600; ++depth) {
        engine::Object& node = chain.back()->CreateChild("Link");
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0) add_drawn_part(node, random);
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
            grow(node.CreateChild("Side"), 2, random, parts);
        chain.push_back(&node);
    }
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<engine::ParticleEffect*> renderers, plain_renderers;
        std::vector<engine::Canvas*> canvases, plain_canvases;
        std::vector<LocalizeTextLabel*> labels, plain_labels;
        CollectKindsInChildren(root, renderers, canvases, labels);
        root.CollectComponentsInChildren(true, plain_renderers, plain_canvases, plain_labels);
        EXPECT_EQ(renderers, plain_renderers);
        EXPECT_EQ(canvases, plain_canvases);
        EXPECT_EQ(labels, plain_labels);
        return renderers.size() + canvases.size();
    };
    EXPECT_GT(compare("first walk"), 40u) << "the draw put kinds along the chain";
    auto& bottom = chain.back()->AddComponent<engine::ParticleEffect>();
    std::vector<engine::ParticleEffect*> renderers;
    CollectKindsInChildren(root, renderers);
    ASSERT_FALSE(renderers.empty());
    EXPECT_EQ(renderers.back(), &bottom);
    compare("after a renderer was added at the bottom");
    std::vector<engine::Canvas*> canvases;
    CollectKindsInChildren(*chain[300], canvases);
    std::vector<engine::Canvas*> plain;
    chain[300]->CollectComponentsInChildren(true, plain);
    EXPECT_EQ(canvases, plain) << "from the middle, through notes written from the top";
}

// A part whose Awake and OnEnable hand over to the test: the hooks of a copy's components run while
// the copy is built and once it is switched on, and may change which kinds the copy holds.
class Reshaper : public engine::Behaviour {
public:
    static void VisitFields(engine::FieldVisitor<Reshaper> auto&) {}
    enum class Hook { kAwake, kEnable };
    static inline std::function<void(Reshaper&, Hook)> hook;
    void Awake() override {
        if (hook) hook(*this, Hook::kAwake);
    }
    void OnEnable() override {
        if (hook) hook(*this, Hook::kEnable);
    }
};

void every_node(engine::Object& node, std::vector<engine::Object*>& nodes) {
    nodes.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i) every_node(*node.Child(i), nodes);
}

// A kept copy's subtrees tell their copies which noted kinds they hold, and a copy's walks pass over
// what that says it lacks: each copy must still find what the engine's walk finds, walk after walk,
// while the copies' own hooks change them. Seeded sources of noted and other parts, with hook parts
// before and after their rects; their Awake (during the build) and OnEnable (after it) add noted
// parts to their own node, to another node of the copy or to a new child, mark or remove parts,
// add the rect a later copied rect fills in, and move nodes in and out of the copy. Between copies,
// the source and the copies change too, and rounds close. It fails when the copy's notes are not
// written in a round of their own, and when they are carried whatever the hooks did in the build.
TEST(CollectKindsInChildren, CopiesCarryTheirSourcesNotesExactlyThroughHooksThatChangeThem) {
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto draw = [&random](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
        engine::Engine engine;
        engine::Object& windows = engine.CreateObject("Windows");
        engine::Object& stray = engine.CreateObject("Stray");
        engine::Object& kept = engine.CreateObject("Kept");
        kept.SetActive(false);  // as a pool keeps its copies
        std::vector<engine::Object*> sources;
        for (int n = 0; n < 4; ++n) {
            engine::Object& source = kept.CreateChild("Source");
            std::vector<engine::Component*> unused;
            grow(source, 3, random, unused);
            std::vector<engine::Object*> nodes;
            every_node(source, nodes);
            for (engine::Object* node : nodes) {
                if (draw(3) == 0) add_noted_or_other_part(*node, random);
                if (draw(4) == 0) node->AddComponent<Reshaper>();
            }
            // A hook part ahead of its node's rect, whose Awake in a copy may add the rect first.
            engine::Object& early = source.CreateChild("Early");
            early.AddComponent<Reshaper>();
            early.AddComponent<engine::RectTransform>();
            sources.push_back(&source);
        }
        std::vector<engine::Object*> copies;
        bool hooks_on = false;
        Reshaper::hook = [&](Reshaper& part, Reshaper::Hook when) {
            if (!hooks_on) return;
            engine::Object& node = part.GetObject();
            std::vector<engine::Object*> below;
            engine::Object* top = &node;
            while (top->Parent() && top->Parent() != &windows && top->Parent() != &kept) top = top->Parent();
            every_node(*top, below);
            engine::Object& other = *below[static_cast<std::size_t>(draw(static_cast<int>(below.size())))];
            switch (draw(when == Reshaper::Hook::kAwake ? 9 : 8)) {
                case 0:
                    node.AddComponent<engine::Canvas>();
                    break;
                case 1:
                    other.AddComponent<LocalizeTextLabel>();
                    break;
                case 2:
                    node.CreateChild("Made").AddComponent<engine::ParticleEffect>();
                    break;
                case 3:
                    for (int i = 0; i < other.ComponentCount(); ++i)
                        if (!other.ComponentAt(i).IsDestroyed() && draw(2) == 0) {
                            engine::Destroy(other.ComponentAt(i));
                            break;
                        }
                    break;
                case 4:
                    if (stray.ChildCount() > 0) stray.Child(draw(stray.ChildCount()))->SetParent(&other);
                    break;
                case 5:
                    if (&other != top) other.SetParent(&stray);
                    break;
                case 6:
                    node.GetOrAddComponent<engine::RectTransform>();
                    break;
                default:
                    break;  // most hooks change nothing
            }
        };
        for (int n = 0; n < 6; ++n) stray.CreateChild("Stray").AddComponent<engine::Canvas>();
        int carried = 0;
        int found = 0;
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE(step);
            engine::Object& source =
                *sources[static_cast<std::size_t>(draw(static_cast<int>(sources.size())))];
            switch (draw(6)) {
                case 0:
                case 1:
                case 2: {
                    if (draw(3) != 0) NoteKindsBelow(source);
                    std::vector<engine::Object*> from;
                    every_node(source, from);
                    engine::Object& what =
                        draw(3) == 0 ? *from[static_cast<std::size_t>(draw(static_cast<int>(from.size())))]
                                     : source;
                    // Half the copies' hooks change nothing, so that their copies keep what they carry.
                    hooks_on = draw(2) == 0;
                    engine::Object& copy = engine::Instantiate(what, &windows);
                    hooks_on = false;
                    std::vector<engine::Object*> made;
                    every_node(copy, made);
                    for (engine::Object* at : made)
                        if (at->KindNote().round > at->LayoutChangedIn()) ++carried;
                    copies.push_back(&copy);
                    break;
                }
                case 3: {
                    std::vector<engine::Object*> nodes;
                    every_node(draw(2) == 0 || copies.empty()
                                   ? source
                                   : *copies[static_cast<std::size_t>(draw(static_cast<int>(copies.size())))],
                               nodes);
                    engine::Object& node =
                        *nodes[static_cast<std::size_t>(draw(static_cast<int>(nodes.size())))];
                    if (draw(2) == 0) {
                        add_noted_or_other_part(node, random);
                    } else if (node.ComponentCount() > 0) {
                        engine::Component& part = node.ComponentAt(draw(node.ComponentCount()));
                        if (!part.IsDestroyed() && !engine::IsRect(part)) engine::Destroy(part);
                    }
                    break;
                }
                case 4:
                    engine::CloseLayoutRound();
                    break;
                default:
                    if (copies.size() > 6) {
                        const auto at = copies.begin() + draw(static_cast<int>(copies.size()));
                        engine.Destroy(**at);
                        copies.erase(at);
                    }
                    engine.RunFrame(1.f / 60.f);
                    break;
            }
            std::vector<engine::Object*> starts{&windows};
            for (engine::Object* source_root : sources) starts.push_back(source_root);
            for (engine::Object* start : starts) {
                std::vector<engine::ParticleEffect*> renderers, expected_renderers;
                std::vector<engine::Canvas*> canvases, expected_canvases;
                std::vector<LocalizeTextLabel*> labels, expected_labels;
                start->CollectComponentsInChildren(true, expected_renderers, expected_canvases,
                                                   expected_labels);
                switch (draw(3)) {
                    case 0:
                        CollectKindsInChildren(*start, canvases);
                        ASSERT_EQ(canvases, expected_canvases);
                        break;
                    case 1:
                        CollectKindsInChildren(*start, labels, renderers);
                        ASSERT_EQ(labels, expected_labels);
                        ASSERT_EQ(renderers, expected_renderers);
                        break;
                    default:
                        CollectKindsInChildren(*start, renderers, canvases, labels);
                        ASSERT_EQ(renderers, expected_renderers);
                        ASSERT_EQ(canvases, expected_canvases);
                        ASSERT_EQ(labels, expected_labels);
                        break;
                }
                found += static_cast<int>(renderers.size() + canvases.size() + labels.size());
            }
        }
        Reshaper::hook = nullptr;
        EXPECT_GT(carried, 200) << "copies carried notes that held often enough to mean something";
        EXPECT_GT(found, 2000) << "the walks found parts often enough to mean something";
    }
}

// Every list is appended to, as the engine's walk appends.
TEST(CollectKindsInChildren, AppendsToWhatTheListsHold) {
    engine::Engine engine;
    engine::Object& root = engine.CreateObject("Window");
    auto& canvas = root.AddComponent<engine::Canvas>();
    auto& effect = root.CreateChild("Effect").AddComponent<engine::ParticleEffect>();
    auto& earlier_effect = engine.CreateObject("Elsewhere").AddComponent<engine::ParticleEffect>();
    std::vector<engine::ParticleEffect*> renderers{&earlier_effect};
    std::vector<engine::Canvas*> canvases{nullptr};
    CollectKindsInChildren(root, renderers, canvases);
    EXPECT_EQ(renderers, (std::vector<engine::ParticleEffect*>{&earlier_effect, &effect}));
    EXPECT_EQ(canvases, (std::vector<engine::Canvas*>{nullptr, &canvas}));
}

}  // namespace
}  // namespace vexa::testing
