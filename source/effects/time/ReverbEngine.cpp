/*
 * Builds the plate reverb on the shared plate base with its own control keys h, i and j, then
 * loads the stored state.
 */
#include "ReverbEngine.h"

ReverbEngine::ReverbEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : PlateReverbBase (id, masterTree, md, { 'h', 'i', 'j' }, MixCurve::table)
{
    loadUnitStateFromVt (unitVt);
}
