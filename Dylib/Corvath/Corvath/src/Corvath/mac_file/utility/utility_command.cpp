// Tool runners of the file layer's toolbox. Paths never meet a shell: tools
// get argument lists, and sizes and counts are worked out in-process.
#include "Corvath/mac_file/arch_info.h"
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/mac_file/utility/utility_detail.h"
#include "Platform/Identity.h"
#include "Platform/WalkContext.h"

#include "Platform/Tool.h"

#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mac_file_detail {

// Nothing there, a link or a special file all give 0, while an empty result stands for a walk cut
// short, so callers must not treat the two alike. The status call does not follow links, so a link
// to a big folder still counts as 0.
Size folder_size_at(int dirfd, const char* name)
{
    struct stat st;
    if (!name || !*name || Platform::RootRights::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    LinkTally links;
    if (S_ISREG(st.st_mode))
        return quint64(links.add(st, st.st_size));
    if (!S_ISDIR(st.st_mode))
        return 0;
    long long total = 0;
    // The null stop makes walk_below fall back on this thread's walk-stop flag. The tally returns
    // 0 for a file with several names until the last is met: with 100 bytes under two names, both
    // below, each add gives 0 and 100 settles; with one name outside, nothing settles.
    const bool whole = walk_below(dirfd, name, nullptr, [&](int, const char*, const struct stat& s) {
        if (S_ISREG(s.st_mode))
            total += links.add(s, s.st_size);
    });
    if (!whole)
        return std::nullopt;
    // Settled bytes never went into total, so they are fetched once, after the walk. Files with
    // names still unmet are dropped with the tally.
    return quint64(total + links.takeSettled());
}

static bool hasText(const char* s) { return s && *s; }

static bool exists(const char* path) { return hasText(path) && access(path, F_OK) == 0; }

// fread gives 0 at the end and on an error alike, so a failed read ends as a shorter text, not as
// a failure.
static QByteArray readAll(FILE* f)
{
    QByteArray out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, qsizetype(n));
    return out;
}

} // namespace mac_file_detail

using namespace mac_file_detail;

