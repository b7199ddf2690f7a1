#pragma once

#include "gui/base/VoGuiBase.h"
#include "gui/base/VoGuiTiming.h"

class MasterData;

// The value display of a MIDI source: its current value as a vertical bar with a marker line
// at the bar's moving end. Unipolar values 0..1 fill from the bottom; bipolar ones (-0.5..0.5,
// while the source's polarity entry is above 0) fill from the centre, up for positive values
// and down for negative ones, and 0 shows only a line at the centre.
//
// It reads the source's display value (unit id x 100 + 50) every 55 ms while it is showing,
// enabled and not scrolled out of its rack's view; a check every second (and each change of its
// visibility, place or enablement, and a scroll or fold of the rack) starts and stops that poll;
// the check hides the bar while the poll is stopped. A key the engine has not
// published leaves the display as it is, and nothing is drawn before the first value that
// differs from 0.
class MidiValPanel : public VoGuiBase, public VoMultiTimer, public VoShownAware
{
public:
    enum TimerId
    {
        pollTimer = 0,    // reads the value while active
        activityTimer = 1 // starts and stops the poll
    };
    static constexpr int pollMs = 55, activityMs = 1000;
    static constexpr float barAlpha = 0.25f, markerBrighten = 0.3f;

    MidiValPanel (int unitId, MasterData&);
    ~MidiValPanel() override;

    void resized() override;
    void timerCallback (int timerId) override;
    void enablementChanged() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Scrolled or folded into or out of view: the poll starts or stops at once, and a bar
    // coming back into view shows at once (one going out hides at the next check).
    void shownChanged() override;

    // The bar and the marker for value v inside `area`, as drawn.
    struct Shapes
    {
        juce::Rectangle<float> bar, marker; // an empty bar: none
    };
    static Shapes shapesFor (juce::Rectangle<float> area, float v, bool bipolar);

    int getDisplayKey() const noexcept { return displayKey; }
    bool isActive() const noexcept { return active; }
    float getLastValue() const noexcept { return lastValue; }
    const juce::DrawablePath& getBar() const noexcept { return barPath; }
    const juce::DrawablePath& getMarker() const noexcept { return markerPath; }

private:
    // active = showing, enabled and on screen: runs or stops the poll.
    void updateActivity();
    void poll();
    void redraw();

    const int unitId, displayKey;
    MasterData& masterData;
    bool active = false;
    juce::Colour accent;
    juce::Rectangle<float> barArea;
    juce::DrawablePath barPath, markerPath;
    float lastValue = 0.0f;
    bool drawn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiValPanel)
};
