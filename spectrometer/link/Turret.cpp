// Conversions between turret steps and wavelengths. The grating's angle is
// (step - Z) * 2 pi / N and the wavelength K * sin(angle).
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cmath>

namespace moravel {

namespace {
// The sine of 58 degrees, the steepest angle WaveLenghToPos allows either way. Since the
// wavelength then stays within 0.848 K, the root taken there stays near 0.53 K and above zero for
// any positive K.
constexpr double Sin58 = 0.848048096156426;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long roundEven(double v) {
    return static_cast<long>(std::nearbyint(v));
}

// The grating whose sector of the turn holds a (a measured from grating 1's
// zero order, or the position itself): 0 when no sector holds it.
int sectorOf(double a, long N, long gratings) {
    const double n = static_cast<double>(N);
    // Nothing is wrapped here. A caller whose difference may be negative has to add the turn
    // first, as ChangeStepToWavelengh does.
    if (a < 0 || a >= n) return 0;
    if (gratings == 2) {
        // With N = 36000 grating 1 holds 0 to 9000 and 27000 to 35999, on both sides of zero;
        // grating 2 holds what lies strictly between.
        if ((a >= 0 && a <= n / 4) || (a >= 3 * n / 4 && a < n)) return 1;
        if (a > n / 4 && a < 3 * n / 4) return 2;
        return 0;
    }
    if (gratings == 3) {
        // Three sectors, each a third of the turn, centred on 0, n/3 and 2n/3. With N = 36000 the
        // borders are 6000, 18000 and 30000. The tests overlap at the borders, so their order
        // decides: 6000 and 30000 go to grating 1, 18000 to grating 2.
        if ((a >= 0 && a <= n / 6) || (a >= 5 * n / 6 && a < n)) return 1;
        if (a >= n / 3 - n / 6 && a <= n / 3 + n / 6) return 2;
        if (a >= 2 * n / 3 - n / 6 && a <= 2 * n / 3 + n / 6) return 3;
        return 0;
    }
    return 0;
}

double twoDecimals(double v) {
    return platform::Round2(v);
}
} // namespace

long FrmSpectrograph::WaveLenghToPos(int GratingIndex, double& WaveLength) {
    // Every failing step is passed over: an unknown grating (K = 0) gives its
    // zero-order step and a wavelength of 0.
    const int g = GratingIndex >= 0 && GratingIndex <= 3 ? GratingIndex : 0;
    const double K = SngEmendation[static_cast<std::size_t>(g)];
    const double limit = K * Sin58;
    // The clamp writes through the reference, so the caller sees the wavelength really aimed at:
    // with K = 1000 a request for 900 becomes 848.05.
    if (WaveLength > limit) WaveLength = limit;
    if (WaveLength < -limit) WaveLength = -limit;
    double theta = 0;
    const double root = std::sqrt(K * K - WaveLength * WaveLength);
    // This is the arcsine of WaveLength / K. The test on root keeps K = 0 from dividing zero by
    // zero; theta then stays 0.
    if (root > 0 && std::isfinite(root)) theta = std::atan(WaveLength / root);
    const double N = static_cast<double>(LngSpecTotalSteps);
    const double Z = static_cast<double>(LngZeroPos[static_cast<std::size_t>(g)]);
    long step;
    // With N = 36000 and Z = 100, +30 degrees gives 3000 + 100 = 3100, and -30 degrees gives 72000
    // - 38900 = 33100, the same angle counted from the far end of the turn.
    if (theta >= 0)
        step = roundEven(theta * 0.5 * N / DblPI + Z);
    else
        step = 2 * LngSpecTotalSteps + roundEven(theta * 0.5 * N / DblPI + Z - N);
    // A zero position larger than the negative swing overshoots one turn: Z = 5000 at -30 degrees
    // gives 38000, brought back to 2000.
    if (step > LngSpecTotalSteps) step -= LngSpecTotalSteps;
    return step;
}

long FrmSpectrograph::lngWaveLToPos(int grating, double wavelength) {
    const int g = grating >= 0 && grating <= 3 ? grating : 0;
    const double K = SngEmendation[static_cast<std::size_t>(g)];
    // WaveLenghToPos accepts K = 0 silently; here it is reported before the call.
    if (K == 0 || DblPI == 0) {
        ProcedureErrorBox("lngWaveLToPos", ErrorWording::Short);
        return 0;
    }
    // The copy takes the clamp, so the caller's wavelength is not changed.
    double w = wavelength;
    return WaveLenghToPos(g, w);
}

float FrmSpectrograph::ChangeStepToWavelengh(long Step) {
    // Before an instrument is identified there is no turn to measure against.
    if (LngSpecTotalSteps == 0) return 0.0f;
    const long N = LngSpecTotalSteps;
    double a = static_cast<double>(Step - LngZeroPos[1]);
    if (a < 0) a += static_cast<double>(N);
    int g = 0;
    if (LngSpecGratingCounts == 2 || LngSpecGratingCounts == 3) {
        g = sectorOf(a, N, LngSpecGratingCounts);
        if (g == 0) return 9999.99f;
    }
    // The sector was found from grating 1's zero, but the angle counts from the found grating's
    // own. It may be negative, which the sine takes as it is.
    const float angle = static_cast<float>(
        static_cast<double>((Step - LngZeroPos[static_cast<std::size_t>(g)]) * 2) * DblPI /
        static_cast<double>(N));
    const double w =
        SngEmendation[static_cast<std::size_t>(g)] * std::sin(static_cast<double>(angle));
    return static_cast<float>(twoDecimals(w));
}

double FrmSpectrograph::StepToWavelengh(int grating, long step) {
    // Both ends of the turn are accepted. The range test comes first, so with no turn set only
    // step 0 reaches the error box.
    if (step < 0 || step > LngSpecTotalSteps) return 0;
    const int g = grating >= 0 && grating <= 3 ? grating : 0;
    if (LngSpecTotalSteps == 0) {
        ProcedureErrorBox("StepToWavelengh", ErrorWording::Calling);
        return 0;
    }
    const double N = static_cast<double>(LngSpecTotalSteps);
    const long Z = LngZeroPos[static_cast<std::size_t>(g)];
    float angle = static_cast<float>(static_cast<double>(step - Z) * 2 * DblPI / N);
    // One turn is added below zero: N = 36000, Z = 3000 and step 0 give 330 degrees, hence -0.5 K.
    if (angle < 0) angle = static_cast<float>((N + static_cast<double>(step - Z)) * 2 * DblPI / N);
    return twoDecimals(SngEmendation[static_cast<std::size_t>(g)] *
                       std::sin(static_cast<double>(angle)));
}

// The same calculation as StepToWavelengh, with another box wording; a change to the formula
// belongs in both.
double FrmSpectrograph::DblPosToWaveL(int intGratingNO, long lngPos) {
    if (lngPos < 0 || lngPos > LngSpecTotalSteps) return 0;
    if (LngSpecTotalSteps == 0) {
        ProcedureErrorBox("dblPosToWaveL", ErrorWording::Short);
        return 0;
    }
    const int g = intGratingNO >= 0 && intGratingNO <= 3 ? intGratingNO : 0;
    const double N = static_cast<double>(LngSpecTotalSteps);
    const long Z = LngZeroPos[static_cast<std::size_t>(g)];
    float angle = static_cast<float>(static_cast<double>(lngPos - Z) * 2 * DblPI / N);
    if (angle < 0)
        angle = static_cast<float>((N + static_cast<double>(lngPos - Z)) * 2 * DblPI / N);
    return twoDecimals(SngEmendation[static_cast<std::size_t>(g)] *
                       std::sin(static_cast<double>(angle)));
}

long FrmSpectrograph::ChangeWavelenghToStep(double& WaveLengh) {
    const long N = LngSpecTotalSteps;
    if (N == 0) return 0;
    // The grating is the one at the current position, taken as it stands and not measured from
    // grating 1's zero.
    const int g = sectorOf(static_cast<double>(LngCurrentPos), N, LngSpecGratingCounts);
    if (g == 0) return 0;
    const double K = SngEmendation[static_cast<std::size_t>(g)];
    const float w = platform::SingleOrInfinity(WaveLengh);
    // The caller's value is replaced here too, but by one unit inside K instead of the 58 degree
    // limit. With K = 1000 it becomes 999, and the root is about 44.7 instead of 0.
    if (w >= static_cast<float>(K)) WaveLengh = K - 1;
    if (w <= static_cast<float>(-K)) WaveLengh = 1 - K;
    const double root = std::sqrt(K * K - WaveLengh * WaveLengh);
    const float theta = root > 0 ? static_cast<float>(std::atan(WaveLengh / root)) : 0.0f;
    const double Nd = static_cast<double>(N);
    const double Z = static_cast<double>(LngZeroPos[static_cast<std::size_t>(g)]);
    long step;
    if (theta >= 0)
        step = roundEven(static_cast<double>(theta) * 0.5 * Nd / DblPI + Z);
    else
        step = 2 * N + roundEven(static_cast<double>(theta) * 0.5 * Nd / DblPI + Z - Nd);
    if (step > N) step -= N;
    return step;
}

} // namespace moravel
