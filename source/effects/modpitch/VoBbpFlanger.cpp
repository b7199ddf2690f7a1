#include "VoBbpFlanger.h"

#include "ModUnitCommon.h"
#include "effects/FourLanes.h"

#include <algorithm>
#include <cmath>

VoBbpFlanger::VoBbpFlanger()
{
    feedbackTable.initialise ([] (float v) {
        const float b = 2.0f * v - 1.0f;
        const float s = b > 0.0f ? 1.0f : (b < 0.0f ? -1.0f : 0.0f);
        return s * (0.84999996f * std::pow (std::abs (b), 0.6f) + 0.1f);
    }, 0.0f, 1.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
}

void VoBbpFlanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto stereoSpec = vo::fx::stereoSpec (spec);
    sampleRate = stereoSpec.sampleRate;
    samplesPerMs = (float) (sampleRate / 1000.0);
    maxBlock = (int) stereoSpec.maximumBlockSize;

    phasor.prepare (stereoSpec);
    tone.prepare (stereoSpec);
    tone.setCutoffs (180.0f, 12000.0f);
    gain.setRampDurationSeconds (0.04);
    gain.prepare (stereoSpec);
    mixer.prepare (stereoSpec);

    const int lineLength = std::max (4, (int) std::floor (0.1 * sampleRate) + 2);
    for (auto& u : units)
    {
        u.line.prepare (2, lineLength + 1); // lineLength + 2 samples, as the framework's line holds
        u.ramp.setSize (2, maxBlock);
        u.window.setSize (2, maxBlock);
    }
    depthRamp.reset (vo::rampSteps (0.05, sampleRate));
    depthValues.assign ((size_t) maxBlock, 0.0f);
    for (auto& r : feedbackRamp)
        r.reset (vo::rampSteps (0.05, sampleRate));
    stereo.reset (vo::rampSteps (0.0001, sampleRate));

    update();
    reset();
}

void VoBbpFlanger::update()
{
    depthRamp.setTargetValue (depth);
    mixer.setWetMixProportion (vo::clamp01 (mix));
    phasor.setRate (std::abs (rate));
    phasor.setRightOffset (stereo.getNextValue());
    for (auto& r : feedbackRamp)
        r.setTargetValue (feedback);
}

void VoBbpFlanger::reset()
{
    for (auto& u : units)
    {
        u.line.reset();
        u.ramp.clear();
        u.window.clear();
        u.feedbackState = {};
    }
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());
    mixer.reset();
    stereo.setCurrentAndTargetValue (stereo.getTargetValue());
    for (auto& r : feedbackRamp)
        r.setCurrentAndTargetValue (r.getTargetValue());
    tone.reset();
    gain.reset();
}

void VoBbpFlanger::settle (bool fadeIn)
{
    stereo.setCurrentAndTargetValue (stereo.getTargetValue());
    phasor.setRightOffset (stereo.getTargetValue());
    phasor.reset();
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());
    for (auto& r : feedbackRamp)
        r.setCurrentAndTargetValue (r.getTargetValue());
    gain.reset();
    vo::fx::settleMixer (mixer, fadeIn);
}

void VoBbpFlanger::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (context.isBypassed)
        return;
    vo::fx::forEachPiece (block, 2, (size_t) maxBlock, [this] (auto piece) { processPiece (piece); });
}

void VoBbpFlanger::skipSilence (int numSamples) noexcept
{
    if (! statesCleared)
    {
        for (auto& u : units)
        {
            u.line.reset();
            u.feedbackState = {};
        }
        tone.reset();
        statesCleared = true;
    }
    vo::fx::forEachPieceLength (numSamples, (size_t) maxBlock, [this] (int n) {
        phasor.skip (units[0].ramp.getWritePointer (0), units[0].ramp.getWritePointer (1), n);
    });
}

bool VoBbpFlanger::isGliding() const noexcept
{
    const auto moving = [] (const vo::fx::Ramp& r) { return r.isSmoothing(); };
    return phasor.isGliding() || stereo.isSmoothing() || gain.isSmoothing()
        || std::any_of (feedbackRamp.begin(), feedbackRamp.end(), moving)
        || moving (depthRamp);
}

