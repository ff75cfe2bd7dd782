#include "RovoRodozoz/PageKit/ConfigFile.h"

#include "Zazediz/Zazediz.h"

#include <QFile>

namespace RovoRodozoz::ConfigFile {

QString keepBeside(const QString& path)
{
    QString target = path + QStringLiteral(".broken");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".broken-%1").arg(n);
    if (QFile::rename(path, target)) {
        Zazediz::shared().writeInfoLog(QStringLiteral("Unreadable configuration %1 kept as %2").arg(path, target));
        return target;
    }
    // It cannot even be moved: it is replaced by the defaults written next.
    Zazediz::shared().writeInfoLog(QStringLiteral("Unreadable configuration %1 could not be kept").arg(path));
    return QString();
}

} // namespace RovoRodozoz::ConfigFile
