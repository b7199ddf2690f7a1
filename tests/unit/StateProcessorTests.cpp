/*
 * Tests how the audio processor saves and restores its state: the framing of the host blob,
 * byte-for-byte round trips, read-only preset export, which root tags and versions are accepted,
 * preset-name rules, parameter and master-tree intake, and the side effects of a load. The free
 * helpers wrap `getStateInformation`, `setStateInformation` and `loadStateFromXML`, so each test
 * can feed raw bytes or XML text and compare the blobs that come out. The fixture owns a fresh
 * processor. It can clear or inspect every flag and timer a load may start, so a test can tell an
 * accepted load from a refused one. Separate suites drive the message loop to check the startup
 * and load timer sequences, and the step-sequencer undo grouping.
 */
#include "core/PluginProcessor.h"
#include "core/StateIO.h"

#include "DataModelTestSupport.h"
#include "RichState.h"
#include "StateTestInputs.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Copies every byte of the block into a `std::string`, including embedded zeros and the trailing
// NUL, so two saves can be compared with `==`.
std::string blobOf (AudioPluginAudioProcessor& p)
{
    juce::MemoryBlock mb;
    p.getStateInformation (mb);
    return std::string (static_cast<const char*> (mb.getData()), mb.getSize());
}

void loadBlob (AudioPluginAudioProcessor& p, const std::string& blob)
{
    // The byte count is narrowed to int because `setStateInformation` takes an int size.
    p.setStateInformation (blob.data(), (int) blob.size());
}

void loadText (AudioPluginAudioProcessor& p, const std::string& xmlText, const juce::String& presetName = {})
{
    // The text is decoded with an explicit length, so it need not be NUL-terminated.
    const auto xml = juce::parseXML (juce::String::fromUTF8 (xmlText.data(), (int) xmlText.size()));
    // A failed parse ends only this helper; gtest's fatal assertions return from the function they
    // are in, so the calling test goes on, marked as failed.
    ASSERT_NE (xml, nullptr) << xmlText;
    p.loadStateFromXML (xml.get(), presetName);
}

float param (AudioPluginAudioProcessor& p, const juce::String& id)
{
    // Reads the raw value in the parameter's own range, not the normalised 0..1 value, which is
    // why a clamped value reads 6.0 further down. The id must exist in the parameter tree.
    return p.apvts.getRawParameterValue (id)->load();
}

using vo::test::idsOf;

// Pumps the message loop in short slices until `done` holds or `timeoutMs` has passed.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        // The deadline is checked only after `done` has failed, so a condition that already holds
        // returns true without pumping.
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // Pumps in 5 ms slices so the condition is re-checked often without spinning.
        vo::test::pumpMessages (5);
    }
    return true;
}


// Counts change notifications on one `juce::Value`. It registers in the constructor and
// unregisters in the destructor, so it must not outlive the Value. Notifications come through the
// message loop, so the count grows only while messages are pumped.
struct ChangeCounter : juce::Value::Listener
{
    explicit ChangeCounter (juce::Value& v) : value (v) { value.addListener (this); }
    ~ChangeCounter() override { value.removeListener (this); }
    void valueChanged (juce::Value&) override { ++count; }
    juce::Value& value;
    int count = 0;
};

// Records the commands that the processor posts to its editor.
class RecordingProcessor : public AudioPluginAudioProcessor
{
public:
    // An editor whose only job is to append each command message to the owner's vector, in arrival
    // order.
    struct Editor : juce::AudioProcessorEditor
    {
        // The editor is given a non-zero size, which JUCE checks in debug builds when an editor is
        // created.
        Editor (RecordingProcessor& p) : AudioProcessorEditor (p), owner (p) { setSize (100, 100); }
        void handleCommandMessage (int command) override { owner.commands.push_back (command); }
        RecordingProcessor& owner;
    };

    // Returns a new editor that the caller of `createEditorIfNeeded` owns; the timer test wraps it
    // in a `unique_ptr`.
    juce::AudioProcessorEditor* createEditor() override { return new Editor (*this); }
    std::vector<int> commands;
};