extern "C" {

// Null stands for no command, a failed popen and a command that printed nothing; the exit status
// is not reported. The text ends at the first zero byte of the output, since strndup stops there.
// The caller frees it.
char* exec_cmd_ex(const char* command, const char* mode)
{
    if (!hasText(command))
        return nullptr;
    const char* m = hasText(mode) ? mode : "r";
    FILE* f = popen(command, m);
    if (!f)
        return nullptr;
    // Read to the end so the command never blocks on a full pipe.
    const QByteArray out = strchr(m, 'r') ? readAll(f) : QByteArray();
    pclose(f);
    if (out.isEmpty())
        return nullptr;
    return strndup(out.constData(), size_t(out.size()));
}

int exec_cmd(const char* command, const char* mode)
{
    if (!hasText(command))
        return 0;
    const char* m = hasText(mode) ? mode : "r";
    FILE* f = popen(command, m);
    if (!f)
        return 0;
    // The output is thrown away but still has to be drained: a command that fills the pipe would
    // wait for a reader, or be ended by SIGPIPE if the pipe closed early.
    if (strchr(m, 'r'))
        readAll(f);
    const int status = pclose(f);
    // WEXITSTATUS means something only after a normal exit, so a command ended by a signal gives
    // 0, as does one with a status other than 0.
    return (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) ? 1 : 0;
}

// The parent writes to the command through *infp and reads its output from *outfp. On success the
// caller owns both descriptors and has to wait for the returned pid; on failure -1 comes back and
// neither pointer is written.
pid_t popen2(const char* command, int* infp, int* outfp)
{
    if (!command)
        return -1;
    int in[2], out[2];
    // Close-on-exec keeps the pipe ends out of the shell. If it inherited in[1], it would hold its
    // own input open and never see the end of it. The copies dup2 makes as descriptors 0 and 1 do
    // not carry the flag, so those stay.
    if (pipe2(in, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        perror("execl");
        // _exit skips the exit handlers and stdio flush, which would otherwise write out buffers
        // copied from the parent a second time.
        _exit(1);
    }
    // The child's ends must go here too: while the parent holds out[1], reading out[0] would never
    // reach the end. An end the caller did not ask for is closed below, so with a null infp the
    // command finds its input already ended.
    close(in[0]);
    close(out[1]);
    if (infp)
        *infp = in[1];
    else
        close(in[1]);
    if (outfp)
        *outfp = out[0];
    else
        close(out[0]);
    return pid;
}

// The tool has finished before the first line is handed over, so the callback sees no output while
// it runs.
void compile_by_shell(const char* tool, shell_line_callback callback, const char* argument)
{
    if (!hasText(tool))
        return;
    QStringList args;
    if (argument)
        args << qpath(argument);
    const Platform::ToolResult r = Platform::runTool(qpath(tool), args);
    if (!callback)
        return;
    // Lines as fgets gives them: the line feed kept, long lines in pieces of 1023 bytes.
    const QByteArray& out = r.out;
    qsizetype pos = 0;
    while (pos < out.size()) {
        qsizetype end = out.indexOf('\n', pos);
        end = end < 0 ? out.size() : end + 1;
        // 2500 bytes and a line feed arrive as pieces of 1023, 1023 and 455 bytes; only the last
        // carries the feed.
        if (end - pos > 1023)
            end = pos + 1023;
        // Each piece is a copy with a closing zero that the callback may change, but it is gone
        // after the call, so a callback that keeps text has to copy it.
        std::string line(out.constData() + pos, size_t(end - pos));
        callback(line.data());
        pos = end;
    }
}

long long get_item_count_not_contain_sub_item(const char* path)
{
    // lstat makes a link to a folder count as no folder, giving 0 rather than the target's
    // entries.
    struct stat st;
    if (!hasText(path) || lstat(path, &st) != 0)
        return -2;
    if (!S_ISDIR(st.st_mode))
        return 0;
    DIR* dir = opendir(path);
    if (!dir)
        return -2;
    long long count = 0;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.')
            ++count;
    closedir(dir);
    return count;
}

int is_binary_file(const char* path) { return hasText(path) && file_tool_says_universal(path) ? 1 : 0; }

int is_fat_binary_file(const char* path)
{
    if (!hasText(path))
        return 0;
    const QString v = system_version_triple();
    if (v.startsWith(QLatin1String("10.5.")))
        return (lipo_verifies(path, { QStringLiteral("i386"), QStringLiteral("ppc7400") })
                   || lipo_verifies(path, { QStringLiteral("i386"), QStringLiteral("ppc") }))
            ? 1
            : 0;
    static const char* const modern[] = { "10.6.", "10.7.", "10.8.", "10.9.", "10.10." };
    // The closing dot ends the minor number: "10.8.5" matches "10.8.", while "10.80.1" would not.
    for (const char* prefix : modern)
        if (v.startsWith(QLatin1String(prefix)))
            return lipo_verifies(path, { QStringLiteral("x86_64"), QStringLiteral("i386") }) ? 1 : 0;
    return lipo_verifies(path, { QStringLiteral("i386"), QStringLiteral("ppc") }) ? 1 : 0;
}

int unpack(const char* archive, const char* kind, const char* destination)
{
    // A large archive may take a while, but nothing may block for ever.
    constexpr int extractLimitMs = 10 * 60 * 1000;
    if (!exists(archive) || !hasText(kind) || !hasText(destination))
        return 0;
    static const struct {
        const char* kind;
        const char* flags;
    } tarKinds[] = { { "tar", "-xvf" }, { "tar.gz", "-xzvf" }, { "tar.bz2", "-xjvf" }, { "tar.Z", "-xZvf" },
        { "tar.xz", "-Jxvf" } };
    Platform::ToolResult r;
    if (strcmp(kind, "zip") == 0) {
        r = Platform::runTool(
            QStringLiteral("unzip"), { operand(archive), QStringLiteral("-d"), operand(destination) }, extractLimitMs);
    } else {
        const char* flags = nullptr;
        for (const auto& t : tarKinds)
            if (strcmp(kind, t.kind) == 0)
                flags = t.flags;
        // The kind must match the table exactly; "tgz" ends here, before a tool is started.
        if (!flags)
            return 0;
        r = Platform::runTool(QStringLiteral("tar"),
            { QLatin1String(flags), operand(archive), QStringLiteral("-C"), operand(destination) }, extractLimitMs);
    }
    return r.ok() ? 1 : 0;
}

int open_app_in_path(const char* path)
{
    if (!exists(path))
        return 0;
    // The tool's result is not looked at: 1 tells that the path existed and open was tried. The
    // same holds for launchctl below.
    Platform::runTool(QStringLiteral("open"), { operand(path) });
    return 1;
}

static int launchctl(const char* verb, const char* path)
{
    if (!exists(path))
        return 0;
    Platform::runTool(QStringLiteral("launchctl"), { QLatin1String(verb), QStringLiteral("-w"), qpath(path) });
    return 1;
}

int load_plist_file(const char* path) { return launchctl("load", path); }
int unload_plist_file(const char* path) { return launchctl("unload", path); }

int is_serv_opened(void)
{
    // mdutil sometimes answers before the server names itself: ask again, a few times only.
    QByteArray out;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            usleep(50);
        // These arguments do more than ask: they turn indexing on for all volumes, and the state
        // is read from what mdutil prints.
        out = Platform::runTool(
            QStringLiteral("mdutil"), { QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("on") })
                  .out;
        if (out.contains("Index") || out.contains("server"))
            break;
    }
    if (out.contains("Spotlight server is disabled"))
        return 0;
    if (out.contains("Indexing disabled"))
        return 1;
    if (out.contains("Indexing enabled"))
        return 2;
    return 1;
}

int create_named_pip(void)
{
    static const char kName[] = "MYFIFO";
    struct stat st;
    if (mkfifo(kName, 0600) == 0) {
        // mkfifo's mode is narrowed by the umask; chmod sets it to exactly 0600.
        chmod(kName, 0600);
    } else if (errno != EEXIST || lstat(kName, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        // Something else carries the name: not ours to read.
        return 0;
    }
    // Opening a FIFO for reading blocks until some process opens it for writing, so the caller's
    // thread waits here.
    FILE* f = fopen(kName, "r");
    if (!f)
        return 0;
    char line[80] = { 0 };
    if (fgets(line, sizeof line, f))
        printf("Receivedstring:%s ", line);
    fclose(f);
    return 0;
}

} // extern "C"

std::optional<long long> get_folder_size(const char* path)
{
    if (!hasText(path))
        return 0;
    const Size size = folder_size_at(AT_FDCWD, path);
    if (!size)
        return std::nullopt;
    return (long long)*size;
}

std::optional<long long> get_file_count(const char* path)
{
    struct stat st;
    if (!hasText(path) || lstat(path, &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return S_ISREG(st.st_mode) ? 1 : 0;
    long long count = 0;
    // Names are counted, not files: one file with two names below counts twice here, while
    // get_folder_size adds its bytes once.
    const bool whole = walk_below(AT_FDCWD, path, nullptr, [&count](int, const char*, const struct stat& s) {
        if (S_ISREG(s.st_mode))
            ++count;
    });
    if (!whole)
        return std::nullopt;
    return count;
}
