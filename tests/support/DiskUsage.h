#pragma once
// What du -sB1 counts at a path (allocated blocks, each inode once, links as
// themselves, a folder's own entry too): the figure a shown size is held to.
#include <QProcess>
#include <QString>
#include <QStringList>

// ~0 when du could not tell.
inline quint64 duBytes(const QString& path)
{
    QProcess du;
    du.start(QStringLiteral("du"), { QStringLiteral("-sB1"), QStringLiteral("--"), path });
    if (!du.waitForFinished(-1) || du.exitStatus() != QProcess::NormalExit || du.exitCode() != 0)
        return ~quint64(0);
    return QString::fromUtf8(du.readAllStandardOutput()).section(QLatin1Char('\t'), 0, 0).toULongLong();
}
