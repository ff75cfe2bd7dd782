// Times the start of the application, from the process's start to its main
// window drawn once, against a plain Qt window program started the same way,
// offscreen, and the memory each holds once drawn.
//
//   StartupBench WORKDIR [RUNS]
//
// Both run as child processes of this one ("--child app" or "--child plain").
// This executable links Qt only: the application's library is opened in the
// child that starts it, so the plain window does not carry its loading.
#include "WorkFolder.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* g_report = nullptr;

long residentKb()
{
    long kb = 0;
    if (FILE* f = fopen("/proc/self/status", "r")) {
        char line[256];
        while (fgets(line, sizeof line, f))
            if (strncmp(line, "VmRSS:", 6) == 0)
                kb = atol(line + 6);
        fclose(f);
    }
    return kb;
}

// Once the main window is painted, the rest of that paint pass is let through,
// then the memory is written and the process ends without tearing down.
class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window && window->objectName() == QLatin1String("MainWindow")) {
                m_seen = true;
                QTimer::singleShot(0, [] {
                    if (FILE* f = fopen(g_report, "w")) {
                        fprintf(f, "%ld\n", residentKb());
                        fclose(f);
                    }
                    fflush(stdout);
                    _exit(0);
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watchFirstPaint() { qApp->installEventFilter(new FirstPaint(qApp)); }

int runChild(const std::string& mode, int argc, char** argv)
{
    qAddPreRoutine(watchFirstPaint);
    if (mode == "plain") {
        QApplication app(argc, argv);
        QWidget window;
        window.setObjectName(QStringLiteral("MainWindow"));
        window.setWindowTitle(QStringLiteral("Plain"));
        window.resize(1000, 660);
        window.show();
        return app.exec();
    }
    void* lib = dlopen(RRZ_APP_LIBRARY, RTLD_LAZY | RTLD_GLOBAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    using Run = int (*)(int, char**);
    auto run = reinterpret_cast<Run>(dlsym(lib, "_ZN11RovoRodozoz14runApplicationEiPPc"));
    if (!run) {
        fprintf(stderr, "no runApplication in %s\n", RRZ_APP_LIBRARY);
        return 1;
    }
    return run(argc, argv);
}

// Runs this executable as "--child MODE REPORT", in seconds; the child's
// resident memory at its first drawn window comes back in kb.
double timeChild(const char* self, const std::string& mode, const std::string& report, long& kb)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::string a0 = self, a1 = "--child", a2 = mode, a3 = report;
    char* argv[] = { a0.data(), a1.data(), a2.data(), a3.data(), nullptr };
    unlink(report.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    double s = -1;
    if (posix_spawn(&pid, self, &fa, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            s = -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    kb = 0;
    if (FILE* f = fopen(report.c_str(), "r")) {
        if (fscanf(f, "%ld", &kb) != 1)
            kb = 0;
        fclose(f);
    } else {
        s = -1; // never drawn
    }
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void mkdirs(const std::string& path)
{
    for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
        mkdir(path.substr(0, at).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && strcmp(argv[1], "--child") == 0) {
        g_report = argv[3];
        return runChild(argv[2], argc, argv);
    }
    if (argc < 2) {
        fprintf(stderr, "usage: StartupBench WORKDIR [RUNS]\n");
        return 2;
    }
    const std::string work = bench::absoluteFolder(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    const std::string root = work + "/root";
    const std::string home = root + "/Users/bench";
    mkdirs(root + "/Applications");
    mkdirs(home + "/Library/Caches");
    mkdirs(work + "/config");
    setenv("MACOS_ROOT", root.c_str(), 1);
    setenv("MACOS_HOME", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = 0;
    const std::string report = work + "/report";

    long kb = 0;
    // One of each first: the application's first start writes its settings.
    if (timeChild(self, "app", report, kb) < 0 || timeChild(self, "plain", report, kb) < 0) {
        fprintf(stderr, "a child did not draw its window\n");
        return 1;
    }
    std::vector<double> app, plain;
    long appKb = 0, plainKb = 0;
    for (int i = 0; i < runs; ++i) {
        plain.push_back(timeChild(self, "plain", report, kb));
        plainKb = std::max(plainKb, kb);
        app.push_back(timeChild(self, "app", report, kb));
        appKb = std::max(appKb, kb);
    }
    const double p = median(plain), a = median(app);
    printf("plain Qt window, start to drawn     %.3f s  %ld MB (median of %d)\n", p, plainKb / 1024, runs);
    printf("main window, start to drawn         %.3f s  %ld MB  ratio %.2f (target <= 1.5)\n", a, appKb / 1024, a / p);
    return 0;
}
