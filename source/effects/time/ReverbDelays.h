#pragma once

#include "core/Intake.h"
#include "effects/FxCommon.h"
#include "effects/FourLanes.h"
#include "engine/VoLookupTable.h"
#include "modulation/RampSkip.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <vector>

// Building blocks of the plate reverb: fixed and slowly modulated all-pass delays, and
// multi-tap delay rings that the tank reads and writes sample by sample.
//
// Lengths are handed over as times (count / sample rate) and turned back into whole samples
// by truncating rate x time in single precision, so a count may come back one lower
// (379 gives 378 at 48, 96 and 192 kHz).

// Longest run of samples that the tank processes stage by stage: every ring keeps this many
// samples beyond the longest distance read from it, so a stage may write a whole run before
// a later stage reads it.
inline constexpr int kPlateRun = 256;

// A ring of a power-of-two number of samples, read back with a mask (no wrap branches).
// Samples have running indexes: the next one written gets head().
class PlateRing
{
public:
    // Room for reads up to `longest` samples back, and kPlateRun more; cleared. Allocates.
    void allocate (int longest)
    {
        int size = 1;
        while (size < longest + 1 + kPlateRun)
            size <<= 1;
        data.assign ((size_t) size, 0.0f);
        mask = size - 1;
        pos = 0;
    }

    void clear() noexcept { std::fill (data.begin(), data.end(), 0.0f); }

    // The sample written n samples ago (n = 1: the last one written).
    float back (int n) const noexcept { return data[(size_t) ((pos - n) & mask)]; }

    void write (float x) noexcept
    {
        data[(size_t) pos] = x;
        pos = (pos + 1) & mask;
    }

    int head() const noexcept { return pos; }

    // The sample of running index i (one of the last size() written).
    float at (int i) const noexcept { return data[(size_t) (i & mask)]; }

    // count samples from running index first on.
    void read (float* dest, int first, int count) const noexcept
    {
        const int start = first & mask;
        const int tail = std::min (count, mask + 1 - start);
        std::copy_n (data.data() + start, tail, dest);
        std::copy_n (data.data(), count - tail, dest + tail);
    }

    // The count samples from running index first on, as one piece of memory; nullptr where
    // they wrap around the end.
    const float* contiguous (int first, int count) const noexcept
    {
        const int start = first & mask;
        return start + count <= mask + 1 ? data.data() + start : nullptr;
    }

    void append (const float* src, int count) noexcept
    {
        const int tail = std::min (count, mask + 1 - pos);
        std::copy_n (src, tail, data.data() + pos);
        std::copy_n (src + tail, count - tail, data.data());
        pos = (pos + count) & mask;
    }

    // Four linear interpolations: between the samples of running indexes i[j] and i[j] - 1,
    // weighted by f[j] towards the older one.
    vo::lanes::Vec4 interpolate (vo::lanes::Int4 i, vo::lanes::Vec4 f) const noexcept
    {
        // Slowly swept reads mostly ask for four neighbours in a row: two plain loads then.
        const int first = (i[0] - 1) & mask;
        if (vo::lanes::allZero (i - vo::lanes::countFrom (i[0])) && first + 4 <= mask)
        {
            const float* p = data.data() + first;
            const vo::lanes::Vec4 a = vo::lanes::load (p + 1);
            return a + f * (vo::lanes::load (p) - a);
        }
        const vo::lanes::Int4 older = (i - 1) & mask;
        i &= mask;
        const vo::lanes::Vec4 a { data[(size_t) i[0]], data[(size_t) i[1]], data[(size_t) i[2]], data[(size_t) i[3]] };
        const vo::lanes::Vec4 b { data[(size_t) older[0]], data[(size_t) older[1]], data[(size_t) older[2]], data[(size_t) older[3]] };
        return a + f * (b - a);
    }

    // Linear interpolation d samples back (1 <= d): between back ((int) d) and the next older.
    float backInterpolated (float d) const noexcept
    {
        const int n = (int) d;
        const float f = d - (float) n;
        const float a = back (n);
        return a + f * (back (n + 1) - a);
    }

private:
    std::vector<float> data = std::vector<float> (2, 0.0f);
    int mask = 1;
    int pos = 0;
};

