// The idle cost benchmark (see IdleCost.h): every row is one plug-in instance at rest in a process
// of its own, so that the process's CPU time is that instance's (and the host's, the same for
// every row), and the rows of a repetition run one after the other on the same machine state.
#include "IdleCost.h"

#include "CostSupport.h"
#include "HostCore.h"
#include "HostWindow.h"
#include "LivePlayback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <thread>
#include <tuple>

namespace vohost
{
namespace
{
// The rate and block size every instance prepares its bundle with and plays at; at 48000 Hz a
// 512-sample block lasts about 10.67 ms.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double goalRatio = 1.05;

// The lines an instance prints for the benchmark to read.
const juce::String figuresTag = "idle-cost-figures", threadTag = "idle-cost-thread";

// The Row::project value for a row without --state; heavy projects are indexed from 0, so -1
// cannot clash with one.
constexpr int emptyProject = -1;

// One row of the table. rowOf finds rows by ours, twin, open and project, and makeRows gives each
// combination at most once.
struct Row
{
    std::string name;
    bool ours;
    bool twin; // the anchor measured a second time: with its first, the A/A pair
    bool open;
    // An index into Bench::heavies when not emptyProject.
    int project; // emptyProject or the index of a heavy project
};

struct Heavy
{
    // Full path, passed to the instance as --state.
    juce::String path;
    // The file name without its extension, used in row and goal labels.
    std::string name;
};

// The anchor, its twin and ours on the empty project, the editor closed and open; then ours on
// each heavy project with the editor closed.
std::vector<Row> makeRows (const std::vector<Heavy>& heavies)
{
    // Closed rows come first, then open ones, then the heavy rows: with two heavies, rows 0–5 are
    // on the empty project and rows 6 and 7 are the heavies.
    std::vector<Row> rows;
    for (const bool open : { false, true })
    {
        const std::string editor = open ? "editor open at rest" : "editor closed";
        rows.push_back ({ "anchor, " + editor, false, false, open, emptyProject });
        rows.push_back ({ "anchor again (A/A), " + editor, false, true, open, emptyProject });
        rows.push_back ({ "ours, " + editor + ", empty project", true, false, open, emptyProject });
    }
    for (size_t k = 0; k < heavies.size(); ++k)
        rows.push_back ({ "ours, editor closed, " + heavies[k].name, true, false, false, (int) k });
    return rows;
}

// One row's figures from one repetition.
struct Figures
{
    // Derived in parseFigures from CPU seconds over wall seconds; otherPct is processPct less
    // audioPct.
    double processPct = 0, otherPct = 0, audioPct = 0; // % of one core
    double medianBlockUs = 0, switchesPerS = 0;
    int editorWidth = 0, editorHeight = 0;
    // The CPU figure comes first, so sorting the tuples orders them by CPU, then switches, then
    // name.
    std::vector<std::tuple<double, double, std::string>> threads; // % of one core, switches/s, name
};

// Reads an instance's output; an error text when its figures are not in it.
juce::String parseFigures (const juce::String& output, Figures& f)
{
    // The first pass takes the figures from the last matching line. Example: wall 30, process 0.6,
    // audio 0.3, switches 3000 give 2 % process, 1 % audio, 1 % other and 100 switches/s.
    const auto lines = juce::StringArray::fromLines (output);
    double wall = 0.0;
    for (const auto& line : lines)
    {
        // idle-cost-figures wall S process S audio S switches N block US editor W H
        const auto t = juce::StringArray::fromTokens (line, " ", "");
        // Tokens: tag, "wall", S, "process", S, "audio", S, "switches", N, "block", US, "editor",
        // W, H; a line that does not match this layout or has a wall of 0 or less is skipped, so
        // the divisions below never divide by zero.
        if (t[0] != figuresTag || t.size() != 14 || ! (t[2].getDoubleValue() > 0.0))
            continue;
        wall = t[2].getDoubleValue();
        f.processPct = 100.0 * t[4].getDoubleValue() / wall;
        f.audioPct = 100.0 * t[6].getDoubleValue() / wall;
        f.otherPct = f.processPct - f.audioPct;
        f.switchesPerS = t[8].getDoubleValue() / wall;
        f.medianBlockUs = t[10].getDoubleValue();
        f.editorWidth = t[12].getIntValue();
        f.editorHeight = t[13].getIntValue();
    }
    // `wall` stays 0 when no line matched.
    if (wall <= 0.0)
        return "the instance printed no figures:\n" + output.trim();
    // The second pass needs `wall` from the first; thread lines may come anywhere in the output.
    for (const auto& line : lines)
    {
        // idle-cost-thread CPU-S SWITCHES NAME
        const auto t = juce::StringArray::fromTokens (line, " ", "");
        // A thread name may hold spaces, so it is joined back from token 3 onward; a CPU time of
        // 0.15 s over 30 s gives 0.5 %.
        if (t[0] == threadTag && t.size() >= 4)
            f.threads.push_back ({ 100.0 * t[1].getDoubleValue() / wall, t[2].getDoubleValue() / wall, t.joinIntoString (" ", 3).toStdString() });
    }
    return {};
}

// Runs `command` to its end and takes its output (stdout and stderr); stops it after
// `timeoutSeconds`. Returns an error text, empty on success.
juce::String runInstance (const juce::StringArray& command, double timeoutSeconds, juce::String& output)
{
    // The output read below blocks until the child closes its output; the watchdog thread is what
    // ends it on timeout.
    juce::ChildProcess child;
    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return "cannot start " + command.joinIntoString (" ");
    std::mutex m;
    std::condition_variable finished;
    // `done` and `stopped` are shared with the watchdog under `m`; the predicated wait copes with
    // a notify that comes before the wait begins.
    bool done = false, stopped = false;
    // Asleep until the instance ends or its time is up (the reading below blocks until its end).
    std::thread watchdog ([&]
                          {
                              std::unique_lock lock (m);
                              if (! finished.wait_for (lock, std::chrono::duration<double> (timeoutSeconds), [&] { return done; }))
                              {
                                  stopped = true;
                                  child.kill();
                              }
                          });
    // Returns when the child's output ends: when it exits, or after the watchdog kills it.
    output = child.readAllProcessOutput();
    {
        const std::lock_guard lock (m);
        done = true;
    }
    finished.notify_one();
    // After the join, `stopped` has its final value.
    watchdog.join();
    if (stopped)
        return "the instance did not end within " + juce::String (timeoutSeconds, 0) + " s and was stopped:\n" + output.trim();
    // The child may close its output before it exits; it gets up to 10 s more.
    if (! child.waitForProcessToFinish (10000))
        return "the instance did not end after closing its output";
    // A nonzero exit code comes with the child's output, which includes its error lines.
    if (const auto code = child.getExitCode(); code != 0)
        return "the instance failed (exit code " + juce::String (code) + "):\n" + output.trim();
    return {};
}

// Runs each row in a child process of this executable, collects each row's Figures per repetition,
// then prints medians and goal verdicts.
class Bench
{
public:
    Bench (juce::String oursBundle, juce::String anchorBundle, std::vector<Heavy> heavyProjects, double warmupSeconds,
           double measuredSeconds)
        : ours (std::move (oursBundle)), anchor (std::move (anchorBundle)), heavies (std::move (heavyProjects)),
          rows (makeRows (heavies)), warmup (warmupSeconds), seconds (measuredSeconds)
    {
    }

