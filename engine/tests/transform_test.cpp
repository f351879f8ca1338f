#include "engine/transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"

namespace {

using engine::Object;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The inverse step written out plainly, dividing by every scale that is not zero.
Vector3 plain_inverse(const Transform& transform, Vector3 world) {
    const Object* parent = transform.GetObject().Parent();
    const Vector3 in_parent = parent ? plain_inverse(parent->GetTransform(), world) : world;
    const Vector3 v = transform.LocalRotation().Inverse().Rotate(in_parent - transform.LocalPosition());
    const Vector3 s = transform.LocalScale();
    auto div = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// The forward step written out plainly, through the rotation's full product.
Vector3 plain_forward(const Transform& transform, Vector3 local) {
    const Vector3 in_parent =
        transform.LocalRotation().Rotate(Scale(local, transform.LocalScale())) + transform.LocalPosition();
    const Object* parent = transform.GetObject().Parent();
    return parent ? plain_forward(parent->GetTransform(), in_parent) : in_parent;
}

void expect_same_bits(Vector3 got, Vector3 want) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.x), std::bit_cast<std::uint32_t>(want.x))
        << got.x << " " << want.x;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.y), std::bit_cast<std::uint32_t>(want.y))
        << got.y << " " << want.y;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.z), std::bit_cast<std::uint32_t>(want.z))
        << got.z << " " << want.z;
}

// Bits, save that any NaN is as good as another: which operand's NaN a sum passes on is the
// compiler's choice, the plain steps' own included.
std::uint32_t bits_of(float f) {
    return std::isnan(f) ? std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN())
                         : std::bit_cast<std::uint32_t>(f);
}
void expect_same_bits_or_nan(Vector3 got, Vector3 want) {
    EXPECT_EQ(bits_of(got.x), bits_of(want.x)) << got.x << " " << want.x;
    EXPECT_EQ(bits_of(got.y), bits_of(want.y)) << got.y << " " << want.y;
    EXPECT_EQ(bits_of(got.z), bits_of(want.z)) << got.z << " " << want.z;
}

// Mostly the scales a scene holds (one, a flip, nothing), some odd ones, and signed zeros and whole
// numbers among the values, where a short cut would most likely give a different bit.
float draw_scale(engine::Random& random) {
    static const float kScales[] = {1.f, 1.f, 1.f, 1.f, -1.f, 0.f, -0.f, 2.f, 0.5f, 3.f};
    const int pick = random.Range(0, 12);
    return pick < 10 ? kScales[pick] : random.Range(-4.f, 4.f);
}
float draw_value(engine::Random& random) {
    switch (random.Range(0, 5)) {
        case 0:
            return 0.f;
        case 1:
            return -0.f;
        case 2:
            return static_cast<float>(random.Range(-50, 50));
        default:
            return random.Range(-500.f, 500.f);
    }
}

