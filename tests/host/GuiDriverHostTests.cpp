// The host's GUI driver itself, against the built bundle: what it reports matches what it
// captures and saves, and a failed action fails the run.
#include "GuiDriver.h"

#include "HostCore.h"
#include "ToneScan.h"

#include <cmath>

using namespace vo::test;

namespace
{
// Levels in dBFS over the last `ms` milliseconds of a capture (48 kHz): the peak, and the RMS
// raised by 3.01 dB (a sine's peak); the plug-in's gains have settled there.
double tailPeakDb (const juce::AudioBuffer<float>& b, int channel, int ms = 250)
{
    const int n = juce::jmin (b.getNumSamples(), ms * 48);
    return juce::Decibels::gainToDecibels ((double) vohost::peakAbs (b, channel, b.getNumSamples() - n, n), -400.0);
}

double tailSineDb (const juce::AudioBuffer<float>& b, int channel, int ms = 250)
{
    const int n = juce::jmin (b.getNumSamples(), ms * 48);
    return vohost::rmsDb (b, channel, b.getNumSamples() - n, n) + 10.0 * std::log10 (2.0);
}
} // namespace

TEST (GuiDriver, ReportsTheEditorSizeAndCapturesThatArea)
{
    GuiSession session;
    const auto run = session.runOk ({ "--state-out", session.path ("state.bin") },
                                    { gui::waitForContent, gui::settled, "size", "png " + session.path ("editor.png"),
                                      "param Master Power" });
    const auto sizes = run.sizes();
    ASSERT_EQ (sizes.size(), 1u) << run.output;
    EXPECT_GT (sizes[0].x, 100);
    EXPECT_GT (sizes[0].y, 50);

    const auto image = session.image ("editor.png");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), sizes[0].x);
    EXPECT_EQ (image.getHeight(), sizes[0].y);

    ASSERT_TRUE (run.param ("Master Power").has_value()) << run.output;
    EXPECT_EQ (*run.param ("Master Power"), 1.0f);

    // The state it saved is one a host can load.
    juce::MemoryBlock state;
    ASSERT_TRUE (session.file ("state.bin").loadFileAsData (state));
    auto other = vohost::loadPlugin (VO_BUNDLE_PATH, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr) << other.error;
    EXPECT_FALSE (vohost::unwrapPluginState (state).isEmpty());
}

// A preset file dropped on the editor loads (the editor takes preset files from outside);
// its name has a blank and a plus, which the drop must carry through its URI escaping.
TEST (GuiDriver, DropsAFileOnTheEditorAsAFileManagerDoes)
{
    GuiSession session;
    const auto preset = session.file ("One band+x.vozrv3");
    ASSERT_TRUE (juce::File (VO_GOLDEN_DIR).getChildFile ("presets/GoldenOneBand.vozrv3").copyFileTo (preset));
    const auto run = session.runOk ({}, { gui::waitForContent, "param Band Select", "drop 600 400 " + preset.getFullPathName(),
                                          "until param Band Select = 0", "param Band Select" });
    const auto values = run.linesOf ("param");
    ASSERT_EQ (values.size(), 2) << run.output;
    EXPECT_EQ (values[0], "Band Select = 1"); // three bands
    EXPECT_EQ (values[1], "Band Select = 0"); // the preset's one band
}

// The plug-in's popup menus are windows of its own framework copy: the driver lists their
// items and clicks one by its text with the X server's input, like a user.
TEST (GuiDriver, ListsTheItemsOfAnOpenMenuAndClicksOneByItsText)
{
    GuiSession session;
    const auto run = session.runOk ({ "--scale", "0.7" },
                                    { gui::waitForContent, gui::clickMenu, "until menu", "menu", "menu-click Reset Window Size",
                                      "until no-menu", "menu", "until size 1276 836", "size" });
    const auto items = run.menuItems();
    const juce::StringArray expected { "Set Preset Folder Location", "Open Preset Folder", "Resize", "Reset Window Size",
                                       "Visit ZA-Vedivav", "Go to Manual Page", "Bug Report", "About" };
    ASSERT_EQ (items.size(), (size_t) expected.size()) << run.output;
    const auto menus = run.linesOf ("menu");
    ASSERT_EQ (menus.size(), 1) << run.output; // the click closed it
    const auto t = juce::StringArray::fromTokens (menus[0], " ", "");
    const juce::Rectangle<int> menu (t[0].getIntValue(), t[1].getIntValue(), t[2].getIntValue(), t[3].getIntValue());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].text, expected[(int) i]);
        EXPECT_TRUE (items[i].enabled && ! items[i].ticked);
        EXPECT_EQ (items[i].hasSubMenu, items[i].text == "Resize");
        EXPECT_TRUE (menu.expanded (1).contains (items[i].bounds)) << items[i].bounds.toString(); // design units, rounded
        if (i > 0)
            EXPECT_GE (items[i].bounds.getY(), items[i - 1].bounds.getBottom());
    }
    ASSERT_EQ (run.sizes().size(), 1u);
    EXPECT_EQ (run.sizes()[0], juce::Point<int> (1276, 836)); // from 893 x 585
}

