#include "VoGrainShifter5.h"

#include "core/Intake.h"
#include "effects/FourLanes.h"
#include "effects/FxCommon.h"
#include "modulation/RampSkip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <xmmintrin.h>

namespace
{
using vo::lanes::Int4;
using vo::lanes::Vec4;
typedef float Vec2 __attribute__ ((vector_size (8)));

float grainLength (float g) noexcept { return 0.005f + 0.145f * (g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g)); }

// x - floor (x), without the library call in the usual range (within one cycle of [0, 1)).
float wrapUnit (float x) noexcept
{
    if (x >= 0.0f && x < 1.0f)
        return x;
    if (x < 0.0f && x >= -1.0f)
        return x - (-1.0f);
    if (x >= 1.0f && x < 2.0f)
        return x - 1.0f;
    return x - std::floor (x);
}

Vec2 loadTwo (const float* p) noexcept
{
    Vec2 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

// Four pairs of neighbours: for each of four indexes j the values p[j] (`first`) and
// p[j + 1] (`second`), lane by lane.
struct Neighbours
{
    Vec4 first, second;
};

Neighbours gatherNeighbours (const float* p, unsigned j0, unsigned j1, unsigned j2, unsigned j3) noexcept
{
    const Vec4 lo = __builtin_shufflevector (loadTwo (p + j0), loadTwo (p + j1), 0, 1, 2, 3);
    const Vec4 hi = __builtin_shufflevector (loadTwo (p + j2), loadTwo (p + j3), 0, 1, 2, 3);
    return { __builtin_shufflevector (lo, hi, 0, 2, 4, 6), __builtin_shufflevector (lo, hi, 1, 3, 5, 7) };
}

// Reads of four frames, index j of each the newer sample and j - 1 the older one: the value
// frac of the way towards the older one, as the ring's pair read gives it.
Vec4 readFour (const float* mem, const int* j, Vec4 frac) noexcept
{
    const auto n = gatherNeighbours (mem - 1, (unsigned) j[0], (unsigned) j[1], (unsigned) j[2], (unsigned) j[3]);
    return n.second + frac * (n.first - n.second);
}

// A read `whole` frames back from ring index `at` with masked indexes (the guard slot not
// used): the per-sample path's own arithmetic.
float readMasked (const float* mem, int mask, int at, int whole, float frac) noexcept
{
    const float a = mem[(at - whole) & mask];
    const float b = mem[(at - whole - 1) & mask];
    return a + frac * (b - a);
}

// vo::fx::limitInput over m samples in place, four at a time (the same values).
void limitRun (float* x, int m) noexcept
{
    int k = 0;
    for (; k + 4 <= m; k += 4)
    {
        const Vec4 v = vo::lanes::load (x + k);
        const Vec4 c = vo::lanes::limit (v, -vo::fx::kMaxSignal, vo::fx::kMaxSignal);
        vo::lanes::store (x + k, v == v ? c : vo::lanes::splat (0.0f));
    }
    for (; k < m; ++k)
        x[k] = vo::fx::limitInput (x[k]);
}
} // namespace

//==============================================================================
VoGrainShifter5::VoGrainShifter5()
{
    // The points of a 256-point LookupTableTransform over [0, 1], guard point included.
    constexpr float last = (float) (windowPoints - 1);
    std::array<float, windowPoints + 1> points {};
    for (int i = 0; i < windowPoints; ++i)
    {
        const float p = juce::jlimit (0.0f, 1.0f, juce::jmap ((float) i, 0.0f, last, 0.0f, 1.0f));
        points[(size_t) i] = std::abs (std::sin (juce::MathConstants<float>::pi * p));
    }
    points[windowPoints] = points[windowPoints - 1];
    for (size_t i = 0; i < (size_t) windowPoints; ++i)
    {
        window[2 * i] = points[i];
        window[2 * i + 1] = points[i + 1] - points[i];
    }
    frames.resize (1);
}

float VoGrainShifter5::windowAt (float t) const noexcept
{
    constexpr float scaler = (float) (windowPoints - 1);
    const float index = scaler * (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t)) + (-0.0f * scaler);
    const auto i = (unsigned int) index;
    const float f = index - (float) i;
    return window[2 * i] + f * window[2 * i + 1];
}

