/*
 * Renders two modulation signals, X in channel 0 and Y in channel 1 of the output block. The
 * source clock writes its phases into X, and Y is filled with the gliding shape amount times the
 * figure's factor. figurePoint then replaces each phase and shape pair with a point, in place.
 * Size scales both channels, the last point is kept for the display, and both channels are halved
 * before being published under the X id and the Y id. Both ids are marked bipolar every block,
 * even with power off.
 */
#include "VoTwodLfoEngine.h"

#include <cmath>

using vo::clock::clampKnob;

VoTwodLfoEngine::VoTwodLfoEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables),
      yId (12000 + id % 1000),
      clock (sharedTables.table(), SharedTable::rate20Hz, 20.0f)
{
    // Claim every key this source writes, so that the audio thread only updates them.
    for (int k : { 0, 1, 2, 50, 51 })
        setDisp (k, 0.0f);
    masterData.modSigMap.touch (yId);
    masterData.modPolarityMap.touch (modId);
    masterData.modPolarityMap.touch (yId);
}

VoTwodLfoEngine::~VoTwodLfoEngine() = default;

void VoTwodLfoEngine::setParamVal (const juce::String& name, float value)
{
    record.setParamVal (name, value);
}

void VoTwodLfoEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoModEngineBase::prepare (newSpec);
    prepareSliders();
    clock.phasor.prepare (newSpec);
    shapeRamp.reset (rampSteps (newSpec.sampleRate));
    prepareBlk ((int) newSpec.maximumBlockSize, 2);
    // reset also moves the shape ramp to 0 without a glide.
    reset();
}

void VoTwodLfoEngine::reset()
{
    resetSliders();
    shapeRamp.setCurrentAndTargetValue (0.0f);
    clock.phasor.reset();
    outBlock.clear();
}

float VoTwodLfoEngine::shapeFactor (int figure) noexcept
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // The factor turns the 0..1 Shape value into an angle in radians: figure 4 at Shape 0.5 gives
    // s = π.
    switch (figure)
    {
        case 1: return 3.14f;
        case 4: return 2.0f * pi;
        case 6: return 0.5f * pi;
        default: return pi;
    }
}

void VoTwodLfoEngine::figurePoint (int figure, double phase, double s, double& x, double& y) noexcept
{
    // The figures' constants are single-precision values.
    constexpr double twoThirds = (double) 0.666667f, oneThird = (double) 0.333333f, backwards = (double) -2.0000031f;
    // One phase cycle is one turn, t = 2π x phase.
    const double t = juce::MathConstants<double>::twoPi * phase;

    switch (figure)
    {
        case 1: // a figure eight: Y at twice the rate of X
            // s is added to X's angle; in most figures it is also subtracted from Y's angle, so s
            // = 0 leaves the figure undistorted.
            x = std::sin (t + s);
            y = std::sin (2.0 * t);
            break;
        case 2: // astroid
        {
            const double c = std::cos (t + s), d = std::sin (t - s);
            x = c * c * c;
            y = d * d * d;
            break;
        }
        case 3: // deltoid
            // The small circle turns at about -2 times the main rate, which traces the deltoid's
            // three cusps.
            x = twoThirds * std::cos (t + s) + oneThird * std::cos (backwards * t);
            y = twoThirds * std::sin (t - s) + oneThird * std::sin (backwards * t);
            break;
        case 4: // limacon
        {
            // r runs from -0.4 to 1.0; while r is negative the point traces the limacon's inner
            // loop.
            const double r = 0.7 * std::cos (t) + 0.3;
            x = r * std::cos (t + s);
            y = r * std::sin (t - s);
            break;
        }
        case 5: // circle, an ellipse as Shape grows
            x = std::cos (t + s);
            y = std::sin (t - s);
            break;
        default: // 6: a circle with four bumps
            x = 0.8 * std::cos (t + s) - 0.2 * std::cos (4.0 * t);
            y = 0.8 * std::sin (t - s) - 0.2 * std::sin (4.0 * t);
            break;
    }
}

void VoTwodLfoEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const int n = renderLength (context);

    masterData.modPolarityMap.set (modId, 1);
    masterData.modPolarityMap.set (yId, 1);

    if (! record.power.load())
    {
        publishOff (n);
        masterData.modSigMap.set (yId, 0.0f);
        return;
    }

    // The clock gets the modulated rate (knob 0), while the alignment below and syncToHost use the
    // unmodulated value.
    clock.startBlock (masterData, record.tempoSync.load(), record.rate.value.load() + modulationOf (record.rate, 0));

    shapeRamp.setTargetValue (clampKnob (record.shape.value.load() + modulationOf (record.shape, 1)));
    const float size = clampKnob (record.size.value.load() + modulationOf (record.size, 2));

    clock.alignForBlock (masterData, record.rate.modulated.load(), firstBlock, record.rate.value.load());

    if (n > 0)
    {
        float* const xs = outBlock.getChannelPointer (0);
        float* const ys = outBlock.getChannelPointer (1);
        clock.phasor.process (xs, n);

        // The figure selector offers 1..6; anything else selects the nearest figure.
        const int figure = juce::jlimit (1, numFigures, record.figure.load());
        const float k = shapeFactor (figure);
        // Y temporarily holds the shape amount per sample; figurePoint reads it as s and then
        // overwrites it with the point's Y.
        for (int i = 0; i < n; ++i)
            ys[i] = k * shapeRamp.getNextValue();

        for (int i = 0; i < n; ++i)
        {
            double x = 0.0, y = 0.0;
            // The point is computed in double precision and narrowed to float in the same slots.
            figurePoint (figure, (double) xs[i], (double) ys[i], x, y);
            xs[i] = (float) x;
            ys[i] = (float) y;
        }

        // At Size 1 the multiply would change nothing, so it is skipped.
        if (size != 1.0f)
        {
            juce::FloatVectorOperations::multiply (xs, size, n);
            juce::FloatVectorOperations::multiply (ys, size, n);
        }
    }

    if (n > 0)
    {
        // The display shows the unhalved point of the block's last sample.
        dispX = outBlock.getSample (0, n - 1);
        dispY = outBlock.getSample (1, n - 1);
        // Halving maps -1..1 onto the -0.5..0.5 bipolar range.
        juce::FloatVectorOperations::multiply (outBlock.getChannelPointer (0), 0.5f, n);
        juce::FloatVectorOperations::multiply (outBlock.getChannelPointer (1), 0.5f, n);
    }

    // Channel 0 is published under modId, channel 1 under yId.
    publishRendered (modId, n, 0);
    publishRendered (yId, n, 1);
}

void VoTwodLfoEngine::syncToHost (double ppq, bool force)
{
    // Passes force, the first-block flag and the unmodulated rate to the source clock.
    clock.syncToHost (ppq, force, firstBlock, record.rate.value.load());
}

void VoTwodLfoEngine::updateDispSig()
{
    // Keys 50 and 51 receive the point kept by the last non-empty process call.
    setDisp (50, dispX);
    setDisp (51, dispY);
}