// Through seeded chains of nodes, moved, turned and scaled at random: a point taken into a node's space,
// and a world position set on it, come out bit for bit as the plain steps give them.
TEST(Transform, APointTakenIntoANodeIsThePlainStepsResultBitForBit) {
    for (std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        engine::Engine engine;
        for (int chain = 0; chain < 150 && !testing::Test::HasFailure(); ++chain) {
            Object* node = &engine.CreateObject("Chain " + std::to_string(chain));
            const int depth = random.Range(0, 9);
            for (int level = 0; level <= depth; ++level) {
                if (level > 0) node = &node->CreateChild("Level " + std::to_string(level));
                Transform& t = node->GetTransform();
                t.SetLocalPosition({draw_value(random), draw_value(random), draw_value(random)});
                t.SetLocalScale({draw_scale(random), draw_scale(random), draw_scale(random)});
                const int turn = random.Range(0, 6);
                if (turn == 0)
                    t.SetLocalRotation(Quaternion::AngleAxis(
                        random.Range(-180.f, 180.f),
                        random.Range(0, 2) == 0 ? Vector3{0.f, 0.f, 1.f} : Vector3{0.3f, -0.5f, 0.8f}));
                else if (turn == 1)  // no turn, written with zeros of either sign
                    t.SetLocalRotation({random.Range(0, 2) ? -0.f : 0.f, random.Range(0, 2) ? -0.f : 0.f,
                                        random.Range(0, 2) ? -0.f : 0.f, 1.f});
            }
            for (int point = 0; point < 8; ++point) {
                const Vector3 world{draw_value(random), draw_value(random), draw_value(random)};
                expect_same_bits(node->GetTransform().InverseTransformPoint(world),
                                 plain_inverse(node->GetTransform(), world));
                expect_same_bits(node->GetTransform().TransformPoint(world),
                                 plain_forward(node->GetTransform(), world));
                const Object* parent_node = node->Parent();
                expect_same_bits(node->GetTransform().Position(),
                                 parent_node ? plain_forward(parent_node->GetTransform(),
                                                             node->GetTransform().LocalPosition())
                                             : node->GetTransform().LocalPosition());
                if (Object* parent = node->Parent()) {
                    node->GetTransform().SetPosition(world);
                    expect_same_bits(node->GetTransform().LocalPosition(),
                                     plain_inverse(parent->GetTransform(), world));
                }
            }
        }
    }
}

// A node that keeps the rotation it was made with turns a point, and turns it back, bit for bit as the
// rotation's full product does: through every mix of zeros of either sign, plain values, tiny and huge
// ones, infinities and NaNs in the point, under rotations that turn nothing written with zeros of
// either sign.
TEST(Transform, ANodeThatTurnsNothingGivesTheFullProductsBits) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float kParts[] = {0.f,
                            -0.f,
                            1.5f,
                            -2.5f,
                            1e-40f,
                            -1e-40f,
                            3e38f,
                            -3e38f,
                            kInf,
                            -kInf,
                            std::numeric_limits<float>::quiet_NaN()};
    engine::Engine engine;
    Transform& t = engine.CreateObject("Node").GetTransform();
    for (int signs = 0; signs < 8 && !testing::Test::HasFailure(); ++signs) {
        const Quaternion q{signs & 1 ? -0.f : 0.f, signs & 2 ? -0.f : 0.f, signs & 4 ? -0.f : 0.f, 1.f};
        SCOPED_TRACE("zero signs " + std::to_string(signs));
        t.SetLocalRotation(q);
        for (float x : kParts)
            for (float y : kParts)
                for (float z : kParts) {
                    const Vector3 v{x, y, z};
                    // At a position of negative zeros the step up adds nothing, not even a sign, to the
                    // turn; at one of positive zeros the step down takes nothing from the point.
                    t.SetLocalPosition({-0.f, -0.f, -0.f});
                    expect_same_bits_or_nan(t.TransformPoint(v), q.Rotate(v) + Vector3{-0.f, -0.f, -0.f});
                    t.SetLocalPosition({});
                    expect_same_bits_or_nan(t.InverseTransformPoint(v), q.Inverse().Rotate(v - Vector3{}));
                }
    }
}

