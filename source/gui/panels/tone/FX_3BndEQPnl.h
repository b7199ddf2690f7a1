#pragma once

#include "gui/base/VoGuiBase.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/panels/FX_EffectPanelBase.h"

#include <array>
#include <memory>
#include <vector>

// Keeps a band handle inside its band's area: a proposed place left of (or above) the area
// moves to its edge, one beyond the far edge to the last place where the handle fits. The
// size of the bounds never changes.
class MyConstrainer3 : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

    juce::Rectangle<int> area;
    int size = 0;
};

// A band's handle on the three-band EQ display: a circle lettered "L", "M" or "H", outlined,
// or filled with its letter dark while the pointer is over it or drags it. Its presses, drags
// and releases go to the display, which moves it (right-button presses do nothing).
class EqPosComp : public juce::Component
{
public:
    static constexpr int size = 14;
    static constexpr juce::uint32 bandColour = 0xfffaca55, letterOnColour = 0xff202020;

    explicit EqPosComp (int band);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;

    // The circle and the letter for the current hover state.
    void createPath();
    // Its drawing, whatever the flag and the display's state: the new curve if one was
    // published (the flag lowered), else the last one.
    void drawPublishedCurve();

    const int band;
    juce::DrawablePath circle, letter;
    MyConstrainer3 constrainer;

private:
    juce::Path letterOutline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqPosComp)
};

// The three-band EQ's response display: the curve its unit publishes (0 dB at mid height,
// +-12 dB at the edges) over a grid of thin white lines, and the three band handles. A handle
// moves within its band's area (low: the left 0.45 of the width, mid: from 0.27 to 0.812,
// high: the right 0.45); 10 ms after a drag moves or releases one, its place becomes the
// band's frequency (across) and gain (up) through the enclosing FX_3BndEQPnl's knobs. A press
// and release that moved no handle writes nothing.
//
// The curve is read whole when the unit raises its new-curve flag (key unit id x 100 + 50,
// lowered before the copy) or a refresh is forced, while the display is showing; it polls once
// per frame while showing, enabled and unfolded, which a gate timer checks every 800 ms from a
// second after construction. Nothing is painted: grid, curve and handles are children; the curve
// and the handles show only while it is enabled.
class EqDispPanel : public VoGuiBase, public VoMultiTimer, public juce::AsyncUpdater, public VoShownAware
{
public:
    static constexpr int gateTimer = 1, gateMs = 800, gateDelayMs = 1000, dragTimer = 2, dragMs = 10;
    static constexpr juce::uint32 curveColour = 0xfff7f6fb;
    static constexpr float curveAlpha = 0.9f;

    EqDispPanel (int unitId, MasterData&);
    ~EqDispPanel() override;

    // The height in a plot `plotHeight` high of a level in dB: +12 dB at the top, -12 at the
    // bottom.
    static float yOfDb (float dB, float plotHeight) noexcept;

    // The animator's step: redraws the curve from a newly published one or, when forced, the
    // last one.
    void createPath();
    // Its drawing, whatever the flag and the display's state: the new curve if one was
    // published (the flag lowered), else the last one.
    void drawPublishedCurve();
    // Places band b's handle from its gain and frequency values (0..1).
    void placeHandle (int band, double gain, double frequency);

    EqPosComp& getHandle (int band) { return *handles[(size_t) band]; }
    juce::Rectangle<int> getBandArea (int band) const { return bandAreas[(size_t) band]; }
    bool isDragging() const noexcept { return draggedHandle != nullptr; }
    bool isPolling() const { return animator.isRunning(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;
    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;
    // Scrolled or folded into or out of view: the gate looks at once.
    void shownChanged() override { timerCallback (gateTimer); }

    const int unitId, keyBase;
    bool forceRefresh = false;
    // Grid drawables 2 to 5 hold the horizontal lines, the thin and the decade verticals and
    // the 0 dB line; the first stays empty.
    std::array<juce::DrawablePath, 5> grid;
    juce::DrawablePath curve;

private:
    friend class EqPosComp;
    void createBgImg();
    // From a handle's press: it becomes the dragged one.
    void startDrag (EqPosComp&, const juce::MouseEvent&);

    MasterData& masterData;
    VoStepAnimator animator { [this] { createPath(); return true; } };
    std::vector<double> curveData;
    std::array<juce::Rectangle<int>, 3> bandAreas;
    std::array<std::unique_ptr<EqPosComp>, 3> handles;
    EqPosComp* draggedHandle = nullptr;
    int draggedBand = 0;
    bool moved = false; // the dragged handle has moved since its press
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqDispPanel)
};

// The three-band EQ's panel (type 26, 200 wide): the response display with the band handles
// on top, the three frequency knobs above the three bipolar gain knobs. A knob turned moves
// its band's handle 5 ms after the last change of a burst (not while a handle is dragged).
// The HP and LP boxes ("i", "j") are bound but never laid out. 600 ms after construction the
// power rule runs and the handles take the knobs' places; a second after the panel is shown
// the curve is redrawn from the last published data and the handles placed again.
class FX_3BndEQPnl : public FX_EffectPanelBase, public juce::MultiTimer
{
public:
    static constexpr int width = 200;
    static constexpr int handleTimer = 0, handleMs = 5, refreshTimer = 1, refreshMs = 1000, startMs = 600;
    enum KnobIndex
    {
        lowGainKnob,
        midGainKnob,
        highGainKnob,
        lowFreqKnob,
        midFreqKnob,
        highFreqKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_3BndEQPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);
    ~FX_3BndEQPnl() override;

    void resized() override;
    void visibilityChanged() override;
    void timerCallback (int timerId) override;

    // Places all three handles from the knobs' values.
    void setAllBandVals();
    // The band whose knob changed last.
    int getChangedBand() const noexcept { return changedBand; }
    // The handles have been placed by the start (600 ms after construction).
    bool handlesStarted() const noexcept { return handlesPlaced; }

    EqDispPanel display;

protected:
    void startStep() override;
    void refreshAfterUndo() override;

private:
    void knobChanged (int band);

    int changedBand = 0;
    bool handlesPlaced = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_3BndEQPnl)
};
