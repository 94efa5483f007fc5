// The detector's driver: binding by name, the wrappers and the frame read.
#include "CcdDlg.h"

namespace ccd {

namespace {

// The wrappers' frame reader view of the link. A purge the driver cannot do is
// skipped without a box: the worker must never stop for one.
class DialogLink final : public FrameLink {
public:
    explicit DialogLink(CCcdDlg& dlg) : dlg_(dlg) {}
    unsigned long Write(const void* bytes, unsigned long length, unsigned long* written) override {
        DWORD n = 0;
        const FT_STATUS s = dlg_.DevWrite(bytes, static_cast<DWORD>(length), &n);
        *written = n;
        return s;
    }
    unsigned long Read(void* buffer, unsigned long length, unsigned long* received) override {
        DWORD n = 0;
        const FT_STATUS s = dlg_.DevRead(buffer, static_cast<DWORD>(length), &n);
        *received = n;
        return s;
    }
    unsigned long Purge(unsigned long mask) override {
        if (!dlg_.m_fn.m_pfnPurge) return 1;
        return dlg_.m_fn.m_pfnPurge(dlg_.m_ftHandle, static_cast<ULONG>(mask));
    }

private:
    CCcdDlg& dlg_;
};

template <class F> bool bind(D2xxLibrary& lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(lib.Symbol(name));
    if (slot) return true;
    AfxMessageBox(std::string("Error: Can't Find ") + name);
    return false;
}

FT_STATUS notValid(const char* name) {
    AfxMessageBox(std::string(name) + " is not valid!");
    return 1;
}

} // namespace

void CCcdDlg::LoadDriver() {
    m_hDriver = LoadD2xxLibrary();
    if (!m_hDriver) {
        AfxMessageBox("Error: Can't Load ft8u245.dll");
        return;
    }
    D2xxLibrary& lib = *m_hDriver;
    // In this order; the first missing name stops the binding with its one box.
    bind(lib, "FT_Write", m_fn.m_pfnWrite) && bind(lib, "FT_Read", m_fn.m_pfnRead) &&
        bind(lib, "FT_Open", m_fn.m_pfnOpen) && bind(lib, "FT_OpenEx", m_fn.m_pfnOpenEx) &&
        bind(lib, "FT_ListDevices", m_fn.m_pfnListDevices) &&
        bind(lib, "FT_Close", m_fn.m_pfnClose) &&
        bind(lib, "FT_ResetDevice", m_fn.m_pfnResetDevice) &&
        bind(lib, "FT_Purge", m_fn.m_pfnPurge) &&
        bind(lib, "FT_SetTimeouts", m_fn.m_pfnSetTimeouts) &&
        bind(lib, "FT_GetQueueStatus", m_fn.m_pfnGetQueueStatus);
}

FT_STATUS CCcdDlg::OpenDevice(int index) {
    UpdateData(TRUE);
    return DevOpen(index);
}

FT_STATUS CCcdDlg::DevOpen(int index) {
    if (!m_fn.m_pfnOpen) return notValid("FT_Open");
    return m_fn.m_pfnOpen(index, &m_ftHandle);
}
FT_STATUS CCcdDlg::DevResetDevice() {
    if (!m_fn.m_pfnResetDevice) return notValid("FT_ResetDevice");
    return m_fn.m_pfnResetDevice(m_ftHandle);
}
FT_STATUS CCcdDlg::DevSetTimeouts(ULONG readMs, ULONG writeMs) {
    if (!m_fn.m_pfnSetTimeouts) return notValid("FT_SetTimeouts");
    return m_fn.m_pfnSetTimeouts(m_ftHandle, readMs, writeMs);
}
FT_STATUS CCcdDlg::DevPurge(ULONG mask) {
    if (!m_fn.m_pfnPurge) return notValid("FT_Purge");
    return m_fn.m_pfnPurge(m_ftHandle, mask);
}
FT_STATUS CCcdDlg::DevWrite(const void* bytes, DWORD length, DWORD* written) {
    if (!m_fn.m_pfnWrite) return notValid("FT_Write");
    return m_fn.m_pfnWrite(m_ftHandle, const_cast<void*>(bytes), length, written);
}
FT_STATUS CCcdDlg::DevRead(void* buffer, DWORD length, DWORD* received) {
    if (!m_fn.m_pfnRead) return notValid("FT_Read");
    return m_fn.m_pfnRead(m_ftHandle, buffer, length, received);
}
FT_STATUS CCcdDlg::DevClose() {
    if (!m_fn.m_pfnClose) return notValid("FT_Close");
    const FT_STATUS s = m_fn.m_pfnClose(m_ftHandle);
    m_ftHandle = nullptr;
    return s;
}

void CCcdDlg::SendExposure(int value) {
    // A frame under way holds the device: the command then follows that frame
    // instead of landing among its bytes.
    std::unique_lock<std::mutex> device(m_csDevice, std::try_to_lock);
    if (!device.owns_lock()) {
        m_nPendingExposure = value;
        return;
    }
    m_nPendingExposure = -1;
    const std::string cmd = ExposureCommand(value);
    DWORD written = 0;
    DevWrite(cmd.data(), static_cast<DWORD>(cmd.size()), &written);
}

void CCcdDlg::FlushPendingExposure() {
    const int pending = m_nPendingExposure.exchange(-1);
    if (pending < 0) return;
    const std::string cmd = ExposureCommand(pending);
    DWORD written = 0;
    DevWrite(cmd.data(), static_cast<DWORD>(cmd.size()), &written);
}

FrameReadResult CCcdDlg::ReadFrame(Frame& pixels) {
    std::lock_guard<std::mutex> device(m_csDevice);
    FlushPendingExposure();
    DialogLink link(*this);
    // Only shut-down cuts a frame short; a Freeze lets the frame under way finish.
    const FrameReadResult r = ccd::ReadFrame(link, pixels, [this] { return m_bClosing != 0; });
    FlushPendingExposure();
    return r;
}

} // namespace ccd
