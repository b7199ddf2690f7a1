#pragma once

#include "FxCirclePad.h"

#include "core/MasterData.h"
#include "gui/base/VoGuiTiming.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// A panel that holds a filter display (the biquad, the ladder and the filter delay): the two
// knobs a click or drag in the display sets, the frequency (Cutoff, Freq) to x / width and the
// second one (Q, Width) to 1 - y / height.
class FxFilterDispOwner
{
public:
    virtual ~FxFilterDispOwner() = default;
    virtual juce::Slider& displayFrequencyKnob() = 0;
    virtual juce::Slider& displaySecondKnob() = 0;
};

// The magnitude response of a unit's filter, drawn from the biquad coefficients its engine
// publishes (designed for 44.1 kHz) over 20 Hz .. 22 kHz, with a circle at the stored values
// of the unit's two filter knobs; a click or drag inside sets both knobs of the nearest
// FxFilterDispOwner among its parents.
//
// What it reads from the hub, k being the unit id x 100: key k + 50, raised by the engine
// when it has published coefficients (the display takes them and writes 0 back); the six
// coefficients b0, b1, b2, a0, a1, a2 under the unit id; keys k + 51 and k + 52, the stored
// values of the two knobs. A panel writes 0 under k + 60 to ask the engine to publish again.
//
// Two forms, by the unit's type: the filter delay's (12) draws 0 dB at 0.3 of its height and
// no 0 dB line; the biquad's and the ladder's (every other type) draw 0 dB at mid height over a
// 0 dB line. Levels above about +18.4 dB are drawn at the top level, levels at or below -24 dB
// below the bottom edge.
//
// It paints nothing itself: the 0 dB line, the curve and the circle are child drawables; the
// curve and circle show only while it is enabled. It polls
// the flag once per frame while it is showing, enabled, its panel unfolded and not scrolled
// out of view (vo::fxdisplay::mayPoll), which a gate timer checks every 600 ms (and a scroll
// of its lane at once). A resize redraws the curve from the last coefficients taken.
class FxFilterDispPanel : public FxCirclePad, public VoMultiTimer, public VoShownAware
{
public:
    static constexpr int gateTimer = 2, gateMs = 600;
    static constexpr int numPoints = 96;
    static constexpr double designRate = 44100.0;
    static constexpr int filterDelayType = 12;
    static constexpr juce::uint32 curveColour = 0xffc0c0c0, circleColour = 0xfffaca55, zeroLineColour = 0xff555555;

    FxFilterDispPanel (int unitId, MasterData&);
    ~FxFilterDispPanel() override;

    // The curve's level for a magnitude: 0.1 at or below -24 dB, 1.69 at the top (from about
    // +18.4 dB), linear in dB between.
    static float levelOf (float magnitude) noexcept;
    // Where a level is drawn in a plot `plotHeight` high: 0 dB at 0.3 of it for the filter
    // delay, at the middle for the other filters.
    static float yOfLevel (float level, float plotHeight, int typeCode) noexcept;

    // Takes newly published coefficients, if any, and redraws the curve and the circle.
    void createPath();
    // Redraws the circle from the knobs' stored values: a ring, or a disc while the pointer
    // is over it or a button is down on the display.
    void drawPosCircle() override;
    // Asks the unit's engine to publish its curve again (key k + 60 set to 0): a panel's first
    // drawing, whether or not a setting changes.
    void requestCurve();

    bool isPolling() const { return animator.isRunning(); }

    void enablementChanged() override;
    void resized() override;
    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;
    // Scrolled or folded into or out of view: the gate looks at once.
    void shownChanged() override { timerCallback (gateTimer); }

    const int typeCode, unitId, keyBase;
    juce::DrawablePath zeroLine, curve;

private:
    void drawCurve();

    MasterData& masterData;
    VoStepAnimator animator { [this] { createPath(); return true; } };
    juce::dsp::LookupTableTransform<float> frequencyOf;
    juce::Rectangle<float> area;
    float strokeThickness = 1.0f;
    bool hasCoefficients = false;
    std::array<float, 6> coefficients {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxFilterDispPanel)
};
