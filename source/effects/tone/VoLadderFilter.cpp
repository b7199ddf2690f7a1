#include "VoLadderFilter.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <type_traits>

namespace
{
struct ModeShape
{
    std::array<float, 5> weights;
    float comp;
};
constexpr ModeShape modes[] = {
    { { 0.0f, 0.0f, 0.0f, 0.0f, 1.2f }, 0.5f },
    { { 0.0f, 0.0f, 1.2f, -2.4f, 1.2f }, 0.5f },
    { { 1.2f, -4.8f, 7.2f, -4.8f, 1.2f }, 0.0f },
};
constexpr float b0Share = 0.7692308f, b1Share = 0.23076923f;
} // namespace

VoLadderFilter::VoLadderFilter()
{
    constexpr float lo = -5.0f, hi = 5.0f;
    constexpr int numPoints = VoLookupTable<float>::numPoints;
    const VoLookupTable<float> sat ([] (float x) { return std::tanh (x); }, lo, hi);
    constexpr int above = numPoints / 2; // the first point above 0
    const float centreEdge = lo + (hi - lo) * (float) above / (float) (numPoints - 1);
    const float centreSlope = sat.point (above) / centreEdge;

    // The table's segments as lines over the look-up input a = scaler x (its index less the
    // offset): segment i is base + slope a. The segment through 0 is the straight line there.
    scaler = (float) (numPoints - 1) / (hi - lo);
    offset = -lo * scaler;
    for (int i = 0; i < numPoints; ++i)
    {
        const double p0 = (double) sat.point (i), p1 = (double) sat.point (std::min (i + 1, numPoints - 1));
        const double node = (double) i - (double) offset;
        lines[(size_t) i] = { (float) (p0 - (p1 - p0) * node), (float) (p1 - p0) };
    }
    lines[(size_t) above - 1] = { 0.0f, centreSlope / scaler };
    // The feedback's rows: a flat one below the table, then its segments (the last is flat).
    rows[0] = { sat.point (0), 0.0f, 0.0f, 0.0f };
    for (size_t i = 0; i < lines.size(); ++i)
        rows[i + 1] = { lines[i][0], lines[i][1], 0.0f, 0.0f };

    setDrive (1.2f);
    setCutoff (200.0f);
}

void VoLadderFilter::prepare (double runningRate)
{
    rate = runningRate > 0.0 ? runningRate : 88200.0;
    resRamp.reset (vo::rampSteps (0.05, rate));
    const float hz = hzInUse;
    hzInUse = -1.0f; // the cutoff's coefficient is of the rate before
    setCutoff (hz);
    reset();
}

void VoLadderFilter::reset() noexcept
{
    for (auto& state : s)
        state = {};
    lookupStale = true;
    resRamp.setCurrentAndTargetValue (resRamp.getTargetValue());
}

void VoLadderFilter::setMode (int mode) noexcept
{
    if (mode < 0 || mode >= numModes || mode == modeInUse)
        return;
    weights = modes[mode].weights;
    comp = modes[mode].comp;
    modeInUse = mode;
    updateRecurrence();
    reset();
}

void VoLadderFilter::setDrive (float d) noexcept
{
    if (d == drive && ! lookupStale)
        return;
    drive = d;
    drive2 = 0.04f * d + 0.96f;
    gain = feedbackGainOf (drive);
    gain2 = feedbackGainOf (drive2);
    lookupStale = true; // the carried look-up input holds drive2
}

void VoLadderFilter::setResonance (float resonance) noexcept
{
    resRamp.setTargetValue (0.1f + 0.9f * resonance);
}

void VoLadderFilter::setCutoff (float hz) noexcept
{
    if (hz == hzInUse)
        return;
    hzInUse = hz;
    a1 = (float) std::exp (-juce::MathConstants<double>::twoPi * (double) hz / rate);
    updateRecurrence();
}

