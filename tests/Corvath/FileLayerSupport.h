#pragma once
// Helpers for the tests of the plain-function file layer: a collecting
// scanner callback, the layer's globals set for one test, and fake tools put
// first on PATH.
#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/file_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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
