#include "EngineMain.h"

#include "../core/Intake.h"

EngineMain::EngineMain (juce::ValueTree& tree, MasterData& data) : masterTree (tree), masterData (data)
{
    juce::ignoreUnused (masterTree, masterData);
}

void EngineMain::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    delayMemory.assign ((size_t) (latency + 1) * 2, 0.0f);
    delayPos = 0;
}

void EngineMain::reset() noexcept
{
    std::fill (delayMemory.begin(), delayMemory.end(), 0.0f);
    delayPos = 0;
}

void EngineMain::setStandInLatency (int samples) noexcept
{
    latency = vo::clampInt (samples, 0, maxLatencySamples);
}

int EngineMain::getLatency() noexcept
{
    return (int) delayMemory.size() / 2 - 1;
}

void EngineMain::process (const juce::dsp::ProcessContextReplacing<float>& context,
                          juce::Optional<juce::AudioPlayHead::PositionInfo>&) noexcept
{
    const int len = (int) delayMemory.size() / 2;
    if (len <= 1)
        return;

    auto& block = context.getOutputBlock();
    const auto n = (int) block.getNumSamples();
    const auto channels = std::min<size_t> (block.getNumChannels(), 2);
    int pos = delayPos;
    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* ring = delayMemory.data() + ch * (size_t) len;
        auto* x = block.getChannelPointer (ch);
        pos = delayPos;
        for (int i = 0; i < n; ++i)
        {
            ring[pos] = x[i];
            pos = pos + 1 == len ? 0 : pos + 1;
            x[i] = ring[pos];
        }
    }
    delayPos = pos;
}
