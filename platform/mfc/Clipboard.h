#pragma once
// The clipboard through one door: the program's clipboard is the desktop's;
// a test installs a recorder (which can also act as another program that
// holds the clipboard open).
#include "platform/mfc/Types.h"

#include <memory>
#include <optional>
#include <vector>

namespace mfc {

class CWnd;
class CBitmap;

inline constexpr UINT CF_BITMAP = 2;

BOOL OpenClipboard(CWnd* owner = nullptr);
BOOL EmptyClipboard();
// Puts a copy of the bitmap on the clipboard (the clipboard must be open).
BOOL SetClipboardBitmap(const CBitmap& bitmap);
BOOL CloseClipboard();

// The picture put there: width, height and 32-bit pixels, rows top-down.
struct ClipboardPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB
};

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual bool open() = 0;
    virtual void empty() = 0;
    virtual void setPicture(const ClipboardPicture& picture) = 0;
    virtual void close() = 0;
};

// Installs a service (null: the desktop's clipboard); returns the previous one.
std::shared_ptr<ClipboardService> setClipboardService(std::shared_ptr<ClipboardService> s);

class RecordingClipboard final : public ClipboardService {
public:
    bool open() override;
    void empty() override;
    void setPicture(const ClipboardPicture& picture) override;
    void close() override;
    // Another program holds it open: open() fails.
    bool heldByOther = false;
    bool isOpen = false;
    int opens = 0;
    std::optional<ClipboardPicture> picture;
};

} // namespace mfc
