#pragma once

// The GUI driver's monkey: random user actions over the whole editor, host events between
// them and audio playing in real time, with the checks a musician's project relies on.
//
//   monkey SECONDS SEED [--rate N] [--log FILE] [--presets DIR]
//   monkey-replay LOG
//
// A run draws its actions from SEED alone: at about N actions a second (default 4) it clicks,
// double-clicks and right-clicks (and picks an item of the menu that opens), drags over every
// length (off the window too), turns the wheel, presses keys (Ctrl+Z and Ctrl+Shift+Z among
// them) and types text of random length into whatever holds the keyboard focus, at design
// coordinates, mostly on the controls that show. Between them it acts as the host: automation
// of any host parameter, the project saved and loaded back (also while a drag holds the mouse
// button), a preset of DIR (default: none) dropped on the editor, the window resized through
// the plug-in's menu, and the signal at the input switched (noise, a sine, silence, clicks,
// with MIDI notes now and then).
//
// Every action goes to the log (FILE, default monkey-SEED.log) as a line of the driver's
// script, written before it runs, with the driver's own findings as comments and marks of its
// own ("!step" before each action, "!history" where the undo history began, "!end" where the
// checks start): monkey-replay LOG runs the lines of a log again, in the folder the run was
// made in (the dropped presets are copies there), with the same checks, into LOG.replay.log.
// Beside the log: the conditions the run started from (.start: the settings file as the host
// found it, before the plug-in loaded, and the presets as they were copied), every audio
// block's time (.blocks) and the state saved at the end (.state, and its tree as .xml). A
// replay starts from the same conditions: before its plug-in loads (which reads the settings
// file once), the host puts the settings file and the preset copies back as they were kept in
// .start, whatever the run (or an earlier replay) left behind, a scale or a preset saved over
// (restoreMonkeyStart). The project the run started from is the --state-in given to both.
// After each action that gives the editor input or a command (not the waits, the checks or a
// switch of the signal), the log notes its kind and the plug-in's time: the message thread's
// busy time the action caused until the end of the paints it causes, the driver's own work
// left out ("# plug-in time: click 4.2 ms (until its paints end 130 ms)"; see LoopMeter.h for
// how its end is found); the log ends with each kind's median and worst. The loop's rest (its
// busy share while nothing happens, taken off each action's time and the measure of when its
// paints end) is measured in a wait of half a second once the editor has settled, at the start
// and after every load, and renewed by the short waits between actions.
//
// The checks, during the run and after it (a failed check fails the action):
// - no failed framework assertion, in a bundle that counts them (VoZorve3Checked);
// - no output sample that is not finite;
// - audio block times (logged: median, 99th percentile, longest, blocks longer than their
//   own duration) and message-thread stalls over 200 ms (each logged with the action during
//   which it came), reported, never failed on: the machine's load decides them;
// - the state saved at the end is taken by a fresh instance, which saves the same tree back
//   and renders the same audio as the instance that ran, both started from a stopped
//   transport (the levels of each channel within 1 dB and twice what a second fresh instance
//   differs by: what is random by design, a source's jitter, keeps samples from matching);
// - undoing as far as the undo history goes comes back to a tree the project had before one
//   of the actions since the history began (the start, or the monkey's last load of a state
//   or preset; a preset a click loads clears the history too), leaving aside what a state
//   keeps outside the history by design (the preset name, the editor's view, the shaper's
//   hand-off flag, empty modulation slots created as 0). Master Power off disables the
//   editor's sections, Undo among them, as designed: there the undoing stops.
// The host process crashing fails the run too: the log holds every action up to the crash.
#include "BundleProbe.h"
#include "LivePlayback.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace vohost
{
// What the monkey needs of the GUI driver's session.
class MonkeyHost
{
public:
    virtual ~MonkeyHost() = default;

    // Runs one line of the driver's script; an error text, empty on success.
    virtual juce::String runAction (const juce::String& line) = 0;
    // The editor's window on the screen (pixels); false when it is gone.
    virtual bool editorOnScreen (juce::Rectangle<int>& area) = 0;
    virtual BundleProbe& bundleProbe() = 0;
    virtual juce::AudioPluginInstance& hostedPlugin() = 0;
    virtual LivePlayback& livePlayback() = 0;
    virtual const juce::String& bundlePath() const = 0;
    // The settings file as the host found it before the plug-in loaded and read it; nothing
    // when there was none.
    virtual std::optional<juce::MemoryBlock> settingsAsFound() const = 0;
};

// Runs `monkey` or `monkey-replay` with the words after the verb. Returns an error text that
// names the failed checks, empty when all passed.
juce::String runMonkey (MonkeyHost& host, const juce::StringArray& words, bool replay);

// Before the plug-in loads for `monkey-replay LOG` (LOG relative to the working folder): puts
// the settings file and the preset copies back as the run of LOG found them (kept beside it in
// LOG's .start folder). An error text, empty on success; a log without that folder (an older
// run's) is left to start from the folder as it is, with a warning on the standard error.
juce::String restoreMonkeyStart (const juce::String& log);
} // namespace vohost