namespace
{
using vo::lanes::Int4;
using vo::lanes::Vec4;

// One unit's feedback loop on one channel: its line (the framework line's layout: write at
// pos, then pos moves down; a read `delay` samples back interpolates linearly), its feedback
// state and the block's delays (samples) and windows.
struct LoopLane
{
    float* data;
    int pos;
    float state;
    const float* delay;
    const float* window;

    // Sample i: write in + state, read, saturate.
    float runOne (float in, float fb, int i, int size) noexcept
    {
        const float t = vo::fx::moddelay::SweptLine::pushAndRead (data, pos, size, in + state, delay[i]);
        state = vo::lanes::tanh (Vec4 { t * fb, 0.0f, 0.0f, 0.0f })[0];
        return t;
    }

    // Whether samples i..i+3 can run at once: each read lies behind the four writes.
    bool fourAtOnce (int i, int size) const noexcept
    {
        const Vec4 d = vo::lanes::limit (vo::lanes::load (delay + i), 0.0f, (float) (size - 1));
        const Int4 whole = __builtin_convertvector (d, Int4);
        return vo::lanes::allZero (whole < Int4 { 1, 2, 3, 4 });
    }

    // The four reads of samples i..i+3 (fourAtOnce); writePos receives the four write positions.
    Vec4 readFour (int i, int size, Int4& writePos) const noexcept
    {
        const Vec4 d = vo::lanes::limit (vo::lanes::load (delay + i), 0.0f, (float) (size - 1));
        const Int4 whole = __builtin_convertvector (d, Int4);
        const Vec4 frac = d - __builtin_convertvector (whole, Vec4);
        Int4 base = pos - Int4 { 0, 1, 2, 3 };
        base += (base < 0) & size;
        writePos = base;
        return vo::lanes::readRingPairs (data, base + whole, frac, size);
    }

    // The four writes after readFour, with the saturated feedback s of the four samples.
    void writeFour (Vec4 in, Vec4 s, Int4 writePos, int size) noexcept
    {
        data[writePos[0]] = in[0] + state;
        data[writePos[1]] = in[1] + s[0];
        data[writePos[2]] = in[2] + s[1];
        data[writePos[3]] = in[3] + s[2];
        state = s[3];
        pos = writePos[3] == 0 ? size - 1 : writePos[3] - 1;
    }

    // Samples i..i+3 one at a time; returns the four reads.
    Vec4 runFourInTurn (Vec4 in, Vec4 fb, int i, int size) noexcept
    {
        Vec4 t;
        for (int j = 0; j < 4; ++j)
            t[j] = runOne (in[j], fb[j], i + j, size);
        return t;
    }
};
} // namespace

