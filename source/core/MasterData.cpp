/*
 * Keeps the master-level settings and the three lanes' records in step with the master tree.
 * bindMasterTree binds every part to the tree and listens to it. Each change whose name passes
 * isMasterTreeProperty is read as a float and goes through setParamVal, which dispatches on the
 * name's characters and clamps every value, since tree values are outside input. Separately,
 * holders of each unit id are counted under a lock, and the last one to give its id back frees
 * that unit's curve, filter and display entries for later units.
 */
#include "MasterData.h"

#include "Intake.h"
#include "PollClock.h"

#include <climits>

MasterData::MasterData (juce::UndoManager* um)
    : undoManager (um),
      modSrcData (um),
      fxData { FxData (0, um), FxData (1, um), FxData (2, um) }
{
}

MasterData::~MasterData()
{
    // The tree keeps a plain pointer to this listener, so a tree that outlives this object would
    // otherwise call back into freed memory.
    getMasterTree().removeListener (this);
}

void MasterData::bindMasterTree (juce::ValueTree& masterTree)
{
    bindToMasterTree (masterTree);
    modSrcData.bindToMasterTree (masterTree);
    for (auto& lane : fxData)
        lane.bindToMasterTree (masterTree);
    masterTree.addListener (this);
}

bool MasterData::isMasterTreeProperty (const juce::String& name)
{
    const int len = name.length();
    if (len < 3)
        return false;

    const auto first = name[0], third = name[2];
    if (name[1] != '_')
        return false;

    // Accepts exactly Z_b, Z_f, Z_l, Z_c plus one digit, z_m..z_o and D_a..D_h; for example "Z_c2"
    // passes but "Z_c12" fails on length.
    if (first == 'Z')
    {
        if (len == 3)
            return third == 'b' || third == 'f' || third == 'l';
        return len == 4 && third == 'c' && juce::CharacterFunctions::isDigit (name[3]);
    }
    if (first == 'z')
        return len == 3 && (third == 'm' || third == 'n' || third == 'o');
    if (first == 'D')
        return len == 3 && third >= 'a' && third <= 'h';
    return false;
}

void MasterData::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A listener also hears property changes of child trees; only the master tree's own properties
    // are handled here.
    if (tree.getType().toString() != "mastertree")
        return;

    const auto name = property.toString();
    if (! isMasterTreeProperty (name))
        return;

    // Text that is not a number reads 0, which does no harm for order properties: their handlers
    // reread the tree rather than use this value.
    setParamVal (name, tree.getProperty (property).toString().getFloatValue());
}

void MasterData::setParamVal (const juce::String& id, float value)
{
    if (id.isEmpty())
        return;
    // Counted after the store: a block that took the new count with the old value would rest
    // on, and the value would wait for the next break or for sound.
    storeParamVal (id, value);
    breakRest();
}

void MasterData::storeParamVal (const juce::String& id, float value)
{
    const auto first = id[0];
    const auto last = id.getLastCharacter();

    if (first == 'A')
    {
        // The last letter picks the macro, 'a' being 0; a letter past the macro count lands on the
        // nearest macro.
        const int macro = vo::clampInt ((int) last - 'a', 0, numMacros - 1);
        macroVals[(size_t) macro] = vo::clamp01 (value);
        return;
    }

    // These names store nothing here, but setParamVal still breaks the rest after them.
    if (first == 'B' || first == 'D')
        return;

    if (first == 'C')
    {
        setLaneControl (last, value);
        return;
    }

    if (id.length() != 3 && id.length() != 4)
        return;

    // The third character selects the field, whatever the first is.
    switch (id[2])
    {
        case 'a':
            // Band mode and both routing choices change latency, so each one raises the flag.
            bandMode = vo::truncToRange (value, 0, 2);
            latencyChanged = true;
            break;
        case 'b': modSrcData.updateModOrder(); break;
        // The last character's digit names the lane; a digit past the last lane reloads the last
        // one, and a non-digit reads lane 0.
        case 'c': reloadLaneOrder (vo::clampInt (juce::String::charToString (last).getIntValue(), 0, numLanes - 1)); break;
        case 'd': xoverLowMid = vo::clamp01 (value); break;
        case 'e': xoverMidHi = vo::clamp01 (value); break;
        case 'g':
            routing2Band = vo::truncToRange (value, 0, 1);
            latencyChanged = true;
            break;
        case 'h':
            routing1Band = vo::truncToRange (value, 0, 3);
            latencyChanged = true;
            break;
        case 'i': inGainDb = vo::clampFinite (value, -60.0f, 6.0f, 0.0f); break;
        case 'j': outGainDb = vo::clampFinite (value, -60.0f, 6.0f, 0.0f); break;
        case 'k': xoverLowHi = vo::clamp01 (value); break;
        case 'p': masterMix = vo::clamp01 (value); break;
        case 'q': masterPower = vo::isOn (value); break;
        default: break;
    }
}