    juce::String run (int reps)
    {
        const int numRows = (int) rows.size();
        // Each row receives exactly one Figures per repetition, so all[i][r] is row i in
        // repetition r whatever the rotation.
        std::vector<std::vector<Figures>> all ((size_t) numRows);
        for (int r = 0; r < reps; ++r)
            for (int k = 0; k < numRows; ++k)
            {
                // Each repetition starts one row later, so slow drifts of the machine spread over the rows.
                const auto i = (size_t) ((k + r) % numRows);
                std::cerr << "repetition " << r + 1 << "/" << reps << ": " << rows[i].name << std::endl;
                Figures f;
                // The first failing row ends the whole run without a report.
                if (const auto error = measure (rows[i], f); error.isNotEmpty())
                    return juce::String (rows[i].name) + ": " + error;
                all[i].push_back (std::move (f));
            }
        report (all, reps);
        return {};
    }

private:
    juce::String measure (const Row& row, Figures& f) const
    {
        // The instance is this same executable running the hidden command, given the row's bundle,
        // timings and, as needed, --open and --state.
        juce::StringArray command { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                    "idle-cost-instance", row.ours ? ours : anchor,
                                    "--warmup", juce::String (warmup), "--seconds", juce::String (seconds) };
        if (row.open)
            command.add ("--open");
        if (row.project != emptyProject)
            command.addArray ({ "--state", heavies[(size_t) row.project].path });
        juce::String output;
        // The timeout is the measured time plus 120 s (155 s with the defaults), which leaves room
        // for loading and closing.
        if (auto error = runInstance (command, warmup + seconds + 120.0, output); error.isNotEmpty())
            return error;
        return parseFigures (output, f);
    }

