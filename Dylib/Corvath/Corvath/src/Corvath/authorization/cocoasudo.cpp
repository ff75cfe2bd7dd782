/*
 * Turns a command line into one run of a tool behind the administrator prompt. The command-line
 * entry points share runParsed, which takes off the options, resolves the tool to an absolute path
 * and passes it with its arguments to a worker. Both workers end in cocoasudo, which shows the
 * prompt, runs the tool and records the outcome in the shared AuthorizationUtility. Tool lookup
 * for these runs uses fixed system folders, while which uses the same search on the environment's
 * PATH.
 */
#include "Corvath/authorization/cocoasudo.h"

#include "Corvath/authorization/AuthorizationUtility.h"

#include "Platform/AdminPrompt.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bare tool names are found only in the system's own folders: a PATH the
// caller controls must never choose what runs as root.
constexpr const char* SystemToolFolders = "/usr/bin:/bin:/usr/sbin:/sbin";

// Returns the first match as a new text that the caller must free, or null. A null folder list,
// such as an unset PATH, finds nothing.
char* findIn(const char* folders, const char* name)
{
    if (!folders || !name || !*name)
        return nullptr;
    std::string list(folders);
    size_t start = 0;
    // The bound includes size() so that the last entry is handled; start then becomes size + 1 and
    // ends the loop. "/usr/bin::/bin" tries two folders, as the empty entry is skipped and does
    // not mean the current folder.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        char* candidate = addfiletopath(entry.c_str(), name);
        if (isexecfile(candidate))
            return candidate;
        std::free(candidate);
    }
    return nullptr;
}

// toolIndex stays -1 when the command line holds nothing but options.
struct Parsed {
    std::string icon;
    std::string prompt;
    bool hasPrompt = false;
    int toolIndex = -1;
};

Parsed parse(int argc, char* argv[])
{
    Parsed p;
    // Scanning starts at index 0, so the first element is already an option or the tool. It stops
    // at the first other word, which leaves a later "--icon=" to the tool as its own argument.
    for (int i = 0; i < argc && argv[i]; ++i) {
        if (std::strncmp(argv[i], "--icon=", 7) == 0) {
            p.icon = argv[i] + 7;
        } else if (std::strncmp(argv[i], "--prompt=", 9) == 0) {
            p.prompt = std::string(argv[i] + 9) + "\n\n";
            // Kept apart from the text so that an absent prompt reaches the worker as null.
            p.hasPrompt = true;
        } else {
            p.toolIndex = i;
            break;
        }
    }
    return p;
}

using Worker = int (*)(const char*, char* const[], const char*, const char*, CocoaSudoOutput, void*);

int runParsed(int argc, char* argv[], Worker worker, CocoaSudoOutput output, void* context)
{
    const Parsed p = parse(argc, argv);
    if (p.toolIndex < 0) {
        usage(argc > 0 && argv[0] ? argv[0] : "cocoasudo");
        return 1;
    }
    const char* tool = argv[p.toolIndex];
    char* path = nullptr;
    // A name with a slash is never searched for: "/bin/ls" is checked as it stands, and "bin/ls"
    // is refused.
    if (std::strchr(tool, '/'))
        path = tool[0] == '/' && isexecfile(tool) ? strdup(tool) : nullptr; // absolute only
    else
        path = findIn(SystemToolFolders, tool);
    if (!path) {
        std::fprintf(stderr, "Unable to find %s\n", tool);
        usage(argc > 0 && argv[0] ? argv[0] : "cocoasudo");
        return 1;
    }
    // One slot for each argument after the tool plus the closing null: with argc 4 and the tool at
    // index 1, three slots hold two arguments and the null.
    char** args = static_cast<char**>(std::calloc(size_t(argc - p.toolIndex), sizeof(char*)));
    int n = 0;
    for (int i = p.toolIndex + 1; i < argc && argv[i]; ++i)
        args[n++] = argv[i];
    args[n] = nullptr;
    // The icon and prompt pointers belong to p, and the args array and path are freed right after,
    // so a worker must not keep them beyond the call.
    const int result = worker(path, args, p.icon.empty() ? nullptr : p.icon.c_str(),
        p.hasPrompt ? p.prompt.c_str() : nullptr, output, context);
    std::free(args);
    std::free(path);
    return result;
}