void VoLadderFilter::updateRecurrence() noexcept
{
    b0 = b0Share * (1.0f - a1);
    b1 = b1Share * (1.0f - a1);
    // Pole k as weights of (s0..s4, u): y1 = b1 s0 + a1 s1 + b0 u, yk = b1 s[k-1] + a1 s[k] + b0 y[k-1];
    // the high-pass output as weights of the same, so that it sums the states, not the poles
    // (it takes small differences of large poles). Pole k takes b0^k of u.
    std::array<double, 6> y {}, out {};
    out[5] = (double) weights[0];
    for (size_t k = 1; k <= 4; ++k)
    {
        for (auto& v : y)
            v *= (double) b0;
        y[k - 1] += (double) b1;
        y[k] += (double) a1;
        if (k == 1)
            y[5] = (double) b0;
        for (size_t j = 0; j < 6; ++j)
            out[j] += (double) weights[k] * y[j];
    }
    for (size_t j = 0; j < 5; ++j)
        outputOfStates[j] = (float) out[j];
    outputOfU = (float) out[5];
    double p = 1.0;
    for (auto& v : b0Powers)
    {
        v = (float) p;
        p *= (double) b0;
    }
}

namespace
{
using Lanes = __m128;

inline Lanes splat (float x) noexcept { return _mm_set1_ps (x); }

// Lanes 0..3 of the table's lines at the look-up inputs a (limited to its range): base + slope a.
inline Lanes segmentsAt (const std::array<float, 2>* lines, Lanes a, Lanes shift) noexcept
{
    alignas (16) unsigned idx[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (idx), _mm_cvttps_epi32 (a + shift));
    const auto pair = [&] (int k) { return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (lines[idx[k]].data()))); };
    const Lanes low = _mm_unpacklo_ps (pair (0), pair (1)), high = _mm_unpacklo_ps (pair (2), pair (3));
    return _mm_movelh_ps (low, high) + _mm_movehl_ps (high, low) * a;
}
} // namespace

void VoLadderFilter::saturateInputs (const float* pairs, float* out, size_t n) const noexcept
{
    // Two pairs at a time: NaN reads as 0, the look-up input is limited to the table's range.
    const Lanes lo = splat (-offset), hi = splat (offset), shift = splat (offset);
    const Lanes toLookup = splat (scaler * drive), inGain = splat (gain);
    for (size_t i = 0; i < 2 * n; i += 4)
    {
        Lanes x;
        if (i + 4 <= 2 * n)
        {
            x = _mm_loadu_ps (pairs + i);
        }
        else
        {
            alignas (16) float tail[4] {};
            std::copy (pairs + i, pairs + 2 * n, tail);
            x = _mm_load_ps (tail);
        }
        Lanes a = toLookup * x;
        a = _mm_and_ps (_mm_cmpord_ps (a, a), a);
        a = _mm_min_ps (_mm_max_ps (a, lo), hi);
        _mm_store_ps (out + i, inGain * segmentsAt (lines.data(), a, shift));
    }
}

void VoLadderFilter::scaleRows (float g) noexcept
{
    if (g == rowsScale)
        return;
    rowsScale = g;
    for (auto& r : rows)
    {
        r[2] = g * r[0];
        r[3] = g * r[1];
    }
}

void VoLadderFilter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const size_t n = block.getNumSamples();
    const size_t channels = std::min<size_t> (2, block.getNumChannels());
    if (channels == 0)
        return;
    float* l = block.getChannelPointer (0);
    float* r = channels == 2 ? block.getChannelPointer (1) : l;
    alignas (16) std::array<float, 2 * piece> lr;
    for (size_t start = 0; start < n; start += piece)
    {
        const size_t len = std::min (piece, n - start);
        for (size_t i = 0; i < len; ++i)
        {
            lr[2 * i] = l[start + i];
            lr[2 * i + 1] = r[start + i];
        }
        processPairs (lr.data(), len, channels == 2);
        for (size_t i = 0; i < len; ++i)
        {
            l[start + i] = lr[2 * i];
            if (channels == 2)
                r[start + i] = lr[2 * i + 1];
        }
    }
}