// Chains of nodes that all keep their frame, the walk's common step, at positions whose parts cancel
// the point's on the way: the differences meet zeros of both signs in every part, at every depth, and
// each answer must be the plain steps' bit for bit. Both kinds of difference must be met: a step down
// that holds a negative zero takes the sign rule, one with only positive zeros does not need it.
TEST(Transform, AChainThatKeepsItsFrameGivesEveryZerosSignAsThePlainSteps) {
    const float kValues[] = {0.f, -0.f, 1.f, -1.f, 2.5f, -2.5f};
    int steps_with_negative_zero = 0, steps_with_only_positive_zeros = 0;
    for (std::uint64_t seed : {3u, 11u, 29u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        engine::Engine engine;
        auto draw = [&] { return kValues[random.Range(0, 6)]; };
        for (int chain = 0; chain < 200 && !testing::Test::HasFailure(); ++chain) {
            Object* node = &engine.CreateObject("Chain " + std::to_string(chain));
            const int depth = random.Range(0, 6);
            for (int level = 0; level <= depth; ++level) {
                if (level > 0) node = &node->CreateChild("Level " + std::to_string(level));
                node->GetTransform().SetLocalPosition({draw(), draw(), draw()});
            }
            for (int point = 0; point < 6; ++point) {
                const Vector3 world{draw(), draw(), draw()};
                Transform& t = node->GetTransform();
                expect_same_bits(t.InverseTransformPoint(world), plain_inverse(t, world));
                if (Object* parent = node->Parent()) {
                    t.SetPosition(world);
                    expect_same_bits(t.LocalPosition(), plain_inverse(parent->GetTransform(), world));
                }
                // The differences the walk meets, root first, as the plain steps take them.
                std::vector<const Transform*> above;
                for (const Object* n = node; n; n = n->Parent()) above.push_back(&n->GetTransform());
                Vector3 in_parent = world;
                for (auto it = above.rbegin(); it != above.rend(); ++it) {
                    const Vector3 v = in_parent - (*it)->LocalPosition();
                    auto negative_zero = [](float f) { return f == 0.f && std::signbit(f); };
                    if (negative_zero(v.x) || negative_zero(v.y) || negative_zero(v.z))
                        ++steps_with_negative_zero;
                    else if (v.x == 0.f || v.y == 0.f || v.z == 0.f)
                        ++steps_with_only_positive_zeros;
                    in_parent = (*it)->LocalRotation().Inverse().Rotate(v);
                }
            }
        }
    }
    EXPECT_GT(steps_with_negative_zero, 200);
    EXPECT_GT(steps_with_only_positive_zeros, 500);
}

// Walks longer than the nodes a walk lists at once, and points that overflow partway down or up (a
// finite point the steps carry to an infinity, or a NaN met below a node that keeps its frame): each
// answer is the plain steps' bit for bit, any NaN as good as another.
TEST(Transform, DeepChainsAndPointsThatOverflowOnTheWayGiveThePlainStepsBits) {
    struct Case {
        const char* name;
        int depth;       // nodes below the root
        float position;  // every node's local position on x and y; z stays zero
        float world;     // the point's x and y
    };
    const Case kCases[] = {
        {"a walk just inside what is listed at once", 31, 1.5f, 40.f},
        {"a walk one node past it", 32, -2.5f, 40.f},
        {"a walk twice as long", 70, 0.25f, -3.f},
        {"sums that reach infinity on the way", 12, 3e38f, 3e38f},
        {"differences that reach infinity on the way", 12, -3e38f, 3e38f},
        {"a position that reaches zero on the way", 20, 2.f, 40.f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        Object* node = &engine.CreateObject("Root");
        for (int level = 1; level <= c.depth; ++level) {
            node = &node->CreateChild("Level " + std::to_string(level));
            node->GetTransform().SetLocalPosition({c.position, -c.position, 0.f});
        }
        const Vector3 world{c.world, -c.world, -0.f};
        Transform& t = node->GetTransform();
        expect_same_bits_or_nan(t.InverseTransformPoint(world), plain_inverse(t, world));
        expect_same_bits_or_nan(t.TransformPoint(world), plain_forward(t, world));
        t.SetPosition(world);
        expect_same_bits_or_nan(t.LocalPosition(), plain_inverse(node->Parent()->GetTransform(), world));
        expect_same_bits_or_nan(t.Position(),
                                plain_forward(node->Parent()->GetTransform(), t.LocalPosition()));
    }
}

// A node's frame drawn as the scenes hold them: moved, mostly unscaled and unturned, now and then
// turned, or unturned with zeros of either sign.
void draw_frame(Transform& t, engine::Random& random) {
    t.SetLocalPosition({draw_value(random), draw_value(random), draw_value(random)});
    t.SetLocalScale({draw_scale(random), draw_scale(random), draw_scale(random)});
    const int turn = random.Range(0, 6);
    if (turn == 0)
        t.SetLocalRotation(Quaternion::AngleAxis(random.Range(-180.f, 180.f), {0.f, 0.f, 1.f}));
    else if (turn == 1)
        t.SetLocalRotation({random.Range(0, 2) ? -0.f : 0.f, 0.f, random.Range(0, 2) ? -0.f : 0.f, 1.f});
    else
        t.SetLocalRotation({});
}

// Movers that keep the transforms above them read and set their world positions while a seeded forest
// changes around them: nodes move to other parents (movers among them), frames change, nodes are
// destroyed and made (a freed node's memory may come back as a new one), and one mover sits deeper than
// what is kept. Every answer must be the plain Position's and SetPosition's bit for bit.
TEST(Transform, KeptAboveGivesThePlainWorldPositionsBitsWhileTheTreeChanges) {
    for (std::uint64_t seed : {2u, 13u, 77u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random random(seed);
        engine::Engine engine;
        std::vector<Object*> nodes;
        for (int i = 0; i < 40; ++i) {
            Object* parent = nodes.empty() || random.Range(0, 6) == 0
                                 ? nullptr
                                 : nodes[random.Range(0, static_cast<int>(nodes.size()))];
            const std::string name = "Node " + std::to_string(i);
            Object& node = parent ? parent->CreateChild(name) : engine.CreateObject(name);
            draw_frame(node.GetTransform(), random);
            nodes.push_back(&node);
        }
        // One branch deeper than what is kept above a mover.
        Object* deep = nodes[0];
        for (int level = 0; level < 20; ++level) {
            deep = &deep->CreateChild("Deep " + std::to_string(level));
            deep->GetTransform().SetLocalPosition({draw_value(random), draw_value(random), 0.f});
        }
        struct Mover {
            Object* node;
            Transform::KeptAbove above;
        };
        std::vector<Mover> movers{{deep, {}}};
        for (int i = 0; i < 8; ++i)
            movers.push_back({nodes[random.Range(0, static_cast<int>(nodes.size()))], {}});
        auto holds_a_mover = [&](const Object& node) {
            for (const Mover& mover : movers)
                for (const Object* p = mover.node; p; p = p->Parent())
                    if (p == &node) return true;
            return false;
        };
        int moved = 0, remade = 0;
        for (int step = 0; step < 300 && !testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const int what = random.Range(0, 6);
            Object* node = nodes[random.Range(0, static_cast<int>(nodes.size()))];
            if (what == 0) {
                Object* parent = random.Range(0, 5) == 0
                                     ? nullptr
                                     : nodes[random.Range(0, static_cast<int>(nodes.size()))];
                const Object* was = node->Parent();
                node->SetParent(parent);
                moved += node->Parent() != was;
            } else if (what == 1) {
                draw_frame(node->GetTransform(), random);
            } else if (what == 2 && !holds_a_mover(*node)) {
                std::erase_if(nodes, [&](const Object* n) {
                    for (const Object* p = n; p; p = p->Parent())
                        if (p == node) return true;
                    return false;
                });
                engine.DestroyImmediate(*node);
                Object* parent = nodes[random.Range(0, static_cast<int>(nodes.size()))];
                Object& made = parent->CreateChild("Made " + std::to_string(step));
                draw_frame(made.GetTransform(), random);
                nodes.push_back(&made);
                ++remade;
            }
            for (size_t i = 0; i < movers.size(); ++i) {
                SCOPED_TRACE("mover " + std::to_string(i));
                Transform& t = movers[i].node->GetTransform();
                expect_same_bits_or_nan(t.Position(movers[i].above), t.Position());
                const Vector3 world{draw_value(random), draw_value(random), draw_value(random)};
                const Vector3 local = t.LocalPosition();
                t.SetPosition(world);
                const Vector3 plain = t.LocalPosition();
                t.SetLocalPosition(local);
                t.SetPosition(world, movers[i].above);
                expect_same_bits_or_nan(t.LocalPosition(), plain);
            }
        }
        EXPECT_GT(moved, 20);
        EXPECT_GT(remade, 10);
    }
}

}  // namespace
