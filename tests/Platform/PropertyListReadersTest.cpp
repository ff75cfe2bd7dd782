// Our XML reader held against the two readers whose verdict it must keep: libplist's
// (linked here) and Python's plistlib (one python3 for a whole batch). Over a few
// thousand odd lists made from sound ones, never NotAList where one of them reads the
// bytes (the junk scan would offer a good file for deletion), never Read where neither
// does.
#include "Platform/PropertyList.h"
#include "Platform/XmlPropertyList.h"
#include "support/OddXmlLists.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <plist/plist.h>

namespace PL = Platform::PropertyList;

namespace {

bool libplistReads(const QByteArray& bytes)
{
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    const bool reads = root != nullptr;
    plist_free(root);
    return reads;
}

// plistlib's verdict on each file of `dir` by name: it reads a file when it returns a
// value without raising.
const char* const kPlistlib = R"(
import os, plistlib, sys
d = sys.argv[1]
for n in sorted(os.listdir(d)):
    try:
        v = plistlib.loads(open(os.path.join(d, n), 'rb').read(), fmt=plistlib.FMT_XML)
        print(n, 0 if v is None else 1)
    except Exception:
        print(n, 0)
)";

QString printable(const QByteArray& b)
{
    QString s;
    for (char c : b.left(240)) {
        const uchar u = uchar(c);
        s += u >= 0x20 && u < 0x7F ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return s;
}

} // namespace

TEST(PropertyListReaders, OddListsKeepTheVerdictsOfLibplistAndPlistlib)
{
    QList<QByteArray> cases;
    for (const QByteArray& b : OddXmlLists::oddLists(4000, 64)) {
        if (PL::looksLikeXml(b))
            cases.append(b);
    }
    ASSERT_GT(cases.size(), 3000);
    QList<PL::Outcome> ours;
    QList<bool> libplist;
    for (const QByteArray& b : cases) {
        const PL::Outcome o = PL::check(b);
        PL::Outcome read = PL::Outcome::Unreadable;
        PL::fromData(b, nullptr, &read);
        EXPECT_EQ(read, o) << printable(b).toStdString();
        ours.append(o);
        libplist.append(libplistReads(b));
    }
    int wrong = 0;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        if (ours[i] == PL::Outcome::NotAList && libplist[i] && ++wrong <= 10)
            ADD_FAILURE() << "libplist reads what we call broken: " << printable(cases[i]).toStdString();
    }

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "no python3: plistlib's half not held (scripts/setup installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QFile f(dir.filePath(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cases[i]);
    }
    QProcess p;
    p.start(python, { QStringLiteral("-c"), QString::fromLatin1(kPlistlib), dir.path() });
    ASSERT_TRUE(p.waitForFinished(60000)) << "python3 did not answer";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    int answered = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        const int i = parts[0].toInt();
        ASSERT_LT(i, cases.size());
        ++answered;
        const bool py = parts[1] == "1";
        if (ours[i] == PL::Outcome::NotAList && py && ++wrong <= 10)
            ADD_FAILURE() << "plistlib reads what we call broken: " << printable(cases[i]).toStdString();
        if (ours[i] == PL::Outcome::Read && !py && !libplist[i] && ++wrong <= 10)
            ADD_FAILURE() << "neither reads what we read: " << printable(cases[i]).toStdString();
    }
    EXPECT_EQ(answered, cases.size());
    EXPECT_EQ(wrong, 0);
}