// The editor closed right after its window was resized, again and again, as a user closes and
// reopens the plug-in's window: the host survives each close and the editor opens again at the
// size it was left at. The framework's embedding of the plug-in's window queues a call to itself
// for each resize of that window; a host that deleted the editor before that call ran crashed in
// most such runs on a busy machine.
TEST (GuiDriver, ReopensTheEditorRightAfterItsWindowWasResized)
{
    GuiSession session;
    const auto resizeTo = [] (const char* percent, const char* size)
    {
        return juce::StringArray { gui::waitForContent, gui::clickMenu, "until menu", "menu-click Resize",
                                   juce::String ("until item ") + percent, juce::String ("menu-click ") + percent,
                                   juce::String ("until size ") + size, "reopen", gui::waitForContent, "size" };
    };
    juce::StringArray actions;
    for (int i = 0; i < 4; ++i)
    {
        actions.addArray (resizeTo ("70%", "893 585"));
        actions.addArray (resizeTo ("100%", "1276 836"));
    }
    const auto run = session.run ({ "--scale", "1.0" }, actions);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto sizes = run.sizes();
    ASSERT_EQ (sizes.size(), 8u) << run.output;
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ (sizes[i], i % 2 == 0 ? juce::Point<int> (893, 585) : juce::Point<int> (1276, 836)) << i;
}

// Typed text reaches a text field of the plug-in's window once a click gave it the focus:
// the name field of the editor's own Save As dialog, and Return saves.
TEST (GuiDriver, TypesIntoATextFieldOfThePlugInsWindow)
{
    GuiSession session;
    session.runOk ({ "--scale", "1.0" }, { gui::waitForContent, gui::clickSaveAs, "until shown FileChooserDialogBox",
                                           gui::clickFileNameBox, "type My Preset+1", "key return", "until gone FileChooserDialogBox" });
    const auto saved = session.file ({}).findChildFiles (juce::File::findFiles, true, "*.vozrv3");
    ASSERT_EQ (saved.size(), 1);
    EXPECT_EQ (saved[0].getFileName(), "My Preset+1.vozrv3");
}

TEST (GuiDriver, AFailedActionStopsTheRunWithAMessage)
{
    GuiSession session;
    const struct
    {
        const char* action;
        const char* says;
    } cases[] = {
        { "click 10", "missing arguments" }, // script errors are found before the plug-in loads
        { "jump 1 2", "unknown action" },
        { "param No Such Parameter", "no parameter" }, // the rest when the action runs
        { "key nosuchkey", "unknown key" },
        { "set No Such Parameter 0.5", "no parameter No Such Parameter" },
        { "set Master Mix 1.5", "the value must be a normalised number from 0 to 1" },
        { "play square:100", "unknown signal square:100" },
        { "capture 100 out.wav", "no audio is playing" }, // a capture needs play first
        { "until nothing in particular", "unknown condition" },
        { "until param No Such Parameter = 1", "no parameter" },
        { "load no-such-state.bin", "cannot read no-such-state.bin" },
        { "monkey 10 x", "monkey SECONDS SEED" },
    };
    for (const auto& c : cases)
    {
        const auto run = session.run ({}, { "size", c.action, "size" });
        EXPECT_EQ (run.exitCode, 1) << c.action;
        EXPECT_TRUE (run.output.contains ("error: " + juce::String (c.action) + ": " + c.says)) << run.output;
        EXPECT_LE (run.sizes().size(), 1u) << c.action; // nothing after the failed action ran
    }
}

// A state given to the open plug-in as a host loads a project (a golden state, in the
// plug-in's own format), and the project reloaded as a host reloads it: the lanes follow both.
TEST (GuiDriver, LoadsAndReloadsAStateAsAHostDoes)
{
    GuiSession session;
    const auto state = juce::File (VO_GOLDEN_DIR).getChildFile ("states/unit_10.vc2").getFullPathName();
    const auto run = session.runOk ({}, { gui::waitForContent, "tree Z_c0", "load " + state, "await-tree 5000 Z_c0 FX:10100",
                                          "set Master Mix 0.25", "reload", "until param Master Mix = 0.25", "tree Z_c0" });
    const auto trees = run.linesOf ("tree");
    ASSERT_EQ (trees.size(), 2) << run.output;
    EXPECT_NE (trees[0], "Z_c0 = FX:10100"); // the default project's first lane
    EXPECT_EQ (trees[1], "Z_c0 = FX:10100") << "the reload kept the loaded lane";
}

