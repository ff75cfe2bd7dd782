#include "RovoRodozoz/PageKit/ConfigFile.h"

#include "Platform/Doors/OwnFolder.h"
#include "Platform/Paths.h"
#include "Zazediz/Zazediz.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace RovoRodozoz::ConfigFile {

QString keepBeside(const QString& path)
{
    // Renamed inside our own folder, reached through real folders only, and
    // never over another entry.
    QByteArray name;
    const Platform::OwnFolder folder = Platform::OwnFolder::holding(path, &name);
    QString target = path + QStringLiteral(".broken");
    bool kept = false;
    for (int n = 2; folder.isOpen() && !kept && n < 1000; ++n) {
        const QByteArray to = QFile::encodeName(QFileInfo(target).fileName());
        kept = ::renameat2(folder.fd(), name.constData(), folder.fd(), to.constData(), RENAME_NOREPLACE) == 0;
        if (!kept && errno != EEXIST)
            break;
        if (!kept)
            target = path + QStringLiteral(".broken-%1").arg(n);
    }
    if (kept) {
        Zazediz::shared().writeInfoLog(QStringLiteral("Unreadable configuration %1 kept as %2")
                                           .arg(Platform::shownPath(path), Platform::shownPath(target)));
        return target;
    }
    // It cannot even be moved: it is replaced by the defaults written next.
    Zazediz::shared().writeInfoLog(
        QStringLiteral("Unreadable configuration %1 could not be kept").arg(Platform::shownPath(path)));
    return QString();
}

} // namespace RovoRodozoz::ConfigFile
