// BIFF8 records for a workbook of plain cells, in a compound file by libgsf.
#include "XlsWriter.h"

#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace platform::files {

namespace {

// The most data one record carries; more goes on in CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;

enum : std::uint16_t {
    rtBOF = 0x0809,
    rtEOF = 0x000A,
    rtCODEPAGE = 0x0042,
    rtWINDOW1 = 0x003D,
    rtFONT = 0x0031,
    rtXF = 0x00E0,
    rtSTYLE = 0x0293,
    rtBOUNDSHEET = 0x0085,
    rtSST = 0x00FC,
    rtCONTINUE = 0x003C,
    rtEXTSST = 0x00FF,
    rtDIMENSIONS = 0x0200,
    rtWINDOW2 = 0x023E,
    rtNUMBER = 0x0203,
    rtLABELSST = 0x00FD,
};

class Bytes {
public:
    void u8(std::uint8_t v) { s_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void f64(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void raw(const std::string& b) { s_ += b; }
    std::size_t size() const { return s_.size(); }
    std::string& str() { return s_; }

private:
    std::string s_;
};

void record(Bytes& out, std::uint16_t type, const std::string& data) {
    out.u16(type);
    out.u16(static_cast<std::uint16_t>(data.size()));
    out.raw(data);
}

// UTF-8 to UTF-16 code units; a malformed byte stands for U+FFFD.
std::u16string utf16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            n = 2;
        } else if ((c >> 4) == 0xE) {
            n = 3;
        } else if ((c >> 3) == 0x1E) {
            n = 4;
        }
        if (n > 1) {
            if (i + n > s.size()) {
                cp = 0xFFFD;
                n = 1;
            } else {
                cp = c & (0xFF >> (n + 1));
                for (std::size_t k = 1; k < n; ++k) {
                    const auto cc = static_cast<unsigned char>(s[i + k]);
                    if ((cc >> 6) != 0x2) {
                        cp = 0xFFFD;
                        n = 1;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string bof(std::uint16_t kind) {
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);   // 0x0005 workbook globals, 0x0010 worksheet
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);
    return b.str();
}

std::string font() {
    Bytes b;
    b.u16(200); // 10 points
    b.u16(0);
    b.u16(0x7FFF);
    b.u16(400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    const std::string name = "Arial";
    b.u8(static_cast<std::uint8_t>(name.size()));
    b.u8(0); // 8-bit characters
    b.raw(name);
    return b.str();
}

std::string xf(bool style) {
    Bytes b;
    b.u16(0);                       // font
    b.u16(0);                       // format: General
    b.u16(style ? 0xFFF5 : 0x0001); // style XF / cell XF on style 0, locked
    b.u8(0x20);                     // bottom aligned
    b.u8(0);
    b.u8(0);
    b.u8(style ? 0x00 : 0xF8);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);
    return b.str();
}

struct Sheet {
    std::size_t first = 0; // first data row of the table on this sheet
    std::size_t count = 0; // data rows on this sheet
};

struct StringTable {
    std::map<std::string, std::uint32_t> index;
    std::vector<const std::string*> order;
    std::uint32_t total = 0;
    std::uint32_t of(const std::string& s) {
        ++total;
        auto [it, added] = index.emplace(s, static_cast<std::uint32_t>(order.size()));
        if (added) order.push_back(&it->first);
        return it->second;
    }
};

// The SST record and its CONTINUE records. A string's header never splits;
// its characters may, and the record that carries on starts with the flags
// byte again. `marks` receives, for every `every`-th string, its absolute
// position in the stream and its offset inside its record.
void writeSst(Bytes& out, const StringTable& sst, std::size_t every,
              std::vector<std::pair<std::uint32_t, std::uint16_t>>& marks) {
    std::string cur;
    Bytes head;
    head.u32(sst.total);
    head.u32(static_cast<std::uint32_t>(sst.order.size()));
    cur = head.str();
    bool first = true;
    auto flush = [&] {
        record(out, first ? rtSST : rtCONTINUE, cur);
        first = false;
        cur.clear();
    };
    for (std::size_t i = 0; i < sst.order.size(); ++i) {
        const std::u16string u = utf16(*sst.order[i]);
        if (cur.size() + 3 + (u.empty() ? 0 : 2) > kMaxRecordData) flush();
        if (i % every == 0)
            marks.emplace_back(static_cast<std::uint32_t>(out.size() + 4 + cur.size()),
                               static_cast<std::uint16_t>(4 + cur.size()));
        const std::size_t cch = std::min<std::size_t>(u.size(), 0xFFFF);
        cur.push_back(static_cast<char>(cch & 0xFF));
        cur.push_back(static_cast<char>(cch >> 8));
        cur.push_back(0x01); // 16-bit characters
        std::size_t done = 0;
        while (done < cch) {
            std::size_t room = (kMaxRecordData - cur.size()) / 2;
            if (room == 0) {
                flush();
                cur.push_back(0x01);
                room = (kMaxRecordData - cur.size()) / 2;
            }
            const std::size_t n = std::min(room, cch - done);
            for (std::size_t k = 0; k < n; ++k) {
                const char16_t ch = u[done + k];
                cur.push_back(static_cast<char>(ch & 0xFF));
                cur.push_back(static_cast<char>(ch >> 8));
            }
            done += n;
        }
    }
    flush();
}

} // namespace

std::string buildXlsWorkbook(const XlsTable& table) {
    const std::size_t header = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(table.headerRows, 0)), table.rows.size());
    const std::size_t data = table.rows.size() - header;
    const std::size_t perSheet = kXlsMaxRows - std::min<std::size_t>(header, kXlsMaxRows - 1);
    std::vector<Sheet> sheets;
    for (std::size_t first = 0; first < data || sheets.empty(); first += perSheet)
        sheets.push_back({first, std::min(perSheet, data - first)});

