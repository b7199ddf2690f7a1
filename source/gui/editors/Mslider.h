#pragma once

#include "gui/base/VoGuiTiming.h"
#include "gui/laf/VoCLAF_Knobs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class MasterData;

// The sixteen-step grid of a step-sequencer source: one vertical bar per step, its height the
// step's value ("h10".."h25"), drawn in the step's shape ("i10".."i25"); a step joined to the
// one before it ("j10".."j24": step n + 1 joins step n) is hidden, and the first step of a
// joined run is drawn as one bar across the whole run. The bars themselves take no mouse
// events: the grid hands presses, drags, the wheel and double-clicks to the bar under the
// mouse, so that a drag across the grid paints every step it crosses to the mouse height.
//
// The pitch of a step is 14 px on a grid narrower than 301 px (the rack panel), else 52 px
// (the full-size editor). While the grid is showing, enabled and not scrolled out of its rack's
// view it lights the step that the source plays (unit id x 100 + 50 of the modulation display
// map) every 60 ms; a 1000 ms check (and a scroll or fold of the rack at once) starts and stops
// that poll.
//
// The join bindings do not lay the grid out on their own: the owner calls
// setStepConnectStates (or lays it out) when joins change; shapes arrive through
// setStepShape and setStepShapeList, and from the shape bindings when bound.
class Mslider : public juce::Component, private VoMultiTimer, public VoShownAware
{
public:
    static constexpr int numSteps = 16, numJoins = 15;
    static constexpr int narrowPitch = 14, widePitch = 52, widePitchFrom = 301;
    static constexpr int highlightTimer = 0, checkTimer = 2;
    static constexpr int highlightMs = 60, checkMs = 1000;
    static constexpr int playingKeyOffset = 50;
    static constexpr juce::uint32 playingColour = 0xffb5b5b5;

    Mslider (int unitId, MasterData&);
    ~Mslider() override;

    // Binds "h"/"i" 10..25 and "j" 10..24 of the unit tree (missing ones are created as 0
    // outside the history) and lays the grid out.
    void setAttaches (juce::ValueTree unitTree, juce::UndoManager*);

    void setGateFactor (float gate);
    void setOutputFactor (float level);
    void setBiFlag (bool bipolar);
    void setStepShape (int step, int shape);
    void setStepShapeList (const std::array<int, numSteps>& shapes);
    // Lays the grid out again; the joins are read from the grid's own join bindings, which
    // hold the same states.
    void setStepConnectStates (const std::array<bool, numJoins>& joins);

    // The visible bar whose step rectangle holds the point, or nullptr.
    juce::Slider* getSliderAtLocation (juce::Point<int> position);

    juce::Slider& getSlider (int step) { return *valueSliders[(size_t) step]; }
    juce::Slider& getShapeSlider (int step) { return *shapeSliders[(size_t) step]; }
    juce::Button& getJoinButton (int join) { return *joinButtons[(size_t) join]; }
    const std::vector<juce::Rectangle<int>>& getStepRects() const noexcept { return stepRects; }
    const std::vector<int>& getVisibleSteps() const noexcept { return visibleSteps; }
    int getPitch() const noexcept { return getWidth() < widePitchFrom ? narrowPitch : widePitch; }
    int getHighlightedStep() const noexcept { return lastHighlighted; }
    bool isHighlightRunning() const { return isTimerRunning (highlightTimer); }
    // Starts the highlight poll while the grid is showing, enabled and on screen, stops it otherwise (an
    // owner that hides a parent of the grid calls it; the 1000 ms check would catch it too).
    void updateHighlightPoll();
    // One step of the highlight poll: lights the step the source plays (clamped to 1..16) and
    // gives the one lit before its own colour back.
    void highlightPlayingStep();
    // The thumb colour of step i when it is not the playing one.
    juce::Colour stepColour (int step) const;

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Scrolled or folded into or out of view: the poll starts or stops at once.
    void shownChanged() override { updateHighlightPoll(); }

private:
    void timerCallback (int timerID) override;
    // Index in visibleSteps of the step rectangle that holds the point, or -1.
    int visibleIndexAt (juce::Point<int> position) const;
    void releaseActive (const juce::MouseEvent&);
    void forEachSlider (const std::function<void (juce::Slider&)>&);

    const int unitId;
    MasterData& masterData;
    juce::SharedResourcePointer<VoCLAF_MSlider> laf;
    std::array<std::unique_ptr<juce::Slider>, numSteps> valueSliders, shapeSliders;
    std::array<std::unique_ptr<juce::ToggleButton>, numJoins> joinButtons;
    std::vector<juce::Rectangle<int>> stepRects;
    std::vector<int> visibleSteps;
    int centreY = 0, firstX = 1, lastX = -1;
    juce::Slider* active = nullptr;
    int lastHighlighted = -1;
    juce::Colour accent, brightAccent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mslider)
};
