// The MIDI sources, the XY pad, and the real-time checks of every source of this group.
#include "ModTestSupport.h"
#include "RtCheck.h"

#include "core/PluginProcessor.h"
#include "modulation/ModEngineMain.h"
#include "modulation/VoEnvfEngine.h"
#include "modulation/VoMidiEngines.h"
#include "modulation/VoXyEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int noteId = 21100, velId = 22100, ccId = 23101, wheelId = 24100, xyId = 15101, envId = 14102;

class MidiSourceTest : public ::testing::Test, protected vo::test::ModRig
{
protected:
    template <typename Engine>
    std::unique_ptr<Engine> make (int id, vo::test::Props props)
    {
        return buildSource<Engine> (id, props, { 48000.0, 512, 2 });
    }

    // One block; returns the bus value and checks that the display readout matches it.
    float run (VoModEngineBase& source, int n = 64)
    {
        vo::test::runBlock (source, n);
        source.updateDispSig();
        const int id = source.getModId();
        EXPECT_EQ (hub->modDispSigMap.get (id * 100 + 50), hub->modSigMap.get (id)) << "display readout of " << id;
        return hub->modSigMap.get (id);
    }

    int polarity (int id) const { return hub->modPolarityMap.get (id); }
    void set (int id, const char* name, juce::var value) { vo::test::setSourceProps (tree, id, { { name, value } }); }
};
} // namespace

//==============================================================================
// Note source, root 60 and range 2 (36 semitones): unipolar 0 at and below the root, 0.5 at
// 78, 1 from 96; bipolar -0.5 at 24 and below, 0 at the root, 0.5 from 96.
TEST_F (MidiSourceTest, NoteMapsTheLastNoteAroundTheRoot)
{
    auto note = make<VoMidiNoteEngine> (noteId, {});
    EXPECT_EQ (note->getRoot(), 60);
    EXPECT_EQ (note->getRange(), 2);

    struct Case { int note; bool bipolar; float expected; };
    const Case cases[] = {
        { 60, false, 0.0f },   { 78, false, 0.5f },  { 96, false, 1.0f },  { 127, false, 1.0f }, { 59, false, 0.0f },
        { 0, false, 0.0f },    { 69, false, 0.25f }, { 24, true, -0.5f },  { 0, true, -0.5f },   { 60, true, 0.0f },
        { 96, true, 0.5f },    { 120, true, 0.5f },  { 42, true, -0.25f }, { 78, true, 0.25f },
    };
    for (const auto& c : cases)
    {
        set (noteId, "b", c.bipolar);
        hub->lastNote = c.note;
        EXPECT_FLOAT_EQ (run (*note), c.expected) << "note " << c.note << (c.bipolar ? " bipolar" : "");
        EXPECT_EQ (polarity (noteId), c.bipolar ? 1 : 0);
    }
}

// Root and range arrive truncated and limited: a range below 0 counts as 0 octaves (span 12),
// roots beyond the MIDI range are the nearest note; a note value out of range reads as the
// nearest note.
TEST_F (MidiSourceTest, NoteSettingsAreLimitedOnIntake)
{
    auto note = make<VoMidiNoteEngine> (noteId, { { "c", 48.9f }, { "d", -3 } });
    EXPECT_EQ (note->getRoot(), 48);
    EXPECT_EQ (note->getRange(), 0);
    hub->lastNote = 54;
    EXPECT_FLOAT_EQ (run (*note), 0.5f);

    set (noteId, "c", 1000);
    set (noteId, "d", 1.0e9f);
    EXPECT_EQ (note->getRoot(), 127);
    EXPECT_EQ (note->getRange(), VoMidiNoteEngine::maxRange);
    hub->lastNote = 500;
    EXPECT_FLOAT_EQ (run (*note), 0.0f);

    set (noteId, "c", std::nan (""));
    EXPECT_EQ (note->getRoot(), 0);
    hub->lastNote = -20;
    EXPECT_FLOAT_EQ (run (*note), 0.0f);
    EXPECT_TRUE (std::isfinite (VoMidiNoteEngine::valueOf (127, 0, -100, true)));
}