class StateProcessorTest : public ::testing::Test
{
protected:
    // Lowers every flag a load may raise and stops the four timers a load may start, so the next
    // check sees only what the following load does.
    void clearLoadEffects (AudioPluginAudioProcessor& proc)
    {
        auto& md = proc.getMasterData();
        proc.getEngine().outputFadeRequest = false;
        md.modSrcData.modChainChanged = false;
        md.modSrcData.modReload = false;
        for (auto& lane : md.fxData)
            lane.orderChanged = lane.reloadUnits = false;
        // These timer ids must match the list in `anyLoadEffect`, or a timer started by an earlier
        // step would be counted as an effect of the load.
        for (const int id : { 4, 7, 11, 12 })
            proc.stopTimer (id);
    }

    // Returns true if any load flag is raised or any of the same four timers is running.
    bool anyLoadEffect (AudioPluginAudioProcessor& proc)
    {
        auto& md = proc.getMasterData();
        bool any = proc.getEngine().outputFadeRequest || md.modSrcData.modChainChanged || md.modSrcData.modReload;
        for (auto& lane : md.fxData)
            any = any || lane.orderChanged || lane.reloadUnits;
        for (const int id : { 4, 7, 11, 12 })
            any = any || proc.isTimerRunning (id);
        return any;
    }

    // gtest builds a new fixture for each test, so every test starts from a freshly constructed
    // processor.
    AudioPluginAudioProcessor p;
};

// Starts with a space so it can be appended straight after a tag name. Its version is one of the
// accepted ones in the table below.
const std::string versionAttr = " pluginVersion=\"1.022\"";
} // namespace

TEST_F (StateProcessorTest, SavedBlobHoldsTheStateElementOnOneLine)
{
    // The name contains `&` and quotes, so the check further down also proves the attribute is
    // escaped and unescaped correctly.
    p.setPresetName ("Warm & \"Wide\"");
    const auto blob = blobOf (p);

    ASSERT_GT (blob.size(), 9u);
    // Layout: a 4-byte magic, a 4-byte little-endian length, the XML text, then one NUL. A
    // 1009-byte blob has a length field of 1000 and text at bytes 8..1007.
    EXPECT_EQ (blob.substr (0, 4), "VC2!");
    const auto* b = reinterpret_cast<const unsigned char*> (blob.data());
    // Rebuilds the little-endian length; it counts the text alone, without the 8-byte header or
    // the trailing NUL.
    EXPECT_EQ ((size_t) (b[4] | (b[5] << 8) | (b[6] << 16) | (b[7] << 24)), blob.size() - 9);
    EXPECT_EQ (blob.back(), '\0');
    const auto text = blob.substr (8, blob.size() - 9);
    // The state element is written without line breaks.
    EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);

    const auto xml = vo::state::readStateBlob (blob.data(), (int) blob.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ZIZEDEV3");
    // Attribute order is fixed: `pluginVersion` first, then `pname`.
    EXPECT_EQ (xml->getAttributeName (0), "pluginVersion");
    EXPECT_EQ (xml->getAttributeValue (0), "1.022");
    EXPECT_EQ (xml->getAttributeName (1), "pname");
    EXPECT_EQ (xml->getAttributeValue (1), "Warm & \"Wide\"");
    ASSERT_EQ (xml->getNumChildElements(), 2);
    const auto* params = xml->getChildElement (0);
    EXPECT_EQ (params->getTagName(), "mainparams");
    // There is one PARAM per profile parameter; nothing has been changed, so each must hold its
    // default.
    ASSERT_EQ (params->getNumChildElements(), ZiZEDEV3_PrmProf::numParams);
    for (int i = 0; i < ZiZEDEV3_PrmProf::numParams; ++i)
    {
        const auto& id = p.profile.IDs[(size_t) i];
        const auto* e = params->getChildByAttribute ("id", id);
        ASSERT_NE (e, nullptr) << id;
        EXPECT_EQ (e->getTagName(), "PARAM");
        EXPECT_FLOAT_EQ ((float) e->getDoubleAttribute ("value"), p.profile.defaults[(size_t) i]) << id;
    }
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "mastertree");
}

