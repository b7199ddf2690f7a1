// Skipping a wrapped phase accumulator: advanceWrapped must land bit for bit where the
// per-sample loop lands, in float and double, for slow and fast increments, increments
// that tie half-way between representable steps, and phases of every size.
#include "FxTestRig.h"
#include "core/WrappedPhase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vo::test::TestRandom;

template <typename T>
T loop (T phase, T inc, int64_t steps)
{
    for (; steps > 0; --steps)
    {
        phase += inc;
        phase -= std::floor (phase);
    }
    return phase;
}

template <typename T>
class WrappedPhase : public ::testing::Test
{
};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE (WrappedPhase, Precisions);

TYPED_TEST (WrappedPhase, LandsWhereTheLoopLandsBitForBit)
{
    using T = TypeParam;
    TestRandom rnd (11);
    const auto uniform = [&] { return (T) ((double) (rnd.next() >> 11) * 0x1.0p-53); };
    const auto logUniform = [&] (double lo, double hi) {
        return (T) (lo * std::pow (hi / lo, (double) uniform()));
    };
    // Few significant bits: these increments tie half-way between the steps of some binade.
    const auto coarse = [&] { return T (1 + 2 * rnd.below (32)) * std::ldexp (T (1), -(7 + rnd.below (20))); };

    int mismatches = 0;
    for (int c = 0; c < 3000; ++c)
    {
        const int kind = c % 4;
        T phase = kind == 0 ? T (0) : (kind == 1 ? uniform() : logUniform (1.0e-9, 0.999));
        if (phase >= T (1))
            phase = T (0);
        const T inc = (c % 3 == 0) ? coarse() : logUniform (1.0e-7, 0.9);
        if (! (inc > T (0) && inc < T (1)))
            continue;
        const int64_t steps = 1 + rnd.below (c % 10 == 0 ? 200000 : 3000);

        const T expected = loop (phase, inc, steps);
        const T got = vo::phase::advanceWrapped (phase, inc, steps);
        if (got != expected && ++mismatches <= 5)
            ADD_FAILURE() << "phase " << phase << " inc " << inc << " steps " << steps << ": " << got << " instead of "
                          << expected;
    }
    EXPECT_EQ (mismatches, 0);
}

TYPED_TEST (WrappedPhase, StandsStillOrFallsBackOutsideItsRange)
{
    using T = TypeParam;
    EXPECT_EQ (vo::phase::advanceWrapped (T (0.25), T (0), 1000000), T (0.25));
    EXPECT_EQ (vo::phase::advanceWrapped (T (0.25), T (0.1), 0), T (0.25));
    // An increment too small to move the phase at all.
    EXPECT_EQ (vo::phase::advanceWrapped (T (0.75), std::numeric_limits<T>::epsilon() / 8, 100000), T (0.75));
    // A phase outside [0, 1) runs the loop itself.
    EXPECT_EQ (vo::phase::advanceWrapped (T (1.5), T (0.001), 777), loop (T (1.5), T (0.001), 777));
}
} // namespace
