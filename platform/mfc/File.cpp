// Files written through a temporary file and a rename.
#include "platform/mfc/File.h"

#include "platform/mfc/App.h"
#include "platform/runtime/AppPath.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace mfc {

namespace fs = std::filesystem;

// Reads go straight to the named file, while writes collect in a temporary copy until Close
// decides their fate. Open picks the route and records it in writing_; Write and Close both depend
// on it. The first error latches failed_, which stops further writes and makes Close delete the
// temporary instead of renaming it. ReadString works on the same stdio handle as Read, so the two
// share one position.
std::string CFileException::Message() const {
    switch (m_cause) {
    case fileNotFound:
        return "The file " + m_strFileName + " was not found.";
    case accessDenied:
        return "Access to the file " + m_strFileName + " was denied.";
    case diskFull:
        return "The disk is full while writing " + m_strFileName + ".";
    default:
        return "An error occurred with the file " + m_strFileName + ".";
    }
}

namespace {
int causeOf(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return CFileException::accessDenied;
    case ENOSPC:
        return CFileException::diskFull;
    default:
        return CFileException::generic;
    }
}
} // namespace

// Destroying an open file ends it like an explicit Close, so data written so far still take the
// real name if nothing failed.
CFile::~CFile() {
    if (f_) Close();
}

void CFile::fail(int cause) {
    if (failed_) return;
    failed_ = true;
    if (!quiet_) {
        CFileException e;
        e.m_cause = cause;
        e.m_strFileName = path_;
        AfxMessageBox(e.Message(), MB_OK | MB_ICONSTOP);
    }
}

// Reopening first closes, and so commits, the previous file. Passing an error record silences
// boxes for the whole life of this open, later write failures included; only Close's result tells
// of those.
BOOL CFile::Open(const std::string& path, UINT flags, CFileException* error) {
    if (f_) Close();
    path_ = platform::toNativePath(path);
    failed_ = false;
    quiet_ = error != nullptr;
    writing_ = (flags & (modeWrite | modeReadWrite)) != 0;
    errno = 0;
    if (!writing_) {
        f_ = std::fopen(path_.c_str(), "rb");
    } else {
        // The data go to a temporary file beside the real one; Close renames it.
        temp_ = path_ + ".tmp-" + std::to_string(::getpid());
        std::error_code ec;
        if ((flags & modeNoTruncate) || !(flags & modeCreate)) {
            if (!fs::exists(path_, ec) && !(flags & modeCreate)) {
                errno = ENOENT;
            } else if (fs::exists(path_, ec)) {
                // Appending must continue the old contents, so the temporary starts as a copy of
                // them.
                fs::copy_file(path_, temp_, fs::copy_options::overwrite_existing, ec);
            }
        }
        if (errno == 0) f_ = std::fopen(temp_.c_str(), (flags & modeNoTruncate) ? "ab" : "wb");
    }
    if (!f_) {
        const int cause = causeOf(errno);
        if (error) {
            error->m_cause = cause;
            error->m_strFileName = path_;
        } else {
            fail(cause);
        }
        return FALSE;
    }
    return TRUE;
}

void CFile::Write(const void* data, UINT count) {
    if (!f_ || failed_ || !writing_ || count == 0) return;
    if (std::fwrite(data, 1, count, f_) != count) fail(causeOf(errno));
}

UINT CFile::Read(void* data, UINT count) {
    if (!f_) return 0;
    return static_cast<UINT>(std::fread(data, 1, count, f_));
}

BOOL CFile::Close() {
    if (!f_) return FALSE;
    bool ok = !failed_;
    // stdio buffers output, so a full disk may show up only in this flush; its result counts as
    // much as that of any Write.
    if (std::fclose(f_) != 0) ok = false;
    f_ = nullptr;
    if (writing_) {
        std::error_code ec;
        if (ok) {
            fs::rename(temp_, path_, ec);
            if (ec) ok = false;
        }
        if (!ok) {
            fs::remove(temp_, ec);
            // A failure already raised by Write is not reported twice.
            if (!failed_) fail(CFileException::accessDenied);
        }
    }
    writing_ = false;
    return ok ? TRUE : FALSE;
}

void CStdioFile::WriteString(const std::string& text) {
    Write(text.data(), static_cast<UINT>(text.size()));
}

// The flag tells a blank line from the end: "a\r\n\r\nb" gives "a", "", "b" with TRUE each time,
// then FALSE. A last line without a line end still counts.
BOOL CStdioFile::ReadString(std::string& line) {
    line.clear();
    if (!f_) return FALSE;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(f_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any ? TRUE : FALSE;
}

} // namespace mfc
