/*
 * Hands property lists to Python's plistlib in a child python3 and turns what it prints back into
 * C++ results. For a batch, each case goes into a temporary folder as a file named after its
 * index, an inline script prints one line per file starting with that name, and the index puts the
 * answer back in its place, whatever order the lines come in. A single expression needs no folder:
 * its script writes the encoded bytes straight to standard output. An empty result with an empty
 * error means that python3 was not found; the other failures fill in the error.
 */
#include "support/PlistlibVerdicts.h"

#include "Platform/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstring>
#include <limits>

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

// Stores one file per case, runs kScript over the folder once and collects its "index verdict"
// lines. The format text is evaluated by the script as Python, so it has to be an expression such
// as None or plistlib.FMT_XML.
std::optional<QList<bool>> reads(const QList<QByteArray>& cases, const char* format, QString* error)
{
    // Cleared before the search for python3, so that a text left from an earlier call cannot make
    // a missing python3 look like a failure.
    error->clear();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return std::nullopt;
    }
    // The file name is the case's index, the one link between an output line and its case. The
    // script's text sort lists 0, 1, 10, 2, which does no harm because the order is not relied on.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QFile f(dir.filePath(QString::number(i)));
        // A short write counts as a failure, since plistlib would otherwise judge a cut-off case.
        // The QFile closes at the end of each pass, before python3 starts.
        if (!f.open(QIODevice::WriteOnly) || f.write(cases[i]) != cases[i].size()) {
            *error = f.fileName() + QStringLiteral(": not written");
            return std::nullopt;
        }
    }
    QProcess p;
    // With -c, the folder becomes argv[1] and the format argv[2] in the script.
    p.start(python, { QStringLiteral("-c"), QString::fromLatin1(kScript), dir.path(), QString::fromLatin1(format) });
    // The limit of 240000 ms covers the whole batch, not one case. The wait also fails when the
    // process could not be started.
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        // After a timeout python3 may still be running; it is ended and waited for before its
        // error text is read.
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
        // The line "12 1" sets verdicts[12] to true. The empty piece after the last newline has
        // one part instead of two, so it becomes -1 and is skipped.
        const qsizetype i = parts.size() == 2 ? parts[0].toLongLong(&ok) : -1;
        if (!ok || i < 0 || i >= cases.size())
            continue;
        verdicts[i] = parts[1] == "1";
        ++answered;
    }
    // Verdicts start as false, so without this count a case that got no answer would pass for one
    // plistlib refused.
    if (answered != cases.size()) {
        *error = QStringLiteral("python3 answered %1 of %2").arg(answered).arg(cases.size());
        return std::nullopt;
    }
    return verdicts;
}

} // namespace PlistlibVerdicts

