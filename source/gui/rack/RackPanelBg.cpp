/*
 * Draws a panel's background as a row of DrawablePath outlines plus a white drop highlight that
 * stays hidden until a drag is over the panel. RackPanelBase feeds it paths and colours on each
 * layout and toggles the highlight, and mouse presses and drags on it are handed up to the
 * enclosing panel.
 */
#include "RackPanelBg.h"

#include "RackPanelBase.h"

using namespace juce;

RackPanelBg::RackPanelBg()
{
    for (auto& outline : outlines)
        addAndMakeVisible (outline);
    // Outline 3 gets its dark fill once here; setOutlines updates only the fills of outlines 0 and
    // 1.
    outlines[3].setFill (Colour (0xff101010));
    dropHighlight.setFill (Colours::white);
    addChildComponent (dropHighlight);
}

void RackPanelBg::setOutlines (const std::array<Path, numOutlines>& paths, Colour strip, Colour body)
{
    stripColour = strip;
    bodyColour = body;
    outlines[0].setFill (stripColour);
    outlines[1].setFill (bodyColour);
    for (size_t i = 0; i < outlines.size(); ++i)
        outlines[i].setPath (paths[i]);
}

void RackPanelBg::dragEnterFlag (bool on)
{
    dropHighlight.setVisible (on);
    if (! on)
        return;

    // A line one pixel high along the top edge and one along the bottom edge.
    const auto b = getLocalBounds().toFloat();
    const float width = jmax (0.0f, b.getWidth() - 1.0f);
    const float x = b.getX() + 0.5f, y = b.getY() + 0.5f;
    Path lines;
    lines.addRectangle (x, y, width, 1.0f);
    lines.addRectangle (x, y + jmax (0.0f, b.getHeight() - 1.0f) - 1.0f, width, 1.0f);
    dropHighlight.setPath (lines);
}

void RackPanelBg::mouseDown (const MouseEvent& e)
{
    // The event is converted to the panel's coordinates, so its right-click menu opens where the
    // mouse is; with no enclosing panel nothing happens.
    if (auto* panel = findParentComponentOfClass<RackPanelBase>())
        panel->mouseDown (e.getEventRelativeTo (panel));
}

void RackPanelBg::mouseDrag (const MouseEvent& e)
{
    if (auto* panel = findParentComponentOfClass<RackPanelBase>())
        panel->mouseDrag (e.getEventRelativeTo (panel));
}
