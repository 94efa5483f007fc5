#include "Wavelength.h"

#include <charconv>
#include <cmath>

namespace ccd {

double GratingTheta(double lambdaC, double r) {
    return std::atan(lambdaC / std::sqrt(r * r - lambdaC * lambdaC));
}

double Wavelength(const Dispersion& d, double p, bool corrected) {
    const double lambda = d.r * std::sin(d.theta + std::atan((p - d.c) / d.L));
    if (!corrected) return lambda;
    return lambda + (d.k1 - d.lambdaC * d.k2) * (lambda - d.lambdaC);
}

std::string FormatWavelength(double lambda) {
    // Without the instrument's data the formula has no value (a grating of 0
    // lines): no label rather than "-nan".
    if (!std::isfinite(lambda)) return {};
    // Not printf: the program's locale may use a decimal comma.
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, lambda, std::chars_format::fixed, 2).ptr;
    return std::string(text, end);
}

} // namespace ccd
