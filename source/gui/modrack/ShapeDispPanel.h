#pragma once

#include "gui/base/VoGuiBase.h"
#include "modulation/ModShaperHandler.h"

#include <vector>

class MasterData;

// The drawn shape of a shaper source in its rack panel, and the panel's reader of the shape:
// it reads the points of the unit's editor tree ("edtrvt"), draws them as the source plays
// them (the segments bent through CurveShaper, the last one closing onto the first point's
// level at the right edge) and hands the list over to the source (ModShaperHandler::handOver).
//
// Inside a margin of 4 pixels: the shape as a stroke (0.02 of the height, 1..10 pixels wide)
// in the shaper's accent brightened by 0.2, over an outline of the drawing rectangle 0.5 wide
// with a centre line while the source is bipolar, in 0xff505050. A disabled display hides the
// shape and keeps the outline. It paints nothing itself (two child drawables) and takes no
// mouse input.
class ShapeDispPanel : public VoGuiBase
{
public:
    static constexpr float margin = 4.0f;
    static constexpr juce::uint32 outlineColour = 0xff505050;
    static constexpr float outlineWidth = 0.5f, cornerRadius = 2.0f;
    // The drawing keeps its previous shape while narrower than this.
    static constexpr float minDrawWidth = 10.0f;

    using Point = ModShaperHandler::Point;

    ShapeDispPanel (int unitId, const juce::ValueTree& unitTree, MasterData&, juce::UndoManager&);
    ~ShapeDispPanel() override;

    // Reads the editor tree, draws its shape and hands the list over. A missing or short shape
    // is written as the default one first, through the undo manager, or outside the history
    // with `defaultsWithoutUndo` (while the panel is being built).
    void loadStateFromTree (bool defaultsWithoutUndo = false);
    // Writes a random shape into the editor tree (one undo step), then loadStateFromTree.
    // Without an editor tree nothing changes.
    void randomize();
    // The outline, with the centre line while the source publishes bipolar output.
    void updateBgPath();
    void updateShapePath();

    juce::ValueTree editorTree() const { return unitTree.getChildWithName (ModShaperHandler::editorTreeType); }
    // The shape as drawn: x, 1 - y (0 at the top), curve.
    const std::vector<Point>& getPoints() const noexcept { return points; }
    juce::Rectangle<float> getDrawingRect() const noexcept { return drawRect; }
    float getStrokeWidth() const noexcept { return strokeWidth; }
    juce::Colour shapeColour() const;

    void resized() override;
    void enablementChanged() override;

    const int unitId;
    juce::DrawablePath background, shape;

private:
    juce::ValueTree unitTree;
    MasterData& masterData;
    juce::UndoManager& undoManager;
    ModShaperHandler handler;
    juce::Rectangle<float> drawRect;
    float strokeWidth = 1.0f;
    float samplesPerWidth = 100000.0f;
    std::vector<Point> points;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeDispPanel)
};