void VoGrainShifter5::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max ((float) spec.sampleRate, 1.0f);
    invSampleRate = 1.0f / sampleRate;
    numChannels = (int) std::max<juce::uint32> (1, spec.numChannels);

    // The longest grain is 0.15 s; the memory keeps some headroom beyond it.
    const auto capacity = std::max (8000, (int) std::ceil (8000.0f * sampleRate / 44100.0f));
    ring.allocate (numChannels, capacity, 3);
    maxDelay = (float) capacity;
    frames.resize ((size_t) std::max<juce::uint32> (1, spec.maximumBlockSize));

    grainRamp.reset (250);
    pitchRamp.reset (250);
    reset();
}

void VoGrainShifter5::reset()
{
    counter = 0;
    phase = 0.0f;
    increment = 0.0f;
    ring.clear();
    restFrames = ring.getMask() + 1;
    standing = false;
    grainRamp.setCurrentAndTargetValue (grainRamp.getTargetValue());
    pitchRamp.setCurrentAndTargetValue (pitchRamp.getTargetValue());
    grainSeconds = grainLength (grainRamp.getCurrentValue());
}

void VoGrainShifter5::setPitchTarget (float ratioMinusOne) noexcept
{
    // The widest shift an owner asks for is +-24.5 semitones (the pitch shifter's Tune plus Fine).
    constexpr float lowest = -0.757117f, highest = 3.117209f; // 2^(+-24.5 / 12) - 1
    pitchRamp.setTargetValue (vo::clampFinite (ratioMinusOne, lowest, highest, 0.0f));
}

void VoGrainShifter5::setGrainTarget (float normalised) noexcept
{
    grainRamp.setTargetValue (vo::clampFinite (normalised, 0.0f, 1.0f, 0.5f));
}

float VoGrainShifter5::stepPhase (float p, float inc) noexcept { return wrapUnit (p + inc); }

void VoGrainShifter5::nextPhase() noexcept
{
    if (counter == 0)
    {
        grainSeconds = grainLength (grainRamp.getNextValue());
        increment = pitchRamp.getNextValue() / grainSeconds * invSampleRate;
    }
    phase = stepPhase (phase, increment);
    counter = (counter + 1) & 3;
}

float VoGrainShifter5::advancePhase (float p, float inc, int steps) noexcept
{
    return vo::phase::repeatAdd (p, inc, steps, wrapUnit);
}

void VoGrainShifter5::skipSilence (int n) noexcept
{
    // The frames as nextFrame steps them, until a step at counter 0 finds both glides
    // arrived: from there on every step adds the same increment.
    int i = 0;
    for (; i < n; ++i)
    {
        if (counter == 0 && isSettled())
            break;
        nextPhase();
    }
    if (i < n)
    {
        nextPhase();
        const int rest = n - i - 1;
        phase = advancePhase (phase, increment, rest);
        counter = (counter + rest) & 3;
    }

    // The skipped frames take silence, as processing silent input would write it, until the
    // whole memory is silent; from then on only the position moves.
    const int zeros = std::max (0, std::min (n, ring.getMask() + 1 - restFrames));
    for (int ch = 0; ch < ring.getNumChannels(); ++ch)
    {
        float* mem = ring.channel (ch);
        for (int f = 0; f < zeros; ++f)
            ring.write (mem, ring.frame (f), 0.0f);
    }
    restFrames += zeros;
    ring.advance (n);
}

VoGrainShifter5::Heads VoGrainShifter5::headsAt (float t1, float seconds) const noexcept
{
    // Two heads half a cycle apart, each reading (1 - t) grains back.
    const auto grainSamples = seconds * sampleRate;
    const auto t2 = wrapUnit (t1 + 0.5f);
    Heads h {};
    h.w1 = windowAt (t1);
    h.w2 = windowAt (t2);
    const auto split = [this] (float delay, int& whole, float& frac) noexcept {
        delay = delay > 0.0f ? (delay < maxDelay ? delay : maxDelay) : 0.0f; // NaN reads 0
        whole = (int) delay;
        frac = delay - (float) whole;
    };
    split ((1.0f - t1) * grainSamples, h.whole1, h.frac1);
    split ((1.0f - t2) * grainSamples, h.whole2, h.frac2);
    return h;
}

VoGrainShifter5::Heads VoGrainShifter5::nextFrame() noexcept
{
    nextPhase();
    return headsAt (phase, grainSeconds);
}

