#include "support/PlistlibVerdicts.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace PlistlibVerdicts {

namespace {

// plistlib's verdict on each file of argv[1] by name. Any exception is a refusal: in
// 3.11.2 a key that cannot be hashed escapes as TypeError, deep nesting as RecursionError.
// None (a document of no value, a binary null at the top) is no list read either: it
// holds nothing a caller could lose.
const char* const kScript = R"(
import os, plistlib, sys
d = sys.argv[1]
fmt = eval(sys.argv[2])
for n in sorted(os.listdir(d)):
    try:
        v = plistlib.loads(open(os.path.join(d, n), 'rb').read(), fmt=fmt)
        print(n, 0 if v is None else 1)
    except Exception:
        print(n, 0)
)";

} // namespace

std::optional<QList<bool>> reads(const QList<QByteArray>& cases, const char* format, QString* error)
{
    error->clear();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return std::nullopt;
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QFile f(dir.filePath(QString::number(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(cases[i]) != cases[i].size()) {
            *error = f.fileName() + QStringLiteral(": not written");
            return std::nullopt;
        }
    }
    QProcess p;
    p.start(python, { QStringLiteral("-c"), QString::fromLatin1(kScript), dir.path(), QString::fromLatin1(format) });
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        *error = QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return std::nullopt;
    }
    QList<bool> verdicts(cases.size(), false);
    qsizetype answered = 0;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        const qsizetype i = parts.size() == 2 ? parts[0].toLongLong(&ok) : -1;
        if (!ok || i < 0 || i >= cases.size())
            continue;
        verdicts[i] = parts[1] == "1";
        ++answered;
    }
    if (answered != cases.size()) {
        *error = QStringLiteral("python3 answered %1 of %2").arg(answered).arg(cases.size());
        return std::nullopt;
    }
    return verdicts;
}

} // namespace PlistlibVerdicts
