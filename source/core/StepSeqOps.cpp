/*
 * Reads and writes the steps of a step-sequencer unit tree found under the master tree. Both
 * getters fill every slot, with 0 or false when the unit tree is missing. The reset/randomise
 * routine writes each step's value, shape and connection through `write`, which skips a write when
 * the property already holds that number, even as XML text.
 */
#include "StepSeqOps.h"

#include "StateIO.h"

namespace vo::stepseq
{
namespace
{
juce::Identifier stepKey (char letter, int step)
{
    // Step 3 with letter 'h' gives the key "h13".
    return juce::String::charToString (letter) + juce::String (10 + step);
}

// True when the property already holds the number v: a numeric var equal to v, or a text
// that is exactly a decimal number equal to v (as states loaded from XML hold them).
bool holdsNumber (const juce::ValueTree& tree, const juce::Identifier& key, double v)
{
    const auto* existing = tree.getPropertyPointer (key);
    if (existing == nullptr)
        return false;

    if (existing->isDouble() || existing->isInt() || existing->isInt64() || existing->isBool())
        return (double) *existing == v;

    if (existing->isString())
    {
        const auto text = existing->toString();
        auto p = text.getCharPointer();
        // readDoubleValue advances `p` past what it read, so `p` being empty means the whole text
        // was a number: "0.5" matches 0.5, while "0.5x" does not. The emptiness check stops ""
        // from reading as 0.
        const double read = juce::CharacterFunctions::readDoubleValue (p);
        return text.isNotEmpty() && p.isEmpty() && read == v;
    }

    return false;
}

void write (juce::ValueTree& tree, const juce::Identifier& key, double v, juce::UndoManager* undoManager)
{
    // An invalid tree is skipped here, so the caller's random draws still happen.
    if (tree.isValid() && ! holdsNumber (tree, key, v))
        tree.setProperty (key, v, undoManager);
}
} // namespace

juce::ValueTree getStpSqTree (const juce::ValueTree& masterTree, int unitId)
{
    return masterTree.getChildWithName ("M" + juce::String (unitId));
}

void getStpSeqStpShpList (const juce::ValueTree& masterTree, int unitId, std::array<int, numSteps>& shapes)
{
    const auto tree = getStpSqTree (masterTree, unitId);
    for (int s = 0; s < numSteps; ++s)
        shapes[(size_t) s] = tree.isValid() ? vo::state::wholeNumberValue (tree.getProperty (stepKey ('i', s))) : 0;
}

void getStpSeqStpCnctList (const juce::ValueTree& masterTree, int unitId, std::array<bool, numConnections>& connections)
{
    const auto tree = getStpSqTree (masterTree, unitId);
    // Only a whole number above 0 counts as connected, so a missing property or "0" reads false.
    for (int s = 0; s < numConnections; ++s)
        connections[(size_t) s] = tree.isValid() && vo::state::wholeNumberValue (tree.getProperty (stepKey ('j', s))) > 0;
}

void stpSqRndRst (juce::ValueTree& masterTree, int unitId, int mode, juce::Random& random, juce::UndoManager* undoManager)
{
    auto tree = getStpSqTree (masterTree, unitId);
    const bool randomise = mode == 1;

    for (int s = 0; s < numSteps; ++s)
    {
        const double value = randomise ? (double) random.nextFloat() : 0.0;
        write (tree, stepKey ('h', s), value, undoManager);

        // nextInt (7) gives 0..6, the shape range.
        const double shape = randomise ? (double) random.nextInt (7) : 0.0;
        write (tree, stepKey ('i', s), shape, undoManager);

        if (s < numConnections)
        {
            const double connection = randomise ? (double) random.nextInt (2) : 0.0;
            write (tree, stepKey ('j', s), connection, undoManager);
        }
    }
}
} // namespace vo::stepseq
