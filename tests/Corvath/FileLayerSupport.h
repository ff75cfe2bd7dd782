#pragma once
// Helpers for the tests of the plain-function file layer: a collecting
// scanner callback, the layer's globals set for one test, and fake tools put
// first on PATH.
#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/file_list.h"
#include "Corvath/util/DescriptorWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

struct Reported {
    std::string path;
    std::string name;
    std::string extension;
    std::string permission;
    int fileType = 0;
    long long size = 0;
    bool hadStat = false;
};

// Collects what a scanner reports; optionally stores 1 in the stop flag after n records.
struct ScanCollector {
    static std::vector<Reported>& items()
    {
        static std::vector<Reported> v;
        return v;
    }
    static int& stopAfter()
    {
        static int n = 0;
        return n;
    }
    static void clear()
    {
        items().clear();
        stopAfter() = 0;
    }
    static int callback(FileStatus* s, int32_t* stop)
    {
        Reported r;
        r.path = s->path ? s->path : "";
        r.name = s->name ? s->name : "";
        r.extension = s->extension ? s->extension : "";
        r.permission = s->permission;
        r.fileType = s->file_type;
        r.size = s->size;
        r.hadStat = s->stat_info != nullptr;
        items().push_back(r);
        if (stop && stopAfter() > 0 && int(items().size()) >= stopAfter())
            *stop = 1;
        return 0;
    }
    // Paths relative to base, with the sizes reported.
    static std::map<std::string, long long> relative(const QString& base)
    {
        std::map<std::string, long long> m;
        const std::string b = QFile::encodeName(base).toStdString() + "/";
        for (const Reported& r : items())
            m[r.path.compare(0, b.size(), b) == 0 ? r.path.substr(b.size()) : r.path] = r.size;
        return m;
    }
};

// Sets one of the exported text globals for the life of the guard.
class GlobalText {
public:
    GlobalText(char*& global, const QString& value)
        : m_global(global)
        , m_old(global)
    {
        m_global = strdup(QFile::encodeName(value).constData());
    }
    ~GlobalText()
    {
        free(m_global);
        m_global = m_old;
    }
    GlobalText(const GlobalText&) = delete;
    GlobalText& operator=(const GlobalText&) = delete;

private:
    char*& m_global;
    char* m_old;
};

// Shell scripts that stand in for tools, first on PATH while alive.
class FakeTools {
public:
    FakeTools()
        : m_oldPath(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~FakeTools() { qputenv("PATH", m_oldPath); }
    FakeTools(const FakeTools&) = delete;
    FakeTools& operator=(const FakeTools&) = delete;

    QString path() const { return m_dir.path(); }
    // A tool whose body is the given shell text; its host path.
    QString add(const QString& name, const QByteArray& body) const
    {
        const QString p = m_dir.path() + QLatin1Char('/') + name;
        QFile f(p);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

// A host path as the layer's char* text, alive until the end of the full expression.
class NativePath {
public:
    explicit NativePath(const QString& path)
        : m_bytes(QFile::encodeName(path))
    {
    }
    operator const char*() const { return m_bytes.constData(); }
    std::string str() const { return m_bytes.toStdString(); }

private:
    QByteArray m_bytes;
};
inline NativePath native(const QString& path) { return NativePath(path); }

// Nests levels folders "d" below base, each holding a file "f" of size bytes,
// made step by step from an open folder so no path grows with the depth. The
// allocated bytes of the folders and of the files made, as du counts them.
struct DeepTree {
    long long folders = 0;
    long long files = 0;
};
inline DeepTree makeDeepTree(const QString& base, int levels, int size)
{
    DeepTree made;
    int fd = ::open(native(base), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string bytes(size_t(size), 'x');
    for (int i = 0; fd >= 0 && i < levels; ++i) {
        ::mkdirat(fd, "d", 0755);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        const int f = fd < 0 ? -1 : ::openat(fd, "f", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        struct stat st { };
        if (f >= 0 && ::write(f, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fstat(f, &st) == 0)
            made.files += (long long)st.st_blocks * 512;
        if (f >= 0)
            ::close(f);
        if (fd >= 0 && ::fstat(fd, &st) == 0)
            made.folders += (long long)st.st_blocks * 512;
    }
    if (fd >= 0)
        ::close(fd);
    return made;
}

// A descriptor limit that leaves the process spare descriptors more than it
// holds: new descriptors take the lowest free numbers, below the limit.
inline int limitLeaving(int spare)
{
    std::vector<bool> held;
    DIR* d = ::opendir("/proc/self/fd");
    const int own = d ? ::dirfd(d) : -1;
    while (const dirent* e = d ? ::readdir(d) : nullptr) {
        const int fd = atoi(e->d_name);
        if (e->d_name[0] == '.' || fd == own)
            continue;
        if (size_t(fd) >= held.size())
            held.resize(size_t(fd) + 1);
        held[size_t(fd)] = true;
    }
    if (d)
        ::closedir(d);
    int limit = 0;
    for (int free = 0; free < spare; ++limit) {
        if (size_t(limit) >= held.size() || !held[size_t(limit)])
            ++free;
    }
    return limit;
}

// Removes what makeDeepTree made below base, as removal goes (a path-based
// clean-up of the temporary folder would take time square in the depth).
inline bool removeDeepTree(const QString& base)
{
    const int fd = ::open(native(base), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool gone = fd >= 0 && DescriptorWalk::removeEntry(fd, "d");
    if (fd >= 0)
        ::close(fd);
    return gone;
}