// First-order TPT filter on `Channels` channels with the framework's arithmetic
// (juce::dsp::FirstOrderTPTFilter: g = tan (pi f / fs), G = g / (1 + g)), inline: the plate
// runs several of them per sample.
template <size_t Channels>
class PlateOnePole
{
public:
    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        update();
        reset();
    }

    void reset() noexcept { state.fill (0.0f); }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoff = hz;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoff; }

    // One low-pass step with coefficient g on state s (loops keep s in a local).
    static float lowPassStep (float g, float& s, float x) noexcept
    {
        const float v = g * (x - s);
        const float y = v + s;
        s = y + v;
        return y;
    }

    float lowPass (size_t channel, float x) noexcept { return lowPassStep (G, state[channel], x); }
    float highPass (size_t channel, float x) noexcept { return x - lowPass (channel, x); }

    float coefficient() const noexcept { return G; }
    std::array<float, Channels>& states() noexcept { return state; }

    // States within 1e-8 of 0 become 0 (the framework filters' snapToZero).
    void snapToZero() noexcept
    {
        for (auto& s : state)
            if (! (s < -1.0e-8f || s > 1.0e-8f))
                s = 0.0f;
    }

private:
    void update() noexcept
    {
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        G = g / (1 + g);
    }

    std::array<float, Channels> state {};
    double sampleRate = 44100.0;
    float cutoff = 1000.0f;
    float G = 0.0f;
};

// What both all-passes share: the delay time and gain that the owner sets, the stored
// sample rate, and running the first channel of a block through the per-sample all-pass.
template <typename AllPass>
class ReverbAllPassBase : public juce::dsp::ProcessorBase
{
public:
    // Runs the first channel of the block, in place.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        auto& block = context.getOutputBlock();
        if (context.isBypassed || block.getNumChannels() == 0)
            return;

        auto& self = static_cast<AllPass&> (*this);
        auto* x = block.getChannelPointer (0);
        for (size_t i = 0, n = block.getNumSamples(); i < n; ++i)
            x[i] = self.processSample (x[i]);
    }

    // Seconds (0..10 s; NaN keeps the last value); takes effect at the next makeDelayLine.
    void setDelayTime (float seconds) noexcept { delayTime = vo::clampFinite (seconds, 0.0f, 10.0f, delayTime); }
    // -0.99..0.99 (NaN keeps the last value).
    void setGain (float newGain) noexcept { g = vo::clampFinite (newGain, -0.99f, 0.99f, g); }
    int getDelayLength() const noexcept { return length; }
    float getGain() const noexcept { return g; }

protected:
    ReverbAllPassBase (float rate, float time, int initialLength) : sampleRate (rate), delayTime (time), length (initialLength) {}

    // Stores the setup's rate when it differs from the stored one by more than one
    // single-precision step; true when it did.
    bool takeRate (const juce::dsp::ProcessSpec& spec) noexcept
    {
        const auto rate = std::max ((float) spec.sampleRate, 1.0f);
        if (! vo::fx::differs (rate, sampleRate))
            return false;
        sampleRate = rate;
        return true;
    }

    float sampleRate;
    float delayTime;
    float g = 0.5f;
    int length;
    PlateRing ring;
};

// All-pass delay of fixed length D: e = sample written D samples ago, v = x - g e,
// output g v + e.
class APF_For_Reverb : public ReverbAllPassBase<APF_For_Reverb>
{
public:
    APF_For_Reverb();

    // Rebuilds the line when the rate changed, then clears it.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;

    // D = trunc(sample rate x delay time), at least 1; reallocates and clears the line.
    // Allocates: call from prepare only.
    void makeDelayLine();

    float processSample (float x) noexcept
    {
        const float e = ring.back (length);
        const float v = vo::fx::flushTiny (x - g * e);
        ring.write (v);
        return g * v + e;
    }

