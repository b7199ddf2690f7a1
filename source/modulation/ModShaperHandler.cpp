/*
 * Keeps a shaper's points in its editor tree as text properties S1, S2 and so on, each holding
 * "x,y,curve", with the list ending at the first point whose x is negative. readPoints and
 * recallStateFromVt parse them back and fall back to the default shape when fewer than two points
 * are found, while writePoints stores a list and ends it with endMarker. handOver passes a list to
 * the audio side through masterData's point map and then flips the tree's toggle. sanitise clamps
 * and sorts an edited list, and randomize draws a new shape as one undo step.
 */
#include "ModShaperHandler.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

const juce::Identifier ModShaperHandler::editorTreeType ("edtrvt");
const juce::Identifier ModShaperHandler::toggleId ("Z");
// Its x of -1 ends the list in readPoints, so properties left after it from a longer shape are
// never read.
const char* const ModShaperHandler::endMarker = "-1.,-1.,-1.";

namespace
{
juce::Identifier pointId (int number) { return juce::Identifier ("S" + juce::String (number)); }

// The default shape as stored: a straight rise to 1 at x = 0.5 and back to 0.
constexpr const char* defaultTexts[] = { "0.,0.,0.", "0.5,1.,0." };

bool isFinitePoint (const vo::ShaperPoint& p) noexcept
{
    return std::isfinite (p.x) && std::isfinite (p.y) && std::isfinite (p.curve);
}

// The dice's fixed seed: VO_DICE_SEED when it holds 1 to 18 decimal digits, nothing otherwise.
std::optional<juce::int64> diceSeedFromEnvironment()
{
    const char* text = std::getenv ("VO_DICE_SEED");
    if (text == nullptr)
        return {};
    // strnlen stops at 19 characters, enough to reject an over-long value; 18 digits stay below
    // the int64 maximum, so the loop cannot overflow.
    const auto length = strnlen (text, 19);
    if (length == 0 || length > 18)
        return {};
    juce::int64 seed = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return {};
        seed = 10 * seed + (text[i] - '0');
    }
    return seed;
}
} // namespace

void ModShaperHandler::checkEditorTree (const juce::String& name, juce::ValueTree& unitTree)
{
    // Appends the named child only when it is missing; an invalid unit tree is left as it is.
    if (unitTree.isValid() && ! unitTree.getChildWithName (name).isValid())
        unitTree.appendChild (juce::ValueTree (name), nullptr);
}