void VoGrainShifter5::stepSettled (float* phases, int i, int n) const noexcept
{
    // Each frame's phase is the last one's plus the increment (wrapped). Within a binade of
    // the phase and away from the wrap, that sum rounds every time to the same step d, so
    // the phases are p + k d: taken as candidates four at a time, each checked to be exactly
    // the sum that its predecessor gives (so the run is exact by induction; a phase is never
    // -0, so p + 0 d is p). At the first that is not, a few frames are stepped one at a time,
    // and a new run begins there.
    const float inc = increment;
    const Vec4 four = vo::lanes::splat (4.0f);
    while (i < n)
    {
        const float p = phases[i - 1];
        const Vec4 start = vo::lanes::splat (p), d = vo::lanes::splat ((p + inc) - p);
        Vec4 steps { 1.0f, 2.0f, 3.0f, 4.0f };
        int k = i;
        for (; k < n; k += 4) // may write up to three phases past n (the array has room)
        {
            const Vec4 c = start + steps * d;
            const Vec4 sum = (start + (steps - 1.0f) * d) + inc;
            vo::lanes::store (phases + k, c);
            Int4 sumBits, cBits;
            std::memcpy (&sumBits, &sum, sizeof (sumBits));
            std::memcpy (&cBits, &c, sizeof (cBits));
            const Int4 right = (sumBits == cBits) & (sum >= 0.0f) & (sum < 1.0f);
            Vec4 rightLanes;
            std::memcpy (&rightLanes, &right, sizeof (rightLanes));
            const int mask = _mm_movemask_ps (rightLanes);
            if (mask != 15)
            {
                k += __builtin_ctz ((unsigned) ~mask);
                break;
            }
            steps += four;
        }
        if (k >= n)
            return;
        const int end = std::min (n, k + 4);
        for (float q = phases[k - 1]; k < end; ++k)
            phases[k] = q = stepPhase (q, inc);
        i = end;
    }
}

void VoGrainShifter5::beginFrames (int n) noexcept
{
    n = std::min (n, getMaxFrames());
    auto& f = frames;
    float* ph = f.phase.data() + 1; // ph[-1]: the phase before the block
    float* sec = f.seconds.data();
    ph[-1] = phase;
    // The frames as nextPhase steps them until a step at counter 0 finds both glides arrived;
    // from there on every step adds the same increment (see skipSilence).
    int i = 0;
    for (bool settledStep = false; i < n && ! settledStep; ++i)
    {
        settledStep = counter == 0 && isSettled();
        nextPhase();
        ph[i] = phase;
        sec[i] = grainSeconds;
    }
    if (i < n)
    {
        stepSettled (ph, i, n);
        std::fill (sec + i, sec + n, grainSeconds);
        phase = ph[n - 1];
        counter = (counter + n - i) & 3;
    }

    // A standing grain phase (no shift) gives every frame the same heads.
    standing = n > 0;
    for (int k = 1; k < n && standing; ++k)
        standing = std::bit_cast<int> (ph[k]) == std::bit_cast<int> (ph[0]) && std::bit_cast<int> (sec[k]) == std::bit_cast<int> (sec[0]);
    if (standing)
    {
        held = headsAt (ph[0], sec[0]);
        return;
    }

    // headsAt, four frames at a time (the same arithmetic lane by lane; phases lie in
    // [0, 1], where the limits of windowAt leave them as they are), with the ring indexes of
    // the reads.
    float *w1 = f.w1.data(), *w2 = f.w2.data(), *frac1 = f.frac1.data(), *frac2 = f.frac2.data();
    int *at1 = f.at1.data(), *at2 = f.at2.data();
    const Vec4 zero = vo::lanes::splat (0.0f), one = vo::lanes::splat (1.0f), top = vo::lanes::splat (maxDelay);
    const Vec4 rate = vo::lanes::splat (sampleRate);
    const Int4 mask = vo::lanes::splat (ring.getMask());
    const int at0 = ring.frame (0);
    const float* table = window.data();
    const auto windows = [table] (Vec4 t) noexcept {
        constexpr float scaler = (float) (windowPoints - 1);
        const Vec4 inner = t < 1.0f ? t : vo::lanes::splat (1.0f);
        const Vec4 index = vo::lanes::splat (scaler) * (inner > 0.0f ? inner : vo::lanes::splat (0.0f)) + vo::lanes::splat (-0.0f * scaler);
        const Int4 cell = __builtin_convertvector (index, Int4);
        const Vec4 fr = index - __builtin_convertvector (cell, Vec4);
        const Int4 at = cell + cell;
        const auto pairs = gatherNeighbours (table, (unsigned) at[0], (unsigned) at[1], (unsigned) at[2], (unsigned) at[3]);
        return pairs.first + fr * pairs.second;
    };
    const auto taps = [zero, top, mask] (Vec4 delay, Int4 at, float* frac, int* index) noexcept {
        const Vec4 inner = delay < top ? delay : top;
        delay = delay > zero ? inner : zero;
        const Int4 w = __builtin_convertvector (delay, Int4);
        vo::lanes::store (frac, delay - __builtin_convertvector (w, Vec4));
        const Int4 j = (at - w) & mask;
        std::memcpy (index, &j, sizeof (j));
    };
    Int4 at = vo::lanes::countFrom (at0);
    for (i = 0; i + 4 <= n; i += 4)
    {
        const Vec4 t1 = vo::lanes::load (ph + i);
        Vec4 t2 = t1 + 0.5f; // t1 lies in [0, 1]: wrapUnit takes off 1 at most
        t2 = t2 >= one ? t2 - one : t2;
        const Vec4 grainSamples = vo::lanes::load (sec + i) * rate;
        vo::lanes::store (w1 + i, windows (t1));
        vo::lanes::store (w2 + i, windows (t2));
        taps ((one - t1) * grainSamples, at, frac1 + i, at1 + i);
        taps ((one - t2) * grainSamples, at, frac2 + i, at2 + i);
        at += 4;
    }
    for (; i < n; ++i)
    {
        const auto h = headsAt (ph[i], sec[i]);
        w1[i] = h.w1;
        w2[i] = h.w2;
        at1[i] = (at0 + i - h.whole1) & ring.getMask();
        frac1[i] = h.frac1;
        at2[i] = (at0 + i - h.whole2) & ring.getMask();
        frac2[i] = h.frac2;
    }
}

