#pragma once
// Drawing: pens, brushes, fonts, bitmaps and device contexts. A bitmap is a
// 32-bit image (0x00RRGGBB per pixel, rows top-down in memory); a memory
// device context draws into the bitmap selected into it and may be used on
// any thread, one thread at a time. A window's device context draws into the
// window's own surface, which the window shows at its next paint; it too may
// be used from the worker thread (the surface has a lock of its own).
#include "platform/mfc/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace mfc {

class CWnd;
class CDC;

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    BOOL DeleteObject();
    bool IsNull() const { return !created_; }

protected:
    bool created_ = false;
};

class CPen final : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    int Style() const { return style_; }
    int Width() const { return width_; }
    COLORREF Color() const { return color_; }

private:
    int style_ = PS_SOLID;
    int width_ = 1;
    COLORREF color_ = 0;
};

class CBrush final : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    COLORREF Color() const { return color_; }

private:
    COLORREF color_ = 0xFFFFFF;
};

struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    std::string lfFaceName; // UTF-8
};

class CFont final : public CGdiObject {
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                    const std::string& faceName);
    BOOL CreateFontIndirect(const LOGFONT& lf);
    BOOL CreatePointFont(int pointSizeTenths, const std::string& faceName);
    const LOGFONT& LogFont() const { return lf_; }

private:
    LOGFONT lf_;
};

// The geometry a bitmap reports.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
};

class CBitmap final : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // A 32-bit bitmap of that size, filled with black.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height);
    // A copy of another bitmap's pixels.
    BOOL CopyFrom(const CBitmap& other);
    void Release();

    int GetBitmap(BITMAP* info) const;
    CSize GetBitmapDimension() const;
    // Pixels, rows top-down, 4 bytes each (blue, green, red, 0), as many bytes
    // as fit in `count`; returns the bytes copied.
    DWORD GetBitmapBits(DWORD count, void* bits) const;
    // The pixel at (x, y) as a COLORREF; CLR_INVALID outside.
    COLORREF GetPixel(int x, int y) const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Writes a bitmap as a .bmp file: 32 bits a pixel, rows bottom-up, no
// compression. The file is written whole through a temporary file.
bool SaveBitmapFile(const CBitmap& bitmap, const std::string& path);
// The bytes of that file, for the clipboard and for tests.
std::vector<BYTE> BitmapFileBytes(const CBitmap& bitmap);

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory device context: it draws into the bitmap selected into it.
    BOOL CreateCompatibleDC(CDC* other);
    BOOL DeleteDC();

    CBitmap* SelectObject(CBitmap* bitmap);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    COLORREF GetTextColor() const { return textColor_; }
    COLORREF GetBkColor() const { return bkColor_; }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    // A line from the current position to (x, y), that end not drawn, as the
    // platform does; the current position moves there.
    BOOL LineTo(int x, int y);
    BOOL LineTo(CPoint p) { return LineTo(p.x, p.y); }
    void FillSolidRect(const CRect& r, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(const CRect& r, CBrush* brush);
    // Outlined with the pen, filled with the brush (white by default).
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Polygon(const CPoint* points, int count);
    BOOL SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    BOOL TextOut(int x, int y, const std::string& text);
    CSize GetTextExtent(const std::string& text) const;

    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL DrawIcon(int x, int y, HICON icon);

    // The bitmap this context draws into (null for a window's context).
    CBitmap* GetCurrentBitmap() const { return bitmap_; }

    struct Impl;
    Impl* impl() const { return impl_.get(); }

protected:
    std::unique_ptr<Impl> impl_;
    CBitmap* bitmap_ = nullptr;
    CPen* pen_ = nullptr;
    CBrush* brush_ = nullptr;
    CFont* font_ = nullptr;
    COLORREF textColor_ = 0x000000;
    COLORREF bkColor_ = 0xFFFFFF;
    int bkMode_ = OPAQUE;
    CPoint pos_;
};

// The device context of a window's client area. Drawing lands on the window's
// surface; the window is repainted when the context goes.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    CWnd* wnd_;
};

// The context of a paint handler; the same as a client context here.
class CPaintDC final : public CClientDC {
public:
    explicit CPaintDC(CWnd* wnd) : CClientDC(wnd) {}
};

} // namespace mfc
