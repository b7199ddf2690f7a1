#include "VoSrr.h"

#include "core/Intake.h"

VoSrr::VoSrr()
{
    // Until a rate is set: 2 Hz on the first channel, 0 on the second (the lo-fi engine sets
    // its rate at once in its first block after a reset).
    ramps[0].current = ramps[0].target = 2;
}

void VoSrr::prepare (const juce::dsp::ProcessSpec& spec)
{
    rampLength = vo::rampSteps (0.05, std::max (spec.sampleRate, 8000.0));
    reset();
}

void VoSrr::reset()
{
    for (auto& r : ramps)
    {
        r.current = r.target;
        r.stepsLeft = 0;
    }
    hold = {};
    counter = 0;
}

void VoSrr::setRate (int hz, bool snap) noexcept
{
    for (auto& r : ramps)
    {
        if (snap || rampLength == 0)
        {
            r = { hz, hz, 0, 0 };
            continue;
        }
        if (r.target == hz)
            continue;
        r.target = hz;
        r.stepsLeft = rampLength;
        r.step = (hz - r.current) / rampLength;
    }
}

void VoSrr::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& out = context.getOutputBlock();
    if (context.isBypassed)
    {
        out.copyFrom (context.getInputBlock());
        return;
    }
    const int n = (int) out.getNumSamples();
    const auto channels = std::min<size_t> (2, out.getNumChannels());
    if (n == 0)
        return;
    channelsRun = channels;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto& ramp = ramps[ch];
        float* x = out.getChannelPointer (ch);
        if (ramp.current == fullRate && ramp.stepsLeft == 0)
        {
            hold.fill (x[n - 1]);
            counter = 0;
            continue;
        }
        for (int i = 0; i < n; ++i)
        {
            counter -= ramp.next();
            if (counter > 0)
                x[i] = hold[ch];
            else
            {
                hold[ch] = x[i];
                counter += fullRate;
            }
        }
    }
}

void VoSrr::skipSilence (int n) noexcept
{
    if (n <= 0)
        return;
    for (size_t ch = 0; ch < channelsRun; ++ch)
    {
        auto& ramp = ramps[ch];
        if (ramp.current == fullRate && ramp.stepsLeft == 0)
        {
            hold.fill (0.0f);
            counter = 0;
            continue;
        }
        hold[ch] = 0.0f;
        int i = 0;
        for (; i < n && ramp.stepsLeft > 0; ++i) // a glide still under way, step by step
        {
            counter -= ramp.next();
            if (counter <= 0)
                counter += fullRate;
        }
        // Each step takes r off and adds 44100 when the counter reaches 0 or below, so the
        // counter stays in 1..44100 and m steps land on ((c - m r - 1) mod 44100) + 1.
        const auto m = (juce::int64) (n - i), r = (juce::int64) ramp.current;
        auto left = ((juce::int64) counter - m * r - 1) % fullRate;
        left += left < 0 ? fullRate : 0;
        counter = (int) left + 1;
    }
}
