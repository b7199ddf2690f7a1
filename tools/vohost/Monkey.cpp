#include "Monkey.h"

#include "HostCore.h"
#include "HostWindow.h"
#include "LoopMeter.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vohost
{
namespace
{
constexpr double designWidth = 1276.0, designHeight = 836.0;
constexpr double stallMs = 200.0;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// After a state or preset load the host plays on and automates while the editor rebuilds;
// the user waits this long, and until the undo history was cleared, before acting again.
constexpr int settleAfterLoadMs = 2500;
// The longest an action's plug-in time is followed before it is logged as still busy.
constexpr double settleLimitMs = 1500.0;
// A wait of this length runs the loop at rest: its busy share is taken as the rest.
constexpr double restWaitMinMs = 100.0, restWaitMaxMs = 1000.0;
// The wait in which the rest is measured once the editor has settled.
constexpr int restWaitMs = 500;
static_assert (restWaitMs >= restWaitMinMs && restWaitMs <= restWaitMaxMs);
// The copies of the presets a run drops, in its working folder (a preset a monkey saves over
// is never one of the originals).
const char* const presetCopies = "monkey-presets";

// Beside a log: the conditions its run started from (the settings file as the host found it,
// "settings.ini", missing when there was none; the presets as they were copied, "presets").
juce::File startFolderOf (const juce::File& log) { return log.getSiblingFile (log.getFileNameWithoutExtension() + ".start"); }

// Menu items that leave the host (a browser, a file manager): a monkey never picks them.
bool leavesTheHost (const juce::String& item)
{
    return item.startsWith ("Visit ") || item.startsWith ("Go to ") || item == "Bug Report" || item == "Open Preset Folder";
}

juce::String fixed (double v, int places = 3) { return juce::String (v, places); }

// What an action of the script is, for the plug-in's time in the log: its verb, and the key
// for a key ("key ctrl+z"); empty for what gives the editor no input or command (waits, checks,
// the signal at the input).
juce::String actionKind (const juce::String& line)
{
    const auto words = juce::StringArray::fromTokens (line, " \t", "");
    static const juce::StringArray none { "wait", "until", "play", "param", "tree", "await-tree", "menu", "size", "png", "shot",
                                          "state", "settings", "capture" };
    if (words.isEmpty() || none.contains (words[0]))
        return {};
    return words[0] == "key" ? words[0] + " " + words[1] : words[0];
}

// The message thread's heartbeat: a timer of the host's every 10 ms, whose late calls are the
// stalls, each kept with the action during which it came.
class StallWatch : private juce::Timer
{
public:
    struct Stall
    {
        double ms;
        juce::String during;
    };

    void start() { startTimer (10); }
    void stop() { stopTimer(); }
    void setAction (const juce::String& line) { action = line; }
    const std::vector<Stall>& stalls() const noexcept { return found; }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (last > 0.0 && now - last > stallMs)
            found.push_back ({ now - last, action });
        last = now;
    }

    double last = 0.0;
    juce::String action;
    std::vector<Stall> found;
};

// The log: every line reaches the file before the action runs, so a crash leaves it whole.
class Log
{
public:
    explicit Log (const juce::File& f) : file (f)
    {
        file.deleteFile();
        out = std::make_unique<juce::FileOutputStream> (file);
    }

    bool isOpen() const { return out != nullptr && out->openedOk(); }

    void write (const juce::String& line)
    {
        *out << line << "\n";
        out->flush();
    }

    const juce::File file;

private:
    std::unique_ptr<juce::FileOutputStream> out;
};

// What a saved state holds outside the undo history by design: the preset name ("pname",
// which saving a preset under a new name sets), the editor's view in the master tree (the
// expanded lane "Z_f", the scroll positions of the modulation rack "Z_l" and of the three
// lanes "z_m", "z_n", "z_o") and the shaper's hand-off toggle ("Z" of its editor tree
// "edtrvt", flipped at every hand-off of a new shape to the audio thread). Undo leaves them.
// A knob's empty modulation slot ("d1", "d3", "d5": no source) is created as 0 outside the
// history where it is missing, when its panel initialises the knob: missing and 0 are one.
bool isOutsideHistory (const juce::XmlElement& element, const juce::String& attribute)
{
    static const juce::StringArray view { "Z_f", "Z_l", "z_m", "z_n", "z_o" };
    const bool emptySlot = attribute.length() == 2 && juce::CharacterFunctions::isLowerCase (attribute[0])
                           && juce::String ("135").containsChar (attribute[1]) && element.getStringAttribute (attribute) == "0";
    return (element.hasTagName ("ZIZEDEV3") && attribute == "pname") || (element.hasTagName ("mastertree") && view.contains (attribute))
           || (element.hasTagName ("edtrvt") && attribute == "Z") || emptySlot;
}

void removeOutsideHistory (juce::XmlElement& element)
{
    for (int i = element.getNumAttributes(); --i >= 0;)
        if (isOutsideHistory (element, element.getAttributeName (i)))
            element.removeAttribute (element.getAttributeName (i));
    for (auto* child : element.getChildIterator())
        removeOutsideHistory (*child);
}

// A copy of a saved state's tree without what undo leaves as it is.
std::unique_ptr<juce::XmlElement> withoutWhatUndoLeaves (const juce::XmlElement& state)
{
    auto copy = std::make_unique<juce::XmlElement> (state);
    removeOutsideHistory (*copy);
    return copy;
}

// Differences between two XML trees, as "path: attribute a -> b" lines (at most `limit`).
void diffXml (const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& path, juce::StringArray& out, int limit)
{
    if (out.size() >= limit)
        return;
    const auto here = path + "/" + a.getTagName()
                      + (a.hasAttribute ("id") ? "[" + a.getStringAttribute ("id") + "]" : juce::String());
    if (a.getTagName() != b.getTagName())
    {
        out.add (here + ": element " + a.getTagName() + " -> " + b.getTagName());
        return;
    }
    std::set<juce::String> names;
    for (int i = 0; i < a.getNumAttributes(); ++i)
        names.insert (a.getAttributeName (i));
    for (int i = 0; i < b.getNumAttributes(); ++i)
        names.insert (b.getAttributeName (i));
    for (const auto& n : names)
    {
        const auto va = a.hasAttribute (n) ? "\"" + a.getStringAttribute (n).substring (0, 60) + "\"" : juce::String ("(none)");
        const auto vb = b.hasAttribute (n) ? "\"" + b.getStringAttribute (n).substring (0, 60) + "\"" : juce::String ("(none)");
        if (a.getStringAttribute (n) != b.getStringAttribute (n) || a.hasAttribute (n) != b.hasAttribute (n))
            if (out.size() < limit)
                out.add (here + ": " + n + " " + va + " -> " + vb);
    }
    if (a.getAllSubText() != b.getAllSubText() && a.getNumChildElements() == 0 && b.getNumChildElements() == 0)
        out.add (here + ": text differs");
    const int na = a.getNumChildElements(), nb = b.getNumChildElements();
    if (na != nb)
        out.add (here + ": " + juce::String (na) + " -> " + juce::String (nb) + " children");
    for (int i = 0; i < juce::jmin (na, nb); ++i)
        diffXml (*a.getChildElement (i), *b.getChildElement (i), here, out, limit);
}

class Monkey
{
public:
    Monkey (MonkeyHost& h, juce::int64 seed, double actionsPerSecond, const juce::File& logFile, const juce::File& presets)
        : host (h), random (seed), rate (actionsPerSecond), log (logFile), presetFolder (presets)
    {
    }

    juce::String generate (double seconds)
    {
        if (! log.isOpen())
            return "cannot write the log " + log.file.getFullPathName();
        if (const auto error = begin(); error.isNotEmpty())
            return error;
        parameters = host.hostedPlugin().getParameters();
        const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * seconds;
        double due = juce::Time::getMillisecondCounterHiRes();
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            if (const auto error = step(); error.isNotEmpty())
                return finish (error);
            // The pace: what is left of this action's share of time runs the loop.
            due += 1000.0 / rate;
            const auto now = juce::Time::getMillisecondCounterHiRes();
            if (due > now)
                act ("wait " + juce::String (juce::roundToInt (due - now)));
            else
                due = now;
        }
        return finish ({});
    }

    // The log's lines as they stand (its start included), in the folder the run was made in
    // (the presets it dropped are copies there).
    juce::String replay (const juce::StringArray& lines)
    {
        if (! log.isOpen())
            return "cannot write the log " + log.file.getFullPathName();
        stalls.start();
        log.write ("# the replay of a monkey's log");
        log.write ("!begin");
        for (const auto& line : lines)
        {
            const auto t = line.trim();
            if (t.isEmpty() || t.startsWith ("#") || t == "!begin")
                continue;
            if (t == "!end")
                break;
            if (t == "!history")
                historyStarts();
            else if (t == "!step")
                noteStep();
            else if (const auto error = act (line.trimStart()); error.isNotEmpty() && error.startsWith ("fatal"))
                return finish (error);
        }
        return finish ({});
    }

private:
    juce::String begin()
    {
        stalls.start();
        log.write ("# monkey log: vohost gui <bundle> [--state-in STATE] \"monkey-replay " + log.file.getFileName()
                   + "\" runs it again");
        log.write ("!begin");
        if (const auto error = keepStartConditions(); error.isNotEmpty())
            return error;
        if (const auto error = act ("until content"); error.isNotEmpty())
            return "the editor's content did not appear: " + error;
        act ("play noise");
        firstBlock = host.livePlayback().blocksPlayed();
        // The editor clears the undo history once its content has settled (and the rest is
        // measured then).
        settle();
        return {};
    }

    // The settings file as the host found it and the presets copied for the run, kept beside
    // the log for its replays (restoreMonkeyStart puts them back).
    juce::String keepStartConditions()
    {
        const auto start = startFolderOf (log.file);
        const auto cannot = [] (const juce::File& f) { return "cannot keep the run's start in " + f.getFullPathName(); };
        if (! start.deleteRecursively() || ! start.getChildFile ("presets").createDirectory())
            return cannot (start);
        if (const auto settings = host.settingsAsFound())
            if (! start.getChildFile ("settings.ini").replaceWithData (settings->getData(), settings->getSize()))
                return cannot (start.getChildFile ("settings.ini"));
        if (presetFolder == juce::File())
            return {};
        for (const auto& f : presetFolder.findChildFiles (juce::File::findFiles, false, "*.vozrv3"))
        {
            const auto copy = juce::File::getCurrentWorkingDirectory().getChildFile (presetCopies).getChildFile (f.getFileName());
            copy.getParentDirectory().createDirectory();
            if (! f.copyFileTo (copy) || ! f.copyFileTo (start.getChildFile ("presets").getChildFile (f.getFileName())))
                return cannot (copy);
            presets.add (juce::String (presetCopies) + "/" + f.getFileName());
        }
        return {};
    }

    // One action (a line of the script), logged before it runs. Errors of the driver (a menu
    // that closed before its item was clicked) are noted and the run goes on; a window that
    // is gone is fatal.
    juce::String act (const juce::String& line)
    {
        log.write (line);
        stalls.setAction (line);
        juce::String error;
        const auto kind = actionKind (line);
        if (kind.isEmpty())
        {
            // A short wait is the loop at rest (the last action has settled): its busy share is
            // the rest. (The long one after a load holds the editor's rebuild.)
            const auto busy = loopBusyMs(), start = juce::Time::getMillisecondCounterHiRes();
            error = host.runAction (line);
            const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
            if (line.startsWith ("wait ") && ms >= restWaitMinMs && ms <= restWaitMaxMs)
                response.setRest ((loopBusyMs() - busy) / ms);
        }
        else
        {
            const auto r = response.measure ([&] { error = host.runAction (line); }, settleLimitMs);
            log.write ("# plug-in time: " + kind + " " + fixed (r.busyMs, 1) + " ms (until its paints end " + fixed (r.spanMs, 0) + " ms"
                       + (r.settled ? juce::String() : ", still busy then") + ")");
            pluginTimes[kind].push_back (r.busyMs);
        }
        if (error.isNotEmpty())
            log.write ("# not done: " + error);
        juce::Rectangle<int> area;
        if (! host.editorOnScreen (area))
            return "fatal: the editor's window is gone after " + line;
        return {};
    }

    // The tree the saved state holds now, as text, without what undo leaves as it is.
    juce::String treeText()
    {
        auto xml = pluginStateXml (saveState (host.hostedPlugin()));
        return xml != nullptr ? withoutWhatUndoLeaves (*xml)->toString (juce::XmlElement::TextFormat().withoutHeader()) : juce::String();
    }

    // The undo history begins here (the start, or after a load): the trees before each later
    // action are what undoing as far as it goes may come back to.
    void historyStarts()
    {
        log.write ("!history");
        historyTree = treeText();
        treesSinceHistory.clear();
        treesSinceHistory[historyTree.hashCode64()] = stepsTaken;
    }

    void noteStep()
    {
        // When the history empties or fills, for a reader of the log.
        if (const bool on = undoEnabled(); on != undoShown)
            log.write ((undoShown = on) ? "# Undo enabled" : "# Undo disabled");
        log.write ("!step");
        ++stepsTaken;
        treesSinceHistory.emplace (treeText().hashCode64(), stepsTaken);
    }

    // After a load: the host plays on (and automates, now and then) while the editor rebuilds;
    // then the user waits until the undo history was cleared before acting again. The loop's
    // rest is measured then, for the project as it now stands.
    void settle()
    {
        act ("wait " + juce::String (settleAfterLoadMs));
        for (int i = 0; i < 50 && undoEnabled(); ++i)
            act ("wait 100");
        if (undoEnabled() || powerIsOff())
        {
            // No sign that the history was cleared: the load did not take (a drop while a
            // menu held the input), or Master Power off hides it. The history goes on.
            log.write ("# the undo history was not seen cleared: it goes on");
            treesSinceHistory.emplace (treeText().hashCode64(), stepsTaken);
        }
        else
            historyStarts();
        measureRest();
    }

    // The loop at rest, the editor settled: what its meters, timers and paints take while
    // nothing happens is left out of the actions' times from here on. Without a measure the
    // rest would be 0, and on a project whose editor is never that quiet every action would
    // run to its limit (and leave no wait that renews it); a load changes what the editor does
    // at rest. (A replay measures it in the same logged wait.)
    void measureRest()
    {
        act ("wait " + juce::String (restWaitMs));
        log.write ("# the loop at rest: busy " + fixed (100.0 * response.rest(), 1) + " % of the time");
    }

    // Master Power off disables the editor's sections, the top bar's Undo among them, as
    // designed: a user switches it back on to go on.
    bool powerIsOff()
    {
        auto* power = findParameter (host.hostedPlugin(), "Z_q");
        return power != nullptr && power->getValue() < 0.5f;
    }

    bool undoEnabled()
    {
        for (const auto& c : host.bundleProbe().showingComponents())
            if (c.id == "undo")
                return c.enabled;
        return false;
    }

    struct View
    {
        juce::Rectangle<int> area;
        double scale = 1.0;
        std::vector<juce::Rectangle<double>> controls; // design coordinates
        bool textFocused = false; // a text field has the keyboard focus
        std::vector<BundleProbe::Menu> menus;
    };

    View look()
    {
        View v;
        host.editorOnScreen (v.area);
        v.scale = v.area.getWidth() / designWidth;
        const juce::Rectangle<double> design (0.0, 0.0, designWidth, designHeight);
        for (const auto& c : host.bundleProbe().showingComponents())
        {
            const auto b = c.screenBounds.toDouble();
            const juce::Rectangle<double> d ((b.getX() - v.area.getX()) / v.scale, (b.getY() - v.area.getY()) / v.scale,
                                             b.getWidth() / v.scale, b.getHeight() / v.scale);
            v.textFocused = v.textFocused || (c.focused && c.type.find ("TextEditor") != std::string::npos);

            if (c.enabled && d.getWidth() >= 3.0 && d.getHeight() >= 3.0 && d.getWidth() <= 320.0 && d.getHeight() <= 200.0
                && design.intersects (d))
                v.controls.push_back (d);
        }
        v.menus = host.bundleProbe().openMenus();
        return v;
    }

    double uniform (double lo, double hi) { return lo + (hi - lo) * random.nextDouble(); }
    int below (int n) { return n > 0 ? random.nextInt (n) : 0; }
    bool chance (double p) { return random.nextDouble() < p; }

    static constexpr juce::Point<double> powerButton { 19.0, 17.0 }; // design coordinates

    juce::String at (juce::Point<double> p) { return fixed (p.x, 1) + " " + fixed (p.y, 1); }

    // A point on a control (mostly near its middle), or anywhere over the window and a little
    // beyond it.
    juce::Point<double> somewhere (const View& v, double onControl = 0.8)
    {
        if (! v.controls.empty() && chance (onControl))
        {
            const auto& r = v.controls[(size_t) below ((int) v.controls.size())];
            return { r.getCentreX() + uniform (-0.4, 0.4) * r.getWidth(), r.getCentreY() + uniform (-0.4, 0.4) * r.getHeight() };
        }
        return { uniform (-10.0, designWidth + 10.0), uniform (-10.0, designHeight + 10.0) };
    }

    // Now and then a modifier held through a click or a drag (a reset, a fine drag).
    juce::String modifiers()
    {
        static const char* held[] = { " ctrl", " shift", " alt", " ctrl+shift" };
        return chance (0.15) ? juce::String (held[below (4)]) : juce::String();
    }

    juce::String randomText()
    {
        juce::String text;
        const int length = 1 + below (chance (0.2) ? 60 : 8);
        for (int i = 0; i < length; ++i)
        {
            const auto c = (juce::juce_wchar) (chance (0.5) ? "0123456789.-+e "[below (15)] : 0x21 + below (0x7e - 0x21 + 1));
            text << juce::String::charToString (c);
        }
        return text.trim().isEmpty() ? juce::String ("0") : text.trimStart();
    }

    juce::String randomKey()
    {
        static const juce::StringArray keys { "return", "escape", "tab", "shift+tab", "backspace", "delete", "left", "right",
                                              "up", "down", "home", "end", "pageup", "pagedown", "space", "ctrl+z",
                                              "ctrl+shift+z", "ctrl+y", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "a", "z", "1",
                                              "0", "minus", "period", "shift+up", "shift+down", "ctrl+z", "ctrl+shift+z" };
        return keys[below (keys.size())];
    }

    juce::String pickMenuItem (const View& v)
    {
        const auto& menu = v.menus.back();
        juce::StringArray items;
        for (const auto& item : menu.items)
            if (item.enabled && item.text.isNotEmpty() && ! leavesTheHost (item.text))
                items.add (item.text);
        if (items.isEmpty())
            return act ("key escape");
        return act ("menu-click " + items[below (items.size())]);
    }

    // Waits (the loop running) until `count` menus are open, up to `ms`; logged as the wait it
    // took.
    bool menusOpen (size_t count, int ms)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        while (host.bundleProbe().openMenus().size() < count)
        {
            if (juce::Time::getMillisecondCounterHiRes() - start > ms)
                break;
            runLoopFor (20);
        }
        // Logged as the wait it took, for a replay.
        log.write ("wait " + juce::String (juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - start)));
        return host.bundleProbe().openMenus().size() >= count;
    }

    juce::String automate()
    {
        if (parameters.isEmpty())
            return {};
        const auto id = [&] (int i) { return parameterId (*parameters[i]); };
        if (chance (0.3))
        {
            // A ramp, as automation playing back writes it.
            const int p = below (parameters.size());
            const double from = random.nextDouble(), to = random.nextDouble();
            for (int i = 0; i <= 8; ++i)
            {
                if (auto e = act ("set " + id (p) + " " + fixed (from + (to - from) * i / 8.0, 4)); e.isNotEmpty())
                    return e;
                act ("wait 30");
            }
            return {};
        }
        for (int i = 1 + below (4); --i >= 0;)
            if (auto e = act ("set " + id (below (parameters.size())) + " " + fixed (random.nextDouble(), 4)); e.isNotEmpty())
                return e;
        return {};
    }

    juce::String play()
    {
        static const char* signals[] = { "noise", "sine", "silence", "impulse" };
        juce::String line = "play ";
        const juce::String kind = signals[signalTurn++ % 4];
        if (kind == "sine")
            line << "sine:" << fixed (std::exp (uniform (std::log (30.0), std::log (12000.0))), 1) << ":" << fixed (uniform (-40.0, 0.0), 1);
        else
            line << kind;
        if (chance (0.4))
            for (int i = 1 + below (4); --i >= 0;)
                line << (chance (0.7) ? " note:" : " cc:") << (36 + below (60)) << ":" << (1 + below (127)) << "@" << below (1500);
        return act (line);
    }

    // The project saved and loaded back, or a preset dropped on the editor.
    juce::String load()
    {
        if (! presets.isEmpty() && chance (0.5))
        {
            const auto p = juce::Point<double> (uniform (20.0, designWidth - 20.0), uniform (60.0, designHeight - 20.0));
            return act ("drop " + at (p) + " " + presets[below (presets.size())]);
        }
        return act ("reload");
    }

    juce::String afterLoad()
    {
        // The host's automation goes on while the editor rebuilds.
        if (chance (0.6))
            if (auto e = automate(); e.isNotEmpty())
                return e;
        settle();
        return {};
    }

    juce::String step()
    {
        noteStep();
        const auto v = look();

        if (! v.menus.empty() && chance (0.7))
            return chance (0.8) ? pickMenuItem (v) : act ("key escape");
        if (powerIsOff() && chance (0.3))
            return act ("click " + at (powerButton));

        struct Choice
        {
            double weight;
            int what;
        };
        enum
        {
            click, clickAnywhere, dclick, rclick, drag, wheel, key, type, hold, move, undoRun, automation,
            playSignal, loadState, resize, dragWhileLoading
        };
        const Choice choices[] = { { 20, click }, { 5, clickAnywhere }, { 7, dclick }, { 6, rclick }, { 14, drag },
                                   { 6, wheel }, { 7, key }, { v.textFocused ? 30.0 : 2.0, type }, { 2, hold }, { 3, move },
                                   { 2, undoRun }, { 8, automation }, { 2, playSignal }, { 1.5, loadState }, { 1, resize },
                                   { 0.7, dragWhileLoading } };
        double total = 0.0;
        for (const auto& c : choices)
            total += c.weight;
        double r = uniform (0.0, total);
        int what = click;
        for (const auto& c : choices)
            if ((r -= c.weight) <= 0.0)
            {
                what = c.what;
                break;
            }

        switch (what)
        {
            case click:
                return act ("click " + at (somewhere (v, 1.0)) + modifiers());
            case clickAnywhere:
                return act ("click " + at (somewhere (v, 0.0)));
            case dclick:
                return act ("dclick " + at (somewhere (v)) + modifiers());
            case rclick:
                return act ("rclick " + at (somewhere (v)));
            case drag:
            {
                const auto from = somewhere (v);
                const double length = std::exp (uniform (0.0, std::log (1600.0))), angle = uniform (0.0, juce::MathConstants<double>::twoPi);
                const juce::Point<double> to (from.x + length * std::cos (angle), from.y + length * std::sin (angle));
                const auto mod = modifiers();
                return act ("drag " + at (from) + " " + at (to) + " " + juce::String (40 + below (900)) + mod);
            }
            case wheel:
                return act ("wheel " + at (somewhere (v)) + " " + juce::String ((chance (0.5) ? 1 : -1) * (1 + below (chance (0.2) ? 30 : 4))));
            case key:
                return act ("key " + randomKey() + (chance (0.2) ? " " + juce::String (2 + below (6)) : juce::String()));
            case type:
            {
                if (auto e = act ("type " + randomText()); e.isNotEmpty())
                    return e;
                return chance (0.6) ? act (chance (0.8) ? "key return" : "key escape") : juce::String();
            }
            case hold:
                return act ("hold " + at (somewhere (v)) + " " + juce::String (100 + below (1200)));
            case move:
                return act ("move " + at (somewhere (v, 0.6)));
            case undoRun:
                return act ((chance (0.7) ? "key ctrl+z " : "key ctrl+shift+z ") + juce::String (1 + below (20)));
            case automation:
                return automate();
            case playSignal:
                return play();
            case loadState:
            {
                if (auto e = load(); e.isNotEmpty())
                    return e;
                return afterLoad();
            }
            case resize:
            {
                if (auto e = act ("click 412 16"); e.isNotEmpty())
                    return e;
                if (! menusOpen (1, 1500))
                    return {};
                if (auto e = act ("menu-click Resize"); e.isNotEmpty())
                    return e;
                menusOpen (2, 1500);
                const auto menus = host.bundleProbe().openMenus();
                if (menus.size() < 2)
                    return act ("key escape");
                const auto& items = menus.back().items;
                return items.empty() ? act ("key escape") : act ("menu-click " + items[(size_t) below ((int) items.size())].text);
            }
            case dragWhileLoading:
            {
                // A load while the mouse button holds a control.
                const auto from = somewhere (v, 1.0);
                const juce::Point<double> to (from.x + uniform (-300.0, 300.0), from.y + uniform (-300.0, 300.0));
                if (auto e = act ("press " + at (from)); e.isNotEmpty())
                    return e;
                act ("move " + at ((from + to) * 0.5));
                if (auto e = load(); e.isNotEmpty())
                    return e;
                act ("move " + at (to));
                act ("wait " + juce::String (below (1500)));
                if (auto e = act ("release " + at (to)); e.isNotEmpty())
                    return e;
                return afterLoad();
            }
            default:
                return {};
        }
    }

    // The checks after the run (each failure a line of the result).
    juce::String finish (const juce::String& runError)
    {
        juce::StringArray failures;
        if (runError.isNotEmpty())
            failures.add (runError);
        log.write ("# the run ends after " + juce::String (stepsTaken) + " actions; the checks follow");
        log.write ("!end");
        // Where nothing can be undone (Master Power off), the tree stays as the last action left it.
        treesSinceHistory.emplace (treeText().hashCode64(), stepsTaken + 1);
        act ("key escape");
        act ("key escape");
        act ("wait 500");
        stalls.stop();

        // Assertions.
        if (const auto assertions = host.bundleProbe().failedAssertions())
        {
            for (const auto& [site, hits] : assertions->sites)
                log.write ("# assertion failed at " + juce::String (site) + " (" + juce::String (hits) + "x)");
            if (assertions->total > 0)
                failures.add (juce::String (assertions->total) + " framework assertions failed (see the log)");
        }
        else
            log.write ("# assertions not counted: the bundle is not built to count them (VoZorve3Checked)");

        // The audio: non-finite output, block times.
        auto& playback = host.livePlayback();
        if (playback.nonFiniteBlocks() > 0)
            failures.add (juce::String (playback.nonFiniteBlocks()) + " output blocks held samples that are not finite (the first: block "
                          + juce::String (playback.firstNonFiniteBlock()) + ")");
        auto micros = playback.blockMicrosFrom (firstBlock);
        if (! micros.empty())
        {
            // Every block's time, one a line (microseconds), beside the log.
            juce::String times;
            for (const auto m : micros)
                times << juce::String (m, 1) << "\n";
            log.file.withFileExtension (".blocks").replaceWithText (times);
            const auto blockMicros = 1.0e6 * blockSize / sampleRate;
            const auto over = std::count_if (micros.begin(), micros.end(), [&] (float m) { return m > blockMicros; });
            std::sort (micros.begin(), micros.end());
            log.write ("# audio blocks: " + juce::String ((int) micros.size()) + ", median " + fixed (micros[micros.size() / 2], 0)
                       + " us, 99th percentile " + fixed (micros[micros.size() * 99 / 100], 0) + " us, longest "
                       + fixed (micros.back(), 0) + " us, " + juce::String ((int) over) + " longer than a block ("
                       + fixed (blockMicros, 0) + " us)");
        }
        for (auto& [kind, times] : pluginTimes)
        {
            std::sort (times.begin(), times.end());
            log.write ("# plug-in time of " + kind + ": " + juce::String ((int) times.size()) + " actions, median "
                       + fixed (times[times.size() / 2], 1) + " ms, worst " + fixed (times.back(), 1) + " ms");
        }
        for (const auto& s : stalls.stalls())
            log.write ("# message thread stalled " + fixed (s.ms, 0) + " ms during: " + s.during);
        log.write ("# message-thread stalls over 200 ms: " + juce::String ((int) stalls.stalls().size()));

        if (runError.isEmpty())
        {
            if (const auto e = checkSavedState(); e.isNotEmpty())
                failures.add (e);
            if (const auto e = checkUndo(); e.isNotEmpty())
                failures.add (e);
        }
        log.write (failures.isEmpty() ? "# passed" : "# FAILED: " + failures.joinIntoString ("; "));
        return failures.joinIntoString ("; ");
    }

    // The state saved now, loaded into a fresh instance: it saves the same tree back and, from
    // the same start (both prepared anew, the transport at zero), renders the same audio.
    juce::String checkSavedState()
    {
        host.livePlayback().stop();
        auto& plugin = host.hostedPlugin();
        const auto state = saveState (plugin);
        // Kept beside the log, for a closer look (vohost process --state-in takes it).
        log.file.withFileExtension (".state").replaceWithData (state.getData(), state.getSize());
        if (auto xml = pluginStateXml (state))
            xml->writeTo (log.file.withFileExtension (".xml"));
        auto fresh = loadPrepared (host.bundlePath(), sampleRate, blockSize);
        auto twin = loadPrepared (host.bundlePath(), sampleRate, blockSize);
        if (fresh.instance == nullptr || twin.instance == nullptr)
            return "a fresh instance did not load: " + fresh.error + twin.error;
        // All prepared anew, then given the time the plug-in takes to rebuild its lanes and its
        // modulation rack on its own message thread after a restore (as the host tests do).
        plugin.releaseResources();
        plugin.prepareToPlay (sampleRate, blockSize);
        restoreState (*fresh.instance, state);
        restoreState (*twin.instance, state);
        runLoopFor (2500);
        auto mine = pluginStateXml (state), theirs = pluginStateXml (saveState (*fresh.instance));
        if (mine == nullptr || theirs == nullptr)
            return "the saved state holds no tree";
        // An empty preset name loads as "Preset" (the name the top bar shows for it).
        if (mine->getStringAttribute ("pname").isEmpty() && mine->hasAttribute ("pname"))
            mine->setAttribute ("pname", "Preset");
        juce::StringArray diffs;
        diffXml (*mine, *theirs, {}, diffs, 10);
        for (const auto& d : diffs)
            log.write ("# fresh instance saves back: " + d);
        if (! diffs.isEmpty())
            return "a fresh instance given the saved state saves another tree back (see the log)";

        const auto input = makeNoise (3 * (int) sampleRate, 2, 7, 0.25f);
        const auto renderFrom = [&] (juce::AudioPluginInstance& p)
        {
            // A block with the transport stopped, then the render from the start with it
            // playing: its first block resets every unit and source in each instance alike.
            p.setPlayHead (nullptr);
            juce::AudioBuffer<float> silence (2, blockSize);
            silence.clear();
            render (p, silence, nullptr, {}, { sampleRate, blockSize, false });
            TransportPlayHead head (sampleRate);
            p.setPlayHead (&head);
            auto out = render (p, input, nullptr, {}, { sampleRate, blockSize, false });
            p.setPlayHead (nullptr);
            return out;
        };
        const auto a = renderFrom (plugin), b = renderFrom (*fresh.instance), c = renderFrom (*twin.instance);
        fresh.instance->releaseResources();
        twin.instance->releaseResources();
        // Random by design (a source's jitter, a gate's probability), two fresh instances need
        // not match sample for sample either: the levels of each channel over the last two
        // seconds must, within 1 dB and twice what the two fresh instances differ by.
        double worst = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
            {
                const double d = std::abs ((double) a.getSample (ch, i) - (double) b.getSample (ch, i));
                worst = std::isfinite (d) ? juce::jmax (worst, d) : 1.0e9;
            }
        juce::String levels;
        bool same = true;
        const int from = (int) sampleRate, count = a.getNumSamples() - from;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto la = rmsDb (a, ch, from, count), lb = rmsDb (b, ch, from, count), lc = rmsDb (c, ch, from, count);
            levels << " channel " << ch << ": " << fixed (la, 2) << " / " << fixed (lb, 2) << " / " << fixed (lc, 2) << " dB;";
            same = same && (std::abs (la - lb) <= 1.0 + 2.0 * std::abs (lb - lc) || (la < -120.0 && lb < -120.0));
        }
        log.write ("# fresh instances render (levels this / fresh / another fresh):" + levels + " largest sample difference "
                   + juce::String (worst));
        if (! same)
            return "a fresh instance given the saved state renders other audio (levels" + levels + ")";
        return {};
    }

    // Undo as far as the history goes (the Undo button until it is disabled): the tree comes
    // back to one the project had before an action since the history began.
    juce::String checkUndo()
    {
        juce::Point<int> undo;
        const auto findUndo = [&]
        {
            for (const auto& c : host.bundleProbe().showingComponents())
                if (c.id == "undo")
                    return std::optional<BundleProbe::Shown> (c);
            return std::optional<BundleProbe::Shown>();
        };
        int presses = 0;
        for (int quietChecks = 0; quietChecks < 3 && presses < 5000;)
        {
            const auto button = findUndo();
            juce::Rectangle<int> area;
            if (! button || ! host.editorOnScreen (area))
                return "the Undo button does not show";
            if (button->enabled)
            {
                quietChecks = 0;
                const auto c = button->screenBounds.getCentre() - area.getPosition();
                const auto s = designWidth / area.getWidth();
                act ("click " + fixed (c.x * s, 1) + " " + fixed (c.y * s, 1));
                ++presses;
            }
            else if (powerIsOff())
            {
                log.write ("# Master Power is off: the sections, Undo among them, are disabled (as designed)");
                break;
            }
            else
            {
                ++quietChecks; // the buttons follow the history every 300 ms
                act ("wait 400");
            }
        }
        log.write ("# undo pressed " + juce::String (presses) + " times");
        const auto now = treeText();
        const auto found = treesSinceHistory.find (now.hashCode64());
        if (found != treesSinceHistory.end())
        {
            log.write ("# undo came back to the tree before action " + juce::String (found->second)
                       + (found->second == treesSinceHistory.begin()->second || now == historyTree ? " (where the history began)" : ""));
            return {};
        }
        auto a = juce::parseXML (historyTree), b = juce::parseXML (now);
        juce::StringArray diffs;
        if (a != nullptr && b != nullptr)
            diffXml (*a, *b, {}, diffs, 20);
        for (const auto& d : diffs)
            log.write ("# undone tree against where the history began: " + d);
        return "undoing as far as the history goes gave a tree the project never had (see the log)";
    }

    MonkeyHost& host;
    juce::Random random;
    double rate;
    Log log;
    juce::File presetFolder;
    juce::StringArray presets;
    StallWatch stalls;
    ResponseMeter response;
    std::map<juce::String, std::vector<double>> pluginTimes; // by kind of action
    juce::Array<juce::AudioProcessorParameter*> parameters;
    int signalTurn = 1; // noise plays from the start
    int stepsTaken = 0;
    bool undoShown = false;
    std::uint64_t firstBlock = 0;
    juce::String historyTree;
    std::map<juce::int64, int> treesSinceHistory; // tree hash -> the action it came before
};
} // namespace

