// The editor's cost benchmark (see EditorCost.h): one process, one plug-in instance, audio
// playing in real time on its own thread all along, and the editor opened and closed between
// the rows, so every row of a repetition runs beside the others on the same machine state.
#include "EditorCost.h"

#include "BundleProbe.h"
#include "HostCore.h"
#include "HostWindow.h"
#include "LivePlayback.h"
#include "XDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <memory>
#include <sstream>
#include <tuple>

namespace vohost
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

double clockSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

// The message loop as a DAW runs it: asleep in the event loop until a message or an event
// arrives. `alarm` wakes it when the time is up.
struct Alarm : juce::Timer
{
    void timerCallback() override { stopTimer(); }
};

void runBlocking (double ms)
{
    static Alarm alarm;
    const auto end = nowMs() + ms;
    for (double left; (left = end - nowMs()) > 0.0;)
    {
        if (! alarm.isTimerRunning())
            alarm.startTimer (juce::jmax (1, (int) std::ceil (left)));
        juce::dispatchNextMessageOnSystemQueue (false);
    }
}


struct ThreadTime
{
    std::string name;
    double cpu = 0.0;        // seconds
    double switches = 0.0;   // context switches, voluntary and not
};

// CPU time and context switches of each thread of this process, with its name.
std::map<int, ThreadTime> threadTimes()
{
    std::map<int, ThreadTime> out;
    const double tick = (double) sysconf (_SC_CLK_TCK);
    for (const auto& dir : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = dir.getChildFile ("stat").loadFileAsString();
        const auto open = stat.indexOfChar ('('), close = stat.lastIndexOfChar (')');
        if (open < 0 || close < open)
            continue;
        const auto fields = juce::StringArray::fromTokens (stat.substring (close + 2), " ", "");
        // Fields after the name: state is 0, utime 11, stime 12.
        if (fields.size() <= 12)
            continue;
        double switches = 0.0;
        for (const auto& line : juce::StringArray::fromLines (dir.getChildFile ("status").loadFileAsString()))
            if (line.contains ("ctxt_switches:"))
                switches += line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
        out[dir.getFileName().getIntValue()] = { stat.substring (open + 1, close).toStdString(),
                                                 (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / tick, switches };
    }
    return out;
}

constexpr int emptyProject = -1;

struct Row
{
    std::string name;
    int project; // emptyProject or the index of a heavy project
    bool open;
    bool noise;
    bool polling = false; // the GUI driver's message loop instead of a DAW's
};

// A heavy project: its state, its name (the file's) and its number of unit panels.
struct Heavy
{
    juce::MemoryBlock state;
    std::string name;
    int units = 0;
};

// The rows: the empty project closed and open, each heavy project closed and open in silence
// and with noise, and the GUI driver's polling loop. Row indices of heavy project k start at
// heavyRow (k).
int heavyRow (int k) { return 2 + 4 * k; }

std::vector<Row> makeRows (const std::vector<Heavy>& heavies)
{
    std::vector<Row> rows { { "closed, empty project, silence", emptyProject, false, false },
                            { "open, empty project, silence", emptyProject, true, false } };
    for (int k = 0; k < (int) heavies.size(); ++k)
        for (const bool noise : { false, true })
            for (const bool open : { false, true })
                rows.push_back ({ std::string (open ? "open, " : "closed, ") + heavies[(size_t) k].name + (noise ? ", noise" : ", silence"),
                                  k, open, noise });
    rows.push_back ({ "closed, empty project, silence, 1 ms polling loop", emptyProject, false, false, true });
    return rows;
}

// The designed delays before the last panel of a project can be laid out: the content is
// built 1000 ms after opening and the lanes fill 500 ms after that.
constexpr double designedDelayMs = 1500.0;

// One row's figures from one repetition.
struct Figures
{
    double processPct = 0, otherPct = 0, messagePct = 0, audioPct = 0; // % of one core
    double medianBlockUs = 0;
    double switchesPerS = 0;
    double screenRectsPerS = 0, screenPixelsPerS = 0;
    double timerCallbacksPerS = -1, paintsPerS = -1; // -1: not a counting build
    std::map<std::string, double> timerBy, paintBy;   // per class, per second
    std::string busiestThreads;
};

// Opening and reloading figures: wall time (our checks for the panels included), the message
// thread's own time (without them), and the time our checks took.
struct Build
{
    double wallMs = 0, messageCpuMs = 0, checksMs = 0;
};

// What the checks for the panels cost the message thread: its time (ms) and the wall time (ms).
struct Probing
{
    double cpuMs = 0, wallMs = 0;
};

// Whether a component's (mangled) type name is a unit panel's: digits, then "FX_", letters and
// digits, ending in "Pnl". Checked for every component a hundred times a second while a build
// is timed, so kept simple.
bool isUnitPanelType (const std::string& type)
{
    size_t i = 0;
    while (i < type.size() && std::isdigit ((unsigned char) type[i]))
        ++i;
    if (i == 0 || type.size() < i + 6 || type.compare (i, 3, "FX_") != 0 || type.compare (type.size() - 3, 3, "Pnl") != 0)
        return false;
    for (size_t j = i + 3; j < type.size(); ++j)
        if (! std::isalnum ((unsigned char) type[j]))
            return false;
    return true;
}

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The class part of a demangled member function's name ("Foo::timerCallback()" gives "Foo").
std::string classOf (const std::string& function, const std::string& member)
{
    return function.substr (0, function.find (member));
}

class Bench
{
public:
    Bench (juce::AudioPluginInstance& p, x::Driver& d, const juce::String& bundle, std::vector<Heavy> heavyProjects)
        : plugin (p), xd (d), probe (bundle), playback (p, sampleRate, blockSize), heavies (std::move (heavyProjects)),
          rows (makeRows (heavies)), openings (heavies.size()), reloads (heavies.size())
    {
        empty = saveState (plugin);
    }

    ~Bench()
    {
        close();
        playback.stop();
    }

    juce::String run (int reps, double seconds)
    {
        if (const auto error = playback.play ({}, {}, [] { runBlocking (1); }, 10000); error.isNotEmpty())
            return error;
        const int numRows = (int) rows.size();
        std::vector<std::vector<Figures>> all ((size_t) numRows);
        for (int r = 0; r < reps; ++r)
            for (int k = 0; k < numRows; ++k)
            {
                // Each repetition starts one row later, so slow drifts of the machine spread over the rows.
                const auto i = (size_t) ((k + r) % numRows);
                std::cerr << "repetition " << r + 1 << "/" << reps << ": " << rows[i].name << std::endl;
                Figures f;
                if (const auto error = measure (rows[i], seconds, f); error.isNotEmpty())
                    return error;
                all[i].push_back (f);
            }
        report (all, reps, seconds);
        return {};
    }

private:
    juce::String measure (const Row& row, double seconds, Figures& f)
    {
        close();
        const bool heavy = row.project != emptyProject;
        restoreState (plugin, heavy ? heavies[(size_t) row.project].state : empty);
        runBlocking (300);
        const TestSignal noise { TestSignal::Kind::noise }, silence {};
        // A heavy project at rest comes to rest after noise played through it.
        if (auto error = playback.play (row.noise || heavy ? noise : silence, {}, [] { runBlocking (1); }, 10000); error.isNotEmpty())
            return error;

        if (row.open)
        {
            Build opening;
            if (auto error = open (heavy ? heavies[(size_t) row.project].units : 0, opening); error.isNotEmpty())
                return error;
            if (heavy && ! row.noise)
                openings[(size_t) row.project].push_back (opening);
        }
        // Every delayed step of the editor has run by then (the last comes 2 s after the content).
        runBlocking (row.open ? 3000 : 1000);
        if (row.open)
        {
            // As a user does now and then: Master Power off and on again, which switches every
            // section off and on.
            if (auto* power = findParameter (plugin, "Z_q"))
            {
                power->setValue (0.0f);
                runBlocking (700);
                power->setValue (1.0f);
                runBlocking (1000);
            }
        }
        if (! row.noise)
            if (auto error = playback.play (silence, {}, [] { runBlocking (1); }, 10000); error.isNotEmpty())
                return error;
        runBlocking (row.noise ? 500 : 2500);

        xd.takeDamage();
        const auto calls0 = probe.editorCallCounts();
        const auto threads0 = threadTimes();
        rusage u0 {};
        getrusage (RUSAGE_SELF, &u0);
        const auto blocks0 = playback.blocksPlayed();
        const auto t0 = nowMs();
        const auto process0 = clockSeconds (CLOCK_PROCESS_CPUTIME_ID), message0 = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto audio0 = playback.audioThreadCpuSeconds();

        if (row.polling)
            runLoopFor (seconds * 1000.0);
        else
            runBlocking (seconds * 1000.0);

        const auto process1 = clockSeconds (CLOCK_PROCESS_CPUTIME_ID), message1 = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto audio1 = playback.audioThreadCpuSeconds();
        const auto wall = (nowMs() - t0) / 1000.0;
        rusage u1 {};
        getrusage (RUSAGE_SELF, &u1);
        const auto threads1 = threadTimes();
        const auto calls1 = probe.editorCallCounts();
        const auto damage = xd.takeDamage();

        f.processPct = 100.0 * (process1 - process0) / wall;
        f.audioPct = 100.0 * (audio1 - audio0) / wall;
        f.otherPct = f.processPct - f.audioPct;
        f.messagePct = 100.0 * (message1 - message0) / wall;
        std::vector<double> blocks;
        for (auto us : playback.blockMicrosFrom (blocks0))
            blocks.push_back (us);
        f.medianBlockUs = median (blocks);
        f.switchesPerS = (double) ((u1.ru_nvcsw + u1.ru_nivcsw) - (u0.ru_nvcsw + u0.ru_nivcsw)) / wall;
        f.screenRectsPerS = (double) damage.rectangles / wall;
        f.screenPixelsPerS = (double) damage.pixels / wall;

        if (! calls1.empty())
        {
            std::map<std::string, unsigned long long> before;
            for (const auto& c : calls0)
                before[c.function] += c.count;
            f.timerCallbacksPerS = f.paintsPerS = 0.0;
            std::map<std::string, unsigned long long> after;
            for (const auto& c : calls1)
                after[c.function] += c.count;
            for (const auto& [function, count] : after)
            {
                const auto perS = (double) (count - before[function]) / wall;
                if (perS <= 0.0)
                    continue;
                if (function.find ("::timerCallback(") != std::string::npos)
                {
                    f.timerCallbacksPerS += perS;
                    f.timerBy[classOf (function, "::timerCallback(")] += perS;
                }
                else if (function.find ("::paint(juce::Graphics&)") != std::string::npos
                         || function.find ("::paintOverChildren(juce::Graphics&)") != std::string::npos)
                {
                    f.paintsPerS += perS;
                    f.paintBy[classOf (function, "::paint")] += perS;
                }
            }
        }

        std::vector<std::tuple<double, double, std::string>> busy;
        for (const auto& [tid, t] : threads1)
            if (const auto it = threads0.find (tid); it != threads0.end())
                busy.push_back ({ 100.0 * (t.cpu - it->second.cpu) / wall, (t.switches - it->second.switches) / wall, t.name });
        std::sort (busy.rbegin(), busy.rend(), [] (const auto& a, const auto& b) { return std::get<1> (a) < std::get<1> (b); });
        std::ostringstream s;
        s << std::fixed << std::setprecision (2);
        for (size_t i = 0; i < std::min<size_t> (5, busy.size()); ++i)
            s << (i > 0 ? ", " : "") << std::get<2> (busy[i]) << " " << std::get<0> (busy[i]) << " % " << std::setprecision (0)
              << std::get<1> (busy[i]) << "/s" << std::setprecision (2);
        f.busiestThreads = s.str();

        if (row.open && row.project == emptyProject && ! row.noise && ! row.polling)
        {
            // A host loads each heavy project while the editor is open (the empty one between them).
            for (size_t k = 0; k < heavies.size(); ++k)
            {
                Probing probing;
                if (k > 0)
                {
                    restoreState (plugin, empty);
                    if (! waitForPanels (0, probing))
                        return "the empty project's panels did not go after a state load";
                    runBlocking (500);
                }
                Build reload;
                const auto start = nowMs();
                const auto cpu = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
                probing = {};
                restoreState (plugin, heavies[k].state);
                if (! waitForPanels (heavies[k].units, probing))
                    return "the heavy project's panels did not appear after a state load";
                reload.wallMs = nowMs() - start;
                reload.messageCpuMs = 1000.0 * (clockSeconds (CLOCK_THREAD_CPUTIME_ID) - cpu) - probing.cpuMs;
                reload.checksMs = probing.wallMs;
                reloads[k].push_back (reload);
            }
        }
        close();
        return {};
    }

    // Opens the editor and waits until its content is built and `units` unit panels exist,
    // those of the shown lane laid out.
    juce::String open (int units, Build& b)
    {
        const auto start = nowMs();
        const auto cpu = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
        editor.reset (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return "the plug-in has no editor";
        window = std::make_unique<HostWindow> (*editor, juce::Point<int> (10, 10));
        Probing probing;
        if (! waitForPanels (units, probing))
            return "the editor's content did not appear";
        b.wallMs = nowMs() - start;
        b.messageCpuMs = 1000.0 * (clockSeconds (CLOCK_THREAD_CPUTIME_ID) - cpu) - probing.cpuMs;
        b.checksMs = probing.wallMs;
        shownSize = { editor->getWidth(), editor->getHeight() };

        unsigned long pluginWindow = 0;
        for (int i = 0; i < 100 && pluginWindow == 0; ++i)
        {
            if (auto* peer = window->getPeer())
                pluginWindow = xd.findPluginWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
            if (pluginWindow == 0)
                runBlocking (20);
        }
        xd.watchDamage (pluginWindow);
        return {};
    }

    void close()
    {
        if (editor == nullptr)
            return;
        // As a DAW does: the editor goes first, while its window still exists.
        if (window != nullptr)
            window->release();
        editor.reset();
        runBlocking (50);
        window.reset();
        runBlocking (250);
    }

    // Runs the message loop until the editor's main panel and `units` unit panels exist, every
    // shown one laid out; what the checks cost is added to `probing`.
    bool waitForPanels (int units, Probing& probing)
    {
        const auto end = nowMs() + 30000.0;
        while (nowMs() < end)
        {
            runBlocking (10);
            const auto cpu = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
            const auto checkStart = nowMs();
            bool content = false;
            int panels = 0;
            bool laidOut = true;
            for (const auto& c : probe.allComponents())
            {
                if (c.type.find ("Plugin_MainPanel") != std::string::npos && c.width > 0)
                    content = true;
                if (isUnitPanelType (c.type) && c.type.find ("UnFocus") == std::string::npos)
                {
                    ++panels;
                    laidOut = laidOut && (c.width > 0 || ! c.showing);
                }
            }
            probing.cpuMs += 1000.0 * (clockSeconds (CLOCK_THREAD_CPUTIME_ID) - cpu);
            probing.wallMs += nowMs() - checkStart;
            if (content && panels == units && laidOut)
                return true;
        }
        return false;
    }

    static void topOf (const std::vector<Figures>& reps, std::map<std::string, double> Figures::*what, const char* label)
    {
        std::map<std::string, std::vector<double>> by;
        for (const auto& f : reps)
            for (const auto& [name, perS] : f.*what)
                by[name].push_back (perS);
        std::vector<std::pair<double, std::string>> sorted;
        for (auto& [name, v] : by)
        {
            v.resize (reps.size(), 0.0);
            sorted.push_back ({ median (v), name });
        }
        std::sort (sorted.rbegin(), sorted.rend());
        if (sorted.empty())
            return;
        std::cout << "      " << label << ":";
        for (size_t i = 0; i < std::min<size_t> (8, sorted.size()); ++i)
            std::cout << (i > 0 ? "," : "") << " " << sorted[i].second << " " << sorted[i].first;
        std::cout << "\n";
    }

    void report (const std::vector<std::vector<Figures>>& all, int reps, double seconds) const
    {
        const auto med = [&] (int row, double Figures::*what)
        {
            std::vector<double> v;
            for (const auto& f : all[(size_t) row])
                v.push_back (f.*what);
            return median (v);
        };
        const int numRows = (int) rows.size();
        std::cout << std::fixed << std::setprecision (2);
        std::cout << "Editor cost: " << reps << " repetitions of " << seconds
                  << " s per row, rows interleaved; medians. CPU in % of one core (process; process less the audio "
                     "thread; message thread; audio thread). Audio: 512-sample blocks at 48 kHz in real time. Editor "
                  << shownSize.x << " x " << shownSize.y << " px.\n";
        for (int i = 0; i < numRows; ++i)
        {
            std::cout << "  " << rows[i].name << ": process " << med (i, &Figures::processPct) << " %, less audio "
                      << med (i, &Figures::otherPct) << " %, message thread " << med (i, &Figures::messagePct) << " %, audio "
                      << med (i, &Figures::audioPct) << " %; median block " << med (i, &Figures::medianBlockUs)
                      << " us; context switches " << std::setprecision (0) << med (i, &Figures::switchesPerS)
                      << "/s; screen updates " << med (i, &Figures::screenRectsPerS) << "/s, "
                      << med (i, &Figures::screenPixelsPerS) << " px/s" << std::setprecision (2);
            if (med (i, &Figures::timerCallbacksPerS) >= 0.0)
                std::cout << "; timer callbacks " << std::setprecision (1) << med (i, &Figures::timerCallbacksPerS) << "/s, paints "
                          << med (i, &Figures::paintsPerS) << "/s" << std::setprecision (2);
            std::cout << "\n      threads with the most context switches (last repetition; CPU, switches): " << all[(size_t) i].back().busiestThreads << "\n";
            topOf (all[(size_t) i], &Figures::timerBy, "timer callbacks/s by class");
            topOf (all[(size_t) i], &Figures::paintBy, "paints/s by class");
        }

        // The figures the goals are set on: differences and ratios of one run.
        const auto added = [&] (int openRow, int closedRow, double Figures::*what)
        {
            std::vector<double> v;
            for (int r = 0; r < reps; ++r)
                v.push_back (all[(size_t) openRow][(size_t) r].*what - all[(size_t) closedRow][(size_t) r].*what);
            return median (v);
        };
        const auto ratio = [&] (int openRow, int closedRow)
        {
            return med (openRow, &Figures::medianBlockUs) / juce::jmax (1.0e-9, med (closedRow, &Figures::medianBlockUs));
        };
        std::cout << "Goals (median over the repetitions of open minus closed, in the same repetition):\n"
                  << "  the editor adds, empty project, silence: " << added (1, 0, &Figures::processPct) << " % of a core (less audio "
                  << added (1, 0, &Figures::otherPct) << " %)  [goal: at most 1 %]\n";
        for (int k = 0; k < (int) heavies.size(); ++k)
        {
            const int r = heavyRow (k); // closed and open in silence, then with noise
            std::cout << "  the editor adds, " << heavies[(size_t) k].name << ", silence: " << added (r + 1, r, &Figures::processPct)
                      << " % (less audio " << added (r + 1, r, &Figures::otherPct) << " %)  [goal: at most 1 %]\n"
                      << "  the editor adds, " << heavies[(size_t) k].name << ", noise: " << added (r + 3, r + 2, &Figures::processPct)
                      << " % (less audio " << added (r + 3, r + 2, &Figures::otherPct) << " %)  [goal: at most 4 %]\n";
        }
        std::cout << "  the GUI driver's polling loop adds, editor closed: " << added (numRows - 1, 0, &Figures::processPct) << " %\n"
                  << std::setprecision (3) << "  median audio block, open / closed: empty silence " << ratio (1, 0);
        for (int k = 0; k < (int) heavies.size(); ++k)
            std::cout << ", " << heavies[(size_t) k].name << " silence " << ratio (heavyRow (k) + 1, heavyRow (k)) << ", noise "
                      << ratio (heavyRow (k) + 3, heavyRow (k) + 2);
        std::cout << "  [goal: at most 1.03]\n" << std::setprecision (0);
        const auto builds = [] (const std::vector<Build>& v, double Build::*what)
        {
            std::vector<double> x;
            for (const auto& b : v)
                x.push_back (b.*what);
            return median (x);
        };
        for (size_t k = 0; k < heavies.size(); ++k)
        {
            const auto wall = builds (openings[k], &Build::wallMs);
            std::cout << "  opening on " << heavies[k].name << " (" << heavies[k].units << " unit panels), to its last panel laid out: "
                      << wall << " ms after opening, " << wall - designedDelayMs
                      << " ms beyond the designed delays (the content is built 1000 ms after opening and the lanes fill 500 ms "
                         "after that); message thread busy "
                      << builds (openings[k], &Build::messageCpuMs) << " ms of it (our checks for the panels "
                      << builds (openings[k], &Build::checksMs) << " ms)  [goal: at most 300 ms]\n"
                      << "  " << heavies[k].name << " loaded by the host while the editor is open: panels laid out after "
                      << builds (reloads[k], &Build::wallMs) << " ms; message thread busy " << builds (reloads[k], &Build::messageCpuMs)
                      << " ms (our checks " << builds (reloads[k], &Build::checksMs) << " ms)  [goal: at most 300 ms]\n";
        }
    }

    juce::AudioPluginInstance& plugin;
    x::Driver& xd;
    BundleProbe probe;
    LivePlayback playback;
    juce::MemoryBlock empty;
    const std::vector<Heavy> heavies;
    const std::vector<Row> rows;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    std::vector<std::vector<Build>> openings, reloads; // per heavy project
    juce::Point<int> shownSize;
};

// A fresh home directory ($HOME) for the life of this object, the former one restored after.
class ScratchHome
{
public:
    ScratchHome()
        : dir (juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("vohost-editor-cost-" + juce::String (getpid())))
    {
        if (const char* home = std::getenv ("HOME"))
            former = home;
        dir.deleteRecursively();
        ready = dir.createDirectory().wasOk() && setenv ("HOME", dir.getFullPathName().toRawUTF8(), 1) == 0;
    }

    ~ScratchHome()
    {
        if (former)
            setenv ("HOME", former->c_str(), 1);
        dir.deleteRecursively();
    }

    bool isReady() const { return ready; }
    juce::String path() const { return dir.getFullPathName(); }

private:
    juce::File dir;
    std::optional<std::string> former;
    bool ready = false;
};

// The number of units in the lanes of a state blob of ours.
int unitsInState (const juce::MemoryBlock& blob)
{
    if (blob.getSize() < 8)
        return -1;
    juce::MemoryInputStream in (blob, false);
    if (in.readInt() != 0x21324356) // "VC2!"
        return -1;
    const auto length = in.readInt();
    if (length <= 0 || (size_t) length > blob.getSize() - 8)
        return -1;
    auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, length));
    const auto* tree = xml != nullptr ? xml->getChildByName ("mastertree") : nullptr;
    if (tree == nullptr)
        return -1;
    int units = 0;
    for (int lane = 0; lane < 3; ++lane)
        units += juce::StringArray::fromTokens (tree->getStringAttribute ("Z_c" + juce::String (lane)).fromFirstOccurrenceOf ("FX:", false, false), " ", "").size();
    return units;
}
} // namespace

