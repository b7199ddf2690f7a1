#pragma once

// Logarithmic maps from a 0..1 control. They keep no state: call them directly
// (SharedFuncs::getLogScaledLin (x)) or through a shared instance.
//
// Every input is taken as it comes from a knob plus modulation: x is clamped to 0..1
// (NaN reads 0), so the results stay finite for any argument.
struct SharedFuncs
{
    // lowHz * (highHz / lowHz)^x, evaluated in double precision. Bounds that are not
    // positive and finite are replaced by 1 Hz.
    static float getLogScaledFilterCutoff (float x, float lowHz, float highHz) noexcept;

    // (20^x - 1) / 19 with 20^x taken from the fourth-order Pade approximation of exp
    // (the fast exponential of the DSP module): 0 at x = 0, 0.99896 at x = 1.
    static float getLogScaledLin (float x) noexcept;

    // The same curve for an argument that may pass 1 by a hair (the frequency shifter's
    // 1.00003 - 2x): x is limited to 0..1.001 instead of 0..1.
    static float getLogScaledLinWide (float x) noexcept;

    // The same curve as getLogScaledLin, kept in double precision (the panels' texts that
    // show it are computed in double).
    static double getLogScaledLinDouble (double x) noexcept;

    static constexpr double ln20 = 2.995732273553991;
};