    // Returns the first matching row, or 0 when none matches; every lookup in report matches a row
    // that makeRows creates.
    int rowOf (bool isOurs, bool twin, bool open, int project) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].ours == isOurs && rows[i].twin == twin && rows[i].open == open && rows[i].project == project)
                return (int) i;
        return 0;
    }

    void report (const std::vector<std::vector<Figures>>& all, int reps) const
    {
        // The median of one Figures field, picked by pointer to member, over the row's
        // repetitions.
        const auto med = [&] (int row, double Figures::*what)
        {
            std::vector<double> v;
            for (const auto& f : all[(size_t) row])
                v.push_back (f.*what);
            return median (v);
        };
        const auto sizeOf = [&] (int row)
        {
            // Uses the last repetition; a closed row would read 0 x 0, since the instance prints 0
            // without an editor.
            const auto& f = all[(size_t) row].back();
            return std::to_string (f.editorWidth) + " x " + std::to_string (f.editorHeight);
        };
        const int anchorOpen = rowOf (false, false, true, emptyProject), oursOpen = rowOf (true, false, true, emptyProject);
        std::cout << std::fixed << std::setprecision (2);
        std::cout << "Idle cost: " << reps << " repetitions of " << seconds << " s per row after " << warmup
                  << " s at rest, rows interleaved; medians. Each row is one instance alone in a process of its own (this host: "
                     "the bundle prepared at 48 kHz, 512-sample blocks of silence in real time on the host's audio thread, the "
                     "message loop asleep until something arrives). CPU in % of one core (process; process less the audio thread; "
                     "audio thread). Editors: ours "
                  << sizeOf (oursOpen) << " px, the anchor's " << sizeOf (anchorOpen) << " px. Anchor: " << anchor << "\n";
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            std::cout << "  " << rows[(size_t) i].name << ": process " << med (i, &Figures::processPct) << " %, less audio "
                      << med (i, &Figures::otherPct) << " %, audio " << med (i, &Figures::audioPct) << " %; median block "
                      << med (i, &Figures::medianBlockUs) << " us; context switches " << std::setprecision (0)
                      << med (i, &Figures::switchesPerS) << "/s" << std::setprecision (2) << "\n";
            // A copy of the last repetition's threads, sorted in descending order through reverse
            // iterators.
            auto threads = all[(size_t) i].back().threads;
            std::sort (threads.rbegin(), threads.rend());
            std::cout << "      threads using the most CPU (last repetition; CPU, switches):";
            // At most six threads are listed.
            for (size_t t = 0; t < std::min<size_t> (6, threads.size()); ++t)
                std::cout << (t > 0 ? "," : "") << " " << std::get<2> (threads[t]) << " " << fixed (std::get<0> (threads[t])) << " % "
                          << fixed (std::get<1> (threads[t]), 0) << "/s";
            std::cout << "\n";
        }

        // ours / anchor within each repetition, the median over them; the A/A figure is the
        // anchor's twin against the anchor.
        const auto ratio = [&] (int over, int under, double Figures::*what)
        {
            std::vector<double> v;
            for (int r = 0; r < reps; ++r)
                v.push_back (all[(size_t) over][(size_t) r].*what / juce::jmax (1.0e-9, all[(size_t) under][(size_t) r].*what));
            return median (v);
        };
        std::cout << "Goals: ours / the anchor within each repetition, the median over the repetitions; A/A: the same figure of "
                     "the anchor measured again against the anchor (the run's floor). A goal holds when its median is within it "
                     "and is missed when not; where the A/A figure alone is farther from 1 than the goal the run is noisy for it "
                     "and counts neither way (run again at a quieter moment).\n";
        const auto goal = [&] (const std::string& what, int oursRow, bool open, double Figures::*figure)
        {
            // Always the anchor and its twin on the empty project with the same editor state,
            // heavy rows included.
            const int anchorRow = rowOf (false, false, open, emptyProject), twinRow = rowOf (false, true, open, emptyProject);
            // Both ratios pair rows from the same repetition; verdict turns the value, the A/A
            // floor and the goal into the printed result.
            const auto value = ratio (oursRow, anchorRow, figure), floor = ratio (twinRow, anchorRow, figure);
            std::cout << "  " << what << " (ours " << fixed (med (oursRow, figure)) << " %, the anchor " << fixed (med (anchorRow, figure))
                      << " % of a core): median " << fixed (value, 3) << ", A/A " << fixed (floor, 3) << " [goal: at most "
                      << fixed (goalRatio) << "]: " << verdict (value, floor, goalRatio, true) << "\n";
        };
        goal ("(a) editor closed, empty project, silence: ours / anchor, whole process", rowOf (true, false, false, emptyProject), false,
              &Figures::processPct);
        goal ("(b) editor open at rest, empty project, silence: ours / anchor, whole process", oursOpen, true, &Figures::processPct);
        // The heavy goals compare the process less its audio thread rather than the whole process.
        for (int k = 0; k < (int) heavies.size(); ++k)
            goal ("(c) editor closed, " + heavies[(size_t) k].name + ", silence: ours / anchor, the process less its audio thread",
                  rowOf (true, false, false, k), false, &Figures::otherPct);
    }

    // Read-only after construction.
    const juce::String ours, anchor;
    const std::vector<Heavy> heavies;
    const std::vector<Row> rows;
    const double warmup, seconds;
};
} // namespace

