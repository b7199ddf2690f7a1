#pragma once

#include "CurveShaper.h"
#include "ModShaperHandler.h"
#include "VoModEngineBase.h"
#include "VoSourceClock.h"
#include "core/SourceRecords.h"

#include <array>

// The shaper source (type 19, ids 19100..19103). It plays a drawn periodic shape: a list of
// points (x, y, curve) over one cycle, joined by curved segments (CurveShaper), read by a
// phase at a free rate (0.01..10 cycles per second) or a tempo division. Jitter adds a
// random offset per block, Smooth low-passes the result, Level scales it, and the output is
// unipolar (0..1) or bipolar (-0.5..0.5).
//
// Where the shape comes from:
// - the saved shape: when the source is built (also when the rack is rebuilt after a state
//   load) it reads the points of its unit tree's editor child "edtrvt", so a project plays
//   its shape without an editor ever being opened;
// - the editor's hand-off: the editor stores a new list in shaperPointMap and toggles "Z"
//   of the editor tree; the source copies the list at its next block. A list that is being
//   written while the block starts is taken at the next block; a "Z" change without a
//   stored list keeps the list the source plays.
// Every list is sanitised on intake (ModShaperHandler::sanitise); a list of fewer than two
// points, or one holding a non-finite value, plays the bare phase ramp.
//
// Tree properties: "a" power, "b" sync, "c" bipolar, "d" Rate, "e" Jitter, "f" Smooth,
// "g" Level (modulatable; knobs k = 0..3); "Z" of the editor tree: a new list waits.
// Display key: id x 100 + 50 the phase of the last sample.
class VoShaperEngine : public VoModEngineBase
{
public:
    static constexpr int typeCode = 19;
    // The source evaluates its segments on positions in thousandths of a cycle.
    static constexpr float positionScale = 1000.0f;

    VoShaperEngine (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoShaperEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void updateDispSig() override;
    void syncToHost (double ppq, bool force) override;
    void setParamVal (const juce::String& name, float value) override;

    const ShaperData& getRecord() const noexcept { return record; }
    const VoSimdPhasor& getPhasor() const noexcept { return clock.phasor; }
    int getNumPoints() const noexcept { return record.numPoints; }
    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

private:
    using Point = vo::ShaperPoint;

    // Message thread, before the source runs: the saved shape of the editor tree.
    void loadSavedShape();
    // Audio thread: the list the editor handed over, when "Z" announced one.
    void takeHandedOverList() noexcept;
    // Sanitises `incoming` and makes it the working list; false for an unusable list.
    bool adoptIncoming (int count) noexcept;

    // Replaces the phases in out[0..n) by the shape's levels.
    void shapeBlock (float* out, int n) noexcept;
    // The last point at or before phase x, searching forward from `from` (-1: before the
    // first point, where the first point's level holds).
    int segmentOf (float x, int from) const noexcept;
    // Segment `index` on positions in thousandths, and its span [start, end) in phase.
    CurveShaper::Segment segmentAt (int index, float& start, float& end) const noexcept;

    float lastPhase = 0.0f;
    vo::clock::SourceClock clock;
    vo::clock::OnePole smoother;
    juce::Random random;
    ShaperData record;
    std::array<Point, (size_t) ModShaperHandler::maxPoints> incoming {};
};
