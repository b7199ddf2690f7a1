/*
 * Fills the shared name list in three runs, the engine's rate names, eight literal divisions and
 * the engine's delay names, whose total the debug assertion checks against numNames.
 */
#include "TimeData.h"

#include "engine/CalcUtils.h"

TimeData::TimeData()
{
    for (int i = 0; i < CalcUtils::numRateDivisions; ++i)
        names.add (CalcUtils::getSyncedRateName (i));
    for (const char* name : { "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1" })
        names.add (name);
    for (int i = 0; i < CalcUtils::numDelayDivisions; ++i)
        names.add (CalcUtils::getSyncedDelayName (i));

    jassert (names.size() == numNames);
}
