// The GUI driver of our host: the plug-in's editor in a real window on the X display, driven
// by a script of user actions, with the message loop running between them.
//
//   vohost gui <bundle> [--scale S] [--state-in f] [--open-after MS] [--attach-after MS]
//                       [--state-out f] [--settings-out f] [--at X Y] [--script file] [action]...
//
// --scale writes the editor's opening scale into the settings file before the plug-in loads.
// --state-in takes a state as a host saves it or one in the plug-in's own format (a golden state).
// --open-after runs the message loop MS milliseconds (default 100) between restoring the state
// and opening the editor, as a host that loads a project long before the editor is opened.
// --attach-after runs it MS milliseconds (default 0) between making the editor and putting it
// in its window, as a host that attaches the plug-in's view late.
// The run fails when the plug-in moved or resized its window (the host's side of it) from a
// thread other than the host's message thread.
// Actions come one per argument and then one per line of the script file (blank lines and
// lines starting with # are skipped). Coordinates are design coordinates of the editor
// (1276 x 836), mapped to the screen by the editor window's current width.
//
//   wait MS                      runs the message loop for MS milliseconds
//   until CONDITION              runs the message loop until the condition holds (an error after
//                                30 s); CONDITION is one of
//                                  colour X Y W H RRGGBB N [T]   at least N pixels of a design
//                                                     rectangle on the screen lie within T
//                                                     (default 2) of the colour in every channel
//                                                     (a display has drawn it; a larger T takes
//                                                     the blended edges of thin lines)
//                                  content            the editor's content is built (its top bar's
//                                                     "Save As" button shows)
//                                  shown NAME | gone NAME   a component whose id, name or class
//                                                     is NAME shows | none shows
//                                  text NAME = TEXT   such a label or button shows TEXT, or such
//                                                     a slider's value pop-up does, or such a
//                                                     component's accessible title reads TEXT
//                                  focus NAME         such a component has the keyboard focus
//                                  enabled NAME | disabled NAME   such a component is enabled | disabled
//                                  menu | no-menu     a popup menu is open | none is
//                                  item TEXT          an open menu has an item with that text
//                                  size W H           the editor window is W x H pixels
//                                  param NAME = VALUE the host's normalised value (within 0.001)
//                                  settings KEY = VALUE   the settings file holds it
//                                  file PATH          the file exists
//                                  still [X Y W H]    the editor's picture on the screen (or that
//                                                     of a design rectangle: the meters move
//                                                     while audio plays) is the same in three
//                                                     captures 50 ms apart (its repaints have
//                                                     reached the screen)
//   move X Y                     moves the pointer
//   click X Y [MOD] | rclick X Y [MOD] | dclick X Y [MOD]   MOD: modifier keys held through the
//                                clicks (ctrl, shift, alt, or joined: ctrl+shift)
//   hold X Y MS                  presses, holds MS milliseconds, releases
//   drag X1 Y1 X2 Y2 [MS [MOD]]  presses at 1, moves to 2 over MS (default 300), releases (MOD
//                                as for click)
//   press X Y | release X Y      moves there and presses | releases the left button
//   wheel X Y N                  turns the mouse wheel N notches at the point (N > 0: up)
//   type TEXT                    types the rest of the line (printable ASCII)
//   key [ctrl+][shift+][alt+]NAME [COUNT]   return, escape, tab, backspace, delete, left, right,
//                                up, down, home, end, pageup, pagedown, space, a single character,
//                                or any X keysym name
//   drop X Y PATH[|PATH...]      drops files as a file manager does (XDND)
//   png FILE | shot FILE         saves the editor's window area | the whole screen as PNG
//   size                         prints "size W H" (the editor window in pixels)
//   menu                         prints "menu X Y W H" for each open popup menu, then
//                                "item X Y W H ticked=0|1 enabled=0|1 submenu=0|1 TEXT" for each
//                                of its items (separators left out); rectangles in design units
//                                from the editor's origin (items need a bundle that is not
//                                stripped: see BundleProbe.h; otherwise only the menu windows)
//   menu-click TEXT              clicks the open menu item with that text
//   param NAME                   prints "param NAME = VALUE" (the host's normalised value; NAME
//                                as the host lists it, e.g. "Master Power", or the plug-in's
//                                parameter ID, e.g. "Z_q")
//   set NAME VALUE               writes the normalised VALUE (0..1) to a parameter (NAME as for
//                                param) as the host's automation does
//   play SIGNAL [EVENT]...       runs the plug-in on an audio thread of the host in real-time
//                                blocks of 512 at 48 kHz, its transport playing at 120 BPM, with
//                                SIGNAL at its input: sine:HZ[:DB] (DB the peak in dBFS, default
//                                -6), noise, impulse (one sample at 1.0 on every beat) or
//                                silence; a later play switches the signal and returns once the
//                                audio thread plays it; audio runs until the host ends. Each
//                                EVENT is MIDI sent to the plug-in MS milliseconds after the
//                                audio thread began playing this request (channel 1):
//                                note:N:VEL@MS (a note-on) or cc:N:VAL@MS (a controller); they
//                                replace the events of an earlier play not sent yet
//   capture MS FILE              waits while the next MS milliseconds of the plug-in's output are
//                                recorded (play must run), then saves them as a stereo WAV file
//                                (32-bit float, 48 kHz)
//   state FILE | settings FILE   saves the plug-in state | copies the settings file now
//   load FILE                    gives the plug-in a state (as --state-in takes it), as a host
//                                loads a project
//   reload                       saves the state and gives it back, as a host reloads the project
//   reopen                       closes the editor and opens a new one at the same place, as a user
//                                closes the plug-in's window and opens it again
//   monkey SECONDS SEED [--rate N] [--log FILE] [--presets DIR]
//                                random user actions and host events with audio playing, and the
//                                checks after them; monkey-replay LOG runs a monkey's log again,
//                                from the settings and preset copies its run started from (put
//                                back before the plug-in loads; --scale still applies): see Monkey.h
//   tree PATH                    prints "tree PATH = TEXT" (tabs and line ends as \t, \n and \r),
//                                or "tree PATH missing": a property of the master tree in the state
//                                the plug-in saves now; PATH is a property ("Z_c0") or a child and
//                                its property ("F12100/a"), or one further down ("M19100/edtrvt/S1")
//   await-tree MS PATH TEXT      runs the message loop until that property reads TEXT (the rest of
//                                the line as it stands; "" for the empty text), failing after MS
//                                milliseconds
//
// Input goes through the X server's XTest extension, or, on a server without it, as events sent
// to the window under the point. After the script: --state-out saves the state, the editor closes
// (audio still running, if play started it), audio stops, --settings-out copies the settings
// file. A failed action prints "error: <line>: <reason>" and the host exits with 1.
#include "GuiMode.h"