// A monkey's log is a script of the driver: monkey-replay runs the same actions again (the
// lines up to its end mark, the checks after them), and both runs pass their checks.
TEST (GuiDriver, AMonkeyLogReplaysItsActions)
{
    GuiSession session;
    const auto presets = juce::File (VO_GOLDEN_DIR).getChildFile ("presets").getFullPathName();
    session.runOk ({}, { "monkey 4 7 --rate 6 --presets " + presets });
    session.runOk ({}, { "monkey-replay monkey-7.log" });

    const auto actionsOf = [&] (const juce::String& name)
    {
        juce::StringArray lines, actions;
        session.file (name).readLines (lines);
        lines.removeEmptyStrings();
        for (const auto& line : lines)
        {
            if (line == "!end")
                break;
            if (! line.startsWith ("#") && line.isNotEmpty())
                actions.add (line);
        }
        return std::make_pair (actions, lines);
    };
    const auto [original, originalLog] = actionsOf ("monkey-7.log");
    const auto [replayed, replayLog] = actionsOf ("monkey-7.replay.log");
    EXPECT_GT (original.size(), 10) << originalLog.joinIntoString ("\n");
    EXPECT_TRUE (original.contains ("!history")) << "the log marks where the undo history began";
    EXPECT_EQ (original, replayed) << replayLog.joinIntoString ("\n");
    // Every action that gives the editor input is followed by the plug-in's time it took, and
    // the log sums them up by kind.
    int inputs = 0, timed = 0;
    for (int i = 0; i < originalLog.size(); ++i)
    {
        const auto& line = originalLog[i];
        if (line == "!end")
            break;
        if (line.startsWith ("click ") || line.startsWith ("drag ") || line.startsWith ("key "))
        {
            ++inputs;
            const auto next = originalLog[i + 1];
            timed += next.startsWith ("# plug-in time: " + line.upToFirstOccurrenceOf (" ", false, false)) && next.contains (" ms (until its paints end ");
        }
    }
    EXPECT_GT (inputs, 0) << originalLog.joinIntoString ("\n");
    EXPECT_EQ (timed, inputs) << originalLog.joinIntoString ("\n");
    EXPECT_TRUE (originalLog.joinIntoString ("\n").contains ("# plug-in time of ")) << originalLog.joinIntoString ("\n");
    EXPECT_EQ (originalLog[originalLog.size() - 1], "# passed") << originalLog.joinIntoString ("\n");
    EXPECT_EQ (replayLog[replayLog.size() - 1], "# passed") << replayLog.joinIntoString ("\n");
}

