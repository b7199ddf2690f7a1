/*
 * Watches one channel for a rising crossing of triggerLevel, then copies the following samples
 * into frame, across as many blocks as needed, until frameSize are gathered. The full frame is
 * pushed into the shared queue chosen by queueIndexFor. collecting, count and previous carry this
 * state between process calls, and reset leaves them alone.
 */
#include "ScopeEngine.h"

#include <algorithm>

ScopeEngine::ScopeEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
    : VoFxEngineBase (unitId, masterTree, md),
      queue (md.scopeBuffers[(size_t) queueIndexFor (unitId)])
{
    loadUnitStateFromVt (unitVt);
}

int ScopeEngine::queueIndexFor (int unitId) noexcept
{
    // The id is reduced mod 100 and clamped into the queue range, so ids 7, 107 and 5107 share
    // queue 7, and a negative remainder lands on 0.
    const int i = unitId % 100;
    return std::clamp (i, 0, MasterData::numScopeBuffers - 1);
}

void ScopeEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    reset();
}

void ScopeEngine::setParamVal (const juce::String& name, float value)
{
    if (name == "b")
        sourceChannel = vo::truncToInt (value);
}

void ScopeEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    const int n = (int) block.getNumSamples();
    if (block.getNumChannels() == 0 || n == 0)
        return;

    const size_t channel = block.getNumChannels() >= 2 ? (size_t) std::clamp (sourceChannel.load(), 0, 1) : 0;
    const float* x = block.getChannelPointer (channel);

    int i = 0;
    if (! collecting)
    {
        for (; i < n; ++i)
        {
            if (x[i] >= triggerLevel && previous < triggerLevel)
            {
                collecting = true;
                count = 0;
                ++i; // the triggering sample is not captured
                break;
            }
            previous = x[i];
        }
    }

    if (collecting)
    {
        // Takes no more than the block holds or the frame lacks. With count 500 of 512 and 64
        // samples left, 12 are taken and the frame is sent; the other 52 are not searched for a
        // new trigger.
        const int take = std::min (n - i, frameSize - count);
        std::copy_n (x + i, take, frame.data() + count);
        count += take;
        if (count == frameSize)
        {
            queue.push (frame.data(), (size_t) frameSize);
            collecting = false;
            previous = 100.0f;
        }
    }

    // The audio passes as it came; only what no host may receive is cleaned.
    sanitise (block);
}
