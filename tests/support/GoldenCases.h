#pragma once

// The saved projects whose sound is pinned: the source texts from which the golden states
// under tests/golden were made (the plug-in loads each text and saves its own state, which is
// what the golden test reloads). Add a case here, then remake the set with
// scripts/make-golden.sh.
//
// A case's units hold only what the product itself writes for a unit of their type: the
// letters and forms listed in tests/golden/unit-forms.txt, which the GUI tests take from the
// panels (a new unit of every type added to a lane) and keep up to date. The maker refuses a
// case that holds anything else (foreignProperties).
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace vo::golden
{
struct Case
{
    juce::String name;
    juce::String xml; // state XML as a host blob would carry it
};

inline constexpr int firstType = 10, lastType = 51;

// How the product keeps one letter of a unit's tree.
enum class Form
{
    power,    // "a", 0 or 1
    fold,     // "z", 0 or 1
    knob,     // a modulatable knob: "X0" (0..1) and its slots "X1".."X6"
    trigger,  // a modulatable trigger button: "X0" (0 or 1) and its slots "X1".."X6"
    toggle,   // bare "X", 0 or 1
    selector, // bare "X", the index of the lit mode
    box       // a number box: bare "X", 0..1
};

struct Letter
{
    juce::juce_wchar letter;
    Form form;
    int modes = 0; // a selector's number of modes
};

// Per unit type, its letters in letter order.
using UnitForms = std::map<int, std::vector<Letter>>;

inline const char* formName (Form f)
{
    switch (f)
    {
        case Form::power: return "power";
        case Form::fold: return "fold";
        case Form::knob: return "knob";
        case Form::trigger: return "trigger";
        case Form::toggle: return "toggle";
        case Form::selector: return "selector";
        case Form::box: return "box";
    }
    return "";
}

// One line per type: the type, then "letter:form" (a selector "letter:selectorN").
inline juce::String formsText (const UnitForms& forms)
{
    juce::String text ("# The properties the product writes for a new unit of each type, by letter and form.\n"
                       "# Made by the GUI tests from the panels (scripts/make-golden.sh); a test keeps it up to date.\n");
    for (const auto& [type, letters] : forms)
    {
        text << type;
        for (const auto& l : letters)
            text << " " << juce::String::charToString (l.letter) << ":" << formName (l.form)
                 << (l.form == Form::selector ? juce::String (l.modes) : juce::String());
        text << "\n";
    }
    return text;
}

inline UnitForms parseForms (const juce::String& text)
{
    UnitForms forms;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (line.startsWith ("#") || line.trim().isEmpty())
            continue;
        const auto tokens = juce::StringArray::fromTokens (line, " ", "");
        auto& letters = forms[tokens[0].getIntValue()];
        for (int i = 1; i < tokens.size(); ++i)
        {
            const auto form = tokens[i].fromFirstOccurrenceOf (":", false, false);
            Letter l { tokens[i][0], Form::box, 0 };
            for (const auto f : { Form::power, Form::fold, Form::knob, Form::trigger, Form::toggle, Form::selector, Form::box })
                if (form.startsWith (formName (f)))
                    l.form = f;
            if (l.form == Form::selector)
                l.modes = form.fromFirstOccurrenceOf (formName (Form::selector), false, false).getIntValue();
            letters.push_back (l);
        }
    }
    return forms;
}

inline juce::File formsFile() { return juce::File (VO_GOLDEN_DIR).getChildFile ("unit-forms.txt"); }

inline const UnitForms& unitForms()
{
    static const UnitForms forms = parseForms (formsFile().loadFileAsString());
    return forms;
}

inline const std::vector<Letter>& lettersOf (int type)
{
    static const std::vector<Letter> none;
    const auto& forms = unitForms();
    const auto it = forms.find (type);
    return it != forms.end() ? it->second : none;
}

// The property names of a letter in its form.
inline juce::StringArray propertiesOf (const Letter& l)
{
    const auto letter = juce::String::charToString (l.letter);
    if (l.form != Form::knob && l.form != Form::trigger)
        return { letter };
    juce::StringArray names;
    for (int i = 0; i <= 6; ++i)
        names.add (letter + juce::String (i));
    return names;
}