int runEditorCost (const juce::String& bundle, const juce::StringArray& args)
{
    juce::StringArray heavyPaths;
    int reps = 3;
    double seconds = 10.0, scale = 1.0;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (args[i] == "--heavy") heavyPaths.add (next());
        else if (args[i] == "--reps") reps = juce::jlimit (1, 50, next().getIntValue());
        else if (args[i] == "--seconds") seconds = juce::jlimit (1.0, 600.0, next().getDoubleValue());
        else if (args[i] == "--scale") scale = juce::jlimit (0.3, 3.0, next().getDoubleValue());
        else { std::cerr << "unknown option " << args[i] << "\n"; return 2; }
    }
    std::vector<Heavy> heavies;
    for (const auto& path : heavyPaths)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        Heavy h;
        if (! file.loadFileAsData (h.state))
        {
            std::cerr << "cannot read " << path << "\n";
            return 2;
        }
        h.state = asHostState (h.state);
        h.units = unitsInState (unwrapPluginState (h.state));
        h.name = file.getFileNameWithoutExtension().toStdString();
        if (h.units < 0)
        {
            std::cerr << "cannot read the units of " << path << "\n";
            return 2;
        }
        heavies.push_back (std::move (h));
    }
    if (heavies.empty())
    {
        std::cerr << "editor-cost needs --heavy STATE (a state of the plug-in, e.g. tests/golden/states/editor_heavy.vc2; "
                     "more than one --heavy gives rows for each)\n";
        return 2;
    }

    x::Driver xd;
    if (! xd.isOpen() || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cerr << "editor-cost needs an X display (set DISPLAY)\n";
        return 1;
    }
    // The editor opens at the asked scale whatever the user's own settings hold: the plug-in
    // reads and writes its settings under a home of this run's own.
    const ScratchHome home;
    if (! home.isReady() || ! writeScale (scale))
    {
        std::cerr << "cannot write the plug-in's settings under " << home.path() << "\n";
        return 1;
    }
    auto loaded = loadPrepared (bundle, sampleRate, blockSize);
    if (loaded.instance == nullptr)
    {
        std::cerr << loaded.error << "\n";
        return 1;
    }
    auto& p = *loaded.instance;

    juce::String error;
    {
        Bench bench (p, xd, bundle, std::move (heavies));
        error = bench.run (reps, seconds);
    }
    p.releaseResources();
    if (error.isNotEmpty())
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    return 0;
}
} // namespace vohost
