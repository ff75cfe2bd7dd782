// The broken check over a generated Preferences folder (PreferencesFolder.h), built on
// the property-list code alone so that an older tree builds the same program and runs
// the same folder:
//   PlistFolderBench                 per MB of XML and of binary, best of three, and the
//                                    peak memory of checking a binary list of 4M numbers
//   PlistFolderBench write DIR       writes the folder's lists to DIR
//   PlistFolderBench check DIR       checks every file of DIR (timed whole by the caller)
#include "Platform/PropertyList.h"
#include "Platform/RegularFile.h"

#include "PreferencesFolder.h"
#include "WorkFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace PL = Platform::PropertyList;

void putBE(QByteArray& b, quint64 v, int width)
{
    for (int i = width - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// An array of n distinct 4-byte integers, references and offsets 4 bytes wide.
QByteArray distinctNumbers(quint32 n)
{
    QByteArray b("bplist00");
    b.reserve(qsizetype(n) * 13 + 64);
    b.append(char(0xAF));
    b.append(char(0x12));
    putBE(b, n, 4);
    for (quint32 i = 0; i < n; ++i)
        putBE(b, 1 + i, 4);
    const quint64 first = quint64(b.size());
    for (quint32 i = 0; i < n; ++i) {
        b.append(char(0x12));
        putBE(b, i, 4);
    }
    const quint64 tableAt = quint64(b.size());
    putBE(b, 8, 4);
    for (quint32 i = 0; i < n; ++i)
        putBE(b, first + 5 * quint64(i), 4);
    b.append(QByteArray(6, '\0'));
    b.append(char(4));
    b.append(char(4));
    putBE(b, quint64(n) + 1, 8);
    putBE(b, 0, 8);
    putBE(b, tableAt, 8);
    return b;
}

long statusKiB(const char* key)
{
    FILE* f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long v = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f)) {
        if (!strncmp(line, key, n))
            v = atol(line + n);
    }
    fclose(f);
    return v;
}

double seconds(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e9;
}

int peakOfNumbers()
{
    const QByteArray bytes = distinctNumbers(4'000'000);
    const long before = statusKiB("VmRSS:");
    if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
        fputs("5", f);
        fclose(f);
    }
    PL::Outcome outcome = PL::Outcome::Unreadable;
    const double s = seconds([&] { outcome = PL::check(bytes); });
    const double mb = double(bytes.size()) / 1e6;
    const double peak = double(statusKiB("VmHWM:") - before) * 1024 / 1e6;
    printf("  check of 4M distinct numbers (%.1f MB)  %s  %7.1f ms  peak %6.1f MB  %.2f x the file\n", mb,
        outcome == PL::Outcome::Read ? "read" : "NOT READ", s * 1e3, peak, peak / mb);
    return 0;
}

int perMB()
{
    const QList<PreferencesFolder::List> lists = PreferencesFolder::lists();
    double mbOf[2] = { 0, 0 }, largeMB[2] = { 0, 0 };
    int countOf[2] = { 0, 0 }, largeOf[2] = { 0, 0 };
    for (const auto& l : lists) {
        mbOf[l.binary] += double(l.bytes.size()) / 1e6;
        ++countOf[l.binary];
        if (l.bytes.size() > 100'000) {
            largeMB[l.binary] += double(l.bytes.size()) / 1e6;
            ++largeOf[l.binary];
        }
    }
    printf("Preferences folder: %lld lists, %.1f MB: %d XML (%.1f MB; %d over 100 KB, %.1f MB), %d binary (%.1f MB; "
           "%d over 100 KB, %.1f MB)\n",
        static_cast<long long>(lists.size()), mbOf[0] + mbOf[1], countOf[0], mbOf[0], largeOf[0], largeMB[0],
        countOf[1], mbOf[1], largeOf[1], largeMB[1]);
    for (const bool binary : { false, true }) {
        int notRead = 0;
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            notRead = 0;
            best = std::min(best, seconds([&] {
                for (const auto& l : lists) {
                    if (l.binary == binary && PL::check(l.bytes) != PL::Outcome::Read)
                        ++notRead;
                }
            }));
        }
        printf("  check of the %-6s lists %7.1f ms  %5.2f ms/MB%s\n", binary ? "binary" : "XML", best * 1e3,
            best * 1e3 / mbOf[binary], notRead ? "  SOME NOT READ" : "");
    }
    fflush(stdout);
    // The peak in a process of its own, past what this one holds.
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/proc/self/exe", "PlistFolderBench", "peak", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}

int write(const QString& dir)
{
    QDir().mkpath(dir);
    const QList<PreferencesFolder::List> lists = PreferencesFolder::lists();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        QFile f(QDir(dir).filePath(QStringLiteral("com.example.domain%1.plist").arg(i, 4, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(lists[i].bytes) != lists[i].bytes.size())
            return 1;
    }
    return 0;
}

// Each file in name order read as the engine reads a list (one open, one read of its size)
// and checked; the names from one pass over the folder, as plistlib's side lists them.
int check(const QString& dir)
{
    std::vector<std::string> names;
    DIR* folder = opendir(QFile::encodeName(dir).constData());
    if (!folder)
        return 1;
    while (const dirent* e = readdir(folder)) {
        if (e->d_type != DT_DIR)
            names.emplace_back(e->d_name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    int files = 0, notRead = 0;
    for (const std::string& name : names) {
        const std::optional<QByteArray> bytes = Platform::readResource(dir + u'/' + QFile::decodeName(name.c_str()));
        if (!bytes)
            return 1;
        ++files;
        notRead += PL::check(*bytes) != PL::Outcome::Read;
    }
    printf("checked %d lists, %d not read\n", files, notRead);
    return notRead ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 2 && !strcmp(argv[1], "peak"))
        return peakOfNumbers();
    if (argc == 3 && !strcmp(argv[1], "write"))
        return write(QFile::decodeName(bench::absoluteFolder(argv[2]).c_str()));
    if (argc == 3 && !strcmp(argv[1], "check"))
        return check(QFile::decodeName(bench::absoluteFolder(argv[2]).c_str()));
    return perMB();
}
