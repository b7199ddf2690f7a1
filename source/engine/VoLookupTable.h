#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

// A 128-point lookup table over an input range [min, max] with linear interpolation.
// Point i holds f(min + (max - min) * i / 127); one guard point repeats the last value.
// The table is filled once (in the owner's constructor) and is read-only afterwards.
//
// A lookup accepts any input: values outside the range are clamped to it and NaN reads
// as 0 (clamped into the range), so no input can index outside the table.
template <typename FloatType>
class VoLookupTable
{
public:
    static constexpr int numPoints = 128;

    VoLookupTable() = default;

    template <typename Fn>
    VoLookupTable (Fn&& fn, FloatType minInput, FloatType maxInput)
    {
        initialise (fn, minInput, maxInput);
    }

    // Samples `fn` at the 128 points of [minInput, maxInput] (minInput < maxInput).
    template <typename Fn>
    void initialise (Fn&& fn, FloatType minInput, FloatType maxInput)
    {
        minIn = minInput;
        maxIn = maxInput;
        scaler = FloatType (numPoints - 1) / (maxIn - minIn);
        offset = -minIn * scaler;

        for (int i = 0; i < numPoints; ++i)
        {
            auto x = minIn + ((maxIn - minIn) * FloatType (i)) / FloatType (numPoints - 1);
            x = x < minIn ? minIn : (x > maxIn ? maxIn : x);
            data[(size_t) i] = (FloatType) fn (x);
        }
        data[(size_t) numPoints] = data[(size_t) numPoints - 1];
    }

    FloatType processSample (FloatType x) const noexcept
    {
        if (! (x == x))
            x = FloatType (0);
        x = x < minIn ? minIn : (x > maxIn ? maxIn : x);

        auto index = scaler * x + offset;
        index = index < FloatType (0) ? FloatType (0)
                                      : (index > FloatType (numPoints - 1) ? FloatType (numPoints - 1) : index);

        const auto i = (size_t) index;
        const auto f = index - FloatType (i);
        const auto y0 = data[i];
        return y0 + f * (data[i + 1] - y0);
    }

    // The same value as processSample for an input known to be finite (an LFO phase, say),
    // without the NaN test and with branch-free limits, for per-sample loops.
    FloatType processFinite (FloatType x) const noexcept
    {
        x = std::min (std::max (x, minIn), maxIn);
        const auto index = std::min (std::max (scaler * x + offset, FloatType (0)), FloatType (numPoints - 1));
        const auto i = (size_t) index;
        const auto f = index - FloatType (i);
        const auto y0 = data[i];
        return y0 + f * (data[i + 1] - y0);
    }

    FloatType operator() (FloatType x) const noexcept { return processSample (x); }

    // processFinite over n values in place, four at a time where the type is float (the same
    // arithmetic lane by lane, so the same values).
    void processFiniteInPlace (FloatType* io, int n) const noexcept { lookUpInPlace<false> (io, n); }

    // processFiniteInPlace for inputs that move slowly from one value to the next (the phases
    // of an LFO): where four neighbours fall into one segment, its two points are read once
    // for all four (the same values).
    void processSlowInPlace (FloatType* io, int n) const noexcept { lookUpInPlace<true> (io, n); }

    void process (const FloatType* input, FloatType* output, int numSamples) const noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            output[i] = processSample (input[i]);
    }

    // The stored value of point i (clamped to 0..127).
    FloatType point (int i) const noexcept
    {
        return data[(size_t) (i < 0 ? 0 : (i > numPoints - 1 ? numPoints - 1 : i))];
    }

    FloatType getMinInput() const noexcept { return minIn; }
    FloatType getMaxInput() const noexcept { return maxIn; }

private:
    template <bool shareSegments>
    void lookUpInPlace (FloatType* io, int n) const noexcept
    {
        int i = 0;
        if constexpr (std::is_same_v<FloatType, float>)
        {
            typedef float Lanes __attribute__ ((vector_size (16)));
            typedef int IntLanes __attribute__ ((vector_size (16)));
            const Lanes lo { minIn, minIn, minIn, minIn }, hi { maxIn, maxIn, maxIn, maxIn };
            const Lanes zero {}, last { FloatType (numPoints - 1), FloatType (numPoints - 1), FloatType (numPoints - 1), FloatType (numPoints - 1) };
            for (; i + 4 <= n; i += 4)
            {
                Lanes x;
                std::memcpy (&x, io + i, sizeof (x));
                x = x < lo ? lo : x;   // std::max (x, minIn)
                x = hi < x ? hi : x;   // std::min (.., maxIn)
                Lanes index = scaler * x + offset;
                // maxps (a, b) is a > b ? a : b and minps (a, b) a < b ? a : b: the same
                // selections as index < zero ? zero : index and last < index ? last : index.
                index = __builtin_ia32_maxps (zero, index);
                index = __builtin_ia32_minps (last, index);
                const IntLanes whole = __builtin_convertvector (index, IntLanes);
                const Lanes f = index - __builtin_convertvector (whole, Lanes);
                Lanes y0, y1;
                if (shareSegments && whole[1] == whole[0] && whole[2] == whole[0] && whole[3] == whole[0])
                {
                    y0 = Lanes {} + data[(size_t) whole[0]];
                    y1 = Lanes {} + data[(size_t) whole[0] + 1];
                }
                else
                {
                    y0 = Lanes { data[(size_t) whole[0]], data[(size_t) whole[1]], data[(size_t) whole[2]], data[(size_t) whole[3]] };
                    y1 = Lanes { data[(size_t) whole[0] + 1], data[(size_t) whole[1] + 1], data[(size_t) whole[2] + 1], data[(size_t) whole[3] + 1] };
                }
                const Lanes y = y0 + f * (y1 - y0);
                std::memcpy (io + i, &y, sizeof (y));
            }
        }
        for (; i < n; ++i)
            io[i] = processFinite (io[i]);
    }

    std::array<FloatType, (size_t) numPoints + 1> data {};
    FloatType minIn = FloatType (0), maxIn = FloatType (1);
    FloatType scaler = FloatType (numPoints - 1), offset = FloatType (0);
};
