#include "Corvath/mac_file/spotlight_query/spotlight_query.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/utility/utility.h"

#include "Platform/AdminPrompt.h"
#include "Platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace {

std::mutex g_runnerLock;
SpotlightRunner g_runner;

Platform::ToolResult run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    SpotlightRunner runner;
    {
        std::lock_guard<std::mutex> lock(g_runnerLock);
        runner = g_runner;
    }
    if (runner)
        return runner(program, args, input);
    return Platform::runTool(program, args, 60000, input);
}

bool hasText(const char* s) { return s && *s; }

// A hit counts only below the folder searched (base, already resolved; empty for
// no folder) and inside the Mac tree, both judged with its links resolved.
bool isBelowSearched(const QString& hit, const QString& base)
{
    const QString real = QFileInfo(hit).canonicalFilePath();
    if (real.isEmpty())
        return false; // gone meanwhile
    if (!base.isEmpty() && real == base)
        return false;
    if (!base.isEmpty() && base != QLatin1String("/") && !real.startsWith(base + QLatin1Char('/')))
        return false;
    return Platform::isInsideMacTree(real);
}

// One administrator step through the program's own prompt; false when it did not run.
bool asAdmin(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    const Platform::AdminPrompt::AdminResult r = Platform::AdminPrompt::run(program, args);
    if (r.outcome != Platform::AdminPrompt::Outcome::Ran)
        return false;
    if (out)
        *out = r.tool.out;
    return true;
}

} // namespace

void spotlight_set_runner_for_testing(SpotlightRunner runner)
{
    std::lock_guard<std::mutex> lock(g_runnerLock);
    g_runner = std::move(runner);
}

char* frmt_serv_filter_str(const char* query)
{
    if (!hasText(query))
        return nullptr;
    const QByteArray text = QByteArray("mdfind '") + query + '\'';
    return strdup(text.constData());
}

void find_files_by_cmd(
    const char* query, const char* folder, int64_t threshold, spotlight_result_callback result, void* context)
{
    if (!hasText(query))
        return;
    // Paths end with NUL, the one byte no name holds; "--" keeps a query that
    // begins with "-" a query.
    QStringList args { QStringLiteral("-0") };
    QString base;
    if (hasText(folder)) {
        const QString searched = QFileInfo(QFile::decodeName(folder)).absoluteFilePath();
        base = QFileInfo(searched).canonicalFilePath();
        if (base.isEmpty())
            return; // no such folder: nothing can lie below it
        args << QStringLiteral("-onlyin") << searched;
    }
    args << QStringLiteral("--") << QString::fromUtf8(query);
    const QByteArray out = run(QStringLiteral("mdfind"), args).out;
    for (QByteArray hit : out.split('\0')) {
        if (!hit.startsWith('/'))
            continue;
        if (hit.size() > 1 && hit.endsWith('/'))
            hit.chop(1);
        if (!isBelowSearched(QFile::decodeName(hit), base))
            continue;
        FileStatus* status = file_status_by_path(hit.constData());
        if (!status)
            continue; // gone meanwhile
        // A folder whose walk was cut short has no size to pass the threshold with.
        const std::optional<long long> measured
            = status->file_type == 4 ? get_folder_size(status->path) : std::optional<long long>(status->size);
        if (measured && *measured > threshold && result)
            result(status, context);
        std::free(status->path);
        std::free(status);
    }
}

int list_File_By_Filter(const char* query, int64_t threshold, const char* folder, int mode,
    spotlight_permission_callback permission, spotlight_result_callback result, void* context)
{
    if (!hasText(query) || !hasText(folder))
        return 0;
    const int state = is_serv_opened();
    if (state != 2 && (!permission || permission(state) == 0))
        return 0;
    const QByteArray kind = sp_item_kind_folder_str ? QByteArray(sp_item_kind_folder_str) : QByteArray();
    const QByteArray filtered = QByteArray(query) + " && kMDItemKind != '" + kind + '\'';
    const auto pass = [&] {
        if (result)
            find_files_by_cmd(filtered.constData(), folder, threshold, result, context);
        ::usleep(20);
    };
    if (mode != 1)
        pass();
    else
        ::usleep(20);
    if (mode == 2)
        return 1;
    pass();
    return 1;
}

int open_spot_serv_with_request_once(void)
{
    // Each step asks the user through the administrator prompt; no password is
    // kept or handed on. Without the prompt, or when it is declined, nothing runs.
    const QString mdutil = QStringLiteral("/usr/bin/mdutil");
    QByteArray on, off;
    if (!asAdmin(QStringLiteral("/bin/launchctl"),
            { QStringLiteral("load"), QStringLiteral("-w"),
                Platform::rooted(QStringLiteral("/System/Library/LaunchDaemons/com.apple.metadata.mds.plist")) })
        || !asAdmin(mdutil, { QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("on") }, &on)
        || !asAdmin(mdutil, { QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("off") }, &off)) {
        std::fprintf(stderr, "Spotlight: no administrator rights to switch indexing\n");
        return 0;
    }
    // The reply read last tells; the first one only when the second said nothing.
    const QByteArray reply = off.isEmpty() ? on : off;
    return reply.contains("Indexing enabled") ? 1 : 0;
}
