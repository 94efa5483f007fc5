// Drawing into 32-bit images: memory contexts on bitmaps, window contexts on
// window surfaces. Lines are drawn pixel by pixel so that they end where the
// platform ends them (the last point is not drawn).
#include "WindowImpl.h"

#include "platform/profile/Profile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cstdlib>
#include <cstring>

namespace mfc {

// Every drawing call ends in a 32-bit QImage reached through the context's target pointer, which
// is set by selecting a bitmap or by opening a window context. Pens, brushes, fonts and bitmaps
// are selected as plain pointers that the context does not own, so they must outlive their
// selection. Without a target, drawing calls draw nothing, and those with a result return FALSE.
// Thin lines and solid fills write pixels directly, while wide lines, ellipses, polygons, text and
// image copies go through QPainter. Bitmaps can also be read back as raw bytes or turned into a
// bitmap file.
struct CBitmap::Impl {
    QImage image;
};

struct CDC::Impl : detail::DcState {};

namespace detail {

DcState& dcState(CDC& dc) {
    return *dc.impl();
}

QImage& bitmapImage(const CBitmap& b) {
    return b.impl()->image;
}

} // namespace detail

namespace {

QColor qc(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The two formats order their bytes differently: COLORREF keeps red in the lowest byte, QRgb in
// the third, with alpha on top. Red, 0x0000FF, becomes 0xFFFF0000.
QRgb rgbOf(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF colorOf(QRgb p) {
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Points outside the image are dropped, since scanLine and the index check nothing useful in a
// release build. The cast relies on 32-bit pixels.
void putPixel(QImage& img, int x, int y, QRgb c) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    reinterpret_cast<QRgb*>(img.scanLine(y))[x] = c;
}

} // namespace

// Only the flag changes here, so a second call returns FALSE.
BOOL CGdiObject::DeleteObject() {
    const bool was = created_;
    created_ = false;
    return was ? TRUE : FALSE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    style_ = style;
    width_ = width;
    color_ = color;
    created_ = true;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    color_ = color;
    created_ = true;
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                       const std::string& faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfFaceName = faceName;
    return CreateFontIndirect(lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT& lf) {
    lf_ = lf;
    created_ = true;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const std::string& faceName) {
    LOGFONT lf;
    // Tenths of a point become pixels at 96 per inch, truncated: 120 gives 16, 80 gives 10. The
    // negative sign asks for character height rather than cell height.
    lf.lfHeight = -(pointSizeTenths * 96 / 720);
    lf.lfFaceName = faceName;
    return CreateFontIndirect(lf);
}

// ---- CBitmap

CBitmap::CBitmap() : impl_(std::make_unique<Impl>()) {}
CBitmap::~CBitmap() = default;

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    return CreateBitmap(width, height);
}

// The image is built aside and moved in only on success, so a refused size or failed allocation
// leaves the old pixels. A context that has this bitmap selected points at the QImage object
// itself, which stays in place, and so draws into the new pixels afterwards.
BOOL CBitmap::CreateBitmap(int width, int height) {
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return FALSE;
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return FALSE;
    img.fill(qRgb(0, 0, 0));
    impl_->image = std::move(img);
    created_ = true;
    return TRUE;
}

BOOL CBitmap::CopyFrom(const CBitmap& other) {
    // copy() duplicates the pixels at once, so later drawing on either bitmap leaves the other
    // alone. An empty source makes this one empty too and returns FALSE.
    impl_->image = other.impl_->image.copy();
    created_ = !impl_->image.isNull();
    return created_ ? TRUE : FALSE;
}

void CBitmap::Release() {
    impl_->image = QImage();
    created_ = false;
}

// The record is filled even for an empty bitmap, with zero sizes; only the return value of 0 tells
// that there is no image.
int CBitmap::GetBitmap(BITMAP* info) const {
    if (!info) return 0;
    *info = BITMAP();
    info->bmWidth = impl_->image.width();
    info->bmHeight = impl_->image.height();
    info->bmWidthBytes = impl_->image.width() * 4;
    return impl_->image.isNull() ? 0 : static_cast<int>(sizeof(BITMAP));
}

CSize CBitmap::GetBitmapDimension() const {
    return CSize(impl_->image.width(), impl_->image.height());
}

// Rows run top-down, four bytes a pixel in the order blue, green, red, zero. Only whole pixels are
// written: a count of 10 stores 8 bytes and returns 8.
DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const {
    const QImage& img = impl_->image;
    auto* out = static_cast<BYTE*>(bits);
    DWORD n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (n + 4 > count) return n;
            out[n++] = static_cast<BYTE>(qBlue(row[x]));
            out[n++] = static_cast<BYTE>(qGreen(row[x]));
            out[n++] = static_cast<BYTE>(qRed(row[x]));
            out[n++] = 0;
        }
    }
    return n;
}

COLORREF CBitmap::GetPixel(int x, int y) const {
    const QImage& img = impl_->image;
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return CLR_INVALID;
    return colorOf(img.pixel(x, y));
}

namespace {
void put16(std::vector<BYTE>& v, std::size_t at, unsigned x) {
    v[at] = static_cast<BYTE>(x & 0xFF);
    v[at + 1] = static_cast<BYTE>((x >> 8) & 0xFF);
}
// Lowest byte first, whatever the machine's own order, as bitmap files require: 0x1234 is stored
// as 34 12 00 00.
void put32(std::vector<BYTE>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<BYTE>((x >> (8 * i)) & 0xFF);
}
} // namespace

std::vector<BYTE> BitmapFileBytes(const CBitmap& bitmap) {
    const QImage& img = bitmap.impl()->image;
    const std::uint32_t w = static_cast<std::uint32_t>(img.width());
    const std::uint32_t h = static_cast<std::uint32_t>(img.height());
    const std::uint32_t rowBytes = 4 * w;
    const std::uint32_t pixelBytes = rowBytes * h;
    // The headers take 14 + 40 = 54 bytes and the pixels follow. A 2 by 3 image has rows of 8
    // bytes, 24 bytes of pixels and a file of 78. Four-byte pixels already meet the format's row
    // alignment, so no padding is needed.
    std::vector<BYTE> v(54 + static_cast<std::size_t>(pixelBytes), 0);
    v[0] = 'B';
    v[1] = 'M';
    put32(v, 2, 54 + pixelBytes);
    put32(v, 10, 54);
    put32(v, 14, 40);
    put32(v, 18, w);
    put32(v, 22, h); // positive: the rows run bottom-up
    put16(v, 26, 1);
    put16(v, 28, 32);
    put32(v, 30, 0);
    put32(v, 34, pixelBytes);
    std::vector<BYTE> bits(pixelBytes);
    bitmap.GetBitmapBits(pixelBytes, bits.data());
    // GetBitmapBits delivers the top row first, so the rows are swapped end for end: with a height
    // of 3, file row 0 comes from image row 2.
    for (std::uint32_t y = 0; y < h; ++y)
        std::memcpy(v.data() + 54 + static_cast<std::size_t>(y) * rowBytes,
                    bits.data() + static_cast<std::size_t>(h - 1 - y) * rowBytes, rowBytes);
    return v;
}

bool SaveBitmapFile(const CBitmap& bitmap, const std::string& path) {
    if (bitmap.impl()->image.isNull()) return false;
    const auto bytes = BitmapFileBytes(bitmap);
    return platform::profile::writeFileAtomically(
        path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// ---- CDC

CDC::CDC() : impl_(std::make_unique<Impl>()) {}
CDC::~CDC() = default;

// A bitmap that is already selected remains the target; otherwise drawing fails until one is
// selected. The argument plays no part, as every bitmap here has the same pixel format.
BOOL CDC::CreateCompatibleDC(CDC*) {
    impl_->target = bitmap_ ? &bitmap_->impl()->image : nullptr;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    impl_->target = nullptr;
    bitmap_ = nullptr;
    return TRUE;
}

// The target must change together with bitmap_, since drawing looks only at the target. The old
// bitmap is returned so that the caller can put it back; selecting null leaves the context without
// an image.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    CBitmap* old = bitmap_;
    bitmap_ = bitmap;
    impl_->target = bitmap ? &bitmap->impl()->image : nullptr;
    return old;
}

CPen* CDC::SelectObject(CPen* pen) {
    CPen* old = pen_;
    pen_ = pen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* old = brush_;
    brush_ = brush;
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* old = font_;
    font_ = font;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    COLORREF old = textColor_;
    textColor_ = color;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    COLORREF old = bkColor_;
    bkColor_ = color;
    return old;
}

int CDC::SetBkMode(int mode) {
    int old = bkMode_;
    bkMode_ = mode;
    return old;
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint old = pos_;
    pos_ = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    QImage* img = impl_->target;
    const CPoint from = pos_;
    // The position moves before any early return, so a chain of LineTo calls keeps its shape even
    // with a null pen or no image.
    pos_ = CPoint(x, y);
    if (!img || img->isNull()) return FALSE;
    const int style = pen_ ? pen_->Style() : PS_SOLID;
    if (style == PS_NULL) return TRUE;
    const QRgb c = rgbOf(pen_ ? pen_->Color() : 0);
    const int width = pen_ ? pen_->Width() : 1;
    if (width > 1) {
        QPainter p(img);
        // pen_ cannot be null here, because a missing pen gives a width of 1.
        p.setPen(QPen(qc(pen_->Color()), width));
        p.drawLine(from.x, from.y, x, y);
        return TRUE;
    }
    // Bresenham, without the last point. The rows are looked up once: asking the
    // image for a row per pixel costs more than the line itself.
    uchar* const bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    const int w = img->width(), h = img->height();
    int x0 = from.x, y0 = from.y;
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    // err weighs the steps across against the steps down. From (0,0) to (3,1), dx is 3, dy is -1
    // and err starts at 2; the pixels set are (0,0), (1,0) and (2,1), and the loop stops on
    // reaching (3,1). A line of no length sets nothing.
    while (x0 != x || y0 != y) {
        // Clipping is done per pixel while the stepping goes on, so a line that starts outside
        // enters the image where its true slope takes it.
        if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h)
            reinterpret_cast<QRgb*>(bits + y0 * stride)[x0] = c;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    QImage* img = impl_->target;
    bkColor_ = color; // as the platform does, the fill colour becomes the background colour
    if (!img || img->isNull()) return;
    // The rectangle is cut to the image: x = -5 with cx = 20 fills columns 0 to 14. A negative
    // height leaves the row loop without a pass.
    const int l = std::max(0, x), t = std::max(0, y);
    const int r = std::min(img->width(), x + cx), b = std::min(img->height(), y + cy);
    const QRgb c = rgbOf(color);
    if (l == 0 && t == 0 && r == img->width() && b == img->height()) {
        img->fill(c); // the whole image, as a plot's background is filled every frame
        return;
    }
    uchar* const bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    for (int j = t; j < b; ++j) {
        auto* row = reinterpret_cast<QRgb*>(bits + j * stride);
        std::fill(row + l, row + std::max(l, r), c);
    }
}

void CDC::FillSolidRect(const CRect& r, COLORREF color) {
    FillSolidRect(r.left, r.top, r.Width(), r.Height(), color);
}

void CDC::FillRect(const CRect& r, CBrush* brush) {
    // FillSolidRect changes the background colour as a side effect; a brush fill must not, so the
    // colour is put back.
    const COLORREF keep = bkColor_;
    FillSolidRect(r, brush ? brush->Color() : 0xFFFFFF);
    bkColor_ = keep;
}

namespace {
// No pen means a black line one pixel wide. The width is raised to at least 1, and styles other
// than PS_NULL come out solid.
QPen penOf(const CPen* pen) {
    if (pen && pen->Style() == PS_NULL) return QPen(Qt::NoPen);
    QPen p(qc(pen ? pen->Color() : 0));
    p.setWidth(pen ? std::max(1, pen->Width()) : 1);
    return p;
}
QBrush brushOf(const CBrush* brush) {
    return QBrush(qc(brush ? brush->Color() : 0xFFFFFF));
}
} // namespace

// The right and bottom edges are exclusive. The inside is filled without a pen, then LineTo draws
// the border: for (0,0,4,3) it runs (0,0), (3,0), (3,2), (0,2) and back. Each side omits its last
// point, which the next side sets as its first, so the corners close. MoveTo and LineTo shift the
// current position, hence the restore.
BOOL CDC::Rectangle(int l, int t, int r, int b) {
    QImage* img = impl_->target;
    if (!img || img->isNull()) return FALSE;
    QPainter p(img);
    p.setPen(Qt::NoPen);
    p.setBrush(brushOf(brush_));
    p.drawRect(l, t, r - l, b - t);
    CPoint keep = pos_;
    MoveTo(l, t);
    LineTo(r - 1, t);
    LineTo(r - 1, b - 1);
    LineTo(l, b - 1);
    LineTo(l, t);
    pos_ = keep;
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    QImage* img = impl_->target;
    if (!img || img->isNull()) return FALSE;
    QPainter p(img);
    p.setPen(penOf(pen_));
    p.setBrush(brushOf(brush_));
    // Qt's outline reaches one pixel beyond the given size with a thin pen, so one is taken off:
    // bounds 0 to 10 cover pixels 0 to 9.
    p.drawEllipse(l, t, r - l - 1, b - t - 1);
    return TRUE;
}

BOOL CDC::Polygon(const CPoint* points, int count) {
    QImage* img = impl_->target;
    if (!img || img->isNull() || count < 2) return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    QPainter p(img);
    p.setPen(penOf(pen_));
    p.setBrush(brushOf(brush_));
    p.drawPolygon(poly);
    return TRUE;
}

BOOL CDC::SetPixel(int x, int y, COLORREF color) {
    QImage* img = impl_->target;
    if (!img) return FALSE;
    // A point outside the image is ignored and the call still returns TRUE.
    putPixel(*img, x, y, rgbOf(color));
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
    QImage* img = impl_->target;
    if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return CLR_INVALID;
    return colorOf(img->pixel(x, y));
}

namespace {
QFont fontOf(const CFont* f) {
    return f ? detail::toQFont(f->LogFont()) : detail::defaultFont();
}
} // namespace

BOOL CDC::TextOut(int x, int y, const std::string& text) {
    QImage* img = impl_->target;
    if (!img || img->isNull()) return FALSE;
    const QString t = QString::fromStdString(text);
    const QFont f = fontOf(font_);
    QFontMetrics fm(f);
    QPainter p(img);
    p.setFont(f);
    // In opaque mode the text's box is painted first, so new text covers what stood there.
    if (bkMode_ == OPAQUE)
        p.fillRect(QRect(x, y, fm.horizontalAdvance(t), fm.height()), qc(bkColor_));
    p.setPen(qc(textColor_));
    // The caller's y is the top of the text, while Qt places text by its baseline; adding the
    // ascent converts one to the other.
    p.drawText(x, y + fm.ascent(), t);
    return TRUE;
}

// Uses the same font and metrics as TextOut, so the size equals the box that TextOut fills. No
// target image is needed.
CSize CDC::GetTextExtent(const std::string& text) const {
    QFontMetrics fm(fontOf(font_));
    return CSize(fm.horizontalAdvance(QString::fromStdString(text)), fm.height());
}

// The operation code is ignored: every call is a plain copy. Source mode replaces the destination
// pixels instead of blending over them.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD) {
    QImage* img = impl_->target;
    if (!img || img->isNull() || !src || !src->impl_->target) return FALSE;
    const QImage& from = *src->impl_->target;
    QPainter p(img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(x, y), from, QRect(xSrc, ySrc, width, height));
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    QImage* img = impl_->target;
    if (!img || !icon) return FALSE;
    QPainter p(img);
    p.drawImage(x, y, icon->image);
    return TRUE;
}

// ---- window contexts

CClientDC::CClientDC(CWnd* wnd) : wnd_(wnd) {
    // Without a window the target stays unset, and drawing then fails quietly through the usual
    // checks.
    if (wnd && wnd->m_hWnd) {
        // The access object is made before the surface is pointed at and is kept for the life of
        // the context.
        impl_->surface = std::make_unique<detail::SurfaceAccess>(wnd->m_hWnd);
        impl_->target = &wnd->m_hWnd->surface;
    }
}

CClientDC::~CClientDC() {
    // Cleared before the access is given up, so the context never holds a pointer to a surface it
    // no longer has access to.
    impl_->target = nullptr;
    impl_->surface.reset();
}

} // namespace mfc
