#pragma once

// A configuration that touches every part of the saved state: all 33 host parameters away
// from their defaults, three lanes with unit trees, a modulation rack with a step sequencer
// and a shaper with its editor tree, view positions and a macro name.

#include "core/PluginProcessor.h"

#include "TreeBuilders.h"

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
    setProperties (master, { { "Z_b", "MOD:10100 17100 19100" }, { "Z_c0", "FX:10100 24100" }, { "Z_c1", "FX:41100" },
                             { "Z_c2", "FX:" }, { "Z_f", 1 }, { "Z_l", 0.25 }, { "z_m", 0.5 }, { "D_a", "Wobble" } });

    const auto unit = [&] (const char* type, std::initializer_list<std::pair<const char*, juce::var>> props)
    {
        auto t = setProperties (juce::ValueTree (type), props);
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
    shaper.appendChild (setProperties (juce::ValueTree ("edtrvt"),
                                       { { "S1", "0.,0.,0." }, { "S2", "0.5,1.,0." }, { "S3", "-1.,-1.,-1." }, { "Z", 0.0 } }),
                        nullptr);
}
} // namespace vo::test
