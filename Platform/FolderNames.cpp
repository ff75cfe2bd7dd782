#include "Platform/FolderNames.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <memory>

#include <dirent.h>

namespace Platform {

QStringList folderNames(const QString& folder, QDir::Filters filters)
{
    QStringList names = QDir(folder).entryList(filters, QDir::Name);
    const auto unsure = [](const QString& n) { return n.contains(QChar::ReplacementCharacter); };
    // Only a name that was not UTF-8 reads with U+FFFD; most folders hold none.
    if (std::none_of(names.cbegin(), names.cend(), unsure))
        return names;
    QHash<QString, int> exact;
    if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QString n = QFile::decodeName(e->d_name);
            if (unsure(n) && QFile::encodeName(n) == QByteArray(e->d_name))
                ++exact[n];
        }
        ::closedir(d);
    }
    names.removeIf([&](const QString& n) {
        if (!unsure(n))
            return false;
        int& left = exact[n];
        return left-- <= 0;
    });
    return names;
}

bool forEachEntry(int fd, const std::function<void(const char* name, unsigned char type)>& fn)
{
    // On the heap: callers walk trees recursively, and a deep one must not
    // run the thread out of stack.
    constexpr size_t kBuffer = 8192;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer.get(), kBuffer);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer.get() + at);
            at += e->d_reclen;
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            fn(n, e->d_type);
        }
    }
}

} // namespace Platform
