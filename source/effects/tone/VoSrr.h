#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// The lo-fi unit's sample-rate reducer: holds the input for 44100 / r host samples at a
// time, whatever the host's rate, so a rate r below 44100 Hz folds images around r. The rate
// glides per channel in whole hertz over int(0.05 x rate) steps (the last step lands on the
// target). A channel at 44100 Hz with its glide at rest passes unchanged.
//
// One hold counter serves all channels and runs on from channel 0's block into channel 1's,
// so the two channels are sampled at different instants unless the block length times r is
// a multiple of 44100.
class VoSrr : public juce::dsp::ProcessorBase
{
public:
    static constexpr int fullRate = 44100;

    VoSrr();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Glides jump to their targets, hold values and the counter start from 0.
    void reset() override;

    // Moves on by n samples of silent input as processing them would once the holds are 0:
    // the hold counter (and the rate glides, if still under way).
    void skipSilence (int n) noexcept;

    // The reduced rate in Hz; with snap set both channels jump there.
    void setRate (int hz, bool snap) noexcept;
    int getTargetRate (int channel) const noexcept { return ramps[(size_t) channel].target; }
    int getCurrentRate (int channel) const noexcept { return ramps[(size_t) channel].current; }

private:
    struct RateRamp
    {
        int current = 0, target = 0, stepsLeft = 0, step = 0;

        int next() noexcept
        {
            if (stepsLeft > 0)
                current = --stepsLeft == 0 ? target : current + step;
            return current;
        }
    };

    std::array<RateRamp, 2> ramps;
    std::array<float, 2> hold {};
    int counter = 0;
    size_t channelsRun = 2; // channels of the last block
    int rampLength = 0;
};