void VoLadderFilter::processPairs (float* pairs, size_t n, bool stereo) noexcept
{

    const float qScale = scaler * drive2, rowShift = offset + 1.0f;
    if (lookupStale)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            lookupAt[ch] = qScale * s[4][ch];
            lookupRow[ch] = lookupAt[ch] + rowShift;
        }
        lookupStale = false;
    }

    Lanes st[5];
    for (size_t k = 0; k < 5; ++k)
        st[k] = _mm_setr_ps (s[k][0], stereo ? s[k][1] : s[k][0], 0.0f, 0.0f);
    Lanes at = _mm_setr_ps (lookupAt[0], stereo ? lookupAt[1] : lookupAt[0], 0.0f, 0.0f);
    Lanes row = _mm_setr_ps (lookupRow[0], stereo ? lookupRow[1] : lookupRow[0], 0.0f, 0.0f);

    // Everything the loop reads, in locals (the output's stores could alias the members).
    const auto* feedbackRows = rows.data();
    const Lanes zero = splat (0.0f), lastRow = splat ((float) (rows.size() - 1)), vRowShift = splat (rowShift);
    const Lanes o0 = splat (outputOfStates[0]), o1 = splat (outputOfStates[1]), o2 = splat (outputOfStates[2]),
                o3 = splat (outputOfStates[3]), o4 = splat (outputOfStates[4]), ou = splat (outputOfU);
    const Lanes vb0 = splat (b0), vb1 = splat (b1), va1 = splat (a1);
    const Lanes scaleAt = splat (qScale);
    const float fbGain = gain2, fbComp = comp, outU = outputOfU;
    const std::array<float, 5> bp = b0Powers;

    // The feedback's share: u = e + k sigma (sigma the saturated last pole), and what each pole
    // and the output take of sigma.
    struct Share
    {
        Lanes k, fc, g1, g2, g3, g4, g4At, out;
    };
    auto shareOf = [&] (float fb) noexcept {
        const float k = fb * fbGain;
        return Share { splat (k), splat (fb * fbComp), splat (bp[1] * k), splat (bp[2] * k), splat (bp[3] * k),
                       splat (bp[4] * k), splat (qScale * (bp[4] * k)), splat (outU * k) };
    };

    const Lanes w2 = splat (weights[2]), w3 = splat (weights[3]), w4 = splat (weights[4]);

    // The saturated inputs of a piece, left and right side by side.
    alignas (16) std::array<float, 2 * piece> dx;
    const bool ramping = resRamp.isSmoothing();
    Share share = shareOf (-4.0f * resRamp.getCurrentValue());
    if (! ramping)
        scaleRows (share.g4At[0]);

    // One piece in a mode (a std::integral_constant): the low-pass and the band-pass mix the
    // poles as they come; the high-pass mixes the states (its poles are large and their mix
    // small, so it mixes the weights first).
    auto run = [&] (auto mode, float* io, size_t len) noexcept {
        for (size_t i = 0; i < len; ++i)
        {
            if (ramping)
                share = shareOf (-4.0f * resRamp.getNextValue());

            // What does not wait on this sample's feedback: the input and the states.
            const Lanes x = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (dx.data() + 2 * i)));
            const Lanes e = x - share.fc * x;
            const Lanes r1 = (vb1 * st[0] + va1 * st[1]) + vb0 * e;
            const Lanes r2 = (vb1 * st[1] + va1 * st[2]) + vb0 * r1;
            const Lanes r3 = (vb1 * st[2] + va1 * st[3]) + vb0 * r2;
            const Lanes r4 = (vb1 * st[3] + va1 * st[4]) + vb0 * r3;
            const Lanes r4At = scaleAt * r4;
            Lanes fromStates {};
            if constexpr (decltype (mode)::value == highPass)
                fromStates = ((o0 * st[0] + o1 * st[1]) + (o2 * st[2] + o3 * st[3])) + (o4 * st[4] + ou * e);

            // The feedback: the table's segment at the carried input, from the carried row
            // (limited to the rows, NaN to the lowest). Settled, the last pole's next input is
            // read off the rows' scaled line at once.
            const __m128i whole = _mm_cvttps_epi32 (_mm_min_ps (_mm_max_ps (row, zero), lastRow));
            const Lanes rowL = _mm_load_ps (feedbackRows[(unsigned) _mm_cvtsi128_si32 (whole)].data());
            const Lanes rowR = _mm_load_ps (feedbackRows[(unsigned) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (whole, 0x55))].data());
            const Lanes line = _mm_unpacklo_ps (rowL, rowR), scaledLine = _mm_unpackhi_ps (rowL, rowR);
            const Lanes sigma = line + _mm_movehl_ps (line, line) * at;
            if (ramping)
            {
                at = r4At + share.g4At * sigma;
                row = at + vRowShift;
            }
            else
            {
                const Lanes fed = _mm_movehl_ps (scaledLine, scaledLine) * at;
                at = (r4At + scaledLine) + fed;
                row = ((r4At + vRowShift) + scaledLine) + fed;
            }
            st[0] = e + share.k * sigma;
            st[1] = r1 + share.g1 * sigma;
            st[2] = r2 + share.g2 * sigma;
            st[3] = r3 + share.g3 * sigma;
            st[4] = r4 + share.g4 * sigma;
            Lanes out;
            if constexpr (decltype (mode)::value == lowPass)
                out = w4 * st[4];
            else if constexpr (decltype (mode)::value == bandPass)
                out = (w2 * st[2] + w3 * st[3]) + w4 * st[4];
            else
                out = fromStates + share.out * sigma;
            _mm_storel_pi (reinterpret_cast<__m64*> (io + 2 * i), out);
        }
    };

    for (size_t start = 0; start < n; start += piece)
    {
        const size_t len = std::min (piece, n - start);
        float* io = pairs + 2 * start;
        saturateInputs (io, dx.data(), len);
        if (modeInUse == highPass)
            run (std::integral_constant<int, highPass> {}, io, len);
        else if (modeInUse == bandPass)
            run (std::integral_constant<int, bandPass> {}, io, len);
        else
            run (std::integral_constant<int, lowPass> {}, io, len);
    }

    for (size_t ch = 0; ch < (stereo ? 2u : 1u); ++ch)
    {
        alignas (16) float lanes[4];
        for (size_t k = 0; k < 5; ++k)
        {
            _mm_store_ps (lanes, st[k]);
            s[k][ch] = vo::fx::flushTiny (lanes[ch]);
        }
        // A last pole flushed to 0 feeds back 0, as it does from 0.
        _mm_store_ps (lanes, at);
        lookupAt[ch] = s[4][ch] == 0.0f ? 0.0f : lanes[ch];
        _mm_store_ps (lanes, row);
        lookupRow[ch] = s[4][ch] == 0.0f ? rowShift : lanes[ch];
    }
}

