#include "VoShaperEngine.h"

#include <algorithm>
#include <cmath>

using vo::clock::clampKnob;

VoShaperEngine::VoShaperEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables),
      clock (sharedTables.table(), SharedTable::rate10Hz, 10.0f),
      record (md.modSrcData)
{
    // Claim every key this source writes, so that the audio thread only updates them.
    for (int k : { 0, 1, 2, 3, 50 })
        setDisp (k, 0.0f);
    masterData.modPolarityMap.touch (modId);

    loadSavedShape();
}

VoShaperEngine::~VoShaperEngine() = default;

void VoShaperEngine::setParamVal (const juce::String& name, float value)
{
    record.setParamVal (name, value);
}

//==============================================================================
bool VoShaperEngine::adoptIncoming (int count) noexcept
{
    const int n = ModShaperHandler::sanitise (incoming.data(), count);
    std::copy (incoming.begin(), incoming.begin() + n, record.points.begin());
    record.numPoints = n;
    return n >= 2;
}

void VoShaperEngine::loadSavedShape()
{
    // The source is not running yet: its working list may be written here directly.
    const auto editorTree = unitVt.getChildWithName (ModShaperHandler::editorTreeType);
    const int count = ModShaperHandler::readPoints (editorTree, incoming.data(), (int) incoming.size());

    // The editor tree is at least as new as any list handed over earlier (the editor writes
    // the tree before it hands over, or hands over what it read from it), so the saved shape
    // replaces whatever waits in shaperPointMap. No usable saved shape plays the bare ramp
    // until the editor hands a list over.
    adoptIncoming (count);
    record.pointsChanged = false;
}

void VoShaperEngine::takeHandedOverList() noexcept
{
    if (! record.pointsChanged.exchange (false))
        return;

    // Without an entry nothing was handed over: the list the source plays stays.
    const auto* slot = masterData.shaperPointMap.find (modId);
    if (slot == nullptr)
        return;

    int count = 0;
    if (! slot->tryRead (incoming.data(), count))
    {
        record.pointsChanged = true; // the editor is writing: try again at the next block
        return;
    }
    adoptIncoming (count);
}

//==============================================================================
void VoShaperEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoModEngineBase::prepare (newSpec);
    prepareSliders();
    clock.phasor.prepare (newSpec);
    smoother.sampleRate = clock.phasor.getSampleRate();
    prepareBlk ((int) newSpec.maximumBlockSize, 1);
    reset();
}

void VoShaperEngine::reset()
{
    clock.phasor.reset();
    smoother.state = 0.0f;
    resetSliders();
    outBlock.clear();
}

//==============================================================================
int VoShaperEngine::segmentOf (float x, int from) const noexcept
{
    int i = from;
    while (i + 1 < record.numPoints && record.points[(size_t) (i + 1)].x <= x)
        ++i;
    return i;
}

CurveShaper::Segment VoShaperEngine::segmentAt (int index, float& start, float& end) const noexcept
{
    const auto& first = record.points[0];
    if (index < 0)
    {
        // Before the first point (possible only when it lies after x = 0): its level holds.
        start = 0.0f;
        end = first.x;
        return { 0.0f, first.y, end * positionScale, first.y, 0.0f };
    }

    const auto& p = record.points[(size_t) index];
    const bool last = index + 1 >= record.numPoints;
    const auto& next = last ? first : record.points[(size_t) (index + 1)];
    start = p.x;
    end = last ? 1.0f : next.x;
    return { start * positionScale, p.y, end * positionScale, next.y, CurveShaper::mapCurve (p.curve) };
}

void VoShaperEngine::shapeBlock (float* out, int n) noexcept
{
    const int m = record.numPoints;
    if (m < 2)
        return; // the bare phase ramp

    if (m == 2 && std::abs (record.points[0].y - record.points[1].y) <= 1.0e-6f)
    {
        juce::FloatVectorOperations::fill (out, vo::clamp01 (record.points[0].y), n);
        return;
    }

    float start = 0.0f, end = 0.0f;
    int index = segmentOf (out[0], -1);
    auto segment = segmentAt (index, start, end);

    for (int i = 0; i < n; ++i)
    {
        const float x = out[i];
        if (x < start || x >= end)
        {
            // A new cycle searches from the first point, otherwise onwards from here.
            index = segmentOf (x, x < start ? -1 : index);
            segment = segmentAt (index, start, end);
        }
        out[i] = vo::clamp01 (segment.valueAt (x * positionScale));
    }
}

void VoShaperEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const int n = renderLength (context);
    const bool bipolar = record.bipolar.load();
    masterData.modPolarityMap.set (modId, bipolar ? 1 : 0);

    if (! record.power.load())
    {
        publishOff (n);
        return;
    }

    clock.startBlock (masterData, record.tempoSync.load(), record.rate.value.load() + modulationOf (record.rate, 0));

    const float jitter = clampKnob (record.jitter.value.load() + modulationOf (record.jitter, 1));
    smoother.setSmooth (tables.table(), record.smooth.value.load() + modulationOf (record.smooth, 2));
    slider0.setTargetValue (clampKnob (record.level.value.load() + modulationOf (record.level, 3)));

    clock.alignForBlock (masterData, record.rate.modulated.load(), firstBlock, record.rate.value.load());

    takeHandedOverList();

    if (n <= 0)
    {
        publishRendered (modId, n);
        return;
    }

    float* const out = outBlock.getChannelPointer (0);
    clock.phasor.process (out, n);
    lastPhase = out[n - 1];

    shapeBlock (out, n);

    juce::FloatVectorOperations::add (out, (random.nextFloat() - 0.5f) * jitter * jitter, n);

    if (smoother.isOn())
        smoother.process (out, n);

    if (bipolar)
        juce::FloatVectorOperations::add (out, -0.5f, n);

    slider0.applyGain (out, n);

    const float lo = bipolar ? -0.5f : 0.0f;
    juce::FloatVectorOperations::clip (out, out, lo, lo + 1.0f, n);

    publishRendered (modId, n);
}

void VoShaperEngine::syncToHost (double ppq, bool force)
{
    clock.syncToHost (ppq, force, firstBlock, record.rate.value.load());
}

void VoShaperEngine::updateDispSig()
{
    setDisp (50, lastPhase);
}
