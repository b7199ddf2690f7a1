#pragma once

#include "DriveUnitBase.h"
#include "VoBitCrusher.h"
#include "VoSrr.h"

// Effect type 29, lo-fi: a sample-rate reducer (VoSrr, 100 Hz to 44.1 kHz), a bit crusher
// with three quantisers and a quality control (VoBitCrusher), a gliding first-order
// high-pass (20..1500 Hz) and low-pass (100..21000 Hz, at most 0.495 x the rate), and a
// square-root mix. No latency.
//
// Properties: "a" power, "b" quantiser mode 0..2 (clamped), knobs "c" rate, "d" bit depth,
// "e" quality, "f" mix (display keys 0 to 3), "g" high-pass box, "h" low-pass box. Display
// keys: 50 set to 1 after every block (new data for the panel), 51 the target rate in Hz,
// 52 the level count 2^n.
class LofiEngine : public DriveUnitBase
{
public:
    LofiEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    // Mode 1's second-order error feedback may idle on a last-bit pattern after the input
    // stops; the other modes end with the tone filters and the longest hold.
    double getTailSeconds() override;

    // The reduced rate of a rate value x (0..1): 100 Hz at 0 to exactly 44100 Hz at 1.
    static int rateOf (float x) noexcept;
    // The dither's seed (each unit draws its own): twins that must sound alike share one.
    void setDitherSeed (juce::int64 seed) noexcept { crusher.setDitherSeed (seed); }

protected:
    void prepareDrive (const juce::dsp::ProcessSpec& stereo) override;
    void resetDrive() override;
    void updateUnit (bool snap) override;
    void processWet (juce::dsp::AudioBlock<float> block) override;
    void publishDisplay (int, bool) override { publishDisp (50, 1.0f); }
    // At rest the reducer's counter and the dither's sequence move on as in silent blocks; the
    // error feedback keeps the unit running until it has died out to exactly 0.
    void skipSilence (int n) noexcept override
    {
        reducer.skipSilence (n);
        crusher.skipSilence (n);
    }
    bool holdsAwake() const noexcept override { return ! crusher.isQuiet(); }

private:
    VoSrr reducer;
    VoBitCrusher crusher;
    VoLookupTable<float> levelCount;

    vo::Relaxed<int> mode { 0 };
    MyParam<float> rate { 1.0f }, bits { 1.0f }, quality { 1.0f }, mix { 1.0f };
};
