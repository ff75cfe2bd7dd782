#pragma once
#include "Platform/RegularFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One of our own folders in the home (settings, caches, temporary files,
// logs), entered from the home step by step through real folders only: a link
// or anything else standing where one of them should be is refused, never
// followed. Missing folders are made on the way when asked. The home itself is
// opened as it stands.
namespace Platform {

class OwnFolder {
public:
    enum class Mode { Open, Make };

    OwnFolder() = default;
    // The folder at path, which must lie below the home by text. Not open on
    // failure, with errno kept (ELOOP for a link or a non-folder on the way,
    // EINVAL for a path outside the home).
    explicit OwnFolder(const QString& path, Mode mode = Mode::Make);
    ~OwnFolder();
    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Whether this call made the folder itself.
    bool made() const { return m_made; }

    // The folder holding path, opened as above, and path's last step in name.
    static OwnFolder holding(const QString& path, QByteArray* name, Mode mode = Mode::Open);
    // path's content replaced by data: written beside it and renamed over its
    // name in its folder, which is reached as above (and never made here).
    static bool replaceFile(const QString& path, const QByteArray& data);
    // The whole of the regular file at path, read in its folder reached as
    // above and never through a link at its name, when it is the process's or
    // the cleaning user's (userId()); none otherwise, with errno kept (ENOENT
    // when nothing is there, ELOOP for a link, EPERM for another's file, EFBIG
    // past cap).
    static std::optional<QByteArray> readFile(const QString& path, qint64 cap = kMaxRegularFileRead);

private:
    int m_fd = -1;
    bool m_made = false;
};

} // namespace Platform
