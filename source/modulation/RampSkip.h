#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Moving a phase on by many samples without computing each one, to the very float that
// sample-by-sample processing reaches (for units that skip their work while they rest).
namespace vo::phase
{
// x after `steps` times x = wrap (x + inc), for a wrap that leaves every x in (0, 1) as it
// is. Between two powers of two, lo <= x < hi, the floats lie on a grid of spacing u; for
// an x on that grid whose exact sum x + inc stays inside [lo, hi), the sum rounds to the
// grid point nearest to it, x + s, s the multiple of u nearest to inc. When inc lies
// halfway between two multiples the rounding picks the even grid point, so from an even x
// every step is the same even multiple. Such runs of steps take one exact add; the steps
// near an edge of the range, and the wraps, are taken one at a time. A step that leaves x
// as it was ends the work (every later one would too).
template <typename Wrap>
float repeatAdd (float x, float inc, int steps, Wrap&& wrap) noexcept
{
    constexpr float smallest = std::numeric_limits<float>::min();
    while (steps > 0)
    {
        if (x >= smallest && x < 1.0f && inc != 0.0f)
        {
            const auto biased = (uint64_t) (std::bit_cast<uint32_t> (x) >> 23); // 1..126
            const double lo = std::bit_cast<double> ((biased + 1023 - 127) << 52);
            const double hi = 2.0 * lo;
            const double u = lo * 0x1p-23;
            const double perU = std::bit_cast<double> ((1023 + 150 - biased) << 52); // 1 / u
            const double r = (double) inc * perU;                                    // exact
            if (std::abs (r) < 0x1p30)
            {
                auto whole = (int64_t) r;
                whole -= (double) whole > r ? 1 : 0; // floor
                const double frac = r - (double) whole;
                const double q = (double) x;
                int64_t units = 0;
                if (frac != 0.5)
                    units = frac < 0.5 ? whole : whole + 1;
                else if (((int64_t) (q * perU) & 1) == 0)
                    units = (whole & 1) == 0 ? whole : whole + 1;
                const double s = (double) units * u;

                // Every start q_j = q + j s (j < k) keeps q_j + inc and q_j + s inside
                // [lo, hi): all the steps when the last start does (exact sums), else as
                // many as keep at least s from the edge (room for the rounding of k).
                const double far = s > 0.0 ? std::max ((double) inc, s) : std::min ((double) inc, s);
                const double last = q + (double) (steps - 1) * s + far;
                int64_t k = 0;
                if (s != 0.0 && last < hi && last >= lo)
                    k = steps;
                else if (s > 0.0)
                    k = (int64_t) ((hi - q - far) / s);
                else if (s < 0.0)
                    k = (int64_t) ((q + far - lo) / -s);
                if (k >= 1)
                {
                    const int run = (int) std::min<int64_t> (k, steps);
                    x = (float) (q + (double) run * s); // on the grid: exact
                    steps -= run;
                    if (steps == 0)
                        break;
                }
            }
        }
        const float next = wrap (x + inc);
        if (std::bit_cast<uint32_t> (next) == std::bit_cast<uint32_t> (x))
            break;
        x = next;
        --steps;
    }
    return x;
}
} // namespace vo::phase
