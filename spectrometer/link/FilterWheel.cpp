// The filter wheel: its page, the programming of the wheel's geometry and of
// every grating's filter table, and the read-back into the window.
//
// The instrument keeps, per grating, the turret step at which each filter
// begins; the user gives these as wavelengths. A table is "p" + grating + M
// followed by M pairs (step, filter number); pair M is the end mark.
#include "Protocol.h"
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/BusyScope.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace moravel {

using platform::MsgBox;
using platform::vbCritical;
using platform::vbInformation;
using platform::vbOK;
using platform::vbOKCancel;
using platform::vbOKOnly;

namespace {
constexpr double Int16Min = -32768.0, Int16Max = 32767.0;
constexpr double Int32Min = -2147483648.0, Int32Max = 2147483647.0;

// A field as a whole number of the given range (nearest, halves to even);
// nothing when the field is no number or does not fit.
std::optional<long> wholeField(const std::vector<std::string>& fields, std::size_t i, double lo,
                               double hi) {
    if (i >= fields.size()) return std::nullopt;
    const auto v = platform::ParseNumber(fields[i]);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    if (r < lo || r > hi) return std::nullopt;
    return static_cast<long>(r);
}

std::string closeOfGroup(long group) {
    return "E" + std::to_string(group) + "1";
}
} // namespace

std::vector<std::string> FrmSpectrograph::ReplyFields(const std::string& reply) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t cr; (cr = reply.find(CR, start)) != std::string::npos; start = cr + 1)
        fields.push_back(reply.substr(start, cr - start));
    return fields;
}

void FrmSpectrograph::CboUseFilterNumber_Click(int Index) {
    if (Index != 0 || CboUseFilterNumber[0].Text().empty()) return;
    const double count = platform::Val(CboUseFilterNumber[0].Text());
    for (int i = 0; i <= 5; ++i) {
        TxtP1[i].setVisible(count >= i);
        Label21[i].setVisible(count >= i);
    }
}

void FrmSpectrograph::ChkUseFilter_MouseUp(int, int, float, float) {
    // The mouse's click alone: a change in code or from the keyboard sends
    // nothing.
    if (RefusedInDemo()) {
        BlnIgnoreClick = true;
        return;
    }
    if (BlnIgnoreClick) {
        BlnIgnoreClick = false;
        return;
    }
    if (Busy()) return;
    try {
        BusyScope busy(BlnBusy);
        const std::string onOff = ChkUseFilter.Value() == 1 ? "f1" : "f0";
        QuerySpec("S");
        QuerySpec(onOff);
        QuerySpec(closeOfGroup(LngGratingDesk));
        GetFilterWheelSet();
    } catch (const std::exception&) {
    }
}

void FrmSpectrograph::CmdFilterSet_Click() {
    SetValueInCode(ChkUseFilter, 1);
    if (RefusedInDemo()) return;
    if (Busy()) return;
    if (MsgBox(Lang("此参数请不要随意更改，确认更改滤光片起始波长？",
                    "Please don't change this parameter. Are you sure to change the initial "
                    "wavelength of filter wheel?"),
               vbOKCancel, std::string()) != vbOK)
        return;

    auto& count = CboUseFilterNumber[0];
    const int M = CheckDataRange("1", "5", count.Text(), 1)
                      ? static_cast<int>(std::nearbyint(platform::Val(count.Text()) + 1))
                      : 0;
    if (M < 2 || M > 6) {
        MsgBox(
            Lang("滤光片使用数目0到5！", "Please choose the number of filter wheel from 0 to 5."),
            vbOKOnly, Lang("错误", "Error"));
        count.SetFocus();
        return;
    }
    const int N = M - 1;
    // Filter 0 begins at 0 nm, whatever its box shows.
    std::array<double, 6> start{};
    for (int i = 1; i <= N; ++i) {
        if (!platform::ParseNumber(TxtP1[i].Text())) {
            TxtP1[i].SetFocus();
            MsgBox(Lang("请输入数字！", "Please enter a numerical value."), vbOKOnly,
                   std::string());
            return;
        }
        start[static_cast<std::size_t>(i)] = platform::Val(TxtP1[i].Text());
    }
    for (int p = 0; p <= N; ++p)
        for (int j = p + 1; j <= N; ++j)
            if (start[static_cast<std::size_t>(p)] > start[static_cast<std::size_t>(j)]) {
                TxtP1[j].SetFocus();
                MsgBox(Lang("滤光片的起始波长必须从小到大排列！",
                            "The initial wavelength of filter wheel must be arranged from the "
                            "smallest to the largest."),
                       vbOKOnly | vbCritical, Lang("提示", "Prompt"));
                return;
            }

    CmdFilterSet.setEnabled(false);
    try {
        BlnBusy = true;
        QuerySpec("S");
        for (long g = 1; g <= LngSpecGratingCounts; ++g) {
            BlnBusy = true;
            QuerySpec("p" + std::to_string(g) + std::to_string(M));
            for (int k = 1; k <= M; ++k) {
                long step = LngSpecTotalSteps + 10; // the end mark
                if (k < M) {
                    // The conversion limits its argument to the grating's
                    // range; every grating gets the wavelength as typed.
                    double w = start[static_cast<std::size_t>(k)];
                    step = WaveLenghToPos(static_cast<int>(g), w);
                }
                QuerySpec(std::to_string(step));
                QuerySpec(std::to_string(k));
            }
        }
        QuerySpec(closeOfGroup(LngGratingDesk));
        GetFilterWheelSet();
    } catch (const std::exception&) {
        // A link that fails mid-way must not leave the page locked.
    }
    CmdFilterSet.setEnabled(true);
    BlnBusy = false;
}

