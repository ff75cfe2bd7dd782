#pragma once
#include "Platform/KeptReason.h"
#include "Platform/PropertyList.h"
#include "Platform/RegularFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

// A file of the user's that the engine reads to decide what to offer, or
// rewrites (recent items, login items, the Dock, browsers' lists). Its folder
// is entered from the home one real folder at a time (OwnFolder), the file is
// looked at and opened there without following a link and without waiting, and
// it is read only when it is a regular file of the cleaning user's
// (userId()), whole and up to a cap. A rewrite goes beside its name in that
// open folder and is renamed over it, and only while the name still holds the
// file that was read: whoever swaps a link or another file in meanwhile finds
// nothing written. Anything else is left as it is, and reason() says why.
namespace Platform {

class UserFile {
public:
    enum class State {
        Read,
        Missing, // nothing at the name, its folder reached: a rewrite may make it
        Refused, // a link at the name or on the way, no regular file, another owner, outside the home
        TooLarge, // past the cap
        Unreadable, // a folder on the way or the file could not be opened or read
    };
    // Whose file is read: the user's alone, or the system's (root's) too, for
    // a reader that only decides what to offer for removal, where root's
    // entries in the user's folders are the user's to remove (one of root's
    // with a second name, which the user could have made herself, is not).
    enum class Owners { User, UserOrSystem };

    UserFile() = default;
    // path must lie below the home by text.
    explicit UserFile(const QString& path, Owners owners = Owners::User, qint64 cap = kMaxRegularFileRead);
    ~UserFile();
    UserFile(UserFile&& other) noexcept;
    UserFile& operator=(UserFile&& other) noexcept;
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;

    State state() const { return m_state; }
    bool isRead() const { return m_state == State::Read; }
    bool isMissing() const { return m_state == State::Missing; }
    // The bytes read; empty unless read.
    const QByteArray& data() const { return m_data; }
    // Why the file is left as it is: Changed for one refused (a link, another
    // owner's, not a regular file), Rights where the user may not open it,
    // Failed otherwise; None when read or missing.
    KeptReason reason() const;

    // The bytes read as a property list, with its format; invalid when not
    // read or no list.
    QVariant propertyList(PropertyList::Format* format = nullptr) const;

    // Replaces the file whole by data, as described above; a file that was
    // missing is made, the user's and private to the user. False, with nothing
    // changed, when not read or missing, read but the system's, or when the
    // name no longer holds what was found there.
    bool replace(const QByteArray& data);
    // The same with a property list written in format (OpenStep as XML); false
    // where the format cannot hold the value.
    bool replace(const QVariant& list, PropertyList::Format format);
    // A file that decides what to offer for removal, or that is shown (a
    // picture, an attachment, a preview): one in the home read as above, the
    // user's or the system's; one outside it any regular file. Up to cap bytes;
    // nothing when it cannot be read so.
    static std::optional<QByteArray> readDeciding(const QString& path, qint64 cap = kMaxRegularFileRead);
    // The same of the entry name of the folder open at dirFd, for a scan that
    // holds its folder open: inHome for a folder reached from the home through
    // real folders only, user the cleaning user's id (userId()), taken once.
    static std::optional<QByteArray> readDecidingAt(
        int dirFd, const QByteArray& name, bool inHome, uint user, qint64 cap = kMaxRegularFileRead);
    // The file readDeciding would read, opened for a reader that takes it in
    // parts (a digest, a movie's frames); -1 when it is refused. The caller
    // closes it.
    static int openDeciding(const QString& path);

    // Why the last replace wrote nothing: Changed when the name no longer held
    // the file read, Rights where the folder takes no new file from the user.
    KeptReason writeFailure() const { return m_writeFailure; }

private:
    State m_state = State::Unreadable;
    int m_error = 0;
    int m_dirFd = -1;
    QByteArray m_name;
    QByteArray m_data;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    bool m_mine = false;
    KeptReason m_writeFailure = KeptReason::None;
};

} // namespace Platform