// Letters a..l hold four controls per lane: (which - 'a') / 4 is the lane and the remainder picks
// mute, solo, bypass or gain. For example, 'g' is 6, which gives lane 1, bypass.
void MasterData::setLaneControl (juce::juce_wchar which, float value)
{
    if (which >= 'a' && which <= 'l')
    {
        auto& lane = fxData[(size_t) ((which - 'a') / 4)];
        switch ((which - 'a') % 4)
        {
            case 0: lane.mute = vo::isOn (value); break;
            case 1: lane.solo = vo::isOn (value); break;
            case 2: lane.bypass = vo::isOn (value); break;
            default: lane.gain = vo::clamp01 (value); break;
        }
    }
    else if (which >= 'm' && which <= 'o')
    {
        fxData[(size_t) (which - 'm')].mix = vo::clamp01 (value);
    }
}

void MasterData::reloadLaneOrder (int lane)
{
    auto& data = fxData[(size_t) lane];
    // The order arrives as text, which the float value cannot carry, so it is read from the tree.
    const auto text = getMasterTree().getProperty ("Z_c" + juce::String (data.laneIndex)).toString();
    vo::parseOrderText (text, 3, data.fxOrder);
    data.orderChanged = true;
    VoPollTimer::wakeRestingPolls();
}

// A linear search suffices for the few live unit ids; a new id starts with one holder.
void MasterData::takeUnitEntries (int unitId)
{
    const std::lock_guard<std::mutex> lock (unitEntriesLock);
    for (auto& [id, holders] : unitEntryHolders)
        if (id == unitId)
        {
            ++holders;
            return;
        }
    unitEntryHolders.push_back ({ unitId, 1 });
}

// Giving back an id that has no holder does nothing.
void MasterData::giveBackUnitEntries (int unitId)
{
    const std::lock_guard<std::mutex> lock (unitEntriesLock);
    for (auto it = unitEntryHolders.begin(); it != unitEntryHolders.end(); ++it)
        if (it->first == unitId)
        {
            if (--it->second > 0)
                return;
            unitEntryHolders.erase (it);
            // No engine of the id writes any more: its entries are free for later units.
            curveDataMap.release (unitId, [] (vo::CurveData& c) noexcept { c.clear(); });
            filterCoefMap.release (unitId, [] (vo::FilterCoefs& c) noexcept { c.clear(); });
            // Display keys run from unitId × 100 to unitId × 100 + 99; the bound keeps the top key
            // within int range.
            if (unitId >= 0 && unitId <= INT_MAX / 100 - 1)
                fxDispSigMap.release (unitId * 100, unitId * 100 + 99);
            return;
        }
}

AudioBufferQueue<float>& MasterData::scopeBufferFor (int unitId) noexcept
{
    // The id's last two digits pick the queue, so ids that share them share a queue; a negative id
    // reads queue 0.
    return scopeBuffers[(size_t) vo::clampInt (unitId % 100, 0, numScopeBuffers - 1)];
}