    // Strings are numbered in the order the cells are written.
    StringTable sst;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        auto visit = [&](std::size_t r) {
            for (const auto& c : table.rows[r])
                if (auto* t = std::get_if<std::string>(&c)) sst.of(*t);
        };
        for (std::size_t r = 0; r < header; ++r)
            visit(r);
        for (std::size_t r = 0; r < sheets[s].count; ++r)
            visit(header + sheets[s].first + r);
    }

    Bytes g;
    record(g, rtBOF, bof(0x0005));
    {
        Bytes b;
        b.u16(1200); // UTF-16
        record(g, rtCODEPAGE, b.str());
    }
    {
        Bytes b;
        b.u16(0);
        b.u16(0);
        b.u16(0x4000);
        b.u16(0x2000);
        b.u16(0x0038);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.u16(0x0258);
        record(g, rtWINDOW1, b.str());
    }
    // Font 4 does not exist in BIFF: five records give fonts 0 to 3 and 5.
    for (int i = 0; i < 5; ++i)
        record(g, rtFONT, font());
    for (int i = 0; i < 15; ++i)
        record(g, rtXF, xf(true));
    record(g, rtXF, xf(false)); // XF 15: every cell
    {
        Bytes b;
        b.u16(0x8000); // built-in style on XF 0
        b.u8(0);       // Normal
        b.u8(0xFF);
        record(g, rtSTYLE, b.str());
    }
    std::vector<std::size_t> offsetAt;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const std::string name = "Sheet" + std::to_string(s + 1);
        Bytes b;
        offsetAt.push_back(g.size() + 4);
        b.u32(0); // patched below
        b.u16(0);
        b.u8(static_cast<std::uint8_t>(name.size()));
        b.u8(0);
        b.raw(name);
        record(g, rtBOUNDSHEET, b.str());
    }
    const std::size_t every = std::max<std::size_t>(8, sst.order.size() / 128 + 1);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> marks;
    writeSst(g, sst, every, marks);
    {
        Bytes b;
        b.u16(static_cast<std::uint16_t>(every));
        for (const auto& [pos, off] : marks) {
            b.u32(pos);
            b.u16(off);
            b.u16(0);
        }
        // The index is a help to readers; one that would not fit is left short.
        std::string body = b.str().substr(0, std::min(b.size(), 2 + (kMaxRecordData - 2) / 8 * 8));
        record(g, rtEXTSST, body);
    }
    record(g, rtEOF, {});

    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const std::uint32_t pos = static_cast<std::uint32_t>(g.size());
        for (int k = 0; k < 4; ++k)
            g.str()[offsetAt[s] + k] = static_cast<char>((pos >> (8 * k)) & 0xFF);
        record(g, rtBOF, bof(0x0010));
        const std::size_t rows = header + sheets[s].count;
        std::size_t cols = 0;
        auto rowAt = [&](std::size_t r) -> std::size_t {
            return r < header ? r : header + sheets[s].first + (r - header);
        };
        for (std::size_t r = 0; r < rows; ++r)
            cols = std::max(cols, table.rows[rowAt(r)].size());
        {
            Bytes b;
            b.u32(0);
            b.u32(static_cast<std::uint32_t>(rows));
            b.u16(0);
            b.u16(static_cast<std::uint16_t>(cols));
            b.u16(0);
            record(g, rtDIMENSIONS, b.str());
        }
        {
            Bytes b;
            b.u16(s == 0 ? 0x06B6 : 0x00B6); // the first sheet is the one selected
            b.u16(0);
            b.u16(0);
            b.u32(64);
            b.u16(0);
            b.u16(0);
            b.u32(0);
            record(g, rtWINDOW2, b.str());
        }
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t tr = rowAt(r);
            const auto& cells = table.rows[tr];
            for (std::size_t c = 0; c < cells.size(); ++c) {
                Bytes b;
                b.u16(static_cast<std::uint16_t>(r));
                b.u16(static_cast<std::uint16_t>(c));
                b.u16(15);
                if (const auto* d = std::get_if<double>(&cells[c])) {
                    if (!std::isfinite(*d)) continue;
                    b.f64(*d);
                    record(g, rtNUMBER, b.str());
                } else if (const auto* t = std::get_if<std::string>(&cells[c])) {
                    b.u32(sst.index.at(*t));
                    record(g, rtLABELSST, b.str());
                }
            }
        }
        record(g, rtEOF, {});
    }
    return std::move(g.str());
}