int privilegeWorker(const char* tool, char* const args[], const char* icon, const char* prompt, CocoaSudoOutput, void*)
{
    return sudoprivilege(tool, args, icon, prompt);
}

} // namespace

int cocosSudo(int argc, char* argv[]) { return runParsed(argc, argv, privilegeWorker, nullptr, nullptr); }

int sudo(int argc, char* argv[]) { return cocosSudo(argc, argv); }

int useCocos(int argc, char* argv[], CocoaSudoOutput output, void* context)
{
    return runParsed(argc, argv, cocoasudo, output, context);
}

int sudoprivilege(const char* tool, char* const args[], const char* icon, const char* prompt)
{
    return cocoasudo(tool, args, icon, prompt, nullptr, nullptr);
}

int cocoasudo(
    const char* tool, char* const args[], const char* icon, const char* prompt, CocoaSudoOutput output, void* context)
{
    (void)icon; // the stand-in prompt shows its own
    (void)prompt;
    // Checked here too because callers can reach this function without going through runParsed.
    if (!tool || tool[0] != '/')
        return 1;
    QStringList arguments;
    for (int i = 0; args && args[i]; ++i)
        arguments.append(QFile::decodeName(args[i]));
    AuthorizationUtility& auth = AuthorizationUtility::singleton();
    // Every command asks anew; nothing is kept for the next one.
    const auto r = Platform::AdminPrompt::run(QFile::decodeName(tool), arguments);
    // The tool did not run, so the next command must ask again. A cancelled prompt also returns 1
    // but prints no error, since it is the user's choice.
    if (r.outcome != Platform::AdminPrompt::Outcome::Ran) {
        auth.setNeedAuthorize(true);
        auth.setStatus(0);
        if (r.outcome != Platform::AdminPrompt::Outcome::Cancelled)
            std::fprintf(stderr, "Pre-auth failed\n");
        return 1;
    }
    // Output is delivered after the tool has ended and before its result is checked, so a failing
    // tool's text still reaches the callback. 2500 bytes arrive as chunks of 1024, 1024 and 452.
    if (output) {
        for (qsizetype at = 0; at < r.tool.out.size(); at += 1024) {
            const QByteArray chunk = r.tool.out.mid(at, 1024);
            output(chunk.constData(), context);
        }
    }
    // The prompt was approved but the tool failed; the shared record keeps its earlier values.
    if (!r.tool.ok())
        return 1;
    auth.setStatus(0);
    auth.setNeedAuthorize(false);
    return 0;
}

char* which(const char* name) { return findIn(std::getenv("PATH"), name); }

char* addfiletopath(const char* folder, const char* name)
{
    std::string joined(folder ? folder : "");
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    const char* rest = name ? name : "";
    // Leading slashes of the name are dropped, so "/usr/bin/" and "/ls" give "/usr/bin/ls". An
    // empty folder gives "/ls".
    while (*rest == '/')
        ++rest;
    joined += rest;
    return strdup(joined.c_str());
}

int isexecfile(const char* path)
{
    // access with X_OK also succeeds for folders that can be entered, hence the test for a regular
    // file. stat follows links, so a link to an executable file counts.
    struct stat st { };
    return path && ::access(path, X_OK) == 0 && ::stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

void usage(const char* program)
{
    const char* slash = program ? std::strrchr(program, '/') : nullptr;
    const char* name = slash ? slash + 1 : (program ? program : "");
    std::fprintf(stderr,
        "usage: %s [--icon=icon.tiff] [--prompt=prompt...] command\n"
        "  --icon=[filename]: optional argument to specify a custom icon\n"
        "  --prompt=[prompt]: optional argument to specify a custom prompt\n",
        name);
}