namespace PlistlibVerdicts {

namespace {

// plistlib's value of each file of argv[1] as one line of JSON, each value tagged with
// its type; "x" where it raises.
const char* const kValuesScript = R"(
import datetime, json, os, plistlib, struct, sys
d = sys.argv[1]
fmt = eval(sys.argv[2])
def enc(v):
    if isinstance(v, bool): return {'b': v}
    if isinstance(v, int): return {'i': str(v)}
    if isinstance(v, float): return {'r': struct.pack('>d', v).hex()}
    if isinstance(v, str): return {'s': v}
    if isinstance(v, bytes): return {'x': v.hex()}
    if isinstance(v, datetime.datetime): return {'t': v.isoformat()}
    if isinstance(v, list): return {'a': [enc(x) for x in v]}
    if isinstance(v, dict): return {'d': {k: enc(x) for k, x in v.items()}}
    if isinstance(v, plistlib.UID): return {'u': str(v.data)}
    raise TypeError(type(v))
for n in sorted(os.listdir(d), key=int):
    try:
        v = plistlib.loads(open(os.path.join(d, n), 'rb').read(), fmt=fmt)
        print(n, json.dumps(None if v is None else enc(v)))
    except Exception:
        print(n, 'x')
)";

// The reverse of enc() in kValuesScript. j must be an object with a member, whose key is the type
// tag; lists and dictionaries recurse. wide is set but not cleared here, so one oversized integer
// at any depth marks the whole case.
QVariant fromJson(const QJsonValue& j, bool& wide)
{
    const QJsonObject o = j.toObject();
    const QString tag = o.begin().key();
    const QJsonValue v = o.begin().value();
    if (tag == QLatin1String("b"))
        return v.toBool();
    // Integers travel as text because a JSON number read as a double is exact only up to 2^53.
    // 9223372036854775808 (2^63) fails the signed conversion and comes back as a qulonglong; 2^64
    // fails both and sets wide.
    if (tag == QLatin1String("i")) {
        bool ok = false;
        const qlonglong i = v.toString().toLongLong(&ok);
        if (ok)
            return i;
        const qulonglong u = v.toString().toULongLong(&ok);
        wide = wide || !ok;
        return u;
    }
    if (tag == QLatin1String("r")) {
        // The script sends the eight bytes as big-endian hex, so 1.0 arrives as 3ff0000000000000.
        // Read as a number, that gives the bits in the host's own order, and every bit of the
        // double survives.
        const quint64 bits = v.toString().toULongLong(nullptr, 16);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    if (tag == QLatin1String("s"))
        return v.toString();
    // This tag marks bytes inside a JSON object; the bare x that stands for a refusal is sorted
    // out in values() before this is called.
    if (tag == QLatin1String("x"))
        return QByteArray::fromHex(v.toString().toLatin1());
    if (tag == QLatin1String("t")) {
        // Its value to the microsecond; the list's own seconds are not plistlib's to give.
        const QString iso = v.toString();
        // isoformat() gives 19 characters for a whole second and adds a point and six digits
        // otherwise: "2024-03-18T09:30:00.250000" yields 250000.
        const qint64 us = iso.size() > 20 ? iso.mid(20, 6).toInt() : 0;
        const QTime time = QTime::fromString(iso.mid(11, 8), Qt::ISODate);
        // Days are counted from 2001-01-01, the zero of property-list dates. 2000-12-31T23:59:59.5
        // gives day -1 and 86399 s, so -1 s, and with the 500000 us added, -500000.
        const qint64 days
            = QDate::fromString(iso.left(10), Qt::ISODate).toJulianDay() - QDate(2001, 1, 1).toJulianDay();
        return QVariant::fromValue(Platform::PropertyList::Date { std::numeric_limits<double>::quiet_NaN(),
            (days * 86400 + time.msecsSinceStartOfDay() / 1000) * 1000000 + us });
    }
    if (tag == QLatin1String("a")) {
        QVariantList l;
        for (const QJsonValue& e : v.toArray())
            l.append(fromJson(e, wide));
        return l;
    }
    if (tag == QLatin1String("d")) {
        QVariantMap m;
        const QJsonObject d = v.toObject();
        for (auto it = d.begin(); it != d.end(); ++it)
            m.insert(it.key(), fromJson(it.value(), wide));
        return m;
    }
    // The tag left over is u, the last one enc() can produce.
    return QVariant::fromValue(Platform::PropertyList::Uid { v.toString().toULongLong() });
}

} // namespace

// Runs python3 the way reads() does, but with kValuesScript, whose lines hold an index and then
// JSON.
std::optional<QList<Value>> values(const QList<QByteArray>& cases, const char* format, QString* error)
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
    p.start(
        python, { QStringLiteral("-c"), QString::fromLatin1(kValuesScript), dir.path(), QString::fromLatin1(format) });
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        *error = QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return std::nullopt;
    }
    QList<Value> out(cases.size());
    qsizetype answered = 0;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        // Split at the first space only, because the JSON after it contains spaces too. json.dumps
        // escapes newlines inside strings, so a case stays on one line.
        const qsizetype space = line.indexOf(' ');
        bool ok = false;
        const qsizetype i = space > 0 ? line.left(space).toLongLong(&ok) : -1;
        if (!ok || i < 0 || i >= cases.size())
            continue;
        // Counted before the content is looked at: a refusal is an answer as well.
        ++answered;
        const QByteArray rest = line.mid(space + 1);
        // The entry keeps its defaults, with reads false. null is what json.dumps makes of None.
        if (rest == "x" || rest == "null")
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(rest);
        out[i].reads = true;
        out[i].value = fromJson(doc.object(), out[i].wideInteger);
    }
    if (answered != cases.size()) {
        *error = QStringLiteral("python3 answered %1 of %2").arg(answered).arg(cases.size());
        return std::nullopt;
    }
    return out;
}

} // namespace PlistlibVerdicts

namespace PlistlibVerdicts {

// Both value and format become part of the script's source and run as Python, so each must be a
// valid expression.
std::optional<QByteArray> written(const char* value, const char* format, QString* error)
{
    error->clear();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    // The two-argument arg() fills both places in one pass, so a %2 inside the value is left
    // alone. The bytes go through stdout.buffer because print would treat them as text.
    const QString script = QStringLiteral("import sys, plistlib\nfrom datetime import datetime\n"
                                          "sys.stdout.buffer.write(plistlib.dumps(%1, fmt=%2))\n")
                               .arg(QString::fromUtf8(value), QString::fromLatin1(format));
    QProcess p;
    p.start(python, { QStringLiteral("-c"), script });
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        *error = QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

} // namespace PlistlibVerdicts
