// The instrument data: the main program's grating and wavelength, the CCD's
// calibration per grating.
#include "CcdDlg.h"

#include "platform/profile/Profile.h"
#include "platform/runtime/Vb.h"

namespace ccd {

using platform::profile::GetPrivateProfileInt;
using platform::profile::GetPrivateProfileString;

namespace {

// Keys of this section are read from System.ini, those of the CCD section from the file at
// m_strParIniPath.
constexpr char kOperating[] = "Spectrometer operating";
constexpr char kCcdData[] = "CCD data";

// The default is text as well, so it goes through the same conversion as a stored value.
double readDouble(const char* section, const std::string& key, const char* def,
                  const std::string& file) {
    return platform::Val(GetPrivateProfileString(section, key, def, file));
}

} // namespace

// Fills m_dEmendation for all three gratings whichever one is current. ReadCalibration takes its r
// from there without reading the file again, so this has to run first and again after those keys
// change.
void CCcdDlg::LoadGratingParams() {
    const std::string sys = m_strParentDir + "/System.ini";
    const int grating = GetPrivateProfileInt(kOperating, "CurrentGrating", 0, sys);
    m_strCurrentGrating = std::to_string(grating);
    for (int n = 1; n <= 3; ++n)
        m_dEmendation[n - 1] =
            readDouble(kOperating, "Emendation" + std::to_string(n), "1000", sys);
    int blaze = 0, density = 0;
    if (grating >= 1 && grating <= 3) {
        const std::string n = std::to_string(grating);
        m_dBaseline = readDouble(kCcdData, "Baseline" + n, "1", m_strParIniPath);
        blaze = GetPrivateProfileInt(kOperating, "BlazeWaveLengh" + n, 200, sys);
        density = GetPrivateProfileInt(kOperating, "ReticleCounts" + n, 1, sys);
        const double lambdaC = readDouble(kOperating, "Currentwavelength", "200", sys);
        m_dTheta = GratingTheta(lambdaC, m_dEmendation[grating - 1]);
    }
    // A baseline of 0 marks a grating the CCD cannot serve. A missing key reads as 1 and so does
    // not lead here, and a grating outside 1..3 is judged by the baseline already held. The member
    // is set to 1.0 so that later code does not meet the zero.
    if (m_dBaseline == 0) {
        AfxMessageBox(English() ? "CCD under the grating is not available, enter Demo mode."
                                : "该光栅下CCD不可用,进入Demo模式。");
        m_dBaseline = 1.0;
        m_bDemo = 1;
        m_strGratingDensity = "0";
        m_strBlazeWavelength = "0";
    } else {
        m_strGratingDensity = std::to_string(density);
        m_strBlazeWavelength = std::to_string(blaze);
    }
}

// With forExport the members shown for the current grating stay untouched, but m_lastDispersion is
// updated either way. For grating 4, say, L, r, c, k1 and k2 come from the previous call, while
// lambdaC and theta are worked out afresh.
Dispersion CCcdDlg::ReadCalibration(bool forExport) {
    const std::string sys = m_strParentDir + "/System.ini";
    const std::string& par = m_strParIniPath;
    Dispersion d;
    const int grating = GetPrivateProfileInt(kOperating, "CurrentGrating", 0, sys);
    if (!forExport) m_strCurrentGrating = std::to_string(grating);
    // For a grating outside 1..3 the last values read stay.
    d = m_lastDispersion;
    if (grating >= 1 && grating <= 3) {
        const std::string n = std::to_string(grating);
        const double baseline = readDouble(kCcdData, "Baseline" + n, "1", par);
        if (!forExport) m_dBaseline = baseline;
        d.L = baseline;
        d.r = m_dEmendation[grating - 1];
        d.c = GetPrivateProfileInt(kCcdData, "CenterPixel" + n, 1, par);
        if (!forExport) {
            m_strBlazeWavelength =
                std::to_string(GetPrivateProfileInt(kOperating, "BlazeWaveLengh" + n, 200, sys));
            m_strGratingDensity =
                std::to_string(GetPrivateProfileInt(kOperating, "ReticleCounts" + n, 1, sys));
        }
        d.k1 = readDouble(kCcdData, "BiasCoefficient" + n + ".1", "1", par);
        d.k2 = readDouble(kCcdData, "BiasCoefficient" + n + ".2", "1", par);
        if (!forExport) {
            m_dBiasCoef1 = d.k1;
            m_dBiasCoef2 = d.k2;
        }
    }
    d.lambdaC = readDouble(kOperating, "Currentwavelength", "200", sys);
    // Must follow the block above, since the angle depends on the r chosen there or carried over.
    d.theta = GratingTheta(d.lambdaC, d.r);
    if (!forExport) {
        m_dTheta = d.theta;
        // The cast drops any fraction: a stored 1.9 counts as 1.
        m_dReversedSwitch = static_cast<int>(readDouble(kCcdData, "ReversedSwitch", "1", par));
    }
    m_lastDispersion = d;
    return d;
}

} // namespace ccd