#include "BundleProbe.h"
#include "HostWindow.h"
#include "HostCore.h"
#include "LivePlayback.h"
#include "Monkey.h"
#include "XDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <functional>
#include <iostream>
#include <optional>

namespace vohost
{
namespace
{
constexpr double designWidth = 1276.0;
// The host's audio settings, as a DAW's at 48 kHz with 512-sample buffers.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Each action and the number of words it needs after its name (texts and paths count as one).
const std::map<juce::String, int> actionArguments {
    { "wait", 1 }, { "until", 1 }, { "move", 2 }, { "click", 2 }, { "rclick", 2 }, { "dclick", 2 }, { "hold", 3 }, { "drag", 4 },
    { "type", 1 }, { "key", 1 }, { "drop", 3 }, { "png", 1 }, { "shot", 1 }, { "size", 0 }, { "menu", 0 },
    { "param", 1 }, { "state", 1 }, { "settings", 1 }, { "menu-click", 1 }, { "set", 2 }, { "play", 1 }, { "capture", 2 },
    { "tree", 1 }, { "await-tree", 3 }, { "wheel", 3 }, { "press", 2 }, { "release", 2 }, { "reload", 0 }, { "reopen", 0 }, { "load", 1 },
    { "monkey", 2 }, { "monkey-replay", 1 }
};

// Why a script line cannot run, checked before the plug-in loads; empty when it can.
juce::String syntaxError (const juce::String& line)
{
    const auto words = juce::StringArray::fromTokens (line, " \t", "");
    const auto it = actionArguments.find (words[0]);
    if (it == actionArguments.end())
        return "unknown action";
    return words.size() > it->second ? juce::String() : "missing arguments";
}

// The rest of a line after its first `count` words, as it stands.
juce::String textAfterWords (const juce::String& line, int count)
{
    auto p = line.trimStart();
    for (int i = 0; i < count; ++i)
        p = p.fromFirstOccurrenceOf (juce::StringArray::fromTokens (p, " \t", "")[0], false, false).trimStart();
    return p;
}

// open() and closeEditor() below are GuiSession's.
class Session : public GuiSession
{
public:
    Session (juce::AudioPluginInstance& p, x::Driver& d, const juce::String& bundle)
        : plugin (p), xd (d), bundlePathText (bundle), probe (bundle), playback (p, sampleRate, blockSize)
    {
    }

    // What the monkey drives.
    juce::String runAction (const juce::String& line) override { return run (line); }
    bool editorOnScreen (juce::Rectangle<int>& area) override
    {
        x::Rect r;
        if (! editorRect (r))
            return false;
        area = { r.x, r.y, r.w, r.h };
        return true;
    }
    BundleProbe& bundleProbe() override { return probe; }
    juce::AudioPluginInstance& hostedPlugin() override { return plugin; }
    LivePlayback& livePlayback() override { return playback; }
    const juce::String& bundlePath() const override { return bundlePathText; }
    std::optional<juce::MemoryBlock> settingsAsFound() const override { return foundSettings; }
    void keepSettingsAsFound (std::optional<juce::MemoryBlock> settings) { foundSettings = std::move (settings); }

    ~Session() { closeEditor(); }

    void attachAfter (int ms) { attachAfterMs = ms; }
    bool resizedOffTheMessageThread() const noexcept { return resizeWatch.seen(); }

