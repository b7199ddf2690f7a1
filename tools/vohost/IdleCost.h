#pragma once

#include <juce_core/juce_core.h>

namespace vohost
{
// `vohost idle-cost <bundle> --heavy STATE [--heavy STATE]... [--anchor BUNDLE] [--reps R] [--seconds S] [--warmup W]`:
// what an instance costs at rest, beside a do-nothing plug-in of the same framework (the anchor,
// built in tools/bench/anchor; --anchor names another bundle). Each row is one instance alone in
// a process of its own (this host started again with the hidden command below): the bundle
// loaded and prepared at 48 kHz, 512-sample blocks of silence played in real time on an audio
// thread of the host, the message loop running as a DAW's, and, for an open row, the editor open
// in a window on the X display (at its design size: the plug-in's settings live in a home of the
// run's own). After W seconds (default 5) the process's CPU time, its audio thread's and each
// thread's (/proc) are taken over S seconds (default 30). Rows: the anchor, the anchor again (the
// A/A twin) and ours on the empty project, with the editor closed and open, and ours with the
// editor closed on each heavy project STATE; R repetitions (default 7), interleaved. Prints the
// rows' medians and the goals: ours / anchor within each repetition, the median over them, beside
// the same figure of the anchor's twin against the anchor (the run's floor), held, missed or noisy.
int runIdleCost (const juce::String& bundle, const juce::StringArray& args);

// `vohost idle-cost-instance <bundle> [--state FILE] [--open] [--warmup W] [--seconds S]`: one
// row's instance (started by runIdleCost); prints its figures as lines runIdleCost reads.
int runIdleCostInstance (const juce::String& bundle, const juce::StringArray& args);
} // namespace vohost
