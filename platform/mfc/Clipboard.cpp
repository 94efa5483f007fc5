// The clipboard through one door.
#include "WindowImpl.h"

#include "platform/mfc/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mfc {

namespace {

// Puts pictures on the clipboard through a replaceable service, the desktop's unless another is
// installed. The free functions refuse to work off the UI thread and otherwise pass the call to
// the current service. A bitmap is first copied into a plain ClipboardPicture, so a service never
// deals with the bitmap class. The service pointer is guarded by a mutex and handed out as a
// shared pointer, so a service replaced during a call lives until that call ends.
class DesktopClipboard final : public ClipboardService {
public:
    // Fails while already open; otherwise the assignment sets the flag and yields the true result.
    bool open() override { return !open_ && (open_ = true); }
    void empty() override {
        if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
    }
    void setPicture(const ClipboardPicture& p) override {
        QImage img(p.width, p.height, QImage::Format_RGB32);
        // Pixels lie row after row, so (x, y) is at y * width + x. The top byte is filled because
        // Format_RGB32 expects 0xFF there: 0x00112233 becomes 0xFF112233.
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                img.setPixel(x, y,
                             0xFF000000u | p.pixels[static_cast<std::size_t>(y) * p.width + x]);
        if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(img);
    }
    void close() override { open_ = false; }

private:
    bool open_ = false;
};

std::mutex serviceMutex;
// Created at first use; callers hold serviceMutex while they touch the reference.
std::shared_ptr<ClipboardService>& service() {
    static std::shared_ptr<ClipboardService> s;
    return s;
}

std::shared_ptr<ClipboardService> current() {
    std::lock_guard<std::mutex> lock(serviceMutex);
    // Installing null therefore brings the desktop's clipboard back at the next call.
    if (!service()) service() = std::make_shared<DesktopClipboard>();
    return service();
}

} // namespace

std::shared_ptr<ClipboardService> setClipboardService(std::shared_ptr<ClipboardService> s) {
    std::lock_guard<std::mutex> lock(serviceMutex);
    // This is null when no service has been installed or needed so far.
    auto old = service();
    service() = std::move(s);
    return old;
}

// The desktop's clipboard belongs to the UI thread; the calls are made there.
BOOL OpenClipboard(CWnd*) {
    if (!AfxIsUiThread()) return FALSE;
    return current()->open() ? TRUE : FALSE;
}

BOOL EmptyClipboard() {
    if (!AfxIsUiThread()) return FALSE;
    current()->empty();
    return TRUE;
}

BOOL SetClipboardBitmap(const CBitmap& bitmap) {
    if (!AfxIsUiThread()) return FALSE;
    const QImage& img = detail::bitmapImage(bitmap);
    if (img.isNull()) return FALSE;
    ClipboardPicture p;
    p.width = img.width();
    p.height = img.height();
    // Widening before the multiplication keeps a large picture's pixel count from overflowing int.
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        // Rows are fetched one by one because an image may pad them. Reading them as QRgb relies
        // on 32 bits a pixel; the mask then drops the top byte, so 0xFF112233 is stored as
        // 0x00112233.
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < p.width; ++x)
            p.pixels[static_cast<std::size_t>(y) * p.width + x] = row[x] & 0x00FFFFFFu;
    }
    current()->setPicture(p);
    return TRUE;
}

BOOL CloseClipboard() {
    if (!AfxIsUiThread()) return FALSE;
    current()->close();
    return TRUE;
}

bool RecordingClipboard::open() {
    // A second open without a close fails as well, and failed attempts are not counted in opens.
    if (heldByOther || isOpen) return false;
    isOpen = true;
    ++opens;
    return true;
}

void RecordingClipboard::empty() {
    picture.reset();
}

void RecordingClipboard::setPicture(const ClipboardPicture& p) {
    picture = p;
}

void RecordingClipboard::close() {
    // The picture stays after closing, so it can be looked at afterwards.
    isOpen = false;
}

} // namespace mfc
