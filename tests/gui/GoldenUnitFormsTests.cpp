// The letters and forms the golden cases may give a unit (tests/golden/unit-forms.txt) are
// the ones the product writes: a new unit of every type is added to a lane, as a click in the
// chooser adds it, and its tree then holds the properties of its panel's control tables
// (knobs as "X0" with their slots, toggles, selectors and boxes as the bare letter) and those
// of the panel's own controls (a trigger, a position switch). The file must say exactly that;
// scripts/make-golden.sh writes it anew (VO_GOLDEN_MAKE=1) before it makes the golden set.
#include "GoldenCases.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"

#include "gui/panels/FX_EffectPanelBase.h"
#include "gui/panels/time/ReverbPosButton.h"

#include <functional>
#include <map>
#include <optional>

using namespace vo::test;
using vo::golden::Form;
using vo::golden::Letter;

namespace
{
template <typename Def>
bool hasLetter (const std::vector<Def>& defs, juce::juce_wchar letter)
{
    return std::any_of (defs.begin(), defs.end(), [letter] (const Def& d) { return d.letter == juce::String::charToString (letter); });
}

bool hasChildOf (const juce::Component& c, const std::function<bool (const juce::Component&)>& is)
{
    for (auto* child : c.getChildren())
        if (is (*child) || hasChildOf (*child, is))
            return true;
    return false;
}

// The letters of the unit's tree, each in the form the panel's controls give it; a property
// the panel's controls do not explain is reported in `unexplained`.
std::vector<Letter> lettersOfUnit (const juce::ValueTree& tree, const FX_EffectPanelBase& panel, juce::StringArray& unexplained)
{
    const auto& controls = panel.getControls();
    std::map<juce::juce_wchar, Letter> letters;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i).toString();
        const auto letter = name[0];
        std::optional<Letter> found;
        if (name == "a")
            found = Letter { letter, Form::power };
        else if (name == "z")
            found = Letter { letter, Form::fold };
        else if (name.length() == 2 && name[1] >= '0' && name[1] <= '6')
            found = Letter { letter, hasLetter (controls.knobs, letter) ? Form::knob : Form::trigger };
        else if (name.length() == 1 && hasLetter (controls.toggles, letter))
            found = Letter { letter, Form::toggle };
        else if (name.length() == 1 && hasLetter (controls.boxes, letter))
            found = Letter { letter, Form::box };
        else if (name.length() == 1)
        {
            for (const auto& s : controls.selectors)
                if (s.letter == name)
                    found = Letter { letter, Form::selector, s.selector->getNumModes() };
            // The reverbs' pre/post switch is a selector of two positions of the panel's own.
            if (! found && hasChildOf (panel, [] (const juce::Component& c) { return dynamic_cast<const ReverbPosButton*> (&c) != nullptr; }))
                found = Letter { letter, Form::selector, 2 };
        }
        if (! found)
            unexplained.add (name);
        else if (const auto it = letters.find (letter); it != letters.end() && it->second.form != found->form)
            unexplained.add (name + " beside another form of its letter");
        else
            letters[letter] = *found;
    }

    // A modulatable letter has its value and all six slots.
    for (const auto& [letter, l] : letters)
        if (l.form == Form::knob || l.form == Form::trigger)
            for (const auto& name : vo::golden::propertiesOf (l))
                if (! tree.hasProperty (name))
                    unexplained.add (name + " missing");

    std::vector<Letter> ordered;
    for (const auto& [letter, l] : letters)
        ordered.push_back (l);
    return ordered;
}

// Every unit type added to the lanes (14 to a lane), each unit's letters and forms read once
// its panel has started.
vo::golden::UnitForms formsOfTheProduct (juce::StringArray& unexplained)
{
    LanesRig rig;
    std::map<int, int> ids;
    for (int type = vo::golden::firstType; type <= vo::golden::lastType; ++type)
    {
        ids[type] = rig.rack ((type - vo::golden::firstType) / 14).addUnit (type, 0);
        EXPECT_NE (ids[type], 0) << type;
    }
    const auto panelOf = [&rig] (int type, int id)
    { return dynamic_cast<FX_EffectPanelBase*> (rig.rack ((type - vo::golden::firstType) / 14).findPanel (id)); };
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                for (const auto& [type, id] : ids)
                                    if (auto* p = panelOf (type, id); p != nullptr && ! p->hasStarted())
                                        return false;
                                return true;
                            }));

    vo::golden::UnitForms forms;
    for (const auto& [type, id] : ids)
    {
        const auto* panel = panelOf (type, id);
        if (panel == nullptr)
        {
            unexplained.add (juce::String (type) + ": no effect panel");
            continue;
        }
        juce::StringArray ofUnit;
        forms[type] = lettersOfUnit (rig.tree().getChildWithName ("F" + juce::String (id)), *panel, ofUnit);
        for (const auto& name : ofUnit)
            unexplained.add (juce::String (type) + ": " + name);
    }
    return forms;
}
} // namespace

TEST (GoldenUnitForms, AreTheLettersAndFormsTheProductWritesForANewUnit)
{
    if (juce::SystemStats::getEnvironmentVariable ("VO_GOLDEN_MAKE", {}) == "1")
        GTEST_SKIP() << "the golden set is being remade";
    juce::StringArray unexplained;
    const auto text = vo::golden::formsText (formsOfTheProduct (unexplained));
    EXPECT_EQ (unexplained.joinIntoString ("\n"), juce::String());
    EXPECT_EQ (vo::golden::formsFile().loadFileAsString(), text)
        << vo::golden::formsFile().getFileName() << " is out of date: remake the golden set (scripts/make-golden.sh)";
    EXPECT_EQ (vo::golden::formsText (vo::golden::parseForms (text)), text);
}

// Writes tests/golden/unit-forms.txt anew (only with VO_GOLDEN_MAKE=1; see
// scripts/make-golden.sh), refusing a property the panels' controls do not explain.
TEST (GoldenMake, WriteTheUnitForms)
{
    if (juce::SystemStats::getEnvironmentVariable ("VO_GOLDEN_MAKE", {}) != "1")
        GTEST_SKIP() << "set VO_GOLDEN_MAKE=1 to remake the golden set";
    juce::StringArray unexplained;
    const auto text = vo::golden::formsText (formsOfTheProduct (unexplained));
    ASSERT_EQ (unexplained.joinIntoString ("\n"), juce::String());
    ASSERT_TRUE (vo::golden::formsFile().replaceWithText (text, false, false, "\n"));
}
