#pragma once

#include "Scurve.h"
#include "SharedFuncs.h"
#include "SharedTable.h"
#include "WaveTables.h"

#include <juce_core/juce_core.h>

// Keeps the shared curve tables, S-curves and wave shapes alive for as long as it exists.
//
// The tables are single instances shared by every plug-in instance in the process: the
// first handle builds them, the last one destroyed frees them. The processor holds one
// handle from its constructor on (message thread), so the tables are complete before the
// first block and are never built or freed on the audio thread. Units and sources created
// later take a const reference to the handle, or to the tables it returns, rather than a
// handle of their own (acquiring one takes the shared-resource spin lock).
class SharedTablesHandle
{
public:
    SharedTablesHandle() = default;

    const SharedTable& table() const noexcept { return sharedTable.get(); }
    const Scurve& scurve() const noexcept { return sCurve.get(); }
    const WaveTables& waves() const noexcept { return waveTables.get(); }
    const SharedFuncs& funcs() const noexcept { return sharedFuncs.get(); }

private:
    juce::SharedResourcePointer<SharedFuncs> sharedFuncs;
    juce::SharedResourcePointer<SharedTable> sharedTable;
    juce::SharedResourcePointer<Scurve> sCurve;
    juce::SharedResourcePointer<WaveTables> waveTables;

    JUCE_DECLARE_NON_COPYABLE (SharedTablesHandle)
};
