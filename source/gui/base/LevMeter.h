#pragma once

#include "VoGuiTiming.h"
#include "ZiZEDEV3_ColorTheme.h"

#include "core/LevTracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// Vertical two-channel peak meter over a LevTracker of the processor: bars on a scale from
// +6.5 dB (top) to -60 dB (bottom), the part above 0 dB in a warning colour. Polls the
// tracker every 16 ms (with the other displays' frames), from 500 ms after construction, and
// repaints only the rows of a bar that moved. It paints all of its area (opaque), so nothing
// behind it is painted again.
class LevMeter : public juce::Component
{
public:
    static constexpr float topDb = 6.5f, bottomDb = -60.0f;
    static constexpr int pollMs = VoStepAnimator::frameMs, startDelayMs = 500;

    explicit LevMeter (const LevTracker& tracker);
    ~LevMeter() override;

    // Reads the tracker; true (and a repaint) when the bars' picture changed since the last
    // read (levels moving below the scale change nothing on it).
    bool pollTracker();

    bool isPolling() const { return poll.isRunning(); }

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    float yOf (float db) const noexcept;
    // The top of channel c's bar as drawn, the bottom of the scale when none is drawn.
    float barTop (size_t c) const noexcept;

    const LevTracker& tracker;
    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;

    std::array<float, 2> lastLevel { -60.0f, -60.0f };
    std::array<float, 2> gain { 0.0f, 0.0f };
    std::array<float, 2> drawLevel { -120.0f, -120.0f };

    float barWidth = 0.0f, rightBarX = 0.0f, scaleTop = 0.0f, scaleBottom = 0.0f;
    juce::Colour normalColour, hotColour;
    VoStepAnimator poll { [this] { pollTracker(); return true; } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevMeter)
};