TEST_F (MidiSourceTest, VelocityIsTheLastNoteOnsVelocity)
{
    auto vel = make<VoMidiVelEngine> (velId, {});
    struct Case { float stored, expected; };
    for (const auto c : { Case { 1.0f, 1.0f }, Case { 64.0f / 127.0f, 64.0f / 127.0f }, Case { 0.0f, 0.0f },
                          Case { 3.0f, 1.0f }, Case { -1.0f, 0.0f }, Case { std::nanf (""), 0.0f } })
    {
        hub->lastVelocity = c.stored;
        EXPECT_FLOAT_EQ (run (*vel), c.expected) << c.stored;
    }
}

// Controller source: 0 until its controller arrives (also bipolar); 127 gives 127/128 =
// 0.9921875 (0.4921875 bipolar); after the engine's reset the kept entry reads 0, so a
// bipolar source gives -0.5. The polarity is written on or off.
TEST_F (MidiSourceTest, ControllerReadsItsReceivedValue)
{
    auto cc = make<VoMidiCcEngine> (ccId, { { "c", 74 }, { "b", true } });
    EXPECT_FLOAT_EQ (run (*cc), 0.0f) << "never received, bipolar";
    EXPECT_EQ (polarity (ccId), 1);

    hub->midiCcMap.set (73, 1.0f); // another controller
    EXPECT_FLOAT_EQ (run (*cc), 0.0f);

    hub->midiCcMap.set (74, 127.0f / 128.0f);
    EXPECT_FLOAT_EQ (run (*cc), 0.4921875f);
    set (ccId, "b", false);
    EXPECT_FLOAT_EQ (run (*cc), 0.9921875f);
    EXPECT_EQ (polarity (ccId), 0);

    hub->midiCcMap.zeroAll(); // the engine's reset
    EXPECT_FLOAT_EQ (run (*cc), 0.0f);
    set (ccId, "b", true);
    EXPECT_FLOAT_EQ (run (*cc), -0.5f);

    set (ccId, "a", false);
    set (ccId, "b", false);
    hub->modPolarityMap.set (ccId, 7);
    EXPECT_FLOAT_EQ (run (*cc), 0.0f);
    EXPECT_EQ (polarity (ccId), 0) << "the polarity is still reported";
}

// Controller numbers are limited to 0..127 on intake; received values beyond 0..1 are limited.
TEST_F (MidiSourceTest, ControllerNumberAndValueAreLimited)
{
    auto cc = make<VoMidiCcEngine> (ccId, { { "c", 300 } });
    EXPECT_EQ (cc->getController(), 127);
    set (ccId, "c", -5);
    EXPECT_EQ (cc->getController(), 0);
    set (ccId, "c", 7.9f);
    EXPECT_EQ (cc->getController(), 7);

    hub->midiCcMap.set (7, 5.0f);
    EXPECT_FLOAT_EQ (run (*cc), 1.0f);
    hub->midiCcMap.set (7, std::nanf (""));
    EXPECT_FLOAT_EQ (run (*cc), 0.0f);
}

// The wheel source reads the modulation wheel (controller 1) as a bipolar value: 0 until the
// wheel moves, then -0.5 at the bottom and 0.4921875 at the top; always marked bipolar.
TEST_F (MidiSourceTest, WheelIsBipolarFromControllerOne)
{
    auto wheel = make<VoMidiMwEngine> (wheelId, {});
    EXPECT_FLOAT_EQ (run (*wheel), 0.0f);
    EXPECT_EQ (polarity (wheelId), 1);

    struct Case { int value; float expected; };
    for (const auto c : { Case { 0, -0.5f }, Case { 64, 0.0f }, Case { 127, 0.4921875f } })
    {
        hub->midiCcMap.set (VoMidiMwEngine::wheelController, (float) c.value / 128.0f);
        EXPECT_FLOAT_EQ (run (*wheel), c.expected) << c.value;
    }
    set (wheelId, "a", false);
    EXPECT_FLOAT_EQ (run (*wheel), 0.0f);
    EXPECT_EQ (polarity (wheelId), 1);
}