double VoLadderFilter::loopDecay (double cutoffHz, double scaledResonance, double driveValue) const noexcept
{
    // Around silence the saturation has slope 1: the state update is linear, x' = M x.
    const double k1 = std::exp (-juce::MathConstants<double>::twoPi * cutoffHz / rate);
    const double c0 = b0Share * (1.0 - k1), c1 = b1Share * (1.0 - k1);
    const double d2 = 0.04 * driveValue + 0.96;
    const double k = 4.0 * scaledResonance * (double) feedbackGainOf ((float) d2) * d2;

    using Mat = std::array<std::array<double, 5>, 5>;
    Mat m {};
    for (int col = 0; col < 5; ++col)
    {
        std::array<double, 5> x {};
        x[(size_t) col] = 1.0;
        const double u = -k * x[4];
        const double y1 = c1 * x[0] + k1 * x[1] + c0 * u;
        const double y2 = c1 * x[1] + k1 * x[2] + c0 * y1;
        const double y3 = c1 * x[2] + k1 * x[3] + c0 * y2;
        const double y4 = c1 * x[3] + k1 * x[4] + c0 * y3;
        const double out[] = { u, y1, y2, y3, y4 };
        for (int row = 0; row < 5; ++row)
            m[(size_t) row][(size_t) col] = out[row];
    }

    // Spectral radius from the norm of M^(2^24), squaring with rescaling.
    double logScale = 0.0;
    constexpr int squarings = 24;
    for (int it = 0; it < squarings; ++it)
    {
        Mat p {};
        double norm = 0.0;
        for (size_t i = 0; i < 5; ++i)
            for (size_t j = 0; j < 5; ++j)
            {
                double acc = 0.0;
                for (size_t t = 0; t < 5; ++t)
                    acc += m[i][t] * m[t][j];
                p[i][j] = acc;
                norm = std::max (norm, std::abs (acc));
            }
        logScale *= 2.0;
        if (norm == 0.0)
            return 0.0;
        for (auto& row : p)
            for (auto& v : row)
                v /= norm;
        logScale += std::log (norm);
        m = p;
    }
    return std::exp (logScale / std::pow (2.0, squarings));
}
