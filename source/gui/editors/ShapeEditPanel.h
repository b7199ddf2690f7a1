#pragma once

#include "ShaperPathPoint.h"
#include "core/MasterData.h"
#include "gui/base/VoGuiBase.h"
#include "modulation/ModShaperHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The large drawing surface of the shaper editor: the shaper's point list (stored in the
// editor tree "edtrvt" of its unit tree) as draggable main points joined by an outline over
// a grid, with one curve handle per segment that sets its bend. Points snap to a grid of
// 13 x 12 pixel cells anchored at the area's top-left corner (64 columns by 16 rows at the
// design size 850 x 213, which the editor keeps under the window's scale transform).
//
// 100 ms after the last redraw the editor writes its points into the editor tree through the
// undo manager (only the points whose numbers changed) and hands the list to the source.
// A drag is one undo step: a pending write-back runs at the mouse release. Message thread.
class ShapeEditPanel : public VoGuiBase, public juce::MultiTimer
{
public:
    static constexpr int designWidth = 850, designHeight = 213;
    static constexpr int writeBackTimer = 2;
    static constexpr int firstWriteBackMs = 40, writeBackMs = 100;
    static constexpr int cellWidth = 13, cellHeight = 12, numColumns = 64, numRows = 16;

    // Edit modes: points are added and deleted by double-click, or by a right-button press.
    enum EditMode
    {
        doubleClickMode = 0,
        rightClickMode = 1
    };

    ShapeEditPanel (juce::UndoManager& undoManager, MasterData& masterData);
    ~ShapeEditPanel() override;

    // The shaper this editor edits; makes sure its unit tree has an editor tree. Call
    // loadStateFromVt afterwards.
    void setUnit (int unitId, const juce::ValueTree& unitTree);
    int getUnitId() const noexcept { return unitId; }
    juce::ValueTree getEditorTree() const;

    // Rebuilds every point and handle from the editor tree (after opening, undo or redo).
    void loadStateFromVt();
    // Writes the default shape into the editor tree and reloads.
    void initialize();
    // Deletes every main point and handle (before a reload).
    void deleteAllPoints();

    // Runs a pending write-back now (before the editor closes); nothing while none is pending
    // or while an undo or redo is being performed.
    void flushWriteBack();

    void setEditMode (int mode) noexcept { editMode = mode; }
    int getEditMode() const noexcept { return editMode; }

    void resized() override;
    void updatePointDispLimit (int index, bool isCurveHandle);
    void updateControlPosFactorAtLocation();
    void updateCurvePoints();
    void updateDrawable();
    void addNewCtrlPoint (juce::Point<int> position);
    void deleteCtrlPoint (int index);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void timerCallback (int timerID) override;

    int getNumPoints() const noexcept { return (int) mainPoints.size(); }
    ShaperPathPoint& getMainPoint (int i) const { return *mainPoints[(size_t) i]; }
    ShaperPathPoint& getCurveHandle (int i) const { return *curveHandles[(size_t) i]; }
    ShaperPathPoint* getActivePoint() const noexcept { return activePoint; }
    // The drawn list: each main point's position with its handle's curve.
    ModShaperHandler::PointList getPoints() const;

    juce::Rectangle<float> getArea() const noexcept { return area; }
    int getMargin() const noexcept { return margin; }
    float getOutlineWidth() const noexcept { return outlineWidth; }
    const juce::RectangleList<int>& getSnapColumns() const noexcept { return snapColumns; }
    const juce::RectangleList<int>& getSnapRows() const noexcept { return snapRows; }
    ModShaperHandler& getShaperHandler() noexcept { return shaperHandler; }

private:
    ShaperPathPoint* pointFromEvent (const juce::MouseEvent& e) const;
    juce::Point<float> endOfSegment (int handleIndex) const;
    juce::Point<float> positionAt (juce::Point<float> centre) const;
    void rebuildGrid();
    void writeBack();

    int unitId = 0;
    juce::ValueTree unitTree;
    const juce::Identifier editorTreeId { ModShaperHandler::editorTreeType };
    juce::UndoManager& undoManager;
    MasterData& masterData;
    juce::CriticalSection lock;
    ModShaperHandler shaperHandler;

    std::vector<std::unique_ptr<ShaperPathPoint>> mainPoints, curveHandles;
    ShaperPathPoint* activePoint = nullptr;
    juce::ComponentDragger dragger;
    int editMode = doubleClickMode;

    juce::Rectangle<float> area;
    int margin = 3, pointSize = 6;
    float outlineWidth = 1.0f, samplesPerPixel = 1.0f;
    juce::RectangleList<int> snapColumns, snapRows;

    // From bottom to top: the 1/64, 1/16 and quarter grids, then the outline.
    juce::DrawablePath grid64, grid16, grid4, outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeEditPanel)
};
