#include "app/kept_casts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/random.h"
#include "engine/ref.h"

namespace {

// Stand-ins for scenes: a base with the life token a handle watches, and three classes of one size,
// one of them derived from another.
struct Place {
    virtual ~Place() = default;
    const engine::LifeToken& Life() const { return life; }
    engine::LifeToken life = engine::MakeLifeToken();
};
struct Shop : Place {};
struct Kitchen : Place {};
struct NightShop : Shop {};
static_assert(sizeof(Shop) == sizeof(Kitchen) && sizeof(Shop) == sizeof(NightShop));

using Casts = game::KeptCasts<Place, Shop, Kitchen, NightShop>;

// A few places in memory where objects are made, destroyed and made again: a new object there has the
// address of the one before it, whatever its class.
class Slots {
public:
    static constexpr int kCount = 3;
    ~Slots() {
        for (int i = 0; i < kCount; ++i) clear(i);
    }
    Place* At(int i) const { return _made[static_cast<std::size_t>(i)]; }
    Place* Make(int i, int kind) {
        clear(i);
        void* where = _memory[static_cast<std::size_t>(i)].data();
        Place* made = nullptr;
        if (kind == 0)
            made = new (where) Shop;
        else if (kind == 1)
            made = new (where) Kitchen;
        else
            made = new (where) NightShop;
        _made[static_cast<std::size_t>(i)] = made;
        return made;
    }
    void clear(int i) {
        if (Place* made = At(i)) made->~Place();
        _made[static_cast<std::size_t>(i)] = nullptr;
    }

private:
    struct alignas(std::max_align_t) Memory : std::array<unsigned char, sizeof(Shop)> {};
    std::array<Memory, kCount> _memory{};
    std::array<Place*, kCount> _made{};
};

void expect_plain(Casts& kept, Place* current, int step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(kept.As<Shop>(current), dynamic_cast<Shop*>(current));
    EXPECT_EQ(kept.As<Kitchen>(current), dynamic_cast<Kitchen*>(current));
    EXPECT_EQ(kept.As<NightShop>(current), dynamic_cast<NightShop*>(current));
}

// Seeded turns of what the scene manager does under a caller that asks every frame: the current
// object made again in its place as another class, another one made current, none current. Every
// answer, asked twice a turn as the caller does, is compared with the plain cast.
TEST(KeptCasts, AnswerAsThePlainCastWhileObjectsAreMadeWhereOthersLay) {
    for (const std::uint64_t seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        engine::Random random(seed);
        Slots slots;
        Casts kept;
        Place* current = nullptr;
        int remade_current = 0;  // turns that destroyed the current object and made another there
        for (int step = 0; step < 600; ++step) {
            const int slot = random.Range(0, Slots::kCount);
            switch (random.Range(0, 4)) {
                case 0:
                case 1:
                    if (current && current == slots.At(slot)) ++remade_current;
                    current = slots.Make(slot, random.Range(0, 3));
                    break;
                case 2:
                    current = slots.At(slot);  // null while that place is empty
                    break;
                default:
                    current = nullptr;
                    break;
            }
            expect_plain(kept, current, step);
            expect_plain(kept, current, step);
        }
        EXPECT_GT(remade_current, 0);
    }
}

}  // namespace
