/*
 * Renders the step sequencer's output block. process reads the record, draws the jitter offset and
 * runs the step clock. When the clock reports a new step, enterStep maps it into the first..last
 * loop and either continues the running shape through a connected chain or starts a new one;
 * otherwise the shape generator keeps playing. chainStart and chainEnded carry the chain state
 * between blocks, and reset and loopBackToStart set chainStart to -1 so the next step starts a
 * fresh shape. The output then passes the one-pole smoother and the level gain before it is
 * published.
 */
#include "VoStepSeqEngine.h"

#include "VoSourceClock.h"

#include "engine/CalcUtils.h"


namespace
{
using vo::clock::clampKnob;
using vo::clock::knobCeiling;
using vo::clock::knobFloor;
} // namespace

VoStepSeqEngine::VoStepSeqEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoStepSourceBase (id, masterTree, md, sharedTables),
      shapes (sharedTables.table()),
      record (md.modSrcData)
{
    // Claim every key this source writes, so that the audio thread only updates them.
    for (int k : { 0, 1, 2, 3, 50 })
        setDisp (k, 0.0f);
    masterData.modPolarityMap.touch (modId);
}

VoStepSeqEngine::~VoStepSeqEngine() = default;

void VoStepSeqEngine::setParamVal (const juce::String& name, float value)
{
    record.setParamVal (name, value);
}

void VoStepSeqEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoStepSourceBase::prepare (newSpec);
    shapes.prepare (newSpec);
    reset();
}

void VoStepSeqEngine::reset()
{
    VoStepSourceBase::reset();
    chainStart = -1;
    smoother.state = 0.0f;
}

void VoStepSeqEngine::loopBackToStart()
{
    VoStepSourceBase::loopBackToStart();
    chainStart = -1;
}

bool VoStepSeqEngine::connected (int step) const noexcept
{
    // Step 15 has no next step and never connects; only indices 0..14 are ever read from the
    // connection array.
    return step >= 0 && step < numSteps - 1 && record.stepConnections[(size_t) step].load();
}

void VoStepSeqEngine::prepareNewStepShape (float g, int step) noexcept
{
    // Counts the chain from chainStart: with 3→4 and 4→5 connected and 5→6 not, the length is 3
    // (steps 3..5). With chainStart at -1 the loop does not run and the length stays 1.
    int chainLength = 1;
    for (int s = chainStart; s >= 0 && connected (s); ++s)
        ++chainLength;

    step = juce::jlimit (0, numSteps - 1, step);
    // The shape's per-sample increment covers the whole chain in one pass and is sped up by the
    // gate: cycle increment x 16 / chainLength / (0.5g + 0.5). For example, g = 0 on a single step
    // doubles the per-step rate, so the shape ends halfway through the step.
    const float increment = clock.targetIncrement() * (float) numSteps / (float) chainLength / (0.5f * g + 0.5f);
    shapes.start (record.stepShapes[(size_t) step].load(), record.stepValues[(size_t) step].load(), record.bipolar.load(),
                  g, jitterOffset, increment);
}

void VoStepSeqEngine::enterStep (int i, int n, float g) noexcept
{
    // The loop range; both ends are read separately, so keep them ordered here as well.
    const int first = vo::clampInt (record.firstStep.load(), 0, numSteps - 1);
    const int last = vo::clampInt (record.lastStep.load(), first, numSteps - 1);
    // position returns 0..length-1, so the played step stays within first..last.
    const int step = first + clock.position (last - first + 1);
    playedStep = step;

    float* const phase = clock.phases();
    float* const out = outBlock.getChannelPointer (0);
    // Asks whether the previous step connects into this one.
    const bool joined = connected (step - 1);
    const auto endsChain = [&] { return step == last || step == numSteps - 1 || ! connected (step); };

    // The running shape continues only if a chain is running, it was not marked ended, and the
    // previous step connects here. After reset or a loop jump chainStart is -1, so a new shape
    // starts.
    if (joined && ! chainEnded && chainStart >= 0)
    {
        // Inside a chain: the running shape goes on.
        chainEnded = endsChain();
        shapes.process (phase, out, n);
        return;
    }

    // The running shape plays up to the sample before the step change, where the new one
    // starts.
    const int start = juce::jlimit (0, n - 1, juce::jlimit (0, n - 1, i) - 1);
    shapes.process (phase, out, start);

    if (! joined)
    {
        chainStart = step;
        prepareNewStepShape (g, step);
        // At the loop's last step the chain is marked ended, so a connection from it does not
        // carry the shape into the wrapped-around first step.
        chainEnded = step == last;
    }
    else
    {
        // Entering a chain in its middle (after the loop wrapped or restarted): the chain
        // counts from its first connected step.
        int s = step - 1;
        // Walks back over connected steps to the chain's first step. For example, entering step 7
        // with 5→6 and 6→7 connected and 4→5 not gives chainStart 5, while the shape is step 7's.
        while (s > 0 && connected (s - 1))
            --s;
        chainStart = s;
        prepareNewStepShape (g, step);
        chainEnded = endsChain();
    }

    shapes.process (phase + start, out + start, n - start);
    // Display key 50 shows the chain start.
    setDisp (50, (float) chainStart);
}

void VoStepSeqEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const int n = clockBlockLength (context);

    // With power off the clock is neither set up nor advanced for this block.
    if (! record.power.load())
    {
        publishOff (n);
        return;
    }

    masterData.modPolarityMap.set (modId, record.bipolar.load() ? 1 : 0);
    startClockBlock (record.tempoSync.load());

    // Jitter: a new random offset every block, (u - 0.5) x j^2.
    const float j = record.jitter.value.load() + modulationOf (record.jitter, 1);
    jitterOffset = 0.0f;
    if (j >= knobFloor)
    {
        const float limited = juce::jmin (j, knobCeiling);
        const float u = random.nextFloat();
        // Knob values at or below 1e-6 leave the offset at 0. For example, j = 0.5 with u = 0.9
        // gives 0.4 x 0.25 = 0.1.
        if (limited > 1.0e-6f)
            jitterOffset = (u - 0.5f) * limited * limited;
    }

    const float g = clampKnob (record.gate.value.load() + modulationOf (record.gate, 2));
    slider0.setTargetValue (clampKnob (record.level.value.load() + modulationOf (record.level, 3)));

    // Polarity, clock settings, jitter and the level target are still updated for an empty block;
    // only the rendering is skipped.
    if (n <= 0)
    {
        publishRendered (modId, n);
        return;
    }

    float* const out = outBlock.getChannelPointer (0);
    const auto tick = clock.advance (n);
    if (tick.changed)
        enterStep (tick.firstChange, n, g);
    else
        shapes.process (clock.phases(), out, n);

    // The smoother runs before the level gain, so slider0 applies the level to the smoothed
    // signal.
    smoother.process (out, n);

    slider0.applyGain (out, n);
    publishRendered (modId, n);
}
