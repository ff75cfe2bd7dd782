/*
 * Lists processes from /proc and picks service process ids out of a listing's text. readAll
 * gathers the numeric folder names, then turns each process's stat line into a record, using the
 * boot time and tick rate to convert kernel ticks into clock times. serviceProcessIds works on its
 * arguments alone.
 */
#include "Corvath/util/ProcessTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>

namespace ProcessTable {

namespace {

QByteArray readSmall(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seconds since 1970 at which the machine started.
qint64 bootTime()
{
    for (const QByteArray& line : readSmall(QStringLiteral("/proc/stat")).split('\n'))
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

} // namespace

std::optional<QList<QVariantMap>> readAll()
{
    QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return std::nullopt;
    QList<qint64> pids;
    for (const QString& name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    // Folder names come sorted as text, with "10" before "9"; a numeric sort read backwards puts
    // the highest id first.
    std::sort(pids.begin(), pids.end());
    const qint64 boot = bootTime();
    const double ticks = double(::sysconf(_SC_CLK_TCK) > 0 ? ::sysconf(_SC_CLK_TCK) : 100);
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    QList<QVariantMap> records;
    for (auto it = pids.crbegin(); it != pids.crend(); ++it) {
        const QByteArray stat = readSmall(QStringLiteral("/proc/%1/stat").arg(*it));
        // "pid (comm) state ..."; the name may itself hold spaces and parentheses.
        const qsizetype open = stat.indexOf('(');
        const qsizetype close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue; // ended while we looked
        const QByteArray comm = stat.mid(open + 1, close - open - 1).left(16);
        // Skips the parenthesis and the space after it, so index 0 is the state.
        const QList<QByteArray> f = stat.mid(close + 2).split(' ');
        if (f.size() < 20)
            continue;
        // Fields after the name: utime 11, stime 12, starttime 19 (0-based).
        const double cpuTicks = f.at(11).toDouble() + f.at(12).toDouble();
        const qint64 start = boot + qint64(f.at(19).toDouble() / ticks);
        const double alive = now - double(boot) - f.at(19).toDouble() / ticks;
        // Average over the process's whole life, not the current load: 500 ticks at 100 per second
        // are 5 seconds, which over 50 seconds alive gives 10.
        const int cpu = alive > 0 ? int(100.0 * cpuTicks / ticks / alive) : 0;
        QVariantMap r;
        r.insert(QStringLiteral("ProcessID"), QString::number(*it));
        r.insert(QStringLiteral("ProcessName"), QString::fromUtf8(comm));
        r.insert(QStringLiteral("ProcessCPU"), QString::number(cpu));
        // Elapsed time since the process started, not processor time.
        r.insert(QStringLiteral("ProcessUseTime"), QString::asprintf("%f", now - double(start)));
        records.append(r);
    }
    return records;
}

QStringList serviceProcessIds(const QString& listing, const QString& label)
{
    QStringList pids;
    if (label.isEmpty())
        return pids;
    // Columns are process id, status and label. A heading row fails on its first column, and a
    // label with spaces cannot match.
    static const QRegularExpression row(QStringLiteral("^\\s*(-|\\d+)\\s+(-?\\d+|-)\\s+(\\S+)\\s*$"));
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        if (!line.contains(label))
            continue; // the lines grep would have passed
        const QRegularExpressionMatch m = row.match(line);
        // A dash in the first column means that the service has no process.
        if (m.hasMatch() && m.captured(1) != QLatin1String("-") && m.captured(3) == label)
            pids.append(m.captured(1));
    }
    return pids;
}

} // namespace ProcessTable