void FrmSpectrograph::GetFilterWheelSet() {
    // The table shown is the one of the grating with the fewest lines per mm.
    int ref = 1;
    long fewest = 32767;
    const long gratings = std::clamp(LngSpecGratingCounts, 0L, 3L);
    for (int g = 1; g <= gratings; ++g)
        if (LngReticleCounts[static_cast<std::size_t>(g)] < fewest) {
            fewest = LngReticleCounts[static_cast<std::size_t>(g)];
            ref = g;
        }

    BlnBusy = true;
    QuerySpec("Q");
    QuerySpec("F");
    const auto wheel = ReplyFields(StrReceiver);
    const auto state = wholeField(wheel, 0, Int16Min, Int16Max);
    if (state && (*state < 0 || *state > 1)) {
        IntFilterWheelState = 2;
        ChkUseFilter.setEnabled(false);
    } else if (state) {
        // A reply cut short or garbled leaves the window as it was.
        const auto filters = wholeField(wheel, 1, Int16Min, Int16Max);
        const auto first = wholeField(wheel, 2, Int16Min, Int16Max);
        const auto total = wholeField(wheel, 3, Int32Min, Int32Max);
        if (filters && first && total) {
            IntFilterWheelState = static_cast<int>(*state);
            LngFilterCount = *filters;
            LngFirstFilterPos = *first;
            LngFilterTotalSteps = *total;
            SetValueInCode(ChkUseFilter, IntFilterWheelState);

            QuerySpec("p" + std::to_string(ref) + "8");
            const auto table = ReplyFields(StrReceiver);
            if (const auto pairs = wholeField(table, 0, Int16Min, Int16Max)) {
                CboUseFilterNumber[0].setText(std::to_string(*pairs - 1));
                const double shown = static_cast<double>(*pairs - 1);
                std::size_t next = 1;
                for (int i = 1; i <= 5; ++i) {
                    const bool used = shown >= i;
                    TxtP1[i].setVisible(used);
                    Label21[i].setVisible(used);
                    if (!used) continue;
                    // A row whose step did not arrive keeps its text.
                    if (const auto step = wholeField(table, next, Int32Min, Int32Max))
                        TxtP1[i].setText(platform::Format(StepToWavelengh(ref, *step), "0.0"));
                    next += 2; // the step, then the filter's number
                }
            }
        }
    }
    QuerySpec("E");
    BlnBusy = false;
}

void FrmSpectrograph::SetNewFilterWheel(long FilterCount, long FirstFilterPos,
                                        long FilterTotalSteps,
                                        const std::array<long, 8>& Filterpos) {
    const auto failed = [] { ProcedureErrorBox("SetNewFilterWheel", ErrorWording::Calling); };
    // The wheel holds at most eight filters: a larger count is refused before
    // anything is written, so that no half-written geometry stays open on the
    // instrument.
    if (FilterCount < 0 || FilterCount > 8) {
        BlnBusy = false;
        failed();
        return;
    }
    try {
        BusyScope busy(BlnBusy);
        QuerySpec("S");
        QuerySpec("F" + std::to_string(FilterCount));
        QuerySpec(std::to_string(FirstFilterPos));
        QuerySpec(std::to_string(FilterTotalSteps));
        for (long i = 0; i < FilterCount; ++i)
            QuerySpec(std::to_string(Filterpos[static_cast<std::size_t>(i)]));
        QuerySpec("E01");
    } catch (const std::exception&) {
        failed();
    }
}

void FrmSpectrograph::SetFilterWorkWaveL(long UsingFilterCounts,
                                         const std::vector<double>& StartWaveLength) {
    if (UsingFilterCounts < 0 || UsingFilterCounts > 5) return;
    if (static_cast<long>(StartWaveLength.size()) - 1 < UsingFilterCounts) return;
    try {
        BusyScope busy(BlnBusy);
        QuerySpec("S");
        const long M = UsingFilterCounts + 1;
        // The gratings from 1 up to the first one the instrument did not report.
        for (int g = 1; g <= 3 && BlnGratingValid[static_cast<std::size_t>(g)]; ++g) {
            QuerySpec("p" + std::to_string(g) + std::to_string(M));
            for (long k = 1; k <= M; ++k) {
                // Each grating converts the wavelength as given (the
                // conversion limits its own copy); the end mark is the
                // grating's upper limit.
                double w =
                    k <= UsingFilterCounts ? StartWaveLength[static_cast<std::size_t>(k)] : 99999.0;
                QuerySpec(std::to_string(WaveLenghToPos(g, w)));
                QuerySpec(std::to_string(k));
            }
        }
        QuerySpec("E01");
    } catch (const std::exception&) {
        ProcedureErrorBox("SetFilterWorkWaveL", ErrorWording::Short);
    }
}

void FrmSpectrograph::wireFilterWheel() {
    ChkUseFilter.MouseUp = [this](int b, int s, float x, float y) {
        ChkUseFilter_MouseUp(b, s, x, y);
    };
    CmdFilterSet.Click = [this] { CmdFilterSet_Click(); };
    CboUseFilterNumber[0].Click = [this] { CboUseFilterNumber_Click(0); };
}

} // namespace moravel
