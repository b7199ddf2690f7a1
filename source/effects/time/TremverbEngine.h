#pragma once

#include "PlateReverbBase.h"
#include "VoSmpTremolo.h"

// Effect type 43, the tremolo reverb: the plate reverb with a tremolo on its wet path,
// before the reverb (position mode 0: the tail smooths the pulsing) or after it (mode 1:
// the finished reverb is chopped); any other mode runs no tremolo. The dry signal and the
// ducker always receive the unmodulated input.
//
// Controls as the plate reverb's a to g, then h speed (0.01 to 20 Hz; its modulation acts
// at 0.8 of its depth), i depth (the tremolo's wet share is depth^1.5), j ducking
// sensitivity, k ducking release, l output gain (-12 to +12 dB), m position mode, n tempo
// sync. The modulation offsets of b to i are published under display keys 0 to 7 (the
// speed's unscaled).
//
// With sync on, the speed picks one of the 26 shared tempo divisions from 64 bars down to a
// sixty-fourth note (CalcUtils::getSyncedRateHz2, the division the panel names); the speed's
// modulation adds up to 32 cycles per bar, the rate is limited to 0.001..20 Hz, and while the
// host plays an unmodulated tremolo follows the song position.
class TremverbEngine : public PlateReverbBase
{
public:
    TremverbEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    const VoSmpTremolo& getTremolo() const noexcept { return tremolo; }

    // 0.01 + 19.99 (96^x - 1) / 95 Hz, x limited to 0..1.
    static float rateFromControl (float x) noexcept;
    // Synced rate in Hz for speed x (0..1), modulation offset and tempo (at least 10 BPM).
    static float syncedRate (float x, float offset, float bpm) noexcept;

protected:
    void prepareExtra (const juce::dsp::ProcessSpec& stereo) override { tremolo.prepare (stereo); }
    void resetExtra() override { tremolo.reset(); }
    void updateExtra() override;
    void beginBlockExtra() override { blockMode = positionMode.load(); }
    bool setExtraParam (juce::juce_wchar letter, const juce::String& name, float value) override;
    void processBeforeReverb (juce::dsp::AudioBlock<float> block) override;
    void processAfterReverb (juce::dsp::AudioBlock<float> block) override;
    void skipExtra (int numSamples) noexcept override
    {
        if (blockMode == 0 || blockMode == 1)
            tremolo.skipSilence (numSamples);
    }
    bool extraGliding() const noexcept override { return tremolo.isGliding(); }

private:
    VoSmpTremolo tremolo;
    vo::Relaxed<int> positionMode { 0 };
    vo::Relaxed<bool> sync { false };
    MyParam<float> speed { 0.3f }, depth { 0.3f };
    int blockMode = 0;
};
