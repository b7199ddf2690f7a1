#pragma once

#include "core/Intake.h"
#include "effects/FxCommon.h"
#include "engine/VoLookupTable.h"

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
    int pos = 0;
    std::vector<float> ring;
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
        const float e = ring[(size_t) pos];
        const float v = vo::fx::flushTiny (x - g * e);
        ring[(size_t) pos] = v;
        if (++pos == length)
            pos = 0;
        return g * v + e;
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
        phase += phaseInc;
        if (phase >= 1.0f)
            phase -= 1.0f;

        if (countdown <= 1)
        {
            const auto w = window.processSample (phase);
            auto m = (w * excursionTime + centreTime) * sampleRate;
            m = m < 1.0f ? 1.0f : (m > (float) length ? (float) length : m);
            whole = (int) m;
            fraction = std::min (m - (float) whole, 1.0f);
            countdown = 64;
        }
        else
        {
            --countdown;
        }

        const float a = back (whole);
        const float k = a + fraction * (back (whole + 1) - a);
        const float v = vo::fx::flushTiny (x + g * k);
        ring[(size_t) pos] = v;
        if (++pos == ringSize)
            pos = 0;
        return k - g * v;
    }

private:
    // The sample written n samples ago (1 <= n <= ringSize).
    float back (int n) const noexcept
    {
        int i = pos - n;
        if (i < 0)
            i += ringSize;
        return ring[(size_t) i];
    }

    float centreTime = 0.0f;
    float excursionTime = 0.0f;
    int ringSize = 1025;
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
    float back (int n) const noexcept
    {
        int i = pos - n;
        if (i < 0)
            i += ringSize;
        return ring[(size_t) i];
    }

    float tap (int k) const noexcept { return back (taps[(size_t) k]); }

    void write (float x) noexcept
    {
        ring[(size_t) pos] = x;
        if (++pos == ringSize)
            pos = 0;
    }

protected:
    int length = 1;
    int ringSize = 2;
    int pos = 0;
    std::array<int, 4> taps {};
    std::vector<float> ring = std::vector<float> (2, 0.0f);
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
        const int n = (int) d;
        const float f = d - (float) n;
        const float a = back (n);
        return a + f * (back (n + 1) - a);
    }

private:
    std::array<float, 4> positions {};
    std::array<float, 4> depths {};
};
