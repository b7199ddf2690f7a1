#pragma once

// The saved projects whose sound is pinned: the source texts from which the golden states
// under tests/golden were made (the plug-in loads each text and saves its own state, which is
// what the golden test reloads). Add a case here, then remake the set with
// scripts/make-golden.sh.
#include <juce_core/juce_core.h>

#include <array>

#include <vector>

namespace vo::golden
{
struct Case
{
    juce::String name;
    juce::String xml; // state XML as a host blob would carry it
};

inline constexpr int firstType = 10, lastType = 51;

// Deterministic value in [0, 1) for a type and a letter.
inline double hashUnit (int type, int letter, int salt)
{
    uint32_t x = (uint32_t) (type * 7919 + letter * 104729 + salt * 1299709) * 2654435761u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return (double) (x & 0xffffff) / 16777216.0;
}

// Settings away from the defaults for a unit of `type`: every bare letter b..p (switch, mode,
// number box) at 0 or 1 and every knob letter at a value in 0.2..0.8, power on; the trigger
// of the tape stop, reverse, repeat and envelope trigger held on. Engines ignore the letters
// they do not have.
inline juce::String exerciseAttributes (int type)
{
    juce::String s ("a=\"1\"");
    for (int c = 'b'; c <= 'p'; ++c)
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) c);
        // The bare letter first: an engine that reads a knob's letter alone as its value takes
        // the knob value written after it.
        s << " " << letter << "=\"" << (hashUnit (type, c, 2) < 0.5 ? 0 : 1) << "\"";
        const bool trigger = (type == 44 && c == 'd') || ((type == 45 || type == 46) && c == 'j') || (type == 47 && c == 'h');
        s << " " << letter << "0=\"" << (trigger ? juce::String ("1") : juce::String (0.2 + 0.6 * hashUnit (type, c, 1), 4)) << "\"";
    }
    return s;
}

inline juce::String stateXml (const juce::String& name, const juce::String& params, const juce::String& masterAttributes,
                              const juce::String& children)
{
    return "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"" + name + "\"><mainparams>" + params + "</mainparams><mastertree "
           + masterAttributes + ">" + children + "</mastertree></ZIZEDEV3>";
}

inline juce::String param (const char* id, double value)
{
    return "<PARAM id=\"" + juce::String (id) + "\" value=\"" + juce::String (value) + "\"/>";
}

// Sources used by the whole-product cases: an LFO, a step sequencer and a drawn shaper.
inline juce::String sourceTrees()
{
    juce::String seq ("<M17100 a=\"1\" b0=\"0.55\"");
    for (int s = 0; s < 16; ++s)
    {
        seq << " h" << (10 + s) << "=\"" << juce::String (s / 16.0, 4) << "\"";
        seq << " i" << (10 + s) << "=\"" << (s % 7) << "\"";
        if (s < 15)
            seq << " j" << (10 + s) << "=\"" << (s % 2) << "\"";
    }
    seq << "/>";
    return "<M10100 a=\"1\" b0=\"0.4\" c=\"3\"/>" + seq
           + "<M19100 a=\"1\" b0=\"0.5\"><edtrvt S1=\"0.,0.,0.\" S2=\"0.35,1.,0.4\" S3=\"0.8,0.25,-0.3\" "
             "S4=\"-1.,-1.,-1.\" Z=\"0\"/></M19100>";
}

inline std::vector<Case> allCases()
{
    std::vector<Case> cases;

    // Every unit type alone in lane 0 of a one-band serial state.
    for (int type = firstType; type <= lastType; ++type)
    {
        const int id = type * 1000 + 100;
        cases.push_back ({ "unit_" + juce::String (type),
                           stateXml ("unit " + juce::String (type), param ("Z_a", 0) + param ("Z_h", 1),
                                     "Z_c0=\"FX:" + juce::String (id) + "\"",
                                     "<F" + juce::String (id) + " " + exerciseAttributes (type) + "/>") });
    }

    // The whole product: three lanes with modulated units in each band mode.
    struct Whole
    {
        const char* name;
        double bands;
        juce::String lanes[3];
    };
    const Whole wholes[] = {
        { "whole_1band", 0, { "FX:18100 24100", "FX:41100", "FX:30100 22100" } },
        { "whole_2band", 1, { "FX:20100 26100", "FX:13100", "FX:31100 37100" } },
        { "whole_3band", 2, { "FX:15100 28100", "FX:10100 42100", "FX:25100 40100" } },
    };
    for (const auto& w : wholes)
    {
        juce::String attrs ("Z_b=\"MOD:10100 17100 19100\"");
        juce::String units;
        int slot = 0;
        for (int lane = 0; lane < 3; ++lane)
        {
            attrs << " Z_c" << lane << "=\"" << w.lanes[lane] << "\"";
            for (const auto& token : juce::StringArray::fromTokens (w.lanes[lane].fromFirstOccurrenceOf ("FX:", false, false), " ", ""))
            {
                const int id = token.getIntValue();
                const int source = slot % 3 == 0 ? 10100 : (slot % 3 == 1 ? 17100 : 19100);
                units << "<F" << id << " " << exerciseAttributes (id / 1000) << " c1=\"" << source << "\" c2=\"40\"/>";
                ++slot;
            }
        }
        cases.push_back ({ w.name, stateXml (w.name,
                                             param ("Z_a", w.bands) + param ("Z_h", 2) + param ("Z_g", 1) + param ("Z_p", 0.8)
                                                 + param ("Z_i", 0.6),
                                             attrs, units + sourceTrees()) });
    }
    // The heavy projects of the editor's cost benchmark: three bands, unit types spread over
    // the three lanes, and the eight macros in the units' slots (a few slots each, so every
    // panel's knob rings poll). `editor_heavy` holds the delay, buffer, reverb and three
    // modulation kinds (kept as it was, so the benchmark's figures stay comparable);
    // `editor_full` every unit type, 14 to a lane.
    const auto heavyProject = [&cases] (const char* name, const char* description, const std::array<juce::String, 3>& lanes)
    {
        juce::String attrs ("Z_b=\"MOD:\"");
        juce::String units;
        int macro = 0;
        for (int lane = 0; lane < 3; ++lane)
        {
            attrs << " Z_c" << lane << "=\"" << lanes[(size_t) lane] << "\"";
            for (const auto& token : juce::StringArray::fromTokens (lanes[(size_t) lane].fromFirstOccurrenceOf ("FX:", false, false), " ", ""))
            {
                const int id = token.getIntValue();
                units << "<F" << id << " " << exerciseAttributes (id / 1000);
                for (const char* letter : { "c", "d", "e" })
                    units << " " << letter << "1=\"" << 20100 + (macro++ % 8) << "\" " << letter << "2=\"30\"";
                units << "/>";
            }
        }
        cases.push_back ({ name, stateXml (description,
                                           param ("Z_a", 2) + param ("Z_h", 2) + param ("Z_g", 1) + param ("Z_p", 0.8)
                                               + param ("Z_i", 0.6),
                                           attrs, units) });
    };
    heavyProject ("editor_heavy", "editor heavy",
                  { "FX:10100 11100 12100 13100 14100", "FX:15100 16100 17100 44100 45100", "FX:46100 41100 42100 43100" });
    {
        std::array<juce::String, 3> lanes;
        for (int type = 10; type <= 51; ++type)
            lanes[(size_t) ((type - 10) / 14)] << (lanes[(size_t) ((type - 10) / 14)].isEmpty() ? "FX:" : " ") << type * 1000 + 100;
        heavyProject ("editor_full", "editor full", lanes);
    }
    return cases;
}
} // namespace vo::golden