// A monkey on the full project (every unit type, 14 to a lane): once the editor has settled (at
// the start, and after each load), no action is logged as still busy (the loop's rest measured
// then, not left at 0 nor at what a lighter project needed, which had every action run its whole
// slot). Its replay in the same folder starts from the conditions the run started from, whatever
// was left there since: the scale the run opened at, not one a resize stored, and the presets as
// they were copied, not copies saved over.
TEST (GuiDriver, AMonkeyOnTheFullProjectTimesSettledActionsAndItsReplayStartsWhereTheRunDid)
{
    GuiSession session;
    const auto full = juce::File (VO_GOLDEN_DIR).getChildFile ("states/editor_full.vc2").getFullPathName();
    const auto presets = juce::File (VO_GOLDEN_DIR).getChildFile ("presets");
    const int timeout = 300; // the checks render the full project three times
    const auto run = session.run ({ "--scale", "0.6", "--state-in", full },
                                  { "size", "monkey 8 4811 --presets " + presets.getFullPathName() }, timeout);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray log;
    session.file ("monkey-4811.log").readLines (log);
    bool settled = false;
    int timedWhileSettled = 0;
    juce::StringArray stillBusy;
    for (int i = 0; i < log.size() && log[i] != "!end"; ++i)
    {
        const auto& line = log[i];
        if (line == "!history" || line.startsWith ("# the undo history was not seen cleared"))
            settled = true;
        else if (line.startsWith ("drop ") || line == "reload")
            settled = false; // until the load has settled
        else if (settled && line.startsWith ("# plug-in time: "))
        {
            ++timedWhileSettled;
            if (line.contains ("still busy"))
                stillBusy.add (log[i - 1] + " -> " + line);
        }
    }
    EXPECT_GE (timedWhileSettled, 5) << log.joinIntoString ("\n");
    EXPECT_TRUE (stillBusy.isEmpty()) << stillBusy.size() << " of " << timedWhileSettled << ":\n" << stillBusy.joinIntoString ("\n");

    // What a run may leave behind: a scale stored by the plug-in's Resize menu, and preset
    // copies saved over (here each holds another preset).
    {
        auto settings = GuiSession::readSettings (session.settingsFile());
        settings->setValue ("window_scalefactor", 0.5);
        ASSERT_TRUE (settings->save());
    }
    const auto originals = presets.findChildFiles (juce::File::findFiles, false, "*.vozrv3");
    ASSERT_EQ (originals.size(), 3);
    std::vector<juce::MemoryBlock> planted;
    for (int i = 0; i < originals.size(); ++i)
    {
        planted.emplace_back();
        ASSERT_TRUE (originals[(i + 1) % originals.size()].loadFileAsData (planted.back()));
        const auto copy = session.file ("monkey-presets/" + originals[i].getFileName());
        ASSERT_TRUE (copy.existsAsFile()) << copy.getFullPathName();
        ASSERT_TRUE (copy.replaceWithData (planted.back().getData(), planted.back().getSize()));
    }

    const auto replay = session.run ({ "--state-in", full }, { "size", "monkey-replay monkey-4811.log" }, timeout);
    ASSERT_EQ (replay.exitCode, 0) << replay.output;
    ASSERT_EQ (run.sizes().size(), 1u) << run.output;
    ASSERT_EQ (replay.sizes().size(), 1u) << replay.output;
    EXPECT_EQ (replay.sizes()[0].toString(), run.sizes()[0].toString()) << "the replay opened at another scale than the run";
    // The replay put the copies back before it began: only its own saves (the run's again) may
    // have changed them since.
    for (int i = 0; i < originals.size(); ++i)
    {
        juce::MemoryBlock now;
        EXPECT_TRUE (session.file ("monkey-presets/" + originals[i].getFileName()).loadFileAsData (now));
        EXPECT_NE (now, planted[(size_t) i]) << "the replay began with the copy of " << originals[i].getFileName() << " as it was left";
    }
    juce::StringArray replayLog;
    session.file ("monkey-4811.replay.log").readLines (replayLog);
    replayLog.removeEmptyStrings();
    EXPECT_EQ (replayLog[replayLog.size() - 1], "# passed") << replayLog.joinIntoString ("\n");
}

// The host's audio beside the open editor: test signals in real-time blocks on the host's own
// audio thread, the plug-in's output captured to WAV files. With nothing in its lanes the
// plug-in passes a tone at its level; a later play switches the signal. The audio tests start
// once the editor is built: its building dips the output for about 100 ms, which on a busy
// machine fell into the captures.
TEST (GuiDriverAudio, PlaysTestSignalsAndCapturesThePlugInsOutput)
{
    GuiSession session;
    session.runOk ({}, { gui::waitForContent, gui::waitForDividers, "play sine:1000:-6", "capture 500 tone.wav", "play impulse",
                         "capture 1000 clicks.wav", "play noise", "capture 200 noise.wav", "play silence", "capture 500 silence.wav" });

    double rate = 0.0;
    const auto tone = session.audio ("tone.wav", &rate);
    ASSERT_EQ (tone.getNumChannels(), 2);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (tone.getNumSamples(), 24000);
    const double amplitude = juce::Decibels::decibelsToGain (-6.0);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (tailPeakDb (tone, ch), -6.0, 0.5) << ch;
        EXPECT_NEAR (tailSineDb (tone, ch), -6.0, 0.5) << ch;
        // One block after the other, none lost or repeated: no step larger than the sine's own.
        float step = 0.0f;
        for (int i = 1; i < tone.getNumSamples(); ++i)
            step = juce::jmax (step, std::abs (tone.getSample (ch, i) - tone.getSample (ch, i - 1)));
        EXPECT_LT (step, 1.15 * 2.0 * amplitude * std::sin (juce::MathConstants<double>::pi * 1000.0 / 48000.0)) << ch;
    }
    std::vector<float> tail (tone.getReadPointer (0) + 12000, tone.getReadPointer (0) + 24000);
    EXPECT_NEAR (dominantFrequency (tail, 48000.0, 900.0, 1100.0, 0.5), 1000.0, 1.0);

    // A click on every beat of the transport at 120 BPM: two in a second, 24000 samples apart.
    const auto clicks = session.audio ("clicks.wav");
    ASSERT_EQ (clicks.getNumSamples(), 48000);
    std::vector<int> at; // where each click starts (the band filters make it ring a little)
    for (int i = 0; i < clicks.getNumSamples(); ++i)
        if (std::abs (clicks.getSample (0, i)) > 0.3f && (at.empty() || i - at.back() > 1000))
            at.push_back (i);
    ASSERT_EQ (at.size(), 2u);
    EXPECT_EQ (at[1] - at[0], 24000);

    // White noise within +-0.5 (RMS -10.8 dBFS), the channels independent.
    const auto noise = session.audio ("noise.wav");
    ASSERT_EQ (noise.getNumChannels(), 2);
    EXPECT_NEAR (vohost::rmsDb (noise, 0), -10.8, 1.0);
    EXPECT_NEAR (vohost::rmsDb (noise, 1), -10.8, 1.0);
    double correlation = 0.0;
    for (int i = 0; i < noise.getNumSamples(); ++i)
        correlation += noise.getSample (0, i) * noise.getSample (1, i);
    EXPECT_LT (std::abs (correlation) / noise.getNumSamples(), 0.1 * 0.0833); // of the power, 1/12

    // After the switch to silence only the filters' last ringing may come out.
    const auto silence = session.audio ("silence.wav");
    ASSERT_EQ (silence.getNumSamples(), 24000);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_LT (vohost::peakAbs (silence, ch), 1.0e-3) << ch;
        EXPECT_LT (vohost::peakAbs (silence, ch, 2400), 1.0e-6) << ch;
    }
}