juce::String runMonkey (MonkeyHost& host, const juce::StringArray& words, bool replay)
{
    if (replay)
    {
        const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (words[0]);
        juce::StringArray lines;
        file.readLines (lines);
        if (lines.isEmpty())
            return "cannot read the log " + words[0];
        Monkey monkey (host, 0, 1.0, file.getSiblingFile (file.getFileNameWithoutExtension() + ".replay.log"), {});
        return monkey.replay (lines);
    }

    const auto seconds = words[0].getDoubleValue();
    const auto seed = words[1].getLargeIntValue();
    if (! isNumberText (words[0]) || seconds <= 0.0 || seconds > 24 * 3600.0 || ! words[1].containsOnly ("0123456789") || words[1].isEmpty())
        return "monkey SECONDS SEED [--rate N] [--log FILE] [--presets DIR]";
    double rate = 4.0;
    juce::String logPath = "monkey-" + words[1] + ".log", presets;
    for (int i = 2; i < words.size(); ++i)
    {
        if (words[i] == "--rate" && i + 1 < words.size())
            rate = juce::jlimit (0.1, 100.0, words[++i].getDoubleValue());
        else if (words[i] == "--log" && i + 1 < words.size())
            logPath = words[++i];
        else if (words[i] == "--presets" && i + 1 < words.size())
            presets = words[++i];
        else
            return "unknown monkey option " + words[i];
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    Monkey monkey (host, seed, rate, cwd.getChildFile (logPath), presets.isNotEmpty() ? cwd.getChildFile (presets) : juce::File());
    return monkey.generate (seconds);
}

juce::String restoreMonkeyStart (const juce::String& logPath)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto start = startFolderOf (cwd.getChildFile (logPath));
    if (! start.isDirectory())
    {
        std::cerr << "warning: " << start.getFullPathName() << " is missing: the replay starts from the folder as it is\n";
        return {};
    }
    const auto settings = settingsFile(), kept = start.getChildFile ("settings.ini");
    if (kept.existsAsFile())
    {
        if (! settings.getParentDirectory().createDirectory() || ! kept.copyFileTo (settings))
            return "cannot put back the settings file " + settings.getFullPathName();
    }
    else if (! settings.deleteFile())
        return "cannot remove the settings file " + settings.getFullPathName();
    for (const auto& f : start.getChildFile ("presets").findChildFiles (juce::File::findFiles, false))
    {
        const auto copy = cwd.getChildFile (presetCopies).getChildFile (f.getFileName());
        if (! copy.getParentDirectory().createDirectory() || ! f.copyFileTo (copy))
            return "cannot put back the preset copy " + copy.getFullPathName();
    }
    return {};
}
} // namespace vohost
