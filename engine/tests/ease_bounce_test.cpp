/*
 * Checks engine::Evaluate for the three bounce eases in two ways. A table pins known points on
 * each curve, then a sweep checks what points alone can't: that values stay between 0 and 1, that
 * progress past either end is clamped, and that the in-out curve is made of the other two.
 */
#include <gtest/gtest.h>

#include "engine/tween.h"

namespace {

using engine::Ease;

// Points of the standard bounce curves worked out by hand from their arcs: the out-bounce lands on 1
// at 1/2.75, 2/2.75, 2.5/2.75 and 1, with low points 3/4, 15/16 and 63/64 between.
TEST(EaseBounceTest, CurvesThroughTheirPoints) {
    struct Case {
        Ease ease;
        float t;
        float value;
    };
    // The in rows mirror the out rows as 1 - out(1 - t): out gives 0.94 at 0.8, so in gives 0.06
    // at 0.2.
    const Case cases[] = {
        {Ease::OutBounce, 0.f, 0.f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},
        {Ease::OutBounce, 1.5f / 2.75f, 0.75f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 2.f / 2.75f, 1.f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::OutBounce, 2.25f / 2.75f, 0.9375f},
        {Ease::OutBounce, 0.95f, 0.98453125f},
        {Ease::OutBounce, 1.f, 1.f},

        {Ease::InBounce, 0.f, 0.f},
        {Ease::InBounce, 0.05f, 0.01546875f},
        {Ease::InBounce, 0.2f, 0.06f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InBounce, 0.8f, 0.6975f},
        {Ease::InBounce, 1.f, 1.f},

        {Ease::InOutBounce, 0.f, 0.f},
        {Ease::InOutBounce, 0.1f, 0.03f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
        {Ease::InOutBounce, 0.9f, 0.97f},
        {Ease::InOutBounce, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        // Landing times such as 1/2.75 have no exact float, hence a tolerance instead of equality.
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.value, 1e-5f);
    }
}

TEST(EaseBounceTest, StayWithinTheEndsAndClampProgress) {
    for (Ease ease : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
        SCOPED_TRACE(static_cast<int>(ease));
        for (int i = 0; i <= 1000; ++i) {
            const float t = static_cast<float>(i) / 1000.f;
            const float v = engine::Evaluate(ease, t);
            // The curves touch both ends, where rounding may step just past them.
            EXPECT_GE(v, -1e-6f);
            EXPECT_LE(v, 1.f + 1e-6f);
        }
        EXPECT_NEAR(engine::Evaluate(ease, -1.f), 0.f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(ease, 2.f), 1.f, 1e-6f);
    }
    // The in-out curve is the in curve squeezed into the first half and the out curve into the second.
    for (float t : {0.1f, 0.3f, 0.45f}) {
        SCOPED_TRACE(t);
        // Each t is below one half, so 2 * t is still valid progress: 0.3 reads the in curve at
        // 0.6.
        EXPECT_NEAR(engine::Evaluate(Ease::InOutBounce, t), 0.5f * engine::Evaluate(Ease::InBounce, 2.f * t),
                    1e-6f);
        EXPECT_NEAR(engine::Evaluate(Ease::InOutBounce, 1.f - t),
                    1.f - engine::Evaluate(Ease::InOutBounce, t), 1e-6f);
    }
}

}  // namespace
