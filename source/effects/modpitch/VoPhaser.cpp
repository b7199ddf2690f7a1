/*
 * Stereo phaser: a chain of all-pass stages inside a tanh-saturated feedback loop, with the dry
 * signal mixed back on the square-root 3 dB rule. An LFO phasor running at a quarter of the sample
 * rate gives one control point every fourth sample of the stream. At each point, the shaped and
 * depth-scaled LFO plus the glided centre maps through an exponential lowHz..topHz curve to a
 * stage coefficient, which holds until the next point. counter keeps the stream position modulo 4
 * across pieces, and coef, z and feedbackState carry the filter from one piece to the next.
 */
#include "VoPhaser.h"

#include "ModUnitCommon.h"
#include "effects/FourLanes.h"

#include <algorithm>
#include <cmath>

VoPhaser::VoPhaser()
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    constexpr float pi = juce::MathConstants<float>::pi;
    // Both shapes are 0 at phase 0 and 1 at phase 0.5: the sine through its 0.75-cycle shift, the
    // second as one minus |cos (pi p)|^0.8.
    lfoTables[0].initialise ([] (float p) { return 0.5f + 0.5f * std::sin (twoPi * (p + 0.75f)); }, 0.0f, 1.0f);
    lfoTables[1].initialise ([] (float p) { return 1.0f - std::pow (std::abs (std::sin (pi * (p + 0.5f))), 0.8f); },
                             0.0f, 1.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    // A default spec leaves the object usable before the owner prepares it.
    prepare ({ 44100.0, 512, 2 });
}

void VoPhaser::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto s = vo::fx::stereoSpec (spec);
    sampleRate = s.sampleRate;
    maxBlock = (int) s.maximumBlockSize;
    // logSpan makes cutoffOf exponential: x = 0.5 gives sqrt (lowHz x topHz).
    topHz = std::min (highHz, (float) (vo::fx::kMaxCutoffRatio * sampleRate));
    logSpan = std::log (topHz / lowHz);
    piOverFs = (float) (juce::MathConstants<double>::pi / sampleRate);

    mixer.prepare (s);
    // The phasor runs at a quarter rate, one LFO step per control point. A piece of n <= maxBlock
    // samples has at most (n - 1) / 4 + 1 points, so maxBlock / 4 + 1 slots suffice.
    phasor.prepare ({ sampleRate / 4.0, s.maximumBlockSize, 2 });
    lfo.setSize (2, maxBlock / 4 + 1);
    gBuf.setSize (2, maxBlock / 4 + 1);

    depthRamp.reset (vo::rampSteps (0.0125, sampleRate));
    for (auto& r : centreRamp)
        r.reset (vo::rampSteps (0.03, sampleRate));
    for (auto& r : feedbackRamp)
        r.reset (vo::rampSteps (0.05, sampleRate));
    stereo.reset (vo::rampSteps (0.0001, sampleRate));

    update();
    reset();
}

float VoPhaser::cutoffOf (float x) const noexcept
{
    return lowHz * std::exp (logSpan * vo::clamp01 (x));
}

void VoPhaser::setCentreTarget (float x) noexcept
{
    centre = vo::clamp01 (x);
    for (auto& r : centreRamp)
        r.setTargetValue (centre);
}

void VoPhaser::update() noexcept
{
    // The increment is in cycles per control point.
    phasor.setIncrement (std::abs (rate) / (float) (sampleRate / 4.0));
    // The stereo ramp advances one step per update() call, not per sample.
    phasor.setRightOffset (stereo.getNextValue());
    // The depth is halved, so the sweep adds at most 0.5 of the log span on top of the centre.
    depthRamp.setTargetValue (0.5f * depth);
    mixer.setWetMixProportion (vo::clamp01 (mix));
    // Feedback 0 gives a loop gain of 0.4, +1 gives about 0.975 and -1 gives -0.175; a non-finite
    // value gives 0.4.
    const float loop = vo::clampFinite (0.57500005f * feedback + 0.4f, -0.99f, 0.99f, 0.4f);
    for (auto& r : feedbackRamp)
        r.setTargetValue (loop);
}

