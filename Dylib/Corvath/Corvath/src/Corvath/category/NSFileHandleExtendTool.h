#pragma once
#include "Corvath/category/NSMutableDataExtendTool.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

// A file stream over a descriptor it owns, opened with an access mode
// (0 read only, 1 write only, 2 read and write). Reports by results (null,
// -1, 0) and never raises.
class FileHandle {
public:
    enum Origin { Begin = 0, Current = 1, End = 2 };

    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Null for an empty path, a missing file in mode 0, or a failed open; a
    // missing file in the other modes is created empty first.
    static std::unique_ptr<FileHandle> initWithPath(const QString& path, int32_t access);
    static std::unique_ptr<FileHandle> openPath(const QString& path, int32_t access)
    {
        return initWithPath(path, access);
    }
    // The first n bytes of a regular file (fewer when shorter); null for a
    // missing path or a folder.
    static QByteArray readDataOfFile(const QString& path, int64_t n);

    int32_t accessMode() const { return m_accessMode; }
    bool canRead() const { return m_accessMode == 0 || m_accessMode == 2; }
    bool canWrite() const { return m_accessMode == 1 || m_accessMode == 2; }
    bool canSeek() const { return true; }

    void flush();
    // Moves to the target the origin gives (an origin 2 offset counts back
    // from the end); not above 0 or an unknown origin gives 0, past the end
    // gives the end. Returns the target.
    uint64_t seek(uint64_t offset, int32_t origin);
    uint64_t length();
    void setLength(uint64_t n);
    uint64_t position();
    void setPosition(uint64_t p);
    int64_t available();

    // The next byte, or -1 at the end.
    int32_t readByte();
    // Reads up to n bytes and stores them in buffer at o when they fit; the
    // count read, 0 at the end.
    int32_t read(MutableData& buffer, int32_t o, int32_t n);
    void writeByte(uint8_t b);
    // n is cut to what data holds after o; nothing below one byte.
    void write(const MutableData& data, int32_t o, int32_t n);
    // Everything from here to the end into other; the byte total.
    int64_t transferTo(FileHandle& other);

private:
    FileHandle(int fd, int32_t access);

    int m_fd = -1;
    int32_t m_accessMode = 0;
};
