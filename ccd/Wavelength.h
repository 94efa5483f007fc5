#pragma once
// Record index to wavelength, from the grating in use and the wavelength the
// monochromator is set to. Record indices run opposite to the frame's pixels.
#include <string>

namespace ccd {

// θ = atan(λc / √(r² − λc²)): the grating's angle at the set wavelength.
double GratingTheta(double lambdaC, double r);

// The calibration of one conversion.
struct Dispersion {
    double lambdaC = 0; // set wavelength, nm
    double r = 0;       // grating constant
    double theta = 0;   // GratingTheta(lambdaC, r)
    double c = 1;       // record index of the set wavelength
    double L = 1;       // distance term, pixels
    double k1 = 1;      // correction coefficients
    double k2 = 1;
};

// λ = r × sin(θ + atan((p − c) / L)), and with the correction
// λ' = λ + (k1 − λc × k2) × (λ − λc).
double Wavelength(const Dispersion& d, double p, bool corrected);

// "%.2lf" / "%4.2f" of a wavelength.
std::string FormatWavelength(double lambda);

} // namespace ccd