    juce::String open (juce::Point<int> at)
    {
        openedAt = at;
        editor.reset (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return "the plug-in has no editor";
        resizeWatch.watch (*editor);
        runLoopFor (attachAfterMs);
        window = std::make_unique<HostWindow> (*editor, at);
        runLoopFor (100);
        for (int i = 0; i < 100 && findPluginWindow() == 0; ++i)
            runLoopFor (50);
        return pluginWindow != 0 ? juce::String() : "the plug-in's window did not appear";
    }

    void closeEditor()
    {
        closeEditorWindow (editor, window);
        runLoopFor (200);
    }

    // Runs one action; returns an error text, empty on success.
    juce::String run (const juce::String& line)
    {
        if (const auto error = syntaxError (line); error.isNotEmpty())
            return error;
        const auto words = juce::StringArray::fromTokens (line, " \t", "");
        const auto& verb = words[0];
        const auto rest = line.trimStart().fromFirstOccurrenceOf (verb, false, false).trimStart();
        const auto num = [&] (int i) { return words[i].getDoubleValue(); };
        const auto need = [&] (int n) { return words.size() >= n + 1; };

        if (verb == "wait")
        {
            runLoopFor (juce::jlimit (0, 600000, words[1].getIntValue()));
            return {};
        }
        if (verb == "until")
            return until (rest);
        if (verb == "move")
            return pointAt (num (1), num (2), [this] (juce::Point<int> p) { moveTo (p); });
        if (verb == "click" || verb == "rclick" || verb == "dclick")
        {
            // Modifier keys held through the clicks: "ctrl", "shift", "alt" or joined by "+".
            const auto held = need (3) ? words[3] : juce::String();
            if (const auto error = holdModifiers (held, true); error.isNotEmpty())
                return error;
            const auto result = pointAt (num (1), num (2), [&] (juce::Point<int> p)
                                         { click (p, verb == "rclick" ? 3 : 1, verb == "dclick" ? 2 : 1); });
            holdModifiers (held, false);
            return result;
        }
        if (verb == "hold")
            return pointAt (num (1), num (2), [&] (juce::Point<int> p)
                            {
                                moveTo (p);
                                press (1, true);
                                runLoopFor (juce::jlimit (0, 600000, words[3].getIntValue()));
                                press (1, false);
                            });
        if (verb == "drag")
        {
            const auto held = need (6) ? words[6] : juce::String();
            if (const auto error = holdModifiers (held, true); error.isNotEmpty())
                return error;
            const auto result = drag (num (1), num (2), num (3), num (4), need (5) ? words[5].getIntValue() : 300);
            holdModifiers (held, false);
            return result;
        }
        if (verb == "type")
            return type (rest);
        if (verb == "key")
            return key (words[1], need (2) ? words[2].getIntValue() : 1);
        if (verb == "drop")
            return drop (num (1), num (2), words.joinIntoString (" ", 3));
        if (verb == "png" || verb == "shot")
            return savePng (rest, verb == "shot");
        if (verb == "size")
        {
            x::Rect r;
            if (! xd.screenRect (pluginWindow, r))
                return "the editor's window is gone";
            std::cout << "size " << r.w << " " << r.h << std::endl;
            return {};
        }
        if (verb == "menu")
            return listMenus();
        if (verb == "menu-click")
            return clickMenuItem (rest);
        if (verb == "param")
        {
            auto* param = findParameter (plugin, rest);
            if (param == nullptr)
                return "no parameter " + rest;
            std::cout << "param " << rest << " = " << param->getValue() << std::endl;
            return {};
        }
        if (verb == "set")
            return setParameter (rest.substring (0, rest.lastIndexOf (words[words.size() - 1])).trim(), words[words.size() - 1]);
        if (verb == "play")
        {
            TestSignal signal;
            if (const auto error = TestSignal::parse (words[1], sampleRate, signal); error.isNotEmpty())
                return error;
            MidiSchedule midi;
            for (int i = 2; i < words.size(); ++i)
                if (const auto error = midi.add (words[i]); error.isNotEmpty())
                    return error;
            return playback.play (signal, midi, keepLoopRunning, 10000);
        }
        if (verb == "capture")
            return capture (words[1], rest.fromFirstOccurrenceOf (words[1], false, false).trim());
        if (verb == "tree")
        {
            const auto value = treeValue (words[1]);
            const auto shown = value ? " = " + value->replace ("\t", "\\t").replace ("\n", "\\n").replace ("\r", "\\r")
                                     : juce::String (" missing");
            std::cout << "tree " << words[1] << shown << std::endl;
            return {};
        }
        if (verb == "await-tree")
        {
            const auto expected = textAfterWords (line, 3);
            return awaitTree (words[1].getIntValue(), words[2], expected == "\"\"" ? juce::String() : expected);
        }
        if (verb == "wheel")
            return pointAt (num (1), num (2), [&] (juce::Point<int> p) { turnWheel (p, words[3].getIntValue()); });
        if (verb == "press" || verb == "release")
            return pointAt (num (1), num (2), [&] (juce::Point<int> p)
                            {
                                moveTo (p);
                                press (1, verb == "press");
                            });
        if (verb == "reload")
        {
            // As a host reloads the project it has open: the state saved now, given back.
            restoreState (plugin, saveState (plugin));
            return {};
        }
        if (verb == "reopen")
        {
            closeEditor();
            pluginWindow = 0;
            forgetMenus();
            return open (openedAt);
        }
        if (verb == "load")
        {
            juce::MemoryBlock mb;
            if (! juce::File::getCurrentWorkingDirectory().getChildFile (rest).loadFileAsData (mb))
                return "cannot read " + rest;
            restoreState (plugin, asHostState (mb));
            return {};
        }
        if (verb == "monkey" || verb == "monkey-replay")
            return runMonkey (*this, juce::StringArray (words.begin() + 1, words.size() - 1), verb == "monkey-replay");
        if (verb == "state")
            return saveStateTo (rest);
        if (verb == "settings")
            return copySettingsTo (rest);
        return "unknown action";
    }

    juce::String saveStateTo (const juce::String& path)
    {
        const auto state = saveState (plugin);
        return juce::File (path).replaceWithData (state.getData(), state.getSize()) ? juce::String() : "cannot write " + path;
    }

    // A property of the master tree in the state the plug-in saves now: "NAME" of the tree
    // itself, "CHILD/NAME" of one of its children or "CHILD/GRANDCHILD/NAME" further down;
    // nothing when any of them is missing.
    std::optional<juce::String> treeValue (const juce::String& path)
    {
        auto xml = pluginStateXml (saveState (plugin));
        const auto* tree = xml != nullptr ? xml->getChildByName ("mastertree") : nullptr;
        auto name = path;
        while (tree != nullptr && name.containsChar ('/'))
        {
            tree = tree->getChildByName (name.upToFirstOccurrenceOf ("/", false, false));
            name = name.fromFirstOccurrenceOf ("/", false, false);
        }
        if (tree == nullptr || ! tree->hasAttribute (name))
            return {};
        return tree->getStringAttribute (name);
    }

    juce::String awaitTree (int timeoutMs, const juce::String& path, const juce::String& expected)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + juce::jlimit (0, 600000, timeoutMs);
        for (;;)
        {
            const auto value = treeValue (path);
            if (value == expected)
                return {};
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return path + " is " + (value ? "\"" + *value + "\"" : juce::String ("missing")) + " after " + juce::String (timeoutMs) + " ms";
            runLoopFor (20);
        }
    }