// `set` writes a host parameter as automation does: the processor plays it (the captured level
// follows in dB) and the state the host saves holds it. The input gain, by its ID, turns the
// wet signal down by 12 dB; the master mix, by its name, at 0 gives back the dry signal,
// which the input gain does not touch.
TEST (GuiDriverAudio, SetWritesAParameterAsHostAutomation)
{
    GuiSession session;
    const auto run = session.runOk ({}, { gui::waitForContent, gui::waitForDividers, "play sine:1000:-6", "capture 500 before.wav",
                                          "set Z_i " + juce::String (48.0 / 66.0, 7), "capture 500 gain.wav", "param Z_i",
                                          "state gain.bin", "set Master Mix 0", "capture 500 dry.wav", "state dry.bin" });
    const auto before = session.audio ("before.wav"), gain = session.audio ("gain.wav"), dry = session.audio ("dry.wav");
    ASSERT_EQ (gain.getNumSamples(), 24000);
    ASSERT_EQ (dry.getNumSamples(), 24000);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (tailSineDb (gain, ch) - tailSineDb (before, ch), -12.0, 0.1) << ch;
        EXPECT_NEAR (tailSineDb (dry, ch) - tailSineDb (before, ch), 0.0, 0.1) << ch;
    }

    ASSERT_TRUE (run.param ("Z_i").has_value()) << run.output;
    EXPECT_NEAR (*run.param ("Z_i"), 48.0 / 66.0, 1.0e-5);
    EXPECT_EQ (session.savedParameter ("gain.bin", "Z_i"), std::optional<double> (-12.0));
    EXPECT_EQ (session.savedParameter ("gain.bin", "Z_p"), std::optional<double> (1.0));
    EXPECT_EQ (session.savedParameter ("dry.bin", "Z_p"), std::optional<double> (0.0));
}

// The transport the host plays while audio runs: from the project's start at 120 BPM in 4/4.
TEST (GuiDriverAudio, TransportPlaysAt120BpmFromTheStart)
{
    vohost::TransportPlayHead head (48000.0);
    head.advance (96000 + 24000 + 512); // two seconds: one bar of four beats, one beat and a block
    const auto pos = head.getPosition();
    ASSERT_TRUE (pos.hasValue());
    EXPECT_TRUE (pos->getIsPlaying());
    EXPECT_EQ (pos->getBpm(), juce::makeOptional (120.0));
    EXPECT_EQ (pos->getTimeSignature(), juce::makeOptional (juce::AudioPlayHead::TimeSignature { 4, 4 }));
    EXPECT_EQ (pos->getTimeInSamples(), juce::makeOptional<juce::int64> (120512));
    EXPECT_NEAR (*pos->getTimeInSeconds(), 120512 / 48000.0, 1.0e-12);
    EXPECT_NEAR (*pos->getPpqPosition(), 5.0 + 512 / 24000.0, 1.0e-12);
    EXPECT_EQ (pos->getPpqPositionOfLastBarStart(), juce::makeOptional (4.0));
    EXPECT_EQ (pos->getBarCount(), juce::makeOptional<juce::int64> (1));
}
