#pragma once
// Files. A file opened for writing is written to a temporary file beside it
// and takes the real name when it is closed, so a failure half-way never
// leaves a damaged file; a file that cannot be opened or written reports
// through a box naming the file, as the platform's file classes do, unless the
// caller asked for the exception record instead.
#include "platform/mfc/Types.h"

#include <cstdio>
#include <string>

namespace mfc {

class CFileException {
public:
    enum Cause { none = 0, generic = 1, fileNotFound = 2, accessDenied = 5, diskFull = 14 };
    int m_cause = none;
    std::string m_strFileName;
    // "Cannot open file NAME." and the like.
    std::string Message() const;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeReadWrite = 0x2,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        shareDenyNone = 0x40,
        shareDenyWrite = 0x20,
        shareExclusive = 0x10,
    };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure; with `error` the cause goes there and no box is shown.
    virtual BOOL Open(const std::string& path, UINT flags, CFileException* error = nullptr);
    // Writing to a file that failed shows the box once; later writes do nothing.
    void Write(const void* data, UINT count);
    UINT Read(void* data, UINT count);
    // Ends the file; FALSE (after the box) when the data could not be kept.
    BOOL Close();
    bool IsOpen() const { return f_ != nullptr; }
    const std::string& GetFilePath() const { return path_; }

protected:
    void fail(int cause);
    std::FILE* f_ = nullptr;
    std::string path_;
    std::string temp_;
    bool writing_ = false;
    bool failed_ = false;
    bool quiet_ = false;
};

class CStdioFile : public CFile {
public:
    void WriteString(const std::string& text);
    // One line without its line end; FALSE at the end of the file.
    BOOL ReadString(std::string& line);
};

} // namespace mfc
