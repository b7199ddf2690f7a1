#pragma once

#include <juce_core/juce_core.h>

namespace vohost
{
// `vohost editor-cost <bundle> --heavy STATE [--heavy STATE]... [--reps R] [--seconds S] [--scale X]`:
// the editor's cost through the real bundle, in one run, the editor opened at scale X (default 1,
// its design size; the plug-in's settings live in a home of the run's own, so the user's stored
// scale plays no part). Audio plays in real time on an audio
// thread of the host all along; rows with the editor closed, open on an empty project and
// closed and open on each heavy project STATE (silence after noise, and noise), repeated R
// times (default 3) and
// interleaved, each measured over S seconds (default 10) at rest: the process's CPU time (and
// that of the message and audio threads), the audio thread's median block time, context
// switches, what reaches the screen (X Damage), and, with a bundle built with
// VO_GUI_CALL_COUNTS=ON, the timer callbacks and paints of the editor's classes. Then the
// opening on each heavy project and its state load while the editor is open. Prints medians and
// the open-minus-closed figures the goals are set on.
int runEditorCost (const juce::String& bundle, const juce::StringArray& args);
} // namespace vohost