// Every MIDI source switched off publishes 0 at its next block and its readout is 0; the
// bipolar switches ask the rack's displays to refresh.
TEST_F (MidiSourceTest, PowerOffAndDisplayRefresh)
{
    hub->lastNote = 90;
    hub->lastVelocity = 0.5f;
    hub->midiCcMap.set (0, 0.75f);
    hub->midiCcMap.set (1, 0.75f);
    std::vector<std::unique_ptr<VoModEngineBase>> sources;
    sources.push_back (make<VoMidiNoteEngine> (noteId, {}));
    sources.push_back (make<VoMidiVelEngine> (velId, {}));
    sources.push_back (make<VoMidiCcEngine> (ccId, {}));
    sources.push_back (make<VoMidiMwEngine> (wheelId, {}));
    for (auto& s : sources)
    {
        EXPECT_NE (run (*s), 0.0f) << s->getModId();
        set (s->getModId(), "a", false);
        EXPECT_EQ (run (*s), 0.0f) << s->getModId();
        EXPECT_EQ (s->getOutBlock().getNumSamples(), 0u) << "renders no block";
    }

    for (int id : { noteId, ccId })
    {
        hub->modSrcData.modDisplayRefresh = false;
        set (id, "b", true);
        EXPECT_TRUE (hub->modSrcData.modDisplayRefresh.load()) << id;
    }
}

//==============================================================================
namespace
{
class XyTest : public MidiSourceTest
{
protected:
    void build (vo::test::Props props, double fs = 48000.0) { xy = buildSource<VoXyEngine> (xyId, props, { fs, 512, 2 }); }

    // One block of n samples; returns X and Y as rendered.
    std::pair<std::vector<float>, std::vector<float>> block (int n)
    {
        vo::test::runBlock (*xy, n);
        xy->updateDispSig();
        const auto& out = xy->getOutBlock();
        return { { out.getChannelPointer (0), out.getChannelPointer (0) + n }, { out.getChannelPointer (1), out.getChannelPointer (1) + n } };
    }

    float bus (int id) const { return hub->modSigMap.get (id); }
    float disp (int k) const { return hub->modDispSigMap.get (xyId * 100 + k); }

    std::unique_ptr<VoXyEngine> xy;
};
} // namespace

// X and Y are published under the pad's id and id + 1000, bipolar, from the first block at
// the knobs' position.
TEST_F (XyTest, PublishesXAndYUnderTheirTwoIds)
{
    EXPECT_EQ (VoXyEngine (15100, tree, data(), tables).getYId(), 16100);
    build ({ { "b", 0.75f }, { "c", 0.1f } });
    EXPECT_EQ (xy->getYId(), 16101);

    const auto [x, y] = block (64);
    EXPECT_FLOAT_EQ (x.front(), 0.25f);
    EXPECT_FLOAT_EQ (y.front(), -0.4f);
    EXPECT_FLOAT_EQ (bus (xyId), 0.25f);
    EXPECT_FLOAT_EQ (bus (16101), -0.4f);
    EXPECT_EQ (polarity (xyId), 1);
    EXPECT_EQ (polarity (16101), 1);
    EXPECT_FLOAT_EQ (disp (50), 0.75f);
    EXPECT_FLOAT_EQ (disp (51), 0.1f);
    EXPECT_FLOAT_EQ (disp (52), 0.75f);
    EXPECT_FLOAT_EQ (disp (53), 0.1f);

    build ({ { "b", 0.5f }, { "c", 0.5f } });
    const auto [cx, cy] = block (64);
    EXPECT_EQ (bus (xyId), 0.0f);
    EXPECT_EQ (bus (16101), 0.0f);
    EXPECT_TRUE (std::all_of (cx.begin(), cx.end(), [] (float v) { return v == 0.0f; }));
}

// A knob move glides linearly over 512 samples at 44.1 and 48 kHz; the pad's edges are
// 0.5 x 0.99999976 and 0.5 x -0.9999998.
TEST_F (XyTest, NewPositionGlidesOver512Samples)
{
    for (double fs : { 44100.0, 48000.0 })
    {
        build ({ { "b", 0.5f }, { "c", 0.5f } }, fs);
        block (16);
        set (xyId, "b", 1.0f);
        set (xyId, "c", 0.0f);
        const auto [x, y] = block (512);
        const float xEnd = 0.5f * 0.99999976f, yEnd = 0.5f * -0.9999998f;
        EXPECT_NEAR (x[255], xEnd * 256.0f / 512.0f, 1.0e-5f);
        EXPECT_NEAR (y[127], yEnd * 128.0f / 512.0f, 1.0e-5f);
        EXPECT_FLOAT_EQ (x[511], xEnd);
        EXPECT_FLOAT_EQ (y[511], yEnd);
        EXPECT_FLOAT_EQ (bus (xyId), x[35]) << "sample 35 of a long block";
        EXPECT_FLOAT_EQ (bus (16101), y[35]);
        for (int i = 1; i < 512; ++i)
            ASSERT_NEAR (x[(size_t) i] - x[(size_t) i - 1], xEnd / 512.0f, 1.0e-6f) << i;
    }
}

