#include "VoLadderFilter.h"

#include <cmath>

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
    sat.initialise ([] (float x) { return std::tanh (x); }, -5.0f, 5.0f);
    constexpr int above = VoLookupTable<float>::numPoints / 2; // the first point above 0
    centreEdge = -5.0f + 10.0f * (float) above / (float) (VoLookupTable<float>::numPoints - 1);
    centreSlope = sat.point (above) / centreEdge;
    setDrive (1.2f);
    setCutoff (200.0f);
}

void VoLadderFilter::prepare (double runningRate)
{
    rate = runningRate > 0.0 ? runningRate : 88200.0;
    resRamp.reset (vo::rampSteps (0.05, rate));
    reset();
}

void VoLadderFilter::reset() noexcept
{
    for (auto& ch : s)
        ch = {};
    resRamp.setCurrentAndTargetValue (resRamp.getTargetValue());
}

void VoLadderFilter::setMode (int mode) noexcept
{
    if (mode < 0 || mode >= numModes || mode == modeInUse)
        return;
    weights = modes[mode].weights;
    comp = modes[mode].comp;
    modeInUse = mode;
    reset();
}

void VoLadderFilter::setDrive (float d) noexcept
{
    drive = d;
    drive2 = 0.04f * d + 0.96f;
    gain = feedbackGainOf (drive);
    gain2 = feedbackGainOf (drive2);
}

void VoLadderFilter::setResonance (float resonance) noexcept
{
    resRamp.setTargetValue (0.1f + 0.9f * resonance);
}

void VoLadderFilter::setCutoff (float hz) noexcept
{
    a1 = (float) std::exp (-juce::MathConstants<double>::twoPi * (double) hz / rate);
}

void VoLadderFilter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const size_t n = block.getNumSamples();
    const size_t channels = std::min<size_t> (2, block.getNumChannels());
    const float b0 = b0Share * (1.0f - a1), b1 = b1Share * (1.0f - a1);
    const auto& w = weights;

    auto step = [&] (std::array<float, 5>& st, float x, float feedback) noexcept {
        const float dx = gain * saturate (drive * x);
        const float u = dx + feedback * (gain2 * saturate (drive2 * st[4]) - comp * dx);
        const float y1 = b1 * st[0] + a1 * st[1] + b0 * u;
        const float y2 = b1 * st[1] + a1 * st[2] + b0 * y1;
        const float y3 = b1 * st[2] + a1 * st[3] + b0 * y2;
        const float y4 = b1 * st[3] + a1 * st[4] + b0 * y3;
        st = { u, y1, y2, y3, y4 };
        return w[0] * u + w[1] * y1 + w[2] * y2 + w[3] * y3 + w[4] * y4;
    };

    if (channels == 2)
    {
        float* l = block.getChannelPointer (0);
        float* r = block.getChannelPointer (1);
        auto sl = s[0], sr = s[1];
        for (size_t i = 0; i < n; ++i)
        {
            const float fb = -4.0f * resRamp.getNextValue();
            l[i] = step (sl, l[i], fb);
            r[i] = step (sr, r[i], fb);
        }
        s[0] = sl;
        s[1] = sr;
    }
    else if (channels == 1)
    {
        float* x = block.getChannelPointer (0);
        for (size_t i = 0; i < n; ++i)
            x[i] = step (s[0], x[i], -4.0f * resRamp.getNextValue());
    }

    for (auto& ch : s)
        for (auto& v : ch)
            v = vo::fx::flushTiny (v);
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
