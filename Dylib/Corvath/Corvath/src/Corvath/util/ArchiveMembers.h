#pragma once
// What an archive holds, read from the archive's own bytes (never from a
// tool's printed listing, which names and owner texts can fake): each
// member's name, kind and, for links, where it leads.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace ArchiveMembers {

struct Member {
    enum Kind { File, Folder, Link, HardLink, Special };
    QString name;
    Kind kind = File;
    QString target; // links only
};

// A zip read from an open file; false when it cannot be read whole (an
// encrypted or unreadable link target included).
bool readZip(int fd, QList<Member>* members);

// The bytes of a zip's member name, read from the open file: only when it is
// the one member of that name and a regular file holding at most cap bytes
// that read whole and true to their checksum; nothing otherwise.
std::optional<QByteArray> readZipMember(int fd, const QString& name, qint64 cap);

// A tar stream (already decompressed): ustar, GNU long names and links, pax
// headers. false for a damaged or cut header, or a kind that cannot be judged.
bool readTar(const QByteArray& tar, QList<Member>* members);

// A tar archive from an open file, decompressed as tar itself would (by the
// leading bytes) with a time-limited tool; false for an unknown compression.
bool readTarFile(int fd, QList<Member>* members);

} // namespace ArchiveMembers
