// The lock-in controls refresh their panels continuously only while the user
// works on them: the focus switches the refresh of a connected control.
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/ui/FrmSpectrograph.h"

namespace moravel {

namespace {
void refreshWhileFocused(platform::activex::ControlSite& site, std::int32_t connected,
                         std::int32_t refresh) {
    auto set = [&site, connected, refresh](bool on) {
        // A control that is not connected keeps its refresh as it is.
        if (site.get(connected).toBool()) site.put(refresh, on);
    };
    site.GotFocus = [set] { set(true); };
    site.LostFocus = [set] { set(false); };
}
} // namespace

void FrmSpectrograph::wireLockInFocus() {
    refreshWhileFocused(LockIn830, dispid::lockin830::blnConnectStatus,
                        dispid::lockin830::blnContinueRefresh);
    refreshWhileFocused(LockIn810, dispid::lockin810::blnConnectStatus,
                        dispid::lockin810::blnContinueRefresh);
    refreshWhileFocused(Pellamy, dispid::pellamy::BlnConnectStatus,
                        dispid::pellamy::BlnContinueRefresh);
    // The Tessaro control has no refresh of its own to switch.
}

} // namespace moravel