// A later move restarts the glide from where it is.
TEST_F (XyTest, LaterMoveRestartsTheGlide)
{
    build ({ { "b", 0.5f } });
    set (xyId, "b", 1.0f);
    const auto first = block (128).first;
    set (xyId, "b", 0.5f);
    const auto second = block (512).first;
    EXPECT_NEAR (second[0], first[127] - first[127] / 512.0f, 1.0e-5f);
    EXPECT_NEAR (second[511], 0.0f, 1.0e-6f);
}

// Modulation moves the point before the clamp: it reaches the pad's edges, never beyond;
// the modulation sums are published for the knobs.
TEST_F (XyTest, ModulationPushesThePointToTheEdges)
{
    const int src = 10100;
    build ({ { "b", 0.5f }, { "b1", src }, { "b2", 100 }, { "c", 0.5f }, { "c1", src }, { "c2", -50 } });
    struct Case { float bus, x, y; };
    const float top = 0.5f * 0.99999976f, bottom = 0.5f * -0.9999998f;
    for (const auto c : { Case { 0.2f, 0.2f, -0.1f }, Case { 1.0f, top, bottom }, Case { -0.8f, bottom, 0.4f }, Case { 3.0f, top, bottom } })
    {
        hub->modSigMap.set (src, c.bus);
        block (1);
        xy->reset(); // jump to the new target
        const auto [x, y] = block (8);
        EXPECT_NEAR (x.back(), c.x, 1.0e-6f) << c.bus;
        EXPECT_NEAR (y.back(), c.y, 1.0e-6f) << c.bus;
        EXPECT_FLOAT_EQ (disp (0), juce::jlimit (-1.0f, 1.0f, c.bus));
        EXPECT_FLOAT_EQ (disp (1), juce::jlimit (-1.0f, 1.0f, -0.5f * c.bus));
    }
}

