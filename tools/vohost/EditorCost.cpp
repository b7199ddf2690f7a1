// The editor's cost benchmark (see EditorCost.h): one process, one plug-in instance, audio
// playing in real time on its own thread all along, and the editor opened and closed between
// the rows, so every row of a repetition runs beside the others on the same machine state.
#include "EditorCost.h"

#include "BundleProbe.h"
#include "CostSupport.h"
#include "GuiMode.h"
#include "HostCore.h"
#include "HostWindow.h"
#include "LivePlayback.h"
#include "LoopMeter.h"
#include "XDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <functional>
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

constexpr int emptyProject = -1;

struct Row
{
    std::string name;
    int project; // emptyProject or the index of a heavy project
    bool open;
    bool noise;
    bool twin = false;    // the closed row measured a second time: with its first, the A/A pair
    bool polling = false; // the GUI driver's message loop instead of a DAW's
    bool actions = false; // the user actions of the responsiveness row
};

// A heavy project: its state, its name (the file's) and its number of unit panels.
struct Heavy
{
    juce::MemoryBlock state;
    juce::String path;
    std::string name;
    int units = 0;
};

// The rows: the empty project in silence and each heavy project in silence (after noise) and
// with noise, each closed, closed again (the A/A twin) and open; the GUI driver's polling
// loop; and the user actions on the full project (`actionsOn`, none when it is -1).
std::vector<Row> makeRows (const std::vector<Heavy>& heavies, int actionsOn)
{
    std::vector<Row> rows;
    for (int k = emptyProject; k < (int) heavies.size(); ++k)
        for (const bool noise : { false, true })
        {
            if (noise && k == emptyProject)
                continue;
            const auto what = (k == emptyProject ? std::string ("empty project") : heavies[(size_t) k].name) + (noise ? ", noise" : ", silence");
            rows.push_back ({ "closed, " + what, k, false, noise });
            rows.push_back ({ "closed again (A/A), " + what, k, false, noise, true });
            rows.push_back ({ "open, " + what, k, true, noise });
        }
    rows.push_back ({ "closed, empty project, silence, 1 ms polling loop", emptyProject, false, false, false, true });
    if (actionsOn >= 0)
        rows.push_back ({ "user actions on " + heavies[(size_t) actionsOn].name + ", silence", actionsOn, true, false, false, false, true });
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

// The class part of a demangled member function's name ("Foo::timerCallback()" gives "Foo").
std::string classOf (const std::string& function, const std::string& member)
{
    return function.substr (0, function.find (member));
}

// A preset the user actions load: its file and its number of unit panels.
struct Preset
{
    juce::String path;
    int units = 0;
};

// The user actions of the responsiveness row, each timed with a ResponseMeter (LoopMeter.h).
enum class Action
{
    nothing, // the A/A row: no input, timed as the others
    chooser,
    add,
    undo,
    redo,
    remove,
    knob,
    laneTab,
    presetLoad,
    projectLoad
};

struct ActionInfo
{
    Action action;
    const char* text;
    bool load; // a whole-project or preset load, whose goal is the opening's
};

constexpr ActionInfo actionInfos[] = {
    { Action::nothing, "nothing (A/A: no input, timed as the actions)", false },
    { Action::chooser, "opening the effect chooser (a click on lane 0's first slot)", false },
    { Action::add, "adding a unit (a type clicked in the chooser)", false },
    { Action::undo, "undo (the top bar's button)", false },
    { Action::redo, "redo (the top bar's button)", false },
    { Action::remove, "deleting a unit (its panel menu's Delete This Device)", false },
    { Action::knob, "a knob drag step (4 px, the button held)", false },
    { Action::laneTab, "a click on a band's tab (a collapsed lane's strip: it expands)", false },
    { Action::presetLoad, "a preset load (the file dropped on the editor, to its panels laid out)", true },
    { Action::projectLoad, "a whole-project load by the host (to its panels laid out)", true },
};

// Goals of the user actions (ms of the message thread's busy time).
constexpr double actionMedianGoalMs = 16.0, actionWorstGoalMs = 100.0, loadGoalMs = 300.0;

class Bench
{
public:
    Bench (juce::AudioPluginInstance& p, x::Driver& d, const juce::String& bundle, std::vector<Heavy> heavyProjects, int actionsOn,
           std::optional<Preset> presetToLoad, double editorScale)
        : plugin (p), xd (d), bundlePath (bundle), probe (bundle), playback (p, sampleRate, blockSize),
          heavies (std::move (heavyProjects)), rows (makeRows (heavies, actionsOn)), preset (std::move (presetToLoad)),
          scale (editorScale), openings (heavies.size()), openingsWithNoise (heavies.size()), reloads (heavies.size()),
          reloadsAgain (heavies.size())
    {
        empty = saveState (plugin);
    }

    ~Bench()
    {
        close();
        playback.stop();
    }

    // `actionsOnly`: the user actions' row alone (a quick look at responsiveness while working
    // on it; the goals of the other rows are not read).
    juce::String run (int reps, double seconds, bool actionsOnly)
    {
        if (const auto error = playback.play ({}, {}, [] { runBlocking (1); }, 10000); error.isNotEmpty())
            return error;
        if (actionsOnly)
        {
            for (int r = 0; r < reps; ++r)
                for (const auto& row : rows)
                    if (row.actions)
                    {
                        std::cerr << "repetition " << r + 1 << "/" << reps << ": " << row.name << std::endl;
                        if (const auto error = userActions (row); error.isNotEmpty())
                            actionFailures.push_back ("repetition " + std::to_string (r + 1) + ": " + error.toStdString());
                    }
            reportActions();
            return {};
        }
        const int numRows = (int) rows.size();
        std::vector<std::vector<Figures>> all ((size_t) numRows);
        for (int r = 0; r < reps; ++r)
            for (int k = 0; k < numRows; ++k)
            {
                // Each repetition starts one row later, so slow drifts of the machine spread over the rows.
                const auto i = (size_t) ((k + r) % numRows);
                std::cerr << "repetition " << r + 1 << "/" << reps << ": " << rows[i].name << std::endl;
                if (rows[i].actions)
                {
                    if (const auto error = userActions (rows[i]); error.isNotEmpty())
                        actionFailures.push_back ("repetition " + std::to_string (r + 1) + ": " + error.toStdString());
                    continue;
                }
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
            if (heavy)
                (row.noise ? openingsWithNoise : openings)[(size_t) row.project].push_back (opening);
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
            // A host loads each heavy project while the editor is open, twice (the two loads are
            // the A/A pair), the empty one between them.
            for (size_t load = 0; load < 2 * heavies.size(); ++load)
            {
                const auto k = load / 2;
                Probing probing;
                if (load > 0)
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
                (load % 2 == 0 ? reloads : reloadsAgain)[k].push_back (reload);
            }
        }
        close();
        return {};
    }

    // The user actions on the full project, through the GUI driver's session, at rest in
    // silence, each timed from its input to the end of the paints it causes. Twice each per
    // repetition (the band's tab twice each time); the state is loaded again at the end.
    juce::String userActions (const Row& row)
    {
        close();
        const auto& full = heavies[(size_t) row.project];
        restoreState (plugin, full.state);
        runBlocking (300);
        if (auto error = playback.play ({}, {}, [] { runBlocking (1); }, 10000); error.isNotEmpty())
            return error;
        if (session == nullptr)
            session = makeGuiSession (plugin, xd, bundlePath);
        if (auto error = session->open ({ 10, 10 }); error.isNotEmpty())
            return error;
        Probing probing;
        juce::String error;
        if (! waitForPanels (full.units, probing))
            error = "the full project's panels did not appear";
        // Every delayed step of the editor has run by then.
        runBlocking (3000);
        for (int pass = 0; pass < 2 && error.isEmpty(); ++pass)
            error = actionsOnce (full);
        session->closeEditor();
        return error;
    }

    juce::String actionsOnce (const Heavy& full)
    {
        auto& driver = *session;
        const auto run = [&] (const juce::String& line)
        {
            const auto e = driver.runAction (line);
            return e.isEmpty() ? e : line + ": " + e;
        };
        const auto at = [this] (juce::Point<int> p) { return designAt (p); };
        const auto find = [&] (const std::function<bool (const BundleProbe::Shown&)>& which) -> std::optional<juce::Rectangle<int>>
        {
            for (const auto& c : driver.bundleProbe().showingComponents())
                if (which (c))
                    return c.screenBounds;
            return std::nullopt;
        };
        const auto units = [&] (int lane)
        { return juce::StringArray::fromTokens (treeValue ("Z_c" + juce::String (lane)).fromFirstOccurrenceOf ("FX:", false, false), " ", "").size(); };

        ResponseMeter meter;
        const auto time = [&] (Action a, const std::function<juce::String()>& action)
        {
            // Half a second at rest first: a user's pause, and the loop's rest share measured.
            meter.measureRest (500);
            juce::String e;
            actionTimes[(int) a].push_back (meter.measure ([&] { e = action(); }, 5000));
            return e;
        };
        const auto clickOn = [&] (const char* id)
        {
            if (auto e = run (juce::String ("until enabled ") + id); e.isNotEmpty())
                return e;
            const auto button = find ([id] (const auto& c) { return c.id == id; });
            return button ? time (id == juce::String ("undo") ? Action::undo : Action::redo,
                                  [&] { return run ("click " + at (button->getCentre())); })
                          : juce::String (id) + " does not show";
        };

        if (treeValue ("Z_f").getIntValue() != 0)
        {
            // Lane 0 expanded, as the coordinates below need.
            if (auto e = clickLaneStrip (false); e.isNotEmpty())
                return e;
            if (auto e = run ("await-tree 3000 Z_f 0"); e.isNotEmpty())
                return e;
            runBlocking (500);
        }
        if (auto e = time (Action::nothing, [] { return juce::String(); }); e.isNotEmpty())
            return e;
        const auto before = units (0);
        if (auto e = time (Action::chooser, [&] { return run ("click 135 585"); }); e.isNotEmpty())
            return e;
        if (auto e = run ("until menu"); e.isNotEmpty())
            return e;
        std::optional<juce::Rectangle<int>> chooser;
        for (const auto& menu : driver.bundleProbe().openMenus())
            for (const auto& item : menu.items)
                if (item.text == "Effect chooser")
                    chooser = item.screenBounds;
        if (! chooser)
            return "the effect chooser did not open";
        // Its first type button: 80 x 28 at (14, 36) in the chooser, 765 wide, centred in its item.
        const auto firstType = juce::Point<int> (chooser->getX() + juce::roundToInt ((chooser->getWidth() - 765 * scale) / 2 + 54 * scale),
                                                 chooser->getY() + juce::roundToInt (50 * scale));
        meter.measureRest (300); // the framework takes no click in a menu's first 250 ms
        if (auto e = time (Action::add, [&] { return run ("click " + at (firstType)); }); e.isNotEmpty())
            return e;
        if (units (0) != before + 1)
            return "the chooser's click added no unit";
        if (auto e = clickOn ("undo"); e.isNotEmpty())
            return e;
        if (auto e = clickOn ("redo"); e.isNotEmpty())
            return e;
        // The unit added at the front: its title strip on the left of lane 0's rack.
        for (const auto& line : { "rclick 157 600", "until item Delete This Device", "wait 300" })
            if (auto e = run (line); e.isNotEmpty())
                return e;
        if (auto e = time (Action::remove, [&] { return run ("menu-click Delete This Device"); }); e.isNotEmpty())
            return e;
        if (units (0) != before)
            return "the panel menu deleted no unit";

        // The first knob that lies inside the window (a rack's view scrolls the others out).
        juce::Rectangle<int> window;
        driver.editorOnScreen (window);
        const auto knob = find ([&] (const auto& c) { return c.type == "8KnobBase" && c.enabled && window.contains (c.screenBounds); });
        if (! knob)
            return "no knob shows";
        const auto tree = pluginStateXml (saveState (plugin))->toString();
        const auto from = knob->getCentre(), to = from + juce::Point<int> (0, -juce::roundToInt (4 * scale));
        if (auto e = run ("press " + at (from)); e.isNotEmpty())
            return e;
        auto e = time (Action::knob, [&] { return run ("move " + at (to)); });
        run ("release " + at (to));
        if (e.isNotEmpty())
            return e;
        if (pluginStateXml (saveState (plugin))->toString() == tree)
            return "the knob's drag step changed nothing";

        // The lowest band's tab (lane 2 expands), then the highest's (lane 0 again).
        for (const bool lowest : { true, false })
            if (auto e2 = time (Action::laneTab, [&] { return clickLaneStrip (lowest); }); e2.isNotEmpty())
                return e2;

        if (preset)
            if (auto e2 = time (Action::presetLoad, [&]
                                {
                                    if (auto e3 = run ("drop 638 300 " + preset->path); e3.isNotEmpty())
                                        return e3;
                                    Probing probing;
                                    return waitForPanels (preset->units, probing) ? juce::String()
                                                                                  : juce::String ("the preset's panels did not appear");
                                });
                e2.isNotEmpty())
                return e2;
        if (! preset)
        {
            // The load below must change the panels, so that their being laid out tells its end.
            restoreState (plugin, empty);
            Probing probing;
            if (! waitForPanels (0, probing))
                return "the empty project's panels did not go after a state load";
            runBlocking (500);
        }
        return time (Action::projectLoad, [&]
                     {
                         if (auto e3 = run ("load " + full.path); e3.isNotEmpty())
                             return e3;
                         Probing probing;
                         return waitForPanels (full.units, probing) ? juce::String() : juce::String ("the project's panels did not appear");
                     });
    }

    // A property of the master tree as the plug-in saves it now.
    juce::String treeValue (const juce::String& name)
    {
        auto xml = pluginStateXml (saveState (plugin));
        const auto* tree = xml != nullptr ? xml->getChildByName ("mastertree") : nullptr;
        return tree != nullptr ? tree->getStringAttribute (name) : juce::String();
    }

    // A click on the strip of the lowest or the highest collapsed lane (the lanes stand in
    // their order from the top), left of its first item (items from x 8, a grip on their left).
    juce::String clickLaneStrip (bool lowest)
    {
        std::optional<juce::Rectangle<int>> strip;
        for (const auto& c : session->bundleProbe().showingComponents())
            if (c.type == "16FX_UnFocusBndPnl" && (! strip || (lowest ? c.screenBounds.getY() > strip->getY() : c.screenBounds.getY() < strip->getY())))
                strip = c.screenBounds;
        if (! strip)
            return "no collapsed lane shows";
        return session->runAction ("click " + designAt ({ strip->getX() + 4, strip->getCentreY() }));
    }

    // A point on the screen in the GUI driver's design coordinates ("X Y").
    juce::String designAt (juce::Point<int> p)
    {
        juce::Rectangle<int> area;
        session->editorOnScreen (area);
        return juce::String ((p.x - area.getX()) / scale, 1) + " " + juce::String ((p.y - area.getY()) / scale, 1);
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
        closeEditorWindow (editor, window);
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
            if (all[(size_t) i].empty())
                continue;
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

        // The figures the goals are set on: differences and ratios within each repetition,
        // and their medians; beside each, the same figure of the A/A pair (the closed row and
        // its twin), the run's own floor.
        const auto row = [&] (int project, bool open, bool noise, bool twin)
        {
            for (int i = 0; i < numRows; ++i)
                if (rows[(size_t) i].project == project && rows[(size_t) i].open == open && rows[(size_t) i].noise == noise
                    && rows[(size_t) i].twin == twin && ! rows[(size_t) i].polling && ! rows[(size_t) i].actions)
                    return i;
            return 0;
        };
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
        std::cout << "Goals: the median over the repetitions; A/A: the same figure of the editor closed against closed again "
                     "(the run's floor). A goal holds when its median is within it and is missed when not; where the A/A figure "
                     "alone is beyond the goal the run is noisy for it and counts neither way (run again at a quieter "
                     "moment).\n";
        for (int k = emptyProject; k < (int) heavies.size(); ++k)
            for (const bool noise : { false, true })
            {
                if (noise && k == emptyProject)
                    continue;
                const auto closed = row (k, false, noise, false), again = row (k, false, noise, true), open = row (k, true, noise, false);
                const auto what = (k == emptyProject ? std::string ("empty project") : heavies[(size_t) k].name) + (noise ? ", noise" : ", silence");
                printGoal ("the editor adds, " + what + " (% of a core; less audio " + fixed (added (open, closed, &Figures::otherPct)) + ")",
                           added (open, closed, &Figures::processPct), added (again, closed, &Figures::processPct), noise ? 4.0 : 1.0, false);
                if (k != emptyProject)
                    printGoal ("the audio thread's median block, open / closed, " + what, ratio (open, closed), ratio (again, closed), 1.03, true);
                else
                    std::cout << "  (the audio thread's median block, open / closed, " << what << ": " << fixed (ratio (open, closed), 3)
                              << "; its 5-75 us blocks are noise, no goal)\n";
            }
        int polling = 0;
        for (int i = 0; i < numRows; ++i)
            if (rows[(size_t) i].polling)
                polling = i;
        std::cout << "  (the GUI driver's polling loop adds, editor closed: "
                  << fixed (added (polling, row (emptyProject, false, false, false), &Figures::processPct))
                  << " % of a core)\n";

        const auto builds = [] (const std::vector<Build>& v, double Build::*what)
        {
            std::vector<double> x;
            for (const auto& b : v)
                x.push_back (b.*what);
            return median (x);
        };
        // The A/A figure of a build: the difference of two measured in the same repetition.
        const auto apart = [] (const std::vector<Build>& a, const std::vector<Build>& b)
        {
            std::vector<double> x;
            for (size_t r = 0; r < std::min (a.size(), b.size()); ++r)
                x.push_back (std::abs (a[r].wallMs - b[r].wallMs));
            return median (x);
        };
        for (size_t k = 0; k < heavies.size(); ++k)
        {
            const auto wall = builds (openings[k], &Build::wallMs);
            printGoal ("opening on " + heavies[k].name + " (" + std::to_string (heavies[k].units)
                           + " unit panels), ms beyond the designed delays to its last panel laid out (" + fixed (wall, 0)
                           + " ms after opening: the content is built 1000 ms after opening and the lanes fill 500 ms after that; "
                             "message thread busy "
                           + fixed (builds (openings[k], &Build::messageCpuMs), 0) + " ms of it, our checks for the panels "
                           + fixed (builds (openings[k], &Build::checksMs), 0) + " ms; A/A: the openings with silence and with noise)",
                       wall - designedDelayMs, apart (openings[k], openingsWithNoise[k]), 300.0, false);
            printGoal (heavies[k].name + " loaded by the host while the editor is open, ms to its panels laid out (message thread busy "
                           + fixed (builds (reloads[k], &Build::messageCpuMs), 0) + " ms, our checks " + fixed (builds (reloads[k], &Build::checksMs), 0)
                           + " ms; A/A: the two loads of a repetition)",
                       builds (reloads[k], &Build::wallMs), apart (reloads[k], reloadsAgain[k]), 300.0, false);
        }
        reportActions();
    }

    static void printGoal (const std::string& what, double value, double floor, double goal, bool isRatio)
    {
        const int places = isRatio ? 3 : 2;
        std::cout << "  " << what << ": median " << fixed (value, places) << ", A/A " << fixed (floor, places) << ", goal at most "
                  << fixed (goal, places) << ": " << verdict (value, floor, goal, isRatio) << "\n";
    }

    void reportActions() const
    {
        if (actionTimes.empty() && actionFailures.empty())
            return;
        const auto stats = [&] (Action a, double Response::*what, bool worst)
        {
            std::vector<double> v;
            if (const auto it = actionTimes.find ((int) a); it != actionTimes.end())
                for (const auto& r : it->second)
                    v.push_back (r.*what);
            return worst ? (v.empty() ? 0.0 : *std::max_element (v.begin(), v.end())) : median (v);
        };
        const auto count = [&] (Action a)
        {
            const auto it = actionTimes.find ((int) a);
            return it != actionTimes.end() ? it->second.size() : (size_t) 0;
        };
        const auto floorMedian = stats (Action::nothing, &Response::busyMs, false), floorWorst = stats (Action::nothing, &Response::busyMs, true);
        std::cout << "User actions on " << heavies[(size_t) rows.back().project].name << " (at rest in silence)"
                  << ": the message thread's busy time each caused from its input to the end of the paints it causes, the GUI "
                     "driver's own work left out (LoopMeter.h); median and worst in ms, and the median wall time to the end of its "
                     "paints. A/A: the same with no input. Goals: median at most "
                  << actionMedianGoalMs << " ms and worst at most " << actionWorstGoalMs << " ms; a load at most " << loadGoalMs
                  << " ms.\n";
        for (const auto& info : actionInfos)
        {
            const auto n = count (info.action);
            if (n == 0)
            {
                std::cout << "  " << info.text << ": not measured" << (info.action == Action::presetLoad ? " (no --preset)" : "") << "\n";
                continue;
            }
            const auto mid = stats (info.action, &Response::busyMs, false), worst = stats (info.action, &Response::busyMs, true);
            std::cout << "  " << info.text << ": " << n << " times, median " << fixed (mid, 1) << " ms, worst " << fixed (worst, 1)
                      << " ms (paints end after " << fixed (stats (info.action, &Response::spanMs, false), 0) << " ms)";
            if (info.action == Action::nothing)
            {
                std::cout << "\n";
                continue;
            }
            std::cout << ", A/A median " << fixed (floorMedian, 1) << " ms, worst " << fixed (floorWorst, 1) << " ms";
            if (info.load)
                std::cout << ", goal median at most " << loadGoalMs << " ms: " << verdict (mid, floorMedian, loadGoalMs, false) << "\n";
            else
            {
                const std::string a = verdict (mid, floorMedian, actionMedianGoalMs, false), b = verdict (worst, floorWorst, actionWorstGoalMs, false);
                std::cout << ", goal median at most " << actionMedianGoalMs << " ms, worst at most " << actionWorstGoalMs << " ms: "
                          << (a == "noisy" || b == "noisy" ? "noisy" : a == "missed" || b == "missed" ? "missed" : "held") << "\n";
            }
        }
        for (const auto& f : actionFailures)
            std::cout << "  not all measured in " << f << "\n";
    }

    juce::AudioPluginInstance& plugin;
    x::Driver& xd;
    const juce::String bundlePath;
    BundleProbe probe;
    LivePlayback playback;
    juce::MemoryBlock empty;
    const std::vector<Heavy> heavies;
    const std::vector<Row> rows;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    const std::optional<Preset> preset;
    const double scale;
    std::vector<std::vector<Build>> openings, openingsWithNoise, reloads, reloadsAgain; // per heavy project
    std::unique_ptr<GuiSession> session;                 // the GUI driver, for the user actions
    std::map<int, std::vector<Response>> actionTimes;     // by Action
    std::vector<std::string> actionFailures;
    juce::Point<int> shownSize;
};

// The number of units in the lanes of a state or preset document of ours; -1 without one.
int unitsInDocument (const juce::XmlElement* xml)
{
    const auto* tree = xml != nullptr ? xml->getChildByName ("mastertree") : nullptr;
    if (tree == nullptr)
        return -1;
    int units = 0;
    for (int lane = 0; lane < 3; ++lane)
        units += juce::StringArray::fromTokens (tree->getStringAttribute ("Z_c" + juce::String (lane)).fromFirstOccurrenceOf ("FX:", false, false), " ", "").size();
    return units;
}

// The number of units in the lanes of a state as the host keeps it; -1 when it holds none.
int unitsInState (const juce::MemoryBlock& hostState)
{
    return unitsInDocument (pluginStateXml (hostState).get());
}
} // namespace