bool writeXls(const std::string& path, const XlsTable& table, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    for (const auto& row : table.rows)
        if (row.size() > static_cast<std::size_t>(kXlsMaxColumns))
            return fail("more than 256 columns");
    const std::string stream = buildXlsWorkbook(table);

    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path tmp = target.parent_path() /
                         ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
    gsf_init();
    GError* err = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(tmp.c_str(), &err);
    if (!sink) {
        std::string why = err ? err->message : "cannot create the file";
        if (err) g_error_free(err);
        return fail(why);
    }
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    GsfOutput* book = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = book != nullptr;
    constexpr std::size_t chunk = 1 << 16;
    for (std::size_t at = 0; ok && at < stream.size(); at += chunk) {
        const std::size_t n = std::min(chunk, stream.size() - at);
        ok =
            gsf_output_write(book, n, reinterpret_cast<const guint8*>(stream.data() + at)) != FALSE;
    }
    if (book) {
        ok = gsf_output_close(book) != FALSE && ok;
        g_object_unref(book);
    }
    ok = gsf_output_close(GSF_OUTPUT(ole)) != FALSE && ok;
    g_object_unref(ole);
    std::error_code ec;
    if (!ok) {
        fs::remove(tmp, ec);
        return fail("cannot write the file");
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return fail(ec.message());
    }
    return true;
}

} // namespace platform::files