// Power off publishes 0 on both ids, clears both channels and keeps both marked bipolar.
TEST_F (XyTest, PowerOffPublishesZeroOnBothIds)
{
    build ({ { "b", 0.9f }, { "c", 0.2f } });
    block (64);
    set (xyId, "a", false);
    hub->modPolarityMap.set (xyId, 0);
    const auto [x, y] = block (64);
    EXPECT_EQ (bus (xyId), 0.0f);
    EXPECT_EQ (bus (16101), 0.0f);
    EXPECT_TRUE (std::all_of (x.begin(), x.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (y.begin(), y.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_EQ (polarity (xyId), 1);
    EXPECT_EQ (polarity (16101), 1);
}

//==============================================================================
// Every source of this group, under settings that stress it, built by the modulation engine
// and run through it with a loud stereo input and side-chain: no allocation, lock or wait in
// the audio-thread calls, and every bus value, display value and output sample finite.
TEST (ModSourcesRealTime, EverySourceRunsRealTimeSafeAndFinite)
{
    struct Case { int id; vo::test::Props props; };
    const Case cases[] = {
        { 14100, {} },
        { 14101, { { "b", true }, { "c0", 1.0f }, { "i", 2 }, { "d0", 1.0f }, { "e0", 1.0f }, { "f0", 0.0f } } },
        { 14102, { { "g", true }, { "c0", 1.0f }, { "h0", 0.0f }, { "i", 1 }, { "d0", 0.0f }, { "e0", 1.0f }, { "f0", 1.0f } } },
        { 14103, { { "g", true }, { "b", true }, { "i", 3 }, { "h1", 14100 }, { "h2", -100 }, { "c1", 15100 }, { "c2", 100 } } },
        { 15100, { { "b", 1.0f }, { "b1", 14100 }, { "b2", 100 } } },
        { 15101, { { "a", false } } },
        { 21100, { { "b", true }, { "c", 127 }, { "d", -4 } } },
        { 21101, {} },
        { 22100, {} },
        { 23100, { { "b", true }, { "c", 74 } } },
        { 23101, { { "c", 5 } } },
        { 24100, {} },
    };

    vo::test::ModRig rig;
    juce::AudioBuffer<float> sideChain (1, 1024);
    rig.hub->audioBlockSlots[0] = juce::dsp::AudioBlock<float> (sideChain);
    ModEngineMain engine (rig.tree, rig.data(), rig.tables);
    engine.prepare ({ 44100.0, 1024, 2 });

    std::vector<int> ids;
    for (const auto& c : cases)
    {
        vo::test::setSourceProps (rig.tree, c.id, c.props);
        ids.push_back (c.id);
    }
    rig.data().modSrcData.modOrder.write (ids.data(), (int) ids.size());
    rig.data().modSrcData.modChainChanged = true;
    engine.updateModChain();

    auto& md = rig.data();
    md.midiCcMap.set (74, 127.0f / 128.0f);
    md.midiCcMap.set (1, 0.3f);
    md.lastNote = 127;
    md.lastVelocity = 1.0f;

    juce::AudioBuffer<float> io (2, 1024);
    juce::Random random (7);
    auto fill = [&] (float amplitude) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                io.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
        for (int i = 0; i < 1024; ++i)
            sideChain.setSample (0, i, i % 200 < 100 ? amplitude : 0.0f);
    };

    for (int n : { 1024, 512, 37, 0, 1, 1024, 256 })
    {
        fill (n == 37 ? 0.0f : 1.0e4f);
        auto block = juce::dsp::AudioBlock<float> (io).getSubBlock (0, (size_t) n);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        {
            vo::test::ScopedRtCheck check;
            engine.process (context);
            engine.syncToHost (3.0f, true);
            engine.loopBackToStart();
            const auto counts = check.stop();
            EXPECT_EQ (counts.total(), 0) << "block of " << n << ": " << counts.allocations << " allocations, "
                                          << counts.deallocations << " frees, " << counts.locks << " locks";
        }

        ASSERT_EQ (engine.getSources().size(), std::size (cases));
        for (const auto& source : engine.getSources())
        {
            const int id = source->getModId();
            ASSERT_TRUE (std::isfinite (md.modSigMap.get (id))) << id;
            if (id / 1000 == VoXyEngine::typeCode)
            {
                ASSERT_TRUE (std::isfinite (md.modSigMap.get (id + 1000))) << id;
            }
            for (int k : { 0, 1, 2, 3, 4, 50, 51, 52, 53 })
                ASSERT_TRUE (std::isfinite (md.modDispSigMap.get (id * 100 + k))) << id << " key " << k;
            const auto& out = source->getOutBlock();
            for (size_t ch = 0; ch < out.getNumChannels(); ++ch)
                for (size_t i = 0; i < out.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (out.getSample ((int) ch, (int) i))) << id;
        }
    }

    vo::test::ScopedRtCheck check;
    engine.reset();
    EXPECT_EQ (check.stop().total(), 0) << "reset";
}

//==============================================================================
// The processor's MIDI intake stores controller 127 as 0.9921875, and a controller source on
// the processor's hub publishes it (until the engine routes sources into the processor, the
// two are joined here by hand).
TEST (ModSourcesProcessor, ControllerFromTheMidiBufferReachesTheControllerSource)
{
    auto proc = std::make_unique<AudioPluginAudioProcessor>();
    proc->setRateAndBufferSizeDetails (48000.0, 256);
    proc->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> io (proc->getTotalNumInputChannels(), 256);
    io.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 21, 127), 17);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 0), 40);
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 127), 50);
    proc->processBlock (io, midi);

    auto& md = proc->getMasterData();
    EXPECT_FLOAT_EQ (md.midiCcMap.get (21), 0.9921875f);

    ModEngineMain engine (proc->masterTree, md, proc->getSharedTables());
    engine.prepare (proc->getSpec());
    vo::test::setSourceProps (proc->masterTree, 23100, { { "c", 21 } });
    vo::test::setSourceProps (proc->masterTree, 24100, {});
    vo::test::setSourceProps (proc->masterTree, 21100, { { "c", 60 } });
    vo::test::setSourceProps (proc->masterTree, 22100, {});
    const int order[] = { 23100, 24100, 21100, 22100 };
    md.modSrcData.modOrder.write (order, 4);
    md.modSrcData.modChainChanged = true;
    engine.updateModChain();
    engine.process (256);

    EXPECT_FLOAT_EQ (md.modSigMap.get (23100), 0.9921875f);
    EXPECT_FLOAT_EQ (md.modSigMap.get (24100), -0.5f);
    EXPECT_FLOAT_EQ (md.modSigMap.get (21100), 12.0f / 36.0f);
    EXPECT_FLOAT_EQ (md.modSigMap.get (22100), 1.0f);
}
