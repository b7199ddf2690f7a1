#include "StepSync.h"

#include <cmath>

namespace
{
// Far below the finest step (the gains' 1/528) and above float noise of the normalisation.
constexpr float stepTolerance = 1.0e-6f;
} // namespace

StepSync::Watch::Watch (juce::RangedAudioParameter& p) : param (p) { param.addListener (this); }

StepSync::Watch::~Watch() { param.removeListener (this); }

void StepSync::Watch::parameterValueChanged (int, float newValue)
{
    // The parameter holds the step by now; the value written is what the host keeps.
    if (! (std::abs (newValue - param.getValue()) <= stepTolerance))
        offStep = true;
}

StepSync::StepSync() { startTimer (intervalMs); }

StepSync::~StepSync()
{
    stopTimer();
    watches.clear();
}

void StepSync::watch (juce::RangedAudioParameter& param)
{
    watches.push_back (std::make_unique<Watch> (param));
}

void StepSync::publishSteps()
{
    for (auto& w : watches)
    {
        if (! w->offStep.exchange (false))
            continue;
        auto& p = w->param;
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.getValue());
        p.endChangeGesture();
    }
}