template <bool Limit>
void VoGrainShifter5::runTwoChannels (float* l, float* r, int from, int m) noexcept
{
    if constexpr (Limit)
    {
        limitRun (l, m);
        limitRun (r, m);
    }
    const int mask = ring.getMask(), at0 = ring.frame (from);
    float *mem0 = ring.channel (0), *mem1 = ring.channel (1);
    const float *w1s = frames.w1.data(), *w2s = frames.w2.data();
    const float *frac1s = frames.frac1.data(), *frac2s = frames.frac2.data();
    const int *at1s = frames.at1.data(), *at2s = frames.at2.data();
    const bool still = standing;
    const Heads h = held;

    // The inputs of frames k .. k + 3 into the memory (before their reads, which lie no
    // later than their own frame).
    const auto writeFour = [mask, mem0, mem1, l, r] (int at, int k) noexcept {
        if (at <= mask - 3)
        {
            std::memcpy (mem0 + at, l + k, 4 * sizeof (float));
            std::memcpy (mem1 + at, r + k, 4 * sizeof (float));
            if (at == mask - 3)
            {
                mem0[-1] = l[k + 3];
                mem1[-1] = r[k + 3];
            }
            return;
        }
        for (int q = 0; q < 4; ++q)
        {
            const int j = (at + q) & mask;
            mem0[j] = l[k + q];
            mem1[j] = r[k + q];
            if (j == mask)
            {
                mem0[-1] = l[k + q];
                mem1[-1] = r[k + q];
            }
        }
    };
    // Frame from + k, its input in the memory at index at.
    const auto readOne = [=] (int at, int k) noexcept {
        const auto i = (size_t) (from + k);
        const int j1 = still ? (at - h.whole1) & mask : at1s[i];
        const int j2 = still ? (at - h.whole2) & mask : at2s[i];
        const float w1 = still ? h.w1 : w1s[i], w2 = still ? h.w2 : w2s[i];
        const float frac1 = still ? h.frac1 : frac1s[i], frac2 = still ? h.frac2 : frac2s[i];
        l[k] = w1 * vo::fx::GuardedRing::pair (mem0, j1, frac1) + w2 * vo::fx::GuardedRing::pair (mem0, j2, frac2);
        r[k] = w1 * vo::fx::GuardedRing::pair (mem1, j1, frac1) + w2 * vo::fx::GuardedRing::pair (mem1, j2, frac2);
    };

    int k = 0;
    if (still)
    {
        // Every frame's reads lie the same distance back: four neighbouring frames read
        // four neighbouring samples.
        const Vec4 w1 = vo::lanes::splat (h.w1), w2 = vo::lanes::splat (h.w2);
        const Vec4 frac1 = vo::lanes::splat (h.frac1), frac2 = vo::lanes::splat (h.frac2);
        const auto read = [] (const float* mem, int j, Vec4 frac) noexcept {
            const Vec4 a = vo::lanes::load (mem + j), b = vo::lanes::load (mem + j - 1);
            return a + frac * (b - a);
        };
        for (; k + 4 <= m; k += 4)
        {
            const int at = (at0 + k) & mask;
            writeFour (at, k);
            const int j1 = (at - h.whole1) & mask, j2 = (at - h.whole2) & mask;
            if (j1 <= mask - 3 && j2 <= mask - 3)
            {
                vo::lanes::store (l + k, w1 * read (mem0, j1, frac1) + w2 * read (mem0, j2, frac2));
                vo::lanes::store (r + k, w1 * read (mem1, j1, frac1) + w2 * read (mem1, j2, frac2));
            }
            else
                for (int q = 0; q < 4; ++q)
                    readOne ((at + q) & mask, k + q);
        }
    }
    else
    {
        for (; k + 4 <= m; k += 4)
        {
            writeFour ((at0 + k) & mask, k);
            const auto i = (size_t) (from + k);
            const Vec4 w1 = vo::lanes::load (w1s + i), w2 = vo::lanes::load (w2s + i);
            const Vec4 frac1 = vo::lanes::load (frac1s + i), frac2 = vo::lanes::load (frac2s + i);
            vo::lanes::store (l + k, w1 * readFour (mem0, at1s + i, frac1) + w2 * readFour (mem0, at2s + i, frac2));
            vo::lanes::store (r + k, w1 * readFour (mem1, at1s + i, frac1) + w2 * readFour (mem1, at2s + i, frac2));
        }
    }
    for (; k < m; ++k)
    {
        const int at = (at0 + k) & mask;
        ring.write (mem0, at, l[k]);
        ring.write (mem1, at, r[k]);
        readOne (at, k);
    }
}

