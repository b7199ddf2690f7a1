#pragma once

// A configuration that touches every part of the saved state: all 33 host parameters away
// from their defaults, three lanes with unit trees, a modulation rack with a step sequencer
// and a shaper with its editor tree, view positions and a macro name.

#include "core/PluginProcessor.h"

namespace vo::test
{
inline void makeRichState (AudioPluginAudioProcessor& p)
{
    for (int i = 0; i < ZiZEDEV3_PrmProf::numParams; ++i)
    {
        auto* param = p.apvts.getParameter (p.profile.IDs[(size_t) i]);
        const float def = param->getDefaultValue();
        const bool discrete = param->isDiscrete();
        param->setValueNotifyingHost (discrete ? (def > 0.5f ? 0.0f : 1.0f) : (def > 0.5f ? 0.21f : 0.79f));
    }

    auto& master = p.masterTree;
    master.setProperty ("Z_b", "MOD:10100 17100 19100", nullptr);
    master.setProperty ("Z_c0", "FX:10100 24100", nullptr);
    master.setProperty ("Z_c1", "FX:41100", nullptr);
    master.setProperty ("Z_c2", "FX:", nullptr);
    master.setProperty ("Z_f", 1, nullptr);
    master.setProperty ("Z_l", 0.25, nullptr);
    master.setProperty ("z_m", 0.5, nullptr);
    master.setProperty ("D_a", "Wobble", nullptr);

    const auto unit = [&] (const char* type, std::initializer_list<std::pair<const char*, juce::var>> props)
    {
        juce::ValueTree t (type);
        for (const auto& [name, value] : props)
            t.setProperty (name, value, nullptr);
        master.appendChild (t, nullptr);
        return t;
    };

    unit ("F10100", { { "a", 1.0 }, { "b0", 0.3 }, { "b1", 10100 }, { "b2", 50.0 }, { "z", 0.0 } });
    unit ("F24100", { { "a", 1.0 }, { "c0", 0.75 }, { "d", 2.0 } });
    unit ("F41100", { { "a", 0.0 }, { "e0", 0.125 } });
    unit ("F13100", { { "a", 1.0 } }); // a deleted unit's tree stays
    unit ("M10100", { { "a", 1.0 }, { "b0", 0.4 }, { "c", 3.0 } });
    auto seq = unit ("M17100", { { "a", 1.0 } });
    for (int s = 0; s < 16; ++s)
    {
        seq.setProperty ("h" + juce::String (10 + s), s / 16.0, nullptr);
        seq.setProperty ("i" + juce::String (10 + s), (double) (s % 7), nullptr);
        if (s < 15)
            seq.setProperty ("j" + juce::String (10 + s), (double) (s % 2), nullptr);
    }
    auto shaper = unit ("M19100", { { "a", 1.0 } });
    juce::ValueTree editor ("edtrvt");
    editor.setProperty ("S1", "0.,0.,0.", nullptr);
    editor.setProperty ("S2", "0.5,1.,0.", nullptr);
    editor.setProperty ("S3", "-1.,-1.,-1.", nullptr);
    editor.setProperty ("Z", 0.0, nullptr);
    shaper.appendChild (editor, nullptr);
}
} // namespace vo::test
