#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Base of the data models that the master tree drives (MasterData, FxData, ModSrcData).
// A model is a tree listener with one entry point for a named value; `treeBinding` is a
// cached value on the master tree's property "mastertree" and gives the model access to
// the master tree once the processor has bound it.
class VoDataModelBase : public juce::ValueTree::Listener
{
public:
    VoDataModelBase() = default;
    ~VoDataModelBase() override = default;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    virtual void setParamVal (const juce::String&, float) {}
    virtual void updateModActiveStates (int) {}
    virtual void updateModActiveStates (int, int) {}

    // Points `treeBinding` at the master tree (no undo manager). Message thread.
    void bindToMasterTree (juce::ValueTree& masterTree) { treeBinding.referTo (masterTree, "mastertree", nullptr); }

    // The master tree, or an invalid tree before binding.
    juce::ValueTree getMasterTree() { return treeBinding.getValueTree(); }

    juce::CachedValue<float> treeBinding;

private:
    JUCE_DECLARE_NON_COPYABLE (VoDataModelBase)
};
