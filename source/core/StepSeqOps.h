#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

// Reading and writing the steps of a step-sequencer source in its unit tree ("M" + unit id,
// a child of the master tree). Step s = 0..15 uses the suffix 10 + s: "h" value (0..1),
// "i" shape (whole number 0..6), "j" connection to the next step (0 or 1, steps 0..14).
namespace vo::stepseq
{
constexpr int numSteps = 16;
constexpr int numConnections = 15;

// The master tree's child "M" + unit id, or an invalid tree. Nothing is created.
juce::ValueTree getStpSqTree (const juce::ValueTree& masterTree, int unitId);

void getStpSeqStpShpList (const juce::ValueTree& masterTree, int unitId, std::array<int, numSteps>& shapes);
void getStpSeqStpCnctList (const juce::ValueTree& masterTree, int unitId, std::array<bool, numConnections>& connections);

// Mode 1 randomises every step, any other mode resets every step to 0. Writes go through the
// undo manager (joining its current transaction); a property that already holds the value is
// left alone. In mode 1 the random draws are taken per step (value, shape, connection) even
// when the unit tree does not exist.
void stpSqRndRst (juce::ValueTree& masterTree, int unitId, int mode, juce::Random& random, juce::UndoManager* undoManager);
} // namespace vo::stepseq
