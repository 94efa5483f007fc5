// The calibration writes: a grating's corrected zero-order step and its
// corrected emendation K written into the instrument, and the port closed so
// that a new connect reads them back.
#include "Protocol.h"
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

#include <cmath>

namespace moravel {

namespace {

// The sines of the angles (in radians) that bound a zero-order correction.
constexpr double ThreeGratingFactor = 0.0277742; // sin(10/360)
constexpr double TwoGratingFactor = 0.1108826;   // sin(40/360)

void checkGrating(int GratingNO) {
    if (GratingNO < 0 || GratingNO > 3)
        throw platform::VbError(platform::vberr::InvalidProcedureCall, "Subscript out of range");
}

} // namespace

void FrmSpectrograph::writeCalibrationLine(const std::string& line) {
    StrReceiver.clear();
    LngCom_Mode = ReplyMode::Motion;
    SendSpec(line);
    WaitReply();
}

bool FrmSpectrograph::SetRealyZeroPos(long GratingDeskNO, int GratingNO, double ZeroWaveL) {
    if (Busy()) return false;
    try {
        checkGrating(GratingNO);
        const double factor = LngSpecGratingCounts == 3   ? ThreeGratingFactor
                              : LngSpecGratingCounts == 2 ? TwoGratingFactor
                                                          : 0;
        if (factor == 0) throw platform::VbError(platform::vberr::InvalidProcedureCall, "no limit");
        // The limit follows the grating selected in the window.
        const int current =
            IntCurrentGrating >= 0 && IntCurrentGrating <= 3 ? IntCurrentGrating : 0;
        const double limit = SngEmendation[static_cast<std::size_t>(current)] * factor;
        if (std::fabs(ZeroWaveL) > limit) {
            const std::string shown = platform::Format(limit, "#.00");
            InfoBox("校正的零级波长偏差不能大于" + shown + "nm，请重新调整光谱仪！",
                    "The zero-order wavelength deviation of correction should not be greater "
                    "than " +
                        shown + "nm, please readjust the spectrometer.");
            BlnBusy = false;
            return false;
        }
        const long s = lngWaveLToPos(GratingNO, ZeroWaveL);
        writeCalibrationLine("S");
        writeCalibrationLine("Z" + std::to_string(GratingDeskNO) + std::to_string(GratingNO));
        writeCalibrationLine(std::to_string(s));
        writeCalibrationLine("E" + std::to_string(GratingDeskNO) + "1");
        LngCom_Mode = ReplyMode::Query;
        BlnBusy = false;
        return true;
    } catch (const std::exception&) {
        LngCom_Mode = ReplyMode::Query;
        BlnBusy = false;
        ProcedureErrorBox("SetRealyZeroPos", ErrorWording::Calling);
        return false;
    }
}

bool FrmSpectrograph::SetRealyEmendation(long GratingDeskNO, int GratingNO, double StandWaveL,
                                         double EmendationWaveL) {
    try {
        checkGrating(GratingNO);
        const auto g = static_cast<std::size_t>(GratingNO);
        const double f = LngReticleCounts[g] < 150 ? 100.0 : 1000.0;
        // Worked out before anything is sent: a zero measured wavelength, or a
        // value the instrument cannot hold, leaves no write sequence open.
        const double raw = StandWaveL * f * SngEmendation[g] / EmendationWaveL;
        const long r = platform::CLng(raw);
        writeCalibrationLine("S");
        writeCalibrationLine("C" + std::to_string(GratingDeskNO) + std::to_string(GratingNO));
        writeCalibrationLine(std::to_string(r));
        writeCalibrationLine("E" + std::to_string(GratingDeskNO) + "1");
        LngCom_Mode = ReplyMode::Query;
        BlnBusy = false;
        return true;
    } catch (const std::exception&) {
        LngCom_Mode = ReplyMode::Query;
        BlnBusy = false;
        ProcedureErrorBox("SetRealyEmendation", ErrorWording::Short);
        return false;
    }
}

void FrmSpectrograph::SpecClose() {
    try {
        if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
        BlnBusy = false;
    } catch (const std::exception&) {
        InfoBox("SpecClose发生错误！", "SpecClose  Error!");
    }
}

} // namespace moravel
