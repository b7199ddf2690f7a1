/*
 * Adds the tremolo reverb's own parts to the plate reverb frame. It takes the extra controls h, i,
 * m and n, and once per block turns speed and depth into a tremolo rate and a depth step. Two
 * hooks then run the tremolo on the wet block, either before or after the reverb, as chosen by the
 * position mode latched at block start.
 */
#include "TremverbEngine.h"

#include "core/Intake.h"
#include "engine/CalcUtils.h"

#include <cmath>

TremverbEngine::TremverbEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : PlateReverbBase (id, masterTree, md, { 'j', 'k', 'l' }, MixCurve::direct)
{
    loadUnitStateFromVt (unitVt);
}

float TremverbEngine::rateFromControl (float x) noexcept
{
    x = vo::clamp01 (x);
    // Worked values: x = 0 gives 0.01 Hz, x = 1 gives 20 Hz, and x = 0.5 gives 96^0.5 ≈ 9.80, so
    // 0.01 + 19.99 × 8.80 / 95 ≈ 1.86 Hz.
    return 0.01f + 19.99f * (std::pow (96.0f, x) - 1.0f) / 95.0f;
}

float TremverbEngine::syncedRate (float x, float offset, float bpm) noexcept
{
    // The shared tempo divisions, the ones the panel names; the modulation adds cycles per bar.
    const auto bar = 240.0f / vo::clampFinite (bpm, 10.0f, 1000.0f, 120.0f);
    // A bar lasts 240 / BPM seconds (four beats of 60 / BPM). At 120 BPM a bar is 2 s, so an
    // offset of 1 adds 32 / 2 = 16 Hz.
    const auto hz = CalcUtils::getSyncedRateHz2 (vo::clamp01 (x), bpm) + 32.0f * vo::finiteOr0 (offset) / bar;
    return vo::clampFinite (hz, 0.001f, 20.0f, 1.0f);
}

bool TremverbEngine::setExtraParam (juce::juce_wchar letter, const juce::String& name, float value)
{
    switch (letter)
    {
        case 'h': speed.handleParamVals (name, value); return true;
        case 'i': depth.handleParamVals (name, value); return true;
        // Only read into blockMode at the next block start, so a switch never happens mid-block.
        case 'm': positionMode = vo::truncToInt (value); return true;
        case 'n': sync = vo::isOn (value); return true;
        default: return false;
    }
}

void TremverbEngine::updateExtra()
{
    const auto s = readParam (speed, 6);
    const auto d = vo::clamp01 (readParam (depth, 7).sum());

    float hz = 0.0f;
    if (sync.load())
    {
        const auto bpm = masterData.bpm.load();
        hz = syncedRate (s.value, s.offset, bpm);
        if (masterData.isPlaying.load() && ! speed.modulated.load())
        {
            // ppqPos counts quarter notes; × 60 / BPM gives seconds, × hz gives cycles. Example: 6
            // quarters at 120 BPM are 3 s; at 2 Hz that is 6 cycles, so the phase is 0.
            const auto cycles = (double) masterData.ppqPos.load() * (double) hz * 60.0
                              / (double) vo::clampFinite (bpm, 10.0f, 1000.0f, 120.0f);
            tremolo.setPhase ((float) (cycles - std::floor (cycles)));
        }
    }
    else
    {
        // The scaled offset is added before the curve, so rateFromControl's 0..1 limit also bounds
        // the modulated rate.
        hz = rateFromControl (s.value + modDepthScale * s.offset);
    }

    tremolo.setRate (hz);
    // The wet share is depth^1.5, e.g. a depth of 0.5 gives about 0.354.
    tremolo.stepDepth (std::pow (d, 1.5f));
}

void TremverbEngine::processBeforeReverb (juce::dsp::AudioBlock<float> block)
{
    if (blockMode == 0)
        tremolo.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void TremverbEngine::processAfterReverb (juce::dsp::AudioBlock<float> block)
{
    if (blockMode == 1)
        tremolo.process (juce::dsp::ProcessContextReplacing<float> (block));
}
