// The golden unit states play the modes their panels light. For each unit type with a
// selector (tests/golden/unit-forms.txt), the unit of its golden state (unit_NN.vc2) is
// built alone from the stored tree and fed the golden signal; it must sound as the unit
// holding the selector's letter only as its panel writes it (the bare letter, nothing else
// of that letter) at the lit mode. And for every mode that sounds different in that state,
// the state with the bare letter set to it, as a click on that mode writes it, must sound
// different too. A state carrying another property of the letter that the engine reads after
// the bare one fails both. A selector whose modes all sound alike in its state (a display's,
// one that only matters while another setting is on) is skipped.
#include "FxTestRig.h"
#include "GoldenCases.h"
#include "GoldenFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
juce::File stateFile (int type)
{
    return juce::File (VO_GOLDEN_DIR).getChildFile ("states").getChildFile ("unit_" + juce::String (type) + ".vc2");
}

// The unit tree "F" + id of a saved golden state.
juce::ValueTree unitOfState (const juce::File& file, int fxId)
{
    juce::MemoryBlock blob;
    file.loadFileAsData (blob);
    const auto xml = juce::parseXML (vo::golden::stateTextOf (blob));
    const auto* master = xml != nullptr ? xml->getChildByName ("mastertree") : nullptr;
    const auto* unit = master != nullptr ? master->getChildByName ("F" + juce::String (fxId)) : nullptr;
    return unit != nullptr ? juce::ValueTree::fromXml (*unit) : juce::ValueTree();
}

// The golden signal through a unit built from `unit` (its properties in their order, as a
// loaded state replays them), in the golden block size.
std::vector<float> render (const juce::ValueTree& unit, int fxId)
{
    vo::test::FxTestRig rig;
    rig.prepareScratch (vo::golden::blockSize);
    rig.unitTree (fxId).copyPropertiesFrom (unit, nullptr);
    auto engine = rig.create (fxId);
    if (engine == nullptr)
        return {};
    engine->prepare ({ vo::golden::rate, (juce::uint32) vo::golden::blockSize, 2 });
    auto signal = vo::golden::goldenInput();
    vo::test::FxTestRig::run (*engine, signal.getWritePointer (0), signal.getWritePointer (1), (size_t) signal.getNumSamples(),
                              vo::golden::blockSize);
    std::vector<float> out;
    for (int ch = 0; ch < 2; ++ch)
        out.insert (out.end(), signal.getReadPointer (ch), signal.getReadPointer (ch) + signal.getNumSamples());
    return out;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size() || a.empty())
        return INFINITY;
    float most = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max (most, std::abs (a[i] - b[i]));
    return most;
}

// What two renders of the same settings may differ by, and what a different mode must at least.
constexpr float sameSound = 1.0e-6f, otherSound = 1.0e-4f;

struct SelectorCase
{
    int type;
    vo::golden::Letter letter;
};

void PrintTo (const SelectorCase& c, std::ostream* os)
{
    *os << "unit type " << c.type << ", selector " << (char) c.letter.letter << " of " << c.letter.modes << " modes";
}

std::vector<SelectorCase> selectorCases()
{
    std::vector<SelectorCase> cases;
    for (int type = vo::golden::firstType; type <= vo::golden::lastType; ++type)
        for (const auto& l : vo::golden::lettersOf (type))
            if (l.form == vo::golden::Form::selector)
                cases.push_back ({ type, l });
    return cases;
}

class GoldenUnitMode : public ::testing::TestWithParam<SelectorCase>
{
};

TEST_P (GoldenUnitMode, PlaysTheModeItsPanelLights)
{
    const auto [type, selector] = GetParam();
    const int fxId = type * 1000 + 100;
    const auto letter = juce::String::charToString (selector.letter);
    const auto stored = unitOfState (stateFile (type), fxId);
    ASSERT_TRUE (stored.isValid()) << "no unit " << fxId << " in " << stateFile (type).getFileName();
    ASSERT_TRUE (stored.hasProperty (letter)) << "the state does not hold the selector's letter " << letter;
    const int lit = (int) stored[letter];
    ASSERT_TRUE (lit >= 0 && lit < selector.modes) << letter << " = " << stored[letter].toString();

    const auto golden = render (stored, fxId);
    ASSERT_FALSE (golden.empty());

    // The unit holding the letter only as the panel writes it (the bare letter, nothing else
    // of that letter) at `mode`.
    const auto asThePanelWrites = [&] (int mode)
    {
        auto tree = stored.createCopy();
        for (int i = tree.getNumProperties(); --i >= 0;)
            if (const auto name = tree.getPropertyName (i).toString(); name != letter && name.startsWith (letter))
                tree.removeProperty (name, nullptr);
        tree.setProperty (letter, mode, nullptr);
        return render (tree, fxId);
    };
    const auto litMode = asThePanelWrites (lit);
    EXPECT_LE (largestDifference (golden, litMode), sameSound)
        << letter << ": the state plays another mode than its lit mode " << lit;

    // Every mode that sounds different here: a click on it (the bare letter written into the
    // state as it stands) changes what plays.
    int audible = 0;
    for (int mode = 0; mode < selector.modes; ++mode)
    {
        if (mode == lit || largestDifference (asThePanelWrites (mode), litMode) <= otherSound)
            continue;
        ++audible;
        auto clicked = stored.createCopy();
        clicked.setProperty (letter, mode, nullptr);
        EXPECT_GT (largestDifference (render (clicked, fxId), golden), otherSound)
            << letter << ": a click on mode " << mode << " leaves the lit mode " << lit << " playing";
    }
    if (audible == 0)
        GTEST_SKIP() << letter << ": its modes sound alike in this state (a display or a setting that waits for another)";
}

INSTANTIATE_TEST_SUITE_P (Set, GoldenUnitMode, ::testing::ValuesIn (selectorCases()),
                          [] (const ::testing::TestParamInfo<SelectorCase>& p)
                          { return "unit_" + std::to_string (p.param.type) + "_" + std::string (1, (char) p.param.letter.letter); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST (GoldenUnitMode);
} // namespace
