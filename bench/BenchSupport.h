#pragma once
// What the benchmarks share: the timing, the find(1) baseline and the
// generated tree of folders and sized files.
#include "Corvath/c/dev_file_globals.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// Best of n runs, in seconds.
inline double best(int n, const std::function<void()>& fn)
{
    double b = 1e9;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        b = s < b ? s : b;
    }
    return b;
}

// find(1) listing every size below dir, its output thrown away.
inline void runFind(const std::string& dir)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string d = dir;
    char arg0[] = "find", arg2[] = "-printf", arg3[] = "%s\n";
    char* argv[] = { arg0, d.data(), arg2, arg3, nullptr };
    pid_t pid;
    if (posix_spawnp(&pid, "find", &fa, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&fa);
}

// top/OUTER/INNER/FILE for folders inner folders, 100 to an outer one, each
// with files files of 100 to 5,099 bytes; the names are printf formats of the
// outer number, the inner number and the file number. top must exist.
inline bool makeTree(const std::string& top, int folders, int files, const char* outerFormat, const char* innerFormat,
    const char* fileFormat)
{
    const int perOuter = 100;
    char name[64];
    for (int i = 0; i < folders; ++i) {
        snprintf(name, sizeof name, outerFormat, i / perOuter);
        const std::string outer = top + name;
        if (i % perOuter == 0 && mkdir(outer.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        snprintf(name, sizeof name, innerFormat, i % perOuter);
        const std::string inner = outer + name;
        if (mkdir(inner.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        for (int f = 0; f < files; ++f) {
            snprintf(name, sizeof name, fileFormat, f);
            const int fd = open((inner + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                return false;
            const bool sized = ftruncate(fd, 100 + (i * 7 + f * 13) % 5000) == 0;
            close(fd);
            if (!sized)
                return false;
        }
    }
    return true;
}

// Our support folder in the home, as the application has it.
inline std::string supportFolder(const std::string& home) { return home + "/Library/Application Support/RovoRodozoz"; }

// Points the scanners' globals at home and at our support folder there, where a
// written private-cache list keeps lsof out of the timing, as on every scan after the first.
inline void useScanFolders(const std::string&, const std::string& home)
{
    const std::string support = supportFolder(home);
    mkdir((home + "/Library").c_str(), 0755);
    mkdir((home + "/Library/Application Support").c_str(), 0755);
    mkdir(support.c_str(), 0755);
    if (FILE* f = fopen((support + "/app_settings").c_str(), "w")) {
        fputs("private cache folders:\n", f);
        fclose(f);
    }
    dev_file_home_domain_key = strdup(home.c_str());
    dev_file_app_support_folder = strdup(support.c_str());
}

} // namespace bench
