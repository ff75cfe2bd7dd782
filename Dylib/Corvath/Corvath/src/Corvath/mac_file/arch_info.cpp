// Universal binaries through the "file" tool and our lipo, judged by exit status.
#include "Corvath/mac_file/arch_info.h"
#include "Corvath/mac_file/utility/utility_detail.h"

#include "Corvath/c/dev_file_globals.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/Tool.h"

#include <QFile>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace mac_file_detail {

QString lipo_program()
{
    if (lipo_path && *lipo_path)
        return QFile::decodeName(lipo_path);
    return QStringLiteral("lipo");
}

// The result has three parts whatever the file holds: "10.6" gives "10.6.0", and a missing version
// gives "0.0.0". is_fat_bin relies on this when it matches prefixes that end in a dot.
QString system_version_triple()
{
    const QVariantMap v = Platform::PropertyList::readResourceDictionary(
        Platform::rooted(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    const QStringList parts = v.value(QStringLiteral("ProductVersion")).toString().split(QLatin1Char('.'));
    int n[3] = { 0, 0, 0 };
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        n[i] = parts[i].toInt();
    return QStringLiteral("%1.%2.%3").arg(n[0]).arg(n[1]).arg(n[2]);
}

bool lipo_verifies(const char* path, const QStringList& archs)
{
    return Platform::runTool(lipo_program(), QStringList { operand(path), QStringLiteral("-verify_arch") } + archs)
        .ok();
}

bool file_tool_says_universal(const char* path)
{
    // -b keeps the name out of the report, so a name cannot fake the answer.
    const Platform::ToolResult r
        = Platform::runTool(QStringLiteral("file"), { QStringLiteral("-b"), QStringLiteral("--"), qpath(path) });
    // Only the first 1023 bytes of the report are searched.
    return r.ok() && r.out.left(1023).contains("Mach-O universal binary");
}

// access follows symbolic links, so a link whose target is gone counts as absent.
static bool exists(const char* path) { return path && *path && access(path, F_OK) == 0; }

// Builds a scan format from the key, such as " offset %lld". Its leading blank matches any
// indentation, so "    offset 4096" gives 4096; a line with another key gives 0.
static int32_t scanNumber(const char* line, const char* key)
{
    long long v = 0;
    char fmt[32];
    snprintf(fmt, sizeof fmt, " %s %%lld", key);
    if (sscanf(line, fmt, &v) != 1)
        return 0;
    return int32_t(v);
}

static void freeInfo(ArchInfo* info)
{
    if (!info)
        return;
    free(info->arch_name);
    free(info);
}

// Blocks of "architecture NAME", two lines, "    offset N", "    size N" and one more line.
static ArchList* parseDetailedInfo(const QByteArray& out)
{
    // tail points at the link to fill next, so nodes are appended without a search and keep the
    // order of the report.
    ArchList* head = nullptr;
    ArchList** tail = &head;
    ArchInfo* cur = nullptr;
    int counter = 0;
    QList<QByteArray> lines = out.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the text after the last line feed is no line
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.left(1022);
        if (line.startsWith("architecture")) {
            // A block still open when the next one starts is dropped. A finished block has already
            // set cur to null, so nothing is released twice.
            freeInfo(cur);
            cur = static_cast<ArchInfo*>(calloc(1, sizeof(ArchInfo)));
            if (!cur)
                break;
            // Takes the first word after the 12 letters of "architecture": "architecture i386"
            // gives "i386".
            const QByteArray name = line.mid(12).trimmed().split(' ').value(0);
            cur->arch_name = strndup(name.constData(), size_t(name.size()));
            counter = 0;
            continue;
        }
        // Skips text before the first block and whatever follows a finished one.
        if (!cur)
            continue;
        if (counter == 2) {
            cur->offset = scanNumber(line.constData(), "offset");
        } else if (counter == 3) {
            cur->size = scanNumber(line.constData(), "size");
        } else if (counter == 4) {
            auto* node = static_cast<ArchList*>(calloc(1, sizeof(ArchList)));
            if (!node) {
                freeInfo(cur);
                cur = nullptr;
                break;
            }
            // The node owns the info from here on; cur is cleared below so that the release after
            // the loop cannot touch it.
            node->info = cur;
            *tail = node;
            tail = &node->next;
            cur = nullptr;
        }
        ++counter;
    }
    freeInfo(cur); // a block cut short is not kept
    return head;
}

} // namespace mac_file_detail

using namespace mac_file_detail;

extern "C" {

int isbinfl(const char* path) { return path && *path && file_tool_says_universal(path) ? 1 : 0; }

int is_fat_bin(const char* path)
{
    if (!path || !*path)
        return 0;
    const QString v = system_version_triple();
    // Either name for the PowerPC half is enough, so lipo is asked a second time only when the
    // first pair is refused.
    if (v.startsWith(QLatin1String("10.5.")))
        return (lipo_verifies(path, { QStringLiteral("i386"), QStringLiteral("ppc7400") })
                   || lipo_verifies(path, { QStringLiteral("i386"), QStringLiteral("ppc") }))
            ? 1
            : 0;
    for (int minor = 6; minor <= 13; ++minor)
        if (v.startsWith(QStringLiteral("10.%1.").arg(minor)))
            return lipo_verifies(path, { QStringLiteral("x86_64"), QStringLiteral("i386") }) ? 1 : 0;
    return lipo_verifies(path, { QStringLiteral("i386"), QStringLiteral("ppc") }) ? 1 : 0;
}

// Null stands for a missing file, a failed lipo run and a report without one complete block alike,
// so a caller cannot tell them apart.
ArchList* arc_info_with_path(const char* path)
{
    if (!exists(path))
        return nullptr;
    const Platform::ToolResult r
        = Platform::runTool(lipo_program(), { QStringLiteral("-detailed_info"), operand(path) });
    if (!r.ok())
        return nullptr;
    return parseDetailedInfo(r.out);
}

int thin_binary_with_path(const char* path, const char* arch)
{
    if (!exists(path) || !arch || !*arch)
        return 0;
    // Input and output are the same path, so success replaces the binary and the other
    // architectures are gone from it.
    const Platform::ToolResult r = Platform::runTool(lipo_program(),
        { operand(path), QStringLiteral("-thin"), QString::fromUtf8(arch), QStringLiteral("-output"), operand(path) });
    return r.ok() ? 1 : 0;
}

void free_arc_arr(ArchList* list)
{
    while (list) {
        // The link is read before its node is freed. A null list is accepted and does nothing.
        ArchList* next = list->next;
        freeInfo(list->info);
        free(list);
        list = next;
    }
}

} // extern "C"