    static juce::String copySettingsTo (const juce::String& path)
    {
        const auto from = settingsFile();
        if (! from.existsAsFile())
            return "no settings file at " + from.getFullPathName();
        return from.copyFileTo (juce::File (path)) ? juce::String() : "cannot write " + path;
    }

private:
    static void keepLoopRunning() { runLoopFor (1); }

    // A DAW plays automation to a VST3 plug-in on two paths at once: the processor finds the
    // value among the input parameter changes of its next process call, and the edit
    // controller gets setParamNormalized on the UI thread, so an open editor follows. The hosted
    // parameter's setValue is that in the framework's hosting layer: it queues the value for the
    // next processBlock and, called on the message thread, hands it to the controller at once.
    // (Begin and end of a gesture are the plug-in's messages to the host, when a user moves one of
    // its controls: automation playing back sends none.)
    juce::String setParameter (const juce::String& name, const juce::String& valueText)
    {
        auto* param = findParameter (plugin, name);
        if (param == nullptr)
            return "no parameter " + name;
        const auto value = valueText.getFloatValue();
        if (! isNumberText (valueText) || ! (value >= 0.0f && value <= 1.0f))
            return "the value must be a normalised number from 0 to 1, not " + valueText;
        param->setValue (value);
        return {};
    }

    juce::String capture (const juce::String& msText, const juce::String& path)
    {
        const int ms = msText.getIntValue();
        if (! msText.containsOnly ("0123456789") || ms < 1 || ms > 60000)
            return "the capture's length must be 1 to 60000 ms";
        juce::AudioBuffer<float> recorded;
        // Real-time pacing takes MS; the rest leaves room for a loaded machine.
        if (const auto error = playback.capture (juce::roundToInt (ms * sampleRate / 1000.0), recorded, keepLoopRunning, 2 * ms + 20000);
            error.isNotEmpty())
            return error;
        return writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (path), recorded, sampleRate) ? juce::String()
                                                                                                           : "cannot write " + path;
    }

    static constexpr int untilTimeoutMs = 30000;

    juce::String until (const juce::String& condition)
    {
        juce::String error;
        const auto holds = conditionTest (condition, error);
        if (error.isNotEmpty())
            return error;
        const auto end = juce::Time::getMillisecondCounterHiRes() + untilTimeoutMs;
        while (! holds())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return "not met within " + juce::String (untilTimeoutMs) + " ms" + whatShows (condition);
            runLoopFor (10);
        }
        return {};
    }

    // For a text condition that was not met: what the named components show instead.
    juce::String whatShows (const juce::String& condition)
    {
        if (! condition.startsWith ("text ") || ! probe.isAvailable())
            return {};
        const auto name = condition.fromFirstOccurrenceOf ("text ", false, false).upToFirstOccurrenceOf ("=", false, false).trim();
        juce::StringArray seen;
        for (const auto& c : probe.showingComponents())
            if (c.id == name || c.name == name)
                seen.add ("\"" + c.text + "\"");
        return seen.isEmpty() ? " (no such component shows)" : " (it shows " + seen.joinIntoString (", ") + ")";
    }

