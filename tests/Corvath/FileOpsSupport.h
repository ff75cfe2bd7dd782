#pragma once
// What the suites of GeneralUtility's file operations share: a Mac tree with
// path and file shortcuts, and plain looks at what lies on disk.
#include "support/MacTree.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <gtest/gtest.h>

#include <sys/stat.h>

// The path exists, a dangling link included.
inline bool lexists(const QString& p)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0;
}

inline QByteArray contents(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline mode_t modeOf(const QString& p)
{
    struct stat st { };
    ::stat(QFile::encodeName(p).constData(), &st);
    return st.st_mode & 07777;
}

// One ustar member: type '0' file, '1' hard link, '2' symbolic link, '5' folder; owner: the user name field.
inline QByteArray tarMember(const QByteArray& name, char type, const QByteArray& data = {}, const QByteArray& link = {},
    const QByteArray& owner = {})
{
    QByteArray h(512, '\0');
    auto put = [&h](int at, const QByteArray& v) { std::memcpy(h.data() + at, v.constData(), size_t(v.size())); };
    put(0, name);
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    put(124, QByteArray::number(data.size(), 8).rightJustified(11, '0'));
    put(136, "00000000000");
    put(148, "        ");
    h[156] = type;
    put(157, link);
    put(257, "ustar");
    put(263, "00");
    put(265, owner);
    unsigned sum = 0;
    for (const char c : std::as_const(h))
        sum += uchar(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + '\0');
    return h + data + QByteArray((512 - data.size() % 512) % 512, '\0');
}

inline QString writeTar(const QString& path, const QList<QByteArray>& members)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (const QByteArray& m : members)
        f.write(m);
    f.write(QByteArray(1024, '\0'));
    return path;
}

class FileOpsFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.isValid()); }
    QString p(const QString& mac) { return t.path(mac); }
    QString file(const QString& mac, const QByteArray& data = "data") { return t.file(mac, data); }

    MacTree t;
};
