#include "Corvath/mac_file/spotlight_query/spotlight_query.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/utility/utility.h"

#include "Platform/Bundle.h"
#include "Platform/Paths.h"

#include <QFile>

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

// An administrator step: directly when we are root, else through sudo with the
// password on its standard input (never in its arguments).
Platform::ToolResult asAdmin(const QString& password, const QStringList& command)
{
    if (::geteuid() == 0)
        return run(command.first(), command.mid(1));
    return run(QStringLiteral("sudo"),
        QStringList { QStringLiteral("-S"), QStringLiteral("-p"), QString(), QStringLiteral("--") } + command,
        password.toUtf8() + '\n');
}

} // namespace

void spotlight_set_runner_for_testing(SpotlightRunner runner)
{
    std::lock_guard<std::mutex> lock(g_runnerLock);
    g_runner = std::move(runner);
}

QString spotlight_admin_password_setting()
{
    const QString fromEnvironment = qEnvironmentVariable("RRZ_SPOTLIGHT_ADMIN_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return Platform::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("SpotlightAdminPassword")).toString();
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
    QStringList args { QString::fromUtf8(query) };
    if (hasText(folder))
        args << QStringLiteral("-onlyin") << QFile::decodeName(folder);
    const QByteArray out = run(QStringLiteral("mdfind"), args).out;
    for (QByteArray line : out.split('\n')) {
        if (!line.startsWith('/'))
            continue;
        if (line.size() > 1 && line.endsWith('/'))
            line.chop(1);
        FileStatus* status = file_status_by_path(line.constData());
        if (!status)
            continue; // gone meanwhile
        const int64_t measured = status->file_type == 4 ? get_folder_size(status->path) : status->size;
        if (measured > threshold && result)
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
    const QString password = spotlight_admin_password_setting();
    asAdmin(password,
        { QStringLiteral("launchctl"), QStringLiteral("load"), QStringLiteral("-w"),
            Platform::rooted(QStringLiteral("/System/Library/LaunchDaemons/com.apple.metadata.mds.plist")) });
    const Platform::ToolResult on = asAdmin(
        password, { QStringLiteral("mdutil"), QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("on") });
    const Platform::ToolResult off = asAdmin(
        password, { QStringLiteral("mdutil"), QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("off") });
    // The reply read last tells; the first one only when the second said nothing.
    const QByteArray reply = off.out.isEmpty() ? on.out : off.out;
    return reply.contains("Indexing enabled") ? 1 : 0;
}
