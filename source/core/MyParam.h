#pragma once

#include "Intake.h"
#include "LockFree.h"

#include <juce_core/juce_core.h>

#include <cmath>

// A modulatable unit or source value: the knob's normalised base value plus three
// modulation slots (source id, depth as a fraction). Every field is a relaxed atomic:
// the owner's setParamVal writes it on the message thread, the audio thread reads it.
template <typename T>
struct MyParam
{
    MyParam() = default;
    explicit MyParam (T initial) : value (initial) {}

    vo::Relaxed<T> value { T {} };
    vo::Relaxed<float> depth1 { 0.0f }, depth2 { 0.0f }, depth3 { 0.0f };
    vo::Relaxed<int> source1 { 0 }, source2 { 0 }, source3 { 0 };
    vo::Relaxed<bool> modulated { false };

    // The largest size the modulation offset can reach: the sum of the active slots'
    // depths, at most 1 (0 when unmodulated).
    float modulationReach() const noexcept
    {
        if (! modulated.load())
            return 0.0f;
        float d = 0.0f;
        if (source1.load() >= 1) d += std::abs (depth1.load());
        if (source2.load() >= 1) d += std::abs (depth2.load());
        if (source3.load() >= 1) d += std::abs (depth3.load());
        return d < 1.0f ? d : 1.0f;
    }

    // The last character of `name` picks the field: 0 the value, 1/3/5 a slot's source id,
    // 2/4/6 a slot's depth in per cent. Anything else changes nothing. Values are clamped
    // on intake: the base value to 0..1, depths to -100..100 per cent, NaN to 0.
    void handleParamVals (const juce::String& name, float v)
    {
        const auto last = name.getLastCharacter();
        const int d = (last >= '0' && last <= '9') ? (int) (last - '0') : 0;

        switch (d)
        {
            case 0: value = (T) vo::clamp01 (v); return;
            case 1: source1 = vo::truncToInt (v); break;
            case 3: source2 = vo::truncToInt (v); break;
            case 5: source3 = vo::truncToInt (v); break;
            case 2: depth1 = vo::clampFinite (v * 0.01f, -1.0f, 1.0f, 0.0f); break;
            case 4: depth2 = vo::clampFinite (v * 0.01f, -1.0f, 1.0f, 0.0f); break;
            case 6: depth3 = vo::clampFinite (v * 0.01f, -1.0f, 1.0f, 0.0f); break;
            default: return;
        }

        modulated = (source1.load() >= 1 && depth1.load() != 0.0f)
                 || (source2.load() >= 1 && depth2.load() != 0.0f)
                 || (source3.load() >= 1 && depth3.load() != 0.0f);
    }
};