    // The test of an until condition; `error` is set when it cannot be read.
    std::function<bool()> conditionTest (const juce::String& condition, juce::String& error)
    {
        const auto words = juce::StringArray::fromTokens (condition, " \t", "");
        const auto& what = words[0];
        const auto arg = condition.fromFirstOccurrenceOf (what, false, false).trim();
        const bool hasValue = arg.containsChar ('=');
        const auto left = arg.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto right = arg.fromFirstOccurrenceOf ("=", false, false).trim();
        const auto matches = [] (const BundleProbe::Shown& c, const juce::String& name)
        { return c.id == name || c.name == name || c.type.find (name.toStdString()) != std::string::npos; };
        const auto anyShown = [this, matches] (std::function<bool (const BundleProbe::Shown&)> also, juce::String name)
        {
            return [this, matches, also, name]
            {
                for (const auto& c : probe.showingComponents())
                    if (matches (c, name) && also (c))
                        return true;
                return false;
            };
        };
        const auto needsProbe = juce::StringArray { "content", "shown", "gone", "text", "focus", "enabled", "disabled" };
        if (needsProbe.contains (what) && ! probe.isAvailable())
        {
            error = "components cannot be read: " + probe.whyNot();
            return {};
        }

        if (what == "content")
            return anyShown ([] (const auto& c) { return c.text == "Save As"; }, "saveas");
        if (what == "shown" && arg.isNotEmpty())
            return anyShown ([] (const auto&) { return true; }, arg);
        if (what == "gone" && arg.isNotEmpty())
        {
            auto shown = anyShown ([] (const auto&) { return true; }, arg);
            return [shown] { return ! shown(); };
        }
        if (what == "text" && left.isNotEmpty() && hasValue)
            return anyShown ([right] (const auto& c) { return c.text == right; }, left);
        if (what == "focus" && arg.isNotEmpty())
            return anyShown ([] (const auto& c) { return c.focused; }, arg);
        if ((what == "enabled" || what == "disabled") && arg.isNotEmpty())
        {
            const bool wanted = what == "enabled";
            return anyShown ([wanted] (const auto& c) { return c.enabled == wanted; }, arg);
        }
        if (what == "menu" || what == "no-menu")
        {
            const bool wanted = what == "menu";
            return [this, wanted]
            {
                const bool open = probe.isAvailable() ? ! openMenus().empty() : ! xd.topLevelWindows ("menu").empty();
                return open == wanted;
            };
        }
        if (what == "item" && arg.isNotEmpty())
        {
            if (! probe.isAvailable())
            {
                error = "menu items cannot be read: " + probe.whyNot();
                return {};
            }
            return [this, arg]
            {
                for (const auto& m : openMenus())
                    for (const auto& item : m.items)
                        if (item.text == arg)
                            return true;
                return false;
            };
        }
        if (what == "size" && words.size() == 3)
        {
            const int w = words[1].getIntValue(), h = words[2].getIntValue();
            return [this, w, h]
            {
                x::Rect r;
                return editorRect (r) && r.w == w && r.h == h;
            };
        }
        if (what == "param" && left.isNotEmpty() && hasValue)
        {
            auto* param = findParameter (plugin, left);
            if (param == nullptr)
            {
                error = "no parameter " + left;
                return {};
            }
            const float value = right.getFloatValue();
            return [param, value] { return std::abs (param->getValue() - value) <= 0.001f; };
        }
        if (what == "settings" && left.isNotEmpty() && hasValue)
            return [left, right]
            {
                const auto xml = juce::parseXML (settingsFile());
                if (xml == nullptr)
                    return false;
                for (auto* e : xml->getChildIterator())
                    if (e->getStringAttribute ("name") == left)
                    {
                        const auto held = e->getStringAttribute ("val");
                        return held == right
                               || (right.containsOnly ("-+.0123456789eE") && right.isNotEmpty()
                                   && std::abs (held.getDoubleValue() - right.getDoubleValue()) <= 1.0e-4);
                    }
                return false;
            };
        if (what == "still" && (words.size() == 1 || words.size() == 5))
        {
            struct Frames
            {
                std::vector<std::uint32_t> last;
                int repeats = 0;
                double taken = 0.0;
            };
            auto frames = std::make_shared<Frames>();
            // A design rectangle, or the whole editor.
            const bool part = words.size() == 5;
            const juce::Rectangle<double> design (words[1].getDoubleValue(), words[2].getDoubleValue(),
                                                  words[3].getDoubleValue(), words[4].getDoubleValue());
            return [this, frames, part, design]
            {
                const auto now = juce::Time::getMillisecondCounterHiRes();
                if (now < frames->taken + 50.0)
                    return false;
                frames->taken = now;
                x::Rect r;
                std::vector<std::uint32_t> picture;
                if (! editorRect (r))
                    return false;
                if (part)
                {
                    const double s = r.w / designWidth;
                    const auto area = (design * s).getSmallestIntegerContainer();
                    r = { r.x + area.getX(), r.y + area.getY(), area.getWidth(), area.getHeight() };
                }
                if (! xd.capture (r, picture))
                    return false;
                frames->repeats = picture == frames->last ? frames->repeats + 1 : 0;
                frames->last = std::move (picture);
                return frames->repeats >= 2;
            };
        }
        if (what == "colour" && (words.size() == 7 || words.size() == 8))
        {
            const juce::Rectangle<double> design (words[1].getDoubleValue(), words[2].getDoubleValue(),
                                                  words[3].getDoubleValue(), words[4].getDoubleValue());
            const auto want = (std::uint32_t) words[5].getHexValue32();
            const int atLeast = words[6].getIntValue();
            const int tolerance = words.size() == 8 ? words[7].getIntValue() : 2;
            return [this, design, want, atLeast, tolerance]
            {
                x::Rect r;
                std::vector<std::uint32_t> picture;
                if (! editorRect (r))
                    return false;
                const auto area = (design * (r.w / designWidth)).getSmallestIntegerContainer();
                if (! xd.capture ({ r.x + area.getX(), r.y + area.getY(), area.getWidth(), area.getHeight() }, picture))
                    return false;
                const auto near = [want, tolerance] (std::uint32_t p)
                {
                    for (const int shift : { 0, 8, 16 })
                        if (std::abs ((int) ((p >> shift) & 0xff) - (int) ((want >> shift) & 0xff)) > tolerance)
                            return false;
                    return true;
                };
                return std::count_if (picture.begin(), picture.end(), near) >= atLeast;
            };
        }
        if (what == "file" && arg.isNotEmpty())
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
            return [file] { return file.existsAsFile(); };
        }
        error = "unknown condition " + condition;
        return {};
    }

    unsigned long findPluginWindow()
    {
        if (auto* peer = window != nullptr ? window->getPeer() : nullptr)
            pluginWindow = xd.findPluginWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
        return pluginWindow;
    }

    bool editorRect (x::Rect& r) { return xd.screenRect (pluginWindow, r) || xd.screenRect (findPluginWindow(), r); }

    template <typename Fn>
    juce::String pointAt (double dx, double dy, Fn&& fn)
    {
        x::Rect r;
        if (! editorRect (r))
            return "the editor's window is gone";
        const double s = r.w / designWidth;
        fn (juce::Point<int> (r.x + juce::roundToInt (dx * s), r.y + juce::roundToInt (dy * s)));
        return {};
    }

    void moveTo (juce::Point<int> p)
    {
        xd.moveTo (p.x, p.y);
        runLoopFor (20);
    }

    void press (int button, bool down)
    {
        xd.button (button, down);
        runLoopFor (20);
    }

    void click (juce::Point<int> p, int button, int count)
    {
        forgetMenus();
        moveTo (p);
        for (int i = 0; i < count; ++i)
        {
            press (button, true);
            press (button, false);
        }
        runLoopFor (50);
    }

    // Presses (or releases, in reverse order) the modifier keys of "ctrl+shift" and the like.
    juce::String holdModifiers (const juce::String& keys, bool down)
    {
        static const std::map<juce::String, const char*> names { { "ctrl", "Control_L" }, { "shift", "Shift_L" }, { "alt", "Alt_L" } };
        auto parts = juce::StringArray::fromTokens (keys, "+", "");
        parts.removeEmptyStrings();
        for (const auto& p : parts)
            if (names.count (p.toLowerCase()) == 0)
                return "unknown modifier " + p;
        for (int i = 0; i < parts.size(); ++i)
            xd.key (names.at (parts[down ? i : parts.size() - 1 - i].toLowerCase()), down);
        runLoopFor (10);
        return {};
    }

    // Wheel notches at a point: `notches` > 0 away from the user (up), < 0 towards.
    void turnWheel (juce::Point<int> p, int notches)
    {
        moveTo (p);
        for (int i = 0; i < juce::jlimit (0, 100, std::abs (notches)); ++i)
        {
            xd.button (notches > 0 ? 4 : 5, true);
            xd.button (notches > 0 ? 4 : 5, false);
            runLoopFor (10);
        }
        runLoopFor (30);
    }

    juce::String drag (double x1, double y1, double x2, double y2, int ms)
    {
        x::Rect r;
        if (! editorRect (r))
            return "the editor's window is gone";
        const double s = r.w / designWidth;
        const auto at = [&] (double dx, double dy) { return juce::Point<int> (r.x + juce::roundToInt (dx * s), r.y + juce::roundToInt (dy * s)); };
        moveTo (at (x1, y1));
        press (1, true);
        const int steps = juce::jlimit (2, 200, ms / 15);
        for (int i = 1; i <= steps; ++i)
        {
            const double t = (double) i / steps;
            xd.moveTo (at (x1 + (x2 - x1) * t, y1 + (y2 - y1) * t).x, at (x1 + (x2 - x1) * t, y1 + (y2 - y1) * t).y);
            runLoopFor (juce::jmax (1, ms / steps));
        }
        press (1, false);
        runLoopFor (50);
        return {};
    }

    juce::String type (const juce::String& text)
    {
        for (auto c : text)
        {
            if (c > 0x7e || ! xd.typeChar ((char) c))
                return "cannot type " + juce::String::charToString (c);
            runLoopFor (10);
        }
        runLoopFor (50);
        return {};
    }

    juce::String key (const juce::String& spec, int count)
    {
        static const std::map<juce::String, const char*> names {
            { "return", "Return" }, { "enter", "Return" }, { "escape", "Escape" }, { "esc", "Escape" },
            { "tab", "Tab" }, { "backspace", "BackSpace" }, { "delete", "Delete" }, { "left", "Left" },
            { "right", "Right" }, { "up", "Up" }, { "down", "Down" }, { "home", "Home" }, { "end", "End" },
            { "pageup", "Prior" }, { "pagedown", "Next" }, { "space", "space" }, { "ctrl", "Control_L" },
            { "shift", "Shift_L" }, { "alt", "Alt_L" }
        };
        const auto sym = [&] (const juce::String& n) -> std::string
        {
            const auto it = names.find (n.toLowerCase());
            return it != names.end() ? it->second : n.toStdString();
        };
        auto parts = juce::StringArray::fromTokens (spec, "+", "");
        parts.removeEmptyStrings();
        if (parts.isEmpty())
            return "no key";
        forgetMenus();
        for (int n = 0; n < juce::jlimit (1, 100, count); ++n)
        {
            for (const auto& p : parts)
                if (! xd.key (sym (p), true))
                    return "unknown key " + p;
            for (int i = parts.size(); --i >= 0;)
                xd.key (sym (parts[i]), false);
            runLoopFor (30);
        }
        runLoopFor (50);
        return {};
    }

    juce::String drop (double dx, double dy, const juce::String& paths)
    {
        std::vector<std::string> uris;
        for (const auto& path : juce::StringArray::fromTokens (paths, "|", ""))
            if (path.trim().isNotEmpty())
                uris.push_back (juce::URL (juce::File::getCurrentWorkingDirectory().getChildFile (path.trim())).toString (false).toStdString());
        if (uris.empty())
            return "no files to drop";
        std::string error;
        const auto result = pointAt (dx, dy, [&] (juce::Point<int> p)
                                     {
                                         if (! xd.dropFiles (p.x, p.y, uris, [] { runLoopFor (5); }, error) && error.empty())
                                             error = "drop failed";
                                     });
        runLoopFor (50);
        return result.isNotEmpty() ? result : juce::String (error);
    }

    juce::String savePng (const juce::String& path, bool wholeScreen)
    {
        x::Rect r;
        if (wholeScreen)
        {
            const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
            r = { area.getX(), area.getY(), area.getWidth(), area.getHeight() };
        }
        else if (! editorRect (r))
            return "the editor's window is gone";

        std::vector<std::uint32_t> argb;
        if (! xd.capture (r, argb))
            return "cannot read the screen";
        juce::Image image (juce::Image::ARGB, r.w, r.h, false);
        {
            juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x)
                    bits.setPixelColour (x, y, juce::Colour ((juce::uint32) argb[(size_t) y * (size_t) r.w + (size_t) x]));
        }
        juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out) ? juce::String() : "cannot write " + path;
    }

    // Input may close menus and open others, which the framework may place where a closed one
    // was: a menu seen after it counts as new.
    void forgetMenus() { menuSeen.clear(); }

    // The open menus, noting when each was first seen.
    std::vector<BundleProbe::Menu> openMenus()
    {
        auto menus = probe.openMenus();
        const auto now = juce::Time::getMillisecondCounterHiRes();
        std::map<const void*, double> seen;
        for (const auto& m : menus)
            seen[m.window] = menuSeen.count (m.window) != 0 ? menuSeen[m.window] : now;
        menuSeen = std::move (seen);
        return menus;
    }

    juce::String listMenus()
    {
        x::Rect e;
        if (! editorRect (e))
            return "the editor's window is gone";
        const double s = designWidth / e.w;
        const auto design = [&] (int x, int y, int w, int h)
        {
            return juce::String (juce::roundToInt ((x - e.x) * s)) + " " + juce::String (juce::roundToInt ((y - e.y) * s)) + " "
                   + juce::String (juce::roundToInt (w * s)) + " " + juce::String (juce::roundToInt (h * s));
        };
        if (! probe.isAvailable())
        {
            // Only the windows the framework titles "menu" are visible from outside.
            for (const auto& m : xd.topLevelWindows ("menu"))
                std::cout << "menu " << design (m.x, m.y, m.w, m.h) << std::endl;
            return {};
        }
        for (const auto& menu : openMenus())
        {
            const auto& r = menu.screenBounds;
            std::cout << "menu " << design (r.getX(), r.getY(), r.getWidth(), r.getHeight()) << std::endl;
            for (const auto& item : menu.items)
            {
                const auto& b = item.screenBounds;
                std::cout << "item " << design (b.getX(), b.getY(), b.getWidth(), b.getHeight()) << " ticked=" << (int) item.ticked
                          << " enabled=" << (int) item.enabled << " submenu=" << (int) item.hasSubMenu << " " << item.text << std::endl;
            }
        }
        return {};
    }

    juce::String clickMenuItem (const juce::String& text)
    {
        if (! probe.isAvailable())
            return "menu items cannot be read: " + probe.whyNot();
        const auto menus = openMenus();
        // The newest menu first (a submenu opens after its parent).
        for (auto m = menus.rbegin(); m != menus.rend(); ++m)
            for (const auto& item : m->items)
                if (item.text == text)
                {
                    // A menu takes clicks only once it has been open for a quarter of a second.
                    while (juce::Time::getMillisecondCounterHiRes() < menuSeen[m->window] + menuClickDelayMs)
                        runLoopFor (10);
                    click (item.screenBounds.getCentre(), 1, 1);
                    return {};
                }
        return menus.empty() ? "no menu is open" : "no open menu has an item " + text;
    }

    juce::AudioPluginInstance& plugin;
    x::Driver& xd;
    juce::String bundlePathText;
    BundleProbe probe;
    LivePlayback playback; // outlives the editor: audio runs on while the editor closes
    static constexpr double menuClickDelayMs = 300.0; // the framework ignores clicks in a menu's first 250 ms
    std::map<const void*, double> menuSeen;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    unsigned long pluginWindow = 0;
    juce::Point<int> openedAt;
    std::optional<juce::MemoryBlock> foundSettings;
    OffThreadResizeWatch resizeWatch;
    int attachAfterMs = 0;
};
} // namespace

