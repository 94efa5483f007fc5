// A USB driver library with the ten D2XX functions, on libftdi1, so that the
// CCD program reads a real detector through the open USB stack. It is a
// library of its own (loaded by name like the driver maker's), linked with
// libftdi1 only. The detector's USB ids come from Drivers.ini beside the
// program, section [USB], keys VendorId and ProductId (decimal or 0x hex);
// by default 0x0403 and 0x6001.
//
// FT_Read waits until the count has come or the read time-out has passed,
// then succeeds with what came, as the program's frame reading relies on.
#include "platform/d2xx/D2xx.h"

#include <ftdi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// C linkage keeps the plain names by which the program looks the functions up, and default
// visibility exports them even when the library is built with hidden symbols.
#define FT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What an FT_HANDLE points to. openWith() creates it and FT_Close() destroys it, together with the
// libftdi context it owns.
struct Device {
    ftdi_context* ctx = nullptr;
    std::uint32_t readMs = 0;          // 0: no limit
    std::uint32_t writeMs = 0;         // 0: no limit
    std::deque<unsigned char> pending; // read ahead by FT_GetQueueStatus
    std::mutex m;
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trim(const std::string& s) {
    // The \r in the set lets a file with CR LF line ends read the same.
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string programFolder() {
    std::vector<char> buf(4096);
    // /proc/self/exe is the program that loaded this library, not the library. readlink() adds no
    // terminating zero, so its count sets the length.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    std::string p(buf.data(), static_cast<std::size_t>(n));
    const auto slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// One key of Drivers.ini beside the program (names without letter case).
long setting(const char* section, const char* key, long fallback) {
    std::ifstream in(programFolder() + "/Drivers.ini");
    std::string line, current;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = lower(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos || current != lower(section)) continue;
        if (lower(trim(line.substr(0, eq))) != lower(key)) continue;
        const std::string value = trim(line.substr(eq + 1));
        char* end = nullptr;
        const long v = std::strtol(value.c_str(), &end, 0);
        // The whole value must be a number that fits a 16-bit USB id: 0x0403 reads as 1027, while
        // 0x0403 with text after it gives the fallback. The first matching key decides, even when
        // its value is bad.
        if (end && end != value.c_str() && *end == '\0' && v >= 0 && v <= 0xFFFF) return v;
        return fallback;
    }
    return fallback;
}

// Drivers.ini is read again at each call, so an edit counts from the next opening or listing.
int vendorId() {
    return static_cast<int>(setting("USB", "VendorId", 0x0403));
}
int productId() {
    return static_cast<int>(setting("USB", "ProductId", 0x6001));
}

Device* deviceOf(FT_HANDLE h) {
    return static_cast<Device*>(h);
}

// A null description or serial matches any device, and index counts among the matches from 0.
FT_STATUS openWith(FT_HANDLE* handle, const char* description, const char* serial, int index) {
    if (!handle) return FT_INVALID_PARAMETER;
    *handle = nullptr;
    ftdi_context* ctx = ftdi_new();
    if (!ctx) return FT_OTHER_ERROR;
    // Any failure to open, not just an absent device, is reported as not found. The context is
    // freed here because no Device owns it yet.
    if (ftdi_usb_open_desc_index(ctx, vendorId(), productId(), description, serial,
                                 static_cast<unsigned>(std::max(0, index))) < 0) {
        ftdi_free(ctx);
        return FT_DEVICE_NOT_FOUND;
    }
    auto* d = new Device;
    d->ctx = ctx;
    *handle = d;
    return FT_OK;
}

// Moves what the device has into the pending bytes; false on a USB error.
bool fetch(Device* d) {
    // The caller holds d->m. No data is a success with nothing added, so a quiet line is no error.
    unsigned char buf[4096];
    const int n = ftdi_read_data(d->ctx, buf, sizeof buf);
    if (n < 0) return false;
    d->pending.insert(d->pending.end(), buf, buf + n);
    return true;
}

} // namespace

FT_EXPORT FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
    return openWith(handle, nullptr, nullptr, deviceNumber);
}

FT_EXPORT FT_STATUS FT_OpenEx(void* arg, std::uint32_t flags, FT_HANDLE* handle) {
    const char* text = static_cast<const char*>(arg);
    // The serial number wins when both flags are set; opening by location is not offered and ends
    // as not found.
    if (flags & FT_OPEN_BY_SERIAL_NUMBER) return openWith(handle, nullptr, text, 0);
    if (flags & FT_OPEN_BY_DESCRIPTION) return openWith(handle, text, nullptr, 0);
    return FT_DEVICE_NOT_FOUND;
}

