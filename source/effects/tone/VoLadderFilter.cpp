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
    // The feedback's rows: flat ones below the table, then its segments (the last is flat),
    // then flat ones above.
    static_assert (rowsBelow + numPoints < numRows);
    rowShift = offset + (float) rowsBelow;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int segment = (int) i - rowsBelow;
        const auto& line = lines[(size_t) std::clamp (segment, 0, numPoints - 1)];
        rows[i] = segment < 0 ? std::array<float, 4> { sat.point (0), 0.0f, 0.0f, 0.0f } : std::array<float, 4> { line[0], line[1], 0.0f, 0.0f };
    }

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
    sigma = {};
    shares = {};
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

std::array<float, 5> VoLadderFilter::carriedGains (const std::array<float, 5>& g) const noexcept
{
    // Pole k of the next sample: b1 s[k-1] + a1 s[k] + b0 (pole k-1), each state s[j] holding
    // g[j] sigma.
    std::array<float, 5> c {};
    double below = 0.0;
    for (size_t k = 1; k <= 4; ++k)
    {
        below = (double) b1 * (double) g[k - 1] + (double) a1 * (double) g[k] + (double) b0 * below;
        c[k - 1] = (float) below;
    }
    double out = 0.0;
    for (size_t j = 0; j < 5; ++j)
        out += (double) outputOfStates[j] * (double) g[j];
    c[4] = (float) out;
    return c;
}