std::unique_ptr<GuiSession> makeGuiSession (juce::AudioPluginInstance& plugin, x::Driver& xd, const juce::String& bundle)
{
    return std::make_unique<Session> (plugin, xd, bundle);
}

int runGui (const juce::String& bundle, const juce::StringArray& args)
{
    juce::String stateIn, stateOut, settingsOut, scale;
    juce::StringArray actions;
    juce::Point<int> at (10, 10);
    int openAfterMs = 100, attachAfterMs = 0;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (a == "--scale") scale = next();
        else if (a == "--state-in") stateIn = next();
        else if (a == "--open-after") openAfterMs = juce::jlimit (0, 600000, next().getIntValue());
        else if (a == "--attach-after") attachAfterMs = juce::jlimit (0, 600000, next().getIntValue());
        else if (a == "--state-out") stateOut = next();
        else if (a == "--settings-out") settingsOut = next();
        else if (a == "--at") { const int ax = next().getIntValue(); at = { ax, next().getIntValue() }; }
        else if (a == "--script")
        {
            juce::StringArray lines;
            const juce::File script (next());
            if (! script.existsAsFile())
            {
                std::cerr << "cannot read script " << script.getFullPathName() << "\n";
                return 2;
            }
            script.readLines (lines);
            actions.addArray (lines);
        }
        else if (a.startsWith ("--")) { std::cerr << "unknown option " << a << "\n"; return 2; }
        else actions.add (a);
    }
    actions.trim();
    actions.removeEmptyStrings();
    for (int i = actions.size(); --i >= 0;)
        if (actions[i].startsWith ("#"))
            actions.remove (i);

    for (const auto& line : actions)
        if (const auto error = syntaxError (line); error.isNotEmpty())
        {
            std::cerr << "error: " << line << ": " << error << "\n";
            return 1;
        }

    x::Driver xd;
    if (! xd.isOpen() || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cerr << "gui needs an X display (set DISPLAY)\n";
        return 1;
    }

    // A monkey's replay starts from the conditions its run started from: the settings file and
    // the preset copies go back before the plug-in loads (and reads its settings, once).
    for (const auto& line : actions)
        if (const auto words = juce::StringArray::fromTokens (line, " \t", ""); words[0] == "monkey-replay")
            if (const auto error = restoreMonkeyStart (words[1]); error.isNotEmpty())
            {
                std::cerr << "error: " << line << ": " << error << "\n";
                return 1;
            }

    if (scale.isNotEmpty() && ! writeScale (scale.getDoubleValue()))
    {
        std::cerr << "cannot write the settings file\n";
        return 1;
    }

    // The settings as the plug-in will find them (a monkey keeps them for its replays).
    std::optional<juce::MemoryBlock> settingsAsFound;
    if (juce::MemoryBlock settings; settingsFile().existsAsFile() && settingsFile().loadFileAsData (settings))
        settingsAsFound = std::move (settings);

    auto loaded = loadPrepared (bundle, sampleRate, blockSize);
    if (loaded.instance == nullptr)
    {
        std::cerr << loaded.error << "\n";
        return 1;
    }
    auto& p = *loaded.instance;

    if (stateIn.isNotEmpty())
    {
        juce::MemoryBlock mb;
        if (! juce::File (stateIn).loadFileAsData (mb))
        {
            std::cerr << "cannot read " << stateIn << "\n";
            return 1;
        }
        restoreState (p, asHostState (mb));
        runLoopFor (openAfterMs);
    }

    int result = 0;
    {
        Session session (p, xd, bundle);
        session.keepSettingsAsFound (std::move (settingsAsFound));
        session.attachAfter (attachAfterMs);
        if (const auto error = session.open (at); error.isNotEmpty())
        {
            std::cerr << "error: open: " << error << "\n";
            return 1;
        }

        for (const auto& line : actions)
            if (const auto error = session.run (line); error.isNotEmpty())
            {
                std::cerr << "error: " << line << ": " << error << "\n";
                result = 1;
                break;
            }

        if (result == 0 && stateOut.isNotEmpty())
            if (const auto error = session.saveStateTo (stateOut); error.isNotEmpty())
            {
                std::cerr << "error: --state-out: " << error << "\n";
                result = 1;
            }

        if (session.resizedOffTheMessageThread())
        {
            std::cerr << "error: the plug-in resized its window from a thread other than the host's message thread\n";
            result = 1;
        }
    }

    if (result == 0 && settingsOut.isNotEmpty())
        if (const auto error = Session::copySettingsTo (settingsOut); error.isNotEmpty())
        {
            std::cerr << "error: --settings-out: " << error << "\n";
            result = 1;
        }

    p.releaseResources();
    return result;
}
} // namespace vohost