FT_EXPORT FT_STATUS FT_ListDevices(void* arg1, void* arg2, std::uint32_t flags) {
    ftdi_context* ctx = ftdi_new();
    if (!ctx) return FT_OTHER_ERROR;
    ftdi_device_list* list = nullptr;
    const int count = ftdi_usb_find_all(ctx, &list, vendorId(), productId());
    FT_STATUS status = FT_OK;
    if (count < 0) {
        status = FT_OTHER_ERROR;
    } else if (flags & FT_LIST_NUMBER_ONLY) {
        if (arg1)
            *static_cast<std::uint32_t*>(arg1) = static_cast<std::uint32_t>(count);
        else
            status = FT_INVALID_PARAMETER;
    } else if ((flags & FT_LIST_BY_INDEX) && arg2) {
        // Here arg1 is the index itself carried in a pointer, whereas above it points to the
        // count. Index 2 takes two steps to the third device; with only two devices, at ends null
        // and the result is not found.
        const auto index = static_cast<int>(reinterpret_cast<std::uintptr_t>(arg1));
        ftdi_device_list* at = list;
        for (int i = 0; at && i < index; ++i)
            at = at->next;
        char desc[64] = {}, serial[64] = {};
        if (!at || ftdi_usb_get_strings(ctx, at->dev, nullptr, 0, desc, sizeof desc, serial,
                                        sizeof serial) < 0) {
            status = FT_DEVICE_NOT_FOUND;
        } else {
            const char* text = (flags & FT_OPEN_BY_DESCRIPTION) ? desc : serial;
            // At most 63 characters and the zero are copied, so arg2 needs room for 64 bytes.
            const std::size_t n = strnlen(text, sizeof desc - 1);
            std::memcpy(arg2, text, n);
            static_cast<char*>(arg2)[n] = '\0';
        }
    } else {
        status = FT_INVALID_PARAMETER;
    }
    if (list) ftdi_list_free(&list);
    ftdi_free(ctx);
    return status;
}

FT_EXPORT FT_STATUS FT_Close(FT_HANDLE handle) {
    Device* d = deviceOf(handle);
    if (!d) return FT_INVALID_HANDLE;
    // Closing takes no lock, and the mutex dies with the Device: no other call may be using the
    // handle now or afterwards.
    ftdi_usb_close(d->ctx);
    ftdi_free(d->ctx);
    delete d;
    return FT_OK;
}

FT_EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
    Device* d = deviceOf(handle);
    if (!d) return FT_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(d->m);
    // Read-ahead bytes are from before the reset and go even if the reset fails.
    d->pending.clear();
    return ftdi_usb_reset(d->ctx) < 0 ? FT_IO_ERROR : FT_OK;
}

FT_EXPORT FT_STATUS FT_Purge(FT_HANDLE handle, std::uint32_t mask) {
    Device* d = deviceOf(handle);
    if (!d) return FT_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(d->m);
    FT_STATUS status = FT_OK;
    if (mask & FT_PURGE_RX) {
        // Without this, FT_Read() would still hand out bytes read ahead before the purge.
        d->pending.clear();
        if (ftdi_tciflush(d->ctx) < 0) status = FT_IO_ERROR;
    }
    if ((mask & FT_PURGE_TX) && ftdi_tcoflush(d->ctx) < 0) status = FT_IO_ERROR;
    return status;
}

FT_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE handle, std::uint32_t readMs, std::uint32_t writeMs) {
    Device* d = deviceOf(handle);
    if (!d) return FT_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(d->m);
    // FT_Read() applies readMs to the call as a whole. With 3000, one transfer may wait 1000 ms
    // and the loop there goes on until 3000 ms have passed.
    d->readMs = readMs;
    d->writeMs = writeMs;
    // One USB transfer never waits longer than the call may.
    d->ctx->usb_read_timeout =
        readMs ? static_cast<int>(std::min<std::uint32_t>(readMs, 1000)) : 1000;
    d->ctx->usb_write_timeout = writeMs ? static_cast<int>(writeMs) : 5000;
    return FT_OK;
}

FT_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, std::uint32_t* rxBytes) {
    Device* d = deviceOf(handle);
    if (!d || !rxBytes) return d ? FT_INVALID_PARAMETER : FT_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(d->m);
    // One fetch adds to what is pending: 100 held and 412 new report 512. They all stay for
    // FT_Read().
    if (!fetch(d)) return FT_IO_ERROR;
    *rxBytes = static_cast<std::uint32_t>(d->pending.size());
    return FT_OK;
}

FT_EXPORT FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, std::uint32_t toWrite,
                             std::uint32_t* written) {
    Device* d = deviceOf(handle);
    if (!d) return FT_INVALID_HANDLE;
    if (written) *written = 0;
    if (toWrite == 0) return FT_OK;
    if (!buffer) return FT_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(d->m);
    const int n = ftdi_write_data(d->ctx, static_cast<const unsigned char*>(buffer),
                                  static_cast<int>(toWrite));
    if (n < 0) return FT_IO_ERROR;
    if (written) *written = static_cast<std::uint32_t>(n);
    return FT_OK;
}

FT_EXPORT FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t toRead,
                            std::uint32_t* received) {
    Device* d = deviceOf(handle);
    if (!d) return FT_INVALID_HANDLE;
    if (received) *received = 0;
    if (toRead == 0) return FT_OK;
    if (!buffer) return FT_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(d->m);
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(d->readMs);
    // Enough read-ahead bytes satisfy the call without touching USB. On a USB error, bytes already
    // gathered stay pending for the next call.
    while (d->pending.size() < toRead) {
        if (!fetch(d)) return FT_IO_ERROR;
        if (d->pending.size() >= toRead) break;
        // With readMs 0 the wait ends only with the full count or an error. The lock stays held
        // while sleeping, so FT_Write() or FT_Purge() on this handle waits too.
        if (d->readMs && std::chrono::steady_clock::now() - start >= limit) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A time-out gives a short count with FT_OK: asked for 1000 with 600 in, received is 600.
    // Asked for 1000 with 4000 pending, 3000 stay for the next call.
    const std::size_t n = std::min<std::size_t>(toRead, d->pending.size());
    auto* out = static_cast<unsigned char*>(buffer);
    std::copy(d->pending.begin(), d->pending.begin() + static_cast<std::ptrdiff_t>(n), out);
    d->pending.erase(d->pending.begin(), d->pending.begin() + static_cast<std::ptrdiff_t>(n));
    if (received) *received = static_cast<std::uint32_t>(n);
    return FT_OK;
}
