#pragma once

#include <juce_core/juce_core.h>

namespace vohost
{
// `vohost editor-cost <bundle> --heavy STATE [--heavy STATE]... [--preset FILE] [--reps R] [--seconds S] [--scale X]
//  [--actions-only]`:
// the editor's cost through the real bundle, in one run, the editor opened at scale X (default 1,
// its design size; the plug-in's settings live in a home of the run's own, so the user's stored
// scale plays no part). Audio plays in real time on an audio thread of the host all along.
// Rows, repeated R times (default 7) and interleaved, each measured over S seconds (default 10)
// at rest: the editor closed, closed again (the A/A twin: the run's own floor) and open, on an
// empty project in silence and on each heavy project STATE in silence (after noise) and with
// noise: the process's CPU time (and that of the message and audio threads), the audio
// thread's median block time, context switches, what reaches the screen (X Damage), and, with a
// bundle built with VO_GUI_CALL_COUNTS=ON, the timer callbacks and paints of the editor's
// classes. Then the opening on each heavy project and its state load while the editor is open
// (each twice per repetition). A last row times user actions on the full project (the heavy
// project named editor_full, or the one with the most units) through the GUI driver: the
// message thread's busy time each causes until the end of its paints (LoopMeter.h), with the
// preset FILE dropped on the editor as one of them. Prints medians and, for each goal, its
// median figure, the A/A figure and whether the goal held, was missed or the run was too noisy
// to tell. With --actions-only the user actions alone run (R times), for a quick look while working
// on them.
int runEditorCost (const juce::String& bundle, const juce::StringArray& args);
} // namespace vohost