TEST_F (StateProcessorTest, RichStateRoundTripGivesTheSameSecondSave)
{
    vo::test::makeRichState (p);
    p.setPresetName ("Rich");
    const auto first = blobOf (p);

    AudioPluginAudioProcessor q;
    loadBlob (q, first);
    // A second save equal to the first proves that load followed by save loses and reorders
    // nothing.
    EXPECT_EQ (blobOf (q), first);

    for (int i = 0; i < ZiZEDEV3_PrmProf::numParams; ++i)
    {
        const auto& id = p.profile.IDs[(size_t) i];
        EXPECT_EQ (param (q, id), param (p, id)) << id;
        // Every parameter must differ from its default, or the round trip could pass by simply
        // restoring defaults.
        EXPECT_NE (param (q, id), p.profile.defaults[(size_t) i]) << id;
    }
    EXPECT_TRUE (q.masterTree.isEquivalentTo (p.masterTree));
    EXPECT_EQ (q.getPresetName(), "Rich");

    // The hub follows the loaded parameters and order texts.
    auto& md = q.getMasterData();
    // The hub data is rebuilt from the loaded parameters and order strings, not just the trees.
    EXPECT_EQ ((int) md.bandMode, (int) param (p, "Z_a"));
    EXPECT_FLOAT_EQ (md.masterMix, param (p, "Z_p"));
    EXPECT_EQ (idsOf (md.fxData[0].fxOrder), (std::vector<int> { 10100, 24100 }));
    EXPECT_EQ (idsOf (md.fxData[1].fxOrder), (std::vector<int> { 41100 }));
    EXPECT_TRUE (idsOf (md.fxData[2].fxOrder).empty());
    EXPECT_EQ (idsOf (md.modSrcData.modOrder), (std::vector<int> { 10100, 17100, 19100 }));
}

TEST_F (StateProcessorTest, SavingChangesNothing)
{
    vo::test::makeRichState (p);
    p.setPresetName ("Current");
    const auto first = blobOf (p);
    const auto masterCopy = p.masterTree.createCopy();
    // Clearing history here lets the later `canUndo` check prove that saving records no undo step.
    p.undoManager.clearUndoHistory();

    const auto preset = p.getXmlStateForSaveingPreset ("Another name");
    EXPECT_EQ (preset->getTagName(), "ZIZEDEV3");
    // The name passed in is ignored; the element carries the processor's current name.
    EXPECT_EQ (preset->getStringAttribute ("pname"), "Current");

    EXPECT_EQ (blobOf (p), first);
    EXPECT_TRUE (p.masterTree.isEquivalentTo (masterCopy));
    EXPECT_EQ (p.getPresetName(), "Current");
    EXPECT_FALSE (p.undoManager.canUndo());

    // The preset element is the host state element.
    const auto fromBlob = vo::state::readStateBlob (first.data(), (int) first.size());
    // `false` makes the comparison ignore attribute order.
    EXPECT_TRUE (preset->isEquivalentTo (fromBlob.get(), false));
}

// Tag matching ignores case. Versions 0.93 and above load, while 0.92 and a missing version are
// refused.
TEST_F (StateProcessorTest, AcceptanceOfTagAndVersion)
{
    struct Case { const char* tag; const char* version; bool accepted; };
    const Case cases[] = {
        { "ZIZEDEV3", "1.022", true }, { "zizedev3", "1.022", true }, { "ZIZEDEV3", "0.93", true },
        { "ZIZEDEV3", "1.09", true },  { "ZIZEDEV3", "0.92", false }, { "ZIZEDEV3", nullptr, false },
        { "OTHERTAG", "1.022", false },
    };
    for (const auto& c : cases)
    {
        // Z_p is reset to 1.0 before every case, so a refused load reads 1.0 and an accepted one
        // reads 0.25.
        p.apvts.getParameter ("Z_p")->setValueNotifyingHost (1.0f);
        const std::string version = c.version ? std::string (" pluginVersion=\"") + c.version + "\"" : "";
        loadText (p, std::string ("<") + c.tag + version + "><mainparams><PARAM id=\"Z_p\" value=\"0.25\"/></mainparams></" + c.tag + ">");
        EXPECT_FLOAT_EQ (param (p, "Z_p"), c.accepted ? 0.25f : 1.0f) << c.tag << " " << (c.version ? c.version : "-");
    }
}