    // processSample over m <= kPlateRun samples, in place, in pieces of at most D samples
    // (the delayed samples of a piece are older than the piece).
    void processRun (float* x, int m) noexcept
    {
        float e[kPlateRun], v[kPlateRun];
        for (int start = 0; start < m; start += length)
        {
            const int count = std::min (length, m - start);
            float* y = x + start;
            ring.read (e, ring.head() - length, count);
            for (int i = 0; i < count; ++i)
            {
                v[i] = vo::fx::flushTiny (y[i] - g * e[i]);
                y[i] = g * v[i] + e[i];
            }
            ring.append (v, count);
        }
    }
};

// All-pass delay whose length sweeps between D - 16 and D samples at 0.1 Hz, following a
// window w(p) = 0.46 - 0.5 cos(2 pi p) + 0.04 cos(4 pi p) that is re-evaluated every 64
// samples. K = the delayed sample (linear interpolation), v = x + g K, output K - g v.
class ModulatedAPF_For_Reverb : public ReverbAllPassBase<ModulatedAPF_For_Reverb>
{
public:
    ModulatedAPF_For_Reverb();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Clears the line and restarts the sweep at phase 0.
    void reset() override;

    // Rates below 1000 Hz count as 1000 Hz here. D is at least 17. Allocates.
    void makeDelayLine();

    float processSample (float x) noexcept
    {
        advanceSweep();
        const float a = ring.back (whole);
        const float k = a + fraction * (ring.back (whole + 1) - a);
        const float v = vo::fx::flushTiny (x + g * k);
        ring.write (v);
        return k - g * v;
    }

    // processSample over m <= min (D - 16, kPlateRun) samples, in place: the delayed samples
    // of the whole run are older than the run.
    void processRun (float* x, int m) noexcept
    {
        // The delay stays the same between two re-evaluations: the run goes in stretches of
        // one delay, the sweep's phase stepping sample by sample in a local.
        float v[kPlateRun];
        const int base = ring.head();
        float p = phase;
        int i = 0;
        while (i < m)
        {
            int len = 0;
            if (countdown <= 1)
            {
                p = stepPhase (p);
                delayFromPhase (p);
                countdown = sweepPeriod;
                len = 1;
            }
            const int more = std::min (countdown - 1, m - i - len);
            for (int j = 0; j < more; ++j)
                p = stepPhase (p);
            countdown -= more;
            len += more;
            applyStretch (x + i, v + i, base + i, len);
            i += len;
        }
        phase = p;
        ring.append (v, m);
    }

    // Moves the sweeps of a and b on by numSamples, as processing them would (the lines are
    // left as they are).
    static void skipSweeps (ModulatedAPF_For_Reverb& a, ModulatedAPF_For_Reverb& b, int numSamples) noexcept
    {
        a.skipSweep (numSamples);
        b.skipSweep (numSamples);
    }

    // The sweep's phase takes n steps in exact runs (the same floats as n calls of stepPhase);
    // the delay is re-evaluated from the phase at the last countdown in the stretch, as
    // advanceSweep would have left it.
    void skipSweep (int n) noexcept
    {
        if (n <= 0)
            return;
        const auto wrap = [] (float v) { return v >= 1.0f ? v - 1.0f : v; };
        const int first = countdown <= 1 ? 0 : countdown - 1; // sample of the first re-evaluation
        if (first >= n)
        {
            phase = vo::phase::repeatAdd (phase, phaseInc, n, wrap);
            countdown -= n;
            return;
        }
        const int last = first + sweepPeriod * ((n - 1 - first) / sweepPeriod);
        const float atLast = vo::phase::repeatAdd (phase, phaseInc, last + 1, wrap);
        phase = vo::phase::repeatAdd (atLast, phaseInc, n - 1 - last, wrap);
        countdown = sweepPeriod - (n - 1 - last);
        delayFromPhase (atLast);
    }

    // A lower bound of the delays the sweep reaches (at least 1).
    int getShortestDelay() const noexcept
    {
        return std::max (1, std::min (length - 17, (int) (centreTime * sampleRate) - 1));
    }

private:
    float stepPhase (float p) const noexcept
    {
        p += phaseInc;
        return p >= 1.0f ? p - 1.0f : p;
    }

