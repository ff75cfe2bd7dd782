// The broken-preferences scan of a home's Preferences folder (PreferencesFolder.h's
// lists, ten of them broken) against a plain loop doing the same job in the same
// run: list the folder, read each .plist by its path, check it. In this process's
// CPU time, best of five, at 1,510 and 3,010 lists. Then the read alone, per
// file, in its three shapes: by path as any file (the read before the gate), by
// path through the gate from the home, and by name in the folder the walk holds.
//
//   BrokenPreferencesBench WORKDIR
#include "Dunmere/MacFileAccesss/PreferencesOperation.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "PreferencesFolder.h"
#include "WorkFolder.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace PL = Platform::PropertyList;

double cpuNow()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double bestCpu(const std::function<void()>& fn)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double t0 = cpuNow();
        fn();
        best = std::min(best, cpuNow() - t0);
    }
    return best;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// copies times the folder's lists, then ten that are no lists; the names written.
QStringList fill(const QString& folder, const QList<PreferencesFolder::List>& lists, int copies)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList names;
    for (int c = 0; c < copies; ++c) {
        for (qsizetype i = 0; i < lists.size(); ++i) {
            names.append(QStringLiteral("com.example.c%1.app%2.plist").arg(c).arg(i));
            writeFile(folder + QLatin1Char('/') + names.last(), lists[i].bytes);
        }
    }
    for (int i = 0; i < 10; ++i) {
        names.append(QStringLiteral("com.example.broken%1.plist").arg(i));
        writeFile(folder + QLatin1Char('/') + names.last(), "no property list " + QByteArray::number(i));
    }
    return names;
}

// The plain peer: each .plist listed, read by its path and checked.
int plainScan(const QByteArray& folder)
{
    int broken = 0;
    DIR* dir = opendir(folder.constData());
    if (!dir)
        return -1;
    while (const dirent* e = readdir(dir)) {
        const size_t n = strlen(e->d_name);
        if (e->d_name[0] == '.' || n < 7 || strcasecmp(e->d_name + n - 6, ".plist") != 0)
            continue;
        const QByteArray path = folder + '/' + e->d_name;
        const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st { };
        fstat(fd, &st);
        QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
        const ssize_t got = read(fd, data.data(), size_t(data.size()));
        close(fd);
        if (got > 0 && PL::check(data.first(got)) == PL::Outcome::NotAList)
            ++broken;
    }
    closedir(dir);
    return broken;
}

void readRow(const char* name, const QStringList& names, double plain, const std::function<bool(const QString&)>& read)
{
    int failed = 0;
    const double s = bestCpu([&] {
        failed = 0;
        for (const QString& n : names)
            failed += !read(n);
    });
    printf("    %-44s %7.2f us a file  %5.2f x the plain read%s\n", name, s * 1e6 / double(names.size()),
        plain > 0 ? s / plain : 1.0, failed ? "  SOME NOT READ" : "");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: BrokenPreferencesBench WORKDIR\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = QFile::decodeName(bench::absoluteFolder(argv[1]).c_str()) + QStringLiteral("/mac");
    const QString home = root + QStringLiteral("/Users/bench");
    qputenv("MACOS_ROOT", QFile::encodeName(root));
    qputenv("MACOS_HOME", QFile::encodeName(home));
    QGuiApplication app(argc, argv);
    const QString folder = home + QStringLiteral("/Library/Preferences");
    const QByteArray native = QFile::encodeName(folder);
    const QList<PreferencesFolder::List> lists = PreferencesFolder::lists();
    printf("the broken-preferences scan against listing, reading and checking each file (CPU, best of 5):\n");
    for (const int copies : { 1, 2 }) {
        const QStringList names = fill(folder, lists, copies);
        int plainFound = 0;
        const double plain = bestCpu([&] { plainFound = plainScan(native); });
        int found = 0;
        const double ours = bestCpu([&] {
            PreferencesOperation op;
            op.queryUserBrokenPreferences();
            found = int(op.brokenUserPreferences().size());
        });
        printf("  %lld lists: plain %7.1f ms (%d broken)  scan %7.1f ms (%d broken)  %5.2f x plain\n",
            static_cast<long long>(names.size()), plain * 1e3, plainFound, ours * 1e3, found, ours / plain);
        // The read alone, without the check.
        const double plainRead = bestCpu([&] {
            for (const QString& n : names) {
                const int fd = open(QFile::encodeName(folder + QLatin1Char('/') + n).constData(), O_RDONLY);
                struct stat st { };
                fstat(fd, &st);
                QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
                if (read(fd, data.data(), size_t(data.size())) < 0)
                    data.clear();
                close(fd);
            }
        });
        printf("    %-44s %7.2f us a file\n", "the plain read", plainRead * 1e6 / double(names.size()));
        readRow("by path, as any file", names, plainRead,
            [&](const QString& n) { return Platform::readResource(folder + QLatin1Char('/') + n).has_value(); });
        readRow("by path through the gate", names, plainRead, [&](const QString& n) {
            return Platform::UserFile::readDeciding(folder + QLatin1Char('/') + n).has_value();
        });
        const int held = open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const uint user = Platform::userId();
        readRow("by name in the folder held, the same rules", names, plainRead, [&](const QString& n) {
            return Platform::UserFile::readDecidingAt(held, QFile::encodeName(n), true, user).has_value();
        });
        close(held);
    }
    QDir(root).removeRecursively();
    return 0;
}
