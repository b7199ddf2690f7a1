#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Skipping a phase accumulator exactly. An oscillator that keeps its phase as
//
//     phase += inc; phase -= std::floor (phase);      (phase in [0, 1), 0 <= inc < 1)
//
// in float or double rounds at every step, so n steps are not phase + n x inc. A unit that
// rests in silence must still arrive at the very phase those n steps reach. advanceWrapped
// does that bit for bit, without running all n of them for slow phases: while the sums stay
// in one binade (one spacing of representable values) every step adds the same rounded
// increment, so the steps up to the next binade are taken at once, in integers, and only the
// step that leaves the binade or wraps is rounded as the loop rounds it (ties to even).
// Fast increments (a few steps per binade) run the loop itself.
namespace vo::phase
{
namespace detail
{
__extension__ using Uint128 = unsigned __int128;

inline int bitLength (Uint128 v) noexcept
{
    const auto hi = (uint64_t) (v >> 64);
    return hi != 0 ? 128 - std::countl_zero (hi) : 64 - std::countl_zero ((uint64_t) v);
}

template <typename T>
T loopWrapped (T phase, T inc, int64_t steps) noexcept
{
    for (; steps > 0; --steps)
    {
        phase += inc;
        phase -= std::floor (phase);
    }
    return phase;
}

// The same for phase in [0, 1) and 0 <= inc < 1, where the floor is 0 or 1 (and phase - 1 is
// exact): a compare in place of the floor.
template <typename T>
T loopWrappedInRange (T phase, T inc, int64_t steps) noexcept
{
    for (; steps > 0; --steps)
    {
        phase += inc;
        phase = phase >= T (1) ? phase - T (1) : phase;
    }
    return phase;
}
} // namespace detail

template <typename T>
T advanceWrapped (T phase, T inc, int64_t steps) noexcept
{
    static_assert (std::is_floating_point_v<T>);
    constexpr double fastShare = 0.02; // about where the two cost the same
    using U = detail::Uint128;
    constexpr int digits = std::numeric_limits<T>::digits;

    if (steps <= 0)
        return phase;
    if (inc == T (0) && phase >= T (0) && phase < T (1))
        return phase;
    if (! (phase >= T (0) && phase < T (1) && inc > T (0) && inc < T (1)))
        return detail::loopWrapped (phase, inc, steps);

    // Whole units of the finer last bit of the two: every value the loop reaches is a multiple.
    int incExp = 0, phaseExp = 0;
    std::frexp (inc, &incExp);
    int unitExp = incExp - digits;
    if (phase > T (0))
    {
        std::frexp (phase, &phaseExp);
        unitExp = std::min (unitExp, phaseExp - digits);
    }
    // About (2 - incExp) binades per cycle: with few steps in each the loop is quicker.
    const bool fewStepsPerBinade = (double) inc * (double) (2 - incExp) > fastShare;
    if (fewStepsPerBinade || unitExp < -125 || unitExp < std::numeric_limits<T>::min_exponent - 1)
        return detail::loopWrappedInRange (phase, inc, steps);

    const int oneBits = -unitExp;
    const U one = (U) 1 << oneBits;
    const U d = (U) std::ldexp (inc, oneBits);
    U p = (U) std::ldexp (phase, oneBits);

    // The sum rounded to `digits` significant bits, ties to even.
    const auto roundSum = [] (U s) noexcept {
        const int len = detail::bitLength (s);
        if (len <= digits)
            return s;
        const int shift = len - digits;
        const U grid = (U) 1 << shift, half = grid >> 1, rest = s & (grid - 1);
        U q = s - rest;
        if (rest > half || (rest == half && ((q >> shift) & 1) != 0))
            q += grid;
        return q;
    };

    while (steps > 0)
    {
        // The binade of p: its spacing and its top (values below 2^digits units are exact).
        const int len = detail::bitLength (p);
        const int shift = std::max (0, len - digits);
        const U grid = (U) 1 << shift;
        U top = (U) 1 << std::max (len, digits);
        top = top < one ? top : one;

        // Inside the binade every step adds d rounded to the spacing; on a tie (d half-way
        // between two multiples) the even sum wins, which is one fixed step from an even p on.
        const U half = grid >> 1, rest = d & (grid - 1), below = d - rest;
        const bool tie = grid > 1 && rest == half;
        U step = below + (rest > half ? grid : 0);
        if (tie)
            step = (((below >> shift) + 1) & ~(U) 1) << shift;

        if (! tie || ((p >> shift) & 1) == 0)
        {
            if (step == 0)
                break; // the sum rounds back to p for good
            if (p + step < top)
            {
                const U room = (top - 1 - p) / step;
                const auto k = (int64_t) (room < (U) steps ? room : (U) steps);
                p += (U) k * step;
                steps -= k;
                if (steps == 0)
                    break;
            }
        }

        // One step as the loop rounds it: leaving the binade, wrapping, or a tie.
        p = roundSum (p + d);
        if (p >= one)
            p -= one;
        --steps;
    }
    return std::ldexp ((T) p, unitExp);
}
} // namespace vo::phase
