// The application's folders form layers: a folder may include another, but never
// the other way too. What pages share lives in PageKit, which includes no page.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

using Edges = QMap<QString, QMap<QString, QStringList>>;

// folder -> included folder -> "file includes header" lines, from every source file.
Edges folderIncludes(const QString& appRoot)
{
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*[<"]RovoRodozoz/([^/]+)/([^>"]+)[>"])"));
    Edges edges;
    QDirIterator it(
        appRoot, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(appRoot.size() + 1);
        const qsizetype slash = relative.indexOf(u'/');
        if (slash < 0)
            continue; // main.cpp starts the program; it belongs to no folder.
        const QString folder = relative.left(slash);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = include.match(line);
            if (m.hasMatch() && m.captured(1) != folder)
                edges[folder][m.captured(1)] << relative + QStringLiteral(" includes ") + m.captured(2);
        }
    }
    return edges;
}

TEST(FolderIncludes, NoTwoApplicationFoldersIncludeEachOther)
{
    const QString appRoot = QStringLiteral(RRZ_SOURCE_DIR "/RovoRodozoz");
    const Edges edges = folderIncludes(appRoot);
    ASSERT_FALSE(edges.isEmpty()) << "no sources read under " << appRoot.toStdString();
    ASSERT_TRUE(edges.contains(QStringLiteral("Uninstall")));

    QStringList mutual;
    for (auto a = edges.cbegin(); a != edges.cend(); ++a) {
        for (auto b = a.value().cbegin(); b != a.value().cend(); ++b) {
            if (a.key() < b.key() && edges.value(b.key()).contains(a.key())) {
                mutual << a.key() + QStringLiteral(" <-> ") + b.key() + QStringLiteral(":\n  ")
                        + (b.value() + edges.value(b.key()).value(a.key())).join(QStringLiteral("\n  "));
            }
        }
    }
    EXPECT_TRUE(mutual.isEmpty()) << mutual.join(u'\n').toStdString();
}

} // namespace