void VoBbpFlanger::processPiece (juce::dsp::AudioBlock<float> block)
{
    const int n = (int) block.getNumSamples();
    statesCleared = false;
    const int channels = vo::fx::unitChannels (block);
    mixer.pushDrySamples (block);

    // Unit 0's ramp from the LFO, the other two a third and two thirds of a cycle on.
    float* r0[2] = { units[0].ramp.getWritePointer (0), units[0].ramp.getWritePointer (1) };
    phasor.process (r0[0], r0[1], n);
    for (int ch = 0; ch < 2; ++ch)
    {
        float* a = r0[ch];
        float* b = units[1].ramp.getWritePointer (ch);
        float* c = units[2].ramp.getWritePointer (ch);
        if (direction == 0)
            for (int i = 0; i < n; ++i)
                a[i] = 1.0f - a[i];
        for (int i = 0; i < n; ++i)
        {
            b[i] = vo::fx::wrapOnce (a[i] + 0.6666667f);
            c[i] = vo::fx::wrapOnce (a[i] + 0.33333334f);
        }
    }

    // Windows, then the ramps scaled by the depth glide become delays in samples.
    const float msScale = maxDelayMs * samplesPerMs;
    float* dep = depthValues.data();
    for (int i = 0; i < n; ++i)
        dep[i] = depthRamp.getNextValue();
    for (auto& u : units)
        for (int ch = 0; ch < 2; ++ch)
        {
            float* r = u.ramp.getWritePointer (ch);
            float* w = u.window.getWritePointer (ch);
            for (int i = 0; i < n; ++i)
            {
                w[i] = 1.0f - 2.0f * std::abs (r[i] - 0.5f);
                r[i] = std::max (r[i] * dep[i], 0.0f) * msScale;
            }
        }

    // Each unit's loop on each channel is independent of the others; they meet only in the
    // sum. A unit's loop runs four samples at a time wherever each of the four reads lies
    // behind the four writes (the read of the j-th sample at least j + 1 samples back): the
    // four reads, then four saturations at once, then the four writes, the same values as
    // sample by sample. Elsewhere (a ramp restarting, the line's end) sample by sample.
    float* x[2] = { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };
    const int size = units[0].line.getSize();
    constexpr int maxLoops = 2 * numUnits;
    const int numLoops = channels * numUnits; // loop k: channel k / numUnits, unit k % numUnits
    LoopLane loops[maxLoops];
    vo::fx::ToneFilters::Lane toneLane[2] = { tone.lane (0), tone.lane (1) };
    for (int k = 0; k < numLoops; ++k)
    {
        const int ch = k / numUnits;
        auto& u = units[(size_t) (k % numUnits)];
        loops[k] = { u.line.channelData (ch), u.line.channelPosition (ch), u.feedbackState[(size_t) ch],
                     u.ramp.getReadPointer (ch), u.window.getReadPointer (ch) };
    }

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Vec4 in[2], fb[2];
        for (int ch = 0; ch < channels; ++ch)
        {
            in[ch] = vo::lanes::load (x[ch] + i);
            for (int j = 0; j < 4; ++j)
                fb[ch][j] = feedbackRamp[(size_t) ch].getNextValue();
        }
        // The loops whose reads all lie behind the four writes: every read, then every
        // saturation (independent of each other, so they run side by side), then every write.
        // The others (a ramp restarting) one sample at a time.
        Vec4 t[maxLoops];
        Int4 writePos[maxLoops];
        bool together[maxLoops];
        for (int k = 0; k < numLoops; ++k)
        {
            together[k] = loops[k].fourAtOnce (i, size);
            if (together[k])
                t[k] = loops[k].readFour (i, size, writePos[k]);
            else
                t[k] = loops[k].runFourInTurn (in[k / numUnits], fb[k / numUnits], i, size);
        }
        Vec4 sat[maxLoops];
        for (int k = 0; k < numLoops; ++k)
            sat[k] = vo::lanes::tanh (t[k] * fb[k / numUnits]);
        for (int k = 0; k < numLoops; ++k)
            if (together[k])
                loops[k].writeFour (in[k / numUnits], sat[k], writePos[k], size);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto y = vo::lanes::splat (0.0f);
            for (int u = 0; u < numUnits; ++u)
                y += vo::lanes::load (loops[ch * numUnits + u].window + i) * t[ch * numUnits + u];
            for (int j = 0; j < 4; ++j)
                x[ch][i + j] = toneLane[ch].processSample (y[j]);
        }
    }
    for (; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            const float fb = feedbackRamp[(size_t) ch].getNextValue();
            float y = 0.0f;
            for (int u = 0; u < numUnits; ++u)
            {
                auto& loop = loops[ch * numUnits + u];
                y += loop.window[i] * loop.runOne (x[ch][i], fb, i, size);
            }
            x[ch][i] = toneLane[ch].processSample (y);
        }

    for (int k = 0; k < numLoops; ++k)
    {
        const int ch = k / numUnits;
        auto& u = units[(size_t) (k % numUnits)];
        u.line.channelPosition (ch) = loops[k].pos;
        u.feedbackState[(size_t) ch] = loops[k].state;
    }
    for (int ch = 0; ch < channels; ++ch)
        tone.store (ch, toneLane[ch]);
    for (auto& u : units)
        for (auto& s : u.feedbackState)
            s = vo::fx::flushTiny (s);

    auto own = block.getSubsetChannelBlock (0, (size_t) channels);
    gain.process (juce::dsp::ProcessContextReplacing<float> (own));
    mixer.mixWetSamples (own);
}
