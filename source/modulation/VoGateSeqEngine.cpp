/*
 * Maps sequence positions to grid cells, and renders the gate sequencer one block at a time.
 * process advances the step clock by the block length. Without a step change it repeats the
 * current level. On a step change it draws against Prob, finds the new position's cell through
 * cellAt, and switches the output near the change. playedPosition and gateOpen persist between
 * blocks, and a playedPosition of -1 forces the output to 0.
 */
#include "VoGateSeqEngine.h"

int GateSeqDirShapeHelper::cellAt (int order, int p) noexcept
{
    p = vo::clampInt (p, 0, numCells - 1);
    // For example, p = 6 is row 1, column 2.
    const int row = p / 4, column = p % 4;

    // A snake over two rows: the second row of every pair runs backwards.
    const auto snake = [] (int q)
    {
        const int r = q % 8;
        // Within each group of eight, positions 4..7 map to cells 7, 6, 5, 4. For example, q = 9
        // gives 1 + 8 = 9.
        return (r <= 3 ? r : 11 - r) + 8 * (q / 8);
    };

    switch (order)
    {
        case 2: return 4 * row + 3 - column;
        // A transpose: p = 1 gives cell 4, and p = 4 gives cell 1.
        case 3: return row + 4 * column;
        case 4: return (3 - row) + 4 * column;
        case 5: return snake (p);
        // Each row is mirrored and then snaked. p = 0 gives 3, and p = 4 gives snake(7) = 4, so
        // the first two rows run 3, 2, 1, 0, 4, 5, 6, 7.
        case 6: return snake (4 * row + 3 - column);
        case 7:
        case 8:
        case 9:
        // Orders 7..10 select spirals 0..3.
        case 10: return spirals[(size_t) (order - 7)][(size_t) p];
        default: return p;
    }
}

VoGateSeqEngine::VoGateSeqEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoStepSourceBase (id, masterTree, md, sharedTables)
{
    // Claim every key this source writes, so that the audio thread only updates them.
    for (int k : { 0, 1 })
        setDisp (k, 0.0f);
    // -1 means that no cell has been played yet.
    setDisp (50, -1.0f);
}

VoGateSeqEngine::~VoGateSeqEngine() = default;

void VoGateSeqEngine::setParamVal (const juce::String& name, float value)
{
    record.setParamVal (name, value);
}

void VoGateSeqEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoStepSourceBase::prepare (newSpec);
    reset();
}

void VoGateSeqEngine::reset()
{
    VoStepSourceBase::reset();
    // With no played cell, the level is 0 until the next step change.
    playedPosition = -1;
    gateOpen = false;
}

void VoGateSeqEngine::loopBackToStart()
{
    VoStepSourceBase::loopBackToStart();
    playedPosition = -1;
}

void VoGateSeqEngine::updateDispSig()
{
    setDisp (50, (float) playedPosition);
}

void VoGateSeqEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const int n = clockBlockLength (context);

    if (! record.power.load())
    {
        playedPosition = -1;
        publishOff (n);
        return;
    }

    startClockBlock (record.tempoSync.load());

    // Prob is not clamped: below 0 every gate stays closed, from 1 on every set gate opens.
    const float probability = record.probability.value.load() + modulationOf (record.probability, 1);

    if (n <= 0)
    {
        publishRendered (modId, n);
        return;
    }

    float* const out = outBlock.getChannelPointer (0);
    // Reads the members each time it is called, so it gives the old level before the update and
    // the new level after it.
    const auto level = [this] { return gateOpen && playedPosition >= 0 ? 1.0f : 0.0f; };
    const auto tick = clock.advance (n);

    if (! tick.changed)
    {
        juce::FloatVectorOperations::fill (out, level(), n);
    }
    else
    {
        random.setSeedRandomly();
        const int position = clock.position (sequenceLength (record.lastPos.load()));
        const int cell = GateSeqDirShapeHelper::cellAt (record.walkOrder.load(), position);

        const float u = random.nextFloat();
        // Below 0 the step never passes, and from 1 on it always passes. In between it passes when
        // u < probability, so 0.25 passes about a quarter of the steps.
        const bool passes = ! (probability < 0.0f || (probability < 1.0f && u >= probability));
        const bool open = passes && record.gates[(size_t) vo::clampInt (cell, 0, numCells - 1)].load();

        // The previous gate holds up to the sample before the step change.
        const int start = juce::jlimit (0, n - 1, juce::jmin (tick.firstChange, n - 1) - 1);
        juce::FloatVectorOperations::fill (out, level(), start);

        gateOpen = open;
        playedPosition = cell;
        juce::FloatVectorOperations::fill (out + start, level(), n - start);
    }

    publishRendered (modId, n);
}
