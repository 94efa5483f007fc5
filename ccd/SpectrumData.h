#pragma once
// One spectrum: the live record, an imported one or the background.
#include <cstdint>
#include <string>
#include <vector>

namespace ccd {

using COLORREF = std::uint32_t;

inline constexpr int kLcdDefaultWidth = 3648;
inline constexpr int kLcdDefaultBits = 14;
inline constexpr COLORREF kLcdDefaultColor = 16711680;
inline constexpr std::uint16_t kLcdDefaultPixel = 1024;
// Widths beyond this are a damaged file, not a spectrum.
inline constexpr int kLcdMaxWidth = 1 << 20;

class CSpectrumData {
public:
    CSpectrumData() = default;
    // Reads an .lcd file; see LoadLcd.
    explicit CSpectrumData(const std::string& path);
    virtual ~CSpectrumData();
    CSpectrumData(const CSpectrumData&) = delete;
    CSpectrumData& operator=(const CSpectrumData&) = delete;

    // width pixels of `bits` bits, copied from `source` or, without one, all 3648;
    // room for 256 zero words after the last pixel.
    bool Create(int width, int bits, const std::uint16_t* source);
    void Free();

    // Width, bits and colour from [CCD参数], pixel i from D[i] of [CCD数据]
    // (modulo 65536). Missing keys take the defaults. A width outside
    // 0..kLcdMaxWidth leaves the record without pixels and says so in a box.
    bool LoadLcd(const std::string& path);
    // Nothing when the record has no pixels. False when the file cannot be written.
    bool SaveLcd(const std::string& path) const;
    // "Counts = width", an empty line, then per index its corrected wavelength and
    // the value, tab-separated.
    bool SaveTable(const std::string& path, double lambdaC, double L, double r, double theta,
                   double c, double k1, double k2) const;
    std::string TableText(double lambdaC, double L, double r, double theta, double c, double k1,
                          double k2) const;
    std::string LcdText() const;

    std::uint16_t* Lock() { return m_hPixels.empty() ? nullptr : m_hPixels.data(); }
    const std::uint16_t* Lock() const { return m_hPixels.empty() ? nullptr : m_hPixels.data(); }
    void Unlock() const {}
    bool HasPixels() const { return !m_hPixels.empty(); }
    bool IsShown() const { return m_bShown != 0; }
    void SetShown(bool shown) { m_bShown = shown ? 1 : 0; }

    std::vector<std::uint16_t> m_hPixels;
    int m_nBits = 0;
    int m_nWidth = 0;
    COLORREF m_clrLine = 0;
    int m_bShown = 1;
};

} // namespace ccd