void VoPhaser::reset() noexcept
{
    feedbackState = {};
    for (auto& ch : z)
        ch.fill (0.0f);
    phasor.reset();
    mixer.reset();
    for (auto& r : centreRamp)
        r.setCurrentAndTargetValue (r.getTargetValue());
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());
    stereo.setCurrentAndTargetValue (stereo.getTargetValue());
    for (auto& r : feedbackRamp)
        r.setCurrentAndTargetValue (r.getTargetValue());
    counter = 0;
    // Until the first control point the stages sit at 1 kHz.
    const float g = std::tan (piOverFs * std::min (1000.0f, topHz));
    // G = g / (1 + g) with the prewarped g = tan (pi f / fs) is the stage gain the loop in
    // processPiece uses.
    coef.fill (g / (1.0f + g));
}

void VoPhaser::settle (bool fadeIn) noexcept
{
    // Every glide jumps to its target and the LFO restarts with the final stereo offset, so the
    // next block starts without sweeping in.
    stereo.setCurrentAndTargetValue (stereo.getTargetValue());
    phasor.setRightOffset (stereo.getTargetValue());
    phasor.reset();
    for (auto& r : centreRamp)
        r.setCurrentAndTargetValue (r.getTargetValue());
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());
    for (auto& r : feedbackRamp)
        r.setCurrentAndTargetValue (r.getTargetValue());
    vo::fx::settleMixer (mixer, fadeIn);
}

void VoPhaser::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const int channels = vo::fx::unitChannels (block);
    if (channels == 0)
        return;
    vo::fx::forEachPiece (block, 2, (size_t) maxBlock, [this, channels] (auto piece) { processPiece (piece, channels); });
}

std::pair<int, int> VoPhaser::controlPoints (int n) const noexcept
{
    // This is the offset of the first sample whose stream count is a multiple of 4. For example,
    // counter 1 and n 10 give first 3 and two points (3 and 7); counter 0 and n 10 give points 0,
    // 4 and 8.
    const int first = (4 - counter) & 3;
    return { first, first < n ? (n - 1 - first) / 4 + 1 : 0 };
}

float VoPhaser::coefficientAt (float sweep, float c) const noexcept
{
    // Clamping sweep plus centre keeps the cutoff within lowHz..topHz.
    const float x = std::clamp (sweep + c, 0.0f, 1.0f);
    const float t = std::tan (piOverFs * lowHz * std::exp (logSpan * x));
    return t / (1.0f + t);
}

void VoPhaser::skipSilence (int numSamples) noexcept
{
    // The filter states are zeroed once per silent stretch; processPiece clears the flag again.
    if (! statesCleared)
    {
        feedbackState = {};
        for (auto& ch : z)
            ch.fill (0.0f);
        statesCleared = true;
    }

    // Only the last control point of a piece sets the coefficient that the next one starts
    // with. The depth and centre glides step once per control point, the loop gain once per
    // sample (they move while a modulated knob leads them).
    vo::fx::forEachPieceLength (numSamples, (size_t) maxBlock, [this] (int n) {
        const int points = controlPoints (n).second;
        if (points > 0)
        {
            // Only the last LFO value of the piece is needed, because the last point's coefficient
            // is the one the next piece starts with.
            const auto last = phasor.skip (lfo.getWritePointer (0), lfo.getWritePointer (1), points);
            const auto& table = lfoTables[(size_t) vo::fx::clampIndex (shape, 2)];
            const float d = vo::fx::stepRamp (depthRamp, points);
            for (size_t ch = 0; ch < 2; ++ch)
                coef[ch] = coefficientAt (table (last[ch]) * d, vo::fx::stepRamp (centreRamp[ch], points));
        }
        for (auto& r : feedbackRamp)
            vo::fx::stepRamp (r, n);
        counter = (counter + n) & 3;
    });
}

bool VoPhaser::isGliding() const noexcept
{
    const auto moving = [] (const vo::fx::Ramp& r) { return r.isSmoothing(); };
    return phasor.isGliding() || depthRamp.isSmoothing() || stereo.isSmoothing()
        || std::any_of (centreRamp.begin(), centreRamp.end(), moving)
        || std::any_of (feedbackRamp.begin(), feedbackRamp.end(), moving);
}

