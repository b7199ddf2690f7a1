#pragma once

#include "core/MasterData.h"
#include "core/SharedMaps.h"

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

// The stored form of a drawn shaper shape and the operations on it, shared by the shaper
// source (which reads the saved shape) and the shaper editor and panels (which read, write,
// randomise and hand it over).
//
// Where the points live: the child tree "edtrvt" (the editor tree) of the shaper's unit tree
// "M" + id. Its properties "S1", "S2", ... hold one point each as text, x, y and curve
// joined by commas ("0.5,1.,0."); the list ends at the first point whose x is below 0, which
// the writers store right after the last point as "-1.,-1.,-1.". Numbered properties after
// it are stale and never read. "Z" is toggled (0/1) at every hand-off to the source.
//
// A point list: x in 0..1 ascending (neighbours may share an x: a vertical step), y (the
// level) in 0..1, curve (the bend of the segment that starts at the point) in -1..1. The
// last point's segment runs to x = 1 and ends at the first point's level, so the shape
// closes onto its own start.
//
// Tree work runs on the message thread. `sanitise` is real-time safe.
class ModShaperHandler
{
public:
    using Point = vo::ShaperPoint;
    using PointList = std::vector<Point>;

    static constexpr int maxPoints = vo::ShaperPoints::maxItems();
    // Only the numbered points 1..200 of a tree are examined.
    static constexpr int maxProperties = 200;
    // A handed-over first point below this x starts at 0.
    static constexpr float firstPointSnap = 0.006f;

    static const juce::Identifier editorTreeType; // "edtrvt"
    static const juce::Identifier toggleId;       // "Z"
    static const char* const endMarker;           // "-1.,-1.,-1."

    ModShaperHandler() = default;

    // Adds a child of type `name` to the unit tree, without undo, when it has none.
    static void checkEditorTree (const juce::String& name, juce::ValueTree& unitTree);

    // Reads x, y and curve from the first three comma-separated fields of `text` (text that
    // is no number reads 0, a missing field reads 0, fields after the third are ignored).
    static void getPointVals (Point& point, const std::string& text);

    // Appends the tree's points to `points` (callers pass an empty list). A read that yields
    // at most one point rewrites the default shape (getInitVals), so the list always has at
    // least two points afterwards.
    static void recallStateFromVt (juce::ValueTree& editorTree, PointList& points, juce::UndoManager* undoManager);

    // Writes the default shape (a straight rise from 0 at x = 0 to 1 at x = 0.5 and back)
    // as "S1".."S3" and makes `points` its two points. Other properties stay.
    static void getInitVals (juce::ValueTree& editorTree, PointList& points, juce::UndoManager* undoManager);
    static void initEditorVt (juce::ValueTree& editorTree, juce::UndoManager* undoManager);

    // Writes a random shape (steps, peaks or plateaus on a random grid) as one undo
    // transaction. The caller re-reads the tree and hands the list over. Every throw is seeded
    // from the system; where the environment holds a whole number in VO_DICE_SEED (tests that
    // drive the plug-in from outside set it), this handler's first throw is seeded with it
    // instead and its later throws go on from there, so the shapes repeat run after run.
    void randomize (juce::ValueTree& editorTree, juce::UndoManager* undoManager);

    // Reads the tree's points without touching the tree: at most `maxOut` points into `out`.
    // Returns the count (0 for an invalid tree).
    static int readPoints (const juce::ValueTree& editorTree, Point* out, int maxOut);

    // Writes the points as "S1".."S" + count, then the end marker; a property that already
    // reads as the same three numbers is not rewritten, whatever its text.
    static void writePoints (juce::ValueTree& editorTree, const Point* points, int count, juce::UndoManager* undoManager);

    // A point's text: each number with the framework's number-to-text conversion.
    static juce::String pointText (const Point& point);

    // The hand-off to the source: stores a copy of the list (first x below 0.006 set to 0)
    // under the unit id in shaperPointMap, then toggles the editor tree's "Z" without undo,
    // which tells the source to take the list at its next block.
    static void handOver (MasterData& masterData, int unitId, juce::ValueTree& editorTree, const Point* points, int count);

    // Makes a list safe to play, in place: at most maxPoints points, x and y limited to 0..1,
    // curves to -1..1, sorted by x (points of equal x keep their order) and a first x below
    // 0.006 moved to 0. Returns the number of points to play: 0 for a list holding a NaN or
    // infinite value. Allocates nothing.
    static int sanitise (Point* points, int count) noexcept;

    juce::Random& getRandom() noexcept { return random; }

private:
    juce::Random random;
    bool seededFromEnvironment = false;
};