int runIdleCost (const juce::String& bundle, const juce::StringArray& args)
{
    // Taken from the build-time macro when it is defined; --anchor overrides it, and if it stays
    // empty the bundle check below reports it.
    juce::String anchor;
#ifdef VO_IDLE_ANCHOR_BUNDLE
    anchor = VO_IDLE_ANCHOR_BUNDLE;
#endif
    std::vector<Heavy> heavies;
    int reps = 7;
    double seconds = 30.0, warmup = 5.0;
    for (int i = 0; i < args.size(); ++i)
    {
        // `next` moves `i` past the value it uses; a missing value reads as empty, so "--reps" at
        // the end gives 0, which is clamped to 1.
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        // Relative paths are resolved against the working directory.
        const auto path = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile (next()); };
        if (args[i] == "--heavy")
        {
            const auto file = path();
            if (! file.existsAsFile())
            {
                std::cerr << "cannot read " << file.getFullPathName() << "\n";
                return 2;
            }
            heavies.push_back ({ file.getFullPathName(), file.getFileNameWithoutExtension().toStdString() });
        }
        else if (args[i] == "--anchor") anchor = path().getFullPathName();
        else if (args[i] == "--reps") reps = juce::jlimit (1, 50, next().getIntValue());
        else if (args[i] == "--seconds") seconds = juce::jlimit (1.0, 600.0, next().getDoubleValue());
        else if (args[i] == "--warmup") warmup = juce::jlimit (1.0, 60.0, next().getDoubleValue());
        else { std::cerr << "unknown option " << args[i] << "\n"; return 2; }
    }
    // At least one heavy project is required.
    if (heavies.empty())
    {
        std::cerr << "idle-cost needs --heavy STATE (a state of the plug-in, e.g. tests/golden/states/editor_full.vc2; "
                     "more than one --heavy gives a row for each)\n";
        return 2;
    }
    // Both bundles must be directories; an empty anchor prints the hint for --anchor.
    for (const auto& b : { bundle, anchor })
        if (! juce::File (b).isDirectory())
        {
            std::cerr << "no bundle at " << (b.isEmpty() ? "(none: --anchor BUNDLE)" : b) << "\n";
            return 2;
        }
    // Checked once here, before any instance runs, so that an open row cannot fail halfway through
    // the run.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cerr << "idle-cost needs an X display for its open rows (set DISPLAY)\n";
        return 1;
    }
    // The editors open at their design size whatever the user's settings hold: the instances
    // read and write their settings under a home of this run's own.
    const ScratchHome home ("vohost-idle-cost-");
    // `home` lives until this function returns, so every instance of the run sees the settings
    // written here.
    if (! home.isReady() || ! writeScale (1.0))
    {
        std::cerr << "cannot write the plug-in's settings under " << home.path() << "\n";
        return 1;
    }
    Bench bench (bundle, anchor, std::move (heavies), warmup, seconds);
    // Exit codes: 2 for bad usage, 1 for a failure, 0 for success.
    if (const auto error = bench.run (reps); error.isNotEmpty())
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    return 0;
}

