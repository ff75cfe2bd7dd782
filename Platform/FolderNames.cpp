#include "Platform/FolderNames.h"

#include <QFile>
#include <QHash>

#include <algorithm>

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

} // namespace Platform