void VoLadderFilter::processPairs (float* pairs, size_t n, bool stereo) noexcept
{
    const float qScale = scaler * drive2;
    if (lookupStale)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            lookupAt[ch] = qScale * (s[4][ch] + shares[ch][4] * sigma[ch]);
            lookupRow[ch] = lookupAt[ch] + rowShift;
        }
        lookupStale = false;
    }

    const auto lanesOf = [stereo] (const std::array<float, 2>& v) { return _mm_setr_ps (v[0], stereo ? v[1] : v[0], 0.0f, 0.0f); };
    Lanes q[5];
    for (size_t k = 0; k < 5; ++k)
        q[k] = lanesOf (s[k]);
    Lanes sigmaBefore = lanesOf (sigma);
    Lanes at = lanesOf (lookupAt);
    Lanes row = lanesOf (lookupRow);
    // Settled, each channel's look-up input and row in lane 0 of its own.
    Lanes atOf[2] {}, rowOf[2] {};

    // Everything the loop reads, in locals (the output's stores could alias the members).
    const auto* feedbackRows = rows.data();
    const Lanes vRowShift = splat (rowShift);
    const Lanes o0 = splat (outputOfStates[0]), o1 = splat (outputOfStates[1]), o2 = splat (outputOfStates[2]),
                o3 = splat (outputOfStates[3]), o4 = splat (outputOfStates[4]), ou = splat (outputOfU);
    const Lanes vb0 = splat (b0), vb1 = splat (b1), va1 = splat (a1);
    const Lanes scaleAt = splat (qScale);
    const float fbGain = gain2, fbComp = comp, outU = outputOfU;
    const std::array<float, 5> bp = b0Powers;

    // What this sample's poles and high-pass output take of the sigma before (carriedGains).
    struct Carried
    {
        Lanes c1, c2, c3, c4, out;
    };
    const auto carriedOf = [this] (const std::array<float, 5>& g) noexcept {
        const auto c = carriedGains (g);
        return Carried { splat (c[0]), splat (c[1]), splat (c[2]), splat (c[3]), splat (c[4]) };
    };
    const auto carriedOfChannels = [&] {
        const auto l = carriedGains (shares[0]), r = carriedGains (shares[stereo ? 1 : 0]);
        const auto pair = [&] (size_t k) { return _mm_setr_ps (l[k], r[k], 0.0f, 0.0f); };
        return Carried { pair (0), pair (1), pair (2), pair (3), pair (4) };
    };
    // The feedback's share: u = e + k sigma (sigma the saturated last pole), and what each
    // pole and the output take of sigma.
    struct Share
    {
        std::array<float, 5> g;
        Lanes fc, g2, g3, g4, g4At, out;
    };
    auto shareOf = [&] (float fb) noexcept {
        const float k = fb * fbGain;
        const std::array<float, 5> g { k, bp[1] * k, bp[2] * k, bp[3] * k, bp[4] * k };
        return Share { g, splat (fb * fbComp), splat (g[2]), splat (g[3]), splat (g[4]), splat (qScale * g[4]), splat (outU * k) };
    };

    const Lanes w2 = splat (weights[2]), w3 = splat (weights[3]), w4 = splat (weights[4]);

    // The saturated inputs of a piece, left and right side by side.
    alignas (16) std::array<float, 2 * piece> dx;
    const bool ramping = resRamp.isSmoothing();
    Share share = shareOf (-4.0f * resRamp.getCurrentValue());
    // What this sample's poles take of the sigma before: at the shares it was taken with.
    Carried before = carriedOfChannels();
    const Carried settled = carriedOf (share.g);
    if (! ramping)
        scaleRows (share.g4At[0]);

    // One sample in a mode (a std::integral_constant): the low-pass and the band-pass mix the
    // poles as they come; the high-pass mixes the states (its poles are large and their mix
    // small, so it mixes the weights first).
    auto step = [&] (auto mode, auto moving, float* io, size_t i) noexcept {
        constexpr bool glides = decltype (moving)::value;
        if constexpr (glides)
            share = shareOf (-4.0f * resRamp.getNextValue());

        // What does not wait on the feedback: the input and the states' parts without it
        // (the four poles one after the other), then the sigma before at its gains.
        const Lanes x = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (dx.data() + 2 * i)));
        const Lanes e = x - share.fc * x;
        const Lanes p1 = (vb1 * q[0] + va1 * q[1]) + vb0 * e;
        const Lanes p2 = (vb1 * q[1] + va1 * q[2]) + vb0 * p1;
        const Lanes p3 = (vb1 * q[2] + va1 * q[3]) + vb0 * p2;
        const Lanes p4 = (vb1 * q[3] + va1 * q[4]) + vb0 * p3;
        Lanes fromStates {};
        if constexpr (decltype (mode)::value == highPass)
            fromStates = (((o0 * q[0] + o1 * q[1]) + (o2 * q[2] + o3 * q[3])) + (o4 * q[4] + ou * e)) + before.out * sigmaBefore;
        const Lanes r1 = p1 + before.c1 * sigmaBefore;
        const Lanes r2 = p2 + before.c2 * sigmaBefore;
        const Lanes r3 = p3 + before.c3 * sigmaBefore;
        const Lanes r4 = p4 + before.c4 * sigmaBefore;
        const Lanes r4At = scaleAt * r4;

        // The feedback: the table's segment at the carried input, from the carried row (its
        // number masked to the rows). Settled, the last pole's next input is read off the
        // rows' scaled line at once, each channel on its own (its row's four values loaded
        // one by one, so that no shuffle sits between the load and the arithmetic).
        constexpr unsigned rowMask = numRows - 1;
        Lanes sigmaNow;
        if constexpr (glides)
        {
            const __m128i whole = _mm_cvttps_epi32 (row);
            const Lanes rowL = _mm_load_ps (feedbackRows[(unsigned) _mm_cvtsi128_si32 (whole) & rowMask].data());
            const Lanes rowR = _mm_load_ps (feedbackRows[(unsigned) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (whole, 0x55)) & rowMask].data());
            const Lanes line = _mm_unpacklo_ps (rowL, rowR);
            sigmaNow = line + _mm_movehl_ps (line, line) * at;
            at = r4At + share.g4At * sigmaNow;
            row = at + vRowShift;
        }
        else
        {
            const float* rL = feedbackRows[(unsigned) _mm_cvttss_si32 (rowOf[0]) & rowMask].data();
            const float* rR = feedbackRows[(unsigned) _mm_cvttss_si32 (rowOf[1]) & rowMask].data();
            const Lanes r4AtL = r4At, r4AtR = _mm_shuffle_ps (r4At, r4At, 0x55);
            const Lanes sL = _mm_load_ss (rL) + _mm_load_ss (rL + 1) * atOf[0];
            const Lanes sR = _mm_load_ss (rR) + _mm_load_ss (rR + 1) * atOf[1];
            sigmaNow = _mm_unpacklo_ps (sL, sR);
            const Lanes fedL = _mm_load_ss (rL + 3) * atOf[0], fedR = _mm_load_ss (rR + 3) * atOf[1];
            const Lanes baseL = _mm_load_ss (rL + 2), baseR = _mm_load_ss (rR + 2);
            atOf[0] = (r4AtL + baseL) + fedL;
            atOf[1] = (r4AtR + baseR) + fedR;
            rowOf[0] = ((r4AtL + vRowShift) + baseL) + fedL;
            rowOf[1] = ((r4AtR + vRowShift) + baseR) + fedR;
        }
        Lanes out;
        if constexpr (decltype (mode)::value == lowPass)
            out = w4 * (r4 + share.g4 * sigmaNow);
        else if constexpr (decltype (mode)::value == bandPass)
            out = (w2 * (r2 + share.g2 * sigmaNow) + w3 * (r3 + share.g3 * sigmaNow)) + w4 * (r4 + share.g4 * sigmaNow);
        else
            out = fromStates + share.out * sigmaNow;
        _mm_storel_pi (reinterpret_cast<__m64*> (io + 2 * i), out);

        q[0] = e;
        q[1] = r1;
        q[2] = r2;
        q[3] = r3;
        q[4] = r4;
        sigmaBefore = sigmaNow;
        if constexpr (glides)
            before = carriedOf (share.g);
    };
    // Settled, every sample after the first takes the sigma before at the same gains.
    auto run = [&] (auto mode, float* io, size_t len) noexcept {
        if (ramping)
        {
            for (size_t i = 0; i < len; ++i)
                step (mode, std::true_type {}, io, i);
            return;
        }
        if (len == 0)
            return;
        atOf[0] = at;
        atOf[1] = _mm_shuffle_ps (at, at, 0x55);
        rowOf[0] = row;
        rowOf[1] = _mm_shuffle_ps (row, row, 0x55);
        step (mode, std::false_type {}, io, 0);
        before = settled;
        for (size_t i = 1; i < len; ++i)
            step (mode, std::false_type {}, io, i);
        at = _mm_unpacklo_ps (atOf[0], atOf[1]);
        row = _mm_unpacklo_ps (rowOf[0], rowOf[1]);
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
        if (n > 0)
            shares[ch] = share.g;
        alignas (16) float lanes[4];
        for (size_t k = 0; k < 5; ++k)
        {
            _mm_store_ps (lanes, q[k]);
            s[k][ch] = vo::fx::flushTiny (lanes[ch]);
        }
        _mm_store_ps (lanes, sigmaBefore);
        sigma[ch] = vo::fx::flushTiny (lanes[ch]);
        // A last pole flushed to 0 feeds back 0, as it does from 0.
        const bool still = s[4][ch] == 0.0f && sigma[ch] == 0.0f;
        _mm_store_ps (lanes, at);
        lookupAt[ch] = still ? 0.0f : lanes[ch];
        _mm_store_ps (lanes, row);
        lookupRow[ch] = still ? rowShift : lanes[ch];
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
