#pragma once
// A tree's entries before and after a removal, and what changed that was not
// chosen: the whole-tree check behind every removal test.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>

namespace TreeDiff {

// Every entry below the root with the bytes it holds on disk.
inline QMap<QString, quint64> entries(const QString& root)
{
    QMap<QString, quint64> out;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st { };
        if (::lstat(QFile::encodeName(p).constData(), &st) == 0)
            out.insert(p, quint64(st.st_blocks) * 512);
    }
    return out;
}

// What vanished that does not lie at or below a chosen path, and what was
// chosen but stayed; lost takes the bytes that vanished.
inline QStringList unexpected(
    const QMap<QString, quint64>& before, const QMap<QString, quint64>& after, const QStringList& chosen, quint64& lost)
{
    QStringList out;
    lost = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const bool isChosen = std::any_of(chosen.cbegin(), chosen.cend(),
            [&](const QString& c) { return it.key() == c || it.key().startsWith(c + QLatin1Char('/')); });
        const bool gone = !after.contains(it.key());
        if (gone)
            lost += it.value();
        if (gone != isChosen)
            out.append((gone ? QStringLiteral("removed: ") : QStringLiteral("kept: ")) + it.key());
    }
    return out;
}

// The entries that were not there before.
inline QStringList appeared(const QMap<QString, quint64>& before, const QMap<QString, quint64>& after)
{
    QStringList out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            out.append(QStringLiteral("new: ") + it.key());
    }
    return out;
}

// Every inode of the tree (the root's entries and below) with its allocated bytes.
inline QMap<QPair<quint64, quint64>, quint64> inodes(const QString& root)
{
    QMap<QPair<quint64, quint64>, quint64> out;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st { };
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) == 0)
            out.insert({ quint64(st.st_dev), quint64(st.st_ino) }, quint64(st.st_blocks) * 512);
    }
    return out;
}

// What the tree really lost: the bytes of the inodes no name holds any more
// (a file with a name left elsewhere lost nothing).
inline quint64 freed(
    const QMap<QPair<quint64, quint64>, quint64>& before, const QMap<QPair<quint64, quint64>, quint64>& after)
{
    quint64 bytes = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            bytes += it.value();
    }
    return bytes;
}

// What the tree holds on disk as du counts it, each inode once, leaving out what lies at or
// below a path of skip. Taken around a removal, the difference is what it freed, also where an
// inode it freed was given again to a file written meanwhile.
inline quint64 duBytes(const QString& root, const QStringList& skip = {})
{
    QSet<QPair<quint64, quint64>> seen;
    quint64 sum = 0;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (std::any_of(skip.cbegin(), skip.cend(),
                [&](const QString& s) { return p == s || p.startsWith(s + QLatin1Char('/')); }))
            continue;
        struct stat st { };
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0)
            continue;
        const QPair<quint64, quint64> inode { quint64(st.st_dev), quint64(st.st_ino) };
        if (!seen.contains(inode)) {
            seen.insert(inode);
            sum += quint64(st.st_blocks) * 512;
        }
    }
    return sum;
}

} // namespace TreeDiff
