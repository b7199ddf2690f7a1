#pragma once

#include "effects/FxEngineFrame.h"
#include "DriveCommon.h"
#include "effects/FxOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <utility>
#include <vector>

// The overdrive's shaper, at twice the host rate. The drive d (0..1) glides per channel over
// floor(0.003 x rate) steps, one step per group of four oversampled samples.
//   0 "OD":   s sin(k x), k = 0.1 pi (15.9 d^2 + 0.1), s = 1 / sin(k) up to k = pi/2 (the
//             curve passes through (1, 1)), else 1: beyond that it folds;
//   1 "Dist": the part above a 720 Hz high-pass is driven into a cubic soft clip, the
//             full-band input added back, clipped at +-1.4, halved, then low-passed at 723 Hz;
//   2 "Satu": a soft knee from a = 1 - d up to 1, (a + 1) / 2 beyond;
//   any other mode passes the signal unshaped through the oversampler.
class VoOdDist : public juce::dsp::ProcessorBase
{
public:
    VoOdDist();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    void setMode (int m) noexcept { mode = m; }
    // The drive's new target (0..1); with snap set both channels jump there.
    void setDrive (float d, bool snap) noexcept;
    int getLatency() const noexcept { return oversampler.getLatencySamples(); }
    // The drive glides.
    bool isMoving() const noexcept { return drive[0].isSmoothing() || drive[1].isSmoothing(); }

    // The OD curve's k and scale at drive d.
    struct SineDrive
    {
        float k, scale;
    };
    SineDrive sineDriveOf (float d) const noexcept;

private:
    void shapeChannel (int ch, float* x, int n) noexcept;

    FxOversampler oversampler;
    std::array<vo::fx::Ramp, 2> drive;
    VoLookupTable<float> square;
    std::array<std::pair<float, SineDrive>, 2> sineCache { { { -1.0f, {} }, { -1.0f, {} } } }; // per channel: d, its curve
    void distort (juce::dsp::AudioBlock<float>& up) noexcept;

    vo::drive::OnePole splitHigh, splitLow; // Dist: the band split (high-pass) and the final low-pass
    std::array<std::vector<float>, 2> work; // Dist: the high-passed copy
    double sampleRate = 44100.0;
    int mode = 0;
};
