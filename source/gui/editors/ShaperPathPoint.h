#pragma once

#include "gui/base/ZiZEDEV3_ColorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ShapeEditPanel;

// Snaps one coordinate to the grid of `cells` (a row of columns when `horizontal`, else a
// column of rows, in order): the start of the first cell whose start + size / 2 is at or
// beyond `value`, else the end of the last cell. A value exactly halfway goes to the left
// (upper) line. Without cells the value is returned as it is.
int getSnapPoint (int value, const juce::RectangleList<int>& cells, bool horizontal);

// Keeps a dragged point's centre inside its limit box and on the snap grid. Curve handles
// move only vertically and do not snap; the first main point keeps its x.
class MyConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    juce::Rectangle<int> limitBox;
    juce::RectangleList<int> snapColumns, snapRows;
    bool lockX = false;
    bool verticalOnly = false;
};

// One main point or one curve handle of the shaper curve editor. It draws itself, hides the
// mouse cursor and passes its mouse events on to the editor, which moves it.
class ShaperPathPoint : public juce::Component
{
public:
    ShaperPathPoint (ShapeEditPanel& owner, int index, juce::Point<float> position, bool isCurveHandle, float curve);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    juce::Point<float> getCentre() const { return getBounds().toFloat().getCentre(); }

    ShapeEditPanel& owner;
    int index;
    const bool isCurveHandle;
    juce::Point<float> position; // main points: x and level, 0..1, y counted upwards
    float curve;                 // handles: bend of the segment, -1..1
    juce::Colour fillColour;
    MyConstrainer constrainer;
    juce::Rectangle<float> inner;

private:
    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    juce::Path upDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperPathPoint)
};
