// Golden states: saved projects of this version must reload and sound the same in every later
// build. Each golden state under tests/golden/states is a blob the plug-in saved itself; the
// test loads it into a fresh instance through the VST3 bundle, renders a fixed signal and
// compares the render with the reference figures kept beside it, then saves the state again
// and compares it byte for byte with the reference save.
// The render is compared as GoldenFigures.h describes.
//
// To remake the set after a deliberate change of the sound: scripts/make-golden.sh (it runs
// GoldenMake below with VO_GOLDEN_MAKE=1).
#include "GoldenCases.h"
#include "GoldenFigures.h"
#include "HostStateLoad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vo::golden::blockSize;
using vo::golden::Figures;
using vo::golden::goldenInput;
using vo::golden::rate;

juce::File goldenDir() { return juce::File (VO_GOLDEN_DIR).getChildFile ("states"); }

// A fresh instance with `pluginBlob` restored as a host restores a project.
struct Instance
{
    explicit Instance (const juce::MemoryBlock& pluginBlob)
    {
        loaded = vo::test::loadWithBlob (VO_BUNDLE_PATH, rate, blockSize, pluginBlob);
    }

    juce::AudioBuffer<float> render()
    {
        return vohost::render (*loaded.instance, goldenInput(), nullptr, {}, { rate, blockSize, false });
    }

    juce::MemoryBlock save() { return vohost::unwrapPluginState (vohost::saveState (*loaded.instance)); }

    vohost::Loaded loaded;
};

std::vector<std::string> goldenNames()
{
    std::vector<std::string> names;
    for (const auto& f : goldenDir().findChildFiles (juce::File::findFiles, false, "*.vc2"))
        if (! f.getFileName().endsWith (".resave.vc2"))
            names.push_back (f.getFileNameWithoutExtension().toStdString());
    std::sort (names.begin(), names.end());
    return names;
}

juce::MemoryBlock readBlob (const juce::File& f)
{
    juce::MemoryBlock mb;
    f.loadFileAsData (mb);
    return mb;
}

class GoldenState : public ::testing::TestWithParam<std::string>
{
};

TEST_P (GoldenState, ReloadsWithTheSameSoundAndSavesTheSameState)
{
    const auto name = juce::String (GetParam());
    const auto dir = goldenDir();
    const auto blob = readBlob (dir.getChildFile (name + ".vc2"));
    ASSERT_GT (blob.getSize(), 8u);

    Instance instance (blob);
    ASSERT_NE (instance.loaded.instance, nullptr) << instance.loaded.error;
    const auto figures = Figures::of (instance.render());
    const auto reference = Figures::fromText (dir.getChildFile (name + ".ref").loadFileAsString());
    ASSERT_FALSE (reference.rms[0].empty()) << "no reference figures";
    EXPECT_EQ (figures.differenceFrom (reference), juce::String()) << name;

    const auto resave = instance.save();
    const auto referenceSave = readBlob (dir.getChildFile (name + ".resave.vc2"));
    EXPECT_TRUE (resave == referenceSave) << name << ": the state saved after loading differs from the reference save\n"
                                          << resave.toString() << "\n" << referenceSave.toString();
}

INSTANTIATE_TEST_SUITE_P (Set, GoldenState, ::testing::ValuesIn (goldenNames()),
                          [] (const ::testing::TestParamInfo<std::string>& p) { return p.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST (GoldenState);

// Covers every case of the source table: a case without its golden files fails.
TEST (GoldenSet, HoldsEveryCase)
{
    const auto dir = goldenDir();
    for (const auto& c : vo::golden::allCases())
    {
        EXPECT_TRUE (dir.getChildFile (c.name + ".vc2").existsAsFile()) << c.name;
        EXPECT_TRUE (dir.getChildFile (c.name + ".ref").existsAsFile()) << c.name;
        EXPECT_TRUE (dir.getChildFile (c.name + ".resave.vc2").existsAsFile()) << c.name;
    }
}

// A unit of a case holds only what the product writes for a unit of its type (see
// GoldenCases.h): otherwise the golden state would pin a setting the product never makes,
// and a letter written in two forms plays whichever comes last, not what its panel shows.
::testing::AssertionResult holdsOnlyWhatTheProductWrites (const vo::golden::Case& c)
{
    const auto foreign = vo::golden::foreignProperties (c);
    if (foreign.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c.name << " holds what the product never writes: " << foreign.joinIntoString (", ");
}

TEST (GoldenSet, CasesHoldOnlyWhatTheProductWrites)
{
    ASSERT_FALSE (vo::golden::unitForms().empty()) << "no unit forms";
    for (const auto& c : vo::golden::allCases())
        EXPECT_TRUE (holdsOnlyWhatTheProductWrites (c));

    // And so do the states made from them, and their saves again.
    for (const auto& f : goldenDir().findChildFiles (juce::File::findFiles, false, "*.vc2"))
        EXPECT_TRUE (holdsOnlyWhatTheProductWrites ({ f.getFileName(), vo::golden::stateTextOf (readBlob (f)) }));
}

// Remakes the golden set (only with VO_GOLDEN_MAKE=1; see scripts/make-golden.sh): each case's
// text is loaded into the plug-in and the plug-in's own save becomes the golden state; a fresh
// instance then loads it, renders the reference and saves the reference save. A second fresh
// instance must render the same, or the case is not deterministic and is refused; a case
// whose units hold anything the product would not write is refused before anything is made.
TEST (GoldenMake, RemakeTheSet)
{
    if (juce::SystemStats::getEnvironmentVariable ("VO_GOLDEN_MAKE", {}) != "1")
        GTEST_SKIP() << "set VO_GOLDEN_MAKE=1 to remake the golden set";

    ASSERT_FALSE (vo::golden::unitForms().empty()) << "no unit forms";
    for (const auto& c : vo::golden::allCases())
        ASSERT_TRUE (holdsOnlyWhatTheProductWrites (c));

    const auto dir = goldenDir();
    ASSERT_TRUE (dir.createDirectory());
    const auto only = juce::SystemStats::getEnvironmentVariable ("VO_GOLDEN_ONLY", {});

    for (const auto& c : vo::golden::allCases())
    {
        if (only.isNotEmpty() && ! c.name.matchesWildcard (only, true))
            continue;
        SCOPED_TRACE (c.name.toStdString());

        juce::MemoryBlock golden;
        {
            Instance maker (vo::test::pluginStateBlob (c.xml));
            ASSERT_NE (maker.loaded.instance, nullptr);
            golden = maker.save();
        }
        ASSERT_GT (golden.getSize(), 8u);

        Instance first (golden);
        const auto figures = Figures::of (first.render());
        const auto resave = first.save();
        Instance second (golden);
        const auto again = Figures::of (second.render());
        ASSERT_EQ (again.differenceFrom (figures), juce::String()) << c.name << " does not render deterministically";

        ASSERT_TRUE (dir.getChildFile (c.name + ".vc2").replaceWithData (golden.getData(), golden.getSize()));
        ASSERT_TRUE (dir.getChildFile (c.name + ".ref").replaceWithText (figures.toText()));
        ASSERT_TRUE (dir.getChildFile (c.name + ".resave.vc2").replaceWithData (resave.getData(), resave.getSize()));
    }
}
} // namespace
