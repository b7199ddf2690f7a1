// The idle cost benchmark (vohost idle-cost) through the real bundles, ours and the anchor: one
// short repetition runs every row in an instance of its own and prints its figures and the goals.
// No figure is held against a goal here: timings are the benchmark's to read, not a test's.
#include "GuiDriver.h"

#include <map>

using namespace vo::test;

TEST (IdleCost, OneShortRepetitionMeasuresEveryRowAndReadsEveryGoal)
{
    GuiSession session;
    const auto run = session.runHost ("idle-cost",
                                      { "--heavy", VO_GOLDEN_DIR "/states/editor_heavy.vc2", "--reps", "1", "--seconds", "1",
                                        "--warmup", "1" },
                                      300);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Every row's instance ran its audio and its message loop: it used CPU time on its audio
    // thread and beside it.
    std::map<juce::String, juce::String> rows;
    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (line.startsWith ("  ") && line.contains (": process "))
            rows[line.trim().upToFirstOccurrenceOf (": process ", false, false)] = line;
    for (const auto* name : { "anchor, editor closed", "anchor again (A/A), editor closed", "ours, editor closed, empty project",
                              "anchor, editor open at rest", "anchor again (A/A), editor open at rest",
                              "ours, editor open at rest, empty project", "ours, editor closed, editor_heavy" })
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (rows.count (name), 1u) << run.output;
        const auto& line = rows[name];
        const auto figure = [&] (const char* label)
        { return line.fromFirstOccurrenceOf (label, false, false).upToFirstOccurrenceOf (" %", false, false).getDoubleValue(); };
        EXPECT_GT (figure (": process "), 0.0) << line;
        EXPECT_GT (figure ("less audio "), 0.0) << line;
        EXPECT_GT (figure (", audio "), 0.0) << line;
    }

    // Both editors opened at our design size.
    EXPECT_TRUE (run.output.contains ("Editors: ours 1276 x 836 px, the anchor's 1276 x 836 px")) << run.output;

    // Each goal is read, with its verdict.
    for (const auto* goal : { "(a) editor closed, empty project", "(b) editor open at rest, empty project", "(c) editor closed, editor_heavy" })
    {
        SCOPED_TRACE (goal);
        juce::String found;
        for (const auto& line : juce::StringArray::fromLines (run.output))
            if (line.trim().startsWith (goal))
                found = line;
        const auto verdict = found.fromFirstOccurrenceOf ("[goal: at most 1.05]: ", false, false);
        EXPECT_TRUE (verdict == "held" || verdict == "missed" || verdict == "noisy") << run.output;
    }
}
