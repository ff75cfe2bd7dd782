#pragma once
// What the suites of GeneralUtility's file operations share: a Mac tree with
// path and file shortcuts, and plain looks at what lies on disk.
#include "support/MacTree.h"

#include <QByteArray>
#include <QFile>
#include <QString>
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

class FileOpsFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.isValid()); }
    QString p(const QString& mac) { return t.path(mac); }
    QString file(const QString& mac, const QByteArray& data = "data") { return t.file(mac, data); }

    MacTree t;
};