void ModShaperHandler::getPointVals (Point& point, const std::string& text)
{
    float values[3] = { 0.0f, 0.0f, 0.0f };
    size_t start = 0;
    // Up to three comma-separated fields, with anything after the third ignored; a missing field
    // stays 0, so "0.5,1." reads as (0.5, 1, 0).
    for (int field = 0; field < 3 && start <= text.size(); ++field)
    {
        const auto comma = text.find (',', start);
        const auto end = comma == std::string::npos ? text.size() : comma;
        values[field] = juce::String::fromUTF8 (text.data() + start, (int) (end - start)).getFloatValue();
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    point = { values[0], values[1], values[2] };
}

int ModShaperHandler::readPoints (const juce::ValueTree& editorTree, Point* out, int maxOut)
{
    if (! editorTree.isValid() || out == nullptr)
        return 0;

    // Scans S1 up to Sn, n being the property count capped at maxProperties; empty ids are
    // skipped, and points past maxOut are dropped while the scan still runs to the end marker.
    const int numProperties = juce::jmin (editorTree.getNumProperties(), maxProperties);
    int count = 0;
    for (int i = 1; i <= numProperties; ++i)
    {
        const auto text = editorTree.getProperty (pointId (i)).toString();
        if (text.isEmpty())
            continue;

        Point p;
        getPointVals (p, text.toStdString());
        if (p.x < 0.0f)
            break;
        if (count < maxOut)
            out[count++] = p;
    }
    return count;
}

void ModShaperHandler::recallStateFromVt (juce::ValueTree& editorTree, PointList& points, juce::UndoManager* undoManager)
{
    std::vector<Point> read ((size_t) maxPoints);
    const int count = readPoints (editorTree, read.data(), maxPoints);
    // Appends to what the list already holds.
    points.insert (points.end(), read.begin(), read.begin() + count);

    // One point or none is not a shape: the tree and the list both get the default rise and fall.
    if (points.size() <= 1)
        getInitVals (editorTree, points, undoManager);
}

void ModShaperHandler::initEditorVt (juce::ValueTree& editorTree, juce::UndoManager* undoManager)
{
    if (! editorTree.isValid())
        return;
    editorTree.setProperty (pointId (1), defaultTexts[0], undoManager);
    editorTree.setProperty (pointId (2), defaultTexts[1], undoManager);
    // The marker at S3 hides any older points still stored from S4 on.
    editorTree.setProperty (pointId (3), endMarker, undoManager);
}

void ModShaperHandler::getInitVals (juce::ValueTree& editorTree, PointList& points, juce::UndoManager* undoManager)
{
    initEditorVt (editorTree, undoManager);
    points.clear();
    points.push_back ({ 0.0f, 0.0f, 0.0f });
    points.push_back ({ 0.5f, 1.0f, 0.0f });
}

juce::String ModShaperHandler::pointText (const Point& point)
{
    return juce::String (point.x) + "," + juce::String (point.y) + "," + juce::String (point.curve);
}

void ModShaperHandler::writePoints (juce::ValueTree& editorTree, const Point* points, int count, juce::UndoManager* undoManager)
{
    if (! editorTree.isValid())
        return;

    // With five points the marker lands on S6; anything stored past it stays but is no longer
    // read.
    count = juce::jlimit (0, maxPoints, count);
    for (int i = 0; i < count; ++i)
    {
        // A stored point is rewritten only when it reads as other numbers: "0.,0.,0." stays
        // as it is for (0, 0, 0), so an unchanged shape adds nothing to the undo history.
        const auto id = pointId (i + 1);
        const auto stored = editorTree.getProperty (id).toString();
        if (stored.isNotEmpty())
        {
            Point old;
            getPointVals (old, stored.toStdString());
            if (old.x == points[i].x && old.y == points[i].y && old.curve == points[i].curve)
                continue;
        }
        editorTree.setProperty (id, pointText (points[i]), undoManager);
    }
    editorTree.setProperty (pointId (count + 1), endMarker, undoManager);
}

void ModShaperHandler::handOver (MasterData& masterData, int unitId, juce::ValueTree& editorTree, const Point* points, int count)
{
    count = juce::jlimit (0, maxPoints, points == nullptr ? 0 : count);
    std::vector<Point> copy (points, points + count);
    // The snap touches only the copy handed over; the stored texts keep the first x as drawn.
    if (! copy.empty() && copy.front().x < firstPointSnap)
        copy.front().x = 0.0f;

    // The list is stored before "Z" changes, so a raised flag always finds it.
    masterData.shaperPointMap.obtain (unitId).write (copy.data(), (int) copy.size());

    if (editorTree.isValid())
    {
        // Set without an undo manager, so the flip changes the tree without adding an undo step;
        // from the default 0 it alternates between 1 and 0.
        const double z = editorTree.getProperty (toggleId, 0.0);
        editorTree.setProperty (toggleId, 1.0 - z, nullptr);
    }
}

int ModShaperHandler::sanitise (Point* points, int count) noexcept
{
    if (points == nullptr || count <= 0)
        return 0;
    count = juce::jmin (count, maxPoints);

    for (int i = 0; i < count; ++i)
    {
        auto& p = points[i];
        // One non-finite value rejects the whole list: 0 is returned and nothing is sorted.
        if (! isFinitePoint (p))
            return 0;
        p.x = juce::jlimit (0.0f, 1.0f, p.x);
        p.y = juce::jlimit (0.0f, 1.0f, p.y);
        p.curve = juce::jlimit (-1.0f, 1.0f, p.curve);
    }

    // Stable insertion sort by x: points sharing an x keep their order (a vertical step).
    for (int i = 1; i < count; ++i)
    {
        const Point p = points[i];
        int j = i;
        // The strict comparison stops at an equal x, which keeps the sort stable.
        for (; j > 0 && points[j - 1].x > p.x; --j)
            points[j] = points[j - 1];
        points[j] = p;
    }

    if (points[0].x < firstPointSnap)
        points[0].x = 0.0f;
    return count;
}

//==============================================================================
void ModShaperHandler::randomize (juce::ValueTree& editorTree, juce::UndoManager* undoManager)
{
    // One transaction, so the whole new shape is undone in a single step.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    if (const auto seed = diceSeedFromEnvironment())
    {
        // The fixed seed is applied on the first roll only, so later rolls continue one
        // reproducible sequence instead of repeating one shape.
        if (! std::exchange (seededFromEnvironment, true))
            random.setSeed (*seed);
    }
    else
        random.setSeedRandomly();

    // The grid: each quarter is cut into 1, 2 or 4 equal cells. The widths are binary
    // fractions, so the edges add up to exactly 1.
    struct Cell
    {
        float edge, width;
        int quarter;
    };
    std::vector<Cell> cells;
    for (int q = 0; q < 4; ++q)
    {
        // 1, 2 or 4 cells of width 0.25, 0.125 or 0.0625, so 4 to 16 cells in all.
        const int divisions = 1 << random.nextInt (3);
        const float width = 0.25f / (float) divisions;
        for (int j = 0; j < divisions; ++j)
            cells.push_back ({ 0.25f * (float) q + (float) j * width, width, q });
    }

    // Levels on a grid of sixteenths from 0 to 1; curves from -0.9 up to just under 0.9.
    auto anyLevel = [this] { return (float) random.nextInt (17) / 16.0f; };
    auto randomCurve = [this] { return (random.nextFloat() - 0.5f) * 1.8f; };

    PointList points;
    switch (random.nextInt (3))
    {
        case 0: // steps: one point at the left edge of every cell
        {
            // Curving is chosen once per quarter, so all cells of a quarter share it.
            bool curved[4];
            for (auto& c : curved)
                c = random.nextBool();
            for (const auto& cell : cells)
                points.push_back ({ cell.edge, anyLevel(), curved[cell.quarter] ? randomCurve() : 0.0f });
            break;
        }

        case 1: // peaks: a peak per cell, each followed by a return to 0
        {
            points.push_back ({ 0.0f, 0.0f, 0.0f });
            const bool curved = random.nextBool();
            auto curve = [&] { return curved ? randomCurve() : 0.0f; };

            // Placement per quarter: 0 peak in the middle (triangles), 1 at the left edge
            // (falling ramps), 2 at the right edge (rising ramps); 1 never follows 2.
            int placement[4];
            for (int q = 0; q < 4; ++q)
            {
                int p = random.nextInt (3);
                // Redraws until the rule holds: after a right-edge peak the return to 0 sits on
                // the same x, and a following left-edge peak would put a third point there.
                while (q > 0 && placement[q - 1] == 2 && p == 1)
                    p = random.nextInt (3);
                placement[q] = p;
            }

            for (const auto& cell : cells)
            {
                const int p = placement[cell.quarter];
                const float right = cell.edge + cell.width;
                // For a cell at 0.25 of width 0.125, a middle peak lands at 0.3125 and its return
                // to 0 at 0.375; peaks run from 1/16 to 1, never 0.
                const float peakX = p == 0 ? cell.edge + 0.5f * cell.width : (p == 1 ? cell.edge : right);
                points.push_back ({ peakX, (float) (random.nextInt (16) + 1) / 16.0f, curve() });
                // The last cell gets no return point, so the shape ends on its peak.
                if (right < 1.0f)
                    points.push_back ({ right, 0.0f, curve() });
            }
            break;
        }

        default: // plateaus: flat cells, starting and ending at one base level
        {
            const float base = anyLevel();
            float previous = base;
            const int last = (int) cells.size() - 1;
            for (int j = 0; j <= last; ++j)
            {
                float level = base;
                // First and last cells stay at the base; each middle cell redraws until it differs
                // from the previous cell and the base, so neighbouring plateaus always differ.
                if (j != 0 && j != last)
                    do
                        level = anyLevel();
                    while (level == previous || level == base);

                points.push_back ({ cells[(size_t) j].edge, level, 0.0f });
                if (j != last)
                    points.push_back ({ cells[(size_t) j].edge + cells[(size_t) j].width, level, 0.0f });
                previous = level;
            }
            break;
        }
    }

    writePoints (editorTree, points.data(), (int) points.size(), undoManager);
}