TEST_F (StateProcessorTest, PresetNameFromAttributeAndArgument)
{
    struct Case { const char* pname; const char* argument; const char* expected; };
    const Case cases[] = {
        { "From file", "", "From file" },   // a host blob: "pname" is kept
        { "From file", "Chosen", "Chosen" }, // the argument wins
        { "", "", "Preset" },                // an empty "pname"
        { nullptr, "", "Before" },           // neither: unchanged
        { nullptr, "Chosen", "Chosen" },
    };
    for (const auto& c : cases)
    {
        p.setPresetName ("Before");
        const std::string pname = c.pname ? std::string (" pname=\"") + c.pname + "\"" : "";
        // The argument goes in as the preset name; an empty argument means none was given.
        loadText (p, "<ZIZEDEV3" + versionAttr + pname + "/>", c.argument);
        EXPECT_EQ (p.getPresetName(), juce::String (c.expected)) << (c.pname ? c.pname : "-") << " / " << c.argument;
    }

    p.setPresetName ("Before");
    // The host path gives no argument, so the `pname` attribute decides.
    loadBlob (p, vo::test::frameBlob ("<ZIZEDEV3" + versionAttr + " pname=\"Host\"/>"));
    EXPECT_EQ (p.getPresetName(), "Host");
}

TEST_F (StateProcessorTest, ParamsWithoutValueTakeDefaultsAndMissingParamsKeepTheirs)
{
    // The four values are set away from what the load will give, so each outcome below is visible.
    p.apvts.getParameter ("Z_d")->setValueNotifyingHost (0.9f);
    p.apvts.getParameter ("Z_p")->setValueNotifyingHost (0.3f);
    p.apvts.getParameter ("Z_i")->setValueNotifyingHost (0.5f);
    p.apvts.getParameter ("Z_j")->setValueNotifyingHost (0.5f);

    loadText (p, "<ZIZEDEV3" + versionAttr + "><mainparams>"
                 "<PARAM id=\"Z_d\"/><PARAM id=\"Q_q\" value=\"5\"/>"
                 "<PARAM id=\"Z_i\" value=\"nan\"/><PARAM id=\"Z_j\" value=\"1e9\"/>"
                 "</mainparams></ZIZEDEV3>");

    EXPECT_NEAR (param (p, "Z_d"), 0.3333f, 1.0e-6);      // no value: its default
    EXPECT_NEAR (param (p, "Z_p"), 0.3f, 1.0e-6);         // no element: unchanged
    EXPECT_FLOAT_EQ (param (p, "Z_i"), 0.0f);             // not finite: its default
    EXPECT_FLOAT_EQ (param (p, "Z_j"), 6.0f);             // clamped to its range
    EXPECT_FLOAT_EQ (p.getMasterData().outGainDb, 6.0f);
    // An unknown id stays in the APVTS state without matching any parameter.
    EXPECT_TRUE (p.apvts.state.getChildWithProperty ("id", "Q_q").isValid()); // kept, affects nothing
}