void VoGrainShifter5::shiftRun (float* const* x, int channels, int from, int m) noexcept
{
    channels = std::min (channels, numChannels);
    if (channels == 2)
    {
        runTwoChannels<true> (x[0], x[1], from, m);
        return;
    }
    for (int ch = 0; ch < channels; ++ch)
        for (int k = 0; k < m; ++k)
            x[ch][k] = shiftFrame (x[ch][k], ch, from + k);
}

void VoGrainShifter5::shiftLimitedRun (float* const* x, int channels, int from, int m) noexcept
{
    if (std::min (channels, numChannels) == 2)
        runTwoChannels<false> (x[0], x[1], from, m);
    else
        shiftRun (x, channels, from, m);
}

float VoGrainShifter5::processSample (float x, int channel) noexcept
{
    if (channel < 0 || channel >= numChannels)
        return x;

    if (channel == 0)
    {
        ring.advance (1);
        restFrames = 0;
        current = nextFrame();
    }

    float* mem = ring.channel (channel);
    const int at = ring.frame (-1);
    ring.write (mem, at, vo::fx::limitInput (x));
    return current.w1 * readMasked (mem, ring.getMask(), at, current.whole1, current.frac1)
         + current.w2 * readMasked (mem, ring.getMask(), at, current.whole2, current.frac2);
}

template <bool Limit>
void VoGrainShifter5::processPieces (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = std::min ((int) block.getNumChannels(), numChannels);
    vo::fx::forEachPiece (block, (size_t) channels, (size_t) getMaxFrames(), [this, channels] (const juce::dsp::AudioBlock<float>& piece) {
        const int n = (int) piece.getNumSamples();
        beginFrames (n);
        if (channels == 2)
            runTwoChannels<Limit> (piece.getChannelPointer (0), piece.getChannelPointer (1), 0, n);
        else
            for (int ch = 0; ch < channels; ++ch)
            {
                float* x = piece.getChannelPointer ((size_t) ch);
                for (int i = 0; i < n; ++i)
                    x[i] = shiftFrame (x[i], ch, i);
            }
        endFrames (n);
    });
}

void VoGrainShifter5::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (! context.isBypassed)
        processPieces<true> (context.getOutputBlock());
}

void VoGrainShifter5::processLimited (const juce::dsp::AudioBlock<float>& block) noexcept
{
    processPieces<false> (block);
}