    // n samples of the all-pass at the current delay: x in place, the values to store into v;
    // the first is the sample of running index at.
    void applyStretch (float* x, float* v, int at, int n) const noexcept
    {
        const float f = fraction;
        if (const float* older = ring.contiguous (at - whole - 1, n + 1))
        {
            using vo::lanes::Vec4, vo::lanes::splat, vo::lanes::load, vo::lanes::store;
            int i = 0;
            for (; i + 4 <= n; i += 4)
            {
                const Vec4 a = load (older + i + 1);
                const Vec4 k = a + splat (f) * (load (older + i) - a);
                const Vec4 vi = vo::lanes::flushTiny (load (x + i) + splat (g) * k, vo::fx::kTiny);
                store (v + i, vi);
                store (x + i, k - splat (g) * vi);
            }
            for (; i < n; ++i)
            {
                const float a = older[i + 1];
                const float k = a + f * (older[i] - a);
                v[i] = vo::fx::flushTiny (x[i] + g * k);
                x[i] = k - g * v[i];
            }
            return;
        }
        for (int i = 0; i < n; ++i)
        {
            const float a = ring.at (at + i - whole);
            const float k = a + f * (ring.at (at + i - whole - 1) - a);
            v[i] = vo::fx::flushTiny (x[i] + g * k);
            x[i] = k - g * v[i];
        }
    }

    // One sample of the sweep: the delay is re-evaluated every sweepPeriod samples.
    void advanceSweep() noexcept
    {
        phase = stepPhase (phase);

        if (countdown <= 1)
        {
            delayFromPhase (phase);
            countdown = sweepPeriod;
        }
        else
        {
            --countdown;
        }
    }

    void delayFromPhase (float p) noexcept
    {
        const auto w = window.processSample (p);
        auto m = (w * excursionTime + centreTime) * sampleRate;
        m = m < 1.0f ? 1.0f : (m > (float) length ? (float) length : m);
        whole = (int) m;
        fraction = std::min (m - (float) whole, 1.0f);
    }

    static constexpr int sweepPeriod = 64; // samples between re-evaluations of the delay

    float centreTime = 0.0f;
    float excursionTime = 0.0f;
    int whole = 0;
    float fraction = 0.0f;
    int countdown = 0;
    float phase = 0.0f;
    float phaseInc = 0.1f / 1000.0f;
    VoLookupTable<float> window;
};

// Ring of L + 1 samples read at up to four fixed distances; no feedback of its own.
class VoNoFbMtapDelay : public juce::dsp::ProcessorBase
{
public:
    ~VoNoFbMtapDelay() override = default;

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override;

    // Allocates L + 1 samples and clears them; taps are limited to 0..L (0: not read).
    void setup (int ringLength, const std::array<int, 4>& tapDistances);

    int getLength() const noexcept { return length; }
    int getTap (int k) const noexcept { return taps[(size_t) k]; }

    // The sample written n samples ago (1 <= n <= L + 1).
    float back (int n) const noexcept { return ring.back (n); }

    float tap (int k) const noexcept { return back (taps[(size_t) k]); }

    void write (float x) noexcept { ring.write (x); }

    // A run of m <= kPlateRun samples: beginRun, then writeRun and the reads in any order;
    // each read gives what each sample of the run saw before its own write (the reads of
    // samples written in the same run come after writeRun).
    void beginRun() noexcept { runStart = ring.head(); }
    void writeRun (const float* x, int m) noexcept { ring.append (x, m); }

    void tapRun (int k, float* out, int m) const noexcept { ring.read (out, runStart - taps[(size_t) k], m); }
    // Sample i of tapRun (k, ...).
    float tapInRun (int k, int i) const noexcept { return ring.at (runStart + i - taps[(size_t) k]); }

protected:
    int length = 1;
    std::array<int, 4> taps {};
    PlateRing ring;
    int runStart = 0;
};

// Multi-tap ring whose taps are read at fractional distances position - depth x u, u the
// modulation value in 0..1 (linear interpolation towards the next older sample).
class VoModMtapDelay : public VoNoFbMtapDelay
{
public:
    void setup (int ringLength, const std::array<int, 4>& tapDistances, float depth);