TEST_F (StateProcessorTest, MasterTreeIsReplacedInPlace)
{
    struct Recorder : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { changed.add (id.toString()); }
        juce::StringArray changed;
    } recorder;

    p.masterTree.setProperty ("Z_f", 2, nullptr);
    p.masterTree.setProperty ("D_b", "Old", nullptr);
    p.masterTree.appendChild (juce::ValueTree ("F99100"), nullptr);
    // A second handle to the same shared tree. The load must edit that tree and not assign a new
    // one, or `held` would stop being equal and the recorder would hear nothing.
    auto held = p.masterTree;
    held.addListener (&recorder);
    // Stored so the refused `Z_a` can be shown to leave the band mode alone.
    const int bandModeBefore = p.getMasterData().bandMode;

    // The order string lists an unknown unit (99999), a unit tree holds an infinite value, and
    // `Z_a` is given as a tree property; each is checked below.
    loadText (p, "<ZIZEDEV3" + versionAttr + "><mastertree Z_c0=\"FX:10100 99999 24100\" Z_a=\"0\" D_a=\"Name\">"
                 "<F10100 a=\"1\" b0=\"inf\"/></mastertree></ZIZEDEV3>");

    EXPECT_EQ (held, p.masterTree);
    EXPECT_FALSE (p.masterTree.hasProperty ("Z_f"));
    EXPECT_FALSE (p.masterTree.hasProperty ("D_b"));
    EXPECT_EQ (p.masterTree["D_a"].toString(), "Name");
    EXPECT_TRUE (recorder.changed.contains ("Z_f"));
    EXPECT_TRUE (recorder.changed.contains ("Z_c0"));
    // The old unit tree is gone; the engine built for a unit listed without a tree (24100)
    // binds to an empty one of its own, there by the time the load returns.
    ASSERT_EQ (p.masterTree.getNumChildren(), 2);
    EXPECT_EQ (p.masterTree.getChild (0).getType().toString(), "F10100");
    EXPECT_EQ ((double) p.masterTree.getChild (0)["b0"], 0.0);
    EXPECT_EQ (p.masterTree.getChild (1).getType().toString(), "F24100");
    EXPECT_EQ (p.masterTree.getChild (1).getNumProperties(), 0);

    // Unsafe content was made safe on the way in.
    EXPECT_EQ (p.masterTree["Z_c0"].toString(), "FX:10100 24100");
    EXPECT_EQ (idsOf (p.getMasterData().fxData[0].fxOrder), (std::vector<int> { 10100, 24100 }));
    // `Z_a` is dropped from the master tree on intake.
    EXPECT_FALSE (p.masterTree.hasProperty ("Z_a"));
    EXPECT_EQ ((int) p.getMasterData().bandMode, bandModeBefore);

    held.removeListener (&recorder);
}

TEST_F (StateProcessorTest, AcceptedLoadFadesReloadsAndClearsHistory)
{
    clearLoadEffects (p);
    // The edit is recorded with the undo manager, so clearing history on load is observable.
    p.masterTree.setProperty ("Z_f", 1, &p.undoManager);
    ASSERT_TRUE (p.undoManager.canUndo());

    p.setRateAndBufferSizeDetails (48000.0, 512);
    // The processor is prepared so `processBlock` can run after the load.
    p.prepareToPlay (48000.0, 512);
    loadText (p, "<ZIZEDEV3" + versionAttr + "><mastertree/></ZIZEDEV3>");

    // The load is complete when it returns: every rebuild it asked for is built and on its way,
    // so the very next block starts every lane's fade, whenever the message thread runs.
    auto& md = p.getMasterData();
    EXPECT_TRUE (p.getEngine().outputFadeRequest);
    EXPECT_FALSE (md.modSrcData.modChainChanged || md.modSrcData.modReload);
    for (auto& lane : md.fxData)
        EXPECT_FALSE (lane.orderChanged || lane.reloadUnits);
    // Three channels, matching the buffers the other engine tests hand to `processBlock`.
    juce::AudioBuffer<float> io (3, 512);
    juce::MidiBuffer midi;
    io.clear();
    p.processBlock (io, midi);
    // One block after the load, each of the three lanes must have a rebuild pending.
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_TRUE (p.getEngine().getLane (lane).isRebuildPending()) << lane;
    EXPECT_FALSE (p.undoManager.canUndo());
    // The timer constants are inherited statics, reached through the derived class name.
    EXPECT_TRUE (p.isTimerRunning (RecordingProcessor::editorRebuildTimer));
    EXPECT_TRUE (p.isTimerRunning (RecordingProcessor::undoButtonsTimer));
    EXPECT_TRUE (p.isTimerRunning (RecordingProcessor::clearUndoTimer));
}