// The letters of a type's modulatable knobs, in letter order.
inline juce::StringArray knobLetters (int type)
{
    juce::StringArray letters;
    for (const auto& l : lettersOf (type))
        if (l.form == Form::knob)
            letters.add (juce::String::charToString (l.letter));
    return letters;
}

// Deterministic value in [0, 1) for a type and a letter.
inline double hashUnit (int type, int letter, int salt)
{
    uint32_t x = (uint32_t) (type * 7919 + letter * 104729 + salt * 1299709) * 2654435761u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return (double) (x & 0xffffff) / 16777216.0;
}

// Settings away from the defaults for a unit of `type`, each letter in the form its panel
// writes: power on, every knob and number box at a value in 0.2..0.8, every toggle and
// selector at one of its modes; the triggers (tape stop, reverse, repeat, envelope trigger)
// held on.
inline juce::String exerciseAttributes (int type)
{
    juce::StringArray attributes;
    for (const auto& l : lettersOf (type))
    {
        const auto letter = juce::String::charToString (l.letter);
        const auto knobValue = juce::String (0.2 + 0.6 * hashUnit (type, (int) l.letter, 1), 4);
        const auto mode = [&] (int modes) { return juce::String ((int) (hashUnit (type, (int) l.letter, 2) * modes)); };
        switch (l.form)
        {
            case Form::power: attributes.add (letter + "=\"1\""); break;
            case Form::fold: break;
            case Form::knob: attributes.add (letter + "0=\"" + knobValue + "\""); break;
            case Form::trigger: attributes.add (letter + "0=\"1\""); break;
            case Form::box: attributes.add (letter + "=\"" + knobValue + "\""); break;
            case Form::toggle: attributes.add (letter + "=\"" + mode (2) + "\""); break;
            case Form::selector: attributes.add (letter + "=\"" + mode (l.modes) + "\""); break;
        }
    }
    return attributes.joinIntoString (" ");
}

// The state XML of a blob the plug-in saved (a magic number, the text's length, the text
// with its XML declaration); empty for a blob too short.
inline juce::String stateTextOf (const juce::MemoryBlock& blob)
{
    if (blob.getSize() <= 8)
        return {};
    const auto* data = static_cast<const char*> (blob.getData());
    const auto length = std::min ((int) juce::ByteOrder::littleEndianInt (data + 4), (int) blob.getSize() - 8);
    return juce::String::fromUTF8 (data + 8, length).fromFirstOccurrenceOf ("?>", false, false);
}

// The properties of the case's effect units ("F" + id under the master tree) that the
// product never writes for a unit of that type, one "unit.property" each; empty when there
// are none (or the text is no state).
inline juce::StringArray foreignProperties (const Case& c)
{
    juce::StringArray foreign;
    const auto xml = juce::parseXML (c.xml);
    const auto* master = xml != nullptr ? xml->getChildByName ("mastertree") : nullptr;
    if (master == nullptr)
        return { c.name + ": no master tree" };
    for (const auto* unit : master->getChildIterator())
    {
        const auto tag = unit->getTagName();
        if (! tag.startsWith ("F"))
            continue;
        juce::StringArray allowed;
        for (const auto& l : lettersOf (tag.substring (1).getIntValue() / 1000))
            allowed.addArray (propertiesOf (l));
        for (int i = 0; i < unit->getNumAttributes(); ++i)
            if (! allowed.contains (unit->getAttributeName (i)))
                foreign.add (tag + "." + unit->getAttributeName (i));
        for (const auto* child : unit->getChildIterator())
            foreign.add (tag + "/" + child->getTagName());
    }
    return foreign;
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
                units << "<F" << id << " " << exerciseAttributes (id / 1000);
                // The first knob follows the unit's source at 40 %.
                if (const auto knobs = knobLetters (id / 1000); ! knobs.isEmpty())
                    units << " " << knobs[0] << "1=\"" << source << "\" " << knobs[0] << "2=\"40\"";
                units << "/>";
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
    // modulation kinds (the same units as ever, so the benchmark's figures stay comparable);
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
                // A macro in slot 1 of each of the first three knobs.
                const auto knobs = knobLetters (id / 1000);
                for (int k = 0; k < std::min (3, knobs.size()); ++k)
                    units << " " << knobs[k] << "1=\"" << 20100 + (macro++ % 8) << "\" " << knobs[k] << "2=\"30\"";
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