    float tapPosition (int k) const noexcept { return positions[(size_t) k]; }
    float tapDepth (int k) const noexcept { return depths[(size_t) k]; }

    float readModulated (int k, float u) const noexcept
    {
        auto d = positions[(size_t) k] - depths[(size_t) k] * u;
        d = d < 1.0f ? 1.0f : (d > (float) length ? (float) length : d);
        return ring.backInterpolated (d);
    }

    // The lowest and highest of the modulation values of a run.
    struct Span
    {
        float lo, hi;
    };

    // u finite, m >= 1.
    static Span spanOf (const float* u, int m) noexcept
    {
        using vo::lanes::Vec4;
        Vec4 lo = vo::lanes::splat (u[0]), hi = lo;
        int i = 0;
        for (; i + 4 <= m; i += 4)
        {
            const Vec4 x = vo::lanes::load (u + i);
            lo = x < lo ? x : lo;
            hi = x > hi ? x : hi;
        }
        Span s { std::min ({ lo[0], lo[1], lo[2], lo[3] }), std::max ({ hi[0], hi[1], hi[2], hi[3] }) };
        for (; i < m; ++i)
        {
            s.lo = std::min (s.lo, u[i]);
            s.hi = std::max (s.hi, u[i]);
        }
        return s;
    }

    // readModulated for each sample of the run of m samples, u[i] its modulation.
    void readModulatedRun (int k, const float* u, float* out, int m) const noexcept
    {
        if (m > 0)
            readModulatedRun (k, u, out, m, spanOf (u, m));
    }

    // The same, with the span of u over the run known (the taps of a delay share it).
    void readModulatedRun (int k, const float* u, float* out, int m, Span span) const noexcept
    {
        using vo::lanes::Vec4, vo::lanes::Int4;
        const auto position = positions[(size_t) k], depth = depths[(size_t) k], top = (float) length;

        // The distance falls as u rises, and every rounding step keeps that order: when both
        // ends of the span give the same whole samples, every sample of the run does, and
        // the reads are two runs of neighbours in memory.
        const auto distance = [&] (float x) { return std::max (1.0f, std::min (position - depth * x, top)); };
        const int shared = (int) distance (span.hi);
        if (shared == (int) distance (span.lo))
        {
            if (const float* p = ring.contiguous (runStart - shared - 1, m + 1))
            {
                const auto w = (float) shared;
                int i = 0;
                for (; i + 4 <= m; i += 4)
                {
                    const Vec4 d = vo::lanes::limit (vo::lanes::splat (position) - vo::lanes::splat (depth) * vo::lanes::load (u + i), 1.0f, top);
                    const Vec4 a = vo::lanes::load (p + i + 1);
                    vo::lanes::store (out + i, a + (d - vo::lanes::splat (w)) * (vo::lanes::load (p + i) - a));
                }
                for (; i < m; ++i)
                {
                    const float a = p[i + 1];
                    out[i] = a + (distance (u[i]) - w) * (p[i] - a);
                }
                return;
            }
        }

        int i = 0;
        for (; i + 4 <= m; i += 4)
        {
            const Vec4 d = vo::lanes::limit (vo::lanes::splat (position) - vo::lanes::splat (depth) * vo::lanes::load (u + i), 1.0f, top); // u is finite
            const auto whole = __builtin_convertvector (d, Int4);
            const Vec4 f = d - __builtin_convertvector (whole, Vec4);
            vo::lanes::store (out + i, ring.interpolate (vo::lanes::countFrom (runStart + i) - whole, f));
        }
        for (; i < m; ++i)
        {
            const auto d = std::max (1.0f, std::min (position - depth * u[i], top));
            const int whole = (int) d;
            const float f = d - (float) whole;
            const float a = ring.at (runStart + i - whole);
            out[i] = a + f * (ring.at (runStart + i - whole - 1) - a);
        }
    }

private:
    std::array<float, 4> positions {};
    std::array<float, 4> depths {};
};
