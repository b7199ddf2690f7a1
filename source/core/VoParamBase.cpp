/*
 * Builds the plug-in's host parameters from the parameter profile and keeps undo state and raw
 * parameter reads around them. The constructor makes the profile first, then the parameter state,
 * whose layout reads that profile. One group holds one parameter per profile index. canUndo and
 * canRedo mirror the undo manager whenever updateUndoRedoValues runs.
 */
#include "VoParamBase.h"

ZiZEDEV3_PrmProf VoParamBase::makeProfile()
{
    ZiZEDEV3_PrmProf p;
    p.makeMyParamProfiles();
    return p;
}

// The header declares profile and undoManager before apvts, so both exist when apvts is built from
// createParameterLayout and the undo manager's address.
VoParamBase::VoParamBase (juce::AudioProcessor& processor)
    : profile (makeProfile()),
      apvts (processor, &undoManager, "ZIZEDEV3", createParameterLayout())
{
    random.setSeedRandomly();
    undoManager.clearUndoHistory();
}

VoParamBase::~VoParamBase()
{
    // Stops timer 0 so it cannot call back into a half-destroyed object.
    stopTimer (0);
}

juce::AudioProcessorValueTreeState::ParameterLayout VoParamBase::createParameterLayout() const
{
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("global", "Global", " | ");

    // A parameter is discrete if its index is in discreteIndexes, and automatable unless it is in
    // nonAutomatableIndexes. An index in both lists is discrete and not automatable.
    for (int i = 0; i < ZiZEDEV3_PrmProf::numParams; ++i)
    {
        const auto idx = (size_t) i;
        const bool discrete = std::find (profile.discreteIndexes.begin(), profile.discreteIndexes.end(), i)
                              != profile.discreteIndexes.end();
        const bool automatable = std::find (profile.nonAutomatableIndexes.begin(), profile.nonAutomatableIndexes.end(), i)
                                 == profile.nonAutomatableIndexes.end();

        auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                              .withStringFromValueFunction (profile.valueToText[idx])
                              .withLabel (profile.labels[idx])
                              .withCategory (juce::AudioProcessorParameter::genericParameter)
                              .withAutomatable (automatable)
                              .withDiscrete (discrete)
                              .withBoolean (false)
                              .withMeta (false)
                              .withInverted (false);

        // IDs, names, ranges and defaults share one index order, and every parameter has version
        // hint 1.
        group->addChild (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { profile.IDs[idx], 1 }, profile.names[idx], profile.ranges[idx],
            profile.defaults[idx], attributes));
    }

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (group));
    return layout;
}

void VoParamBase::updateUndoRedoValues()
{
    // Assigns only on a change, so Value listeners fire only when a state flips.
    const bool u = undoManager.canUndo(), r = undoManager.canRedo();
    if ((bool) canUndo.getValue() != u)
        canUndo = u;
    if ((bool) canRedo.getValue() != r)
        canRedo = r;
}

void VoParamBase::getValueFromValueTree (float& out, int index) const
{
    // On an out-of-range index or an ID with no parameter, out keeps its previous value.
    if (index < 0 || index >= idList.size())
        return;
    if (auto* v = apvts.getRawParameterValue (idList[index]))
        out = v->load();
}