void VoPhaser::processPiece (juce::dsp::AudioBlock<float> block, int channels) noexcept
{
    const int n = (int) block.getNumSamples();

    // Any processed piece means the states may hold signal again.
    statesCleared = false;

    // 1.-3. Control points: the samples where the stream count is a multiple of 4.
    const auto [first, points] = controlPoints (n);
    if (points > 0)
    {
        float* l0 = lfo.getWritePointer (0);
        float* l1 = lfo.getWritePointer (1);
        phasor.process (l0, l1, points);
        const auto& table = lfoTables[(size_t) vo::fx::clampIndex (shape, 2)];
        for (int k = 0; k < points; ++k)
        {
            const float d = depthRamp.getNextValue();
            l0[k] = table (l0[k]) * d;
            l1[k] = table (l1[k]) * d;
        }
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* l = lfo.getReadPointer (ch);
            float* g = gBuf.getWritePointer (ch);
            auto& c = centreRamp[(size_t) ch];
            for (int k = 0; k < points; ++k)
                g[k] = coefficientAt (l[k], c.getNextValue());
        }
    }

    // The dry copy is taken before the block is overwritten in place.
    mixer.pushDrySamples (block);

    // 5. The chain in its feedback loop; the coefficient changes at the control points. The
    // two channels run side by side in lanes 0 and 1. Each all-pass stage's output,
    // 2 lp - u = (2G - 1) u + 2 (1 - G) z, is taken in that form: one product and one sum
    // stand between a stage's input and its output, so the chain, which the loop's feedback
    // waits on sample by sample, is short.
    using vo::lanes::Vec4;
    const int active = stages;
    const bool stereo = channels > 1;
    float* x0 = block.getChannelPointer (0);
    float* x1 = stereo ? block.getChannelPointer (1) : nullptr;
    const float* g0 = gBuf.getReadPointer (0);
    const float* g1 = stereo ? gBuf.getReadPointer (1) : g0;
    std::array<Vec4, maxStages> st {};
    for (int j = 0; j < active; ++j)
        st[(size_t) j] = Vec4 { z[0][(size_t) j], z[1][(size_t) j], 0.0f, 0.0f };
    Vec4 s { feedbackState[0], feedbackState[1], 0.0f, 0.0f };
    Vec4 G { coef[0], coef[1], 0.0f, 0.0f };
    // With v = (u - z) G, the low-pass is z + v and the state becomes z + 2v, which gives the
    // output A u + B z.
    Vec4 A = 2.0f * G - 1.0f, B = 2.0f - 2.0f * G;
    int next = first, k = 0;

    for (int i = 0; i < n; ++i)
    {
        if (i == next)
        {
            G = Vec4 { g0[k], g1[k], 0.0f, 0.0f };
            A = 2.0f * G - 1.0f;
            B = 2.0f - 2.0f * G;
            ++k;
            next += 4;
        }
        // The input minus the saturated feedback of the previous sample's output; lanes 2 and 3
        // stay idle.
        Vec4 u = Vec4 { x0[i], stereo ? x1[i] : 0.0f, 0.0f, 0.0f } - s;
        for (int j = 0; j < active; ++j)
        {
            auto& zj = st[(size_t) j];
            const Vec4 out = A * u + B * zj;
            const Vec4 v = (u - zj) * G;
            zj = (zj + v) + v;
            u = out;
        }
        x0[i] = u[0];
        if (stereo)
            x1[i] = u[1];
        // In mono only feedbackRamp[0] advances and lane 1 gets 0.
        const Vec4 fb { feedbackRamp[0].getNextValue(), stereo ? feedbackRamp[1].getNextValue() : 0.0f, 0.0f, 0.0f };
        s = vo::lanes::tanh (fb * u);
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        feedbackState[(size_t) ch] = vo::fx::flushTiny (s[ch]);
        // G is kept, so the next piece runs on the last coefficient until its first control point.
        coef[(size_t) ch] = G[ch];
        for (int j = 0; j < active; ++j)
            z[(size_t) ch][(size_t) j] = st[(size_t) j][ch];
        // flushTiny runs over every stored stage state, active or not.
        for (auto& v : z[(size_t) ch])
            v = vo::fx::flushTiny (v);
    }

    // 6. Mix, 7. the counter runs on.
    mixer.mixWetSamples (block.getSubsetChannelBlock (0, (size_t) channels));
    // The count runs on modulo 4, keeping the next piece's control points on the same grid.
    counter = (counter + n) & 3;
}