int runIdleCostInstance (const juce::String& bundle, const juce::StringArray& args)
{
    // The bounds differ from runIdleCost's: here the warmup may be 0 and the measured time as
    // little as 0.1 s.
    juce::String statePath;
    bool open = false;
    double warmup = 5.0, seconds = 30.0;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (args[i] == "--state") statePath = next();
        else if (args[i] == "--open") open = true;
        else if (args[i] == "--warmup") warmup = juce::jlimit (0.0, 60.0, next().getDoubleValue());
        else if (args[i] == "--seconds") seconds = juce::jlimit (0.1, 600.0, next().getDoubleValue());
        else { std::cerr << "unknown option " << args[i] << "\n"; return 2; }
    }

    auto loaded = loadPrepared (bundle, sampleRate, blockSize);
    if (loaded.instance == nullptr)
    {
        std::cerr << loaded.error << "\n";
        return 1;
    }
    auto& p = *loaded.instance;
    if (statePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        if (! juce::File (statePath).loadFileAsData (state))
        {
            std::cerr << "cannot read " << statePath << "\n";
            return 1;
        }
        // The state is restored before playback starts, so every measured block already runs with
        // it.
        restoreState (p, asHostState (state));
    }

    juce::String error;
    {
        // In a scope of its own so that the editor, window and playback are gone before
        // releaseResources.
        LivePlayback playback (p, sampleRate, blockSize);
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> window;
        // A default signal and no MIDI; while it waits, the message loop runs in 1 ms steps, for
        // up to 10 s.
        error = playback.play ({}, {}, [] { runBlocking (1); }, 10000);
        if (error.isEmpty() && open)
        {
            // Opened only after playback runs; the window goes at (10, 10) on the display.
            editor.reset (p.createEditorIfNeeded());
            if (editor == nullptr)
                error = "the plug-in has no editor";
            else
                window = std::make_unique<HostWindow> (*editor, juce::Point<int> (10, 10));
        }
        if (error.isEmpty())
        {
            runBlocking (warmup * 1000.0);

            // The thread snapshot is taken first here and last after the wait, so the per-thread
            // window encloses the others.
            const auto threads0 = threadTimes();
            rusage u0 {};
            getrusage (RUSAGE_SELF, &u0);
            const auto blocks0 = playback.blocksPlayed();
            const auto t0 = nowMs();
            const auto process0 = clockSeconds (CLOCK_PROCESS_CPUTIME_ID);
            const auto audio0 = playback.audioThreadCpuSeconds();

            runBlocking (seconds * 1000.0);

            const auto process1 = clockSeconds (CLOCK_PROCESS_CPUTIME_ID);
            const auto audio1 = playback.audioThreadCpuSeconds();
            const auto wall = (nowMs() - t0) / 1000.0;
            rusage u1 {};
            getrusage (RUSAGE_SELF, &u1);
            const auto threads1 = threadTimes();
            // Only blocks since blocks0 count, and only as many as the timing ring still holds.
            std::vector<double> blocks;
            for (auto us : playback.blockMicrosFrom (blocks0))
                blocks.push_back (us);

            // The layout must match the 14 tokens parseFigures expects; the editor size is 0 0
            // when no editor is open.
            std::cout << figuresTag << " wall " << wall << " process " << process1 - process0 << " audio " << audio1 - audio0
                      << " switches " << (u1.ru_nvcsw + u1.ru_nivcsw) - (u0.ru_nvcsw + u0.ru_nivcsw) << " block " << median (blocks)
                      << " editor " << (editor != nullptr ? editor->getWidth() : 0) << " " << (editor != nullptr ? editor->getHeight() : 0)
                      << "\n";
            // Only threads present at both snapshots are printed; the main thread is the one whose
            // id equals the process id.
            for (const auto& [tid, t] : threads1)
                if (const auto it = threads0.find (tid); it != threads0.end())
                    std::cout << threadTag << " " << t.cpu - it->second.cpu << " " << t.switches - it->second.switches << " " << t.name
                              << (tid == getpid() ? " (message thread)" : "") << "\n";
            std::cout << std::flush;
        }
        // Runs even after an error, and closes the editor before playback stops.
        closeEditorWindow (editor, window);
        playback.stop();
    }
    // Called after playback has stopped, so no block runs against released resources.
    p.releaseResources();
    if (error.isNotEmpty())
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    return 0;
}
} // namespace vohost