int runEditorCost (const juce::String& bundle, const juce::StringArray& args)
{
    juce::StringArray heavyPaths;
    juce::String presetPath;
    int reps = 7;
    double seconds = 10.0, scale = 1.0;
    bool actionsOnly = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (args[i] == "--heavy") heavyPaths.add (next());
        else if (args[i] == "--reps") reps = juce::jlimit (1, 50, next().getIntValue());
        else if (args[i] == "--seconds") seconds = juce::jlimit (1.0, 600.0, next().getDoubleValue());
        else if (args[i] == "--scale") scale = juce::jlimit (0.3, 3.0, next().getDoubleValue());
        else if (args[i] == "--preset") presetPath = next();
        else if (args[i] == "--actions-only") actionsOnly = true;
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
        h.units = unitsInState (h.state);
        h.name = file.getFileNameWithoutExtension().toStdString();
        h.path = file.getFullPathName();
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

    // The user actions run on the full project (every unit type), or else on the one with the
    // most units.
    int actionsOn = 0;
    for (int k = 0; k < (int) heavies.size(); ++k)
        if (heavies[(size_t) k].name == "editor_full" || (heavies[(size_t) actionsOn].name != "editor_full" && heavies[(size_t) k].units > heavies[(size_t) actionsOn].units))
            actionsOn = k;
    std::optional<Preset> preset;
    if (presetPath.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (presetPath);
        const auto xml = juce::parseXML (file);
        preset = Preset { file.getFullPathName(), unitsInDocument (xml.get()) };
        if (preset->units < 0)
        {
            std::cerr << "cannot read the units of the preset " << presetPath << "\n";
            return 2;
        }
    }

    x::Driver xd;
    if (! xd.isOpen() || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cerr << "editor-cost needs an X display (set DISPLAY)\n";
        return 1;
    }
    // The editor opens at the asked scale whatever the user's own settings hold: the plug-in
    // reads and writes its settings under a home of this run's own.
    const ScratchHome home ("vohost-editor-cost-");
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
        Bench bench (p, xd, bundle, std::move (heavies), actionsOn, std::move (preset), scale);
        error = bench.run (reps, seconds, actionsOnly);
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