TEST_F (StateProcessorTest, MalformedBlobsChangeNothing)
{
    vo::test::makeRichState (p);
    const auto before = blobOf (p);

    for (const auto& input : vo::test::malformedStateBlobs())
    {
        SCOPED_TRACE (input.name);
        clearLoadEffects (p);
        // Malformed bytes must raise no flag, start no timer and leave the saved blob identical.
        loadBlob (p, input.bytes);
        EXPECT_FALSE (anyLoadEffect (p));
        EXPECT_EQ (blobOf (p), before);
    }
}

TEST_F (StateProcessorTest, HazardousStatesLoadMadeSafe)
{
    // Two inputs, two outputs, so only channels 0 and 1 are checked for finite output.
    p.setPlayConfigDetails (2, 2, 48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    for (const auto& input : vo::test::hazardousStateBlobs())
    {
        SCOPED_TRACE (input.name);
        loadBlob (p, input.bytes);

        juce::AudioBuffer<float> buffer (3, 256);
        // A steady 0.25 input drives every unit the hazardous state configured.
        for (int i = 0; i < 256; ++i)
            for (int ch = 0; ch < 3; ++ch)
                buffer.setSample (ch, i, 0.25f);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

        for (const auto& id : p.idList)
            EXPECT_TRUE (std::isfinite (param (p, id))) << id;
        const auto saved = blobOf (p);
        // The re-saved blob must not carry this digit run from the input.
        EXPECT_EQ (saved.find ("99999999"), std::string::npos);
    }
    EXPECT_FLOAT_EQ (param (p, "A_b"), 0.0f);  // +inf: not finite, its default
    EXPECT_FLOAT_EQ (param (p, "Z_i"), 0.0f);   // -5e-9999 reads -0: within range
}

TEST_F (StateProcessorTest, RefusedElementsRestoreNothingButStartTheLoadTimers)
{
    vo::test::makeRichState (p);
    const auto before = blobOf (p);
    const std::string body = "><mainparams><PARAM id=\"Z_p\" value=\"0\"/></mainparams><mastertree/>";

    const std::pair<const char*, std::string> refused[] = {
        { "wrong root", "<ZIZEDEV" + versionAttr + body + "</ZIZEDEV>" },
        { "version 0.92", "<ZIZEDEV3 pluginVersion=\"0.92\"" + body + "</ZIZEDEV3>" },
        { "no version", "<ZIZEDEV3" + body + "</ZIZEDEV3>" },
    };
    for (const auto& [name, text] : refused)
    {
        SCOPED_TRACE (name);
        clearLoadEffects (p);
        loadBlob (p, vo::test::frameBlob (text));
        EXPECT_EQ (blobOf (p), before);
        EXPECT_TRUE (p.isTimerRunning (RecordingProcessor::editorRebuildTimer));
        EXPECT_TRUE (p.isTimerRunning (RecordingProcessor::clearUndoTimer));
        // The engines are left alone: no output dip, no lane or rack rebuild.
        auto& md = p.getMasterData();
        EXPECT_FALSE (p.getEngine().outputFadeRequest);
        EXPECT_FALSE (md.modSrcData.modChainChanged || md.modSrcData.modReload);
        for (auto& lane : md.fxData)
            EXPECT_FALSE (lane.orderChanged || lane.reloadUnits);
    }

    // An element handed over directly that nests too deep is refused as well.
    juce::XmlElement deep ("ZIZEDEV3");
    deep.setAttribute ("pluginVersion", "1.022");
    auto* e = deep.createNewChildElement ("mastertree");
    // 200 levels of nesting under `mastertree`.
    for (int i = 0; i < 200; ++i)
        e = e->createNewChildElement ("F10100");
    p.loadStateFromXML (&deep, {});
    // A null element is refused the same way.
    p.loadStateFromXML (nullptr, {});
    EXPECT_EQ (blobOf (p), before);
}

// A delay rings in a lane; a well-formed state that the intake refuses arrives in the middle
// of its tail. The output stays sample for sample what it is without that load.
TEST (StateProcessorEngines, ARefusedStateLeavesARingingDelayTailUntouched)
{
    constexpr double rate = 48000.0;
    // 240 blocks of 256 samples is 61440 samples, about 1.28 s at 48 kHz.
    constexpr int block = 256, blocks = 240; // a little over a second
    const auto makeRinging = []
    {
        auto proc = std::make_unique<AudioPluginAudioProcessor>();
        juce::ValueTree unit ("F10100");
        for (const auto& [name, value] : { std::pair { "b", 0.0f }, { "e0", 0.4f }, { "h0", 0.8f }, { "l0", 1.0f } })
            unit.setProperty (name, value, nullptr);
        proc->masterTree.appendChild (unit, nullptr);
        proc->masterTree.setProperty ("Z_c0", "FX:10100", nullptr);
        proc->getMasterData().setParamVal ("Z_a", 0.0f); // one band: lane 0 hears the whole input
        proc->getMasterData().setParamVal ("Z_h", 1.0f);
        // Builds the lane engines from the tree before preparing, so both processors start the
        // same.
        proc->getEngine().handleMessageThreadWork();
        proc->setRateAndBufferSizeDetails (rate, block);
        proc->prepareToPlay (rate, block);
        return proc;
    };
    // Two identical processors; only `refused` receives the load, so any difference comes from it.
    auto refused = makeRinging(), reference = makeRinging();

    juce::AudioBuffer<float> a (3, block), b (3, block);
    juce::MidiBuffer midi;
    double tailEnergy = 0.0;
    for (int k = 0; k < blocks; ++k)
    {
        for (auto* buf : { &a, &b })
        {
            buf->clear();
            // One unit impulse on both channels at block 20 starts the delay tail in both
            // processors.
            if (k == 20) // past the fade-in of the first blocks
                buf->setSample (0, 0, 1.0f), buf->setSample (1, 0, 1.0f);
        }
        // Block 120 falls in the middle of the tail.
        if (k == blocks / 2)
        {
            loadText (*refused, "<ZIZEDEV3 pluginVersion=\"0.92\"><mastertree Z_c0=\"FX:\"/></ZIZEDEV3>");
            // Runs any queued rebuild now, so a change would already show in the next block.
            refused->getEngine().handleMessageThreadWork(); // as the engine's timer would
        }
        refused->processBlock (a, midi);
        reference->processBlock (b, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << k << " channel " << ch << " sample " << i;
        // Tail RMS after the load is summed so the exact-match check cannot pass by comparing
        // silence.
        if (k > blocks / 2)
            tailEnergy += (double) a.getRMSLevel (0, 0, block);
    }
    EXPECT_GT (tailEnergy, 0.01) << "the tail rings on after the refused load";
}

TEST (StateProcessorTimers, StartupSequence)
{
    AudioPluginAudioProcessor p;
    ChangeCounter displayFlips (p.modDisplayValue), orderFlips (p.modOrderValue);
    auto& rack = p.getMasterData().modSrcData;
    // The display value stays void until the startup timer first flips it.
    EXPECT_TRUE (p.modDisplayValue.getValue().isVoid());

    // Timer 1 flips the display value (void -> 1); the first poll finds the refresh flag that
    // the rack raises at construction and flips it back 100 ms later; startupValue 0 -> 1.
    ASSERT_TRUE (pumpUntil ([&] { return displayFlips.count >= 2 && (double) p.startupValue.getValue() == 1.0; }, 8000));
    EXPECT_EQ (p.modDisplayValue.toString(), "0");
    EXPECT_FALSE (rack.modDisplayRefresh);
    EXPECT_FALSE (p.isTimerRunning (AudioPluginAudioProcessor::startupTimer));

    // A refresh raised twice before the poller runs gives one flip.
    rack.modDisplayRefresh = true;
    rack.modDisplayRefresh = true;
    ASSERT_TRUE (pumpUntil ([&] { return displayFlips.count == 3; }, 5000));
    // Pumps 400 ms more to show that the second raise did not queue another flip.
    vo::test::pumpMessages (400);
    EXPECT_EQ (displayFlips.count, 3);
    EXPECT_EQ (p.modDisplayValue.toString(), "1");

    rack.modOrderChanged = true;
    ASSERT_TRUE (pumpUntil ([&] { return orderFlips.count == 1; }, 5000));
    EXPECT_FALSE (rack.modOrderChanged);
    EXPECT_EQ (p.modOrderValue.toString(), "1");
    EXPECT_EQ ((double) p.startupValue.getValue(), 1.0);
}

TEST (StateProcessorTimers, LoadSequencePostsCommandsAndClearsHistory)
{
    RecordingProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // Stops the timer started at construction, so the commands recorded below come only from the
    // load.
    p.stopTimer (AudioPluginAudioProcessor::undoButtonsTimer); // the one from construction

    // A refused load: the editor still rebuilds, and the history is cleared later on.
    p.masterTree.setProperty ("Z_f", 1, &p.undoManager);
    p.loadStateFromXML (nullptr, {});
    // The refused load does not clear history at once; clearing comes later from a timer.
    EXPECT_TRUE (p.undoManager.canUndo());

    // An edit right after the load cannot be undone once the history is cleared.
    p.undoManager.beginNewTransaction();
    // This edit is made after the load but before the delayed clear, so the clear removes it too.
    p.masterTree.setProperty ("Z_l", 0.5, &p.undoManager);

    ASSERT_TRUE (pumpUntil ([&] { return p.commands.size() >= 2; }, 5000));
    // The two command ids appear in the order the timers post them.
    EXPECT_EQ (p.commands, (std::vector<int> { 1000, 1004 }));
    EXPECT_TRUE (p.undoManager.canUndo());

    ASSERT_TRUE (pumpUntil ([&] { return ! p.undoManager.canUndo(); }, 8000));
    EXPECT_FALSE ((bool) p.canUndo.getValue());
    // No further commands arrive while waiting for the history to clear.
    EXPECT_EQ (p.commands.size(), 2u);

    // Destroys the editor while the processor it refers to is still alive.
    editor.reset();
}

TEST_F (StateProcessorTest, StepSequencerOperationsAreOneUndoStep)
{
    p.masterTree.appendChild (juce::ValueTree ("M17100"), nullptr);
    // A cleared history and a new transaction mean the single undo below covers exactly the
    // randomise call.
    p.undoManager.clearUndoHistory();
    p.undoManager.beginNewTransaction();

    p.stpSqRndRst (17100, 1);
    const auto tree = p.getStpSqTree (17100);
    ASSERT_TRUE (tree.isValid());
    // The randomise call writes 47 properties to the unit tree.
    EXPECT_EQ (tree.getNumProperties(), 47);

    std::array<int, vo::stepseq::numSteps> shapes {};
    p.getStpSeqStpShpList (17100, shapes);
    for (const int s : shapes)
        EXPECT_TRUE (s >= 0 && s <= 6);
    std::array<bool, vo::stepseq::numConnections> links {};
    p.getStpSeqStpCnctList (17100, links);

    // One undo removes all 47 properties, so every write went into a single transaction.
    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (tree.getNumProperties(), 0);
    EXPECT_FALSE (p.undoManager.canUndo());
    // A unit with no tree yields an invalid tree.
    EXPECT_FALSE (p.getStpSqTree (17101).isValid());
}
