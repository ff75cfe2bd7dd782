/*
 * Makes files and folders whose names a shell would act on, and tells whether one of them was run.
 * The constructor moves the whole process into a private folder, so the relative CANARY in a name
 * lands below m_root. A test creates the entries, passes their paths to the code under test and
 * then asks canaryFired(). Instances alive together must end in reverse order, as each returns to
 * the folder it found.
 */
#include "support/HostileNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <unistd.h>

HostileNames::HostileNames()
    : m_root(QDir::tempPath() + QStringLiteral("/rrz-hostile-XXXXXX"))
{
    QDir().mkpath(folder());
    QDir().mkpath(m_root.path() + QStringLiteral("/cwd"));
    char buf[4096];
    if (getcwd(buf, sizeof buf))
        m_oldCwd = buf;
    // When the move fails the saved path is dropped, so the destructor has nothing to go back to.
    if (chdir(QFile::encodeName(m_root.path() + QStringLiteral("/cwd")).constData()) != 0)
        m_oldCwd.clear();
}

HostileNames::~HostileNames()
{
    // Happens before m_root is destroyed, so the process has left the temporary tree by the time
    // it is deleted.
    if (!m_oldCwd.isEmpty() && chdir(m_oldCwd.constData()) != 0)
        qWarning("HostileNames: cannot go back to %s", m_oldCwd.constData());
}

// No name holds a slash, so each stays a single path component.
QStringList HostileNames::names()
{
    return {
        QStringLiteral("it's here"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("$(touch CANARY)"),
        QStringLiteral("`touch CANARY`"),
        QStringLiteral("x';touch CANARY;'y"),
        QStringLiteral("x\";touch CANARY;\"y"),
        QStringLiteral("a;touch CANARY"),
        QStringLiteral("a&&touch CANARY"),
        QStringLiteral("a|touch CANARY"),
        QStringLiteral(">CANARY"),
        QStringLiteral("line\ntouch CANARY"),
        QStringLiteral("tab\there  and  blanks "),
        QStringLiteral("$HOME ${PATH} [x] (y) *?"),
        QStringLiteral("back\\slash"),
        QStringLiteral("-rf"),
        QStringLiteral("Ünïcødé 名前 😀"),
        QStringLiteral("Case"),
        QStringLiteral("case"),
    };
}

// The bytes FF and FE occur in no valid UTF-8 text.
QByteArray HostileNames::invalidUtf8Name() { return QByteArray("bad\xff\xfe name"); }

QStringList HostileNames::files(const QByteArray& content) const
{
    QStringList paths;
    for (const QString& n : names()) {
        const QString p = folder() + QLatin1Char('/') + n;
        QFile f(p);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
        // Listed even when the file could not be opened, so the result matches names() in count
        // and order.
        paths << p;
    }
    return paths;
}

QStringList HostileNames::folders() const
{
    QStringList paths;
    for (const QString& n : names()) {
        const QString p = folderOfFolders() + QLatin1Char('/') + n;
        QDir().mkpath(p);
        QFile f(p + QStringLiteral("/inner"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("inner");
        paths << p;
    }
    return paths;
}

bool HostileNames::canaryFired(const QStringList& alsoLookIn) const
{
    const QStringList places = QStringList { m_root.path() } + alsoLookIn;
    for (const QString& place : places) {
        QDirIterator it(
            place, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Compares the whole name, so an entry such as ">CANARY" made by files() does not
            // count as a hit.
            if (it.fileName() == QLatin1String("CANARY"))
                return true;
        }
    }
    return false;
}
