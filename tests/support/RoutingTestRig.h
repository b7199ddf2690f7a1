#pragma once

// The routing strip's sections built alone on a processor's parameter state, or the whole
// strip inside the real editor once it has joined the content panel; lane control strips
// stood in for by recorders of what the band selector tells them.

#include "EditorTestRig.h"

#include "gui/routing/LaneRouteListener.h"

#include <array>
#include <thread>
#include <vector>

namespace vo::test
{
// Writes raw parameter values (0..2 for "Z_a", dB for "Z_i") in turn as a host does, from a
// thread of its own.
inline void setFromHost (juce::AudioProcessorValueTreeState& params,
                         std::initializer_list<std::pair<const char*, float>> writes)
{
    std::thread host ([&]
                      {
                          for (const auto& [id, value] : writes)
                          {
                              auto* p = params.getParameter (id);
                              p->setValueNotifyingHost (p->convertTo0to1 (value));
                          }
                      });
    host.join();
}

inline float rawValue (juce::AudioProcessorValueTreeState& params, const char* id)
{
    return params.getRawParameterValue (id)->load();
}

// A processor whose parameter state, hub and trackers the sections are built on.
struct ProcessorRig
{
    juce::AudioProcessorValueTreeState& params() { return processor.apvts; }
    juce::UndoManager& undo() { return processor.undoManager; }

    float raw (const char* id) { return rawValue (processor.apvts, id); }

    ScopedTempHome home;
    AudioPluginAudioProcessor processor;
};

// What a lane control strip was told: its lane and the band mode and routings it could read then.
struct LaneCall
{
    int lane;
    float bandMode, twoBandRouting, oneBandRouting;
};

struct LaneStandIns
{
    struct Strip : LaneRouteListener
    {
        Strip (int l, LaneStandIns& o) : lane (l), owner (o) {}
        void bndAndRouteChanged() override
        {
            auto& p = owner.processor.apvts;
            owner.calls.push_back ({ lane, rawValue (p, "Z_a"), rawValue (p, "Z_g"), rawValue (p, "Z_h") });
        }
        int lane;
        LaneStandIns& owner;
    };

    explicit LaneStandIns (AudioPluginAudioProcessor& p) : processor (p) {}

    AudioPluginAudioProcessor& processor;
    std::array<Strip, 3> strips { Strip { 0, *this }, Strip { 1, *this }, Strip { 2, *this } };
    std::vector<LaneCall> calls;
};

// The real editor, built, with its routing strip shown and three stand-in lane strips.
struct StripInEditor
{
    StripInEditor()
    {
        rig.openBuilt();
        EXPECT_TRUE (pumpUntil ([this] { return strip().getParentComponent() != nullptr; }, 3000));
        rig.panel().setLaneRouteListeners ({ &lanes.strips[0], &lanes.strips[1], &lanes.strips[2] });
    }

    RoutingMainPanel& strip() { return rig.panel().getRoutingPanel(); }
    juce::AudioProcessorValueTreeState& params() { return rig.processor->apvts; }
    float raw (const char* id) { return rawValue (params(), id); }

    EditorRig rig;
    LaneStandIns lanes { *rig.processor };
};
} // namespace vo::test
